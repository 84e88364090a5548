#pragma once
// The design-rule test of all nets as it was before its candidates came from one index of all
// nets' copper: each ordered pair of nets queries the nets' own index grids. Kept for the tests
// and the benchmark, which compare the records, their order and the outline test count of the
// two.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/BoardLayers.h"
#include "core/Drc1.h"
#include "core/IndexGrid.h"
#include "core/ProgressDlg.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/DrcGlobalTest.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetErrorRec.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace previous_drc {

class PreviousDrcGlobalTest {
 public:
  PreviousDrcGlobalTest() = default;
  PreviousDrcGlobalTest(const PreviousDrcGlobalTest&) = delete;
  PreviousDrcGlobalTest& operator=(const PreviousDrcGlobalTest&) = delete;
  // Destroys the progress window when it is still shown.
  ~PreviousDrcGlobalTest() = default;

  // The whole run over the net list, whose document gives the padstacks, layers and component
  // references. Fewer than 2 nets: message 619 and nothing else. The net boxes must be current.
  void TestAll(CNetArray& nets, INetDrcDocument& drcDoc);
  // Net a against net b, one-sided (see above). TestAll calls it for every ordered pair; outside
  // a run it does nothing.
  void TestNets(int a, int b);

  // Exact outline tests (CDrc1 overlap and touch tests) made since construction.
  int64_t GetOutlineTestCount() const { return m_outlineTests; }


 private:
  // A pin or pad point as an owner of pads.
  struct PadOwner {
    int padStack = 0;
    int x = 0;
    int y = 0;
    bool mirrored = false;
    int rotation = 0;
  };
  // What the pair loop reads of every net: its box and what its clearances come from.
  struct NetRules {
    CRect box;
    int minSpace = 0;
    int group = 0;
    int groupSpace = 0;  // the document's clearance of the net's group
  };
  // What the test keeps of a net while it runs, made when first needed.
  struct NetData {
    bool ready = false;
    std::vector<int> pinExtent;         // half-side of the square holding all pads of each pin
    std::vector<int> pointExtent;       // the same for pad points; 0 for track points
    std::vector<uint32_t> pinCopper;    // bit L: the pin has a pad on copper layer L
    std::vector<uint32_t> pointCopper;  // bit L: the pad point has a pad on L; a segment end its layer
  };
  // The objects of net a that can come near net b.
  struct Near {
    std::vector<int> pins;
    std::vector<int> pads;      // pad points
    std::vector<int> segments;  // segment ends
  };

  // The pair's clearance (the larger minimum space, raised across groups).
  int PairClearance(int a, int b) const;
  // Whether the two nets' boxes come within the clearance.
  bool MayMeet(int a, int b, int clearance) const;
  NetData& Data(int net);
  void EnsureGrids(CNet& net);
  // Pad of the owner on copper layer L: its padstack's slot L, or the mirrored slot for a
  // bottom-side owner; null when there is none.
  const CPad* PadOn(const PadOwner& o, int layer) const;
  static PadOwner PinOwner(const CNet& net, int i);
  static PadOwner PointOwner(const CNet& net, int k);
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlaps(const PadOwner& o, const CPad& pad, int clearance);
  bool SegmentTouches(const CNet& net, int k, int halfWidth);
  static int HalfWidth(const CNet& net, int k);

  // Into m_near, in list order: net a's objects whose copper can come within the clearance of the
  // box (net b's).
  void CollectNear(int a, const CRect& box, int clearance);
  // Net b's candidates for the outline now set, in list order.
  void Candidates(CNet& b, bool pins, int grow, std::vector<int>& pinsOut, std::vector<int>& pointsOut);
  // Net a's pin pinIndex, or pad point when pinIndex is -1 (outline set), against net b's objects
  // on the layer; b's pins only withPins.
  void TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins, int clearance);
  // Net a's segment m (outline set, grown by the clearance) against net b's segments on L.
  void TestSegmentAgainst(int a, int b, int layer, int m);
  void Add(CNetErrorRec& rec);

  CNetArray* m_nets = nullptr;
  INetDrcDocument* m_drcDoc = nullptr;
  const INetListDocument* m_doc = nullptr;
  const CPadStackArray* m_padStacks = nullptr;
  CProgressDlg m_progress;
  CDrc1 m_outline;
  uint32_t m_layersOn = 0;  // bit L: copper layer L is enabled
  std::vector<NetRules> m_rules;
  std::vector<NetData> m_data;
  std::vector<int> m_candPins;
  std::vector<int> m_candPoints;
  Near m_near;
  int64_t m_outlineTests = 0;
};

// Boxes are compared with this much to spare: the outline tests count copper that meets at exactly
// the clearance, and their distances are truncated.
constexpr int64_t kSlack = 4;

// The two rectangles come within `grow` of each other (edges included).
inline bool BoxesNear(const CRect& a, const CRect& b, int64_t grow) {
  return static_cast<int64_t>(a.left) - grow <= b.right && static_cast<int64_t>(b.left) <= a.right + grow &&
         static_cast<int64_t>(a.top) - grow <= b.bottom && static_cast<int64_t>(b.top) <= a.bottom + grow;
}

inline CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

inline CRect SegmentBox(const NetRec& p, const NetRec& q, int64_t grow) {
  return CRect(ClampToInt32(std::min(p.x, q.x) - grow), ClampToInt32(std::min(p.y, q.y) - grow),
               ClampToInt32(std::max(p.x, q.x) + grow), ClampToInt32(std::max(p.y, q.y) + grow));
}

inline uint32_t LayerBit(int layer) { return 1u << layer; }

inline void CopySorted(const std::vector<int>& from, std::vector<int>& to) {
  to.assign(from.begin(), from.end());
  // A query that read one cell is in order already.
  if (!std::is_sorted(to.begin(), to.end())) std::sort(to.begin(), to.end());
}


inline void PreviousDrcGlobalTest::TestAll(CNetArray& nets, INetDrcDocument& drcDoc) {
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

inline int PreviousDrcGlobalTest::PairClearance(int a, int b) const {
  // As CNetArray::GetPairClearance gives it, from the rules read once.
  const NetRules& ra = m_rules[static_cast<size_t>(a)];
  const NetRules& rb = m_rules[static_cast<size_t>(b)];
  int c = std::max(ra.minSpace, rb.minSpace);
  if (ra.group != rb.group) c = std::max({c, ra.groupSpace, rb.groupSpace});
  return c;
}

inline bool PreviousDrcGlobalTest::MayMeet(int a, int b, int clearance) const {
  // Each net's box holds its copper: copper of the two closer than the clearance lies in boxes
  // that near.
  return BoxesNear(m_rules[static_cast<size_t>(a)].box, m_rules[static_cast<size_t>(b)].box,
                   static_cast<int64_t>(clearance) + kSlack);
}

inline PreviousDrcGlobalTest::NetData& PreviousDrcGlobalTest::Data(int net) {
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

inline void PreviousDrcGlobalTest::EnsureGrids(CNet& net) {
  if (!net.GetPinGrid() || !net.GetPointGrid()) net.BuildIndexGrids(m_doc);
}

inline const CPad* PreviousDrcGlobalTest::PadOn(const PadOwner& o, int layer) const {
  if (!m_padStacks) return nullptr;
  return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored);
}

inline PreviousDrcGlobalTest::PadOwner PreviousDrcGlobalTest::PinOwner(const CNet& net, int i) {
  const CmpPadRec& pin = net.GetPin(i);
  return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation};
}

inline PreviousDrcGlobalTest::PadOwner PreviousDrcGlobalTest::PointOwner(const CNet& net, int k) {
  const NetRec& p = net.GetPoint(k);
  return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation()};
}

inline void PreviousDrcGlobalTest::SetPadOutline(const PadOwner& o, const CPad& pad) {
  const CRect& r = pad.GetRect();
  m_outline.SetShape(pad.GetShapeKind(), r.left, r.top, r.right, r.bottom, o.x, o.y, o.mirrored,
                     PadRotation(o.rotation, pad), 0);
}

inline bool PreviousDrcGlobalTest::PadOverlaps(const PadOwner& o, const CPad& pad, int clearance) {
  ++m_outlineTests;
  return m_outline.Overlaps(pad.GetShapeKind(), pad.GetRect(), o.x, o.y, o.mirrored, PadRotation(o.rotation, pad),
                            clearance) != 0;
}

inline bool PreviousDrcGlobalTest::SegmentTouches(const CNet& net, int k, int halfWidth) {
  ++m_outlineTests;
  const NetRec& p = net.GetPoint(k - 1);
  const NetRec& q = net.GetPoint(k);
  return m_outline.TouchesTrack(p.x, p.y, q.x, q.y, halfWidth);
}

inline int PreviousDrcGlobalTest::HalfWidth(const CNet& net, int k) {
  return static_cast<int>(static_cast<uint32_t>(net.GetPenWidth(net.GetPoint(k).GetPen())) / 2u);
}

inline void PreviousDrcGlobalTest::Add(CNetErrorRec& rec) { m_nets->NetErrArrAdd(rec); }

inline void PreviousDrcGlobalTest::TestNets(int a, int b) {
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

inline void PreviousDrcGlobalTest::CollectNear(int a, const CRect& box, int clearance) {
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

inline void PreviousDrcGlobalTest::Candidates(CNet& b, bool pins, int grow, std::vector<int>& pinsOut, std::vector<int>& pointsOut) {
  const CRect& box = m_outline.GetBox();
  if (pins) CopySorted(b.GetPinGrid()->Query(box, grow), pinsOut);
  CopySorted(b.GetPointGrid()->Query(box, grow), pointsOut);
}

inline void PreviousDrcGlobalTest::TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins,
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
    return CDrcGlobalTest::PinText(m_doc, pin.component, pin.pad);
  };

  if (withPins) {
    for (int j : m_candPins) {
      if (!(db.pinCopper[j] & bit)) continue;
      const PadOwner o = PinOwner(B, j);
      if (!BoxesNear(SquareAround(o.x, o.y, db.pinExtent[j]), box, reach)) continue;
      if (!PadOverlaps(o, *PadOn(o, layer), clearance)) continue;
      const CmpPadRec& pin = B.GetPin(j);
      rec.objectA = textA();
      rec.objectB = CDrcGlobalTest::PinText(m_doc, pin.component, pin.pad);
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

inline void PreviousDrcGlobalTest::TestSegmentAgainst(int a, int b, int layer, int m) {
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
    CDrcGlobalTest::MeetingPositions(a1, a2, CPoint(p.x, p.y), CPoint(q.x, q.y), rec.posA, rec.posB);
    Add(rec);
  }
}

}  // namespace previous_drc

using previous_drc::PreviousDrcGlobalTest;
