/*
 * Runs the all-nets clearance test in fixed stages. TestAll reads each net's rules, MakeData and
 * CollectItems turn every net's copper into boxed items, PairItems buckets them once to list item
 * pairs of different nets that may meet, and the walk over net pairs calls TestNets in both
 * directions. TestNets picks and sorts the pair's candidates, loads each of net a's objects into
 * the shared m_outline layer by layer, and hands it to TestPadAgainst or TestSegmentAgainst. Those
 * two read the outline, so it must be set before they are called.
 */
#include "nets/DrcGlobalTest.h"
#include "model/Pad.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/BoardLayers.h"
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
  // Works in 64 bits, so adding `grow` to a coordinate near the int limit cannot wrap. Edges that
  // meet count: a spanning 0..10 and b spanning 14..20 with grow 4 are near, because 14 <= 10 + 4.
  return static_cast<int64_t>(a.left) - grow <= b.right && static_cast<int64_t>(b.left) <= a.right + grow &&
         static_cast<int64_t>(a.top) - grow <= b.bottom && static_cast<int64_t>(b.top) <= a.bottom + grow;
}

// The sides are worked out in 64 bits and clamped, so a large extent near the coordinate limits
// stays a valid rectangle.
CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

// The bounding box of the segment's two ends, grown by `grow` on every side.
CRect SegmentBox(const NetRec& p, const NetRec& q, int64_t grow) {
  return CRect(ClampToInt32(std::min(p.x, q.x) - grow), ClampToInt32(std::min(p.y, q.y) - grow),
               ClampToInt32(std::max(p.x, q.x) + grow), ClampToInt32(std::max(p.y, q.y) + grow));
}

uint32_t LayerBit(int layer) { return 1u << layer; }

// A pad's outline may reach this much past the square of its extent (rounded corners and turns).
constexpr int64_t kOutlineRounding = 64;
// The pairing grid's smallest cell: 1 mm.
constexpr int64_t kPairCell = 100000;

}  // namespace

CDrcGlobalTest::~CDrcGlobalTest() = default;

// Absolute values are taken, so the sign of PointToSegment's result never affects which distance
// is smallest.
void CDrcGlobalTest::MeetingPositions(CPoint a1, CPoint a2, CPoint b1, CPoint b2, CPoint& posA, CPoint& posB) {
  CPoint nearest[4];
  const int64_t d[4] = {
      std::llabs(CDrc1::PointToSegment(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, &nearest[0])),
      std::llabs(CDrc1::PointToSegment(a1.x, a1.y, a2.x, a2.y, b2.x, b2.y, &nearest[1])),
      std::llabs(CDrc1::PointToSegment(b1.x, b1.y, b2.x, b2.y, a1.x, a1.y, &nearest[2])),
      std::llabs(CDrc1::PointToSegment(b1.x, b1.y, b2.x, b2.y, a2.x, a2.y, &nearest[3])),
  };
  // The strict comparison keeps the earliest of equal distances, so two parallel segments of the
  // same length are reported from a1's side.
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

// Without a document the reference is empty: component 3, pad 2 gives "Pad (3)".
std::string CDrcGlobalTest::PinText(const INetListDocument* doc, int component, int pad) {
  const std::string reference = doc ? doc->GetComponentReference(component) : std::string();
  return StrFormat("Pad %s(%d)", reference.c_str(), pad + 1);
}

void CDrcGlobalTest::TestAll(CNetArray& nets, INetDrcDocument& drcDoc) {
  m_nets = &nets;
  m_drcDoc = &drcDoc;
  m_doc = nets.GetDocument();
  const int n = nets.GetSize();
  // Returns before anything is cleared, so the earlier error list and message lines stay as they
  // were.
  if (n < 2) {
    Shell::Get().MessageBox(LoadResString(kIdsMinimumTwoNets), LoadResString(kIdsAppTitle), MB_OK);
    return;
  }
  drcDoc.ClearMessageLines();
  nets.NetErrArrRemoveAll();
  const int64_t start = ElapsedClockMs();

  // Without a document there are no padstacks and no enabled layers. Every copper mask is then 0,
  // no items are made, and TestNets returns at once.
  m_padStacks = m_doc ? &m_doc->GetPadStacks() : nullptr;
  m_layersOn = 0;
  if (m_doc) {
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (m_doc->GetLayers().IsLayerEnabled(l)) m_layersOn |= LayerBit(l);
    }
  }
  m_rules.resize(static_cast<size_t>(n));
  // PairClearance takes the maximum of these same values, so `widest` bounds every pair's
  // clearance, and one pairing reach serves all pairs.
  int64_t widest = 0;  // the largest clearance any pair can have
  for (int i = 0; i < n; ++i) {
    const CNet& net = *nets.GetNet(i);
    m_rules[i] = NetRules{net.GetBox(), net.GetMinSpace(), net.GetGroup(), drcDoc.GetNetGroupMinSpace(net.GetGroup())};
    widest = std::max<int64_t>({widest, m_rules[i].minSpace, m_rules[i].groupSpace});
  }
  m_data.assign(static_cast<size_t>(n), NetData());
  for (int i = 0; i < n; ++i) MakeData(i);
  CollectItems();
  // A pad's outline meets copper that comes within twice the clearance of its box (the widest
  // reach of the tests below); its outline may stick out of its square by rounding.
  PairItems(2 * widest + kSlack + kOutlineRounding);

  m_progress.Create();
  m_progress.SetWindowText(StrFormat("Test all Nets (%d)", n));
  m_progress.SetRange(1, 10 * n);
  size_t p = 0;
  // Pairs always name the lower net first, so the last net has no run of its own. m_pairs is
  // sorted by (netLo, netHi), so each net's pairs are contiguous and p only moves forward.
  for (int i = 0; i + 1 < n; ++i) {
    m_progress.StepIt();
    m_progress.SetStatus(StrFormat("Test Net:%d  %s", i + 1, nets.GetNetName(i).c_str()));
    while (p < m_pairs.size() && m_pairs[p].netLo == i) {
      const int j = m_pairs[p].netHi;
      size_t q = p;
      while (q < m_pairs.size() && m_pairs[q].netLo == i && m_pairs[q].netHi == j) ++q;
      // Both directions use the same run [p, q) of item pairs; TestNets picks from it the side it
      // needs.
      if (MayMeet(i, j, PairClearance(i, j))) {
        TestNets(i, j, p, q);
        TestNets(j, i, p, q);
      }
      p = q;
    }
  }

  for (int i = 0; i < n; ++i) nets.GetNet(i)->DeleteIndexGrids();
  // The per-run tables are freed, but m_outlineTests is kept, so the count grows over repeated
  // runs.
  m_data.clear();
  m_rules.clear();
  m_items.clear();
  m_pairs.clear();
  m_cands.clear();
  drcDoc.ShowBottomPane(true);
  drcDoc.AddMessageLine(FormatElapsed(start, "DRC Test All"));
}

// Example: minimum spaces 10 and 20, groups 1 and 2 with group spaces 30 and 5 give max(20, 30, 5)
// = 30. With the same group the answer is 20.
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

// Fills the net's pad extents and copper masks. A mask keeps only the enabled layers on which the
// owner's padstack has a pad. Without padstacks both the extent and the mask are 0.
void CDrcGlobalTest::MakeData(int net) {
  NetData& d = m_data[static_cast<size_t>(net)];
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
}

// Returns null when there are no padstacks, which MakeData relies on to give masks of 0.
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

// Counts every exact test. It checks the given pad, grown by `clearance`, against the outline
// already loaded into m_outline.
bool CDrcGlobalTest::PadOverlaps(const PadOwner& o, const CPad& pad, int clearance) {
  ++m_outlineTests;
  return m_outline.Overlaps(pad.GetShapeKind(), pad.GetRect(), o.x, o.y, o.mirrored, PadRotation(o.rotation, pad),
                            clearance) != 0;
}

// Tests the segment from point k-1 to k, with the given half-width, against the outline set
// earlier. Each call is counted.
bool CDrcGlobalTest::SegmentTouches(const CNet& net, int k, int halfWidth) {
  ++m_outlineTests;
  const NetRec& p = net.GetPoint(k - 1);
  const NetRec& q = net.GetPoint(k);
  return m_outline.TouchesTrack(p.x, p.y, q.x, q.y, halfWidth);
}

// Integer half of the pen width, rounded down: a width of 25 gives 12.
int CDrcGlobalTest::HalfWidth(const CNet& net, int k) {
  return static_cast<int>(static_cast<uint32_t>(net.GetPenWidth(net.GetPoint(k).GetPen())) / 2u);
}

void CDrcGlobalTest::Add(CNetErrorRec& rec) { m_nets->NetErrArrAdd(rec); }

// Items are appended net by net, each net's pins first and then its points, in list order. Only
// objects with copper on an enabled layer become items, so an item index that is higher always
// belongs to the same or a later net.
void CDrcGlobalTest::CollectItems() {
  m_items.clear();
  // Counted first: the list of a large board would otherwise be moved and faulted in many times.
  size_t count = 0;
  for (const NetData& d : m_data) {
    for (uint32_t c : d.pinCopper) count += c != 0;
    for (uint32_t c : d.pointCopper) count += c != 0;
  }
  m_items.reserve(count);
  for (int n = 0; n < static_cast<int>(m_data.size()); ++n) {
    const CNet& net = *m_nets->GetNet(n);
    const NetData& d = m_data[static_cast<size_t>(n)];
    for (int i = 0; i < net.GetPinCount(); ++i) {
      if (!d.pinCopper[i]) continue;
      const CmpPadRec& pin = net.GetPin(i);
      m_items.push_back(Item{SquareAround(pin.x, pin.y, d.pinExtent[i]), n, i, d.pinCopper[i], kPin});
    }
    for (int k = 0; k < net.GetPointCount(); ++k) {
      if (!d.pointCopper[k]) continue;
      const NetRec& p = net.GetPoint(k);
      if (p.IsPadPoint()) {
        m_items.push_back(Item{SquareAround(p.x, p.y, d.pointExtent[k]), n, k, d.pointCopper[k], kPadPoint});
      } else {
        m_items.push_back(Item{SegmentBox(net.GetPoint(k - 1), p, HalfWidth(net, k)), n, k, d.pointCopper[k], kSegment});
      }
    }
  }
}

// Buckets the items in a grid of cells at least 1 mm and at least `reach` wide. The cell width
// doubles until the cell count is at most 4 per item plus 1024. Example: 100 items over a 300 x
// 200 mm area allow 1424 cells; 1 mm cells give 301 x 201, 4 mm give 76 x 51 = 3876, and 8 mm give
// 38 x 26 = 988, so 8 mm is used.
void CDrcGlobalTest::PairItems(int64_t reach) {
  m_pairs.clear();
  if (m_items.empty()) return;
  // Each item sits in the cells under its box grown by half the reach; two items within the reach
  // share a cell, and the cell under the top left corner of where their grown boxes meet lists
  // the pair.
  const int64_t half = (reach + 1) / 2;
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  for (const Item& it : m_items) {
    left = std::min<int64_t>(left, it.box.left);
    top = std::min<int64_t>(top, it.box.top);
    right = std::max<int64_t>(right, it.box.right);
    bottom = std::max<int64_t>(bottom, it.box.bottom);
  }
  left -= half;
  top -= half;
  right += half;
  bottom += half;
  int64_t cell = std::max<int64_t>(kPairCell, reach);
  const int64_t cellLimit = 4 * static_cast<int64_t>(m_items.size()) + 1024;
  while (((right - left) / cell + 1) * ((bottom - top) / cell + 1) > cellLimit) cell *= 2;
  const int columns = static_cast<int>((right - left) / cell + 1);
  const int rows = static_cast<int>((bottom - top) / cell + 1);
  // Clamping keeps edge coordinates in the grid; the pairing corner below maps through the same
  // clamp, so it lands in a cell both items occupy.
  const auto column = [&](int64_t x) { return static_cast<int>(std::clamp<int64_t>((x - left) / cell, 0, columns - 1)); };
  const auto row = [&](int64_t y) { return static_cast<int>(std::clamp<int64_t>((y - top) / cell, 0, rows - 1)); };

  // A counting pass: each cell's count goes into start[k+1], and the prefix sum then turns
  // start[k] into the first slot of cell k. `fill` is each cell's write cursor, so members lists
  // every cell's items in ascending item order.
  std::vector<int> start(static_cast<size_t>(columns) * rows + 1, 0);
  const auto forCells = [&](const Item& it, auto&& f) {
    const int c1 = column(it.box.left - half), c2 = column(it.box.right + half);
    const int r1 = row(it.box.top - half), r2 = row(it.box.bottom + half);
    for (int r = r1; r <= r2; ++r) {
      for (int c = c1; c <= c2; ++c) f(static_cast<size_t>(r) * columns + c);
    }
  };
  for (const Item& it : m_items) forCells(it, [&](size_t k) { ++start[k + 1]; });
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int> fill(start.begin(), start.end() - 1);
  std::vector<int> members(static_cast<size_t>(start.back()));
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    forCells(m_items[static_cast<size_t>(i)], [&](size_t k) { members[static_cast<size_t>(fill[k]++)] = i; });
  }

  // Two items that are within the reach both cover the top left corner of the overlap of their
  // grown boxes. Only the cell holding that corner keeps the pair, so each pair is listed once
  // although it may share many cells.
  for (size_t k = 0; k + 1 < start.size(); ++k) {
    const int* first = members.data() + start[k];
    const int* last = members.data() + start[k + 1];
    for (const int* u = first; u < last; ++u) {
      const Item& a = m_items[static_cast<size_t>(*u)];
      for (const int* v = u + 1; v < last; ++v) {
        const Item& b = m_items[static_cast<size_t>(*v)];
        // Pairs are skipped when they are of one net, share no copper layer, or have boxes farther
        // apart than the reach.
        if (a.net == b.net || !(a.copper & b.copper) || !BoxesNear(a.box, b.box, reach)) continue;
        const size_t corner = static_cast<size_t>(row(std::max(a.box.top, b.box.top) - half)) * columns +
                              column(std::max(a.box.left, b.box.left) - half);
        if (corner != k) continue;
        if (a.net < b.net) {
          m_pairs.push_back(ItemPair{a.net, b.net, *u, *v});
        } else {
          m_pairs.push_back(ItemPair{b.net, a.net, *v, *u});
        }
      }
    }
  }
  // Only the net order matters here. The order of item pairs inside a run is left open, because
  // TestNets sorts its candidates again.
  std::sort(m_pairs.begin(), m_pairs.end(), [](const ItemPair& x, const ItemPair& y) {
    return x.netLo != y.netLo ? x.netLo < y.netLo : x.netHi < y.netHi;
  });
}

// Net a's side of one pair of nets. The records come in layer order, then in the order of a's
// items, each against its neighbours in b's item order.
void CDrcGlobalTest::TestNets(int a, int b, size_t first, size_t last) {
  const int c = PairClearance(a, b);
  if (!MayMeet(a, b, c) || !m_layersOn) return;
  // Net a's objects that can come near net b's box, each with its neighbours in b, ordered as the
  // walk goes: a's pins, pad points, segments; against b's pins, pad points, segments.
  const CRect& boxB = m_rules[static_cast<size_t>(b)].box;
  const int64_t reach = 2 * static_cast<int64_t>(c) + kSlack;
  m_cands.clear();
  for (size_t p = first; p < last; ++p) {
    const ItemPair& ip = m_pairs[p];
    const int ia = ip.netLo == a ? ip.lo : ip.hi;
    const int ib = ip.netLo == a ? ip.hi : ip.lo;
    const Item& x = m_items[static_cast<size_t>(ia)];
    const Item& y = m_items[static_cast<size_t>(ib)];
    // A pad point against a pin, or a segment against a pad, is skipped here. The reverse call
    // finds it instead, as b's pin against a's pad point or b's pad against a's track.
    if ((x.kind == kPadPoint && y.kind == kPin) || (x.kind == kSegment && y.kind != kSegment)) continue;
    // Keeps only those of a's items that come within twice the clearance, plus slack, of net b's
    // box.
    if (!BoxesNear(x.box, boxB, reach)) continue;
    m_cands.push_back(Candidate{ia, ib});
  }
  if (m_cands.empty()) return;
  // The kind goes in the high 32 bits and the index in the low ones, so pins sort first, then pad
  // points, then segments, each by index. A net's kind and index name one item only, so the sort
  // order is total and the walk is repeatable.
  const auto key = [&](int item) {
    const Item& it = m_items[static_cast<size_t>(item)];
    return (static_cast<int64_t>(it.kind) << 32) | static_cast<uint32_t>(it.index);
  };
  std::sort(m_cands.begin(), m_cands.end(), [&](const Candidate& u, const Candidate& v) {
    const int64_t ku = key(u.a), kv = key(v.a);
    return ku != kv ? ku < kv : key(u.b) < key(v.b);
  });

  CNet& A = *m_nets->GetNet(a);
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    const uint32_t bit = LayerBit(l);
    if (!(m_layersOn & bit)) continue;
    // The candidates are sorted by a's item, so each item's neighbours form the run [k, e).
    for (size_t k = 0; k < m_cands.size();) {
      size_t e = k + 1;
      while (e < m_cands.size() && m_cands[e].a == m_cands[k].a) ++e;
      const Item& x = m_items[static_cast<size_t>(m_cands[k].a)];
      if (x.copper & bit) {
        if (x.kind == kSegment) {
          const NetRec& p = A.GetPoint(x.index - 1);
          const NetRec& q = A.GetPoint(x.index);
          // The outline is a's segment widened by the clearance. Example: half-widths 10 and 15
          // with clearance 20 give an outline half-width of 30, so b's track touches it when the
          // centre lines come within 45 = 10 + 15 + 20.
          m_outline.SetSegment(p.x, p.y, q.x, q.y, ClampToInt32(static_cast<int64_t>(HalfWidth(A, x.index)) + c));
          TestSegmentAgainst(a, b, l, x.index, k, e);
        } else {
          const PadOwner o = x.kind == kPin ? PinOwner(A, x.index) : PointOwner(A, x.index);
          // The item's copper bit for this layer was set only where PadOn found a pad, so the
          // pointer is not null here.
          SetPadOutline(o, *PadOn(o, l));
          // A pad whose shape kind gives no outline is not tested on this layer.
          if (m_outline.GetKind() != CDrc1::kNone) {
            TestPadAgainst(a, b, l, o, x.kind == kPin ? x.index : -1, x.kind == kPin, c, k, e);
          }
        }
      }
      k = e;
    }
  }
}

// One record is reused for every hit: the fields for net a stay fixed, and each hit overwrites
// object B and posB before it is added. posA is always the pad's centre.
void CDrcGlobalTest::TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins,
                                    int clearance, size_t first, size_t last) {
  CNet& A = *m_nets->GetNet(a);
  CNet& B = *m_nets->GetNet(b);
  const CRect box = m_outline.GetBox();
  const uint32_t bit = LayerBit(layer);
  const int64_t reach = 2 * static_cast<int64_t>(clearance) + kSlack;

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

  for (size_t i = first; i < last; ++i) {
    const Item& y = m_items[static_cast<size_t>(m_cands[i].b)];
    if (!(y.copper & bit)) continue;
    const int k = y.index;
    if (y.kind == kPin) {
      if (!withPins) continue;
      const PadOwner o = PinOwner(B, k);
      // The outline box holds the pad at clearance 0, so the pre-check allows both pads' share of
      // the clearance: 2 * clearance + slack.
      if (!BoxesNear(y.box, box, reach)) continue;
      if (!PadOverlaps(o, *PadOn(o, layer), clearance)) continue;
      const CmpPadRec& pin = B.GetPin(k);
      rec.objectA = textA();
      rec.objectB = PinText(m_doc, pin.component, pin.pad);
      rec.posB = CPoint(o.x, o.y);
      Add(rec);
    } else if (y.kind == kPadPoint) {
      const PadOwner o = PointOwner(B, k);
      if (!BoxesNear(y.box, box, reach)) continue;
      if (!PadOverlaps(o, *PadOn(o, layer), clearance)) continue;
      rec.objectA = textA();
      rec.objectB = "Via";
      rec.posB = CPoint(o.x, o.y);
      Add(rec);
    } else {
      // The clearance goes into the track's half-width, so its box and the touch test need only
      // kSlack against the pad outline.
      const int w = ClampToInt32(static_cast<int64_t>(HalfWidth(B, k)) + clearance);
      const NetRec& p = B.GetPoint(k - 1);
      const NetRec& q = B.GetPoint(k);
      if (!BoxesNear(SegmentBox(p, q, w), box, kSlack)) continue;
      if (!SegmentTouches(B, k, w)) continue;
      CPoint nearest;
      // The track is reported at the point on it nearest to the pad's centre.
      CDrc1::PointToSegment(p.x, p.y, q.x, q.y, owner.x, owner.y, &nearest);
      rec.objectA = textA();
      rec.objectB = "Track";
      rec.posB = nearest;
      Add(rec);
    }
  }
}

// a's segment, widened by the clearance, was loaded into the outline by TestNets before this call.
void CDrcGlobalTest::TestSegmentAgainst(int a, int b, int layer, int m, size_t first, size_t last) {
  CNet& A = *m_nets->GetNet(a);
  CNet& B = *m_nets->GetNet(b);
  const CRect box = m_outline.GetBox();
  const uint32_t bit = LayerBit(layer);
  const CPoint a1 = A.GetPointPos(m - 1);
  const CPoint a2 = A.GetPointPos(m);
  // The outline already holds the clearance: b's segments reach it with their own half-width.
  for (size_t i = first; i < last; ++i) {
    const Item& y = m_items[static_cast<size_t>(m_cands[i].b)];
    if (!(y.copper & bit)) continue;
    const int k = y.index;
    const NetRec& p = B.GetPoint(k - 1);
    const NetRec& q = B.GetPoint(k);
    // y.box is already b's segment grown by its half-width, and the outline holds the clearance,
    // so only kSlack is added.
    if (!BoxesNear(y.box, box, kSlack)) continue;
    if (!SegmentTouches(B, k, HalfWidth(B, k))) continue;
    CNetErrorRec rec;
    rec.layer = layer;
    rec.objectA = "Track";
    rec.netA = a;
    rec.objectB = "Track";
    rec.netB = b;
    // Both positions are worked out only for a hit, from the ends of a's segment against b's.
    MeetingPositions(a1, a2, CPoint(p.x, p.y), CPoint(q.x, q.y), rec.posA, rec.posB);
    Add(rec);
  }
}
