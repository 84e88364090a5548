/*
 * Unit tests for CDrawRecArray, the vertex list of graphic lines, covering adding, deleting,
 * copying, selecting, hit tests, transforms and the run comparison used by template import. Each
 * test builds a drawing with the fixture's Make and the M, D, N and Sel helpers, runs one
 * operation, and checks the compact Text form, the selection count and the current vertex.
 * DeleteSelected is also run against LiteralDelete on thousands of random drawings. That walk
 * removes one vertex at a time on top of LiteralDrawing, and the bulk code must match it record
 * for record.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/DrawRecArray.h"
#include "model/DrawRecFixture.h"
#include "model/LayerArray.h"

using namespace drawrec_test;

namespace draw_rec_edit_test {

// Passed where a layer mask is expected. As -1 every bit is set, so the tests use it to match
// vertices on any layer.
constexpr int32_t kAllLayers = -1;

// --- Adding and removing ---

TEST(DrawRecEditTest, AddInsertAndStartPolyline) {
  CDrawRecArray a;
  a.SetCurPoint(0);
  // The last argument is the vertex's block. Vertex 1 gets block 1 here, which GetBlock(2) reads
  // back after the insert below shifts it.
  a.AddPoint(0, 0, kSilk, 0, 0);
  a.AddPoint(10, 0, kSilk, 2, 1);
  // AddPoint does not move the current vertex: it is still 0 after two additions.
  EXPECT_EQ(a.GetCurPoint(), 0);
  a.InsertPoint(1, 5, 5, kSilk, 3, 0);
  EXPECT_EQ(Text(a), "M0,0 D3:5,5 D2:10,0");
  // Inserting at index 1 pushed the (10, 0) vertex to index 2, and its block went with it.
  EXPECT_EQ(a.GetBlock(2), 1);
  a.StartPolyline(20, 20, 30, 30, 22, 4, 7);
  EXPECT_EQ(Text(a), "M0,0 D3:5,5 D2:10,0 M20,20@22 D4:30,30@22");
  // Unlike AddPoint, StartPolyline makes the new segment's end (index 4) current. The block lands
  // on the new move at index 3.
  EXPECT_EQ(a.GetCurPoint(), 4);
  EXPECT_EQ(a.GetBlock(3), 7);
  EXPECT_EQ(a.GetSelCount(), 0);
}

TEST(DrawRecEditTest, DeletePoint) {
  struct Case {
    const char* what;
    std::vector<CDrawRec> in;
    int n;
    bool ok;
    const char* out;
  };
  // Deleting a move joins the vertices after it to the polyline before. Deleting a first vertex
  // makes the next drawing vertex a move. An index out of range returns false and changes nothing.
  const Case cases[] = {
      {"a move joins its polyline to the one before", {M(0, 0), D(1, 0), M(2, 0), D(3, 0)}, 2, true, "M0,0 D1:1,0 D1:3,0"},
      {"a drawing vertex", {M(0, 0), D(1, 0, 2), D(2, 0, 3)}, 1, true, "M0,0 D3:2,0"},
      {"the first vertex leaves a move first", {M(0, 0), D(1, 0, 2), D(2, 0, 3)}, 0, true, "M1,0 D3:2,0"},
      {"the first vertex before a move", {M(0, 0), M(1, 0), D(2, 0)}, 0, true, "M1,0 D1:2,0"},
      {"past the end", {M(0, 0), D(1, 0)}, 2, false, "M0,0 D1:1,0"},
      {"negative", {M(0, 0), D(1, 0)}, -1, false, "M0,0 D1:1,0"},
      {"empty", {}, 0, false, ""},
  };
  // Each case starts from a fresh array so no deletion leaks into the next case.
  for (const Case& c : cases) {
    CDrawRecArray a = Make(c.in);
    EXPECT_EQ(a.DeletePoint(c.n), c.ok) << c.what;
    EXPECT_EQ(Text(a), c.out) << c.what;
  }
}

TEST(DrawRecEditTest, DeletePointDeselectsAndClampsTheCurrentVertex) {
  CDrawRecArray a = Make({M(0, 0), D(1, 0), Sel(D(2, 0))});
  a.SetCurPoint(2);
  // Vertex 2 is both current and selected. Deleting it drops the selection count to 0 and pulls
  // the current vertex back to 1, the new last index.
  EXPECT_TRUE(a.DeleteCurPoint());
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_EQ(a.GetCurPoint(), 1);
  a.DeletePoint(0);
  a.DeletePoint(0);
  // After the two deletions the drawing is empty, yet the current vertex is 0 rather than -1.
  EXPECT_EQ(a.GetCurPoint(), 0);
  // On an empty drawing there is nothing to delete, so the call returns false.
  EXPECT_FALSE(a.DeleteCurPoint());
}

TEST(DrawRecEditTest, DeleteSelected) {
  struct Case {
    const char* what;
    std::vector<CDrawRec> in;
    const char* out;
  };
  // A polyline of three or more vertices loses only its selected vertex, and a removed move makes
  // its successor the new move. A polyline of two or fewer vertices goes whole, as LiteralDelete
  // does.
  const Case cases[] = {
      {"selected move of three vertices", {Sel(M(0, 0)), D(1, 0, 2), D(2, 5, 3)}, "M1,0 D3:2,5"},
      {"end of two vertices", {M(9, 9), D(8, 8), M(0, 0), Sel(D(1, 0))}, "M9,9 D1:8,8"},
      {"move of two vertices", {Sel(M(0, 0)), D(1, 0), M(9, 9), D(8, 8)}, "M9,9 D1:8,8"},
      {"lone move", {M(0, 0), D(1, 0), Sel(M(5, 5)), M(6, 6), D(7, 7)}, "M0,0 D1:1,0 M6,6 D1:7,7"},
      {"middle vertex", {M(0, 0), Sel(D(1, 0)), D(2, 0), D(3, 0)}, "M0,0 D1:2,0 D1:3,0"},
      {"vertex without pen joins what follows to the polyline before", {M(0, 0), D(1, 0), Sel(N(2, 0)), D(3, 0)},
       "M0,0 D1:1,0 D1:3,0"},
      {"two of four", {M(0, 0), Sel(D(1, 0)), Sel(D(2, 0)), D(3, 0)}, "M0,0 D1:3,0"},
      {"all of three", {Sel(M(0, 0)), Sel(D(1, 0)), Sel(D(2, 0)), M(5, 5), D(6, 6)}, "M5,5 D1:6,6"},
      {"the first vertex without pen", {Sel(N(0, 0)), D(1, 0), D(2, 0)}, "M1,0 D1:2,0"},
      {"the first vertex is left alone when it stays", {D(0, 0), D(1, 0), Sel(D(2, 0)), D(3, 0)}, "D1:0,0 D1:1,0 D1:3,0"},
      {"nothing selected", {M(0, 0), D(1, 0)}, "M0,0 D1:1,0"},
  };
  for (const Case& c : cases) {
    CDrawRecArray a = Make(c.in);
    a.SetCurPoint(static_cast<int>(c.in.size()) - 1);
    a.DeleteSelected();
    EXPECT_EQ(Text(a), c.out) << c.what;
    EXPECT_EQ(a.GetSelCount(), 0) << c.what;
    EXPECT_LE(a.GetCurPoint(), std::max(0, a.GetSize() - 1)) << c.what;
  }
}

// Deleting the selection one vertex at a time from the end, as written: the removal of a vertex
// deselects it, clamps the current vertex and leaves a move first.
struct LiteralDelete : LiteralDrawing {
  // After index 0 is removed, a new first vertex with a pen above 0 becomes a move, so the drawing
  // still starts with one.
  void Remove(int n) {
    LiteralDrawing::Remove(n);
    if (n == 0 && !r.empty() && Pen(0) > 0) r[0].SetPen(0);
  }
  // The walk runs from the end, so erasing at n never shifts the indexes still to be visited.
  void DeleteSelected() {
    for (int n = Last(); n >= 0; --n) {
      // Past a polyline that went whole, the indexes above it were done already.
      if (n > Last() || !r[static_cast<size_t>(n)].IsSelected()) continue;
      // A vertex without pen belongs to no polyline and is removed alone.
      if (!r[static_cast<size_t>(n)].HasPen()) {
        Remove(n);
        continue;
      }
      // RunStart walks back over pens above 0 to the polyline's move, and RunEnd walks forward to
      // its last segment.
      const int s = RunStart(n);
      const int e = RunEnd(n);
      // With three or more vertices only n goes. If n was the move, the vertex that slides into n
      // becomes the move, so M0 D1 D2 with M selected leaves M1 D2.
      if (e - s + 1 > 2) {
        const bool wasMove = Pen(n) == 0;
        Remove(n);
        if (wasMove) r[static_cast<size_t>(n)].SetPen(0);
      } else {
        // Removed from the end down, so e and s stay valid while the run shrinks.
        for (int k = e; k >= s; --k) Remove(k);
      }
    }
    // Remove clamps only when something is removed. This Clamp also brings a starting current
    // vertex that was out of range back into range when nothing was selected.
    Clamp();
  }
};

TEST(DrawRecEditTest, BulkDeleteEqualsDeletingOneAtATime) {
  std::mt19937 rng(99);
  // The seed is fixed so a failing round repeats. Sizes cycle from 1 to 50 and the selection rate
  // from one in 1 to one in 4.
  for (int round = 0; round < 3000; ++round) {
    const std::vector<CDrawRec> in = RandomDrawing(rng, 1 + round % 50, 1 + round % 4);
    CDrawRecArray a = Make(in);
    LiteralDelete lit;
    lit.r = in;
    lit.selB = a.GetSelCount();
    // The value ranges from -5 to 54 and often falls outside the drawing, so both sides must agree
    // on clamping.
    lit.cur = static_cast<int>(rng() % 60) - 5;
    a.SetCurPoint(lit.cur);
    a.DeleteSelected();
    lit.DeleteSelected();
    // Whole records are compared, including blocks, which RandomDrawing sets to each vertex's
    // original index.
    ASSERT_EQ(a.GetRecords(), lit.r) << "round " << round << " from " << Text(in);
    ASSERT_EQ(a.GetCurPoint(), lit.cur) << "round " << round;
    ASSERT_EQ(a.GetSelCount(), lit.selB) << "round " << round;
  }
}

TEST(DrawRecEditTest, DeleteSegment) {
  struct Case {
    const char* what;
    int n;
    const char* out;
  };
  // M0 D1 D2 D3
  const Case cases[] = {
      {"middle segment splits in two", 2, "M0,0 D1:1,0 M2,0 D3:3,0"},
      {"first segment", 1, "M1,0 D2:2,0 D3:3,0"},
      {"last segment", 3, "M0,0 D1:1,0 D2:2,0"},
      {"a move has no segment", 0, "M0,0 D1:1,0 D2:2,0 D3:3,0"},
      {"past the end", 4, "M0,0 D1:1,0 D2:2,0 D3:3,0"},
  };
  for (const Case& c : cases) {
    // Segment n ends at vertex n. Deleting the middle segment turns vertex 2 into a move. Deleting
    // an end segment removes the vertex it strands and makes the next vertex the move where
    // needed.
    CDrawRecArray a = Make({M(0, 0), D(1, 0, 1), D(2, 0, 2), D(3, 0, 3)});
    // The last vertex is current, so removing the last segment must pull it under the new size.
    a.SetCurPoint(3);
    a.DeleteSegment(c.n);
    EXPECT_EQ(Text(a), c.out) << c.what;
    EXPECT_LT(a.GetCurPoint(), a.GetSize()) << c.what;
  }
  CDrawRecArray b = Make({M(9, 9), D(8, 8), M(0, 0), D(1, 0)});
  b.DeleteSegment(3);
  EXPECT_EQ(Text(b), "M9,9 D1:8,8");
  CDrawRecArray first = Make({M(0, 0), D(1, 0), M(5, 5), D(6, 6)});
  first.DeleteSegment(1);
  EXPECT_EQ(Text(first), "M5,5 D1:6,6");
}

TEST(DrawRecEditTest, CopySelected) {
  struct Case {
    const char* what;
    std::vector<CDrawRec> in;
    const char* out;
  };
  const Case cases[] = {
      {"last two vertices: the one before starts the copy",
       {M(0, 0), D(1, 0, 2), Sel(D(2, 0, 3)), Sel(D(3, 0, 4))},
       "M0,0 D2:1,0 D3:2,0 D4:3,0 M1,0* D3:2,0* D4:3,0*"},
      {"a move and the segment out of the stretch",
       {Sel(M(0, 0)), Sel(D(1, 0, 2)), D(2, 0, 3), D(3, 0, 4)},
       "M0,0 D2:1,0 D3:2,0 D4:3,0 M0,0* D2:1,0* D3:2,0*"},
      {"one middle vertex takes both its segments",
       {M(0, 0), D(1, 0, 2), Sel(D(2, 0, 3)), D(3, 0, 4), M(7, 7, 22), Sel(D(8, 8, 1, 22))},
       "M0,0 D2:1,0 D3:2,0 D4:3,0 M7,7@22 D1:8,8@22 M1,0* D3:2,0* D4:3,0* M7,7*@22 D1:8,8*@22"},
      {"a lone move", {M(0, 0), D(1, 0), Sel(M(5, 5))}, "M0,0 D1:1,0 M5,5 M5,5*"},
      {"a vertex without pen is copied as it is", {Sel(N(4, 4)), D(5, 5)}, "N4,4 D1:5,5 N4,4* D1:5,5*"},
      {"nothing selected", {M(0, 0), D(1, 0)}, "M0,0 D1:1,0"},
  };
  for (const Case& c : cases) {
    CDrawRecArray a = Make(c.in);
    a.SetBlock(0, 5);
    // Each selected stretch is appended with the segments into and out of it, and the vertex
    // before it starts the copy as a move. The copies are selected and the originals are cleared.
    a.CopySelected();
    EXPECT_EQ(Text(a), c.out) << c.what;
    int selected = 0;
    for (int i = 0; i < a.GetSize(); ++i) selected += a.IsSelected(i) ? 1 : 0;
    // The kept counter must agree with a fresh count of the selection flags.
    EXPECT_EQ(a.GetSelCount(), selected) << c.what;
    for (int i = static_cast<int>(c.in.size()); i < a.GetSize(); ++i) EXPECT_EQ(a.GetBlock(i), 0) << c.what;
  }
}

// --- Selection ---

TEST(DrawRecEditTest, SelectionCounters) {
  CDrawRecArray a = Make({M(0, 0), D(1, 0), M(5, 5), D(6, 5), D(7, 5)});
  EXPECT_TRUE(a.SelectPoint(1, true));
  EXPECT_FALSE(a.SelectPoint(1, true));
  EXPECT_EQ(a.GetSelCount(), 1);
  a.SetCurPoint(3);
  // SelectRun works on the current vertex's polyline and returns how many vertices it newly
  // selects: 3, then 0 on the repeat.
  EXPECT_EQ(a.SelectRun(true), 3);
  EXPECT_EQ(a.SelectRun(true), 0);
  EXPECT_EQ(a.GetSelCount(), 4);
  // SelectAll returns the resulting selection count: 5 after selecting, although only one vertex
  // changed, and 0 after clearing.
  EXPECT_EQ(a.SelectAll(true), 5);
  EXPECT_EQ(a.SelectAll(false), 0);
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_FALSE(a.IsSelected(3));
  CDrawRecArray empty;
  EXPECT_EQ(empty.SelectAll(true), 0);
  EXPECT_EQ(empty.SelectRun(true), 0);
}

TEST(DrawRecEditTest, SelectRunsInRect) {
  // A square on 21, a line on 22 crossing the rectangle, a line on 21 beside it.
  auto make = [] {
    return Make({M(0, 0), D(100, 0), D(100, 100), D(0, 100), D(0, 0), M(50, -50, 22), D(50, 150, 1, 22),
                 M(500, 0), D(600, 0)});
  };
  const CRect rect(90, 40, 110, 60);  // meets the square's right side and nothing else of 21
  CDrawRecArray a = make();
  // The rectangle touches only the square's right side, yet all five of its vertices are selected.
  EXPECT_TRUE(a.SelectRunsInRect(rect, 0x4, LayerBitMask[kSilk]));
  EXPECT_EQ(Text(a), "M0,0* D1:100,0* D1:100,100* D1:0,100* D1:0,0* M50,-50@22 D1:50,150@22 M500,0 D1:600,0");
  EXPECT_EQ(a.GetSelCount(), 5);

  CDrawRecArray b = make();
  b.SelectPoint(5, true);
  // Here the crossed runs flip: the square and vertex 6 become selected, while vertex 5, selected
  // beforehand, is cleared.
  EXPECT_TRUE(b.SelectRunsInRect(CRect(0, 40, 200, 60), 0x10, kAllLayers));
  EXPECT_EQ(Text(b), "M0,0* D1:100,0* D1:100,100* D1:0,100* D1:0,0* M50,-50@22 D1:50,150*@22 M500,0 D1:600,0");

  CDrawRecArray c = make();
  EXPECT_FALSE(c.SelectRunsInRect(CRect(200, 200, 300, 300), 0x4, kAllLayers));
  // Layer 27 holds none of the lines, so nothing matches and false is returned.
  EXPECT_FALSE(c.SelectRunsInRect(rect, 0x4, LayerBitMask[27]));
  EXPECT_EQ(c.GetSelCount(), 0);
}

TEST(DrawRecEditTest, SelectPointsInRect) {
  CDrawRecArray a = Make({M(0, 0), D(10, 0), D(10, 10), N(5, 5), M(5, 5, 22), D(9, 9, 1, 22)});
  a.SelectPoint(1, true);
  // Right and bottom edges are outside: (10, 0) and (10, 10) do not match.
  EXPECT_TRUE(a.SelectPointsInRect(CRect(0, 0, 10, 10), 0x10, kAllLayers));
  EXPECT_EQ(Text(a), "M0,0* D1:10,0* D1:10,10 N5,5 M5,5*@22 D1:9,9*@22");
  // Matching vertices flip again: vertices 0 and 1 are cleared and vertex 2 is selected. The
  // layer-22 pair lies outside the mask and stays as it was.
  EXPECT_TRUE(a.SelectPointsInRect(CRect(0, 0, 11, 11), 0x10, LayerBitMask[kSilk]));
  EXPECT_EQ(Text(a), "M0,0 D1:10,0 D1:10,10* N5,5 M5,5*@22 D1:9,9*@22");
  EXPECT_FALSE(a.SelectPointsInRect(CRect(4, 4, 6, 6), 0x4, LayerBitMask[kSilk]));  // only the vertex without layer
  EXPECT_EQ(a.GetSelCount(), 3);
}

// --- Hit tests ---

TEST(DrawRecEditTest, HitTestInsertsIntoLongSegments) {
  CDrawRecArray a = Make({M(0, 0), D(1000000, 0, 1)});  // 10 mm, pen 0.1 mm
  // A quarter of 10 mm is capped at 1.27 mm: closer than that to an end takes the end.
  CPoint p(126999, 0);
  // A hit near an end returns that end, snaps p onto it, and inserts nothing.
  EXPECT_EQ(a.HitTest(p, 8, LayerBitMask[kSilk]), 0);
  EXPECT_EQ(p, CPoint(0, 0));
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetSelCount(), 0);  // mode 8 only finds

  CPoint q(127000, 19000);  // within 0.15 mm plus half the pen
  // Away from the ends, a vertex is inserted at the foot of the perpendicular (127000, 0) as index
  // 1 and selected, and q is moved onto it.
  EXPECT_EQ(a.HitTest(q, 0x10, LayerBitMask[kSilk]), 1);
  EXPECT_EQ(q, CPoint(127000, 0));
  EXPECT_EQ(Text(a), "M0,0 D1:127000,0* D1:1000000,0");

  CPoint r(500000, 0);
  // The second insert lands between, at index 2, and the selection count grows to 2.
  EXPECT_EQ(a.HitTest(r, 0x4, LayerBitMask[kSilk]), 2);
  EXPECT_EQ(Text(a), "M0,0 D1:127000,0* D1:500000,0* D1:1000000,0");
  EXPECT_EQ(a.GetSelCount(), 2);

  CPoint miss(500000, 20001);
  // 20001 is just past 15000 plus 5000, so the call misses, and neither p nor the drawing changes.
  EXPECT_EQ(a.HitTest(miss, 0x4, LayerBitMask[kSilk]), -1);
  EXPECT_EQ(miss, CPoint(500000, 20001));
  EXPECT_EQ(a.GetSize(), 4);
}

TEST(DrawRecEditTest, HitTestOnShortSegmentsTakesTheNearerEnd) {
  CDrawRecArray a = Make({M(0, 0), D(80000, 0, 6)});  // 0.8 mm, pen 0.3 mm
  struct Case {
    CPoint at;
    int hit;
  };
  // The tolerance is 15000 plus half of the 30000 pen, which is 30000. At the exact middle, 40000,
  // the far end wins.
  const Case cases[] = {{{40000, 0}, 1}, {{39999, 0}, 0}, {{79000, 29999}, 1}, {{40000, 30001}, -1}};
  for (const Case& c : cases) {
    CPoint p = c.at;
    EXPECT_EQ(a.HitTest(p, 0x10, kAllLayers), c.hit) << c.at.x << "," << c.at.y;
    if (c.hit >= 0) {
      EXPECT_EQ(p, a.GetPoint(c.hit));
    } else {
      EXPECT_EQ(p, c.at);
    }
  }
  // The segment is short, so hits only snap to its ends and never insert.
  EXPECT_EQ(a.GetSize(), 2);
  CPoint p(40000, 0);
  EXPECT_EQ(a.HitTest(p, 0x4, LayerBitMask[22]), -1);
}

TEST(DrawRecEditTest, FindSegmentAndNearestPoint) {
  CDrawRecArray a = Make({M(0, 0, 22), D(1000000, 0, 1, 22), M(0, 0), D(1000000, 0, 1)});
  // Both lines share their geometry, so the index found depends only on the layer asked for.
  EXPECT_EQ(a.FindSegment(500000, 5000, kSilk), 3);  // only its own layer
  EXPECT_EQ(a.FindSegment(500000, 5000, 22), 1);
  EXPECT_EQ(a.FindSegment(500000, 5001, kSilk), -1);  // the probe is a bare point: half the pen only
  EXPECT_EQ(a.FindNearestPoint(CPoint(400000, 0), kSilk), 2);
  // At the exact middle the later vertex, 3, is returned.
  EXPECT_EQ(a.FindNearestPoint(CPoint(500000, 0), kSilk), 3);
  EXPECT_EQ(a.FindNearestPoint(CPoint(0, 900000), kSilk), -1);
  // Finding never inserts vertices.
  EXPECT_EQ(a.GetSize(), 4);
}

TEST(DrawRecEditTest, InsertPointOnSegment) {
  struct Case {
    int length;
    int x;
    bool inserted;
  };
  // A segment must be longer than 1 mm and the point at least a quarter of its length from an end.
  // For 100004 the quarter is 25001, so 25001 inserts and 25000 does not. For 2000000 the quarter
  // is capped at 127000.
  const Case cases[] = {
      {100000, 50000, false},  // 1 mm is not more than 1 mm
      {100004, 50002, true},   {100004, 25000, false}, {100004, 25001, true},
      {2000000, 127000, true}, {2000000, 126999, false},
  };
  for (const Case& c : cases) {
    CDrawRecArray a = Make({M(0, 0), D(c.length, 0, 3)});
    a.SetBlock(1, 9);
    EXPECT_EQ(a.InsertPointOnSegment(1, c.x, 0), c.inserted) << c.length << " " << c.x;
    if (c.inserted) {
      EXPECT_EQ(Text(a), StrFormat("M0,0 D3:%d,0 D3:%d,0", c.x, c.length));
      EXPECT_EQ(a.GetBlock(1), 9);
    }
  }
  CDrawRecArray b = Make({M(0, 0), D(500000, 0)});
  // Index 0 is a move and has no segment.
  EXPECT_FALSE(b.InsertPointOnSegment(0, 250000, 0));
}

// --- Transforms ---

TEST(DrawRecEditTest, MirrorTwiceRestores) {
  const CDrawRecArray orig = Make({M(0, 0), D(100, 7), M(5, 5, 17), D(6, 6, 1, 23), N(3, 4), M(0, 0, 27), D(1, 1, 2, 27)});
  CDrawRecArray a = orig;
  // x becomes 1000 - x. Layers swap in pairs (21 with 22, 17 with 18, 23 with 24) while 27 stays,
  // so mirroring twice must give back every record.
  a.MirrorAll(1000);
  EXPECT_EQ(Text(a), "M1000,0@22 D1:900,7@22 M995,5@18 D1:994,6@24 N997,4 M1000,0@27 D2:999,1@27");
  a.MirrorAll(1000);
  EXPECT_EQ(a.GetRecords(), orig.GetRecords());
}

TEST(DrawRecEditTest, MovesAndRotations) {
  CDrawRecArray a = Make({M(10, 20), Sel(D(30, 20)), D(30, 40)});
  // Only the selected vertex moves.
  a.MoveSelected(1, -1);
  EXPECT_EQ(Text(a), "M10,20 D1:31,19* D1:30,40");
  a.RotateSelectedAbout(31, 29, 90000);  // a quarter turn counter-clockwise on the screen
  // Relative to (31, 29) the offset (0, -10) becomes (-10, 0).
  EXPECT_EQ(a.GetPoint(1), CPoint(21, 29));
  a.MoveAll(-10, 5);
  EXPECT_EQ(Text(a), "M0,25 D1:11,34* D1:20,45");
  // x becomes y and y becomes 100 - x, as in (11, 34) to (34, 89). Selection is kept.
  a.RotateBoard90(100);
  EXPECT_EQ(Text(a), "M25,100 D1:34,89* D1:45,80");
  a.MoveAll(INT32_MAX, 0);  // stays in range instead of wrapping
  EXPECT_EQ(a.GetPoint(0).x, INT32_MAX);
}

TEST(DrawRecEditTest, SetLayerSelected) {
  CDrawRecArray a = Make({Sel(M(0, 0)), Sel(D(1, 0)), D(2, 0), Sel(N(3, 3))});
  // Only selected vertices with a pen take layer 27. The vertex without pen has no layer to set.
  a.SetLayerSelected(27);
  EXPECT_EQ(Text(a), "M0,0*@27 D1:1,0*@27 D1:2,0 N3,3*");
}

// --- Template import ---

TEST(DrawRecEditTest, HasRunComparesPointsMovesAndWidths) {
  // The first polyline differs only in its last vertex; the second is the one asked for.
  const CDrawRecArray mine = Make({M(0, 0), D(10, 0, 3), D(10, 10, 4), D(0, 11, 4), M(0, 0), D(10, 0, 3), D(10, 10, 4),
                                   D(0, 10, 4), M(5, 5)});
  const CDrawRecArray other = Make({M(7, 7), D(8, 8), M(0, 0), D(10, 0, 3), D(10, 10, 4), D(0, 10, 4)});
  // Polyline 2 of other matches mine's second polyline, not the first, which differs in its last
  // vertex.
  EXPECT_TRUE(mine.HasRun(other, 2));
  EXPECT_FALSE(mine.HasRun(other, 0));
  EXPECT_FALSE(mine.HasRun(other, 9));
  // The whole polyline must match. A shorter one with the same start does not.
  EXPECT_FALSE(mine.HasRun(Make({M(0, 0), D(10, 0, 3), D(10, 10, 4)}), 0));  // same start, shorter
  EXPECT_FALSE(mine.HasRun(Make({M(0, 0), D(10, 0, 3), D(10, 10, 4), D(0, 10, 5)}), 0));  // another width

  // The template import asks across two pen tables: widths are compared, not pen numbers. The
  // same widths under other pen numbers (0.15 and 0.18 mm are pens 2 and 3 there) are equal ...
  CDrawRecArray renumbered = Make({M(0, 0), D(10, 0, 3), D(10, 10, 4), D(0, 10, 4)});
  // DeletePen(1) lowers the pen numbers above 1 by one: vertex 1 goes from pen 3 to pen 2, and per
  // the comment above it keeps its width.
  renumbered.DeletePen(1);
  ASSERT_EQ(renumbered.GetPen(1), 2);
  EXPECT_TRUE(mine.HasRun(renumbered, 0));
  // ... and the same pen numbers for other widths (0.18 and 0.2 mm are pens 3 and 4 there) are not.
  CDrawRecArray otherWidths = Make({M(0, 0), D(10, 0, 4), D(10, 10, 5), D(0, 10, 5)});
  otherWidths.DeletePen(1);
  ASSERT_EQ(otherWidths.GetPen(1), 3);
  EXPECT_FALSE(mine.HasRun(otherWidths, 0));
}

}  // namespace draw_rec_edit_test
