#pragma once
// The inside test of one polygon for many points: the polygon's edges by horizontal band, so
// that a test looks only at the edges that span its ordinate. It answers as
// CPlaneBuild::IsPointInPolygon does, since the parity over those edges is the parity over all.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/Geometry.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Types.h"

struct PolygonInsideIndex {
  std::vector<CPoint> poly;
  std::unordered_set<int64_t> corners;
  CRect bounds;
  int far = 0;
  int64_t bandHeight = 1;
  std::vector<std::vector<int>> bands;  // edge i runs from point i - 1 to point i

  static int64_t Key(int x, int y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }

  void Build(const std::vector<CPoint>& points) {
    poly = points;
    corners.clear();
    for (const CPoint& p : poly) corners.insert(Key(p.x, p.y));
    bounds = CPlaneBuild::PolygonBounds(poly);
    far = 0;
    for (const CPoint& p : poly) far = std::min(far, p.x - 1);
    const size_t count = std::clamp<size_t>(poly.size() / 2, 1, 4096);
    bandHeight =
        std::max<int64_t>(1, (static_cast<int64_t>(bounds.bottom) - bounds.top) / static_cast<int64_t>(count) + 1);
    bands.assign(count, {});
    for (size_t i = 1; i < poly.size(); ++i) {
      const int lo = std::min(poly[i - 1].y, poly[i].y), hi = std::max(poly[i - 1].y, poly[i].y);
      if (lo == hi) continue;
      // The edge counts for lo < py <= hi.
      for (size_t b = Band(lo + 1); b <= Band(hi); ++b) bands[b].push_back(static_cast<int>(i));
    }
  }
  size_t Band(int y) const {
    const int64_t b = (static_cast<int64_t>(y) - bounds.top) / bandHeight;
    return static_cast<size_t>(std::clamp<int64_t>(b, 0, static_cast<int64_t>(bands.size()) - 1));
  }
  bool Inside(int px, int py) const {
    if (corners.count(Key(px, py))) return true;
    if (py <= bounds.top || py > bounds.bottom) return false;
    bool inside = false;
    for (int i : bands[Band(py)]) {
      CPoint a = poly[static_cast<size_t>(i - 1)], b = poly[static_cast<size_t>(i)];
      if (a.y > b.y) std::swap(a, b);
      if (!(a.y < py && py <= b.y)) continue;
      int out[2];
      if ((a.x < px && b.x < px) || SegmentIntersection(a.x, a.y, b.x, b.y, px, py, far, py, out)) inside = !inside;
    }
    return inside;
  }
};
