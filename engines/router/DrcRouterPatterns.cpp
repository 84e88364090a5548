// The candidate track shapes of the router, tried in a fixed order per direction class; the first
// whose every segment keeps the clearance wins.
#include <initializer_list>

#include "core/Units.h"
#include "engines/router/DrcRouter.h"

namespace {

// Points of a candidate are formed in 64 bits and clamped: far out they only run into the edges.
CPoint P(int64_t x, int64_t y) { return CPoint(ClampToInt32(x), ClampToInt32(y)); }

}  // namespace

// Slot 0 of m_path is left as it is; the points fill slots 1 onward, so three points give a count
// of 4. Every call counts as a candidate, whatever CheckPath answers.
bool CDrcRouter::Try(std::initializer_list<CPoint> points) {
  int n = 1;
  for (const CPoint& p : points) m_path[static_cast<size_t>(n++)] = p;
  m_nPathCount = n;
  ++m_nCandidates;
  return CheckPath();
}

// A zero m_nDy or m_nDx picks the horizontal or vertical set; otherwise the flat or steep shapes
// run before the general ones. Short-circuiting stops at the first passing shape, and equal
// nonzero deltas whose direct segment fails skip Flat and Steep and go to General.
bool CDrcRouter::TryPatterns() {
  const CPoint e = m_ptEnd;
  if (m_nDy == 0) return Try({e}) || Horizontal2() || Horizontal3() || Horizontal4();
  if (m_nDx == 0) return Try({e}) || Vertical2() || Vertical3() || Vertical4();
  if (m_nDx == m_nDy && Try({e})) return true;
  if (m_nDx > m_nDy) {
    for (int k = 1; k <= 5; ++k)
      if (Flat(k)) return true;
  } else if (m_nDy > m_nDx) {
    for (int k = 1; k <= 4; ++k)
      if (Steep(k)) return true;
    if (SteepSweep()) return true;
  }
  for (int k = 1; k <= 4; ++k)
    if (General(k)) return true;
  return false;
}

bool CDrcRouter::Horizontal2() {
  // Only the findings SegmentBlocked leaves in m_drc.m_records matter: with none there is nothing
  // to go round. The first shape hops over the first obstacle's centre; with cx 1000, kA 10 and kB
  // 5 its bends sit at x 985, 990, 1010 and 1015.
  SegmentBlocked(m_ptStart, m_ptEnd, m_nWidth);
  if (m_drc.m_records.empty()) return false;
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x;
  const int64_t cx = GetObstacleCentre(0).x;
  const int64_t a = kA, b = kB;
  return Try({P(cx - a - b, sy), P(cx - a, sy - b), P(cx + a, sy - b), P(cx + a + b, sy), m_ptEnd}) ||
         Try({P(sx + a, sy), P(sx + a + b, sy + b), P(ex - a - b, sy + b), P(ex - a, sy), m_ptEnd});
}

bool CDrcRouter::Horizontal3() {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x;
  const int64_t b = kB;
  // The first t cuts the run into three equal flats: m_nDx 900 and kB 30 give t 280, so 280 + 30 +
  // 280 + 30 + 280 = 900. Each t tries the lower row, then the upper.
  for (int64_t t : {static_cast<int64_t>((m_nDx - 2 * kB) / 3), static_cast<int64_t>(kA)}) {
    for (int64_t y : {sy - b, sy + b}) {
      if (Try({P(sx + t, sy), P(sx + t + b, y), P(ex - t - b, y), P(ex - t, sy), m_ptEnd})) return true;
    }
  }
  return false;
}

bool CDrcRouter::Horizontal4() {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x;
  const int64_t a = kA, b = kB;
  for (int s : {-1, 1}) {
    if (Try({P(sx, sy + s * a), P(sx + a, sy + s * b), P(ex - a, sy + s * b), P(ex, sy + s * a), m_ptEnd})) return true;
  }
  return false;
}

bool CDrcRouter::Vertical2() {
  SegmentBlocked(m_ptStart, m_ptEnd, m_nWidth);
  if (m_drc.m_records.empty()) return false;
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ey = m_ptEnd.y;
  const int64_t cy = GetObstacleCentre(0).y;
  const int64_t a = kA, b = kB;
  return Try({P(sx, cy - a - b), P(sx - b, cy - a), P(sx - b, cy + a), P(sx, cy + a + b), m_ptEnd}) ||
         Try({P(sx, sy + a), P(sx + b, sy + a + b), P(sx + b, ey - a - b), P(sx, ey - a), m_ptEnd});
}

bool CDrcRouter::Vertical3() {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ey = m_ptEnd.y;
  const int64_t b = kB;
  for (int64_t t : {static_cast<int64_t>((m_nDy - 2 * kB) / 3), static_cast<int64_t>(kA)}) {
    for (int64_t x : {sx - b, sx + b}) {
      if (Try({P(sx, sy + t), P(x, sy + t + b), P(x, ey - t - b), P(sx, ey - t), m_ptEnd})) return true;
    }
  }
  return false;
}

bool CDrcRouter::Vertical4() {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ey = m_ptEnd.y;
  const int64_t a = kA, b = kB;
  for (int s : {-1, 1}) {
    if (Try({P(sx + s * a, sy), P(sx + s * b, sy + a), P(sx + s * b, ey - a), P(sx + s * a, ey), m_ptEnd})) return true;
  }
  return false;
}

bool CDrcRouter::Flat(int k) {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x, ey = m_ptEnd.y;
  const int64_t dx = m_nDx, dy = m_nDy, a = kA, b = kB;
  // With start (0,0), end (1000,200) and deltas 1000 and 200, case 1 bends at (200,200), case 2 at
  // (800,0), and case 3, with h 400, at (400,0) and (600,200).
  const int64_t u = ey > sy ? 1 : -1;
  const int64_t m = dy / 2;
  switch (k) {
    case 1:
      return Try({P(sx + dy, ey), m_ptEnd});
    case 2:
      return Try({P(ex - dy, sy), m_ptEnd});
    case 3: {
      const int64_t h = dx / 2 - dy / 2;
      return Try({P(sx + h, sy), P(ex - h, ey), m_ptEnd});
    }
    case 4: {
      const int64_t c = ey >= sy ? b : -b;
      // rest is the rise left after the first bend, made positive: a rise of -200 with kB 30 gives
      // c -30 and rest 170.
      const int64_t rest = ey - sy - c < 0 ? -(ey - sy - c) : ey - sy - c;
      return Try({P(sx + a, sy), P(sx + a + b, sy + c), P(ex - a - rest, sy + c), P(ex - a, ey), m_ptEnd});
    }
    default: {
      const int64_t q = m / 2;
      return Try({P(sx, sy + u * (m - q)), P(sx + q, sy + u * m), P(ex - q, sy + u * m), P(ex, ey - u * (m - q)),
                  m_ptEnd});
    }
  }
}

bool CDrcRouter::Steep(int k) {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x, ey = m_ptEnd.y;
  const int64_t dx = m_nDx, dy = m_nDy;
  const int64_t u = ey > sy ? 1 : -1;
  const int64_t m = dx / 2;
  switch (k) {
    case 1:
      return Try({P(ex, sy + u * dx), m_ptEnd});
    case 2:
      return Try({P(sx, ey - u * dx), m_ptEnd});
    case 3: {
      const int64_t h = dy / 2 - dx / 2;
      return Try({P(sx, sy + u * h), P(ex, ey - u * h), m_ptEnd});
    }
    default: {
      const int64_t q = m / 2;
      return Try({P(sx + m - q, sy), P(sx + m, sy + u * q), P(sx + m, ey - u * q), P(ex - (m - q), ey), m_ptEnd});
    }
  }
}

bool CDrcRouter::SteepSweep() {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x, ey = m_ptEnd.y;
  const int64_t dx = m_nDx;
  const int64_t u = ey > sy ? 1 : -1;
  const int64_t m = dx / 2;
  // q is half of x and r half of what lies beyond it: m_nDx 100 with x 40 gives q 20 and r 30.
  auto at = [&](int64_t x) {
    const int64_t q = x / 2;
    const int64_t r = (dx - x) / 2;
    return Try({P(sx + x - q, sy), P(sx + x, sy + u * q), P(sx + x, ey - u * r), P(ex - r, ey), m_ptEnd});
  };
  if (at(m)) return true;
  // The run moves alternately left and right in growing steps (its first place is tried twice).
  int64_t offset = 0;
  int64_t sign = -1;
  for (;;) {
    const int64_t x = offset * sign + m;
    // With m_nDx 100 and m_nWidth 20 the columns are 50, 50, 70 and 10, and 110 ends the run; the
    // first column off either side ends it, even when the other side still has room.
    if (x < 0 || x > dx) return false;
    if (at(x)) return true;
    offset += m_nWidth;
    sign = -sign;
  }
}

bool CDrcRouter::General(int k) {
  const int64_t sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x, ey = m_ptEnd.y;
  const int64_t dx = m_nDx, dy = m_nDy, a = kA, b = kB;
  const int64_t u = ey > sy ? 1 : -1;
  // m is half the smaller delta, so the bend in cases 1 and 2 moves m in x and m in y.
  const int64_t m = dx > dy ? dy / 2 : dx / 2;
  switch (k) {
    case 1:
      return Try({P(ex - m, sy), P(ex, sy + u * m), m_ptEnd});
    case 2:
      return Try({P(sx, ey - u * m), P(sx + m, ey), m_ptEnd});
    case 3:
      // The stepped shapes need m_nDx of at least 4 kB and m_nDy of at least kA + kB.
      if (dx < 4 * b || dy < b + a) return false;
      // The second variant is the first with the steps of a and b exchanged.
      return Try({P(sx + a, sy), P(sx + a + b, sy + u * b), P(ex - 2 * b, sy + u * b), P(ex - b - a, sy + u * (b + a)),
                  P(ex - b - a, ey - u * a), P(ex - b, ey), m_ptEnd}) ||
             Try({P(sx + b, sy), P(sx + b + a, sy + u * a), P(ex - a - 2 * b, sy + u * a),
                  P(ex - a - b, sy + u * (a + b)), P(ex - a - b, ey - u * b), P(ex - a, ey), m_ptEnd});
    default:
      // A detour behind the start.
      for (int64_t d = b; d < kWindowMargin; d += a) {
        if (Try({P(sx - d + a, sy), P(sx - d, sy + u * a), P(sx - d, ey + u * a), P(sx - d + a, ey + u * b),
                 P(ex - b - a, ey + u * b), P(ex - a, ey), m_ptEnd}))
          return true;
      }
      return false;
  }
}
