// The online check of edited tracks and the placement test of new pads and vias. Both use the net
// list's clearance outline. The pad of a pin or pad point on a layer is its padstack's pad on that
// slot, or on the mirrored slot for a bottom-side object, as in every other copper test.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/BoardLayers.h"
#include "core/Drc1.h"
#include "core/IndexGrid.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetListDocument.h"
#include "nets/PinCopper.h"

namespace {

// Pins looked for under the end of a new wire: every layer but the drawing layers.
constexpr int32_t kWireEndPinLayers = 0x0FFFFFFF;
// Boxes are compared with this much to spare: the outline tests count copper that meets at exactly
// the clearance, and their distances are truncated.
constexpr int64_t kSlack = 4;

const CPad* PadOn(const CPadStackArray* table, int padStack, bool mirrored, int layer) {
  return table ? table->GetPadOnSide(padStack, layer, mirrored) : nullptr;
}

bool OverlapsPad(const CDrc1& outline, const CPad& pad, int x, int y, bool mirrored, int rotation, int clearance) {
  return outline.Overlaps(pad.GetShapeKind(), pad.GetRect(), x, y, mirrored, PadRotation(rotation, pad), clearance) !=
         0;
}

int HalfWidth(const CNet& net, int k) {
  return static_cast<int>(static_cast<uint32_t>(net.GetPenWidth(net.GetPoint(k).GetPen())) / 2u);
}

// The two rectangles come within `grow` of each other (edges included).
bool BoxesNear(const CRect& a, const CRect& b, int64_t grow) {
  return static_cast<int64_t>(a.left) - grow <= b.right && static_cast<int64_t>(b.left) <= a.right + grow &&
         static_cast<int64_t>(a.top) - grow <= b.bottom && static_cast<int64_t>(b.top) <= a.bottom + grow;
}

CRect SegmentBox(CPoint p, CPoint q, int64_t grow) {
  return CRect(ClampToInt32(std::min(p.x, q.x) - grow), ClampToInt32(std::min(p.y, q.y) - grow),
               ClampToInt32(std::max(p.x, q.x) + grow), ClampToInt32(std::max(p.y, q.y) + grow));
}

// Whether any pin, pad point or segment of the net on the layer touches the outline, the pads
// grown by the clearance and the segments' half-widths by it too.
bool NetTouchesOutline(const CNet& net, const CPadStackArray& table, const CDrc1& outline, int layer, int clearance,
                       bool pins = true) {
  for (size_t i = 0; pins && i < net.GetPins().size(); ++i) {
    const CmpPadRec& pin = net.GetPins()[i];
    const CPad* pad = PadOn(&table, pin.padStack, pin.IsMirrored(), layer);
    if (pad && OverlapsPad(outline, *pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, clearance)) return true;
  }
  const std::vector<NetRec>& points = net.GetPoints();
  for (const NetRec& p : points) {
    if (!p.IsPadPoint()) continue;
    const CPad* pad = PadOn(&table, p.GetPadStack(), p.IsMirrored(), layer);
    if (pad && OverlapsPad(outline, *pad, p.x, p.y, p.IsMirrored(), p.GetRotation(), clearance)) return true;
  }
  for (int k = 1; k < static_cast<int>(points.size()); ++k) {
    const NetRec& q = points[k];
    if (q.GetPen() < 1 || q.GetLayer() != layer) continue;
    const NetRec& p = points[k - 1];
    if (outline.TouchesTrack(p.x, p.y, q.x, q.y, ClampToInt32(static_cast<int64_t>(HalfWidth(net, k)) + clearance))) {
      return true;
    }
  }
  return false;
}

}  // namespace

void CNetArray::CheckEditedSegments(INetDrcDocument& drcDoc, int a) {
  if (!IsValidNet(a)) return;
  NetErrArrRemoveNet(a);
  CNet& A = *m_nets[static_cast<size_t>(a)];
  const int kind = m_pDoc ? m_pDoc->GetDesignKind() : 1;

  if (kind == 2 || kind == 3) {
    // A panel or schematic: the end of a new wire on a pin of another net takes that pin in.
    int first = -1;
    for (int i = 0; i < A.GetPointCount(); ++i) {
      if (A.IsPointNew(i)) {
        first = i;
        break;
      }
    }
    if (first < 0) return;
    A.SetPointNew(first, false);
    const CPoint end = A.GetPointPos(A.GetTrackEnd(first));
    int owner = -1;
    int pin = -1;
    for (int j = 0; j < GetSize() && owner < 0; ++j) {
      CPoint pt = end;
      pin = m_nets[static_cast<size_t>(j)]->HitTestPin(m_pDoc, pt, CNet::kPickSnap, kWireEndPinLayers);
      if (pin >= 0) owner = j;
    }
    // No pin there, or one of this net: nothing changed, so the bottom pane stays as it is.
    if (owner < 0 || owner == a) return;
    const CmpPadRec rec = m_nets[static_cast<size_t>(owner)]->GetPin(pin);
    A.AddPinRec(rec);
    drcDoc.SetComponentPadNet(rec.component, rec.pad, a);
    m_nets[static_cast<size_t>(owner)]->RemovePin(pin);
    drcDoc.RebuildNetPins();
    CalcBoundingBoxes();
  } else {
    // Only nets whose box comes within reach are looked at, and of those only the pins and points
    // their index grids hold near the segment; the grids made here go again afterwards, since the
    // copper they index may change with the next edit.
    // The boxes first: a component moved since they were computed has left its pins outside them.
    CalcBoundingBoxes();
    std::vector<int> built;
    std::vector<int> pins;
    std::vector<int> points;
    for (int i = 0; i < A.GetPointCount(); ++i) {
      if (!A.IsPointNew(i)) continue;
      A.SetPointNew(i, false);
      const NetRec& q = A.GetPoint(i);
      if (i == 0 || q.IsPadPoint() || q.GetPen() < 1) continue;
      const CPoint p = A.GetPointPos(i - 1);
      const int layer = q.GetLayer();
      const int halfWidth = HalfWidth(A, i);
      for (int j = 0; j < GetSize(); ++j) {
        if (j == a) continue;
        CNet& J = *m_nets[static_cast<size_t>(j)];
        const int c = GetPairClearance(A, J, drcDoc);
        m_drc.SetSegment(p.x, p.y, q.x, q.y, ClampToInt32(static_cast<int64_t>(halfWidth) + c));
        if (!BoxesNear(J.GetBox(), m_drc.GetBox(), kSlack)) continue;
        if (!J.GetPinGrid() || !J.GetPointGrid()) {
          J.BuildIndexGrids(m_pDoc);
          built.push_back(j);
        }
        pins = J.GetPinGrid()->Query(m_drc.GetBox(), 0);
        points = J.GetPointGrid()->Query(m_drc.GetBox(), 0);
        // The first violation in list order is the one recorded.
        std::sort(pins.begin(), pins.end());
        std::sort(points.begin(), points.end());
        TestSegmentAgainstCandidates(a, j, layer, &pins, &points);
      }
    }
    for (int j : built) m_nets[static_cast<size_t>(j)]->DeleteIndexGrids();
  }
  drcDoc.ShowBottomPane(GetErrorCount() >= 1);
}

bool CNetArray::TestSegmentAgainstNet(int net, int layer) {
  return TestSegmentAgainstNet(GetCurNetIndex(), net, layer);
}

bool CNetArray::TestSegmentAgainstNet(int editedNet, int net, int layer) {
  return TestSegmentAgainstCandidates(editedNet, net, layer, nullptr, nullptr);
}

bool CNetArray::TestSegmentAgainstCandidates(int editedNet, int net, int layer, const std::vector<int>* pinList,
                                             const std::vector<int>* pointList) {
  if (!IsValidNet(net)) return false;
  const CNet& J = *m_nets[static_cast<size_t>(net)];
  const CPadStackArray* table = m_pDoc ? &m_pDoc->GetPadStacks() : nullptr;
  const CPoint P = m_drc.GetSegmentStart();
  const CPoint Q = m_drc.GetSegmentEnd();
  CNetErrorRec rec;
  rec.layer = layer;
  rec.objectA = "Track";
  rec.netA = editedNet;
  rec.netB = net;

  // Every index, or the candidates in ascending order.
  const auto forEach = [](const std::vector<int>* list, int count, auto&& body) {
    if (!list) {
      for (int k = 0; k < count; ++k)
        if (body(k)) return true;
      return false;
    }
    for (int k : *list) {
      if (k >= 0 && k < count && body(k)) return true;
    }
    return false;
  };
  const bool pinHit = forEach(pinList, J.GetPinCount(), [&](int k) {
    const CmpPadRec& pin = J.GetPin(k);
    const CPad* pad = PadOn(table, pin.padStack, pin.IsMirrored(), layer);
    if (!pad || !OverlapsPad(m_drc, *pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, 0)) return false;
    rec.posB = CPoint(pin.x, pin.y);
    CDrc1::PointToSegment(P.x, P.y, Q.x, Q.y, pin.x, pin.y, &rec.posA);
    rec.objectB = CDrcGlobalTest::PinText(m_pDoc, pin.component, pin.pad);
    NetErrArrAdd(rec);
    return true;
  });
  if (pinHit) return true;
  const std::vector<NetRec>& points = J.GetPoints();
  const int count = static_cast<int>(points.size());
  const bool padHit = forEach(pointList, count, [&](int k) {
    const NetRec& p = points[k];
    if (!p.IsPadPoint()) return false;
    const CPad* pad = PadOn(table, p.GetPadStack(), p.IsMirrored(), layer);
    if (!pad || !OverlapsPad(m_drc, *pad, p.x, p.y, p.IsMirrored(), p.GetRotation(), 0)) return false;
    rec.posB = CPoint(p.x, p.y);
    CDrc1::PointToSegment(P.x, P.y, Q.x, Q.y, p.x, p.y, &rec.posA);
    rec.objectB = "Via";
    NetErrArrAdd(rec);
    return true;
  });
  if (padHit) return true;
  const CRect& box = m_drc.GetBox();
  return forEach(pointList, count, [&](int k) {
    if (k < 1) return false;
    const NetRec& q = points[k];
    if (q.GetPen() < 1 || q.GetLayer() != layer) return false;
    const CPoint b1(points[k - 1].x, points[k - 1].y);
    const CPoint b2(q.x, q.y);
    const int w = HalfWidth(J, k);
    if (!BoxesNear(SegmentBox(b1, b2, w), box, kSlack)) return false;
    if (!m_drc.TouchesTrack(b1.x, b1.y, b2.x, b2.y, w)) return false;
    CDrcGlobalTest::MeetingPositions(P, Q, b1, b2, rec.posA, rec.posB);
    rec.objectB = "Track";
    NetErrArrAdd(rec);
    return true;
  });
}

int CNetArray::TestPadPlacement(int x, int y, int padStack, int rotation, bool isVia, bool drcActive) {
  if (!m_pDoc) return -1;
  const CPadStackArray& table = m_pDoc->GetPadStacks();
  const CLayerArray& layers = m_pDoc->GetLayers();
  const CPadStack* stack = table.GetPadStack(padStack);
  if (!stack) return -1;
  // The tests below go by the net boxes; a moved component leaves them behind.
  CalcBoundingBoxes();

  // Drills may not overlap, whatever their nets.
  if (table.GetPad(padStack, CPadStack::kDrillSlot)) {
    const int t = TruncToInt(stack->GetHoleSize() * 0.5);
    const CRect square(ClampToInt32(static_cast<int64_t>(x) - t), ClampToInt32(static_cast<int64_t>(y) - t),
                       ClampToInt32(static_cast<int64_t>(x) + t), ClampToInt32(static_cast<int64_t>(y) + t));
    const auto drillMeets = [&](int owner, int ox, int oy) {
      if (!table.GetPad(owner, CPadStack::kDrillSlot)) return false;
      const int r = table.GetPadWidth(owner, CPadStack::kDrillSlot) >> 1;
      return CDrc1::CirclesOverlap(x, y, ox, oy, t, r);
    };
    for (const auto& net : m_nets) {
      if (!BoxesNear(net->GetBox(), square, kSlack)) continue;
      for (const CmpPadRec& pin : net->GetPins()) {
        if (drillMeets(pin.padStack, pin.x, pin.y)) return -1;
      }
      for (const NetRec& p : net->GetPoints()) {
        if (p.IsPadPoint() && drillMeets(p.GetPadStack(), p.x, p.y)) return -1;
      }
    }
  }

  // The layers on which the new pad has copper, each with the outline set to its pad there.
  const auto forEachPadLayer = [&](auto&& body) {
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      const CPad* pad = table.GetPad(padStack, l);
      if (!pad || !layers.IsLayerEnabled(l)) continue;
      const CRect& r = pad->GetRect();
      m_drc.SetShape(pad->GetShapeKind(), r.left, r.top, r.right, r.bottom, x, y, false, PadRotation(rotation, *pad),
                     0);
      if (body(l)) return true;
    }
    return false;
  };

  // The net it joins: the first whose copper it touches, layers first, then nets in order.
  int joined = -1;
  forEachPadLayer([&](int l) {
    for (int j = 0; j < GetSize() && joined < 0; ++j) {
      const CNet& net = *m_nets[static_cast<size_t>(j)];
      if (!BoxesNear(net.GetBox(), m_drc.GetBox(), kSlack)) continue;
      if (NetTouchesOutline(net, table, m_drc, l, 0)) joined = j;
    }
    return joined >= 0;
  });
  if (isVia && drcActive && joined < 0) return -1;

  // Clearance to every other net; a free pad that joins nothing belongs to net 0, a via that
  // joins nothing keeps clear of every net.
  const int own = joined >= 0 ? joined : (isVia ? -1 : 0);
  const int base = drcActive ? m_nets[static_cast<size_t>(std::max(own, 0))]->GetMinSpace() : 0;
  const bool refused = forEachPadLayer([&](int l) {
    for (int j = 0; j < GetSize(); ++j) {
      if (j == own) continue;
      const CNet& net = *m_nets[static_cast<size_t>(j)];
      const int c = drcActive ? std::max(net.GetMinSpace(), base) : 0;
      if (!BoxesNear(net.GetBox(), m_drc.GetBox(), static_cast<int64_t>(c) + kSlack)) continue;
      if (NetTouchesOutline(net, table, m_drc, l, c)) return true;
    }
    return false;
  });
  if (refused) return -1;
  return joined >= 0 ? joined : 0;
}

int NetOfCopperOnPin(const CNetArray& nets, const CmpPadRec& pin, int ownNet) {
  const INetListDocument* doc = nets.GetDocument();
  if (!doc) return -1;
  const CPadStackArray& table = doc->GetPadStacks();
  const CLayerArray& layers = doc->GetLayers();
  CDrc1 outline;
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    const CPad* pad = PadOn(&table, pin.padStack, pin.IsMirrored(), l);
    if (!pad || !layers.IsLayerEnabled(l)) continue;
    const CRect& r = pad->GetRect();
    outline.SetShape(pad->GetShapeKind(), r.left, r.top, r.right, r.bottom, pin.x, pin.y, pin.IsMirrored(),
                     PadRotation(pin.rotation, *pad), 0);
    for (int j = 0; j < nets.GetSize(); ++j) {
      if (j == ownNet) continue;
      const CNet& net = *nets.GetNet(j);
      if (!BoxesNear(net.GetBox(), outline.GetBox(), kSlack)) continue;
      if (NetTouchesOutline(net, table, outline, l, 0, false)) return j;
    }
  }
  return -1;
}
