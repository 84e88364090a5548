// The commands that work on the nets as a whole: connecting pins to nets by clicking them,
// deleting empty nets, keeping ratsnests current, the routing to-do list of the left pane, manual
// and automatic routing and unrouting, turning footprint copper into tracks, and the seed-point
// test of copper planes.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/BoardLayers.h"
#include "core/Drc1.h"
#include "core/Geometry.h"
#include "core/Placement.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"
#include "platform/Text.h"

namespace {

constexpr int kConnectSquare = MmToUnits(2);     // half-side of the square Connect Pins searches
constexpr int kRouteSquare = MmToUnits(0.2);     // half-side of the square Route Manual Tracks searches
constexpr int kSeedPadRadius = MmToUnits(0.99);  // the seed point must have room for this round pad
constexpr int kPlaneCopperLayer = 26;
// The to-do line's name field follows the count ("%-4d ").
constexpr size_t kToDoNameStart = 5;

CRect SquareAround(CPoint p, int half) {
  return CRect(ClampToInt32(static_cast<int64_t>(p.x) - half), ClampToInt32(static_cast<int64_t>(p.y) - half),
               ClampToInt32(static_cast<int64_t>(p.x) + half), ClampToInt32(static_cast<int64_t>(p.y) + half));
}

// The net name of a to-do line: after the count, up to the first blank.
std::string ToDoNameField(const std::string& line) {
  std::string name = line.substr(std::min(kToDoNameStart, line.size()));
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(blank);
  return name;
}

}  // namespace

// --- Pins of a net ---

void CNet::RemovePin(int i) {
  if (i < 0 || i >= GetPinCount()) return;
  m_pins.erase(m_pins.begin() + i);
  m_ratsnestDirty = true;
}

// --- Nets ---

bool CNetArray::DeleteNet(int net) {
  if (net < 1 || net >= GetSize()) return false;
  m_nets.erase(m_nets.begin() + net);
  return true;
}

int CNetArray::DeleteEmptyNets(INetListOpsDocument& ops) {
  std::vector<int> newIndex(static_cast<size_t>(GetSize()));
  int deleted = 0;
  for (int n = 0; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    newIndex[n] = n - deleted;
    if (n >= 1 && net.GetPinCount() == 0 && net.GetPointCount() == 0) ++deleted;
  }
  if (deleted == 0) return 0;
  // Every pad is read before any net goes: a pad's net reads as 0 once it lies past the list.
  const int components = m_pDoc ? m_pDoc->GetComponentCount() : 0;
  std::vector<std::vector<int>> padNets(static_cast<size_t>(components));
  for (int c = 0; c < components; ++c) padNets[c] = m_pDoc->GetComponentPadNets(c);
  for (int n = GetSize() - 1; n >= 1; --n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    if (net.GetPinCount() == 0 && net.GetPointCount() == 0) DeleteNet(n);
  }
  // A pad above a deleted net moves down one for each net deleted below its own.
  for (int c = 0; c < components; ++c) {
    for (size_t p = 0; p < padNets[c].size(); ++p) {
      const int old = padNets[c][p];
      if (old < 1 || old >= static_cast<int>(newIndex.size())) continue;
      if (newIndex[old] != old) ops.SetComponentPadNet(c, static_cast<int>(p), newIndex[old]);
    }
  }
  return deleted;
}

// --- Connect Pins ---

bool CNetArray::ConnectPinsOnSpaceBarDown(INetListOpsDocument& ops) {
  const CPoint mouse = ops.GetMousePoint();
  const CRect square = SquareAround(mouse, kConnectSquare);
  int pinNet = -1, pinIndex = -1, best = 0;
  for (int n = 0; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    for (int i = 0; i < net.GetPinCount(); ++i) {
      const CmpPadRec& pin = net.GetPin(i);
      if (!square.PtInRect(CPoint(pin.x, pin.y))) continue;
      const int d = PointDistance(mouse.x, mouse.y, pin.x, pin.y);
      if (pinNet < 0 || d < best) {
        pinNet = n;
        pinIndex = i;
        best = d;
      }
    }
  }
  if (pinNet < 0) {
    SetCurNet(0);
    return false;
  }
  const int cur = GetCurNetIndex();
  // The pin leaves net `from` for net `to`; the component pad follows.
  auto movePin = [&](int from, int to, bool rebuildFromRatsnest) {
    CNet& source = *m_nets[static_cast<size_t>(from)];
    const CmpPadRec pin = source.GetPin(pinIndex);
    source.RemovePin(pinIndex);
    source.SetSubNetsDirty(true);
    if (rebuildFromRatsnest && m_pDoc && m_pDoc->IsRatsnestActive()) source.BuildRatsnest(m_pDoc, m_ratsPinLimit);
    source.CalcBoundingBox(m_pDoc);
    ops.SetComponentPadNet(pin.component, pin.pad, to);
    CNet& target = *m_nets[static_cast<size_t>(to)];
    target.AddPin(pin.x, pin.y, pin.component, pin.pad, pin.padStack, pin.rotation, pin.IsMirrored(), pin.layerMask);
    target.SetSubNetsDirty(true);
    target.SetRatsnestDirty(true);
    target.CalcBoundingBox(m_pDoc);
  };
  if (cur >= 1) {
    if (pinNet == 0) {
      movePin(0, cur, false);
    } else if (pinNet == cur) {
      movePin(cur, 0, true);
    } else {
      SetCurNet(pinNet);
      return true;
    }
    ops.SetModified();
    return true;
  }
  if (pinNet >= 1) {
    SetCurNet(pinNet);
    return true;
  }
  // Net 0 current and a pin of net 0: the pin founds a new net.
  std::string name = GetNewNetName(GetSize());
  for (;;) {
    if (!ops.RunAddNetDialog(name)) return false;
    if (FindNet(name) < 0) break;
    name = GetNewNetName(GetSize());
  }
  const int added = AddNet(name);
  ops.UpdateNetCombo();
  SetCurNet(added);
  movePin(0, added, false);
  CNet& net = *m_nets[static_cast<size_t>(added)];
  if (m_pDoc && m_pDoc->IsRatsnestActive()) net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
  net.CalcBoundingBox(m_pDoc);
  ops.SetModified();
  return true;
}

// --- Ratsnests ---

int CNetArray::UpdateRatsnests() {
  for (int n = 1; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    if (net.IsRatsnestDirty()) net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
  }
  return GetSize();
}

void CNetArray::RebuildConnections() {
  if (!m_pDoc) return;
  const bool ratsnest = m_pDoc->IsRatsnestActive();
  for (int n = 1; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    net.SetSubNetsDirty(true);
    net.BuildSubNets(m_pDoc);
    net.SetRatsnestDirty(true);
    if (ratsnest) net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
  }
}

namespace {

// What of the padstack table decides which copper a pad joins: each padstack's layer masks and pad images.
std::vector<uint8_t> PadCopperImage(const CPadStackArray& table) {
  std::vector<uint8_t> image;
  image.reserve(static_cast<size_t>(table.GetCount()) * (8 + CPadStack::kSlotCount * CPad::kImageSize));
  for (int s = 0; s < table.GetCount(); ++s) {
    const CPadStack& p = *table.GetPadStack(s);
    for (const int32_t mask : {p.GetLayerMask(), p.GetMirroredLayerMask()}) {
      for (int b = 0; b < 4; ++b) image.push_back(static_cast<uint8_t>(static_cast<uint32_t>(mask) >> (8 * b)));
    }
    for (int slot = 0; slot < CPadStack::kSlotCount; ++slot) {
      uint8_t pad[CPad::kImageSize];
      p.GetSlot(slot).WriteImage(pad);
      image.insert(image.end(), pad, pad + CPad::kImageSize);
    }
  }
  return image;
}

}  // namespace

int CNetArray::NumberStaleSubNets(bool toStore) {
  if (!m_pDoc) return 0;
  const uint32_t layers = CNet::CopperLayersOn(m_pDoc);
  // The first count only notes the padstacks: until then the nets' own marks tell what is stale.
  std::vector<uint8_t> padCopper = PadCopperImage(m_pDoc->GetPadStacks());
  const bool padsChanged = m_subNetPadCopperKnown && padCopper != m_subNetPadCopper;
  if (!m_subNetPadCopperKnown || padsChanged) m_subNetPadCopper = std::move(padCopper);
  m_subNetPadCopperKnown = true;
  int numbered = 0;
  for (int n = 0; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    if (padsChanged) {
      net.SetSubNetsDirty(true);
      if (n >= 1) net.SetRatsnestDirty(true);
    }
    // Numbers taken with another set of copper layers switched on (switched since, taken by whoever numbered this
    // net alone meanwhile, or brought back by undo) are stale, whatever the net's own marks say.
    if (net.GetSubNetLayers() != layers) {
      net.SetSubNetsDirty(true);
      if (n >= 1) net.SetRatsnestDirty(true);
    }
    // Net 0 has no ratsnest, yet a read numbers it when it is the current net: a save numbers it too, so that the
    // file holds the numbers the reopened design shows.
    if (n == 0 && !toStore) continue;
    if (!net.IsSubNetsDirty() || (toStore && net.IsSubNetsAsRead())) continue;
    net.BuildSubNets(m_pDoc);
    // A net too large to number keeps its flag and is not counted, so that it costs nothing next time.
    if (!net.IsSubNetsDirty()) ++numbered;
  }
  return numbered;
}

int CNetArray::UpdateSubNets() {
  const int numbered = NumberStaleSubNets();
  if (numbered > 0) BuildToDoList();
  return numbered;
}

int CNetArray::UpdateSubNetsToStore() {
  const int numbered = NumberStaleSubNets(true);
  if (numbered > 0) BuildToDoList();
  return numbered;
}

void CNetArray::MarkSubNetsAsRead() {
  const uint32_t layers = CNet::CopperLayersOn(m_pDoc);
  // The file's numbers were taken with the padstacks read with them.
  if (m_pDoc) {
    m_subNetPadCopper = PadCopperImage(m_pDoc->GetPadStacks());
    m_subNetPadCopperKnown = true;
  }
  for (auto& net : m_nets) net->MarkSubNetsAsRead(layers);
}

// --- Routing and unrouting ---

bool CNetArray::RouteRatsLineAtCursor(INetListOpsDocument& ops) {
  const CPoint mouse = ops.GetMousePoint();
  const CRect square = SquareAround(mouse, kRouteSquare);
  const int layer = ops.GetCurLayer();
  for (int n = 1; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    for (const CRect& line : net.GetRatsnest()) {
      if (!SegmentCrossesRect(square, line.left, line.top, line.right, line.bottom)) continue;
      const CRect ends = line;
      SetCurNet(n);
      INetRouter* router = ops.GetRouter();
      if (!router || !router->RouteConnection(n, layer, ends.left, ends.top, ends.right, ends.bottom)) return false;
      // The router's path is straightened as any new track; no key is held for it.
      net.EditTrackDone(false);
      net.BuildSubNets(m_pDoc);
      net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
      net.CalcBoundingBox(m_pDoc);
      ops.SetModified();
      return true;
    }
  }
  if (!UnRouteTrackNear(mouse.x, mouse.y, layer)) return false;
  ops.SetModified();
  return true;
}

bool CNetArray::UnRouteTrackNear(int x, int y, int layer) {
  for (const auto& net : m_nets) {
    if (net->UnRouteTrackNear(m_pDoc, x, y, layer)) return true;
  }
  return false;
}

bool CNetArray::RouteAllDefaultLayer(INetListOpsDocument& ops) {
  INetRouter* router = ops.GetRouter();
  return router && router->RouteAllWorkLayer();
}

bool CNetArray::RouteAllTopBot(INetListOpsDocument& ops) {
  INetRouter* router = ops.GetRouter();
  return router && router->RouteAllTopBottom();
}

void CNetArray::UnRouteAll(INetListOpsDocument& ops) {
  bool changed = false;
  for (int n = 1; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    const int before = net.GetPointCount();
    m_selCount -= net.GetSelectedCount();
    net.UnRoute(m_pDoc);
    m_selCount += net.GetSelectedCount();
    changed = changed || net.GetPointCount() != before;
  }
  if (changed) ops.SetModified();
}

void CNetArray::UnRouteCurNet(INetListOpsDocument& ops) {
  CNet& net = *GetCurNet();
  const int before = net.GetPointCount();
  m_selCount -= net.GetSelectedCount();
  net.UnRoute(m_pDoc);
  m_selCount += net.GetSelectedCount();
  if (net.GetPointCount() != before) ops.SetModified();
}

// --- Tracks from shapes ---

int CNetArray::ExtractTracksFromShapes(INetListOpsDocument& ops) {
  ops.SaveUndo();
  CNet& net0 = *m_nets.front();
  const CShapeLib& lib = ops.GetCacheLibrary();
  const int components = m_pDoc ? m_pDoc->GetComponentCount() : 0;
  int added = 0;
  for (int c = 0; c < components; ++c) {
    const NetComponentPlacement place = ops.GetComponentPlacement(c);
    if (!place.selected) continue;
    const CShape* shape = lib.GetShape(place.shapeIndex);
    if (!shape) continue;
    const std::vector<CLineRec>& outline = shape->GetOutline();
    const bool hasCopper =
        std::any_of(outline.begin(), outline.end(), [](const CLineRec& r) { return IsCopperLayer(r.GetLayer()); });
    if (!hasCopper) continue;
    // A record whose predecessor stays behind starts a track of its own, so that it cannot join
    // whatever net 0 held last.
    bool previousTaken = false;
    for (const CLineRec& rec : outline) {
      const int layer = rec.GetLayer();
      if (layer > kLastCopperLayer) {
        previousTaken = false;
        continue;
      }
      const int target = place.mirrored ? LayerMirrorMap[layer] : layer;
      const CPoint at = Placement{place.pos, place.rotation, place.mirrored}.Apply(CPoint(rec.x, rec.y));
      int pen = 0;
      if (rec.GetPen() != 0 && previousTaken) pen = net0.SetCurPenWidth(static_cast<int>(lib.GetPenWidth(rec.GetPen())));
      net0.AddTrackPoint(at.x, at.y, target, pen);
      previousTaken = true;
      ++added;
    }
  }
  if (added > 0) {
    net0.CalcBoundingBox(m_pDoc);
    ops.SetModified();
  }
  return added;
}

// --- To-do list ---

void CNetArray::BuildToDoList() {
  m_toDoLines.clear();
  m_totalToDo = 0;
  for (int n = 1; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    const int toDo = net.GetToDo();
    if (toDo <= 0) continue;
    m_toDoLines.push_back(StrFormat("%-4d %-10s %-5d", toDo, net.GetName().c_str(), net.GetPinCount()));
    m_totalToDo += toDo;
  }
  if (m_toDoLines.size() >= 2) SortToDoLines(0, static_cast<int>(m_toDoLines.size()) - 1);
}

int CNetArray::GetToDoLineCount(int line) const {
  if (line < 0 || line >= static_cast<int>(m_toDoLines.size())) return 0;
  return AtoI(std::string_view(m_toDoLines[line]).substr(0, 4));
}

void CNetArray::SortToDoLines(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(m_toDoLines.size()) - 1);
  if (first >= last) return;
  // Quicksort by the count, largest first. The ranges wait on a stack of their own, so a long
  // list cannot exhaust the call stack; the ranges are disjoint, so their order changes nothing.
  std::vector<int> counts(m_toDoLines.size());
  for (int i = first; i <= last; ++i) counts[i] = GetToDoLineCount(i);
  std::vector<std::pair<int, int>> ranges{{first, last}};
  while (!ranges.empty()) {
    const auto [lo, hi] = ranges.back();
    ranges.pop_back();
    const int pivot = counts[(lo + hi) >> 1];
    int i = lo, j = hi;
    do {
      while (counts[i] > pivot) ++i;
      while (counts[j] < pivot) --j;
      if (i <= j) {
        std::swap(m_toDoLines[i], m_toDoLines[j]);
        std::swap(counts[i], counts[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) ranges.emplace_back(lo, j);
    if (i < hi) ranges.emplace_back(i, hi);
  }
}

bool CNetArray::SelectToDoLine(INetListOpsDocument& ops, int line) {
  if (line < 0 || line >= static_cast<int>(m_toDoLines.size())) return false;
  const int net = FindNet(ToDoNameField(m_toDoLines[line]));
  if (net < 0) return false;
  SetCurNet(net);
  ops.SetEditState(1);
  ops.RedrawBoardViews();
  return true;
}

bool CNetArray::SelectNetInToDoList(INetListOpsDocument& ops, int net) {
  if (m_toDoLines.empty()) return false;
  if (net == -1) {
    ops.HighlightToDoLine(-1);
    return true;
  }
  if (!IsValidNet(net)) return false;
  const std::string& name = m_nets[static_cast<size_t>(net)]->GetName();
  for (int i = 0; i < static_cast<int>(m_toDoLines.size()); ++i) {
    if (ToDoNameField(m_toDoLines[i]) == name) return ops.HighlightToDoLine(i);
  }
  return false;
}

// --- Plane seed point ---

bool CNetArray::TestSeedPoint(int x, int y, CPour& plane) {
  const int layer = plane.GetLayer();
  if (!plane.IsPointInside(x, y, layer)) return false;
  if (!(IsCopperLayer(layer) || layer == kPlaneCopperLayer)) return true;
  m_drc.SetShape(CDrc1::kRound, -kSeedPadRadius, -kSeedPadRadius, kSeedPadRadius, kSeedPadRadius, x, y, false, 0, 0);
  const std::vector<CPoint>& outline = plane.GetOutline();
  for (size_t i = 1; i < outline.size(); ++i) {
    if (m_drc.TouchesTrack(outline[i - 1].x, outline[i - 1].y, outline[i].x, outline[i].y, 0)) return false;
  }
  const CPadStackArray* pads = m_pDoc ? &m_pDoc->GetPadStacks() : nullptr;
  // A bottom-side pad lies on the layer through its mirrored slot, as in every other copper test.
  auto padTouches = [&](int padStack, int px, int py, bool mirrored, int rotation) {
    const CPad* pad = pads ? pads->GetPadOnSide(padStack, layer, mirrored) : nullptr;
    return pad && m_drc.Overlaps(pad->GetShapeKind(), pad->GetRect(), px, py, mirrored, PadRotation(rotation, *pad), 0) != 0;
  };
  const CRect box = m_drc.GetBox();
  for (int n = 0; n < GetSize(); ++n) {
    if (n == plane.GetNet()) continue;
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    if (!net.IntersectsRect(box)) continue;
    for (const CmpPadRec& pin : net.GetPins()) {
      if (padTouches(pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation)) return false;
    }
    const std::vector<NetRec>& points = net.GetPoints();
    for (size_t k = 0; k < points.size(); ++k) {
      const NetRec& p = points[k];
      if (p.IsPadPoint()) {
        if (padTouches(p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation())) return false;
        continue;
      }
      if (k == 0 || p.GetLayer() != layer || p.GetPen() < 1) continue;
      const int halfWidth = static_cast<int>(net.GetPenWidth(p.GetPen()) * 0.5);
      if (m_drc.TouchesTrack(points[k - 1].x, points[k - 1].y, p.x, p.y, halfWidth)) return false;
    }
  }
  return true;
}
