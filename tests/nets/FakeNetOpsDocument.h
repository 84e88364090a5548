#pragma once
// A design document for the net list's commands and the netlist rebuilds: the net list test
// document plus components with placed pads (which register themselves as pins of the nets their
// pads name), a "Cache" library, a scripted Add Net dialog, an autorouter and the panes; what the
// net list asks is recorded.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "FakeNetListDocument.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"

// Routes a connection as one straight autorouted track (with a middle point on the line, which
// straightening removes) on the net list's current net, unless told to fail.
class FakeRouter : public INetRouter {
 public:
  struct Call {
    int net, layer, x1, y1, x2, y2;
  };
  explicit FakeRouter(CNetArray& nets) : m_nets(nets) {}
  bool RouteConnection(int net, int layer, int x1, int y1, int x2, int y2) override {
    calls.push_back({net, layer, x1, y1, x2, y2});
    if (!succeed) return false;
    CNet& cur = *m_nets.GetCurNet();
    cur.AddRoutedPoint(x1, y1, layer, 0);
    cur.AddRoutedPoint((x1 + x2) / 2, (y1 + y2) / 2, layer, 1);
    cur.AddRoutedPoint(x2, y2, layer, 1);
    return true;
  }
  bool RouteAllWorkLayer() override {
    ++allWorkLayer;
    return succeed;
  }
  bool RouteAllTopBottom() override {
    ++allTopBottom;
    return succeed;
  }

  std::vector<Call> calls;
  int allWorkLayer = 0;
  int allTopBottom = 0;
  bool succeed = true;

 private:
  CNetArray& m_nets;
};

class FakeNetOpsDocument : public FakeNetListDocument, public INetListOpsDocument {
 public:
  // A pad of a component, placed on the board.
  struct PlacedPad {
    int x = 0, y = 0;
    int padStack = 0;
    int rotation = 0;
    bool mirrored = false;
    uint32_t layerMask = 3;
  };

  explicit FakeNetOpsDocument(CNetArray& netList) : nets(netList), router(netList) {
    nets.SetDocument(this);
    cache.SetName(CShapeLib::kCacheName);
  }

  // A component whose pads lie where given, every pad on net 0; its number.
  int AddComponent(const std::string& reference, std::vector<PlacedPad> pads, bool selected = false) {
    const int c = static_cast<int>(references.size());
    references.push_back(reference);
    padNets[c] = std::vector<int>(pads.size(), 0);
    placedPads.push_back(std::move(pads));
    NetComponentPlacement place;
    place.selected = selected;
    placements.push_back(place);
    return c;
  }

  // --- INetListOpsDocument ---
  void SaveUndo() override { ++undoCount; }
  void SetModified() override { ++modifiedCount; }
  void SetEditState(int state) override { editState = state; }
  void DeselectAll() override {
    ++deselectCount;
    nets.SelectAll(false);
    nets.SetCurNet(0);
  }
  CPoint GetMousePoint() const override { return mouse; }
  int GetCurLayer() const override { return workLayer; }
  void RebuildNetPins() override {
    ++pinRebuildCount;
    nets.RemoveAllPins();
    for (int c = 0; c < static_cast<int>(placedPads.size()); ++c) {
      for (int p = 0; p < static_cast<int>(placedPads[c].size()); ++p) {
        int net = padNets[c][p];
        if (net < 0 || net >= nets.GetSize()) net = 0;
        const PlacedPad& pad = placedPads[c][p];
        nets.GetNet(net)->AddPin(pad.x, pad.y, c, p, pad.padStack, pad.rotation, pad.mirrored, pad.layerMask);
      }
    }
  }
  void SetComponentPadNet(int component, int pad, int net) override {
    std::vector<int>& list = padNets[component];
    if (pad >= 0 && pad < static_cast<int>(list.size())) list[pad] = net;
  }
  NetComponentPlacement GetComponentPlacement(int component) const override {
    return placements.at(static_cast<size_t>(component));
  }
  const CShapeLib& GetCacheLibrary() const override { return cache; }
  void UpdateNetCombo() override { ++netComboRefills; }
  bool RunAddNetDialog(std::string& name) override {
    proposals.push_back(name);
    if (addNetAnswers.empty() || !addNetAnswers.front()) {
      if (!addNetAnswers.empty()) addNetAnswers.pop_front();
      return false;
    }
    name = *addNetAnswers.front();
    addNetAnswers.pop_front();
    return true;
  }
  void RedrawBoardViews() override { ++boardRedraws; }
  bool HighlightToDoLine(int line) override {
    highlightedLines.push_back(line);
    return hasLeftPane;
  }
  INetRouter* GetRouter() override { return hasRouter ? &router : nullptr; }

  CNetArray& nets;
  FakeRouter router;
  bool hasRouter = true;
  CShapeLib cache;
  std::vector<std::vector<PlacedPad>> placedPads;
  std::vector<NetComponentPlacement> placements;
  CPoint mouse;
  int workLayer = 1;
  // Add Net dialog: each answer a name (OK) or nullopt (Cancel); none left means Cancel.
  std::deque<std::optional<std::string>> addNetAnswers;
  std::vector<std::string> proposals;
  bool hasLeftPane = true;
  std::vector<int> highlightedLines;
  int undoCount = 0;
  int modifiedCount = 0;
  int deselectCount = 0;
  int pinRebuildCount = 0;
  int netComboRefills = 0;
  int boardRedraws = 0;
};
