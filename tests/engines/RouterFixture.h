#pragma once
// The router on a scripted document: a real net list, padstack table, font and texts, the work
// layer as a field, and the layer changes and main-window commands recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/router/DrcRouter.h"
#include "model/KyraxFont.h"
#include "model/TextArray.h"
#include "nets/FakeNetListDocument.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

constexpr int kMm = 100000;

class FakeRouterDocument : public RouterDocument {
 public:
  FakeRouterDocument() {
    nets.SetDocument(&doc);
    doc.boardWidth = 60 * kMm;
    doc.boardHeight = 40 * kMm;
  }
  CNetArray& GetNetList() override { return nets; }
  const INetDocument& GetNetDocument() const override { return doc; }
  const CKyraxFont& GetFont() const override { return font; }
  const CTextArray& GetTexts() const override { return texts; }
  int GetCurLayer() const override { return layer; }
  void ApplyWorkLayer(int l) override {
    layer = l;
    applied.push_back(l);
  }
  void SendMainWindowCommand(unsigned id) override { commands.push_back(id); }

  FakeNetListDocument doc;
  CNetArray nets;
  CKyraxFont font;
  CTextArray texts;
  int layer = 1;
  std::vector<int> applied;
  std::vector<unsigned> commands;
};

class RouterFixture : public ::testing::Test {
 protected:
  // A net with that clearance whose current pen has the width; its index.
  int AddNet(const std::string& name, int minSpace = 20000, int width = 25000) {
    const int n = rd.nets.AddNet(name);
    CNet& net = *rd.nets.GetNet(n);
    net.SetMinSpace(minSpace);
    net.SetCurPen(net.FindOrAddPen(width));
    return n;
  }
  // A through-hole padstack of that kind and rect on layers 1 and 2.
  int AddPadStack(int kind, const CRect& r, int angle = 0) {
    const int s = rd.doc.padStacks.AddPadStack("P" + std::to_string(rd.doc.padStacks.GetCount()), kind, r, 0, 0,
                                               CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
    for (int l = 1; l <= 2; ++l) {
      if (CPad* pad = rd.doc.padStacks.GetPad(s, l)) pad->SetAngle(angle);
    }
    return s;
  }
  void AddPin(int net, int x, int y, int padStack, int rotation = 0, bool mirrored = false) {
    CNet& n = *rd.nets.GetNet(net);
    n.AddPin(x, y, 0, n.GetPinCount(), padStack, rotation, mirrored, 0x3);
  }
  void AddTrack(int net, int x1, int y1, int x2, int y2, int layer, int width) {
    CNet& n = *rd.nets.GetNet(net);
    n.AddTrack(x1, y1, x2, y2, layer, n.FindOrAddPen(width));
  }
  void Boxes() { rd.nets.CalcBoundingBoxes(); }
  // Sub-nets and ratsnests of every net from its pins and copper.
  void Ratsnests() {
    for (int n = 1; n < rd.nets.GetSize(); ++n) {
      CNet& net = *rd.nets.GetNet(n);
      net.SetSubNetsDirty(true);
      net.BuildRatsnest(&rd.doc);
    }
    Boxes();
  }

  FakeRouterDocument rd;
  CDrcRouter router{rd};
};
