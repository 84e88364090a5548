#include "nets/DrcGlobalTest.h"
#include "model/Pad.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/BoardLayers.h"
#include "core/IndexGrid.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetErrorRec.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Boxes are compared with this much to spare: the outline tests count copper that meets at exactly
// the clearance, and their distances are truncated.
constexpr int64_t kSlack = 4;

// The two rectangles come within `grow` of each other (edges included).
bool BoxesNear(const CRect& a, const CRect& b, int64_t grow) {
  return static_cast<int64_t>(a.left) - grow <= b.right && static_cast<int64_t>(b.left) <= a.right + grow &&
         static_cast<int64_t>(a.top) - grow <= b.bottom && static_cast<int64_t>(b.top) <= a.bottom + grow;
}

CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

CRect SegmentBox(const NetRec& p, const NetRec& q, int64_t grow) {
  return CRect(ClampToInt32(std::min(p.x, q.x) - grow), ClampToInt32(std::min(p.y, q.y) - grow),
               ClampToInt32(std::max(p.x, q.x) + grow), ClampToInt32(std::max(p.y, q.y) + grow));
}

uint32_t LayerBit(int layer) { return 1u << layer; }

void CopySorted(const std::vector<int>& from, std::vector<int>& to) {
  to.assign(from.begin(), from.end());
  // A query that read one cell is in order already.
  if (!std::is_sorted(to.begin(), to.end())) std::sort(to.begin(), to.end());
}

}  // namespace

CDrcGlobalTest::~CDrcGlobalTest() = default;

void CDrcGlobalTest::MeetingPositions(CPoint a1, CPoint a2, CPoint b1, CPoint b2, CPoint& posA, CPoint& posB) {
  CPoint nearest[4];
  const int64_t d[4] = {
      std::llabs(CDrc1::PointToSegment(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, &nearest[0])),
      std::llabs(CDrc1::PointToSegment(a1.x, a1.y, a2.x, a2.y, b2.x, b2.y, &nearest[1])),
      std::llabs(CDrc1::PointToSegment(b1.x, b1.y, b2.x, b2.y, a1.x, a1.y, &nearest[2])),
      std::llabs(CDrc1::PointToSegment(b1.x, b1.y, b2.x, b2.y, a2.x, a2.y, &nearest[3])),
  };
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    if (d[i] < d[best]) best = i;
  }
  switch (best) {
    case 0:
      posA = nearest[0];
      posB = b1;
      break;
    case 1:
      posA = nearest[1];
      posB = b2;
      break;
    case 2:
      posA = a1;
      posB = nearest[2];
      break;
    default:
      posA = a2;
      posB = nearest[3];
      break;
  }
}

std::string CDrcGlobalTest::PinText(const INetListDocument* doc, int component, int pad) {
  const std::string reference = doc ? doc->GetComponentReference(component) : std::string();
  return StrFormat("Pad %s(%d)", reference.c_str(), pad + 1);
}

void CDrcGlobalTest::TestAll(CNetArray& nets, INetDrcDocument& drcDoc) {
  m_nets = &nets;
  m_drcDoc = &drcDoc;
  m_doc = nets.GetDocument();
  const int n = nets.GetSize();
  if (n < 2) {
    Shell::Get().MessageBox(LoadResString(kIdsMinimumTwoNets), LoadResString(kIdsAppTitle), MB_OK);
    return;
  }
  drcDoc.ClearMessageLines();
  nets.NetErrArrRemoveAll();
  const int64_t start = ElapsedClockMs();

  m_padStacks = m_doc ? &m_doc->GetPadStacks() : nullptr;
  m_layersOn = 0;
  if (m_doc) {
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (m_doc->GetLayers().IsLayerEnabled(l)) m_layersOn |= LayerBit(l);
    }
  }
  m_data.assign(static_cast<size_t>(n), NetData());
  m_rules.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CNet& net = *nets.GetNet(i);
    m_rules[i] = NetRules{net.GetBox(), net.GetMinSpace(), net.GetGroup(), drcDoc.GetNetGroupMinSpace(net.GetGroup())};
  }

  m_progress.Create();
  m_progress.SetWindowText(StrFormat("Test all Nets (%d)", n));
  m_progress.SetRange(1, 10 * n);
  for (int i = 0; i + 1 < n; ++i) {
    m_progress.StepIt();
    m_progress.SetStatus(StrFormat("Test Net:%d  %s", i + 1, nets.GetNetName(i).c_str()));
    for (int j = i + 1; j < n; ++j) {
      if (!MayMeet(i, j, PairClearance(i, j))) continue;
      TestNets(i, j);
      TestNets(j, i);
    }
  }

  for (int i = 0; i < n; ++i) nets.GetNet(i)->DeleteIndexGrids();
  m_data.clear();
  m_rules.clear();
  drcDoc.ShowBottomPane(true);
  drcDoc.AddMessageLine(FormatElapsed(start, "DRC Test All"));
}

int CDrcGlobalTest::PairClearance(int a, int b) const {
  // As CNetArray::GetPairClearance gives it, from the rules read once.
  const NetRules& ra = m_rules[static_cast<size_t>(a)];
  const NetRules& rb = m_rules[static_cast<size_t>(b)];
  int c = std::max(ra.minSpace, rb.minSpace);
  if (ra.group != rb.group) c = std::max({c, ra.groupSpace, rb.groupSpace});
  return c;
}

bool CDrcGlobalTest::MayMeet(int a, int b, int clearance) const {
  // Each net's box holds its copper: copper of the two closer than the clearance lies in boxes
  // that near.
  return BoxesNear(m_rules[static_cast<size_t>(a)].box, m_rules[static_cast<size_t>(b)].box,
                   static_cast<int64_t>(clearance) + kSlack);
}

CDrcGlobalTest::NetData& CDrcGlobalTest::Data(int net) {
  NetData& d = m_data[static_cast<size_t>(net)];
  if (d.ready) return d;
  const CNet& cnet = *m_nets->GetNet(net);
  const auto copperOf = [&](const PadOwner& o) {
    uint32_t mask = 0;
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (PadOn(o, l)) mask |= LayerBit(l);
    }
    return mask & m_layersOn;
  };
  const int pins = cnet.GetPinCount();
  d.pinExtent.resize(static_cast<size_t>(pins));
  d.pinCopper.resize(static_cast<size_t>(pins));
  for (int i = 0; i < pins; ++i) {
    const PadOwner o = PinOwner(cnet, i);
    d.pinExtent[i] = m_padStacks ? CNet::PadStackExtent(*m_padStacks, o.padStack, o.rotation) : 0;
    d.pinCopper[i] = copperOf(o);
  }
  const int points = cnet.GetPointCount();
  d.pointExtent.assign(static_cast<size_t>(points), 0);
  d.pointCopper.assign(static_cast<size_t>(points), 0);
  for (int k = 0; k < points; ++k) {
    const NetRec& p = cnet.GetPoint(k);
    if (p.IsPadPoint()) {
      const PadOwner o = PointOwner(cnet, k);
      d.pointExtent[k] = m_padStacks ? CNet::PadStackExtent(*m_padStacks, o.padStack, o.rotation) : 0;
      d.pointCopper[k] = copperOf(o);
    } else if (k > 0 && p.GetPen() >= 1 && IsCopperLayer(p.GetLayer())) {
      d.pointCopper[k] = LayerBit(p.GetLayer()) & m_layersOn;
    }
  }
  d.ready = true;
  return d;
}

void CDrcGlobalTest::EnsureGrids(CNet& net) {
  if (!net.GetPinGrid() || !net.GetPointGrid()) net.BuildIndexGrids(m_doc);
}

const CPad* CDrcGlobalTest::PadOn(const PadOwner& o, int layer) const {
  if (!m_padStacks) return nullptr;
  return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored);
}

CDrcGlobalTest::PadOwner CDrcGlobalTest::PinOwner(const CNet& net, int i) {
  const CmpPadRec& pin = net.GetPin(i);
  return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation};
}

CDrcGlobalTest::PadOwner CDrcGlobalTest::PointOwner(const CNet& net, int k) {
  const NetRec& p = net.GetPoint(k);
  return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation()};
}

void CDrcGlobalTest::SetPadOutline(const PadOwner& o, const CPad& pad) {
  const CRect& r = pad.GetRect();
  m_outline.SetShape(pad.GetShapeKind(), r.left, r.top, r.right, r.bottom, o.x, o.y, o.mirrored,
                     PadRotation(o.rotation, pad), 0);
}

bool CDrcGlobalTest::PadOverlaps(const PadOwner& o, const CPad& pad, int clearance) {
  ++m_outlineTests;
  return m_outline.Overlaps(pad.GetShapeKind(), pad.GetRect(), o.x, o.y, o.mirrored, PadRotation(o.rotation, pad),
                            clearance) != 0;
}

bool CDrcGlobalTest::SegmentTouches(const CNet& net, int k, int halfWidth) {
  ++m_outlineTests;
  const NetRec& p = net.GetPoint(k - 1);
  const NetRec& q = net.GetPoint(k);
  return m_outline.TouchesTrack(p.x, p.y, q.x, q.y, halfWidth);
}

int CDrcGlobalTest::HalfWidth(const CNet& net, int k) {
  return static_cast<int>(static_cast<uint32_t>(net.GetPenWidth(net.GetPoint(k).GetPen())) / 2u);
}

void CDrcGlobalTest::Add(CNetErrorRec& rec) { m_nets->NetErrArrAdd(rec); }

void CDrcGlobalTest::TestNets(int a, int b) {
  if (!m_nets || a == b || a < 0 || b < 0 || a >= static_cast<int>(m_data.size()) ||
      b >= static_cast<int>(m_data.size())) {
    return;
  }
  const int c = PairClearance(a, b);
  if (!MayMeet(a, b, c) || !m_layersOn) return;
  CNet& A = *m_nets->GetNet(a);
  CNet& B = *m_nets->GetNet(b);
  EnsureGrids(B);
  CollectNear(a, B.GetBox(), c);
  if (m_near.pins.empty() && m_near.pads.empty() && m_near.segments.empty()) return;
  const NetData& da = Data(a);
  const Near& near = m_near;

  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    if (!(m_layersOn & LayerBit(l))) continue;
    for (int i : near.pins) {
      if (!(da.pinCopper[i] & LayerBit(l))) continue;
      const PadOwner o = PinOwner(A, i);
      SetPadOutline(o, *PadOn(o, l));
      if (m_outline.GetKind() == CDrc1::kNone) continue;
      TestPadAgainst(a, b, l, o, i, true, c);
    }
    for (int k : near.pads) {
      if (!(da.pointCopper[k] & LayerBit(l))) continue;
      const PadOwner o = PointOwner(A, k);
      SetPadOutline(o, *PadOn(o, l));
      if (m_outline.GetKind() == CDrc1::kNone) continue;
      TestPadAgainst(a, b, l, o, -1, false, c);
    }
    for (int m : near.segments) {
      if (!(da.pointCopper[m] & LayerBit(l))) continue;
      const NetRec& p = A.GetPoint(m - 1);
      const NetRec& q = A.GetPoint(m);
      m_outline.SetSegment(p.x, p.y, q.x, q.y, ClampToInt32(static_cast<int64_t>(HalfWidth(A, m)) + c));
      TestSegmentAgainst(a, b, l, m);
    }
  }
}

void CDrcGlobalTest::CollectNear(int a, const CRect& box, int clearance) {
  m_near.pins.clear();
  m_near.pads.clear();
  m_near.segments.clear();
  CNet& A = *m_nets->GetNet(a);
  const NetData& d = Data(a);
  EnsureGrids(A);
  // A pad of net a meets net b's copper grown by up to the clearance's diagonal, or b's pad grown
  // so meets a's; twice the clearance covers both.
  const int64_t reach = 2 * static_cast<int64_t>(clearance) + kSlack;
  const int grow = ClampToInt32(reach);
  for (int i : A.GetPinGrid()->Query(box, grow)) {
    if (!d.pinCopper[i]) continue;
    const CmpPadRec& pin = A.GetPin(i);
    if (BoxesNear(SquareAround(pin.x, pin.y, d.pinExtent[i]), box, reach)) m_near.pins.push_back(i);
  }
  for (int k : A.GetPointGrid()->Query(box, grow)) {
    if (!d.pointCopper[k]) continue;
    const NetRec& p = A.GetPoint(k);
    if (p.IsPadPoint()) {
      if (BoxesNear(SquareAround(p.x, p.y, d.pointExtent[k]), box, reach)) m_near.pads.push_back(k);
    } else if (BoxesNear(SegmentBox(A.GetPoint(k - 1), p, HalfWidth(A, k)), box, reach)) {
      m_near.segments.push_back(k);
    }
  }
  std::sort(m_near.pins.begin(), m_near.pins.end());
  std::sort(m_near.pads.begin(), m_near.pads.end());
  std::sort(m_near.segments.begin(), m_near.segments.end());
}

void CDrcGlobalTest::Candidates(CNet& b, bool pins, int grow, std::vector<int>& pinsOut, std::vector<int>& pointsOut) {
  const CRect& box = m_outline.GetBox();
  if (pins) CopySorted(b.GetPinGrid()->Query(box, grow), pinsOut);
  CopySorted(b.GetPointGrid()->Query(box, grow), pointsOut);
}

void CDrcGlobalTest::TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins,
                                    int clearance) {
  CNet& A = *m_nets->GetNet(a);
  CNet& B = *m_nets->GetNet(b);
  const NetData& db = Data(b);
  const CRect box = m_outline.GetBox();
  const uint32_t bit = LayerBit(layer);
  const int64_t reach = 2 * static_cast<int64_t>(clearance) + kSlack;
  Candidates(B, withPins, ClampToInt32(reach), m_candPins, m_candPoints);

  CNetErrorRec rec;
  rec.layer = layer;
  rec.netA = a;
  rec.netB = b;
  rec.posA = CPoint(owner.x, owner.y);
  const auto textA = [&] {
    if (pinIndex < 0) return std::string("Via");
    const CmpPadRec& pin = A.GetPin(pinIndex);
    return PinText(m_doc, pin.component, pin.pad);
  };

  if (withPins) {
    for (int j : m_candPins) {
      if (!(db.pinCopper[j] & bit)) continue;
      const PadOwner o = PinOwner(B, j);
      if (!BoxesNear(SquareAround(o.x, o.y, db.pinExtent[j]), box, reach)) continue;
      if (!PadOverlaps(o, *PadOn(o, layer), clearance)) continue;
      const CmpPadRec& pin = B.GetPin(j);
      rec.objectA = textA();
      rec.objectB = PinText(m_doc, pin.component, pin.pad);
      rec.posB = CPoint(o.x, o.y);
      Add(rec);
    }
  }
  for (int k : m_candPoints) {
    if (!(db.pointCopper[k] & bit) || !B.GetPoint(k).IsPadPoint()) continue;
    const PadOwner o = PointOwner(B, k);
    if (!BoxesNear(SquareAround(o.x, o.y, db.pointExtent[k]), box, reach)) continue;
    if (!PadOverlaps(o, *PadOn(o, layer), clearance)) continue;
    rec.objectA = textA();
    rec.objectB = "Via";
    rec.posB = CPoint(o.x, o.y);
    Add(rec);
  }
  for (int k : m_candPoints) {
    if (!(db.pointCopper[k] & bit) || B.GetPoint(k).IsPadPoint()) continue;
    const int w = ClampToInt32(static_cast<int64_t>(HalfWidth(B, k)) + clearance);
    const NetRec& p = B.GetPoint(k - 1);
    const NetRec& q = B.GetPoint(k);
    if (!BoxesNear(SegmentBox(p, q, w), box, kSlack)) continue;
    if (!SegmentTouches(B, k, w)) continue;
    CPoint nearest;
    CDrc1::PointToSegment(p.x, p.y, q.x, q.y, owner.x, owner.y, &nearest);
    rec.objectA = textA();
    rec.objectB = "Track";
    rec.posB = nearest;
    Add(rec);
  }
}

void CDrcGlobalTest::TestSegmentAgainst(int a, int b, int layer, int m) {
  CNet& A = *m_nets->GetNet(a);
  CNet& B = *m_nets->GetNet(b);
  const NetData& db = Data(b);
  const CRect box = m_outline.GetBox();
  const uint32_t bit = LayerBit(layer);
  // The outline already holds the clearance: b's segments reach it with their own half-width.
  Candidates(B, false, ClampToInt32(kSlack), m_candPins, m_candPoints);
  const CPoint a1 = A.GetPointPos(m - 1);
  const CPoint a2 = A.GetPointPos(m);
  for (int k : m_candPoints) {
    if (!(db.pointCopper[k] & bit) || B.GetPoint(k).IsPadPoint()) continue;
    const int w = HalfWidth(B, k);
    const NetRec& p = B.GetPoint(k - 1);
    const NetRec& q = B.GetPoint(k);
    if (!BoxesNear(SegmentBox(p, q, w), box, kSlack)) continue;
    if (!SegmentTouches(B, k, w)) continue;
    CNetErrorRec rec;
    rec.layer = layer;
    rec.objectA = "Track";
    rec.netA = a;
    rec.objectB = "Track";
    rec.netB = b;
    MeetingPositions(a1, a2, CPoint(p.x, p.y), CPoint(q.x, q.y), rec.posA, rec.posB);
    Add(rec);
  }
}
