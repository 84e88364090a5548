#include "core/Geometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/Units.h"

#ifdef __FAST_MATH__
#error "Geometry must be built without -ffast-math: results are stored in designs"
#endif

namespace {

// Negation of an int that stays in the int range (-INT32_MIN is clamped).
int Negate(int v) { return v == INT32_MIN ? INT32_MAX : -v; }

bool Within(int v, int a, int b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

// A vertical segment (vx; vy1..vy2) against a segment that is not vertical, ordered by x.
bool CrossVertical(int vx, int vy1, int vy2, int sx1, int sy1, int sx2, int sy2, int out[2]) {
  const double dx = static_cast<double>(sx2) - sx1;
  const double dy = static_cast<double>(sy2) - sy1;
  const int y = RoundToInt(sy1 + (static_cast<double>(vx) - sx1) * dy / dx);
  out[0] = vx;
  out[1] = y;
  return sx1 <= vx && vx <= sx2 && Within(y, vy1, vy2) && Within(y, sy1, sy2);
}

// A horizontal segment (hx1..hx2; hy), ordered by x, against a sloped one, ordered by x.
bool CrossHorizontal(int hx1, int hx2, int hy, int sx1, int sy1, int sx2, int sy2, int out[2]) {
  // A segment that ends short of the line does not reach it, however close its line comes.
  if ((sy1 < hy && sy2 < hy) || (sy1 > hy && sy2 > hy)) return false;
  const double dx = static_cast<double>(sx2) - sx1;
  const double dy = static_cast<double>(sy2) - sy1;
  const int x = RoundToInt(sx1 + (static_cast<double>(hy) - sy1) * dx / dy);
  out[0] = x;
  out[1] = hy;
  return hx1 <= x && x <= hx2 && sx1 <= x && x <= sx2;
}

}  // namespace

PolarSegment::PolarSegment(int x1, int y1, int x2, int y2)
    : x(x1), y(y1), length(PointDistance(x1, y1, x2, y2)), angle(PointAngle(x1, y1, x2, y2)) {}

int PointDistance(int x1, int y1, int x2, int y2) {
  const double dx = static_cast<double>(std::llabs(static_cast<int64_t>(x1) - x2));
  const double dy = static_cast<double>(std::llabs(static_cast<int64_t>(y1) - y2));
  return TruncToInt(std::hypot(dx, dy));
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = std::fabs(x1 - x2);
  const double dy = std::fabs(y1 - y2);
  return std::sqrt(dx * dx + dy * dy);
}

double PointAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y1 - y2;  // up on the screen is positive
  if (dx == 0) {
    if (y1 > y2) return 90.0;
    if (y1 < y2) return 270.0;
    return 0.0;
  }
  if (dy == 0) return x1 < x2 ? 0.0 : 180.0;
  const double e = std::atan(std::fabs(dy) / std::fabs(dx)) * 180.0 / 3.14159265359;
  if (x1 < x2) return y1 > y2 ? e : 360.0 - e;
  return y1 > y2 ? 180.0 - e : 180.0 + e;
}

int PointAngle1000(int x1, int y1, int x2, int y2) { return TruncToInt(PointAngle(x1, y1, x2, y2) * 1000.0); }

CPoint RotatePoint(int x, int y, int angle) {
  if (angle == 0) return {x, y};
  angle %= 360000;
  if (angle < 0) angle += 360000;
  switch (angle) {
    case 0: return {x, y};
    case 90000: return {y, Negate(x)};
    case 180000: return {Negate(x), Negate(y)};
    case 270000: return {Negate(y), x};
    default: break;
  }
  // The points of a part come in runs of one angle: its sine and cosine are worked out once a run.
  thread_local int lastAngle = -1;
  thread_local double c = 1;
  thread_local double s = 0;
  if (angle != lastAngle) {
    const double a = angle * -0.001;
    c = std::cos(DegToRad * a);
    s = std::sin(DegToRad * a);
    lastAngle = angle;
  }
  const double dx = x;
  const double dy = y;
  return {RoundToInt(dx * c - dy * s), RoundToInt(dx * s + dy * c)};
}

DPoint RotateDPoint(double x, double y, double angle) {
  if (angle == 0) return {x, y};
  // fmod is exact, so this is the same angle that adding or subtracting 360 one turn at a time
  // reaches, without looping forever on huge or infinite angles.
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  if (angle == 0) return {x, y};
  if (angle == 90.0) return {y, -x};
  if (angle == 180.0) return {-x, -y};
  if (angle == 270.0) return {-y, x};
  const double a = -angle;
  const double c = std::cos(DegToRad * a);
  const double s = std::sin(DegToRad * a);
  return {x * c - y * s, x * s + y * c};
}

bool SegmentIntersection(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int out[2]) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x3 > x4) {
    std::swap(x3, x4);
    std::swap(y3, y4);
  }

  if (x1 == x2) {
    if (x3 != x4) return CrossVertical(x1, y1, y2, x3, y3, x4, y4, out);
    if (x1 != x3) return false;
    for (const int y : {y3, y4}) {
      if (Within(y, y1, y2)) {
        out[0] = x1;
        out[1] = y;
        return true;
      }
    }
    return false;
  }
  if (x3 == x4) return CrossVertical(x3, y3, y4, x1, y1, x2, y2, out);

  if (y1 == y2 && y3 != y4) return CrossHorizontal(x1, x2, y1, x3, y3, x4, y4, out);
  if (y3 == y4 && y1 != y2) return CrossHorizontal(x3, x4, y3, x1, y1, x2, y2, out);
  if (y1 == y2) {
    if (y1 != y3) return false;
    for (const int x : {x1, x2}) {
      if (x3 <= x && x <= x4) {
        out[0] = x;
        out[1] = y1;
        return true;
      }
    }
    return false;
  }

  const double m1 = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
  const double m2 = (static_cast<double>(y4) - y3) / (static_cast<double>(x4) - x3);
  const double b1 = y1 - x1 * m1;
  const double b2 = y3 - x3 * m2;
  if (m1 == m2) {
    if (RoundToInt(b1) != RoundToInt(b2)) return false;
    if (x3 <= x1 && x1 <= x4) {
      out[0] = x1;
      out[1] = y1;
      return true;
    }
    if (x3 <= x2 && x2 <= x4) {
      out[0] = x2;
      out[1] = y2;
      return true;
    }
    return false;
  }
  const double x = (b2 - b1) / (m1 - m2);
  const double y = x * m1 + b1;
  out[0] = RoundToInt(x);
  out[1] = RoundToInt(y);
  return x1 <= out[0] && out[0] <= x2 && x3 <= out[0] && out[0] <= x4 && Within(out[1], y1, y2) &&
         Within(out[1], y3, y4);
}

bool SegmentCrossesRect(const CRect& r, int x1, int y1, int x2, int y2) {
  if (r.PtInRect({x1, y1}) || r.PtInRect({x2, y2})) return true;
  if ((x1 < r.left && x2 < r.left) || (x1 > r.right && x2 > r.right)) return false;
  if ((y1 < r.top && y2 < r.top) || (y1 > r.bottom && y2 > r.bottom)) return false;
  // The right and bottom edges lie outside: a segment that only reaches them from outside passes
  // nothing, though its line, tested below, may run through the inside.
  if ((x1 >= r.right && x2 >= r.right) || (y1 >= r.bottom && y2 >= r.bottom)) return false;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x1 == x2) {
    if (y1 > y2) std::swap(y1, y2);
    // An end on the bottom edge lies outside, but the segment has crossed the inside to get there.
    return r.left < x1 && x1 < r.right && y1 < r.top && y2 >= r.bottom;
  }
  const float k = static_cast<float>(static_cast<int64_t>(y1) - y2) / static_cast<float>(static_cast<int64_t>(x1) - x2);
  const float c = static_cast<float>(y1) - static_cast<float>(x1) * k;
  const float top = static_cast<float>(r.top);
  const float bottom = static_cast<float>(r.bottom);
  const float yLeft = k * static_cast<float>(r.left) + c;
  const float yRight = k * static_cast<float>(r.right) + c;
  if ((top < yLeft && yLeft < bottom) || (top < yRight && yRight < bottom)) return true;
  // A level line meets y = top or y = bottom nowhere or everywhere; the tests above decided it.
  if (k == 0.0f) return false;
  const float left = static_cast<float>(r.left);
  const float right = static_cast<float>(r.right);
  const float xTop = (top - c) / k;
  const float xBottom = (bottom - c) / k;
  if ((left < xTop && xTop < right) || (left < xBottom && xBottom < right)) return true;
  // A line through two opposite corners crosses no edge between its corners, yet the segment runs
  // through the inside (one that only meets an excluded corner from outside was turned away above).
  return top <= yLeft && yLeft <= bottom && top <= yRight && yRight <= bottom;
}
