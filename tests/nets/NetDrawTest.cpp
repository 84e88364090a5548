// Drawing one net, its hit tests, rectangle selections and status texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeNetListDocument.h"
#include "model/LayerArray.h"
#include "nets/Net.h"
#include "platform/RecordingDC.h"

namespace net_draw_test {

// Internal units run 100000 to the millimetre, so 1.5 mm below is 150000 and 1.27 mm is 127000;
// the expectations take doc.zoom as 1000, which makes this pen 20 pixels wide.
constexpr int kPen1 = 20000;  // pen 1 of a new net: 0.2 mm
// Colour of the clearance outlines that DrawSelectedTracks draws under selected segments; the test
// tells them from highlights by this value alone.
constexpr COLORREF kGrey = 0x7F7F7F;

// Mask(0) is used below wherever every layer is meant, as in the "every layer" segment pick.
int32_t Mask(int layer) { return LayerBitMask[layer]; }

// A track through the points on the layer; every segment with the pen.
void AddRun(CNet& net, const std::vector<CPoint>& pts, int layer, int pen = 1) {
  // The first point gets pen 0, which marks the start of a run; each later point carries the pen
  // of the segment that ends at it, so the start has no width of its own.
  for (size_t i = 0; i < pts.size(); ++i) net.AddTrackPoint(pts[i].x, pts[i].y, layer, i == 0 ? 0 : pen);
}

// One recorded LineTo, flattened together with the pen that was selected when it was drawn.
struct Line {
  CPoint from, to;
  int width;
  COLORREF color;
};

std::vector<Line> Lines(const RecordingDC& dc) {
  std::vector<Line> lines;
  // Records keep drawing order, so tests may index lines[0], lines[1] in the order the net drew
  // them.
  for (const DcRecord& r : dc.RecordsOf(DcOp::LineTo)) lines.push_back({r.points[0], r.points[1], r.pen.width, r.pen.color});
  return lines;
}

// The counters must always match the selected bits.
void ExpectCountersMatchBits(const CNet& net) {
  // Recounts selected pad and track points from the bits themselves, independent of the net's
  // cached counters, so any select or toggle path that forgets a counter shows up here.
  int pads = 0;
  int tracks = 0;
  for (const NetRec& p : net.GetPoints()) {
    if (p.IsSelected()) ++(p.IsPadPoint() ? pads : tracks);
  }
  EXPECT_EQ(net.GetSelPadPoints(), pads);
  EXPECT_EQ(net.GetSelTrackPoints(), tracks);
}

// Indexes come out in ascending order, so every expected selection vector below must be sorted.
std::vector<int> SelectedPoints(const CNet& net) {
  std::vector<int> out;
  for (int i = 0; i < net.GetPointCount(); ++i) {
    if (net.IsPointSelected(i)) out.push_back(i);
  }
  return out;
}

// Each test changes fields of doc (designKind, scroll, displayUnit, shapeEditDoc) and adds
// padstacks to it before calling the net.
class NetDrawTest : public testing::Test {
 protected:
  FakeNetListDocument doc;
  // CNet methods read zoom, scroll, colours, padstacks and design kind through this interface
  // pointer.
  const INetDocument* Doc() const { return &doc; }
};

// --- Tracks ---

// A five-point run on layer 1, x = 0, 10 ... 40 pixels; segments named by their end indexes.
TEST_F(NetDrawTest, SelectionDecidesWhichPassDrawsEachSegment) {
  using Segs = std::set<std::pair<int, int>>;
  // Points to select, and the segments, named by end indexes, that each drawing pass must draw.
  struct Case {
    std::vector<int> selected;
    Segs plain;     // DrawTracks
    Segs selection; // DrawSelectedTracks
  };
  const Case cases[] = {
      {{}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {}},
      {{2}, {{0, 1}, {3, 4}}, {{1, 2}, {2, 3}}},
      {{0}, {{1, 2}, {2, 3}, {3, 4}}, {{0, 1}}},
      {{4}, {{0, 1}, {1, 2}, {2, 3}}, {{3, 4}}},
      {{1, 2}, {{3, 4}}, {{0, 1}, {1, 2}, {2, 3}}},
      // A selected start hides the next segment outright; the segment after a selected second
      // point is then drawn by both passes, the selection on top.
      {{0, 1}, {{1, 2}, {2, 3}, {3, 4}}, {{0, 1}, {1, 2}}},
      {{0, 1, 2, 3, 4}, {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
  };
  // Points lie 10000 apart, 10 pixels at zoom 1000 with no scroll, so screen x / 10 is the point
  // index: a line from 20 to 30 is segment (2, 3).
  const auto toSeg = [](const Line& l) { return std::make_pair(l.from.x / 10, l.to.x / 10); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected.size() << " first " << (c.selected.empty() ? -1 : c.selected[0]));
    CNet net;
    AddRun(net, {{0, 0}, {10000, 0}, {20000, 0}, {30000, 0}, {40000, 0}}, 1);
    // Selection is set after building, so the run's pens and layout are the same in every case.
    for (int i : c.selected) net.SelectPoint(i, true);
    // A clip far larger than the run, so clipping never removes a segment here.
    const CRect clip(-100000, -100000, 100000, 100000);

    RecordingDC plain;
    net.DrawTracks(plain, Doc(), 1, clip, 0);
    Segs drawn;
    // A failed insert means the same pass drew one segment twice.
    for (const Line& l : Lines(plain)) EXPECT_TRUE(drawn.insert(toSeg(l)).second);
    EXPECT_EQ(drawn, c.plain);

    RecordingDC sel;
    net.DrawSelectedTracks(sel, Doc(), clip);
    Segs highlighted;
    Segs clearance;
    for (const Line& l : Lines(sel)) {
      if (l.color == kGrey) {
        // The clearance is the pen widened by the net's minimum space on both sides, scaled like
        // the track: (20000 + 2 * space) / zoom pixels.
        EXPECT_EQ(l.width, (kPen1 + 2 * net.GetMinSpace()) / doc.zoom);
        EXPECT_TRUE(clearance.insert(toSeg(l)).second) << "clearance drawn twice";
      } else {
        // Highlights use colour set 1 of the layer, the same set DrawTracks uses when its last
        // argument is 1.
        EXPECT_EQ(l.color, doc.GetLayerColor(1, 1));
        EXPECT_EQ(l.width, kPen1 / doc.zoom);
        EXPECT_TRUE(highlighted.insert(toSeg(l)).second) << "segment drawn twice";
      }
    }
    // Each selected segment must get both a highlight and a clearance, and no other segment gets
    // either.
    EXPECT_EQ(highlighted, c.selection);
    EXPECT_EQ(clearance, c.selection);
  }
}

// With designKind 2 the selection pass draws only the highlight line, no grey clearance.
TEST_F(NetDrawTest, SelectedTracksHaveNoClearanceOutsideBoardDesigns) {
  CNet net;
  AddRun(net, {{0, 0}, {10000, 0}}, 1);
  net.SelectPoint(1, true);
  doc.designKind = 2;
  RecordingDC dc;
  net.DrawSelectedTracks(dc, Doc(), CRect(-100000, -100000, 100000, 100000));
  const std::vector<Line> lines = Lines(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, doc.GetLayerColor(1, 1));
}

TEST_F(NetDrawTest, TracksOfOneLayerWithTheirPensInTheCallersRasterOperation) {
  CNet net;
  // The returned pen index is then used as the pen of the third point, giving the second segment
  // 40000 units, 40 pixels.
  const int pen2 = net.FindOrAddPen(40000);
  AddRun(net, {{0, 0}, {100000, 0}}, 1);
  net.AddTrackPoint(100000, 50000, 1, pen2);
  AddRun(net, {{0, 100000}, {50000, 100000}}, 2);
  // A via on the layer is not a track point with a segment, so it adds no line to the count of
  // two.
  net.AddVia(200000, 0, doc.AddVia("V", 30000), 0, false);
  // Scroll is added before scaling: x 0 maps to (0 + 5000) / 1000 = 5, x 100000 to 105.
  doc.scroll = CPoint(5000, 0);

  RecordingDC dc;
  // The caller's pen and raster operation are set beforehand so the test can check that drawing
  // leaves the pen as it found it and draws in the caller's mode.
  const DcPen callerPen{PS_DOT, 3, RGB(1, 2, 3)};
  dc.SelectPen(callerPen);
  dc.SetROP2(R2_MERGEPEN);
  net.DrawTracks(dc, Doc(), 1, CRect(-1000000, -1000000, 1000000, 1000000), 0);
  std::vector<Line> lines = Lines(dc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from, CPoint(5, 0));
  EXPECT_EQ(lines[0].to, CPoint(105, 0));
  EXPECT_EQ(lines[0].width, 20);
  // Last argument 0 selects the layer's colour set 0.
  EXPECT_EQ(lines[0].color, doc.GetLayerColor(0, 1));
  EXPECT_EQ(lines[1].to, CPoint(105, 50));
  EXPECT_EQ(lines[1].width, 40);
  // Every line is drawn with the caller's raster operation, none with one of the net's own.
  for (const DcRecord& r : dc.RecordsOf(DcOp::LineTo)) EXPECT_EQ(r.rop, R2_MERGEPEN);
  EXPECT_EQ(dc.GetROP2(), R2_MERGEPEN);
  EXPECT_EQ(dc.GetPen(), callerPen);

  // Highlighted: the other colour set. Clipped: the second segment lies right of the clip.
  dc.Clear();
  // The clip spans x 0 to 90000; the first segment crosses it and is drawn whole, ending at 105,
  // while the second lies at x 100000, right of the clip, and is dropped.
  net.DrawTracks(dc, Doc(), 1, CRect(0, 0, 90000, 40000), 1);
  lines = Lines(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, doc.GetLayerColor(1, 1));
  EXPECT_EQ(lines[0].to, CPoint(105, 0));

  // Layer 2 holds the other track only.
  dc.Clear();
  // The layer argument picks runs by their own layer, so the layer-2 run alone is drawn, starting
  // at (0 + 5000) / 1000 = 5 and y 100.
  net.DrawTracks(dc, Doc(), 2, CRect(-1000000, -1000000, 1000000, 1000000), 0);
  lines = Lines(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from, CPoint(5, 100));
}

// --- Pads, holes and marks ---

class NetPadDrawTest : public NetDrawTest {
 protected:
  // Six pad points at x 0 to 500000, screen x 0 to 500, with indexes 0 to 5; point 2 is selected
  // so DrawPads leaves it to DrawSelectedPads.
  void SetUp() override {
    via = doc.AddVia("VIA", 30000);
    npth = doc.AddDrilledPad("NPTH", 40000, 80000, CPadStack::kTypeBitsNpth);
    top = doc.AddTopPad("SMD", 20000);
    tht = doc.AddDrilledPad("THT", 40000, 60000, CPadStack::kTypeBitsTht);
    net.AddVia(0, 0, via, 0, false);               // x 0
    net.AddVia(100000, 0, npth, 0, false);         // x 100
    net.AddVia(200000, 0, via, 0, false);          // x 200, selected
    net.AddVia(300000, 0, top, 90000, true);       // x 300, bottom side
    net.AddVia(400000, 0, top, 0, false);          // x 400
    net.AddVia(500000, 0, tht, 0, false);          // x 500
    net.SelectPoint(2, true);
  }

  // Screen x of the centres of the ellipses drawn.
  static std::vector<int> Centres(const RecordingDC& dc) {
    std::vector<int> xs;
    // Centre of the ellipse's bounding rectangle, the screen x of the pad point.
    for (const DcRecord& r : dc.RecordsOf(DcOp::Ellipse)) xs.push_back((r.rect.left + r.rect.right) / 2);
    return xs;
  }

  CNet net;
  int via = 0, npth = 0, top = 0, tht = 0;
  // Clip covering every pad point, so only layer, kind and side decide what is drawn.
  const CRect all{-1000000, -1000000, 1000000, 1000000};
};

TEST_F(NetPadDrawTest, PadsOfTheLayerByKindAndSide) {
  struct Case {
    int layer;
    int mode;
    std::vector<int> centres;
  };
  // The selected via at 200 is missing from every DrawPads case; the top-side pad at 300 shows
  // only on layer 2, the plated set drops the non-plated hole at 100, and layer 3 gets none of the
  // six.
  const Case cases[] = {
      {1, CNet::kPadsAll, {0, 100, 400, 500}},
      {2, CNet::kPadsAll, {0, 100, 300, 500}},  // the bottom-side pad shows on the bottom layer
      {1, CNet::kPadsPlated, {0, 400, 500}},
      {1, CNet::kPadsNonPlated, {100}},
      {3, CNet::kPadsAll, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mode " << c.mode);
    RecordingDC dc;
    net.DrawPads(dc, Doc(), c.layer, all, c.mode);
    EXPECT_EQ(Centres(dc), c.centres);
  }
  RecordingDC dc;
  net.DrawSelectedPads(dc, Doc(), 1, all);
  EXPECT_EQ(Centres(dc), std::vector<int>({200}));
  // A pad whose position lies outside the clip is not drawn.
  dc.Clear();
  // Right edge 400000 excludes the pad exactly on it, so only the pads at 0 and 100 lie inside.
  net.DrawPads(dc, Doc(), 1, CRect(-1000, -1000, 400000, 1000), CNet::kPadsAll);
  EXPECT_EQ(Centres(dc), std::vector<int>({0, 100}));
}

TEST_F(NetPadDrawTest, DrillHolesScaledButNotBelowTheMinimum) {
  struct Case {
    int percent, minDiameter, mode;
    std::vector<CRect> circles;
  };
  // Hole 80000 at x 100 and 60000 at x 500; radius = (diameter / 2) / zoom.
  const Case cases[] = {
      {100, 0, CNet::kPadsAll, {{60, -40, 140, 40}, {470, -30, 530, 30}}},
      {50, 0, CNet::kPadsAll, {{80, -20, 120, 20}, {485, -15, 515, 15}}},
      {50, 70000, CNet::kPadsAll, {{65, -35, 135, 35}, {465, -35, 535, 35}}},
      {100, 0, CNet::kPadsNonPlated, {{60, -40, 140, 40}}},
      {100, 0, CNet::kPadsPlated, {{470, -30, 530, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% min " << c.minDiameter << " mode " << c.mode);
    RecordingDC dc;
    // DrawDrillHoles takes no layer and no clip, so all drilled pads of the chosen kind are drawn.
    net.DrawDrillHoles(dc, Doc(), c.percent, c.minDiameter, c.mode);
    std::vector<CRect> rects;
    for (const DcRecord& r : dc.RecordsOf(DcOp::Ellipse)) rects.push_back(r.rect);
    EXPECT_EQ(rects, c.circles);
  }
}

TEST_F(NetPadDrawTest, SelectionMarksAroundSelectedPoints) {
  RecordingDC dc;
  net.SelectPoint(4, true);
  // The map adds 10000 before scaling: point 2 maps to (200000 + 10000) / 1000 = 210, and its mark
  // is the square 206..214 by -4..4.
  net.DrawSelectionMarks(dc, ScreenMap(CPoint(10000, 0), 1000));
  std::vector<CRect> rects;
  for (const DcRecord& r : dc.RecordsOf(DcOp::Rectangle)) rects.push_back(r.rect);
  EXPECT_EQ(rects, std::vector<CRect>({{206, -4, 214, 4}, {406, -4, 414, 4}}));
  net.SelectAll(false);
  dc.Clear();
  net.DrawSelectionMarks(dc, ScreenMap(CPoint(), 1000));
  // With nothing selected not a single record is made, not even a pen or brush selection.
  EXPECT_TRUE(dc.Records().empty());
}

// --- Hit tests ---

class NetHitTest : public NetDrawTest {
 protected:
  // Layer 1: (0,0) -> (100000,0) -> (100000,100000), pen 1 (half-width 10000).
  void SetUp() override {
    // Pen 1 gives each segment a half-width of 10000, the limit in the segment pick table.
    AddRun(net, {{0, 0}, {100000, 0}, {100000, 100000}}, 1);
    // Every point gets sub-net 7, so a hit is seen as the current sub-net changing from 0 to 7.
    for (int i = 0; i < net.GetPointCount(); ++i) net.SetPointSubNet(i, 7);
    // The box must be computed first: a point outside it, such as x 500000, is rejected before any
    // segment is tried.
    net.CalcBoundingBox(Doc());
  }
  CNet net;
};

TEST_F(NetHitTest, TrackSegmentPicks) {
  struct Case {
    CPoint pt;
    int flags;
    int32_t mask;
    int result;
    CPoint moved;
    std::vector<int> selected;
    int cursor;
  };
  // Each case gives the returned point index, the position after the call, the selection, and the
  // cursor, which starts at 2.
  const Case cases[] = {
      // Half-way: the tie goes to the segment's end.
      {{50000, 5000}, CNet::kPickSnap, Mask(1), 1, {50000, 0}, {}, 2},
      {{30000, 0}, CNet::kPickSnap, Mask(1), 0, {30000, 0}, {}, 2},
      {{50000, 10001}, CNet::kPickSnap, Mask(1), -1, {50000, 10001}, {}, 2},
      {{50000, 0}, CNet::kPickSnap, Mask(2), -1, {50000, 0}, {}, 2},
      {{50000, 0}, CNet::kPickSnap, Mask(0), 1, {50000, 0}, {}, 2},  // every layer
      {{500000, 0}, CNet::kPickSnap, Mask(1), -1, {500000, 0}, {}, 2},  // outside the box
      {{30000, 0}, CNet::kPickCursor, Mask(1), 0, {30000, 0}, {}, 0},
      {{30000, 0}, CNet::kPickSelect, Mask(1), 0, {30000, 0}, {0}, 2},
      // A toggle works on the segment's end point, whatever end was nearer.
      {{30000, 0}, CNet::kPickToggle, Mask(1), 0, {30000, 0}, {1}, 2},
      {{100000, 70000}, CNet::kPickToggle | CNet::kPickCursor, Mask(1), 2, {100000, 70000}, {2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pt " << c.pt.x << "," << c.pt.y << " flags " << c.flags);
    // A fresh copy per case, so selections and cursor changes never carry from one case into the
    // next.
    CNet n(net);
    // Cursor 2 and sub-net 0 are preset so any change the pick makes is visible.
    n.SetCursor(2);
    n.SetCurSubNet(0);
    CPoint pt = c.pt;
    EXPECT_EQ(n.HitTestTrack(Doc(), pt, c.flags, c.mask), c.result);
    EXPECT_EQ(pt, c.moved);
    EXPECT_EQ(SelectedPoints(n), c.selected);
    EXPECT_EQ(n.GetCursor(), c.cursor);
    // On any hit the current sub-net becomes that of the hit point, 7 here; on a miss it stays 0.
    EXPECT_EQ(n.GetCurSubNet(), c.result >= 0 ? 7u : 0u);
    ExpectCountersMatchBits(n);
  }
}

TEST_F(NetHitTest, TrackPointPicksByDesignKind) {
  struct Case {
    int kind;
    CPoint pt;
    int flags;
    int result;
    CPoint moved;
    std::vector<int> selected;
  };
  // Results are point indexes; moved is where the pick point ends after snapping.
  const Case cases[] = {
      // Near a point: that point.
      {1, {99000, 3000}, CNet::kPickSnap, 1, {100000, 0}, {}},
      {1, {99000, 3000}, CNet::kPickPointOnly, 1, {100000, 0}, {}},
      // A track's start has the width of its first segment.
      {1, {1000, 9000}, CNet::kPickSnap, 0, {0, 0}, {}},
      // On a segment: its nearer end, unless the flags keep the end point.
      {1, {30000, 2000}, CNet::kPickSnap, 0, {0, 0}, {}},
      {1, {70000, 2000}, CNet::kPickSnap, 1, {100000, 0}, {}},
      {1, {30000, 2000}, CNet::kPickSelect, 1, {100000, 0}, {1}},
      {1, {30000, 2000}, CNet::kPickCurNet, 1, {100000, 0}, {}},
      {1, {30000, 2000}, CNet::kPickKeepEnd | CNet::kPickToggle, 1, {100000, 0}, {1}},
      // Panel and schematic designs pick points only.
      {2, {30000, 2000}, CNet::kPickSnap, -1, {30000, 2000}, {}},
      {2, {99000, 3000}, CNet::kPickSnap, 1, {100000, 0}, {}},
      {3, {30000, 2000}, CNet::kPickSnap, 0, {0, 0}, {}},  // within 1.5 mm of the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " pt " << c.pt.x << "," << c.pt.y << " flags " << c.flags);
    doc.designKind = c.kind;
    CNet n(net);
    CPoint pt = c.pt;
    EXPECT_EQ(n.HitTestTrackPoint(Doc(), pt, c.flags, Mask(1)), c.result);
    EXPECT_EQ(pt, c.moved);
    EXPECT_EQ(SelectedPoints(n), c.selected);
    // No case here passes kPickSplit, so the point count stays three.
    EXPECT_EQ(n.GetPointCount(), 3);
  }
}

TEST_F(NetHitTest, SchematicTrackPointsArePickedWithinOneAndAHalfMillimetres) {
  CNet wide;
  AddRun(wide, {{0, 0}, {400000, 0}}, 1);
  wide.CalcBoundingBox(Doc());
  wide.GrowBox(0, 200000);  // the pick reaches past the copper's margin
  // (100000, 25000) is 25000 off the line, beyond the half-width of 10000, so kinds 1 and 2 miss;
  // kind 3 hits the start because 103078 is below 150000.
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    doc.designKind = kind;
    CPoint pt(100000, 25000);  // 103 078 from the start, 25 000 off the centre line
    EXPECT_EQ(wide.HitTestTrackPoint(Doc(), pt, CNet::kPickSnap, Mask(1)), kind == 3 ? 0 : -1);
  }
}

TEST_F(NetHitTest, GrabbingASegmentPutsACornerIntoIt) {
  CNet longNet;
  AddRun(longNet, {{0, 0}, {1000000, 0}}, 1);  // 10 mm
  longNet.CalcBoundingBox(Doc());
  CPoint pt(500000, 3000);
  // The grab point is projected onto the segment and a corner is inserted there as point 1;
  // kPickCursor moves the cursor to it.
  EXPECT_EQ(longNet.HitTestTrackPoint(Doc(), pt, CNet::kPickSplit | CNet::kPickCursor, Mask(1)), 1);
  EXPECT_EQ(pt, CPoint(500000, 0));
  ASSERT_EQ(longNet.GetPointCount(), 3);
  EXPECT_EQ(longNet.GetPointPos(1), CPoint(500000, 0));
  EXPECT_EQ(longNet.GetCursor(), 1);
  // Too near an end (m = 1.27 mm): no corner, the nearer end is taken.
  pt = CPoint(950000, 0);
  EXPECT_EQ(longNet.HitTestTrackPoint(Doc(), pt, CNet::kPickSplit, Mask(1)), 2);
  EXPECT_EQ(longNet.GetPointCount(), 3);
  EXPECT_EQ(pt, CPoint(1000000, 0));
}

TEST_F(NetHitTest, WholeTrackSelectsOrTogglesItsRun) {
  // A second run at y 200000 becomes points 3 and 4.
  AddRun(net, {{0, 200000}, {100000, 200000}}, 1);
  net.CalcBoundingBox(Doc());
  net.SelectPoint(1, true);
  CPoint pt(50000, 1000);
  // A toggle flips every point of the run 0..2: point 1 was selected and goes off, 0 and 2 come
  // on; the return value and pick point are the run's start.
  EXPECT_EQ(net.HitTestWholeTrack(Doc(), pt, CNet::kPickToggle, Mask(1)), 0);
  EXPECT_EQ(pt, CPoint(0, 0));
  EXPECT_EQ(SelectedPoints(net), std::vector<int>({0, 2}));
  EXPECT_EQ(net.GetCursor(), 1);  // the segment found
  ExpectCountersMatchBits(net);

  pt = CPoint(60000, 200000);
  // kPickSelect adds the whole second run, points 3 and 4, and returns its start, 3.
  EXPECT_EQ(net.HitTestWholeTrack(Doc(), pt, CNet::kPickSelect | CNet::kPickCursor, Mask(1)), 3);
  EXPECT_EQ(SelectedPoints(net), std::vector<int>({0, 2, 3, 4}));
  EXPECT_EQ(net.GetCursor(), 3);
  pt = CPoint(60000, 200000);
  // On layer 2 there is no run, so the pick fails.
  EXPECT_EQ(net.HitTestWholeTrack(Doc(), pt, CNet::kPickSelect, Mask(2)), -1);
  ExpectCountersMatchBits(net);
}

TEST_F(NetDrawTest, PinsByPadOutlineOrByDistance) {
  const int top = doc.AddTopPad("SMD", 20000);
  CNet net;
  // Pin 0 on the top side at the origin, pin 1 on the bottom side at x 100000; both use the top
  // pad padstack.
  net.AddPin(0, 0, 3, 0, top, 0, false, 1);
  net.AddPin(100000, 0, 3, 1, top, 0, true, 2);
  // The current sub-net must take this word exactly as stored, as the sub-net check below
  // requires.
  net.GetPin(1).subNetWord = 0x8005;
  struct Case {
    int kind;
    CPoint pt;
    int32_t mask;
    int result;
  };
  const Case cases[] = {
      {1, {15000, 0}, Mask(1), 0},   {1, {15000, 0}, Mask(2), -1},  {1, {25000, 0}, Mask(1), -1},
      {1, {110000, 0}, Mask(2), 1},  {1, {110000, 0}, Mask(1), -1},  // the bottom-side pin
      {2, {0, 140000}, Mask(1), 0},  {3, {0, 140000}, Mask(2), -1},  {1, {0, 140000}, Mask(1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " pt " << c.pt.x << "," << c.pt.y);
    doc.designKind = c.kind;
    net.SetCurSubNet(0);
    CPoint pt = c.pt;
    EXPECT_EQ(net.HitTestPin(Doc(), pt, CNet::kPickSnap, c.mask), c.result);
    // A hit snaps the pick point onto the pin's position; a miss leaves it unchanged.
    EXPECT_EQ(pt, c.result < 0 ? c.pt : net.GetPin(c.result).x == 0 ? CPoint(0, 0) : CPoint(100000, 0));
    EXPECT_EQ(net.GetCurSubNet(), c.result < 0 ? 0u : net.GetPin(c.result).subNetWord);
  }
}

TEST_F(NetDrawTest, ViasAndFreePadsAreTellApartByTheirPadstacks) {
  const int via = doc.AddVia("VIA", 30000);
  const int pad = doc.AddGeneralPad("PAD", 30000);
  const int top = doc.AddTopPad("SMD", 30000);
  CNet net;
  net.AddVia(0, 0, via, 0, false);
  net.AddVia(200000, 0, pad, 0, false);
  net.AddVia(400000, 0, top, 0, true);  // bottom side
  net.CalcBoundingBox(Doc());
  struct Case {
    bool via;
    CPoint pt;
    int32_t mask;
    int flags;
    int result;
  };
  // HitTestVia takes only the via padstack; HitTestFreePad takes the general pad and, on layer 2,
  // the bottom-side top pad.
  const Case cases[] = {
      {true, {10000, 10000}, Mask(1), CNet::kPickSnap, 0},
      {false, {10000, 10000}, Mask(1), CNet::kPickSnap, -1},
      {false, {210000, 0}, Mask(2), CNet::kPickSnap, 1},
      {true, {210000, 0}, Mask(2), CNet::kPickSnap, -1},
      {false, {410000, 0}, Mask(2), CNet::kPickSnap, 2},
      {false, {410000, 0}, Mask(1), CNet::kPickSnap, -1},
      {false, {210000, 0}, Mask(2), CNet::kPickSelect | CNet::kPickCursor, 1},
      {true, {0, 0}, Mask(1), CNet::kPickToggle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.via ? "via " : "pad ") << c.pt.x << " flags " << c.flags);
    CNet n(net);
    n.SetCursor(2);
    CPoint pt = c.pt;
    const int r = c.via ? n.HitTestVia(Doc(), pt, c.flags, c.mask) : n.HitTestFreePad(Doc(), pt, c.flags, c.mask);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(pt, r < 0 ? c.pt : n.GetPointPos(r));
    // Cursor moves to the hit only with kPickCursor, else it keeps the preset 2.
    EXPECT_EQ(n.GetCursor(), (c.flags & CNet::kPickCursor) ? r : 2);
    // Either kPickSelect or kPickToggle leaves exactly the hit point selected, starting from no
    // selection.
    EXPECT_EQ(SelectedPoints(n), (c.flags & (CNet::kPickSelect | CNet::kPickToggle)) ? std::vector<int>{r}
                                                                                     : std::vector<int>{});
    ExpectCountersMatchBits(n);
  }
}

TEST_F(NetDrawTest, FreePadNearIsASquareOpenToTheRightAndBottom) {
  const int pad = doc.AddGeneralPad("PAD", 1000);
  CNet net;
  net.AddVia(0, 0, doc.AddVia("VIA", 1000), 0, false);  // vias are never taken
  net.AddVia(0, 0, pad, 0, false);
  // Growing the box to 100000 on each side keeps every pick below inside it.
  net.GrowBox(-100000, -100000);
  net.GrowBox(100000, 100000);
  struct Case {
    CPoint pt;
    int result;
  };
  // Offsets of +25000 on x or y still hit the pad at the origin; the same offsets negative miss.
  const Case cases[] = {{{24999, 0}, 1}, {{25000, 0}, 1}, {{-25000, 0}, -1}, {{0, -25000}, -1}, {{0, 25000}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
    CPoint pt = c.pt;
    EXPECT_EQ(net.HitTestFreePadNear(Doc(), pt, CNet::kPickSnap), c.result);
    EXPECT_EQ(pt, c.result < 0 ? c.pt : CPoint(0, 0));
  }
}

TEST_F(NetHitTest, FindItemSelectsOrTogglesTheWholeNet) {
  const int pad = doc.AddGeneralPad("PAD", 20000);
  net.AddVia(300000, 0, pad, 0, false);
  // Points are 0..2 (track) and 3 (pad); the two pins are held apart from them.
  net.AddPin(300000, 0, 0, 0, pad, 0, false, 3);  // under the pad point: the pin comes first
  net.AddPin(500000, 0, 0, 1, pad, 0, false, 3);

  CPoint pt(50000, 0);  // half-way: ties go to the segment's start
  EXPECT_TRUE(net.FindItemAt(Doc(), pt, CNet::kPickSnap, Mask(1)));
  EXPECT_EQ(pt, CPoint(0, 0));
  EXPECT_EQ(net.GetSelectedCount(), 0);
  pt = CPoint(60000, 0);
  // kPickSelect selects the whole net; the count of 4 equals the four points.
  EXPECT_TRUE(net.FindItemAt(Doc(), pt, CNet::kPickSelect, Mask(1)));
  EXPECT_EQ(pt, CPoint(100000, 0));
  EXPECT_EQ(net.GetSelectedCount(), 4);
  pt = CPoint(505000, 0);
  // Pin 1 is found on layer 2; since the net was all selected, the toggle clears it.
  EXPECT_TRUE(net.FindItemAt(Doc(), pt, CNet::kPickToggle, Mask(2)));
  EXPECT_EQ(pt, CPoint(500000, 0));
  EXPECT_EQ(net.GetSelectedCount(), 0);
  net.SelectPoint(0, true);
  pt = CPoint(300000, 5000);
  EXPECT_TRUE(net.FindItemAt(Doc(), pt, CNet::kPickToggle, Mask(1)));
  EXPECT_EQ(net.GetSelectedCount(), 0);  // something was selected: the toggle clears the net
  pt = CPoint(50000, 0);
  // Mask(3) finds nothing at this spot, and the pick point is left unchanged.
  EXPECT_FALSE(net.FindItemAt(Doc(), pt, CNet::kPickSelect, Mask(3)));
  EXPECT_EQ(pt, CPoint(50000, 0));
  ExpectCountersMatchBits(net);
}

// --- Rectangle selections ---

TEST_F(NetDrawTest, RectangleSelectionsByKindAndLayer) {
  const int via = doc.AddVia("VIA", 20000);
  const int pad = doc.AddGeneralPad("PAD", 20000);
  CNet net;
  AddRun(net, {{0, 0}, {100000, 0}, {100000, 100000}}, 1);  // 0..2
  AddRun(net, {{0, 300000}, {100000, 300000}}, 2);           // 3..4
  net.AddVia(50000, 50000, via, 0, false);                  // 5
  net.AddVia(60000, 50000, pad, 0, false);                  // 6
  net.CalcBoundingBox(Doc());
  // Point 0 at (0, 0) lies inside; points 1 and 2 lie on x 100000 and are outside.
  const CRect rect(0, -10000, 100000, 200000);  // right edge x = 100000 is outside
  struct Case {
    const char* what;
    int32_t mask;
    bool found;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {"points", Mask(1), true, {0}},
      {"points", Mask(2), false, {}},
      {"pads", Mask(1), true, {6}},
      {"vias", Mask(1), true, {5}},
      {"crossing", Mask(1), true, {0, 1, 2}},
      {"crossing", Mask(2), false, {}},
      {"net", Mask(1), true, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " mask " << c.mask);
    CNet n(net);
    const std::string what = c.what;
    bool found = false;
    // One of five selection methods is chosen by the case name; each returns whether it selected
    // anything.
    if (what == "points") found = n.SelectTrackPointsInRect(rect, CNet::kPickSelect, c.mask);
    if (what == "pads") found = n.SelectPadsInRect(Doc(), rect, CNet::kPickSelect);
    if (what == "vias") found = n.SelectViasInRect(Doc(), rect, CNet::kPickSelect);
    if (what == "crossing") found = n.SelectTracksCrossingRect(rect, CNet::kPickSelect, c.mask);
    if (what == "net") found = n.SelectNetInRect(Doc(), rect, CNet::kPickSelect, c.mask);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(SelectedPoints(n), c.selected);
    ExpectCountersMatchBits(n);
  }

  // A shape's pads are its pad points, whatever their padstacks' usage.
  doc.shapeEditDoc = true;
  CNet n(net);
  EXPECT_TRUE(n.SelectPadsInRect(Doc(), rect, CNet::kPickSelect));
  EXPECT_EQ(SelectedPoints(n), std::vector<int>({5, 6}));
  // Toggling twice gives back the old selection.
  n.SelectPoint(0, true);
  // The toggle flips all points of segments crossing the rect, 0, 1 and 2: 0 goes off, 1 and 2
  // come on; points 5 and 6 stay.
  EXPECT_TRUE(n.SelectTracksCrossingRect(rect, CNet::kPickToggle, Mask(1)));
  EXPECT_EQ(SelectedPoints(n), std::vector<int>({1, 2, 5, 6}));
  EXPECT_TRUE(n.SelectTracksCrossingRect(rect, CNet::kPickToggle, Mask(1)));
  EXPECT_EQ(SelectedPoints(n), std::vector<int>({0, 5, 6}));
  ExpectCountersMatchBits(n);
  // A rectangle that misses the net's box finds nothing.
  EXPECT_FALSE(n.SelectNetInRect(Doc(), CRect(900000, 900000, 1000000, 1000000), CNet::kPickSelect, Mask(1)));
}

// --- Status texts ---

TEST_F(NetDrawTest, StatusLineOfTheCurrentNet) {
  const int via = doc.AddVia("VIA", 20000);  // padstack 0: "Via:1"
  // Name shown after "Net:" in both status texts.
  CNet net("GND");
  const int pen2 = net.FindOrAddPen(30000);
  // Pen 30000 on layer 3 is what the track status shows as L:3 W:0.300 mm.
  AddRun(net, {{0, 0}, {100000, 0}}, 3, pen2);  // 0, 1
  net.AddVia(0, 0, via, 0, false);              // 2
  // Layer 4 point with pen 0 and no following point: the cursor on it gives the bare "Ready".
  net.AddTrackPoint(5, 5, 4, 0);                // 3: a start with nothing after it
  // Five pins at x 0 to 4 give the "5 Pins" count.
  for (int i = 0; i < 5; ++i) net.AddPin(i, 0, 0, i, via, 0, false, 1);
  struct Case {
    int subNets;
    int cursor;
    const char* text;
  };
  const Case cases[] = {
      {1, 0, "Net: GND 5 Pins, Ready, L:3 W:0.300 mm "},
      {1, 1, "Net: GND 5 Pins, Ready, L:3 W:0.300 mm "},
      {1, 2, "Net: GND 5 Pins, Ready, Via:1"},
      {1, 3, "Ready"},
      {3, 1, "Net: GND 5 Pins, ToDo: 2, L:3 W:0.300 mm "},
      {3, 2, "Net: GND 5 Pins, ToDo: 2, Via:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    net.SetSubNetCount(c.subNets);
    net.SetCursor(c.cursor);
    EXPECT_EQ(net.GetStatusText(Doc()), c.text);
  }
  net.SetSubNetCount(2);
  // Short text for two sub-nets: one connection left, and GetToDo agrees.
  EXPECT_EQ(net.GetStatusTextShort(Doc()), "Net: GND, Pins: 5, ToDo: 1");
  EXPECT_EQ(net.GetToDo(), 1);
  net.SetSubNetCount(5);  // no two pins joined: the to-do count is the sub-net count itself
  EXPECT_EQ(net.GetStatusTextShort(Doc()), "Net: GND, Pins: 5, ToDo: 4");
  EXPECT_EQ(net.GetToDo(), 5);
  doc.displayUnit = 2;
  net.SetSubNetCount(1);
  net.SetCursor(0);
  // 30000 units are 0.3 mm, about 11.81 mil, shown as 11 mil when displayUnit is 2.
  EXPECT_EQ(net.GetStatusText(Doc()), "Net: GND 5 Pins, Ready, L:3 W:11 mil ");
  CNet lone;
  lone.AddTrackPoint(0, 0, 1, 0);
  // An unnamed net with one lone point shows only "Ready", no net or pin part.
  EXPECT_EQ(lone.GetStatusText(Doc()), "Ready");
  // A net with no copper has no island: nothing to do, never -1.
  EXPECT_EQ(CNet("Zero").GetStatusTextShort(Doc()), "Net: Zero, Pins: 0, ToDo: 0");
}

}  // namespace net_draw_test
