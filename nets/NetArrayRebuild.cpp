// The netlist rebuilds from copper: every track, via and free pad is gathered in net 0 and handed
// back to the nets by what physically touches, grown from the pins. "Rebuild from Tracks" founds one
// new net per group of joined pins; "Update from NetPins" gives each existing net the copper that
// reaches its pins; "All Nets to Net 0" only gathers.
//
// The growth is a flood fill over net 0's pins and points. The touch tests are the clearance
// outline's (CDrc1 at clearance 0, pads on the copper layers 1..16, mirrored slots for bottom-side
// objects); the candidates of each test come from spatial index grids of net 0 and a box check,
// which only skips pairs that cannot touch. Which items a net reaches does not depend on the order
// in which they are grown, so pending items are kept once on explicit stacks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/Drc1.h"
#include "model/Pad.h"
#include "nets/CopperPads.h"
#include "core/IndexGrid.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr unsigned kIdsAppTitle = 57344;
// Outline boxes and the checks against them may differ by the rounding of a distance.
constexpr int kBoxSlack = 2;

bool BoxesMeet(const CRect& a, const CRect& b) {
  return static_cast<int64_t>(a.left) <= static_cast<int64_t>(b.right) + kBoxSlack &&
         static_cast<int64_t>(b.left) <= static_cast<int64_t>(a.right) + kBoxSlack &&
         static_cast<int64_t>(a.top) <= static_cast<int64_t>(b.bottom) + kBoxSlack &&
         static_cast<int64_t>(b.top) <= static_cast<int64_t>(a.bottom) + kBoxSlack;
}

CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

class CDrcRebuildNetlist {
 public:
  // Growth mode 1 joins overlapping copper; 2 and 3 join wires to pins only at their points.
  CDrcRebuildNetlist(CNetArray& nets, INetListOpsDocument& ops, int growthMode);
  CDrcRebuildNetlist(const CDrcRebuildNetlist&) = delete;
  CDrcRebuildNetlist& operator=(const CDrcRebuildNetlist&) = delete;

  bool AllNetsToNet0(bool deleteNets);
  bool RebuildFromTracks();
  bool UpdateFromNetPins();
  int64_t GetOutlineTests() const { return m_tests; }

 private:
  enum class GatherMode { kDeleteNets, kEmptyNets, kRebuild, kUpdate };

  using PadOwner = CopperPadOwner;

  // Net 0's pen table must hold every width in use, or copper would lose its width on the way
  // into net 0. False (with a message, nothing changed) when the widths do not fit.
  bool MakeRoomForWidths();
  void Gather(GatherMode how);
  void ClearPadNets();

  // --- Growth ---
  void SetUpGrowth();
  void Drain();
  void PushPin(int j);
  void PushPoint(int k);
  int PushTrackRun(int k);
  bool PinAvailable(int j) const {
    return m_pinMark[j] == 0 && !m_pinPending[j] && (m_pinOwner[j] == 0 || m_pinOwner[j] == m_curNet);
  }
  bool PointAvailable(int k) const { return m_pointMark[k] == 0 && !m_pointPending[k]; }
  void GrowFromPin(int i);
  void GrowFromPoint(int k);
  // Everything the pads of a pin or pad point touch.
  void GrowFromPads(const PadOwner& owner);
  void GrowFromSegment(int k);
  void GrowFromPinVertices(int i);
  void GrowFromVertex(int k);
  // Net 0's grown points go to the nets that reached them; the rest stay, in order. Done once at
  // the end, so that the point indexes of the grids hold throughout: a net only ever takes points
  // that no earlier net reached, so each net receives what it would have taken on its turn.
  void MoveSelectedPoints();

  // --- Touch tests ---
  const CPad* PadOn(const PadOwner& o, int layer) const;
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlapsOutline(const PadOwner& o, const CPad& pad);
  bool PadsTouch(const PadOwner& a, const PadOwner& b);
  bool SegmentTouchesOutline(int k);
  bool VertexTouchesOutline(int k, int halfWidth);
  PadOwner PinOwner(int j) const;
  PadOwner PointOwner(int k) const;
  static CRect OwnerBox(const PadOwner& o) { return SquareAround(o.x, o.y, o.extent); }
  CRect SegmentBox(int k) const;
  bool IsCopperLayer(int layer) const {
    return layer >= kFirstCopperLayer && layer <= kLastCopperLayer && m_layerOn[layer];
  }
  bool IsCopperSegment(int k) const;
  int HalfWidth(int k) const;
  // The half-width of the dot at track point k (a run's first point takes its first segment's);
  // -1 for a first point at the end of the list.
  int VertexHalfWidth(int k) const;
  // The track points a box reaches in growth modes 2 and 3: the ends of the segments found, each
  // segment's start too, and the points that belong to no segment.
  const std::vector<int>& VerticesNear(const CRect& box);

  CNetArray& m_nets;
  INetListOpsDocument& m_ops;
  const INetListDocument* m_doc;
  const CPadStackArray* m_padStacks = nullptr;
  int m_growthMode;
  bool m_keepComponentNets = false;
  int m_curNet = 0;
  CDrc1 m_outline;
  std::array<bool, kLastCopperLayer + 1> m_layerOn{};
  int64_t m_tests = 0;

  // Net 0's points as gathered (unchanged until the grown ones move) and every pin that may be
  // reached: net 0's, then, for Update from NetPins, each net's own after them.
  const std::vector<NetRec>* m_points = nullptr;
  CNet m_pinHolder;
  std::vector<int> m_pinOwner;  // 0: a pin of no net; n: a pin of net n, a seed of net n only
  std::vector<int> m_netPinStart;
  std::vector<int> m_pinMark;  // the net that reached the pin, 0 none
  std::vector<bool> m_pinPending;
  std::vector<int> m_pointMark;
  std::vector<bool> m_pointPending;
  std::vector<int> m_pinExtent;
  std::vector<int> m_pointExtent;
  std::vector<int> m_lonePoints;  // track points that are no end of a segment
  CIndexGrid m_pinGrid;
  CIndexGrid m_pointGrid;
  std::vector<int> m_pendingPins;
  std::vector<int> m_pending;
  std::vector<int> m_vertices;
};

CDrcRebuildNetlist::CDrcRebuildNetlist(CNetArray& nets, INetListOpsDocument& ops, int growthMode)
    : m_nets(nets), m_ops(ops), m_doc(nets.GetDocument()), m_growthMode(growthMode) {
  m_padStacks = m_doc ? &m_doc->GetPadStacks() : nullptr;
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) m_layerOn[l] = m_doc && m_doc->GetLayers().IsLayerEnabled(l);
}

// --- Gathering ---

bool CDrcRebuildNetlist::MakeRoomForWidths() {
  CNet& net0 = *m_nets.GetNet(0);
  std::vector<int> missing;
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    const CNet& net = *m_nets.GetNet(n);
    std::array<bool, CNet::kMaxPens> used{};
    for (const NetRec& p : net.GetPoints()) {
      const int pen = p.GetPen();
      if (pen >= 1 && pen < CNet::kMaxPens) used[pen] = true;
    }
    for (int pen = 1; pen < CNet::kMaxPens; ++pen) {
      if (!used[pen]) continue;
      const int width = net.GetPenWidth(pen);
      if (net0.FindPen(width) < 0 && std::find(missing.begin(), missing.end(), width) == missing.end()) {
        missing.push_back(width);
      }
    }
  }
  if (net0.GetPenCount() + static_cast<int>(missing.size()) > CNet::kMaxPens) {
    const int unit = m_doc ? m_doc->GetDisplayUnit() : 1;
    std::string widths;
    for (int w : missing) widths += (widths.empty() ? "" : ", ") + FormatLength(unit, w);
    Shell::Get().MessageBox(
        StrFormat("The pen table of net 0 holds at most %d track widths and has no room for the widths %s that "
                  "the other nets use. Nothing was changed.",
                  CNet::kMaxPens - 1, widths.c_str()),
        LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  for (int w : missing) net0.FindOrAddPen(w);
  return true;
}

void CDrcRebuildNetlist::ClearPadNets() {
  if (!m_doc) return;
  for (int c = 0; c < m_doc->GetComponentCount(); ++c) {
    const int pads = static_cast<int>(m_doc->GetComponentPadNets(c).size());
    for (int p = 0; p < pads; ++p) m_ops.SetComponentPadNet(c, p, 0);
  }
}

void CDrcRebuildNetlist::Gather(GatherMode how) {
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  if (how != GatherMode::kUpdate) ClearPadNets();
  CNet& net0 = *m_nets.GetNet(0);
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    const CNet& net = *m_nets.GetNet(n);
    for (const NetRec& src : net.GetPoints()) {
      NetRec rec;
      rec.x = src.x;
      rec.y = src.y;
      if (src.IsTrackPoint()) {
        rec.SetLayerField(src.GetLayer());
        const int pen = net0.FindPen(net.GetPenWidth(src.GetPen()));
        rec.SetPenField(pen >= 0 ? pen : 0);
      } else {
        rec.attributes = src.attributes;
      }
      rec.flags = src.flags;
      net0.AppendPointRec(rec);
    }
  }
  switch (how) {
    case GatherMode::kDeleteNets:
    case GatherMode::kRebuild:
      while (m_nets.GetSize() > 1) m_nets.DeleteNet(m_nets.GetSize() - 1);
      break;
    case GatherMode::kEmptyNets:
      for (int n = 1; n < m_nets.GetSize(); ++n) {
        m_nets.GetNet(n)->RemoveAll();
        m_nets.GetNet(n)->RemoveRatsnest();
      }
      break;
    case GatherMode::kUpdate:
      for (int n = 1; n < m_nets.GetSize(); ++n) m_nets.GetNet(n)->KeepPoints({});
      break;
  }
  // The error records name nets that are gone or renumbered.
  m_nets.NetErrArrRemoveAll();
  m_ops.RebuildNetPins();
}

bool CDrcRebuildNetlist::AllNetsToNet0(bool deleteNets) {
  if (!MakeRoomForWidths()) return false;
  Gather(deleteNets ? GatherMode::kDeleteNets : GatherMode::kEmptyNets);
  // The boxes cull drawing and hit tests: net 0 now holds all the copper.
  m_nets.CalcBoundingBoxes();
  return true;
}

bool CDrcRebuildNetlist::RebuildFromTracks() {
  if (!MakeRoomForWidths()) return false;
  m_keepComponentNets = false;
  Gather(GatherMode::kRebuild);
  CNet& net0 = *m_nets.GetNet(0);
  for (const CmpPadRec& pin : net0.GetPins()) {
    m_pinHolder.AddPinRec(pin);
    m_pinOwner.push_back(0);
  }
  SetUpGrowth();
  m_curNet = 0;
  const int minWidth = net0.GetMinWidth(), maxWidth = net0.GetMaxWidth(), minSpace = net0.GetMinSpace();
  for (int i = 0; i < m_pinHolder.GetPinCount(); ++i) {
    if (m_pinMark[i] != 0) continue;
    ++m_curNet;
    m_nets.AddNetWithRules(m_nets.GetNewNetName(m_curNet), minWidth, maxWidth, minSpace);
    m_nets.GetNet(m_curNet)->SetPenTable(net0.GetPenTable());
    PushPin(i);
    Drain();
  }
  MoveSelectedPoints();
  net0.SetCursor(0);
  m_nets.CalcBoundingBoxes();
  m_ops.RebuildNetPins();
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  m_nets.UpdateAllSubNets();
  return true;
}

bool CDrcRebuildNetlist::UpdateFromNetPins() {
  if (!MakeRoomForWidths()) return false;
  m_keepComponentNets = true;
  Gather(GatherMode::kUpdate);
  CNet& net0 = *m_nets.GetNet(0);
  // Net n's pins follow the pins of no net; each net's are seeds of that net only.
  m_netPinStart.assign(static_cast<size_t>(m_nets.GetSize()) + 1, 0);
  for (int n = 0; n < m_nets.GetSize(); ++n) {
    m_netPinStart[n] = m_pinHolder.GetPinCount();
    for (const CmpPadRec& pin : m_nets.GetNet(n)->GetPins()) {
      m_pinHolder.AddPinRec(pin);
      m_pinOwner.push_back(n);
    }
  }
  m_netPinStart[m_nets.GetSize()] = m_pinHolder.GetPinCount();
  SetUpGrowth();
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    CNet& net = *m_nets.GetNet(n);
    const int width = net.GetCurPenWidth();
    net.SetPenTable(net0.GetPenTable());
    m_curNet = n;
    for (int i = m_netPinStart[n]; i < m_netPinStart[n + 1]; ++i) {
      if (m_pinMark[i] != 0) continue;
      PushPin(i);
      Drain();
    }
    net.SetCurPenWidth(width);
  }
  MoveSelectedPoints();
  m_nets.CalcBoundingBoxes();
  m_ops.RebuildNetPins();
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  m_nets.UpdateAllSubNets();
  net0.SetCursor(0);
  return true;
}

// --- Growth ---

void CDrcRebuildNetlist::SetUpGrowth() {
  CNet& net0 = *m_nets.GetNet(0);
  m_points = &net0.GetPoints();
  const std::vector<NetRec>& points = *m_points;
  const int pointCount = static_cast<int>(points.size());
  const int pinCount = m_pinHolder.GetPinCount();
  // The marks of a rebuild are its own; no sub-net number survives in net 0.
  for (int k = 0; k < pointCount; ++k) net0.SetPointSubNet(k, 0);
  m_pinMark.assign(pinCount, 0);
  m_pinPending.assign(pinCount, false);
  m_pointMark.assign(pointCount, 0);
  m_pointPending.assign(pointCount, false);
  m_pinExtent.resize(pinCount);
  for (int j = 0; j < pinCount; ++j) {
    const CmpPadRec& pin = m_pinHolder.GetPin(j);
    m_pinExtent[j] = m_padStacks ? CNet::PadStackExtent(*m_padStacks, pin.padStack, pin.rotation) : 0;
  }
  m_pointExtent.assign(pointCount, 0);
  m_lonePoints.clear();
  for (int k = 0; k < pointCount; ++k) {
    const NetRec& p = points[k];
    if (p.IsPadPoint()) {
      if (m_padStacks) m_pointExtent[k] = CNet::PadStackExtent(*m_padStacks, p.GetPadStack(), p.GetRotation());
      continue;
    }
    const bool endsSegment = k > 0 && p.GetPen() >= 1;
    const bool startsSegment = k + 1 < pointCount && points[k + 1].GetPen() >= 1;
    if (!endsSegment && !startsSegment) m_lonePoints.push_back(k);
  }
  m_pinGrid.BuildPins(m_doc, m_pinHolder);
  m_pointGrid.BuildTracks(m_doc, net0);
  m_pendingPins.clear();
  m_pending.clear();
  m_tests = 0;
}

void CDrcRebuildNetlist::Drain() {
  // Pins first, as a pin that reaches a pin grows it at once.
  while (!m_pendingPins.empty() || !m_pending.empty()) {
    if (!m_pendingPins.empty()) {
      const int j = m_pendingPins.back();
      m_pendingPins.pop_back();
      GrowFromPin(j);
    } else {
      const int k = m_pending.back();
      m_pending.pop_back();
      GrowFromPoint(k);
    }
  }
}

void CDrcRebuildNetlist::PushPin(int j) {
  if (!PinAvailable(j)) return;
  m_pinPending[j] = true;
  m_pendingPins.push_back(j);
}

void CDrcRebuildNetlist::PushPoint(int k) {
  if (!PointAvailable(k)) return;
  m_pointPending[k] = true;
  m_pending.push_back(k);
}

int CDrcRebuildNetlist::PushTrackRun(int k) {
  const std::vector<NetRec>& points = *m_points;
  const int n = static_cast<int>(points.size());
  int s = k;
  while (s > 0 && points[s].GetPen() >= 1) --s;
  // A segment that follows a pad point starts there; the run proper starts after it, so that the
  // pad point, reached on its own, cannot hide the run.
  if (s < k && points[s].IsPadPoint()) ++s;
  int last = s;
  while (last + 1 < n && points[last + 1].GetPen() >= 1) ++last;
  if (!PointAvailable(s)) return last;
  for (int i = s; i <= last; ++i) PushPoint(i);
  return last;
}

void CDrcRebuildNetlist::GrowFromPin(int i) {
  m_pinPending[i] = false;
  if (m_pinMark[i] != 0) return;
  m_pinMark[i] = m_curNet;
  if (!m_keepComponentNets) {
    const CmpPadRec& pin = m_pinHolder.GetPin(i);
    m_ops.SetComponentPadNet(pin.component, pin.pad, m_curNet);
  }
  if (m_growthMode != 1) {
    GrowFromPinVertices(i);
    return;
  }
  GrowFromPads(PinOwner(i));
}

void CDrcRebuildNetlist::GrowFromPoint(int k) {
  m_pointPending[k] = false;
  if (m_pointMark[k] != 0) return;
  m_pointMark[k] = m_curNet;
  if (m_growthMode != 1) {
    GrowFromVertex(k);
    return;
  }
  if ((*m_points)[k].IsPadPoint()) {
    GrowFromPads(PointOwner(k));
  } else if (IsCopperSegment(k)) {
    GrowFromSegment(k);
  }
}

void CDrcRebuildNetlist::GrowFromPads(const PadOwner& owner) {
  const CRect box = OwnerBox(owner);
  for (int j : m_pinGrid.Query(box, 0)) {
    if (PinAvailable(j) && PadsTouch(owner, PinOwner(j))) PushPin(j);
  }
  for (int m : m_pointGrid.Query(box, 0)) {
    if (!PointAvailable(m)) continue;
    const NetRec& p = (*m_points)[m];
    if (p.IsPadPoint()) {
      if (PadsTouch(owner, PointOwner(m))) PushPoint(m);
      continue;
    }
    if (!IsCopperSegment(m) || !BoxesMeet(box, SegmentBox(m))) continue;
    const CPad* pad = PadOn(owner, p.GetLayer());
    if (!pad) continue;
    SetPadOutline(owner, *pad);
    if (SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

void CDrcRebuildNetlist::GrowFromSegment(int k) {
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  const int layer = b.GetLayer();
  const int halfWidth = HalfWidth(k);
  m_outline.SetSegment(a.x, a.y, b.x, b.y, halfWidth);
  const CRect box = m_outline.GetBox();
  for (int j : m_pinGrid.Query(box, 0)) {
    if (!PinAvailable(j)) continue;
    const PadOwner pin = PinOwner(j);
    if (!BoxesMeet(box, OwnerBox(pin))) continue;
    const CPad* pad = PadOn(pin, layer);
    if (pad && PadOverlapsOutline(pin, *pad)) PushPin(j);
  }
  for (int m : m_pointGrid.Query(box, 0)) {
    if (!PointAvailable(m)) continue;
    const NetRec& p = (*m_points)[m];
    if (p.IsPadPoint()) {
      const PadOwner via = PointOwner(m);
      if (!BoxesMeet(box, OwnerBox(via))) continue;
      const CPad* pad = PadOn(via, layer);
      if (pad && PadOverlapsOutline(via, *pad)) PushPoint(m);
      continue;
    }
    if (!IsCopperSegment(m) || p.GetLayer() != layer || !BoxesMeet(box, SegmentBox(m))) continue;
    if (SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

void CDrcRebuildNetlist::GrowFromPinVertices(int i) {
  const PadOwner pin = PinOwner(i);
  const CRect box = OwnerBox(pin);
  const std::vector<NetRec>& points = *m_points;
  for (int k : VerticesNear(box)) {
    if (!PointAvailable(k)) continue;
    const NetRec& p = points[k];
    if (p.IsPadPoint() || !IsCopperLayer(p.GetLayer())) continue;
    const int halfWidth = VertexHalfWidth(k);
    if (halfWidth < 0 || !BoxesMeet(box, SquareAround(p.x, p.y, halfWidth))) continue;
    const CPad* pad = PadOn(pin, p.GetLayer());
    if (!pad) continue;
    SetPadOutline(pin, *pad);
    if (VertexTouchesOutline(k, halfWidth)) PushTrackRun(k);
  }
}

void CDrcRebuildNetlist::GrowFromVertex(int k) {
  const NetRec& p = (*m_points)[k];
  if (p.IsPadPoint() || !IsCopperLayer(p.GetLayer())) return;
  const int halfWidth = VertexHalfWidth(k);
  if (halfWidth < 0) return;
  const int layer = p.GetLayer();
  m_outline.SetSegment(p.x, p.y, p.x, p.y, halfWidth);
  const CRect box = m_outline.GetBox();
  for (int j : m_pinGrid.Query(box, 0)) {
    if (!PinAvailable(j)) continue;
    const PadOwner pin = PinOwner(j);
    if (!BoxesMeet(box, OwnerBox(pin))) continue;
    const CPad* pad = PadOn(pin, layer);
    if (pad && PadOverlapsOutline(pin, *pad)) PushPin(j);
  }
}

const std::vector<int>& CDrcRebuildNetlist::VerticesNear(const CRect& box) {
  m_vertices.clear();
  const std::vector<NetRec>& points = *m_points;
  for (int m : m_pointGrid.Query(box, 0)) {
    m_vertices.push_back(m);
    // A segment's rectangle in the grid holds its start as well.
    if (m > 0 && points[m].IsTrackPoint() && points[m].GetPen() >= 1) m_vertices.push_back(m - 1);
  }
  m_vertices.insert(m_vertices.end(), m_lonePoints.begin(), m_lonePoints.end());
  return m_vertices;
}

void CDrcRebuildNetlist::MoveSelectedPoints() {
  CNet& net0 = *m_nets.GetNet(0);
  const std::vector<NetRec>& points = net0.GetPoints();
  std::vector<bool> keep(points.size(), true);
  for (size_t k = 0; k < points.size(); ++k) {
    const int dest = m_pointMark[k];
    if (dest == 0) continue;
    NetRec rec = points[k];
    rec.subNet = 0;
    rec.reserved1 = rec.reserved2 = 0;
    // The grown points were the selection that moved; nothing stays selected afterwards.
    rec.SetSelectedBit(false);
    m_nets.GetNet(dest)->AppendPointRec(rec);
    keep[k] = false;
  }
  m_points = nullptr;
  net0.KeepPoints(keep);
  for (int n = 1; n < m_nets.GetSize(); ++n) m_nets.GetNet(n)->SetCursor(0);
}

// --- Touch tests ---

const CPad* CDrcRebuildNetlist::PadOn(const PadOwner& o, int layer) const {
  if (!m_padStacks) return nullptr;
  return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored);
}

void CDrcRebuildNetlist::SetPadOutline(const PadOwner& o, const CPad& pad) { ::SetPadOutline(m_outline, o, pad); }

bool CDrcRebuildNetlist::PadOverlapsOutline(const PadOwner& o, const CPad& pad) {
  ++m_tests;
  return ::PadOverlapsOutline(m_outline, o, pad);
}

bool CDrcRebuildNetlist::PadsTouch(const PadOwner& a, const PadOwner& b) {
  return CopperPadsTouch(m_padStacks, m_layerOn, m_outline, a, b, kBoxSlack, &m_tests);
}

bool CDrcRebuildNetlist::SegmentTouchesOutline(int k) {
  ++m_tests;
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  return m_outline.TouchesTrack(a.x, a.y, b.x, b.y, HalfWidth(k));
}

bool CDrcRebuildNetlist::VertexTouchesOutline(int k, int halfWidth) {
  ++m_tests;
  const NetRec& p = (*m_points)[k];
  return m_outline.TouchesTrack(p.x, p.y, p.x, p.y, halfWidth);
}

CDrcRebuildNetlist::PadOwner CDrcRebuildNetlist::PinOwner(int j) const {
  const CmpPadRec& pin = m_pinHolder.GetPin(j);
  return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, m_pinExtent[j]};
}

CDrcRebuildNetlist::PadOwner CDrcRebuildNetlist::PointOwner(int k) const {
  const NetRec& p = (*m_points)[k];
  return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), m_pointExtent[k]};
}

CRect CDrcRebuildNetlist::SegmentBox(int k) const {
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  const int64_t hw = HalfWidth(k);
  return CRect(ClampToInt32(std::min(a.x, b.x) - hw), ClampToInt32(std::min(a.y, b.y) - hw),
               ClampToInt32(std::max(a.x, b.x) + hw), ClampToInt32(std::max(a.y, b.y) + hw));
}

bool CDrcRebuildNetlist::IsCopperSegment(int k) const {
  const NetRec& p = (*m_points)[k];
  return k > 0 && p.IsTrackPoint() && p.GetPen() >= 1 && IsCopperLayer(p.GetLayer());
}

int CDrcRebuildNetlist::HalfWidth(int k) const {
  return static_cast<int>(static_cast<uint32_t>(m_nets.GetNet(0)->GetPenWidth((*m_points)[k].GetPen())) / 2u);
}

int CDrcRebuildNetlist::VertexHalfWidth(int k) const {
  const std::vector<NetRec>& points = *m_points;
  int pen = points[k].GetPen();
  if (pen < 1) {
    if (k + 1 >= static_cast<int>(points.size())) return -1;
    pen = points[k + 1].GetPen();
  }
  return static_cast<int>(static_cast<uint32_t>(m_nets.GetNet(0)->GetPenWidth(pen)) / 2u);
}

}  // namespace

// --- CNet: whole-record moves ---

void CNet::AppendPointRec(const NetRec& rec) {
  m_points.push_back(rec);
  if (rec.IsSelected()) ++(rec.IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  SetBothDirty();
}

void CNet::KeepPoints(const std::vector<bool>& keep) {
  size_t out = 0;
  for (size_t k = 0; k < m_points.size(); ++k) {
    if (k < keep.size() && keep[k]) {
      m_points[out++] = m_points[k];
      continue;
    }
    if (m_points[k].IsSelected()) --(m_points[k].IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  }
  if (out == m_points.size()) return;
  m_points.resize(out);
  SetCursor(m_cursor);
  SetBothDirty();
}

void CNet::SetPenTable(const std::vector<uint32_t>& pens) {
  m_pens.assign(pens.begin(), pens.begin() + std::min<size_t>(pens.size(), kMaxPens));
  if (m_pens.empty()) m_pens.push_back(0);
  m_pens[0] = 0;
  SetCurPen(m_curPen);
}

// --- The net list's rebuilds ---

bool CNetArray::RebuildFromTracks(INetListOpsDocument& ops) {
  CDrcRebuildNetlist rebuild(*this, ops, m_pDoc ? m_pDoc->GetDesignKind() : 1);
  const bool done = rebuild.RebuildFromTracks();
  m_rebuildOutlineTests = rebuild.GetOutlineTests();
  return done;
}

bool CNetArray::UpdateFromNetPins(INetListOpsDocument& ops) {
  return UpdateFromNetPins(ops, m_pDoc ? m_pDoc->GetDesignKind() : 1);
}

bool CNetArray::UpdateFromNetPins(INetListOpsDocument& ops, int growthMode) {
  CDrcRebuildNetlist rebuild(*this, ops, growthMode);
  const bool done = rebuild.UpdateFromNetPins();
  m_rebuildOutlineTests = rebuild.GetOutlineTests();
  return done;
}

bool CNetArray::AllNetsToNet0(INetListOpsDocument& ops, bool deleteNets) {
  return CDrcRebuildNetlist(*this, ops, 1).AllNetsToNet0(deleteNets);
}
