// The copper islands of one net: pins joined by overlapping pads, vias and track runs share a
// sub-net number. A flood fill from each pin not yet reached, in pin order; the candidates of every
// touch test come from the net's index grids.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/Drc1.h"
#include "model/Pad.h"
#include "nets/CopperPads.h"
#include "core/IndexGrid.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"

namespace {


class CDrcRebuildSubNets {
 public:
  CDrcRebuildSubNets(const INetDocument* doc, CNet& net);
  CDrcRebuildSubNets(const CDrcRebuildSubNets&) = delete;
  CDrcRebuildSubNets& operator=(const CDrcRebuildSubNets&) = delete;

  // Numbers the islands of the net; their count.
  int Build();

 private:
  // Each pin and point is untouched, waiting on a stack, or numbered. A waiting item will be
  // numbered in the island being grown, so it is neither tested nor pended again. The walk keeps
  // these states itself: the stored numbers wrap past 15 bits (pins) and 16 bits (points).
  enum State : uint8_t { kUntouched, kPending, kNumbered };

  using PadOwner = CopperPadOwner;

  // The pad of the owner on copper layer L: its padstack's slot L, or the mirrored slot for a
  // bottom-side owner; null when there is none.
  const CPad* PadOn(const PadOwner& o, int layer) const;
  // The outline becomes that pad of the owner.
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlapsOutline(const PadOwner& o, const CPad& pad) const;
  // Whether the two owners' pads overlap on an enabled copper layer.
  bool PadsTouch(const PadOwner& a, const PadOwner& b);
  CRect ExtentBox(const PadOwner& o) const;
  int Extent(int padStack, int rotation) const;

  PadOwner PinOwner(int i) const;
  PadOwner PointOwner(int k) const;
  bool IsCopperLayer(int layer) const {
    return layer >= kFirstCopperLayer && layer <= kLastCopperLayer && m_layerOn[layer];
  }
  // Point k ends a segment (from point k - 1) on an enabled copper layer.
  bool IsCopperSegment(int k) const;
  int HalfWidth(int k) const;
  bool SegmentTouchesOutline(int k) const;

  void GrowFromPin(int i);
  void GrowFromPoint(int k);
  // Everything the pads of a pin or pad point touch.
  void GrowFromPads(const PadOwner& owner);
  void GrowFromSegment(int k);
  void PushPin(int j);
  void PushPoint(int i);
  // Pends the whole run of segment end k (unless it is already reached); the run's last point.
  int PushTrackRun(int k);

  const INetDocument* m_doc;
  CNet& m_net;
  const CPadStackArray* m_padStacks = nullptr;
  CDrc1 m_outline;
  int m_island = 0;
  std::array<bool, kLastCopperLayer + 1> m_layerOn{};
  std::vector<State> m_pinState;
  std::vector<State> m_pointState;
  std::vector<int> m_pinExtent;
  std::vector<int> m_pointExtent;  // pad points only
  // Both stacks grow as needed.
  std::vector<int> m_pendingPins;
  std::vector<int> m_pending;
};

CDrcRebuildSubNets::CDrcRebuildSubNets(const INetDocument* doc, CNet& net) : m_doc(doc), m_net(net) {}

int CDrcRebuildSubNets::Build() {
  // Without a document nothing has pads and no layer is on: every pin is an island of its own.
  m_padStacks = m_doc ? &m_doc->GetPadStacks() : nullptr;
  m_layerOn.fill(false);
  if (m_doc) {
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) m_layerOn[l] = m_doc->GetLayers().IsLayerEnabled(l);
  }
  m_island = 0;
  const int pinCount = m_net.GetPinCount();
  const int pointCount = m_net.GetPointCount();
  for (int i = 0; i < pinCount; ++i) m_net.SetPinSubNet(i, 0);
  for (int k = 0; k < pointCount; ++k) m_net.SetPointSubNet(k, 0);
  m_pinState.assign(pinCount, kUntouched);
  m_pointState.assign(pointCount, kUntouched);
  m_pinExtent.resize(pinCount);
  for (int i = 0; i < pinCount; ++i) m_pinExtent[i] = Extent(m_net.GetPin(i).padStack, m_net.GetPin(i).rotation);
  m_pointExtent.assign(pointCount, 0);
  for (int k = 0; k < pointCount; ++k) {
    const NetRec& p = m_net.GetPoint(k);
    if (p.IsPadPoint()) m_pointExtent[k] = Extent(p.GetPadStack(), p.GetRotation());
  }
  m_pendingPins.clear();
  m_pending.clear();

  for (int i = 0; i < pinCount; ++i) {
    if (m_pinState[i] != kUntouched) continue;
    ++m_island;
    PushPin(i);
    // Pins first, as a pin joined by a pin is grown at once; the order changes nothing of the
    // result, which is everything reachable from pin i.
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
  return m_island;
}

const CPad* CDrcRebuildSubNets::PadOn(const PadOwner& o, int layer) const {
  if (!m_padStacks) return nullptr;
  return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored);
}

void CDrcRebuildSubNets::SetPadOutline(const PadOwner& o, const CPad& pad) { ::SetPadOutline(m_outline, o, pad); }

bool CDrcRebuildSubNets::PadOverlapsOutline(const PadOwner& o, const CPad& pad) const {
  return ::PadOverlapsOutline(m_outline, o, pad);
}

bool CDrcRebuildSubNets::PadsTouch(const PadOwner& a, const PadOwner& b) {
  return CopperPadsTouch(m_padStacks, m_layerOn, m_outline, a, b, 0, nullptr);
}

int CDrcRebuildSubNets::Extent(int padStack, int rotation) const {
  return m_padStacks ? CNet::PadStackExtent(*m_padStacks, padStack, rotation) : 0;
}

CRect CDrcRebuildSubNets::ExtentBox(const PadOwner& o) const {
  const int64_t e = o.extent;
  return CRect(ClampToInt32(o.x - e), ClampToInt32(o.y - e), ClampToInt32(o.x + e), ClampToInt32(o.y + e));
}

CDrcRebuildSubNets::PadOwner CDrcRebuildSubNets::PinOwner(int i) const {
  const CmpPadRec& pin = m_net.GetPin(i);
  return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, m_pinExtent[i]};
}

CDrcRebuildSubNets::PadOwner CDrcRebuildSubNets::PointOwner(int k) const {
  const NetRec& p = m_net.GetPoint(k);
  return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), m_pointExtent[k]};
}

bool CDrcRebuildSubNets::IsCopperSegment(int k) const {
  const NetRec& p = m_net.GetPoint(k);
  return k > 0 && p.IsTrackPoint() && p.GetPen() >= 1 && IsCopperLayer(p.GetLayer());
}

int CDrcRebuildSubNets::HalfWidth(int k) const {
  const std::vector<uint32_t>& pens = m_net.GetPenTable();
  const int pen = m_net.GetPoint(k).GetPen();
  const uint32_t width = pen >= 0 && pen < static_cast<int>(pens.size()) ? pens[pen] : 0;
  return static_cast<int>(width / 2u);
}

bool CDrcRebuildSubNets::SegmentTouchesOutline(int k) const {
  const NetRec& a = m_net.GetPoint(k - 1);
  const NetRec& b = m_net.GetPoint(k);
  return m_outline.TouchesTrack(a.x, a.y, b.x, b.y, HalfWidth(k));
}

void CDrcRebuildSubNets::PushPin(int j) {
  if (m_pinState[j] != kUntouched) return;
  m_pinState[j] = kPending;
  m_pendingPins.push_back(j);
}

void CDrcRebuildSubNets::PushPoint(int i) {
  if (m_pointState[i] != kUntouched) return;
  m_pointState[i] = kPending;
  m_pending.push_back(i);
}

int CDrcRebuildSubNets::PushTrackRun(int k) {
  const std::vector<NetRec>& points = m_net.GetPoints();
  const int n = static_cast<int>(points.size());
  int s = k;
  while (s > 0 && points[s].GetPen() >= 1) --s;
  // A segment that follows a pad point starts there; the run proper starts after it, so that the
  // pad point, reached on its own, cannot hide the run.
  if (s < k && points[s].IsPadPoint()) ++s;
  int last = s;
  while (last + 1 < n && points[last + 1].GetPen() >= 1) ++last;
  if (m_pointState[s] != kUntouched) return last;
  for (int i = s; i <= last; ++i) PushPoint(i);
  return last;
}

void CDrcRebuildSubNets::GrowFromPin(int i) {
  if (m_pinState[i] == kNumbered) return;
  m_pinState[i] = kNumbered;
  m_net.SetPinSubNet(i, m_island);
  GrowFromPads(PinOwner(i));
}

void CDrcRebuildSubNets::GrowFromPoint(int k) {
  if (m_pointState[k] == kNumbered) return;
  m_pointState[k] = kNumbered;
  m_net.SetPointSubNet(k, m_island);
  if (m_net.GetPoint(k).IsPadPoint()) {
    GrowFromPads(PointOwner(k));
  } else if (IsCopperSegment(k)) {
    GrowFromSegment(k);
  }
}

void CDrcRebuildSubNets::GrowFromPads(const PadOwner& owner) {
  const CRect box = ExtentBox(owner);
  if (CIndexGrid* pins = m_net.GetPinGrid()) {
    for (int j : pins->Query(box, 0)) {
      if (m_pinState[j] == kUntouched && PadsTouch(owner, PinOwner(j))) PushPin(j);
    }
  }
  CIndexGrid* points = m_net.GetPointGrid();
  if (!points) return;
  for (int m : points->Query(box, 0)) {
    if (m_pointState[m] != kUntouched) continue;
    const NetRec& p = m_net.GetPoint(m);
    if (p.IsPadPoint()) {
      if (PadsTouch(owner, PointOwner(m))) PushPoint(m);
      continue;
    }
    if (!IsCopperSegment(m)) continue;
    const CPad* pad = PadOn(owner, p.GetLayer());
    if (!pad) continue;
    SetPadOutline(owner, *pad);
    if (SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

void CDrcRebuildSubNets::GrowFromSegment(int k) {
  const NetRec& a = m_net.GetPoint(k - 1);
  const NetRec& b = m_net.GetPoint(k);
  const int layer = b.GetLayer();
  m_outline.SetSegment(a.x, a.y, b.x, b.y, HalfWidth(k));
  const CRect box = m_outline.GetBox();

  if (CIndexGrid* pins = m_net.GetPinGrid()) {
    for (int j : pins->Query(box, 0)) {
      if (m_pinState[j] != kUntouched) continue;
      const PadOwner pin = PinOwner(j);
      const CPad* pad = PadOn(pin, layer);
      if (pad && PadOverlapsOutline(pin, *pad)) PushPin(j);
    }
  }
  CIndexGrid* points = m_net.GetPointGrid();
  if (!points) return;
  for (int m : points->Query(box, 0)) {
    if (m_pointState[m] != kUntouched) continue;
    const NetRec& p = m_net.GetPoint(m);
    if (p.IsPadPoint()) {
      const PadOwner via = PointOwner(m);
      const CPad* pad = PadOn(via, layer);
      if (pad && PadOverlapsOutline(via, *pad)) PushPoint(m);
      continue;
    }
    if (IsCopperSegment(m) && p.GetLayer() == layer && SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

}  // namespace

int CNet::NumberIslands(const INetDocument* doc) { return CDrcRebuildSubNets(doc, *this).Build(); }
