/*
 * Checks the geometry helpers against tables of inputs and expected outputs: integer and double
 * distance, angles in degrees and in thousandths, rotation of integer and double points, polar
 * segments, segment intersection, and whether a segment crosses a rectangle. Angles are measured
 * with y growing downward, as on screen, so (0, -10) from the origin lies at 90 degrees. Many
 * cases sit at the int limits to show that differences and products are taken in a wider type and
 * clamped rather than wrapped. Rotation is also compared with local turn-by-turn reference
 * functions, so any faster angle reduction must give bit-identical results.
 */
#include "core/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Units.h"

namespace geometry_test {

// The two int limits, used to probe overflow in every test below.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

// The diagonal direction: pi taken as 3.14159265359 puts it just below 45 degrees.
constexpr double kDiagonal = 44.999999999997037;

// PointDistance on ints truncates toward zero, so (1, 1) gives 1. A distance above the int range
// is clamped: kMin to 0 is 2147483648, one more than kMax, and gives kMax.
TEST(GeometryTest, PointDistance) {
  const struct {
    int x1, y1, x2, y2;
    int out;
  } cases[] = {
      {0, 0, 3, 4, 5},
      {3, 4, 0, 0, 5},
      {-3, -4, 0, 0, 5},
      {0, 0, 1, 1, 1},  // 1.414 truncated
      {0, 0, 4, 2, 4},  // 4.47 truncated
      {7, 7, 7, 7, 0},
      {-1000000000, 0, 1000000000, 0, 2000000000},
      // Differences beyond the int range neither wrap nor overflow.
      {kMin, 0, 0, 0, kMax},
      {kMin, kMin, kMax, kMax, kMax},
      {kMax, 0, kMax - 3, 4, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointDistance(c.x1, c.y1, c.x2, c.y2), c.out) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }

  // The double overload is not truncated: 4.9999 comes back as it is, and only TruncToInt turns it
  // into 4.
  EXPECT_EQ(PointDistance(0.0, 0.0, 3.0, 4.0), 5.0);
  EXPECT_EQ(PointDistance(0.5, 0.0, 0.5, 4.9999), 4.9999);
  EXPECT_EQ(TruncToInt(PointDistance(0.5, 0.0, 0.5, 4.9999)), 4);
}

// Results lie in [0, 360): (10, 10) gives 360 - kDiagonal rather than a negative angle. Coincident
// points give 0. EXPECT_EQ on doubles is exact, so kDiagonal must match the computed value bit for
// bit.
TEST(GeometryTest, PointAngle) {
  const struct {
    double x2, y2;
    double out;
  } cases[] = {
      {0, -10, 90.0},  {0, 10, 270.0},           {-5, 0, 180.0},           {5, 0, 0.0},
      {0, 0, 0.0},     {10, -10, kDiagonal},      {10, 10, 360.0 - kDiagonal}, {-10, -10, 180.0 - kDiagonal},
      {-10, 10, 180.0 + kDiagonal},
  };
  for (const auto& c : cases) EXPECT_EQ(PointAngle(0, 0, c.x2, c.y2), c.out) << c.x2 << "," << c.y2;
  // Only the direction counts, not where it starts.
  EXPECT_EQ(PointAngle(100, 200, 110, 190), kDiagonal);
}

// Thousandths are truncated, not rounded: kDiagonal * 1000 is 44999.999999997 and gives 44999,
// while 360 - kDiagonal is 315.000000000003 and gives 315000, and 180 + kDiagonal gives 224999.
TEST(GeometryTest, PointAngle1000Truncates) {
  const struct {
    int x2, y2;
    int out;
  } cases[] = {
      {10, -10, 44999}, {10, 10, 315000}, {-10, -10, 135000}, {-10, 10, 224999},
      {0, -10, 90000},  {-10, 0, 180000}, {0, 10, 270000},    {0, 0, 0},
      {kMax, -kMax, 44999},
  };
  for (const auto& c : cases) EXPECT_EQ(PointAngle1000(0, 0, c.x2, c.y2), c.out) << c.x2 << "," << c.y2;
  // Here dx is kMax - kMin = 4294967295 and dy is its negative, which neither fits an int. The
  // expected diagonal shows that both are taken without overflow.
  EXPECT_EQ(PointAngle1000(kMin, kMax, kMax, kMin), 44999);
}

// Angles are in thousandths of a degree, and a positive angle turns counterclockwise on screen, so
// (100, 0) by 90000 goes to (0, -100). Off the quarter turns, results are rounded to the nearest
// int: 70.71 gives 71. 810000 is two turns plus a quarter, so (3, 7) goes to (7, -3). Results
// outside the int range are clamped: (kMax, kMax) by 45000 gives x = kMax * 1.414, which is
// clamped to kMax.
TEST(GeometryTest, RotatePoint) {
  const struct {
    int x, y, angle;
    CPoint out;
  } cases[] = {
      {100, 0, 90000, {0, -100}},  // up on the screen
      {100, 0, -90000, {0, 100}},
      {100, 0, 180000, {-100, 0}},
      {100, 0, 270000, {0, 100}},
      {3, 7, 0, {3, 7}},
      {3, 7, 360000, {3, 7}},
      {3, 7, -720000, {3, 7}},
      {3, 7, 810000, {7, -3}},
      {100, 0, 45000, {71, -71}},
      {-100, 0, 45000, {-71, 71}},
      {1000000, 0, 30000, {866025, -500000}},
      // y is 1503.5 with the true pi; pi with eleven decimals tips it over the half.
      {3007, 0, 30000, {2604, -1504}},
      {3007, 0, 60000, {1503, -2604}},
      // Quarter turns of the most negative int cannot negate it; it is clamped.
      {kMin, 0, 90000, {0, kMax}},
      {kMin, kMin, 180000, {kMax, kMax}},
      {kMax, kMin, 270000, {kMax, kMax}},
      {kMax, kMax, 45000, {kMax, 0}},
  };
  for (const auto& c : cases) {
    const CPoint p = RotatePoint(c.x, c.y, c.angle);
    EXPECT_EQ(p, c.out) << c.x << "," << c.y << " by " << c.angle << " gave " << p.x << "," << p.y;
  }
}

// The angle reduction as it was always done, one turn at a time.
CPoint RotatePointByTurns(int x, int y, int angle) {
  if (angle == 0) return {x, y};
  while (angle < 0) angle += 360000;
  while (angle >= 360000) angle -= 360000;
  if (angle == 0) return {x, y};
  // Quarter turns swap and negate without cos or sin, so they stay exact. Through the cosine they
  // would carry a rounding error.
  if (angle == 90000) return {y, -x};
  if (angle == 180000) return {-x, -y};
  if (angle == 270000) return {-y, x};
  // Negated so that positive angles turn counterclockwise with y pointing down, and divided by
  // 1000 to get degrees.
  const double a = angle * -0.001;
  const double c = std::cos(DegToRad * a);
  const double s = std::sin(DegToRad * a);
  return {RoundToInt(x * c - y * s), RoundToInt(x * s + y * c)};
}

// The double counterpart of the reference above, in degrees and without rounding. RotateDPoint
// must equal it bit for bit.
DPoint RotateDPointByTurns(double x, double y, double angle) {
  if (angle == 0) return {x, y};
  while (angle < 0) angle += 360;
  while (angle >= 360) angle -= 360;
  if (angle == 0) return {x, y};
  if (angle == 90) return {y, -x};
  if (angle == 180) return {-x, -y};
  if (angle == 270) return {-y, x};
  const double a = -angle;
  const double c = std::cos(DegToRad * a);
  const double s = std::sin(DegToRad * a);
  return {x * c - y * s, x * s + y * c};
}

// The special angles sit at the int limits and just either side of turn boundaries. The sweep then
// steps 997 thousandths over about three turns each way. ASSERT stops at the first mismatch rather
// than flooding the output.
TEST(GeometryTest, AngleReductionMatchesTurnByTurn) {
  const int special[] = {kMin, kMax, kMin + 1, -360000, -359999, 359999, 360001, -90000, 1, -1};
  for (const int angle : special) {
    EXPECT_EQ(RotatePoint(12345, -6789, angle), RotatePointByTurns(12345, -6789, angle)) << angle;
  }
  for (int angle = -1100000; angle <= 1100000; angle += 997) {
    ASSERT_EQ(RotatePoint(12345, -6789, angle), RotatePointByTurns(12345, -6789, angle)) << angle;
  }
  // Adding 0.37 repeatedly leaves the angles slightly off round values, which tests the reduction
  // on inexact inputs.
  for (double angle = -1500.0; angle <= 1500.0; angle += 0.37) {
    const DPoint a = RotateDPoint(12.5, -3.25, angle);
    const DPoint b = RotateDPointByTurns(12.5, -3.25, angle);
    ASSERT_EQ(a.x, b.x) << angle;
    ASSERT_EQ(a.y, b.y) << angle;
  }
  // Tiny negative angles become a whole turn, and a whole turn is no turn.
  const DPoint tiny = RotateDPoint(1.0, 2.0, -1e-20);
  EXPECT_EQ(tiny.x, 1.0);
  EXPECT_EQ(tiny.y, 2.0);
}

// Degrees here, with the same quarter-turn exactness as RotatePoint: 450 is one turn plus 90, so
// (1.5, 2) goes to (2, -1.5).
TEST(GeometryTest, RotateDPoint) {
  const struct {
    double x, y, angle;
    double ox, oy;
  } cases[] = {
      {1.5, 0, 90, 0, -1.5}, {1.5, 0, -90, 0, 1.5},  {1.5, 2, 180, -1.5, -2}, {1.5, 2, 270, -2, 1.5},
      {1.5, 2, 0, 1.5, 2},   {1.5, 2, 360, 1.5, 2},  {1.5, 2, 450, 2, -1.5},  {1.5, 2, -720, 1.5, 2},
  };
  for (const auto& c : cases) {
    const DPoint p = RotateDPoint(c.x, c.y, c.angle);
    EXPECT_EQ(p.x, c.ox) << c.angle;
    EXPECT_EQ(p.y, c.oy) << c.angle;
  }
  // Not rounded, and turned by the same pi as RotatePoint.
  const DPoint p = RotateDPoint(3007, 0, 30);
  EXPECT_GT(-p.y, 1503.5);
  EXPECT_LT(-p.y, 1503.5 + 1e-6);
  // Ties the int rotation to rounding the double one for the same angle in thousandths.
  EXPECT_EQ(RotatePoint(3007, 0, 30000), (CPoint{RoundToInt(p.x), RoundToInt(p.y)}));

  // Angles no turn-by-turn reduction could finish still give an answer.
  const DPoint huge = RotateDPoint(1, 0, 1e300);
  EXPECT_NEAR(std::hypot(huge.x, huge.y), 1.0, 1e-12);
  // The test expects an infinite angle to give NaN, not to hang.
  const DPoint inf = RotateDPoint(1, 0, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(inf.x));
}

// (10, 20) to (13, 16) differs by 3 and -4, so the length is 5. Straight up on screen, (5, 5) to
// (5, -5), has angle 90. A zero-length segment has angle 0.
TEST(GeometryTest, PolarSegment) {
  const PolarSegment s(10, 20, 13, 16);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.angle, PointAngle(10, 20, 13, 16));
  const PolarSegment up(5, 5, 5, -5);
  EXPECT_EQ(up.length, 10);
  EXPECT_EQ(up.angle, 90.0);
  const PolarSegment dot(5, 5, 5, 5);
  EXPECT_EQ(dot.length, 0);
  EXPECT_EQ(dot.angle, 0.0);
}

// s holds segment 1 as x1, y1, x2, y2 and then segment 2 the same way. at is checked only when
// meets is true.
struct IntersectionCase {
  const char* name;
  int s[8];
  bool meets;
  CPoint at;
};

// Crossing points are rounded half away from zero: the diagonals of (0, 0)-(3, 1) and (0, 1)-(3,
// 0) meet at (1.5, 0.5), which gives (2, 1). The whole-plane diagonals meet at (-0.5, -0.5), since
// kMin + kMax is -1, and that gives (-1, -1).
TEST(GeometryTest, SegmentIntersection) {
  const IntersectionCase cases[] = {
      {"crossing diagonals", {0, 0, 10, 10, 0, 10, 10, 0}, true, {5, 5}},
      {"crossing diagonals, ends given right to left", {10, 10, 0, 0, 10, 0, 0, 10}, true, {5, 5}},
      {"crossing rounded half away from zero", {0, 0, 3, 1, 0, 1, 3, 0}, true, {2, 1}},
      {"lines cross beyond the segments", {0, 0, 10, 10, 20, 0, 30, -10}, false, {}},
      {"parallel sloped", {0, 0, 10, 10, 0, 1, 10, 11}, false, {}},
      {"parallel horizontal", {0, 0, 10, 0, 0, 1, 10, 1}, false, {}},
      {"parallel vertical", {0, 0, 0, 10, 1, 0, 1, 10}, false, {}},
      {"vertical end on horizontal", {5, -10, 5, 0, 0, 0, 10, 0}, true, {5, 0}},
      {"horizontal on vertical end", {0, 0, 10, 0, 5, -10, 5, 0}, true, {5, 0}},
      {"vertical short of horizontal", {5, -10, 5, -1, 0, 0, 10, 0}, false, {}},
      {"vertical across sloped, y rounded", {1, -5, 1, 5, 0, 0, 3, 1}, true, {1, 0}},
      {"sloped across vertical, half rounds up", {0, 0, 2, 1, 1, -5, 1, 5}, true, {1, 1}},
      {"sloped across vertical, below -half rounds down", {0, 0, 2, -1, 1, -5, 1, 5}, true, {1, -1}},
      {"sloped through horizontal", {0, -5, 10, 5, 0, 0, 10, 0}, true, {5, 0}},
      // The extended line reaches y = 0 at x = 51.01, which would round onto the segment.
      {"sloped ending short of horizontal", {50, 100, 51, 1, 0, 0, 100, 0}, false, {}},
      {"sloped ending short, horizontal first", {0, 0, 100, 0, 50, 100, 51, 1}, false, {}},
      {"sloped touching horizontal with its end", {50, 100, 51, 0, 0, 0, 100, 0}, true, {51, 0}},
      // Overlaps on one line meet where an end of segment 1 lies on segment 2.
      {"collinear horizontal overlap", {0, 0, 10, 0, 5, 0, 20, 0}, true, {10, 0}},
      {"collinear horizontal, 1 inside 2", {5, 0, 10, 0, 0, 0, 20, 0}, true, {5, 0}},
      {"collinear horizontal, 2 inside 1", {0, 0, 20, 0, 5, 0, 10, 0}, false, {}},
      {"collinear horizontal apart", {0, 0, 4, 0, 5, 0, 10, 0}, false, {}},
      {"collinear horizontal end to end", {0, 0, 5, 0, 5, 0, 10, 0}, true, {5, 0}},
      {"collinear vertical overlap", {0, 0, 0, 10, 0, 5, 0, 20}, true, {0, 5}},
      {"collinear vertical overlap, 2 reversed", {0, 0, 0, 10, 0, 20, 0, 5}, true, {0, 5}},
      {"collinear vertical, 1 inside 2", {0, 5, 0, 10, 0, 0, 0, 20}, false, {}},
      {"collinear vertical, 2 inside 1", {0, 0, 0, 20, 0, 5, 0, 10}, true, {0, 5}},
      {"collinear sloped overlap", {0, 0, 10, 10, 5, 5, 20, 20}, true, {10, 10}},
      {"collinear sloped overlap, 2 reversed", {0, 0, 10, 10, 20, 20, 5, 5}, true, {10, 10}},
      {"collinear sloped, 1 inside 2", {5, 5, 10, 10, 0, 0, 20, 20}, true, {5, 5}},
      {"collinear sloped, 2 inside 1", {0, 0, 20, 20, 5, 5, 10, 10}, false, {}},
      {"collinear sloped apart", {0, 0, 4, 4, 5, 5, 10, 10}, false, {}},
      // A zero-length segment is a point.
      {"point on sloped", {5, 5, 5, 5, 0, 0, 10, 10}, true, {5, 5}},
      {"point beside sloped", {5, 6, 5, 6, 0, 0, 10, 10}, false, {}},
      {"sloped through point", {0, 0, 10, 10, 5, 5, 5, 5}, true, {5, 5}},
      {"point on horizontal", {3, 0, 3, 0, 0, 0, 10, 0}, true, {3, 0}},
      {"horizontal through point", {0, 0, 10, 0, 3, 0, 3, 0}, true, {3, 0}},
      {"point beyond horizontal", {11, 0, 11, 0, 0, 0, 10, 0}, false, {}},
      {"equal points", {4, 4, 4, 4, 4, 4, 4, 4}, true, {4, 4}},
      {"different points", {4, 4, 4, 4, 4, 5, 4, 5}, false, {}},
      // Coordinates at the int limits neither overflow nor wrap.
      {"crossing diagonals of the whole plane", {kMin, kMin, kMax, kMax, kMin, kMax, kMax, kMin}, true, {-1, -1}},
      {"corner of the whole plane", {kMax, kMin, kMax, kMax, kMin, kMin, kMax, kMin}, true, {kMax, kMin}},
      {"horizontal at the limit through vertical", {kMin, kMax, kMax, kMax, 0, kMin, 0, kMax}, true, {0, kMax}},
      {"huge parallel lines one unit apart", {-2000000000, -2000000000, 2000000000, 1999999999,
                                              -2000000000, -1999999999, 2000000000, 2000000000}, false, {}},
      {"nearly parallel huge lines cross far off", {-2000000000, 0, 2000000000, 1, -2000000000, 1, 2000000000, 3}, false, {}},
  };
  for (const auto& c : cases) {
    // Both values start at 12345, so a true result that never writes out still fails the point
    // check.
    int out[2] = {12345, 12345};
    const bool meets =
        SegmentIntersection(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], out);
    EXPECT_EQ(meets, c.meets) << c.name;
    // The point is compared only when expected and actual both say the segments meet. A mismatch
    // in meets is reported once, by the line above.
    if (c.meets && meets) {
      EXPECT_EQ((CPoint{out[0], out[1]}), c.at) << c.name << ": " << out[0] << "," << out[1];
    }
  }
}

// In these cases an end on the left or top edge counts as crossing. An end on the right or bottom
// edge, with the rest outside, does not. A segment lying along any edge does not either.
TEST(GeometryTest, SegmentCrossesRect) {
  const CRect r(0, 0, 100, 100);
  const struct {
    const char* name;
    int x1, y1, x2, y2;
    bool crosses;
  } cases[] = {
      {"an end inside", 50, 50, 200, 200, true},
      {"an end on the left edge", 0, 50, -10, 50, true},
      {"an end on the top edge", 50, 0, 50, -10, true},
      {"an end on the right edge, line along it", 100, 50, 100, 150, false},
      {"an end on the bottom edge, running along it", 50, 100, 150, 100, false},
      {"an end at the bottom-right corner, line touching it", 100, 100, 200, 0, false},
      {"whole segment inside", 10, 10, 20, 20, true},
      {"horizontal spanning left to right", -10, 50, 110, 50, true},
      {"horizontal along the top edge", -10, 0, 110, 0, false},
      {"horizontal along the bottom edge", -10, 100, 110, 100, false},
      {"horizontal above", -10, -1, 110, -1, false},
      {"vertical spanning top to bottom", 50, -10, 50, 110, true},
      {"vertical spanning, ends reversed", 50, 110, 50, -10, true},
      {"vertical along the left edge", 0, -10, 0, 110, false},
      {"vertical from above onto the bottom edge", 50, -10, 50, 100, true},
      {"vertical to the right", 101, -10, 101, 110, false},
      {"all left of it", -20, -50, -5, 200, false},
      {"all below it", -20, 101, 200, 150, false},
      {"diagonal through a corner region", -10, 20, 20, -10, true},
      {"diagonal passing the corner outside", -30, 20, 20, -30, false},
      {"steep line through top and bottom", 40, -50, 60, 150, true},
      {"diagonal through opposite corners", -50, -50, 150, 150, true},
      {"other diagonal through opposite corners", -50, 150, 150, -50, true},
      {"diagonal from the bottom-right corner away from it", 100, 100, 150, 150, false},
      {"diagonal from the bottom-left corner away from it", 0, 100, -50, 150, false},
      {"diagonal from the top-right corner away from it", 100, 0, 150, -50, false},
      {"diagonal from outside onto the bottom-right corner", -50, -50, 100, 100, true},
      {"diagonal from outside onto the bottom-left corner", 150, -50, 0, 100, true},
      {"sloped from the right edge outward", 100, 50, 150, 60, false},
      {"sloped from the bottom edge outward", 50, 100, 60, 150, false},
      {"shallow from the bottom-right corner outward", 100, 100, 200, 150, false},
      {"sloped from outside onto the right edge", -50, 20, 100, 50, true},
      {"the whole plane's diagonal", kMin, kMin, kMax, kMax, true},
      {"the whole plane's horizontal", kMin, 50, kMax, 50, true},
      {"the whole plane's vertical", 50, kMin, 50, kMax, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentCrossesRect(r, c.x1, c.y1, c.x2, c.y2), c.crosses) << c.name;
    // Each case is run again with its ends swapped, so the answer must not depend on the segment's
    // direction.
    EXPECT_EQ(SegmentCrossesRect(r, c.x2, c.y2, c.x1, c.y1), c.crosses) << c.name << ", ends exchanged";
  }
}

}  // namespace geometry_test
