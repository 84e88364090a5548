// Hatching: the traced polygons covered by straight lines of the plane's pen width.
#include <algorithm>
#include <climits>
#include <functional>

#include "core/Geometry.h"
#include "core/QuickSort.h"
#include "engines/fill/PlaneBuild.h"
#include "model/Pour.h"
#include "platform/Text.h"

namespace {

constexpr int kMinHatchGrid = 8000;   // 0.08 mm
constexpr int kSolidOverlap = 10000;  // 0.1 mm

}  // namespace

void CPlaneBuild::HatchFill() {
  CPour& pour = *pPour;
  switch (pour.GetFillStyle()) {
    case CPour::kFillSolid: {
      const int grid = pour.GetHatchGrid();
      pour.SetHatchGrid(pour.GetPenWidth() - kSolidOverlap);
      HatchPass(0);
      pour.SetHatchGrid(grid);
      break;
    }
    case CPour::kFillLine:
      HatchPass(pour.GetHatchRotation());
      break;
    case CPour::kFillCross:
      HatchPass(pour.GetHatchRotation());
      HatchPass(pour.GetHatchRotation() + 90000);
      break;
    default:
      break;
  }
}

void CPlaneBuild::HatchPass(int a) {
  CPour& pour = *pPour;
  auto turnAll = [&](int angle) {
    for (std::vector<CPoint>& poly : pour.FilledPolygons()) {
      for (CPoint& p : poly) p = RotatePoint(p.x, p.y, angle);
    }
    for (DLine& l : pour.HatchLines()) {
      const CPoint p1 = RotatePoint(l.x1, l.y1, angle), p2 = RotatePoint(l.x2, l.y2, angle);
      l = DLine{p1.x, p1.y, p2.x, p2.y};
    }
  };
  if (a != 0) turnAll(a);
  const CRect b = PolygonBounds([&] {
    std::vector<CPoint> all;
    for (const std::vector<CPoint>& poly : pour.GetFilledPolygons()) all.insert(all.end(), poly.begin(), poly.end());
    return all;
  }());
  if (pour.GetHatchGrid() < kMinHatchGrid) pour.SetHatchGrid(kMinHatchGrid);
  HatchScanLines(b.top, b.bottom, pour.GetHatchGrid());
  if (a != 0) turnAll(-a);
}

// Appends the lines between consecutive pairs of the sorted crossings.
static void AppendPairs(CPour& pour, const std::vector<int32_t>& crossings, int y) {
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) pour.AddHatchLine(DLine{crossings[i], y, crossings[i + 1], y});
}

void CPlaneBuild::HatchScanLine(int y) {
  pCrossings.clear();
  for (const std::vector<CPoint>& poly : pPour->GetFilledPolygons()) {
    for (size_t j = 1; j < poly.size(); ++j) {
      ++m_counters.hatchEdgeVisits;
      const CPoint p = poly[j - 1], q = poly[j];
      const int lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
      if (!(lo <= y && y < hi)) continue;
      int x[2];
      if (SegmentIntersection(p.x, p.y, q.x, q.y, INT_MIN, y, INT_MAX, y, x)) pCrossings.push_back(x[0]);
    }
  }
  // The quicksort of the guides, on integers.
  if (pCrossings.size() > 1) {
    MiddleQuickSort(
        pCrossings, 0, static_cast<int>(pCrossings.size()) - 1, [](int32_t v) { return v; }, std::less<int32_t>());
  }
}

void CPlaneBuild::HatchScanLines(int top, int bottom, int step) {
  CPour& pour = *pPour;
  if (m_options.literal) {
    for (int64_t y = top; y < bottom; y += step) {
      HatchScanLine(static_cast<int>(y));
      AppendPairs(pour, pCrossings, static_cast<int>(y));
    }
    return;
  }
  // An active edge table: the edges sorted by their lower ordinate enter when the scan line
  // reaches it and leave once it passes their upper one, so each line looks only at the edges it
  // can cross. The crossings are the same, and sorted they are the same list.
  struct Edge {
    int lo, hi;
    CPoint p, q;
  };
  std::vector<Edge> edges;
  for (const std::vector<CPoint>& poly : pour.GetFilledPolygons()) {
    for (size_t j = 1; j < poly.size(); ++j) {
      const CPoint p = poly[j - 1], q = poly[j];
      if (p.y == q.y) continue;  // never crossed
      edges.push_back(Edge{std::min(p.y, q.y), std::max(p.y, q.y), p, q});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.lo < b.lo; });
  std::vector<const Edge*> active;
  size_t next = 0;
  const int64_t lines = (static_cast<int64_t>(bottom) - top + step - 1) / step;
  for (int64_t y64 = top; y64 < bottom; y64 += step) {
    if (y64 == top || Progress(y64 - top, static_cast<int64_t>(bottom) - top)) {
      Status(StrFormat("Hatching: line %lld of %lld", static_cast<long long>((y64 - top) / step + 1),
                    static_cast<long long>(lines)));
    }
    const int y = static_cast<int>(y64);
    while (next < edges.size() && edges[next].lo <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->hi <= y; });
    pCrossings.clear();
    for (const Edge* e : active) {
      ++m_counters.hatchEdgeVisits;
      int x[2];
      if (SegmentIntersection(e->p.x, e->p.y, e->q.x, e->q.y, INT_MIN, y, INT_MAX, y, x)) pCrossings.push_back(x[0]);
    }
    std::sort(pCrossings.begin(), pCrossings.end());
    AppendPairs(pour, pCrossings, y);
  }
}
