#pragma once
// A design for the design-rule tests and benchmarks: the net-list fake plus the services of the
// design-rule tests. Component pins are kept in a registry from which RebuildNetPins registers them
// in their nets, as the component list does.
#include <array>
#include <string>
#include <vector>

#include "FakeNetListDocument.h"
#include "nets/NetArray.h"
#include "nets/NetDrcDocument.h"

class FakeDrcDocument : public FakeNetListDocument, public INetDrcDocument {
 public:
  struct ComponentPin {
    int component = 0;
    int pad = 0;
    int x = 0;
    int y = 0;
    int padStack = 0;
    int rotation = 0;
    bool mirrored = false;
    int net = 0;
  };

  int GetNetGroupMinSpace(int group) const override {
    return group >= 0 && group < static_cast<int>(groupSpace.size()) ? groupSpace[static_cast<size_t>(group)] : 0;
  }
  void ClearMessageLines() override { messageLines.clear(); }
  void AddMessageLine(const std::string& line) override { messageLines.push_back(line); }
  bool ShowBottomPane(bool show) override {
    bottomPane.push_back(show);
    return true;
  }
  void UpdateComponentRects() override { calls.push_back("UpdateComponentRects"); }
  void DeselectAll() override { calls.push_back("DeselectAll"); }
  void RebuildNetPins() override {
    calls.push_back("RebuildNetPins");
    if (!netList) return;
    netList->RemoveAllPins();
    for (const ComponentPin& p : pins) RegisterPin(p);
  }
  void SetComponentPadNet(int component, int pad, int net) override {
    for (ComponentPin& p : pins) {
      if (p.component == component && p.pad == pad) p.net = net;
    }
  }

  // A pin of a component in the registry and in its net; its index in that net.
  int AddComponentPin(const ComponentPin& pin) {
    pins.push_back(pin);
    RegisterPin(pin);
    return netList->GetNet(pin.net)->GetPinCount() - 1;
  }

  CNetArray* netList = nullptr;
  std::array<int, 256> groupSpace{};
  std::vector<ComponentPin> pins;
  std::vector<std::string> messageLines;
  std::vector<bool> bottomPane;
  std::vector<std::string> calls;

 private:
  void RegisterPin(const ComponentPin& p) {
    CNet* net = netList->GetNet(p.net);
    if (!net) return;
    net->AddPin(p.x, p.y, p.component, p.pad, p.padStack, p.rotation, p.mirrored,
                static_cast<uint32_t>(padStacks.GetLayerMask(p.padStack, p.mirrored)));
  }
};
