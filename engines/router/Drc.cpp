/*
 * Answers whether a candidate track touches an obstacle, in the y-up frame. Set negates board y
 * and SetUp orders the ends so x1 <= x2, or y1 <= y2 on a vertical segment; every range test below
 * relies on that order. CDrcTrack builds its two side lines from the centre line, and the CDrc
 * tests combine three primitives: segment crossing, segment near a point, and point near a point.
 * Each true answer passes through Hit, which records the meeting point. PointInRectangle,
 * PointInPolygon and PointInTrack read m_x or m_y straight after each SegmentsCross, so nothing
 * may run between the two calls.
 */
#include "engines/router/Drc.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/Geometry.h"

namespace {

// The int32 bounds give the length of the scratch lines and the accepted range of a crossing's x.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Truncation toward zero of a value that may lie beyond any integer (clamped far outside every
// coordinate the tests compare with).
int64_t Trunc(double v) {
  constexpr double kLimit = 4.0e18;
  // NaN fails v == v and becomes 0. The limit of 4e18 stays inside int64, whose maximum is about
  // 9.2e18.
  if (!(v == v)) return 0;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

// Beyond this slope of the normal the foot is read off the segment's line.
constexpr double kSteepNormal = 1000.0;

// Inclusive at both ends, and lo must not exceed hi; callers pass the ordered ends that SetUp
// guarantees.
bool Between(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

// The horizontal line y' = y over all int x.
CDrcVector HorizontalScratch(int64_t y) {
  CDrcVector v;
  // Through SetUp's ady == 0 branch, this gets slope 0 and intercept y.
  v.SetUp(kIntMin, y, kIntMax, y);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CDrcVector

void CDrcVector::Set(int x1b, int y1b, int x2b, int y2b) {
  // Example: board (10,5)-(10,20) becomes (10,-5)-(10,-20), and SetUp then stores (10,-20) as end
  // 1.
  SetUp(x1b, -static_cast<int64_t>(y1b), x2b, -static_cast<int64_t>(y2b));
}

void CDrcVector::SetUp(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  adx = std::llabs(bx - ax);
  ady = std::llabs(by - ay);
  if (adx == 0) {
    // End 1 has the larger board y, i.e. the smaller y'; on a tie the second point.
    if (ay < by) {
      x1 = ax, y1 = ay, x2 = bx, y2 = by;
    } else {
      x1 = bx, y1 = by, x2 = ax, y2 = ay;
    }
    // A vertical segment's slope and intercept are sentinels; the tests branch on IsVertical
    // before using them.
    intercept = kVerticalIntercept;
    slope = kVerticalSlope;
    length = ady;
    return;
  }
  // Non-vertical ends are ordered by x, so x1 <= x2 always holds for the x-range checks.
  if (ax <= bx) {
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
  } else {
    x1 = bx, y1 = by, x2 = ax, y2 = ay;
  }
  if (ady == 0) {
    intercept = y1;
    slope = 0.0;
    length = adx;
    return;
  }
  // Example: (0,0)-(4,2) gives slope 0.5, intercept 0 and length trunc(sqrt(20)) = 4.
  slope = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
  intercept = Trunc(static_cast<double>(y1) - static_cast<double>(x1) * slope);
  const double dx = static_cast<double>(adx);
  const double dy = static_cast<double>(ady);
  length = Trunc(std::sqrt(dx * dx + dy * dy));
}

// ---------------------------------------------------------------------------------------------
// CDrcTrack

void CDrcTrack::Set(const CPoint& p1, const CPoint& p2, int width) {
  centre.Set(p1, p2);
  half = width / 2;
  if (centre.length != 0) {
    // The side offset is perpendicular to the centre line, computed with integer division.
    // Example: board (0,0)-(30,40), width 20, gives y-up (0,0)-(30,-40), length 50, half 10, ox =
    // 40*10/50 = 8 and oy = 30*10/50 = 6.
    ox = centre.ady * half / centre.length;
    oy = centre.adx * half / centre.length;
  } else {
    // A zero-length track has adx 0, so it also takes the vertical branch below with its sides at
    // ±half in x.
    ox = half;
    oy = 0;
  }
  side1 = centre;
  side2 = centre;
  // Only x moves here, and the sides keep the vertical sentinels copied from the centre.
  if (centre.IsVertical()) {
    ox = half;
    side1.x1 -= ox, side1.x2 -= ox;
    side2.x1 += ox, side2.x2 += ox;
    return;
  }
  if (centre.IsHorizontal()) {
    oy = half;
    side1.y1 += half, side1.y2 += half;
    side2.y1 -= half, side2.y2 -= half;
    // A horizontal line's intercept is its y, so the intercept must follow the shifted ends.
    side1.intercept = side1.y1;
    side2.intercept = side2.y1;
    return;
  }
  // The upward normal is (-ox, +oy) on a rising centre line and (+ox, +oy) on a falling one, so
  // side1 always lies above. In the example the line falls, sx = 8, side1 is (8,6)-(38,-34) and
  // side2 is (-8,-6)-(22,-46).
  const int64_t sx = centre.y1 < centre.y2 ? -ox : ox;
  side1.x1 += sx, side1.x2 += sx, side1.y1 += oy, side1.y2 += oy;
  side2.x1 -= sx, side2.x2 -= sx, side2.y1 -= oy, side2.y2 -= oy;
  for (CDrcVector* s : {&side1, &side2}) {
    // Both ends move by the same offset, so the slope stays and only the intercept is recomputed
    // from the moved first end.
    s->intercept = Trunc(static_cast<double>(s->y1) - static_cast<double>(s->x1) * s->slope);
  }
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void CDrcCircle::Set(const CPoint& c, int diameter) {
  x = c.x;
  y = -static_cast<int64_t>(c.y);
  // Integer halving: a diameter of 7 gives radius 3.
  radius = diameter / 2;
}

void CDrcRectangle::Set(const CRect& r, const CPoint& position, int rotation) {
  // Each corner is turned about the pad origin before it is moved, so r must be relative to the
  // pad centre.
  auto turned = [&](int x, int y) {
    const CPoint p = RotatePoint(x, y, rotation);
    return CPoint(p.x + position.x, p.y + position.y);
  };
  const CPoint lt = turned(r.left, r.top);
  const CPoint rt = turned(r.right, r.top);
  const CPoint rb = turned(r.right, r.bottom);
  const CPoint lb = turned(r.left, r.bottom);
  sides[0].Set(lt, rt);
  sides[1].Set(rt, rb);
  sides[2].Set(lb, rb);
  sides[3].Set(lt, lb);
}

CDrcPolyLine::CDrcPolyLine(const std::vector<CPoint>& points, int n) {
  // A count out of range takes every point. The modulo closes the last edge back to point 0, and n
  // == 1 gives one zero-length edge.
  if (n <= 0 || n > static_cast<int>(points.size())) n = static_cast<int>(points.size());
  m_edges.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    m_edges[static_cast<size_t>(i)].Set(points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % n)]);
  }
}

// ---------------------------------------------------------------------------------------------
// CDrc

bool CDrc::SegmentsCross(const CDrcVector& a, const CDrcVector& b) {
  if (a.IsVertical() && b.IsVertical()) {
    // Only a's ends are tested against b's range.
    if (a.x1 != b.x1) return false;
    // The hit is a's first end if it lies in b's y range, otherwise its second.
    if (Between(a.y1, b.y1, b.y2)) return Hit(a.x1, a.y1);
    if (Between(a.y2, b.y1, b.y2)) return Hit(a.x2, a.y2);
    return false;
  }
  if (a.IsVertical() || b.IsVertical()) {
    const CDrcVector& v = a.IsVertical() ? a : b;
    const CDrcVector& s = a.IsVertical() ? b : a;
    const int64_t x = v.x1;
    // This is the y of the sloped line at the vertical's x; it must fall within the vertical's
    // ordered y range.
    const int64_t y = Trunc(static_cast<double>(x) * s.slope + static_cast<double>(s.intercept));
    if (Between(x, s.x1, s.x2) && Between(y, v.y1, v.y2)) return Hit(x, y);
    return false;
  }
  // Disjoint x ranges cannot cross.
  if (a.x1 > b.x2 || a.x2 < b.x1) return false;
  double d = a.slope - b.slope;
  // Parallel lines meet far out, 10000 times their distance.
  if (d == 0.0) d = 0.0001;
  // q is the x where the lines meet, (b.intercept - a.intercept) / (a.slope - b.slope). Example: y
  // = x and y = -x + 10 give d = 2, q = 5 and y = 5.
  const double q = static_cast<double>(b.intercept - a.intercept) / d;
  // Any q outside int32, including NaN, where every comparison fails, is refused. Only x is
  // checked against both segments, since y lies on both lines.
  if (!(q >= static_cast<double>(kIntMin) && q < static_cast<double>(kIntMax) + 1.0)) return false;
  const int64_t x = Trunc(q);
  const int64_t y = Trunc(static_cast<double>(x) * a.slope + static_cast<double>(a.intercept));
  if (Between(x, a.x1, a.x2) && Between(x, b.x1, b.x2)) return Hit(x, y);
  return false;
}

bool CDrc::SegmentNearPoint(const CDrcVector& v, int64_t px, int64_t py, int64_t r) {
  // The bounding box is widened by r on every side.
  if (v.x1 > px + r || v.x2 < px - r) return false;
  if (py < v.MinY() - r || py > v.MaxY() + r) return false;
  // On axis-parallel segments the hit needs the point to project inside the segment, within r
  // across it.
  if (v.ady == 0) {
    if (std::llabs(v.y1 - py) <= r && Between(px, v.x1, v.x2)) return Hit(px, py);
    return false;
  }
  if (v.adx == 0) {
    if (std::llabs(v.x1 - px) <= r && Between(py, v.y1, v.y2)) return Hit(px, py);
    return false;
  }
  // The foot of the normal through the point; kept in double where a nearly horizontal segment
  // puts the normal's intercept beyond the int range.
  const double n = -1.0 / v.slope;
  // bp is the intercept of the normal through the point, and fx is where the normal meets the
  // segment's line. Example: segment y = x and point (0,4) give n = -1, bp = 4, fx = (0-4)/(-2) =
  // 2, fy = 2 and dist ≈ 2.83, a hit for r = 3.
  const double bp = std::trunc(static_cast<double>(py) - static_cast<double>(px) * n);
  const double fx = std::trunc((static_cast<double>(v.intercept) - bp) / (n - v.slope));
  // On a nearly horizontal segment the normal is so steep that one unit of fx moves fy along it by
  // |n| units; the foot is then taken on the segment's own line, where it lies as well.
  const double fy = std::fabs(n) > kSteepNormal ? std::trunc(fx * v.slope + static_cast<double>(v.intercept))
                                                : std::trunc(fx * n + bp);
  const double ex = static_cast<double>(px) - fx;
  const double ey = static_cast<double>(py) - fy;
  const double dist = std::sqrt(ey * ey + ex * ex);
  if (static_cast<double>(r) >= dist) return Hit(px, py);
  // Otherwise, the point within r of either end counts.
  if (PointsNear(px, py, r, v.x1, v.y1, 0) || PointsNear(px, py, r, v.x2, v.y2, 0)) return Hit(px, py);
  return false;
}

bool CDrc::CircleNearPoint(const CDrcCircle& c, int64_t px, int64_t py, int64_t r) {
  return PointsNear(px, py, r, c.x, c.y, c.radius);
}

bool CDrc::PointsNear(int64_t x1, int64_t y1, int64_t r1, int64_t x2, int64_t y2, int64_t r2) {
  // The box test rejects cheaply, then the truncated Euclidean distance is compared with the
  // radius sum. Example: dx 3, dy 4, radii summing to 5 gives 5 <= 5, a hit recorded at the first
  // point.
  const int64_t s = r1 + r2;
  const int64_t dx = x1 - x2;
  const int64_t dy = y1 - y2;
  if (std::llabs(dx) > s || std::llabs(dy) > s) return false;
  const double fx = static_cast<double>(dx);
  const double fy = static_cast<double>(dy);
  if (Trunc(std::sqrt(fx * fx + fy * fy)) <= s) return Hit(x1, y1);
  return false;
}

bool CDrc::TrackTouchesCircle(const CDrcTrack& t, const CDrcCircle& c) {
  // Touching means the centre line is within radius + half of the circle, or either round end
  // overlaps it.
  return SegmentNearPoint(t.centre, c.x, c.y, c.radius + t.half) ||
         CircleNearPoint(c, t.centre.x1, t.centre.y1, t.half) || CircleNearPoint(c, t.centre.x2, t.centre.y2, t.half);
}

bool CDrc::TrackTouchesDisc(const CDrcTrack& t, int64_t x, int64_t y, int64_t r) {
  // The same as TrackTouchesCircle, but the disc is given by y-up coordinates.
  return SegmentNearPoint(t.centre, x, y, r + t.half) || PointsNear(x, y, r, t.centre.x1, t.centre.y1, t.half) ||
         PointsNear(x, y, r, t.centre.x2, t.centre.y2, t.half);
}

bool CDrc::PointInRectangle(const CDrcRectangle& rect, int64_t px, int64_t py) {
  // The first two sides crossed by the horizontal line at py bound the rectangle's span there, and
  // px must lie between their crossing x values.
  const CDrcVector scratch = HorizontalScratch(py);
  int hits = 0;
  int64_t first = 0;
  for (const CDrcVector& side : rect.sides) {
    if (!SegmentsCross(side, scratch)) continue;
    if (++hits == 1) {
      first = m_x;
      continue;
    }
    const int64_t second = m_x;
    if (Between(px, std::min(first, second), std::max(first, second))) return Hit(px, py);
    return false;
  }
  return false;
}

bool CDrc::PointInPolygon(const CDrcPolyLine& poly, int64_t px, int64_t py) {
  const CDrcVector across = HorizontalScratch(py);
  // The crossings left and right of px are counted, and one exactly at px counts as inside. Even
  // counts on both sides mean outside.
  int left = 0, right = 0;
  for (int i = 0; i < poly.GetCount(); ++i) {
    if (!SegmentsCross(poly.GetEdge(i), across)) continue;
    if (m_x == px) return Hit(px, py);
    (m_x < px ? left : right)++;
  }
  if (left % 2 == 0 && right % 2 == 0) return false;
  CDrcVector down;
  // A vertical line through px confirms the horizontal parity before the point is accepted.
  down.SetUp(px, -kIntMax, px, kIntMax);
  int below = 0, above = 0;
  for (int i = 0; i < poly.GetCount(); ++i) {
    if (!SegmentsCross(poly.GetEdge(i), down)) continue;
    if (m_y == py) return Hit(px, py);
    (m_y < py ? below : above)++;
  }
  if (below % 2 == 0 && above % 2 == 0) return false;
  return Hit(px, py);
}

bool CDrc::PointInTrack(int64_t px, int64_t py, const CDrcTrack& t) {
  const CDrcVector scratch = HorizontalScratch(py);
  CDrcVector chord1, chord2;
  // The chords join the side lines' matching ends, closing the track's body into a quadrilateral.
  chord1.SetUp(t.side1.x1, t.side1.y1, t.side2.x1, t.side2.y1);
  chord2.SetUp(t.side1.x2, t.side1.y2, t.side2.x2, t.side2.y2);
  const CDrcVector* lines[4] = {&chord1, &chord2, &t.side2, &t.side1};
  int hits = 0;
  int64_t previous = 0;
  for (const CDrcVector* line : lines) {
    if (!SegmentsCross(*line, scratch)) continue;
    const int64_t x = m_x;
    // From the second crossing on, px is tested between this crossing and the one before it.
    if (++hits >= 2 && Between(px, std::min(x, previous), std::max(x, previous))) return Hit(px, py);
    previous = x;
  }
  // The round ends are discs of radius half around the centre line's ends.
  if (PointsNear(px, py, 0, t.centre.x1, t.centre.y1, t.half) || PointsNear(px, py, 0, t.centre.x2, t.centre.y2, t.half))
    return Hit(px, py);
  return false;
}

bool CDrc::TrackTouchesRectangle(const CDrcTrack& t, const CDrcRectangle& rect) {
  // The order is end caps near sides, then side lines crossing sides, then track ends inside the
  // rectangle, then rectangle corners inside the track body, which catches a rectangle lying
  // wholly within the track.
  for (const CDrcVector& side : rect.sides) {
    if (SegmentNearPoint(side, t.centre.x1, t.centre.y1, t.half)) return true;
    if (SegmentNearPoint(side, t.centre.x2, t.centre.y2, t.half)) return true;
  }
  for (const CDrcVector& side : rect.sides) {
    if (SegmentsCross(side, t.side1) || SegmentsCross(side, t.side2)) return true;
  }
  if (PointInRectangle(rect, t.centre.x1, t.centre.y1) || PointInRectangle(rect, t.centre.x2, t.centre.y2)) return true;
  for (const CDrcVector& side : rect.sides) {
    if (PointInTrack(side.x1, side.y1, t) || PointInTrack(side.x2, side.y2, t)) return true;
  }
  return false;
}

bool CDrc::TracksTouch(const CDrcTrack& a, const CDrcTrack& b) {
  // The bounding boxes are widened by each half width; non-overlap means no touch.
  if (a.centre.x1 - a.half > b.centre.x2 + b.half || a.centre.x2 + a.half < b.centre.x1 - b.half) return false;
  if (a.centre.MinY() - a.half > b.centre.MaxY() + b.half || a.centre.MaxY() + a.half < b.centre.MinY() - b.half)
    return false;
  if (SegmentsCross(a.side1, b.side1) || SegmentsCross(a.side1, b.side2) || SegmentsCross(a.side2, b.side1) ||
      SegmentsCross(a.side2, b.side2))
    return true;
  // Each round end is tested against the other track's whole shape, its centre line and both ends.
  return TrackTouchesDisc(a, b.centre.x1, b.centre.y1, b.half) || TrackTouchesDisc(a, b.centre.x2, b.centre.y2, b.half) ||
         TrackTouchesDisc(b, a.centre.x1, a.centre.y1, a.half) || TrackTouchesDisc(b, a.centre.x2, a.centre.y2, a.half);
}

bool CDrc::PolygonTouchesTrack(const CDrcPolyLine& poly, const CDrcTrack& t) {
  // The same four stages as TrackTouchesRectangle, run over every edge.
  const int n = poly.GetCount();
  for (int i = 0; i < n; ++i) {
    if (SegmentNearPoint(poly.GetEdge(i), t.centre.x1, t.centre.y1, t.half)) return true;
    if (SegmentNearPoint(poly.GetEdge(i), t.centre.x2, t.centre.y2, t.half)) return true;
  }
  for (int i = 0; i < n; ++i) {
    if (SegmentsCross(poly.GetEdge(i), t.side1) || SegmentsCross(poly.GetEdge(i), t.side2)) return true;
  }
  if (PointInPolygon(poly, t.centre.x1, t.centre.y1) || PointInPolygon(poly, t.centre.x2, t.centre.y2)) return true;
  // A polygon lying wholly inside the track's body touches no line of it: its corners tell.
  for (int i = 0; i < n; ++i) {
    const CDrcVector& e = poly.GetEdge(i);
    if (PointInTrack(e.x1, e.y1, t) || PointInTrack(e.x2, e.y2, t)) return true;
  }
  return false;
}
