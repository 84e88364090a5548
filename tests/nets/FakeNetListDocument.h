#pragma once
// A design document for net and net list tests: board, padstack and layer tables, view values,
// editing state, grids and a few components as plain fields; what the net list tells the
// document and the frame is recorded.
#include <map>
#include <string>
#include <vector>

#include "FakeNetDocument.h"
#include "core/GridArr.h"
#include "nets/NetListDocument.h"

class FakeNetListDocument : public FakeNetDocumentOf<INetListDocument> {
 public:
  DcPen GetLayerPen(int set, int layer) const override { return DcPen{PS_SOLID, 0, GetLayerColor(set, layer)}; }
  DcBrush GetLayerBrush(int set, int layer) const override { return DcBrush::SolidBrush(GetLayerColor(set, layer)); }
  int GetPadInfoMode() const override { return padInfoMode; }
  int GetEditState() const override { return editState; }
  unsigned GetTool() const override { return tool; }
  bool IsRatsnestActive() const override { return ratsnestActive; }
  bool IsShowNetAtCursor() const override { return showNetAtCursor; }
  CPoint GetGridOrigin() const override { return gridOrigin; }
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void ShowCurNetInCombo(int net) override { comboSelections.push_back(net); }
  CGridArr& GetGrids() override { return grids; }
  int GetComponentCount() const override { return static_cast<int>(references.size()); }
  std::string GetComponentReference(int component) const override {
    return component >= 0 && component < GetComponentCount() ? references[static_cast<size_t>(component)] : "";
  }
  std::vector<int> GetComponentPadNets(int component) const override {
    const auto it = padNets.find(component);
    return it == padNets.end() ? std::vector<int>() : it->second;
  }

  // Padstacks: a round pad of that radius on both copper sides (a via, or a general pad), one on
  // the top side only (a surface pad: a mirrored point has it on the bottom), and a non-plated
  // hole.
  int AddVia(const std::string& name, int radius) { return AddRound(name, radius, 0, CPadStack::kUsageVia); }
  int AddGeneralPad(const std::string& name, int radius) {
    return AddRound(name, radius, 0, CPadStack::kUsageGeneral);
  }
  int AddTopPad(const std::string& name, int radius) { return AddRound(name, radius, 1, CPadStack::kUsageGeneral); }
  // A general pad on both copper sides with a drill of that diameter on the hole slot.
  int AddDrilledPad(const std::string& name, int radius, int hole, int typeBits) {
    const int s = padStacks.AddPadStack(name, PAD_ROUND, -radius, -radius, radius, radius, 0, 0,
                                        CPadStack::kUsageGeneral, typeBits);
    padStacks.GetPadStack(s)->GetSlot(CPadStack::kDrillSlot).SetShape(PAD_ROUND, -hole / 2, -hole / 2, hole / 2,
                                                                      hole / 2);
    padStacks.UpdateLayerMasksOf(s);
    return s;
  }

  int padInfoMode = 0;
  int editState = 1;
  unsigned tool = 33199;  // idle
  bool ratsnestActive = true;
  bool showNetAtCursor = false;
  CPoint gridOrigin;
  CGridArr grids;
  std::vector<std::string> references;
  std::map<int, std::vector<int>> padNets;  // component -> net of each pad
  std::vector<std::string> statusTexts;
  std::vector<int> comboSelections;

 private:
  int AddRound(const std::string& name, int radius, int slot, int usage) {
    return padStacks.AddPadStack(name, PAD_ROUND, -radius, -radius, radius, radius, 0, slot, usage,
                                 CPadStack::kTypeBitsTht);
  }
};
