/*
 * Tests CGridArr, which keeps three grids, each with a display step, a snap step, a display mode
 * and a snap switch, plus two colours, a packed flags word and a list of guide points taken from
 * net pins. The tests check how setters clamp steps and how the current grid, set through the
 * flags, steers the GetCur and SetCur calls. They also cover snapping through millimetres and
 * guide catching, loading every stored version with repair of bad steps, and drawing dots, lines
 * and guide crosses on a RecordingDC. GridBytes builds the expected byte streams, StepsOf reads
 * one grid back, and Load checks that a load consumes every byte.
 */
#include "core/GridArr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "ArchiveBytes.h"
#include "core/DesignVersions.h"
#include "core/Units.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"

namespace grid_arr_test {

// One grid of the stored form; further grids or other fields may follow in the chain.
struct GridBytes : ArchiveBytes {
  // Appends one grid in the order the stored form uses: display x and y, then snap x and y as
  // doubles, then display mode and snap switch as 32-bit ints. It returns itself so further grids
  // and the colour and flags fields can be chained on.
  GridBytes& Grid(double dx, double dy, double sx, double sy, int32_t mode, int32_t snap) {
    F64(dx).F64(dy).F64(sx).F64(sy).I32(mode).I32(snap);
    return *this;
  }
};

// The four steps of one grid, gathered by StepsOf through the display and snap getters.
struct Steps {
  double dx, dy, sx, sy;
};

Steps StepsOf(const CGridArr& g, int i) {
  Steps s{};
  g.GetDisplayStep(i, &s.dx, &s.dy);
  g.GetSnapStep(i, &s.sx, &s.sy);
  return s;
}

// Besides loading, the AtEnd check fails the test when the branch for that version reads fewer
// fields than the bytes hold.
void Load(CGridArr& g, std::vector<uint8_t> bytes, int version) {
  Archive ar = Archive::ForLoading(std::move(bytes));
  g.Serialize(ar, version);
  EXPECT_TRUE(ar.AtEnd()) << "stored form of version " << version << " not read to its end";
}


// All three grids start with a 254000 display step and mode 2, and only the snap steps differ:
// 254000 for grid 1 (0.1 inch, per a later test) and 31750 for grids 0 and 2.
TEST(GridArrTest, DefaultsForAllThreeGrids) {
  CGridArr g;
  const double snapDefault[3] = {31750.0, 254000.0, 31750.0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Steps s = StepsOf(g, i);
    EXPECT_EQ(s.dx, 254000.0);
    EXPECT_EQ(s.dy, 254000.0);
    EXPECT_EQ(s.sx, snapDefault[i]);
    EXPECT_EQ(s.sy, snapDefault[i]);
    EXPECT_EQ(g.GetDisplayMode(i), 2);
    EXPECT_TRUE(g.GetSnap(i));
  }
  EXPECT_EQ(g.GetFlags(), 0);
  EXPECT_EQ(g.GetCurGrid(), 0);
  EXPECT_EQ(g.GetGuideFactor(), 0);
  EXPECT_FALSE(g.GetShowGuides());
  EXPECT_FALSE(g.GetCurLinkedXY());
  EXPECT_EQ(g.GetColor1(), RGB(255, 255, 255));
  EXPECT_EQ(g.GetColor2(), RGB(128, 128, 128));
  EXPECT_TRUE(g.GetGuides().empty());
}

// Both setters follow one rule. Values below 1, zero, negatives and NaN become 1, while infinity
// and very large finite values are cut to kMaxStep. Anything in between, such as 31750.5, is kept
// exactly, and the y value 500.0 passes through untouched.
TEST(GridArrTest, StepSettersRaiseSmallAndInvalidValues) {
  struct Case {
    double in, stored;
  } cases[] = {
      {0.25, 1.0},
      {0.0, 1.0},
      {-50.0, 1.0},
      {std::numeric_limits<double>::quiet_NaN(), 1.0},
      {1.0, 1.0},
      {31750.5, 31750.5},
      {std::numeric_limits<double>::infinity(), CGridArr::kMaxStep},
      {1e300, CGridArr::kMaxStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CGridArr g;
    g.SetSnapStep(2, c.in, c.in);
    g.SetDisplayStep(1, c.in, 500.0);
    const Steps snap = StepsOf(g, 2);
    EXPECT_EQ(snap.sx, c.stored);
    EXPECT_EQ(snap.sy, c.stored);
    const Steps disp = StepsOf(g, 1);
    EXPECT_EQ(disp.dx, c.stored);
    EXPECT_EQ(disp.dy, 500.0);
    // The other grids keep their steps.
    EXPECT_EQ(StepsOf(g, 0).sx, 31750.0);
  }
}

// After SetCurGrid(1), every GetCur and SetCur call addresses grid 1. Linked XY is stored for each
// grid separately, so moving to grid 2 shows it off and moving back shows it on again.
TEST(GridArrTest, CurrentGridSelectsModeSnapAndLink) {
  CGridArr g;
  g.SetDisplayMode(1, 1);
  g.SetSnap(1, false);
  g.SetSnapStep(1, 1000.0, 2000.0);
  g.SetCurGrid(1);
  EXPECT_EQ(g.GetCurGrid(), 1);
  EXPECT_EQ(g.GetCurDisplayMode(), 1);
  EXPECT_FALSE(g.GetCurSnap());
  double x = 0, y = 0;
  g.GetCurSnapStep(&x, &y);
  EXPECT_EQ(x, 1000.0);
  EXPECT_EQ(y, 2000.0);

  g.SetCurSnap(true);
  EXPECT_TRUE(g.GetSnap(1));
  g.SetCurLinkedXY(true);
  // The low bits hold the current grid (1), and grid 1's linked XY is bit 10. The next test shows
  // grid 2's is bit 11.
  EXPECT_EQ(g.GetFlags(), 1 | (1 << 10));
  g.SetCurGrid(2);
  EXPECT_FALSE(g.GetCurLinkedXY());
  g.SetCurGrid(1);
  EXPECT_TRUE(g.GetCurLinkedXY());

  // An index that is no grid changes nothing.
  g.SetCurGrid(3);
  g.SetCurGrid(-1);
  EXPECT_EQ(g.GetCurGrid(), 1);
}

// Flags layout: bits 0 to 3 hold the current grid, bits 4 to 7 the guide factor (0x13 keeps only
// 3), bit 8 shows guides, and bit 11 is grid 2's linked XY. Clearing the three settings leaves
// only the grid index 2.
TEST(GridArrTest, FlagBitsAreIndependent) {
  CGridArr g;
  g.SetCurGrid(2);
  g.SetGuideFactor(0x13);  // masked to 4 bits
  g.SetShowGuides(true);
  g.SetCurLinkedXY(true);
  EXPECT_EQ(g.GetGuideFactor(), 3);
  EXPECT_EQ(g.GetFlags(), 2 | (3 << 4) | (1 << 8) | (1 << 11));
  g.SetGuideFactor(0);
  g.SetShowGuides(false);
  g.SetCurLinkedXY(false);
  EXPECT_EQ(g.GetFlags(), 2);
}

// Cycling only touches the current grid and runs 0, 1, 2, 0. IsCurVisible is true for any mode
// above 0.
TEST(GridArrTest, CycleDisplayModeOfCurrentGridOnly) {
  CGridArr g;
  g.SetCurGrid(2);
  g.SetDisplayMode(2, 0);
  EXPECT_FALSE(g.IsCurVisible());
  const int expected[] = {1, 2, 0, 1};
  for (int mode : expected) {
    g.CycleCurDisplayMode();
    EXPECT_EQ(g.GetCurDisplayMode(), mode);
    EXPECT_EQ(g.IsCurVisible(), mode > 0);
  }
  EXPECT_EQ(g.GetDisplayMode(0), 2);
  EXPECT_EQ(g.GetDisplayMode(1), 2);
}

// Copy takes steps, modes, snap switches and both colours. The flags stay 0 although the source
// has current grid 2 and factor 2, and the destination keeps its one guide.
TEST(GridArrTest, CopyTakesGridsAndColorsButNotFlagsOrGuides) {
  CGridArr src;
  src.SetSnapStep(1, 5000.0, 6000.0);
  src.SetDisplayStep(2, 7000.0, 8000.0);
  src.SetDisplayMode(0, 1);
  src.SetSnap(2, false);
  src.SetColor1(RGB(1, 2, 3));
  src.SetColor2(RGB(4, 5, 6));
  src.SetCurGrid(2);
  src.SetGuideFactor(2);

  struct Pins : IGridGuideSource {
    std::vector<CPoint> GetCurNetPinPositions() const override { return {{1, 2}}; }
  } pins;
  CGridArr dst;
  dst.SetGuidesFromNet(pins);
  dst.Copy(src);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Steps a = StepsOf(src, i), b = StepsOf(dst, i);
    EXPECT_EQ(a.dx, b.dx);
    EXPECT_EQ(a.dy, b.dy);
    EXPECT_EQ(a.sx, b.sx);
    EXPECT_EQ(a.sy, b.sy);
    EXPECT_EQ(src.GetDisplayMode(i), dst.GetDisplayMode(i));
    EXPECT_EQ(src.GetSnap(i), dst.GetSnap(i));
  }
  EXPECT_EQ(dst.GetColor1(), RGB(1, 2, 3));
  EXPECT_EQ(dst.GetColor2(), RGB(4, 5, 6));
  EXPECT_EQ(dst.GetFlags(), 0);
  EXPECT_EQ(dst.GetGuides().size(), 1u);
}

// Guides are taken exactly as the source gives them, in pin order with duplicates kept, and the
// count is returned.
TEST(GridArrTest, GuidesFromNetInPinOrderAndCleared) {
  struct Pins : IGridGuideSource {
    std::vector<CPoint> GetCurNetPinPositions() const override { return {{30, 40}, {10, 20}, {30, 40}}; }
  } pins;
  CGridArr g;
  EXPECT_EQ(g.SetGuidesFromNet(pins), 3);
  EXPECT_EQ(g.GetGuides(), (std::vector<CPoint>{{30, 40}, {10, 20}, {30, 40}}));
  g.ClearGuides();
  EXPECT_TRUE(g.GetGuides().empty());
}

// Rounds to the nearest step from the origin, halves away from it, through millimetres with a
// final truncation (which leaves some multiples one unit short).
TEST(GridArrTest, SnapPointTable) {
  // The step applies to both axes of grid 0, and ox, oy is the origin from which steps are
  // counted. With step 31750, 15875 is exactly half a step and rounds away to 31750, while 15874
  // falls to 0. With origin 1000, the value 16875 is just past half a step and gives 1000 + 31750
  // = 32750.
  struct Case {
    double step;
    int x, y, ox, oy;
    CPoint expected;
  } cases[] = {
      {31750, 15875, 0, 0, 0, {31750, 0}},
      {31750, 15874, 0, 0, 0, {0, 0}},
      {31750, -15875, 0, 0, 0, {-31750, 0}},
      {31750, -15874, -15875, 0, 0, {0, -31750}},
      {31750, 47625, 47624, 0, 0, {63500, 31750}},
      {31750, 317500, 635000, 0, 0, {317500, 635000}},
      {31750, 984250, 100, 0, 0, {984249, 0}},  // 31 steps: one unit short
      {31750, 123456789, -123456789, 0, 0, {123444000, -123444000}},
      {31750, 16875, -17875, 1000, -2000, {32750, -33750}},
      {31750, 16874, -17874, 1000, -2000, {1000, -2000}},
      {254000, 7874000, 8000999, 0, 0, {7873999, 7873999}},
      {254000, -227000, -226999, -100000, -100000, {-354000, -100000}},
      {100000, -100000, 100000, 0, 0, {-100000, 100000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " step " << c.step);
    CGridArr g;
    g.SetSnapStep(0, c.step, c.step);
    EXPECT_EQ(g.SnapPoint(c.x, c.y, c.ox, c.oy), c.expected);
  }
}

// Grid 1 snaps at 254000, so 130000 lies past the half step of 127000 and goes to 254000, while
// 20000 goes to 0. With snap off, the point comes back unchanged.
TEST(GridArrTest, SnapPointUsesCurrentGridAndItsSnapSwitch) {
  CGridArr g;
  g.SetCurGrid(1);  // 0.1 inch
  EXPECT_EQ(g.SnapPoint(130000, 20000, 0, 0), CPoint(254000, 0));
  g.SetCurSnap(false);
  EXPECT_EQ(g.SnapPoint(130000, 20000, 0, 0), CPoint(130000, 20000));
}

// From origin INT_MIN to INT_MAX is about 4.29e9 units, which rounds to 4 steps of kMaxStep. The
// expected results fit in an int even though that span does not.
TEST(GridArrTest, SnapPointExtremesDoNotOverflow) {
  CGridArr g;
  g.SetSnapStep(0, CGridArr::kMaxStep, CGridArr::kMaxStep);
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  const CPoint p = g.SnapPoint(big, small, small, big);
  // Four steps of 10 m from the far origin are the nearest multiples that exist.
  EXPECT_EQ(p, CPoint(small + 4000000000LL, big - 4000000000LL));
}

// The fixture gives grid 0 a snap step of 31750 in x and 254000 in y, with guide factor 1.
class GridGuideTest : public testing::Test {
 protected:
  void SetUp() override {
    g.SetSnapStep(0, 31750.0, 254000.0);  // the catch distance is the y step
    g.SetGuideFactor(1);                  // arm 508000
  }
  // Replaces the guides with pts through a source that simply returns them.
  void Guides(std::vector<CPoint> pts) {
    struct Src : IGridGuideSource {
      std::vector<CPoint> pts;
      std::vector<CPoint> GetCurNetPinPositions() const override { return pts; }
    } src;
    src.pts = std::move(pts);
    g.SetGuidesFromNet(src);
  }
  CGridArr g;
};

// The guide sits at (1000000, 1000000). An axis is caught when the other axis lies strictly inside
// the arm and this axis is strictly closer than the y step. In the second case x is 253999 off and
// is caught, while y is 300000 off and snaps to 5 x 254000 = 1270000. In the third case x is
// 254000 off and misses, snapping to 39 x 31750 = 1238250.
TEST_F(GridGuideTest, CatchesAxesWithinArmAndStep) {
  Guides({{1000000, 1000000}});
  struct Case {
    int x, y;
    CPoint expected;
  } cases[] = {
      // Both axes caught.
      {1200000, 1100000, {1000000, 1000000}},
      // x caught (y within the arm, x within the y step); y too far for the step: grid.
      {1253999, 1300000, {1000000, 1270000}},
      // x one unit too far for the catch distance: grid in x.
      {1254000, 1300000, {1238250, 1270000}},
      // y outside the arm: no x catch even though x is close.
      {1100000, 1508000, {1111250, 1524000}},
      // Exactly on the arm's end is outside.
      {1508000, 1100000, {1492250, 1016000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(g.SnapPoint(c.x, c.y, 0, 0), c.expected);
  }
}

// From 1050000, the guides at 1000000 and 1100000 are both 50000 away, and the earlier one wins.
// From 1200000, the tie between 1100000 and 1300000 also goes to the earlier one.
TEST_F(GridGuideTest, NearestGuideWinsAndFirstWinsATie) {
  Guides({{1000000, 0}, {1100000, 0}, {1300000, 0}});
  EXPECT_EQ(g.SnapPoint(1060000, 0, 0, 0).x, 1100000);
  EXPECT_EQ(g.SnapPoint(1050000, 0, 0, 0).x, 1000000);
  EXPECT_EQ(g.SnapPoint(1200000, 0, 0, 0).x, 1100000);
}

// With factor 0 the plain grid applies: 1010000 is 31.8 x steps and becomes 32 x 31750 = 1016000,
// and 1000000 is 3.94 y steps and becomes 4 x 254000 = 1016000. With snap off, nothing moves even
// though guides exist.
TEST_F(GridGuideTest, NoCatchWhenFactorZeroOrSnapOff) {
  Guides({{1000000, 1000000}});
  g.SetGuideFactor(0);
  EXPECT_EQ(g.SnapPoint(1010000, 1000000, 0, 0), CPoint(1016000, 1016000));
  g.SetGuideFactor(1);
  g.SetSnap(0, false);
  EXPECT_EQ(g.SnapPoint(1010000, 1000000, 0, 0), CPoint(1010000, 1000000));
}

// The stored form is three grids, colour 1 and colour 2 as 32-bit values, then the flags word
// written twice.
TEST(GridArrSerializeTest, CurrentFormExactBytesAndRoundTrip) {
  CGridArr g;
  g.SetDisplayStep(0, 100000.0, 200000.0);
  g.SetSnapStep(0, 31750.0, 12345.5);
  g.SetDisplayMode(0, 1);
  g.SetSnap(1, false);
  g.SetDisplayMode(2, 0);
  g.SetColor1(RGB(10, 20, 30));
  g.SetColor2(RGB(40, 50, 60));
  g.SetCurGrid(2);
  g.SetGuideFactor(3);
  g.SetShowGuides(true);
  g.SetCurLinkedXY(true);
  const int32_t flags = 2 | (3 << 4) | (1 << 8) | (1 << 11);

  Archive out = Archive::ForStoring();
  g.Serialize(out, 8032);  // the version is ignored when storing
  GridBytes expected;
  // Grid 1 keeps its defaults except that snap is off, and grid 2 differs only in mode 0.
  expected.Grid(100000.0, 200000.0, 31750.0, 12345.5, 1, 1)
      .Grid(254000.0, 254000.0, 254000.0, 254000.0, 2, 0)
      .Grid(254000.0, 254000.0, 31750.0, 31750.0, 0, 1)
      .U32(RGB(10, 20, 30))
      .U32(RGB(40, 50, 60))
      .I32(flags)
      .I32(flags);
  ASSERT_EQ(out.Bytes(), expected.b);

  CGridArr back;
  // Loading as the current version reads both flags words back into one value.
  Load(back, out.TakeBytes(), kDesignVersionCurrent);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Steps a = StepsOf(g, i), b = StepsOf(back, i);
    EXPECT_EQ(a.dx, b.dx);
    EXPECT_EQ(a.dy, b.dy);
    EXPECT_EQ(a.sx, b.sx);
    EXPECT_EQ(a.sy, b.sy);
    EXPECT_EQ(g.GetDisplayMode(i), back.GetDisplayMode(i));
    EXPECT_EQ(g.GetSnap(i), back.GetSnap(i));
  }
  EXPECT_EQ(back.GetColor1(), RGB(10, 20, 30));
  EXPECT_EQ(back.GetColor2(), RGB(40, 50, 60));
  EXPECT_EQ(back.GetFlags(), flags);
}

// In kDesignVersionGridFlags the grids and colours are laid out as in the current form, but only
// one flags word follows, and it is taken as it stands.
TEST(GridArrSerializeTest, ReadsOneFlagsWordIn20040201) {
  GridBytes b;
  b.Grid(1000, 2000, 3000, 4000, 1, 0).Grid(5000, 6000, 7000, 8000, 2, 1).Grid(9000, 9500, 100, 200, 0, 1);
  b.U32(0x00112233).U32(0x00445566).I32(1 | (2 << 4));
  CGridArr g;
  Load(g, b.b, kDesignVersionGridFlags);
  EXPECT_EQ(g.GetFlags(), 1 | (2 << 4));
  const Steps s = StepsOf(g, 2);
  EXPECT_EQ(s.dx, 9000.0);
  EXPECT_EQ(s.dy, 9500.0);
  EXPECT_EQ(s.sx, 100.0);
  EXPECT_EQ(s.sy, 200.0);
  EXPECT_FALSE(g.GetSnap(0));
  EXPECT_EQ(g.GetDisplayMode(0), 1);
  EXPECT_EQ(g.GetColor1(), 0x00112233u);
  EXPECT_EQ(g.GetColor2(), 0x00445566u);
}

// In the kDesignVersionUnits form the data ends after the colours, so the flags already set (grid
// 1, factor 4) survive the load rather than being reset.
TEST(GridArrSerializeTest, Reads8036WithoutFlagsKeepingThem) {
  GridBytes b;
  b.Grid(1000, 2000, 3000, 4000, 1, 0).Grid(5000, 6000, 7000, 8000, 2, 1).Grid(9000, 9500, 100, 200, 0, 1);
  b.U32(0x00112233).U32(0x00445566);
  CGridArr g;
  g.SetCurGrid(1);
  g.SetGuideFactor(4);
  Load(g, b.b, kDesignVersionUnits);
  EXPECT_EQ(g.GetFlags(), 1 | (4 << 4));
  EXPECT_EQ(StepsOf(g, 1).sy, 8000.0);
  EXPECT_EQ(g.GetColor2(), 0x00445566u);
}

// Each old grid stores its steps as 32-bit ints converted with OldCoordToUnits, followed by its
// own two colours. Only the last grid's colours (5 and 6) remain, and the guide factor 2 set
// beforehand stays in the flags.
TEST(GridArrSerializeTest, Reads8035InOldUnitsWithColorsPerGrid) {
  // 1/8 inch, 1 inch, 1/80 inch and 1/10 inch in 1/256000 inch.
  GridBytes b;
  b.I32(32000).I32(256000).I32(3200).I32(25600).I32(1).I32(1).U32(RGB(1, 1, 1)).U32(RGB(2, 2, 2));
  b.I32(25600).I32(25600).I32(25600).I32(25600).I32(2).I32(0).U32(RGB(3, 3, 3)).U32(RGB(4, 4, 4));
  b.I32(3200).I32(3200).I32(3200).I32(3200).I32(0).I32(1).U32(RGB(5, 5, 5)).U32(RGB(6, 6, 6));
  CGridArr g;
  g.SetGuideFactor(2);
  Load(g, b.b, kDesignVersionPlanes);
  const Steps s0 = StepsOf(g, 0);
  EXPECT_EQ(s0.dx, 317000.0);  // 3.175 mm kept to 0.01 mm on the way
  EXPECT_EQ(s0.dy, static_cast<double>(OldCoordToUnits(256000)));
  EXPECT_EQ(s0.sx, static_cast<double>(OldCoordToUnits(3200)));  // 0.32 mm
  EXPECT_EQ(s0.sy, static_cast<double>(OldCoordToUnits(25600)));
  EXPECT_EQ(StepsOf(g, 2).sx, static_cast<double>(OldCoordToUnits(3200)));
  EXPECT_EQ(g.GetDisplayMode(1), 2);
  EXPECT_FALSE(g.GetSnap(1));
  EXPECT_EQ(g.GetColor1(), RGB(5, 5, 5));
  EXPECT_EQ(g.GetColor2(), RGB(6, 6, 6));
  EXPECT_EQ(g.GetFlags(), 2 << 4);
}

// The read fails 4 bytes short and throws ArchiveError, and none of the fields read before the
// failure reach the object. Grid 0's display step, colour 2 and the flags all keep their defaults,
// so loading must not assign into the grids before every field is read.
TEST(GridArrSerializeTest, TruncatedDataThrowsAndLeavesGridsUnchanged) {
  GridBytes b;
  b.Grid(1000, 2000, 3000, 4000, 1, 0).Grid(5000, 6000, 7000, 8000, 2, 1).Grid(9000, 9500, 100, 200, 0, 1);
  b.U32(0).U32(0).I32(1);  // the second flags word is missing
  CGridArr g;
  Archive ar = Archive::ForLoading(b.b);
  EXPECT_THROW(g.Serialize(ar, kDesignVersionCurrent), ArchiveError);
  EXPECT_EQ(StepsOf(g, 0).dx, 254000.0);
  EXPECT_EQ(g.GetColor2(), RGB(128, 128, 128));
  EXPECT_EQ(g.GetFlags(), 0);
}

// Steps no grid can have would stall drawing and snapping: they fall back to the default step.
TEST(GridArrSerializeTest, RepairsInvalidLoadedSteps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  GridBytes b;
  // Loaded steps follow other rules than the setters. Zero, -0.0, negatives, NaN and either
  // infinity fall back to that grid's default, so grid 1's snap x of -inf becomes 254000. Positive
  // values below 1, such as 0.5 and 1e-300, rise to 1, and 1e300 is cut to kMaxStep.
  b.Grid(0.0, -254000.0, nan, inf, 2, 1).Grid(0.5, 1e300, -inf, 5.0, 1, 1).Grid(-0.0, 7.0, 0.0, 1e-300, 1, 1);
  b.U32(0).U32(0).I32(5 | (1 << 4)).I32(5 | (1 << 4));  // no grid 5
  CGridArr g;
  Load(g, b.b, kDesignVersionCurrent);
  const Steps s0 = StepsOf(g, 0), s1 = StepsOf(g, 1), s2 = StepsOf(g, 2);
  EXPECT_EQ(s0.dx, 254000.0);
  EXPECT_EQ(s0.dy, 254000.0);
  EXPECT_EQ(s0.sx, 31750.0);
  EXPECT_EQ(s0.sy, 31750.0);
  EXPECT_EQ(s1.dx, 1.0);
  EXPECT_EQ(s1.dy, CGridArr::kMaxStep);
  EXPECT_EQ(s1.sx, 254000.0);
  EXPECT_EQ(s1.sy, 5.0);
  EXPECT_EQ(s2.dx, 254000.0);
  EXPECT_EQ(s2.dy, 7.0);
  EXPECT_EQ(s2.sx, 31750.0);
  EXPECT_EQ(s2.sy, 1.0);
  // The nonexistent current grid 5 becomes 0, while the guide factor bits (1) are kept.
  EXPECT_EQ(g.GetCurGrid(), 0);
  EXPECT_EQ(g.GetGuideFactor(), 1);
  // Snapping works on the repaired grid.
  EXPECT_EQ(g.SnapPoint(15875, 40000, 0, 0), CPoint(31750, 31750));
}

// Each old grid stores steps 0, -3200, 0 and 1, and every one is replaced by the grid's default.
// For grid 1 that default is 254000 on all four.
TEST(GridArrSerializeTest, RepairsZeroStepsOfOldFiles) {
  GridBytes b;
  for (int i = 0; i < 3; ++i) b.I32(0).I32(-3200).I32(0).I32(1).I32(2).I32(1).U32(0).U32(0);
  CGridArr g;
  Load(g, b.b, 8032);
  const Steps s1 = StepsOf(g, 1);
  EXPECT_EQ(s1.dx, 254000.0);
  EXPECT_EQ(s1.dy, 254000.0);
  EXPECT_EQ(s1.sx, 254000.0);
  EXPECT_EQ(s1.sy, 254000.0);  // 1/256000 inch rounds to 0.00 mm
}


// Collects the SetPixel points in drawing order and fails the test for any pixel in another
// colour.
std::vector<CPoint> Pixels(const RecordingDC& dc, COLORREF color) {
  std::vector<CPoint> out;
  for (const DcRecord& r : dc.RecordsOf(DcOp::SetPixel)) {
    EXPECT_EQ(r.color, color);
    out.push_back(r.points.at(0));
  }
  return out;
}

// The two points of one LineTo record.
struct Stroke {
  CPoint from, to;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The strokes drawn, each checked to be drawn with the given pen.
std::vector<Stroke> Strokes(const RecordingDC& dc, const DcPen& pen) {
  std::vector<Stroke> out;
  for (const DcRecord& r : dc.RecordsOf(DcOp::LineTo)) {
    EXPECT_EQ(r.pen, pen);
    out.push_back({r.points.at(0), r.points.at(1)});
  }
  return out;
}

// The pen line grids are drawn with; its grey is also colour 2's default.
const DcPen kGridPen{PS_SOLID, 1, RGB(128, 128, 128)};


TEST(GridArrDrawTest, DotsAtExactSnapStepInCyan) {
  CGridArr g;
  g.SetDisplayMode(0, 1);
  RecordingDC dc;
  g.Draw(dc, ScreenMap(CPoint(), 1000), CPoint(), CRect(0, 0, 100, 70));  // 31.75 pixels apart
  EXPECT_EQ(Pixels(dc, RGB(0, 255, 255)),
            (std::vector<CPoint>{{0, 0}, {0, 31}, {0, 63}, {31, 0}, {31, 31}, {31, 63},
                                 {63, 0}, {63, 31}, {63, 63}, {95, 0}, {95, 31}, {95, 63}}));
  EXPECT_TRUE(dc.RecordsOf(DcOp::LineTo).empty());
}

// With snap off, dots follow the 40 by 30 pixel display step in white and begin before the
// window's edge. The first column lies at 20000 - 2 x 40000 = -60000 units, which maps to (-60000
// + 30000) / 1000 = -30.
TEST(GridArrDrawTest, DotsWithoutSnapUseDisplayStepInWhiteFromReducedOrigin) {
  CGridArr g;
  g.SetDisplayMode(0, 1);
  g.SetSnap(0, false);
  g.SetDisplayStep(0, 40000.0, 30000.0);
  RecordingDC dc;
  g.Draw(dc, ScreenMap(CPoint(30000, -50000), 1000), CPoint(20000, 10000), CRect(0, 0, 60, 50));
  EXPECT_EQ(Pixels(dc, RGB(255, 255, 255)),
            (std::vector<CPoint>{{-30, -10}, {-30, 20}, {10, -10}, {10, 20}, {50, -10}, {50, 20}}));
}

// The line grid counts in millimetres rounded to three decimals: 0.0125 inch = 0.3175 mm is
// drawn every 0.318 mm, while its dots sit at the exact step.
TEST(GridArrDrawTest, LinesAtRoundedStepDotsAtExactStep) {
  CGridArr g;
  g.SetColor2(RGB(255, 0, 0));
  RecordingDC lines;
  g.Draw(lines, ScreenMap(CPoint(), 100), CPoint(), CRect(0, 0, 636, 318));  // lines on the far edges are drawn
  EXPECT_EQ(Strokes(lines, kGridPen), (std::vector<Stroke>{{{0, 0}, {0, 318}},
                                                           {{318, 0}, {318, 318}},
                                                           {{636, 0}, {636, 318}},
                                                           {{0, 0}, {636, 0}},
                                                           {{0, 318}, {636, 318}}}));
  // Drawing lines turns colour 2 grey for good, and puts the previous pen back.
  EXPECT_EQ(g.GetColor2(), RGB(128, 128, 128));
  EXPECT_EQ(lines.GetPen(), DcPen{});
  EXPECT_TRUE(lines.RecordsOf(DcOp::SetPixel).empty());

  // In dots mode on the same grid, the exact 317.5 and 635 pixel positions truncate to 317 and
  // 635. That gives three columns by two rows inside 700 by 400.
  g.SetDisplayMode(0, 1);
  RecordingDC dots;
  g.Draw(dots, ScreenMap(CPoint(), 100), CPoint(), CRect(0, 0, 700, 400));
  const std::vector<CPoint> px = Pixels(dots, RGB(0, 255, 255));
  ASSERT_EQ(px.size(), 6u);
  EXPECT_EQ(px[2], CPoint(317, 0));
  EXPECT_EQ(px[4], CPoint(635, 0));
}

// The mapping is (unit + map origin) / zoom. The first vertical line is 3 x 31800 = 95400, which
// maps to (95400 - 100000) / 100 = -46. The first horizontal line is -8 x 31800 = -254400, which
// maps to (-254400 + 250000) / 100 = -44. Each following line is 318 pixels on.
TEST(GridArrDrawTest, LinesStartAtLastLineBeforeTheWindow) {
  CGridArr g;
  RecordingDC dc;
  g.Draw(dc, ScreenMap(CPoint(-100000, 250000), 100), CPoint(), CRect(0, 0, 700, 400));
  EXPECT_EQ(Strokes(dc, kGridPen), (std::vector<Stroke>{{{-46, 0}, {-46, 400}},
                                                        {{272, 0}, {272, 400}},
                                                        {{590, 0}, {590, 400}},
                                                        {{0, -44}, {700, -44}},
                                                        {{0, 274}, {700, 274}}}));
}

// At zoom 1000, dots need both steps to be at least 4 pixels (4000 units) and lines need at least
// 8 pixels. One axis below the limit stops all drawing.
TEST(GridArrDrawTest, PixelThresholds) {
  struct Case {
    int mode;
    double stepX, stepY;
    bool drawn;
  } cases[] = {
      {1, 4000, 4000, true},   // dots from 4 pixels
      {1, 3999, 4000, false},
      {1, 4000, 3999, false},
      {2, 7999, 8000, false},  // lines from 8 pixels
      {2, 8000, 7999, false},
      {2, 8000, 8000, true},
      {0, 8000, 8000, true},   // any mode but dots draws lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.stepX << "," << c.stepY);
    CGridArr g;
    g.SetDisplayMode(0, c.mode);
    g.SetSnapStep(0, c.stepX, c.stepY);
    RecordingDC dc;
    g.Draw(dc, ScreenMap(CPoint(), 1000), CPoint(), CRect(0, 0, 50, 50));
    EXPECT_EQ(!dc.Records().empty(), c.drawn);
  }
}

TEST(GridArrDrawTest, DegenerateInputsEnd) {
  CGridArr g;
  // A zoom below 1 draws as a zoom of 1.
  const auto trace = [&g](int zoom) {
    RecordingDC dc;
    g.Draw(dc, ScreenMap(CPoint(), zoom), CPoint(), CRect(0, 0, 100, 100));
    std::vector<std::pair<DcOp, std::vector<CPoint>>> ops;
    for (const DcRecord& r : dc.Records()) ops.emplace_back(r.op, r.points);
    return ops;
  };
  ASSERT_FALSE(trace(1).empty());
  EXPECT_EQ(trace(0), trace(1));
  EXPECT_EQ(trace(-100), trace(1));

  RecordingDC dc;
  // 40 units print as 0.000 mm: at one unit per pixel that would be lines 40 pixels apart that
  // never advance.
  g.SetSnapStep(0, 40.0, 40.0);
  g.Draw(dc, ScreenMap(CPoint(-1000, -1000), 1), CPoint(), CRect(0, 0, 100, 100));
  EXPECT_TRUE(dc.RecordsOf(DcOp::LineTo).empty());

  // Far-off origins and the largest step still end after a few lines.
  g.SetSnapStep(0, CGridArr::kMaxStep, CGridArr::kMaxStep);
  g.Draw(dc, ScreenMap(CPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()), 10000), CPoint(),
         CRect(0, 0, 1000, 1000));
  EXPECT_LE(dc.RecordsOf(DcOp::LineTo).size(), 4u);
}

// A view double: GetWindowDC hands out the recording window, and scroll and zoom are the values
// DrawGuides maps with.
class FakeGridView : public IGridView {
 public:
  DrawContext* GetWindowDC() override { return &window; }
  CPoint GetScrollOffset() const override { return scroll; }
  int GetZoom() const override { return zoom; }
  RecordingDC window;
  CPoint scroll;
  int zoom = 1000;
};

// Each guide draws one horizontal and one vertical stroke, 508000 units to either side, mapped as
// (unit + scroll) / zoom. For the pin (0, 0), x runs from (-508000 - 500500) / 1000 = -1008 to
// (508000 - 500500) / 1000 = 7, at y 100000 / 1000 = 100.
TEST(GridArrDrawTest, GuideCrossesDashDotInColor2) {
  CGridArr g;
  struct Pins : IGridGuideSource {
    std::vector<CPoint> GetCurNetPinPositions() const override { return {{1000000, 2000000}, {0, 0}}; }
  } pins;
  g.SetGuidesFromNet(pins);
  g.SetGuideFactor(1);
  g.SetShowGuides(true);
  g.SetColor2(RGB(1, 2, 3));
  FakeGridView view;
  view.scroll = CPoint(-500500, 100000);
  g.DrawGuides(view);
  // Integer divisions truncate toward zero: -8500 / 1000 is -8.
  EXPECT_EQ(Strokes(view.window, (DcPen{PS_DASHDOT, 1, RGB(1, 2, 3)})),
            (std::vector<Stroke>{{{-8, 2100}, {1007, 2100}},
                                 {{499, 1592}, {499, 2608}},
                                 {{-1008, 100}, {7, 100}},
                                 {{-500, -408}, {-500, 608}}}));
  // The pen that was selected before is selected again afterwards.
  EXPECT_EQ(view.window.GetPen(), DcPen{});
}

// Nothing is drawn while guides are hidden, or shown with factor 0. With both set, the one guide
// gives its two strokes.
TEST(GridArrDrawTest, GuidesNotDrawnWhenHiddenOrOff) {
  CGridArr g;
  struct Pins : IGridGuideSource {
    std::vector<CPoint> GetCurNetPinPositions() const override { return {{1000, 2000}}; }
  } pins;
  g.SetGuidesFromNet(pins);
  FakeGridView view;
  g.SetGuideFactor(2);
  g.DrawGuides(view);  // not shown
  g.SetShowGuides(true);
  g.SetGuideFactor(0);
  g.DrawGuides(view);  // factor 0
  EXPECT_TRUE(view.window.Records().empty());
  g.SetGuideFactor(2);
  g.DrawGuides(view);
  EXPECT_EQ(view.window.RecordsOf(DcOp::LineTo).size(), 2u);
}

// Drawing the default line grid turns colour 2 grey, so the guide pen that follows is grey instead
// of the blue set before.
TEST(GridArrDrawTest, GuidesAfterLinesAreGrey) {
  CGridArr g;
  struct Pins : IGridGuideSource {
    std::vector<CPoint> GetCurNetPinPositions() const override { return {{1000, 2000}}; }
  } pins;
  g.SetGuidesFromNet(pins);
  g.SetGuideFactor(1);
  g.SetShowGuides(true);
  g.SetColor2(RGB(0, 0, 255));
  RecordingDC board;
  g.Draw(board, ScreenMap(CPoint(), 100), CPoint(), CRect(0, 0, 100, 100));
  FakeGridView view;
  g.DrawGuides(view);
  EXPECT_EQ(view.window.RecordsOf(DcOp::SelectPen).at(0).pen, (DcPen{PS_DASHDOT, 1, RGB(128, 128, 128)}));
}

}  // namespace grid_arr_test
