// The line array's shapes and the merge of a moved vertex with its neighbours.
#include <gtest/gtest.h>

#include <vector>

#include "model/DrawRecArray.h"

namespace draw_rec_shapes_test {

TEST(DrawRecShapes, EllipseStepFollowsTheLargerRadius) {
  struct Case {
    int rx, ry;
    int vertices;  // the move-to and 360 / step + 1 drawing vertices
  } cases[] = {
      {15001, 15001, 1 + 181},  // above 0.15 mm: 2 degrees
      {15000, 1000, 1 + 121},   // 3 degrees
      {1000, 1000, 1 + 9},      // 45 degrees
      {16, 16, 1 + 5},          // 90 degrees
      {6000, 20, 1 + 46},       // 45000 / 6000 = 7, the next divisor of 360 is 8
      {15, 1000, 0},            // a radius below 16 units: nothing
  };
  for (const Case& c : cases) {
    CDrawRecArray lines;
    const bool added = lines.AddEllipse(CRect(0, 0, 2 * c.rx, 2 * c.ry), 21);
    EXPECT_EQ(added, c.vertices > 0) << c.rx << "x" << c.ry;
    EXPECT_EQ(lines.GetSize(), c.vertices) << c.rx << "x" << c.ry;
    if (!added) continue;
    EXPECT_EQ(lines.GetSelCount(), c.vertices);
    EXPECT_EQ(lines.GetCurPoint(), c.vertices - 1);
    // Closed: the last vertex is back on the first.
    EXPECT_EQ(lines.GetPoint(c.vertices - 1), lines.GetPoint(0));
  }
}

TEST(DrawRecShapes, RectangleFromAnyCornersAndCoilRadiusGrows) {
  CDrawRecArray lines;
  ASSERT_TRUE(lines.AddRectangle(CRect(10, 20, 0, 0), 22));
  const std::vector<CPoint> expected = {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines.GetPoint(i), expected[static_cast<size_t>(i)]);
  EXPECT_EQ(lines.GetPen(0), 0);
  EXPECT_EQ(lines.GetLayer(4), 22);

  CDrawRecArray coil;
  ASSERT_TRUE(coil.AddCoil(0, 0, 100000, 1000000, 1, false, 21));
  ASSERT_EQ(coil.GetSize(), 1 + 181);
  EXPECT_EQ(coil.GetPoint(0), CPoint(0, 50000));
  EXPECT_EQ(coil.GetPoint(1), CPoint(0, 50000));
  // After one winding the radius has grown to nearly half the outer diameter.
  EXPECT_NEAR(coil.GetPoint(181).y, 500000, 2600);
  EXPECT_FALSE(coil.AddCoil(0, 0, 15, 1000, 1, false, 21));
  EXPECT_FALSE(coil.AddCoil(2147000000, 0, 100000, 2000000, 1, false, 21));
  EXPECT_EQ(coil.GetSize(), 182);
}

TEST(DrawRecShapes, MergeOfTheCurrentVertex) {
  // One polyline (0,0) (10,0) (20,0) (30,0); the current vertex is moved onto a neighbour.
  struct Case {
    int cur;
    CPoint to;
    int result, size, curAfter;
  } cases[] = {
      {3, {20, 0}, 1, 3, 2},   // the end onto the vertex before: merged, that one current
      {2, {10, 0}, 1, 3, 1},   // inside onto the one before
      {2, {30, 0}, 1, 3, 2},   // inside onto the one after
      {2, {15, 0}, 0, 4, 2},   // nowhere near: nothing
      {0, {10, 0}, 0, 4, 0},   // the move-to has no pen: nothing
  };
  for (const Case& c : cases) {
    CDrawRecArray lines;
    lines.StartPolyline(0, 0, 10, 0, 21, 1, 0);
    lines.AddPoint(20, 0, 21, 1, 0);
    lines.AddPoint(30, 0, 21, 1, 0);
    lines.SetCurPoint(c.cur);
    lines.SetPoint(c.cur, c.to.x, c.to.y);
    EXPECT_EQ(lines.MergeCurPoint(), c.result) << c.cur;
    EXPECT_EQ(lines.GetSize(), c.size) << c.cur;
    EXPECT_EQ(lines.GetCurPoint(), c.curAfter) << c.cur;
  }
  // A single segment folded onto its start vanishes whole.
  CDrawRecArray one;
  one.StartPolyline(0, 0, 10, 0, 21, 1, 0);
  one.SetPoint(1, 0, 0);
  EXPECT_EQ(one.MergeCurPoint(), -1);
  EXPECT_EQ(one.GetSize(), 0);
}

TEST(DrawRecShapes, StepAndScreenRectStayInsideTheArray) {
  CDrawRecArray lines;
  EXPECT_EQ(lines.GetCurScreenRect(CPoint(0, 0), 1), CRect(0, 0, 1, 1));
  lines.StartPolyline(0, 0, 1000, 0, 21, 1, 0);
  lines.SetCurPoint(1);
  EXPECT_FALSE(lines.StepCurPoint(true));
  EXPECT_TRUE(lines.StepCurPoint(false));
  EXPECT_FALSE(lines.StepCurPoint(false));
  // The start with the next vertex, grown by half the pen (0.1 mm = 10000 units at zoom 100: 50).
  const CRect r = lines.GetCurScreenRect(CPoint(0, 0), 100);
  EXPECT_EQ(r, CRect(-50, -50, 10 + 50 + 2, 50 + 2));
}

}  // namespace draw_rec_shapes_test
