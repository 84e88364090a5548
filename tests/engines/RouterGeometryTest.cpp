// The router's obstacle geometry: segment set-up, crossings, nearness and the composite touch tests.
#include <gtest/gtest.h>

#include <vector>

#include "engines/router/Drc.h"

namespace router_geometry_test {

CDrcVector Seg(int x1, int y1, int x2, int y2) {
  CDrcVector v;
  v.Set(x1, y1, x2, y2);
  return v;
}

TEST(RouterGeometry, SegmentsAreStoredUpwardWithOrderedEnds) {
  // Zero length counts as vertical.
  const CDrcVector z = Seg(5, 7, 5, 7);
  EXPECT_EQ(z.intercept, 2147483646);
  EXPECT_EQ(z.slope, 2147483646.0);
  EXPECT_EQ(z.length, 0);
  // Vertical: end 1 is the one with the larger board y.
  const CDrcVector v = Seg(3, 10, 3, 50);
  EXPECT_EQ(v.y1, -50);
  EXPECT_EQ(v.y2, -10);
  // Sloped: ends ordered by x, y negated, intercept truncated.
  const CDrcVector s = Seg(10, 0, 0, 10);
  EXPECT_EQ(s.x1, 0);
  EXPECT_EQ(s.y1, -10);
  EXPECT_DOUBLE_EQ(s.slope, 1.0);
  EXPECT_EQ(s.intercept, -10);
  EXPECT_EQ(s.length, 14);
}

TEST(RouterGeometry, TrackSidesAreOffsetByHalfTheWidth) {
  const CDrcTrack h(CPoint(0, 0), CPoint(100, 0), 20);
  EXPECT_EQ(h.side1.y1, 10);
  EXPECT_EQ(h.side2.y1, -10);
  EXPECT_EQ(h.side1.intercept, 10);
  const CDrcTrack p(CPoint(4, 4), CPoint(4, 4), 20);
  EXPECT_EQ(p.ox, 10);
  EXPECT_EQ(p.oy, 0);
  // Rising diagonal (in the y-up frame): side 1 moves by (-ox, +oy).
  const CDrcTrack d(CPoint(0, 0), CPoint(3000, -4000), 1000);
  EXPECT_EQ(d.ox, 400);
  EXPECT_EQ(d.oy, 300);
  EXPECT_EQ(d.side1.x1, -400);
  EXPECT_EQ(d.side1.y1, 300);
  EXPECT_EQ(d.side2.x2, 3400);
  EXPECT_EQ(d.side2.y2, 3700);
}

TEST(RouterGeometry, SegmentCrossingCases) {
  struct Case {
    CDrcVector a, b;
    bool cross;
    int64_t x, y;
  };
  const Case cases[] = {
      // Plain X.
      {Seg(0, 0, 100, 100), Seg(0, 100, 100, 0), true, 50, -50},
      // Vertical and sloped.
      {Seg(50, -10, 50, 200), Seg(0, 0, 100, 100), true, 50, -50},
      // Vertical pair on one x: only the first's ends are tried against the second's range.
      {Seg(0, 0, 0, 100), Seg(0, 50, 0, 60), false, 0, 0},
      {Seg(0, 55, 0, 100), Seg(0, 0, 0, 60), true, 0, -55},
      // Parallel horizontals meet 10000 times their distance out.
      {Seg(-20000, 0, 20000, 0), Seg(-20000, -1, 20000, -1), true, 10000, 0},
      {Seg(-20000, 0, 20000, 0), Seg(-20000, 1, 20000, 1), true, -10000, 0},
      {Seg(0, 0, 5000, 0), Seg(0, -1, 5000, -1), false, 0, 0},
      // Collinear ones meet only where x = 0 lies in both.
      {Seg(-10, 0, 10, 0), Seg(-5, 0, 20, 0), true, 0, 0},
      {Seg(1, 0, 10, 0), Seg(2, 0, 20, 0), false, 0, 0},
      // Disjoint x ranges.
      {Seg(0, 0, 10, 10), Seg(11, 0, 20, 10), false, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CDrc drc;
    SCOPED_TRACE(i);
    ASSERT_EQ(drc.SegmentsCross(cases[i].a, cases[i].b), cases[i].cross);
    if (cases[i].cross) {
      EXPECT_EQ(drc.GetHitX(), cases[i].x);
      EXPECT_EQ(drc.GetHitY(), cases[i].y);
    }
  }
}

TEST(RouterGeometry, NearlyVerticalSegmentsKeepTheirLineFarFromTheOrigin) {
  // Intercept about 5e13: far beyond 32 bits.
  const CDrcVector steep = Seg(1000000, 0, 1000001, 50000000);
  EXPECT_GT(steep.intercept, int64_t{1} << 40);
  CDrc drc;
  ASSERT_TRUE(drc.SegmentsCross(steep, Seg(0, 25000000, 2000000, 25000000)));
  EXPECT_EQ(drc.GetHitX(), 1000000);
  EXPECT_FALSE(drc.SegmentsCross(steep, Seg(0, 200000000, 2000000, 200000000)));
  // Nearly horizontal: the normal's intercept leaves the int range.
  const CDrcVector flat = Seg(0, 0, 50000000, 1);
  EXPECT_TRUE(drc.SegmentNearPoint(flat, 40000000, 99, 100));
  EXPECT_FALSE(drc.SegmentNearPoint(flat, 40000000, 102, 100));
}

TEST(RouterGeometry, NearnessIncludesTheTruncatedSum) {
  CDrc drc;
  const CDrcCircle c(CPoint(0, 0), 200);  // radius 100
  // Distance 150.99... truncates to 150 = 100 + 50.
  EXPECT_TRUE(drc.CircleNearPoint(c, 100, 113, 50));
  EXPECT_FALSE(drc.CircleNearPoint(c, 100, 114, 50));
  EXPECT_TRUE(drc.PointsNear(0, 0, 3, 3, 4, 2));
  EXPECT_FALSE(drc.PointsNear(0, 0, 3, 3, 6, 2));
  // Beside a sloped segment, and past its end only within the end's disc.
  const CDrcVector v = Seg(0, 0, 1000, -1000);
  EXPECT_TRUE(drc.SegmentNearPoint(v, 600, 400, 142));
  EXPECT_FALSE(drc.SegmentNearPoint(v, 600, 400, 140));
  EXPECT_TRUE(drc.SegmentNearPoint(v, 1060, 1000, 60));
}

TEST(RouterGeometry, PointInsideTests) {
  CDrc drc;
  const CDrcRectangle r(CRect(-100, -50, 100, 50), CPoint(1000, 1000), 0);
  EXPECT_TRUE(drc.PointInRectangle(r, 1000, -1000));
  EXPECT_TRUE(drc.PointInRectangle(r, 900, -1050));
  EXPECT_FALSE(drc.PointInRectangle(r, 1101, -1000));
  // A line through a corner hits two sides at one x: only that x is inside.
  const CDrcRectangle diamond(CRect(-100, -100, 100, 100), CPoint(0, 0), 45000);
  EXPECT_TRUE(drc.PointInRectangle(diamond, 0, 141));
  EXPECT_FALSE(drc.PointInRectangle(diamond, 1, 141));

  const std::vector<CPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const CDrcPolyLine poly(square, 4);
  EXPECT_TRUE(drc.PointInPolygon(poly, 50, -50));
  EXPECT_FALSE(drc.PointInPolygon(poly, 150, -50));
  EXPECT_TRUE(drc.PointInPolygon(poly, 100, -50));  // a hit at the point's own x

  const CDrcTrack t(CPoint(0, 0), CPoint(1000, 0), 100);
  EXPECT_TRUE(drc.PointInTrack(500, 49, t));
  EXPECT_FALSE(drc.PointInTrack(500, 51, t));
  EXPECT_TRUE(drc.PointInTrack(1040, 20, t));  // in the round end
  EXPECT_FALSE(drc.PointInTrack(1040, 40, t));
}

TEST(RouterGeometry, CompositeTouchTests) {
  CDrc drc;
  const CDrcTrack t(CPoint(0, 0), CPoint(10000, 0), 1000);
  // Circles beside the body and past the end.
  EXPECT_TRUE(drc.TrackTouchesCircle(t, CDrcCircle(CPoint(5000, 1000), 1000)));
  EXPECT_FALSE(drc.TrackTouchesCircle(t, CDrcCircle(CPoint(5000, 1002), 1000)));
  EXPECT_TRUE(drc.TrackTouchesCircle(t, CDrcCircle(CPoint(10700, 0), 400)));
  // Parallel tracks: touching exactly at the sum of the half widths, apart one unit beyond.
  EXPECT_TRUE(drc.TracksTouch(t, CDrcTrack(CPoint(2000, 1000), CPoint(8000, 1000), 1000)));
  EXPECT_FALSE(drc.TracksTouch(t, CDrcTrack(CPoint(2000, 1002), CPoint(8000, 1002), 1000)));
  // Crossing tracks and a short track lying inside a wide one.
  EXPECT_TRUE(drc.TracksTouch(t, CDrcTrack(CPoint(5000, -3000), CPoint(5000, 3000), 10)));
  EXPECT_TRUE(drc.TracksTouch(CDrcTrack(CPoint(0, 0), CPoint(10000, 0), 8000), CDrcTrack(CPoint(4000, 0), CPoint(5000, 0), 10)));
  // A rectangle across the body, one beside it, and one wholly inside it (found by its corners).
  EXPECT_TRUE(drc.TrackTouchesRectangle(t, CDrcRectangle(CRect(-100, -2000, 100, 2000), CPoint(5000, 0), 0)));
  EXPECT_FALSE(drc.TrackTouchesRectangle(t, CDrcRectangle(CRect(-100, -100, 100, 100), CPoint(5000, 700), 0)));
  const CDrcTrack wide(CPoint(0, 0), CPoint(10000, 0), 4000);
  EXPECT_TRUE(drc.TrackTouchesRectangle(wide, CDrcRectangle(CRect(-100, -100, 100, 100), CPoint(5000, 0), 0)));
  // The same small square as a polygon inside the body blocks too.
  const std::vector<CPoint> small = {{4900, -100}, {5100, -100}, {5100, 100}, {4900, 100}};
  EXPECT_TRUE(drc.PolygonTouchesTrack(CDrcPolyLine(small, 4), wide));
  const std::vector<CPoint> away = {{4900, 2200}, {5100, 2200}, {5100, 2400}, {4900, 2400}};
  EXPECT_FALSE(drc.PolygonTouchesTrack(CDrcPolyLine(away, 4), wide));
}

}  // namespace router_geometry_test
