// The graphic lines' interactive helpers: stepping and merging the current vertex, its screen
// rectangle, and the shapes the line tools place (ellipses, rectangles, coils).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/DrawRecArray.h"

namespace {

// Radians per degree; the shape tools step through whole degrees.
constexpr double kDegree = 3.14159265359 / 180.0;
// AddEllipse compares both half axes with this value. AddCoil compares its inner diameter with it,
// so the smallest coil radius is 8.
constexpr int kMinRadius = 16;

// Tells whether a double converts to int32 without leaving its range; AddCoil checks the four
// extremes of the coil's bounding box with it.
bool InIntRange(double v) {
  return v >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
         v <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

// Moves the current vertex one place; at either end of the array it stays put and answers false.
bool CDrawRecArray::StepCurPoint(bool forward) {
  if (forward) {
    if (m_nCurPoint >= GetSize() - 1) return false;
    ++m_nCurPoint;
    return true;
  }
  if (m_nCurPoint <= 0) return false;
  --m_nCurPoint;
  return true;
}

// Removes the current vertex when it lies on a neighbour in its run, or removes the whole run when
// only one vertex would be left. Answers -1 when the run vanished, 1 when one vertex was merged
// and 0 when nothing changed; a vertex with pen 0 or less is never merged. Example: in run 3..6,
// vertex 6 lying on vertex 5 deletes 6, makes 5 current and answers 1.
int CDrawRecArray::MergeCurPoint() {
  const int c = m_nCurPoint;
  if (!Valid(c) || GetPen(c) <= 0) return 0;
  const int s = GetRunStart(c);
  const int e = GetRunEnd(c);
  int result = 0;
  if (s == e) {
    DeletePoint(c);
    result = -1;
  } else if (c == s && GetPoint(c) == GetPoint(s + 1)) {
    DeletePoint(c);
    // The following vertex has slid into index c; pen 0 turns it into the run's move vertex.
    SetPen(c, 0);
    // A two-vertex run would be left with a lone move vertex, so that vertex is deleted too.
    if (e - s == 1) {
      DeletePoint(c);
      result = -1;
    } else {
      result = 1;
    }
  } else if (c == e && GetPoint(e) == GetPoint(e - 1)) {
    DeletePoint(e);
    if (e - s == 1) {
      DeletePoint(s);
      result = -1;
    } else {
      m_nCurPoint = e - 1;
      result = 1;
    }
  } else if (c > s && c < e) {
    if (GetPoint(c) == GetPoint(c - 1)) {
      DeletePoint(c);
      // The surviving twin before it becomes current.
      m_nCurPoint = c - 1;
      result = 1;
    } else if (GetPoint(c) == GetPoint(c + 1)) {
      // The next vertex slides into index c, so the current index stays where it is.
      DeletePoint(c);
      result = 1;
    }
  }
  ClampCurPoint();
  return result;
}

// Screen rectangle covering the current vertex and its neighbours in the same run, widened by half
// the pen width. Coordinates are (scroll + point) / zoom, computed in 64 bits, and a zoom below 1
// counts as 1. Fewer than two vertices give (0, 0, 1, 1).
CRect CDrawRecArray::GetCurScreenRect(CPoint scroll, int zoom) const {
  if (GetSize() <= 1) return CRect(0, 0, 1, 1);
  const int z = std::max(zoom, 1);
  const int c = std::clamp(m_nCurPoint, 0, GetSize() - 1);
  const int s = GetRunStart(c);
  const int e = GetRunEnd(c);
  const int first = c == s ? c : c - 1;
  const int last = std::min(c == e ? c : c + 1, GetSize() - 1);
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  for (int k = first; k <= last; ++k) {
    uint32_t width = GetPenWidth(GetPen(k));
    // A move vertex has no stroke of its own, so its width comes from the next vertex's pen.
    if (GetPen(k) <= 0 && k + 1 < GetSize()) width = GetPenWidth(GetPen(k + 1));
    // The pen width is divided by the zoom, then halved: width 20 at zoom 4 gives 5 / 2 = 2.
    const int64_t h = static_cast<int64_t>(width / static_cast<uint32_t>(z)) / 2;
    const CPoint p = GetPoint(k);
    const int64_t x = (int64_t{scroll.x} + p.x) / z;
    const int64_t y = (int64_t{scroll.y} + p.y) / z;
    left = std::min(left, x - h);
    top = std::min(top, y - h);
    right = std::max(right, x + h);
    bottom = std::max(bottom, y + h);
  }
  auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  // Adds two extra pixels on the right and bottom; each edge is clamped to int32.
  return CRect(clamp(left), clamp(top), clamp(right + 2), clamp(bottom + 2));
}

// Approximates the ellipse inscribed in rect with a polygon. It appends a move vertex, then a
// drawn vertex every step degrees from 0 through 360; all of them are selected and the last one
// becomes current. The ellipse is refused when either half axis is under kMinRadius.
bool CDrawRecArray::AddEllipse(const CRect& rect, int layer) {
  const int64_t l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const int64_t t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  const int64_t rx = (r - l) / 2, ry = (b - t) / 2;
  const int64_t cx = (r - l) / 2 + l, cy = (b - t) / 2 + t;
  if (rx < kMinRadius || ry < kMinRadius) return false;
  // Larger ellipses get finer steps. The step is 45000 / the larger radius, raised to the next
  // divisor of 360, then kept in 2..90. A radius of 1000 gives 45 (9 drawn vertices), 100 gives
  // 90, and 30000 gives 1, which is raised to 2.
  const int minStep = static_cast<int>(std::clamp<int64_t>(45000 / std::max(rx, ry), 1, 90));
  int step = minStep;
  while (360 % step != 0) ++step;
  step = std::clamp(step, 2, 90);
  const int first = GetSize();
  // The move vertex sits at angle 0, the same place where the first drawn vertex lands.
  AddPoint(static_cast<int>(cx), static_cast<int>(cy + ry), layer, 0, 0);
  for (int a = 0; a <= 360; a += step) {
    const double rad = a * kDegree;
    AddPoint(static_cast<int>(cx + static_cast<int64_t>(std::sin(rad) * static_cast<double>(rx))),
             static_cast<int>(cy + static_cast<int64_t>(std::cos(rad) * static_cast<double>(ry))), layer, m_nCurPen, 0);
  }
  m_nCurPoint = GetSize() - 1;
  for (int i = first; i < GetSize(); ++i) SelectPoint(i, true);
  return true;
}

// Builds a closed rectangle: a move vertex at the top-left corner, then four drawn vertices ending
// back on it. A rect with no area is still added.
bool CDrawRecArray::AddRectangle(const CRect& rect, int layer) {
  const int l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const int t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  const int first = GetSize();
  AddPoint(l, t, layer, 0, 0);
  AddPoint(r, t, layer, m_nCurPen, 0);
  AddPoint(r, b, layer, m_nCurPen, 0);
  AddPoint(l, b, layer, m_nCurPen, 0);
  AddPoint(l, t, layer, m_nCurPen, 0);
  m_nCurPoint = GetSize() - 1;
  for (int i = first; i < GetSize(); ++i) SelectPoint(i, true);
  return true;
}

// Builds a spiral around (cx, cy). inner and outer are diameters: r starts at inner / 2 and grows
// by dr at each vertex, with one vertex every 2 degrees. Example: inner 100, outer 300 and 2
// windings give total 720 and dr = 200 / 720, so 361 clockwise vertices take r from 50 to 150.
bool CDrawRecArray::AddCoil(int cx, int cy, int inner, int outer, int windings, bool counterClockwise, int layer) {
  if (inner < kMinRadius) return false;
  const int64_t total = int64_t{windings} * 360;
  const double dr = windings != 0 ? (static_cast<double>(outer) - inner) / (static_cast<double>(windings) * 360.0) : 0.0;
  // Every vertex lies within the larger radius of the centre; one outside the range is refused
  // before anything is added.
  const double reach = std::max(std::fabs(inner * 0.5), std::fabs(outer * 0.5)) + 1.0;
  if (!InIntRange(cx - reach) || !InIntRange(cx + reach) || !InIntRange(cy - reach) || !InIntRange(cy + reach))
    return false;
  double r = inner * 0.5;
  const int first = GetSize();
  AddPoint(cx, static_cast<int>(cy + r), layer, 0, 0);
  auto vertex = [&](int64_t s) {
    const double rad = static_cast<double>(s) * kDegree;
    AddPoint(cx + static_cast<int>(std::sin(rad) * r), cy + static_cast<int>(std::cos(rad) * r), layer, m_nCurPen, 0);
    r += dr;
  };
  if (counterClockwise) {
    // Walks the angles downward from total, which starts at the move vertex's position; angle 0
    // itself is not visited.
    for (int64_t s = total; s > 0; s -= 2) vertex(s);
  } else {
    for (int64_t s = 0; s <= total; s += 2) vertex(s);
  }
  m_nCurPoint = GetSize() - 1;
  for (int i = first; i < GetSize(); ++i) SelectPoint(i, true);
  return true;
}
