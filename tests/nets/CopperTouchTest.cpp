// The copper-touch engine against a transcription of the search it replaced: the same growth
// through the board's 20 mm index grids (CIndexGrid), every grown item querying them. On generated
// boards, in all growth modes, both must mark the same items, reach the pins in the same order
// and make the same exact outline tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FakeNetDocument.h"
#include "core/Drc1.h"
#include "core/IndexGrid.h"
#include "core/Units.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/CopperPads.h"
#include "nets/CopperTouch.h"
#include "nets/Net.h"

namespace copper_touch_test {

constexpr int kMm = 100000;
constexpr int kBoxSlack = 2;

// Compares the four sides in 64 bits because a side clamped to the int32 end plus kBoxSlack would
// overflow int. For example, b.right = 2147483647 becomes 2147483649 instead of wrapping negative.
// Boxes up to 2 units apart still meet; a gap of 3 does not.
bool BoxesMeet(const CRect& a, const CRect& b) {
  return static_cast<int64_t>(a.left) <= static_cast<int64_t>(b.right) + kBoxSlack &&
         static_cast<int64_t>(b.left) <= static_cast<int64_t>(a.right) + kBoxSlack &&
         static_cast<int64_t>(a.top) <= static_cast<int64_t>(b.bottom) + kBoxSlack &&
         static_cast<int64_t>(b.top) <= static_cast<int64_t>(a.bottom) + kBoxSlack;
}

// Adds and subtracts in int64, since half is int64, and only then clamps, so an owner near the
// coordinate ends gets a cut-off square instead of a wrapped one.
CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

// The growth as it was: candidates from the 20 mm grids of the pins and of the points.
class GridGrowth {
 public:
  using PadOwner = CopperPadOwner;

  // Keeps references to the pins, owners and net, so the Board must outlive it. Marks and pending
  // flags start at zero and persist across Grow calls, so each later seed sees the marks left by
  // earlier growths.
  GridGrowth(const INetDocument& doc, const CNet& pins, const std::vector<int>& owners, const CNet& net, int mode)
      : m_pinHolder(pins), m_pinOwner(owners), m_net(net), m_points(&net.GetPoints()), m_growthMode(mode) {
    m_padStacks = &doc.GetPadStacks();
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) m_layerOn[l] = doc.GetLayers().IsLayerEnabled(l);
    const std::vector<NetRec>& points = *m_points;
    const int pointCount = static_cast<int>(points.size());
    const int pinCount = m_pinHolder.GetPinCount();
    m_pinMark.assign(pinCount, 0);
    m_pinPending.assign(pinCount, false);
    m_pointMark.assign(pointCount, 0);
    m_pointPending.assign(pointCount, false);
    m_pinExtent.resize(pinCount);
    for (int j = 0; j < pinCount; ++j) {
      const CmpPadRec& pin = m_pinHolder.GetPin(j);
      m_pinExtent[j] = CNet::PadStackExtent(*m_padStacks, pin.padStack, pin.rotation);
    }
    m_pointExtent.assign(pointCount, 0);
    for (int k = 0; k < pointCount; ++k) {
      const NetRec& p = points[k];
      if (p.IsPadPoint()) {
        m_pointExtent[k] = CNet::PadStackExtent(*m_padStacks, p.GetPadStack(), p.GetRotation());
        continue;
      }
      // A track point ends a segment when it has a pen and a predecessor, and starts one when the
      // next point has a pen. A point doing neither is lone and is appended to every VerticesNear
      // result.
      const bool endsSegment = k > 0 && p.GetPen() >= 1;
      const bool startsSegment = k + 1 < pointCount && points[k + 1].GetPen() >= 1;
      if (!endsSegment && !startsSegment) m_lonePoints.push_back(k);
    }
    m_pinGrid.BuildPins(&doc, m_pinHolder);
    m_pointGrid.BuildTracks(&doc, m_net);
  }

  // Depth-first flood from pin i under mark. Pending pins always pop before pending points, and
  // both stacks pop last in, first out. This fixes the order in which m_reached records pins, and
  // that order is compared with the engine's.
  void Grow(int i, int mark) {
    m_reached.clear();
    m_curNet = mark;
    PushPin(i);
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

  std::vector<int> m_pinMark;
  std::vector<int> m_pointMark;
  std::vector<int> m_reached;
  int64_t m_tests = 0;

 private:
  // The pending flag keeps an item from entering its stack twice; the flag is cleared when the
  // item is popped.
  void PushPin(int j) {
    if (!PinAvailable(j)) return;
    m_pinPending[j] = true;
    m_pendingPins.push_back(j);
  }
  void PushPoint(int k) {
    if (!PointAvailable(k)) return;
    m_pointPending[k] = true;
    m_pending.push_back(k);
  }
  // A pin joins only if it is unmarked, not queued, and either free (owner 0) or owned by the mark
  // being grown, so pins of other owners stop the flood.
  bool PinAvailable(int j) const {
    return m_pinMark[j] == 0 && !m_pinPending[j] && (m_pinOwner[j] == 0 || m_pinOwner[j] == m_curNet);
  }
  bool PointAvailable(int k) const { return m_pointMark[k] == 0 && !m_pointPending[k]; }

  // Queues the whole run holding segment end k. It walks back over pen points to the run's start
  // and forward to its end. Example: with pens 0,1,2,0 at indices 3..6, k=5 gives s=3 and last=5.
  // A start that is a pad point is skipped because pad points grow as pads. If the start is
  // already marked or queued, nothing is pushed.
  int PushTrackRun(int k) {
    const std::vector<NetRec>& points = *m_points;
    const int n = static_cast<int>(points.size());
    int s = k;
    while (s > 0 && points[s].GetPen() >= 1) --s;
    if (s < k && points[s].IsPadPoint()) ++s;
    int last = s;
    while (last + 1 < n && points[last + 1].GetPen() >= 1) ++last;
    if (!PointAvailable(s)) return last;
    for (int i = s; i <= last; ++i) PushPoint(i);
    return last;
  }

  void GrowFromPin(int i) {
    m_pinPending[i] = false;
    if (m_pinMark[i] != 0) return;
    m_pinMark[i] = m_curNet;
    m_reached.push_back(i);
    // Any mode but 1 tests only the run vertices near the pin against its pad, never whole
    // segments.
    if (m_growthMode != 1) {
      GrowFromPinVertices(i);
      return;
    }
    GrowFromPads(PinOwner(i));
  }

  // In mode 1, a pad point grows as a pad and a segment end as its segment. Run starts and points
  // on disabled layers are marked but grow nothing.
  void GrowFromPoint(int k) {
    m_pointPending[k] = false;
    if (m_pointMark[k] != 0) return;
    m_pointMark[k] = m_curNet;
    // Other modes grow from a vertex only to pins, so further points join only as whole runs
    // queued by PushTrackRun.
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

  // Pins and pad points are tested pad against pad. A segment is tested only after its box meets
  // the owner's box and the owner has a pad on the segment's layer; that pad is then loaded into
  // m_outline for the exact test.
  void GrowFromPads(const PadOwner& owner) {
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
      SetPadOutline(m_outline, owner, *pad);
      if (SegmentTouchesOutline(m)) PushTrackRun(m);
    }
  }

  // Loads the segment from point k-1 to k, with its half width, into m_outline and uses its box
  // for both grid queries. Pins and pad points join when their pad on this layer overlaps it;
  // segments join only on the same layer.
  void GrowFromSegment(int k) {
    const NetRec& a = (*m_points)[k - 1];
    const NetRec& b = (*m_points)[k];
    const int layer = b.GetLayer();
    m_outline.SetSegment(a.x, a.y, b.x, b.y, HalfWidth(k));
    const CRect box = m_outline.GetBox();
    for (int j : m_pinGrid.Query(box, 0)) {
      if (!PinAvailable(j)) continue;
      const PadOwner pin = PinOwner(j);
      if (!BoxesMeet(box, OwnerBox(pin))) continue;
      const CPad* pad = PadOn(pin, layer);
      if (pad && Overlaps(pin, *pad)) PushPin(j);
    }
    for (int m : m_pointGrid.Query(box, 0)) {
      if (!PointAvailable(m)) continue;
      const NetRec& p = (*m_points)[m];
      if (p.IsPadPoint()) {
        const PadOwner via = PointOwner(m);
        if (!BoxesMeet(box, OwnerBox(via))) continue;
        const CPad* pad = PadOn(via, layer);
        if (pad && Overlaps(via, *pad)) PushPoint(m);
        continue;
      }
      if (!IsCopperSegment(m) || p.GetLayer() != layer || !BoxesMeet(box, SegmentBox(m))) continue;
      if (SegmentTouchesOutline(m)) PushTrackRun(m);
    }
  }

  // Each candidate vertex is tested as a zero-length track, a disc of its half width, against the
  // pin's pad on the vertex's layer. A touch queues the vertex's whole run.
  void GrowFromPinVertices(int i) {
    const PadOwner pin = PinOwner(i);
    const CRect box = OwnerBox(pin);
    const std::vector<NetRec>& points = *m_points;
    for (int k : VerticesNear(box)) {
      if (!PointAvailable(k)) continue;
      const NetRec& p = points[k];
      if (p.IsPadPoint() || !IsCopperLayer(p.GetLayer())) continue;
      const int halfWidth = VertexHalfWidth(k);
      // A half width of -1 marks a run start with no point after it, which has no width to test.
      if (halfWidth < 0 || !BoxesMeet(box, SquareAround(p.x, p.y, halfWidth))) continue;
      const CPad* pad = PadOn(pin, p.GetLayer());
      if (!pad) continue;
      SetPadOutline(m_outline, pin, *pad);
      // Counted before the test, so misses are counted too.
      ++m_tests;
      if (m_outline.TouchesTrack(p.x, p.y, p.x, p.y, halfWidth)) PushTrackRun(k);
    }
  }

  // Only the pin grid is queried here; the point grid is not searched from a vertex.
  void GrowFromVertex(int k) {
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
      if (pad && Overlaps(pin, *pad)) PushPin(j);
    }
  }

  // For each point the grid returns, this also adds the segment's first vertex when that point
  // ends a segment, so both ends of an indexed segment become candidates. The list reuses
  // m_vertices, stays valid only until the next call, and can repeat an index.
  const std::vector<int>& VerticesNear(const CRect& box) {
    m_vertices.clear();
    const std::vector<NetRec>& points = *m_points;
    for (int m : m_pointGrid.Query(box, 0)) {
      m_vertices.push_back(m);
      if (m > 0 && points[m].IsTrackPoint() && points[m].GetPen() >= 1) m_vertices.push_back(m - 1);
    }
    m_vertices.insert(m_vertices.end(), m_lonePoints.begin(), m_lonePoints.end());
    return m_vertices;
  }

  const CPad* PadOn(const PadOwner& o, int layer) const { return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored); }
  // Each exact outline test adds to m_tests, which the test compares with GetOutlineTests.
  bool Overlaps(const PadOwner& o, const CPad& pad) {
    ++m_tests;
    return PadOverlapsOutline(m_outline, o, pad);
  }
  // CopperPadsTouch receives the counter, so its own exact tests are counted the same way.
  bool PadsTouch(const PadOwner& a, const PadOwner& b) {
    return CopperPadsTouch(m_padStacks, m_layerOn, m_outline, a, b, kBoxSlack, &m_tests);
  }
  bool SegmentTouchesOutline(int k) {
    ++m_tests;
    const NetRec& a = (*m_points)[k - 1];
    const NetRec& b = (*m_points)[k];
    return m_outline.TouchesTrack(a.x, a.y, b.x, b.y, HalfWidth(k));
  }
  PadOwner PinOwner(int j) const {
    const CmpPadRec& pin = m_pinHolder.GetPin(j);
    return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, m_pinExtent[j]};
  }
  PadOwner PointOwner(int k) const {
    const NetRec& p = (*m_points)[k];
    return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), m_pointExtent[k]};
  }
  // The square reaches the owner's precomputed extent, taken for its rotation, on every side of
  // its position.
  static CRect OwnerBox(const PadOwner& o) { return SquareAround(o.x, o.y, o.extent); }
  // The segment's axis-aligned box, grown by its half width in 64 bits and then clamped to int32.
  CRect SegmentBox(int k) const {
    const NetRec& a = (*m_points)[k - 1];
    const NetRec& b = (*m_points)[k];
    const int64_t hw = HalfWidth(k);
    return CRect(ClampToInt32(std::min(a.x, b.x) - hw), ClampToInt32(std::min(a.y, b.y) - hw),
                 ClampToInt32(std::max(a.x, b.x) + hw), ClampToInt32(std::max(a.y, b.y) + hw));
  }
  // Layers outside the copper range, or disabled on the document, do not count as copper here, so
  // their points are never tested.
  bool IsCopperLayer(int layer) const {
    return layer >= kFirstCopperLayer && layer <= kLastCopperLayer && m_layerOn[layer];
  }
  bool IsCopperSegment(int k) const {
    const NetRec& p = (*m_points)[k];
    return k > 0 && p.IsTrackPoint() && p.GetPen() >= 1 && IsCopperLayer(p.GetLayer());
  }
  // Halves the pen's width as unsigned; a 0.6 mm pen of 60000 units gives 30000.
  int HalfWidth(int k) const {
    return static_cast<int>(static_cast<uint32_t>(m_net.GetPenWidth((*m_points)[k].GetPen())) / 2u);
  }
  // A point without a pen borrows the next point's pen. A point at the very end of the list
  // returns -1.
  int VertexHalfWidth(int k) const {
    const std::vector<NetRec>& points = *m_points;
    int pen = points[k].GetPen();
    if (pen < 1) {
      if (k + 1 >= static_cast<int>(points.size())) return -1;
      pen = points[k + 1].GetPen();
    }
    return static_cast<int>(static_cast<uint32_t>(m_net.GetPenWidth(pen)) / 2u);
  }

  const CNet& m_pinHolder;
  const std::vector<int>& m_pinOwner;
  const CNet& m_net;
  const std::vector<NetRec>* m_points;
  const CPadStackArray* m_padStacks;
  int m_growthMode;
  int m_curNet = 0;
  CopperLayerSet m_layerOn{};
  CDrc1 m_outline;
  std::vector<bool> m_pinPending;
  std::vector<bool> m_pointPending;
  std::vector<int> m_pinExtent;
  std::vector<int> m_pointExtent;
  std::vector<int> m_lonePoints;
  CIndexGrid m_pinGrid;
  CIndexGrid m_pointGrid;
  std::vector<int> m_pendingPins;
  std::vector<int> m_pending;
  std::vector<int> m_vertices;
};

// One generated board: the pins sit in their own CNet, owners runs parallel to them (0 for free),
// and net holds the pad points and tracks.
struct Board {
  FakeNetDocument doc;
  CNet pins;
  std::vector<int> owners;
  CNet net;
};

// Copper scattered over 60 x 50 mm around the 20 mm cell borders, some of it off the board's top
// left: pins and free pads of four kinds, turned and mirrored, short and long runs on four layers
// (one disabled on some boards), runs that start at a pad point, lone points, and pens past the
// table. `shift` moves it all, up to the ends of the coordinate range.
void MakeBoard(Board& b, uint32_t seed, int64_t shift = 0) {
  // A fixed seed gives the same board on every run, so a failing seed can be reproduced.
  std::mt19937 rng(seed);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  b.doc.boardWidth = 70 * kMm;
  b.doc.boardHeight = 60 * kMm;
  const int stacks[] = {
      b.doc.AddRoundPad("VIA", 30000),
      b.doc.padStacks.AddPadStack("SMD", PAD_RECTANGLE, -30000, -75000, 30000, 75000, 0, 1, CPadStack::kUsageShape,
                                  CPadStack::kTypeBitsSmt),
      b.doc.padStacks.AddPadStack("OVAL", PAD_OVAL, -150000, -50000, 150000, 50000, 0, 0, CPadStack::kUsageShape,
                                  CPadStack::kTypeBitsTht),
      b.doc.padStacks.AddPadStack("BIG", PAD_SQUARE, -250000, -250000, 250000, 250000, 0, 0, CPadStack::kUsageShape,
                                  CPadStack::kTypeBitsTht),
  };
  const int rotations[] = {0, 90000, 45000, 30000};
  // Half the boards disable layer 3, so the points generated there are not copper.
  if (pick(2) == 0) b.doc.layers.GetLayer(3)->SetEnabled(false);
  // Three pens; the generator also gives pen 7, past these, to about one point in twenty.
  for (int w : {MmToUnits(0.25), MmToUnits(0.6), MmToUnits(2.0)}) b.net.FindOrAddPen(w);
  // Each coordinate lies in [shift - 5 mm, shift + 55 mm). With shift 0, some copper lies off the
  // board's top left; near the int32 ends, values clamp.
  const auto coord = [&]() { return ClampToInt32(shift - 5 * kMm + pick(60 * kMm)); };
  const int pinCount = 20 + pick(40);
  for (int j = 0; j < pinCount; ++j) {
    b.pins.AddPin(coord(), coord(), j, 0, stacks[pick(4)], rotations[pick(4)], pick(3) == 0, 3);
    // About one pin in three gets owner 1 to 3; the rest are free (0).
    b.owners.push_back(pick(3) == 0 ? 1 + pick(3) : 0);
  }
  const int items = 60 + pick(120);
  for (int item = 0; item < items; ++item) {
    // Kind 0, one item in six, adds a pad point. Half of those stop there; the rest continue with
    // a run whose first track point has a pen and so forms a segment from the pad point.
    const int kind = pick(6);
    int x = coord(), y = coord();
    if (kind == 0) {
      b.net.AddVia(x, y, stacks[pick(4)], rotations[pick(4)], pick(3) == 0);
      if (pick(2) == 0) continue;  // else a run from the pad point
    }
    if (pick(3) == 0) {  // from a pin
      const CmpPadRec& pin = b.pins.GetPin(pick(pinCount));
      x = pin.x;
      y = pin.y;
    }
    const int layer = 1 + pick(4);
    // One run in eight is a single point, which is lone unless it follows a pad point.
    const int points = pick(8) == 0 ? 1 : 2 + pick(5);
    // A quarter of the runs take 30 mm steps, which cross several 20 mm cells.
    const int step = pick(4) == 0 ? 30 * kMm : 6 * kMm;
    for (int k = 0; k < points; ++k) {
      const int pen = pick(20) == 0 ? 7 : 1 + pick(3);
      // A run normally starts with pen 0. After a pad point, the first point gets a pen, which is
      // why PushTrackRun skips a pad-point start.
      b.net.AddTrackPoint(x, y, layer, k == 0 && kind != 0 ? 0 : pen);
      // Works in int64 before clamping, so steps near the int32 ends cannot overflow.
      x = ClampToInt32(int64_t{x} + pick(2 * step) - step);
      y = ClampToInt32(int64_t{y} + pick(2 * step) - step);
    }
  }
}

TEST(CopperTouchTest, SameMarksReachesAndOutlineTestsAsTheGridSearchOnGeneratedBoards) {
  int64_t tests = 0;
  int joined = 0;
  // Most boards lie on the board; a few at the far ends of the coordinate range, where the 20 mm
  // grid puts everything into its last cells and coordinates clamp.
  for (uint32_t seed = 1; seed <= 66; ++seed) {
    // Seeds 61 to 66 move the board. Odd seeds start it 50 mm below INT_MAX, so coordinates reach
    // 5 mm past INT_MAX and clamp. Even seeds put the shift at INT_MIN, so every coordinate up to
    // 5 mm beyond it clamps to INT_MIN.
    const int64_t shift = seed <= 60 ? 0 : seed % 2 ? int64_t{2147483647} - 50 * kMm : int64_t{-2147483647} - 1;
    for (int mode : {1, 2, 3}) {
      // Half the boards index the points by kind and layer, as the engine does for much copper.
      const size_t grouped = (seed / 2) % 2 ? 0 : CCopperTouch::kGroupedPoints;
      SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode << " grouped " << grouped);
      Board b;
      MakeBoard(b, seed, shift);
      // Both searches get the same board, mode and owners; CCopperTouch receives the raw pins,
      // points and pen table.
      GridGrowth old(b.doc, b.pins, b.owners, b.net, mode);
      CCopperTouch touch(&b.doc, mode, grouped);
      touch.SetCopper(b.pins.GetPins(), b.owners, b.net.GetPoints(), b.net.GetPenTable());
      // The owned pins grow first, each under its owner's mark, then the free ones under new marks.
      std::vector<std::pair<int, int>> seeds;
      for (int owner = 1; owner <= 3; ++owner) {
        for (int j = 0; j < b.pins.GetPinCount(); ++j) {
          if (b.owners[j] == owner) seeds.emplace_back(j, owner);
        }
      }
      // Free pins take marks from 4 upward, above owners 1 to 3, so a free growth never shares an
      // owner's mark.
      int mark = 3;
      for (int j = 0; j < b.pins.GetPinCount(); ++j) {
        if (b.owners[j] == 0) seeds.emplace_back(j, ++mark);
      }
      // A pin reached by an earlier growth is skipped, and the engine must agree that it is
      // unmarked. After each growth, the pins reached, in order, and the running count of outline
      // tests must match GridGrowth's.
      for (const auto& [j, m] : seeds) {
        if (old.m_pinMark[j] != 0) continue;
        ASSERT_EQ(touch.GetPinMark(j), 0);
        old.Grow(j, m);
        touch.Grow(j, m);
        ASSERT_EQ(touch.GetPinsReached(), old.m_reached);
        ASSERT_EQ(touch.GetOutlineTests(), old.m_tests);
      }
      // After all growths, every point mark and pin mark must match.
      EXPECT_EQ(touch.GetPointMarks(), old.m_pointMark);
      for (int j = 0; j < b.pins.GetPinCount(); ++j) EXPECT_EQ(touch.GetPinMark(j), old.m_pinMark[j]) << j;
      tests += old.m_tests;
      // Counts the points that received any mark.
      joined += static_cast<int>(std::count_if(old.m_pointMark.begin(), old.m_pointMark.end(), [](int m) { return m; }));
    }
  }
  // The boards join enough copper for the comparison to mean something.
  EXPECT_GT(tests, 10000);
  EXPECT_GT(joined, 5000);
}

}  // namespace copper_touch_test
