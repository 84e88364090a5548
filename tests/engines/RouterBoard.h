#pragma once
// The router on a scripted document: a real net list, padstack table, font and texts, the work
// layer as a field, and the layer changes and main-window commands recorded; and generated boards
// for the tests and the benchmarks.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engines/router/DrcRouter.h"
#include "model/KyraxFont.h"
#include "model/KyraxText.h"
#include "model/TextArray.h"
#include "tests/nets/FakeDrcDocument.h"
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
  int GetNetGroupMinSpace(int group) const override { return doc.GetNetGroupMinSpace(group); }
  int GetCurLayer() const override { return layer; }
  void ApplyWorkLayer(int l) override {
    layer = l;
    applied.push_back(l);
  }
  void SendMainWindowCommand(unsigned id) override { commands.push_back(id); }

  FakeDrcDocument doc;  // its group clearances are the router's and the design-rule test's
  CNetArray nets;
  CKyraxFont font;
  CTextArray texts;
  int layer = 1;
  std::vector<int> applied;
  std::vector<unsigned> commands;
};

// What a generated board holds.
struct BoardRecipe {
  int width = 60 * kMm;
  int height = 40 * kMm;
  int nets = 24;
  int oldCopper = 16;
  int spacing = 250000;  // pins and old copper start at least this far apart
  bool quirky = false;
  int reach = 0;  // further pins of a net lie this near its first (0: anywhere)
};

class RouterBoard {
 public:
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

  // Nets of two to three pins of every pad kind, turned and mirrored, some old tracks and vias of
  // other nets, a text on layer 1. Quirky boards add nearly vertical tracks, pads at odd angles
  // and a turned text. False when the font is missing.
  bool Generate(unsigned seed, const BoardRecipe& recipe) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (!rd.font.LoadFont(std::string(KYRAX_SOURCE_DATA_DIR) + "/" + CKyraxFont::kFileName)) return false;
    rd.doc.boardWidth = recipe.width;
    rd.doc.boardHeight = recipe.height;
    std::vector<int> stacks = {
        AddPadStack(PAD_ROUND, CRect(-40000, -40000, 40000, 40000)),
        AddPadStack(PAD_SQUARE, CRect(-35000, -35000, 35000, 35000)),
        AddPadStack(PAD_RECTANGLE, CRect(-60000, -25000, 40000, 25000)),
        AddPadStack(PAD_OCTAGON, CRect(-45000, -45000, 45000, 45000)),
        AddPadStack(PAD_OCTAGON_W, CRect(-60000, -35000, 60000, 35000)),
        AddPadStack(PAD_OVAL, CRect(-70000, -30000, 70000, 30000)),
        AddPadStack(PAD_RECTANGLE, CRect(-50000, -20000, 50000, 20000), 30000),
        AddPadStack(PAD_CONNECTOR, CRect(-30000, -30000, 30000, 30000)),
    };
    std::vector<int> rotations = {0, 90000, 45000, 30000, 270000};
    if (recipe.quirky) rotations.insert(rotations.end(), {89999, 1000, 179500, 271});
    const int nr = static_cast<int>(rotations.size()) - 1;
    // Spots at least the spacing apart, looked up in a coarse grid of taken cells.
    const int cell = recipe.spacing;
    const int cols = recipe.width / cell + 1;
    std::vector<char> taken(static_cast<size_t>(cols) * static_cast<size_t>(recipe.height / cell + 1), 0);
    const int marginMm = 3;
    auto freeSpotNear = [&](CPoint near, int reach) {
      const int left = marginMm * kMm, top = marginMm * kMm;
      const int right = recipe.width - marginMm * kMm, bottom = recipe.height - marginMm * kMm;
      for (int tries = 0; tries < 1000; ++tries) {
        CPoint p(pick(left, right), pick(top, bottom));
        if (reach > 0 && near.x >= 0) {
          p = CPoint(std::clamp(near.x + pick(-reach, reach), left, right), std::clamp(near.y + pick(-reach, reach), top, bottom));
        }
        char& c = taken[static_cast<size_t>(p.y / cell) * static_cast<size_t>(cols) + static_cast<size_t>(p.x / cell)];
        if (c) continue;
        c = 1;
        return p;
      }
      return CPoint(-1, -1);
    };
    auto freeSpot = [&]() { return freeSpotNear(CPoint(-1, -1), 0); };
    const int spaces[] = {15000, 20000, 30000};
    const int widths[] = {20000, 25000, 40000};
    for (int n = 0; n < recipe.nets; ++n) {
      const int net = AddNet("N" + std::to_string(n), spaces[pick(0, 2)], widths[pick(0, 2)]);
      const int pins = pick(2, 3);
      const CPoint first = freeSpot();
      for (int p = 0; p < pins; ++p) {
        CPoint at = p == 0 ? first : freeSpotNear(first, recipe.reach);
        // Many connections run along the axes, as on real boards.
        if (p == 1 && pick(0, 1) == 0) {
          const CPoint aligned = pick(0, 1) ? CPoint(at.x, first.y) : CPoint(first.x, at.y);
          char& c = taken[static_cast<size_t>(aligned.y / cell) * static_cast<size_t>(cols) + static_cast<size_t>(aligned.x / cell)];
          if (!c) at = aligned, c = 1;
        }
        if (at.x < 0 || first.x < 0) continue;
        // Connector pads join no copper island: they stand only as obstacles, on vias.
        AddPin(net, at.x, at.y, stacks[static_cast<size_t>(pick(0, static_cast<int>(stacks.size()) - 2))],
               rotations[static_cast<size_t>(pick(0, nr))], pick(0, 5) == 0);
      }
    }
    // Old copper of other nets: short tracks and vias, a few on net 0.
    for (int k = 0; k < recipe.oldCopper; ++k) {
      const int net = pick(0, rd.nets.GetSize() - 1);
      const CPoint a = freeSpot();
      if (a.x < 0) continue;
      CPoint b(a.x + pick(-4, 4) * kMm, a.y + (pick(0, 1) ? 0 : pick(-3, 3) * kMm));
      if (recipe.quirky && pick(0, 2) == 0) b = CPoint(a.x + pick(1, 3), a.y + pick(-5, 5) * kMm);
      AddTrack(net, a.x, a.y, b.x, b.y, pick(1, 2), widths[pick(0, 2)]);
      const CPoint v = freeSpot();
      if (v.x < 0) continue;
      const size_t via = pick(0, 1) ? stacks.size() - 1 : static_cast<size_t>(pick(0, 3));
      rd.nets.GetNet(net)->AddVia(v.x, v.y, stacks[via], rotations[static_cast<size_t>(pick(0, nr))], false);
    }
    CKyraxText text;
    text.SetText("KYRAX 42");
    text.SetLayer(1);
    text.SetHeight(150000);
    text.SetPos(CPoint(recipe.width / 3, recipe.height / 2 - 2 * kMm));
    if (recipe.quirky) text.SetAngle(33333);
    rd.texts.AddText(&text);
    Ratsnests();
    return true;
  }

  FakeRouterDocument rd;
  CDrcRouter router{rd};
};
