// Sorting and merging the guides, and tracing the polygons along them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/Geometry.h"
#include "core/ProgressDlg.h"
#include "core/QuickSort.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PolygonInsideIndex.h"
#include "model/Pour.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr unsigned kIdsCancel = 642;   // "Cancel?"

bool EndsAt(const DLine3& g, int x, int y) { return g.x2 == x && g.y2 == y; }

bool InWindow(int x, int y, int cx, int cy) { return x >= cx - 2 && x < cx + 2 && y >= cy - 2 && y < cy + 2; }

}  // namespace

// ---- optimisation ----

void CPlaneBuild::GuidesSort(int first, int last) {
  const double pivot = m_guides[static_cast<size_t>((first + last) / 2)].angle;
  int i = first, j = last;
  do {
    while (m_guides[static_cast<size_t>(i)].angle < pivot) ++i;
    while (m_guides[static_cast<size_t>(j)].angle > pivot) --j;
    if (i <= j) {
      std::swap(m_guides[static_cast<size_t>(i)], m_guides[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (first < j) GuidesSort(first, j);
  if (i < last) GuidesSort(i, last);
}

bool CPlaneBuild::GuideBoxesTouch(const DLine3& a, const DLine3& b) {
  ++m_counters.boxTests;
  const int ax0 = std::min(a.x1, a.x2), ax1 = std::max(a.x1, a.x2), ay0 = std::min(a.y1, a.y2),
            ay1 = std::max(a.y1, a.y2);
  const int bx0 = std::min(b.x1, b.x2), bx1 = std::max(b.x1, b.x2), by0 = std::min(b.y1, b.y2),
            by1 = std::max(b.y1, b.y2);
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

void CPlaneBuild::GuidesMerge(int first, int end) {
  const double t = m_guides[static_cast<size_t>(first)].angle;
  for (int a = first; a <= end - 2; ++a) {
    DLine3& ga = m_guides[static_cast<size_t>(a)];
    const CPoint a1 = RotateByDegrees(ga.x1, ga.y1, -t), a2 = RotateByDegrees(ga.x2, ga.y2, -t);
    for (int b = a + 1; b <= end - 1; ++b) {
      DLine3& gb = m_guides[static_cast<size_t>(b)];
      if (!GuideBoxesTouch(ga, gb)) continue;
      CPoint b1 = RotateByDegrees(gb.x1, gb.y1, -t);
      if (a1.y != b1.y) continue;
      CPoint b2 = RotateByDegrees(gb.x2, gb.y2, -t);
      if (!(a2.x >= b1.x && b2.x >= a1.x)) continue;
      b1.x = std::min(a1.x, b1.x);
      b2.x = std::max(a2.x, b2.x);
      ga.flags = DLine3::kDone;
      const CPoint s = RotateByDegrees(b1.x, b1.y, t), e = RotateByDegrees(b2.x, b2.y, t);
      gb.x1 = s.x;
      gb.y1 = s.y;
      gb.x2 = e.x;
      gb.y2 = e.y;
      break;
    }
  }
}

// The same merges, but each guide is compared only with the later guides of its group whose turned
// start has its ordinate: the only ones the pairwise search could merge it with. A guide that
// absorbs another moves to the bucket of its new ordinate.
void CPlaneBuild::GuidesMergeBuckets(int first, int end) {
  const double t = m_guides[static_cast<size_t>(first)].angle;
  struct Turned {
    CPoint s, e;
  };
  std::vector<Turned> turned(static_cast<size_t>(end - first));
  std::map<int, std::vector<int>> buckets;  // ordinate -> guides, ascending
  auto turn = [&](int k) {
    const DLine3& g = m_guides[static_cast<size_t>(k)];
    turned[static_cast<size_t>(k - first)] = {RotateByDegrees(g.x1, g.y1, -t), RotateByDegrees(g.x2, g.y2, -t)};
  };
  for (int k = first; k < end; ++k) {
    turn(k);
    buckets[turned[static_cast<size_t>(k - first)].s.y].push_back(k);
  }
  for (int a = first; a <= end - 2; ++a) {
    // The groups come in order, so the guide's index tells how far the whole merge is.
    if ((a & 255) == 0) Progress(a, static_cast<int64_t>(m_guides.size()));
    DLine3& ga = m_guides[static_cast<size_t>(a)];
    const Turned ta = turned[static_cast<size_t>(a - first)];
    std::vector<int>& bucket = buckets[ta.s.y];
    // The later guides of the bucket, in index order.
    auto it = std::upper_bound(bucket.begin(), bucket.end(), a);
    for (; it != bucket.end(); ++it) {
      const int b = *it;
      DLine3& gb = m_guides[static_cast<size_t>(b)];
      if (!GuideBoxesTouch(ga, gb)) continue;
      CPoint b1 = turned[static_cast<size_t>(b - first)].s;
      CPoint b2 = turned[static_cast<size_t>(b - first)].e;
      if (!(ta.e.x >= b1.x && b2.x >= ta.s.x)) continue;
      b1.x = std::min(ta.s.x, b1.x);
      b2.x = std::max(ta.e.x, b2.x);
      ga.flags = DLine3::kDone;
      const CPoint s = RotateByDegrees(b1.x, b1.y, t), e = RotateByDegrees(b2.x, b2.y, t);
      gb.x1 = s.x;
      gb.y1 = s.y;
      gb.x2 = e.x;
      gb.y2 = e.y;
      const int oldY = turned[static_cast<size_t>(b - first)].s.y;
      turn(b);
      const int newY = turned[static_cast<size_t>(b - first)].s.y;
      if (newY != oldY) {
        bucket.erase(it);
        std::vector<int>& to = buckets[newY];
        to.insert(std::upper_bound(to.begin(), to.end(), b), b);
      }
      break;
    }
  }
}

void CPlaneBuild::GuidesOptimize() {
  const int n = static_cast<int>(m_guides.size());
  for (DLine3& g : m_guides) g.angle = GuideAngle(g);
  if (n > 1) {
    if (m_options.literal) {
      GuidesSort(0, n - 1);
    } else {
      // The same exchanges with a shallow stack: a board of a million guides in one direction
      // cannot overflow it.
      MiddleQuickSort(
          m_guides, 0, n - 1, [](const DLine3& g) { return g.angle; }, std::less<double>());
    }
  }
  int i = 0;
  while (i < n) {
    int j = i + 1;
    while (j < n && m_guides[static_cast<size_t>(j)].angle == m_guides[static_cast<size_t>(i)].angle) ++j;
    if (m_options.literal) {
      GuidesMerge(i, j);
    } else {
      GuidesMergeBuckets(i, j);
    }
    i = j;
  }
}

// ---- tracing ----

double CPlaneBuild::TurnAngle(int i, int j) const {
  double a = m_guides[static_cast<size_t>(j)].angle - m_guides[static_cast<size_t>(i)].angle;
  if (a < 0) a += 360;
  return a;
}

int CPlaneBuild::FindStartGuide() {
  const CPoint seed = pPour->GetSeed();
  auto distance = [&](const DLine3& g) {
    ++m_counters.distanceEvals;
    return std::abs(CDrc1::PointToSegment(g.x1, g.y1, g.x2, g.y2, seed.x, seed.y, nullptr));
  };
  int best = -1;
  if (m_options.literal) {
    int bestDist = 0;
    for (size_t k = 0; k < m_guides.size(); ++k) {
      if (m_guides[k].IsDone()) continue;
      const int d = distance(m_guides[k]);
      if (best < 0 || d < bestDist) {
        best = static_cast<int>(k);
        bestDist = d;
      }
    }
  } else {
    // The guides never move while they are traced, so their distances are fixed: sorted once,
    // the first one not done is always the answer.
    if (m_startOrder.empty() && !m_guides.empty()) {
      std::vector<std::pair<int, int>> byDistance;
      byDistance.reserve(m_guides.size());
      for (size_t k = 0; k < m_guides.size(); ++k) {
        if (!m_guides[k].IsDone()) byDistance.emplace_back(distance(m_guides[k]), static_cast<int>(k));
      }
      std::sort(byDistance.begin(), byDistance.end());
      m_startOrder.reserve(byDistance.size());
      for (const auto& [d, k] : byDistance) m_startOrder.push_back(k);
    }
    while (m_startNext < m_startOrder.size() && m_guides[static_cast<size_t>(m_startOrder[m_startNext])].IsDone()) {
      ++m_startNext;
    }
    if (m_startNext < m_startOrder.size()) best = m_startOrder[m_startNext];
  }
  if (best >= 0) {
    curGuide = m_guides[static_cast<size_t>(best)];
    // The walk starts where the guide passes the seed: from the guide's own start it could cut
    // through area that is not the seed's (an earlier plane's, say) before it reaches it.
    CPoint nearest;
    CDrc1::PointToSegment(curGuide.x1, curGuide.y1, curGuide.x2, curGuide.y2, seed.x, seed.y, &nearest);
    if (nearest != CPoint(curGuide.x2, curGuide.y2)) {
      curGuide.x1 = nearest.x;
      curGuide.y1 = nearest.y;
    }
  }
  return best;
}

int CPlaneBuild::NextGuide(int c) {
  Touch(c);
  ++nSteps;
  const int sx = curGuide.x1, sy = curGuide.y1;
  m_grid.Query(sx, sy, curGuide.x2, curGuide.y2);
  const std::vector<int>& result = m_grid.Result();
  int n = 0;
  for (int j : result) {
    if (j == c) continue;
    DLine3& g = m_guides[static_cast<size_t>(j)];
    if (g.IsDone()) continue;
    if (EndsAt(g, sx, sy) || EndsAt(g, curGuide.x2, curGuide.y2)) continue;
    if (TurnAngle(c, j) < 180) continue;
    int x[2];
    if (!SegmentIntersection(sx, sy, curGuide.x2, curGuide.y2, g.x1, g.y1, g.x2, g.y2, x)) continue;
    if (EndsAt(g, x[0], x[1])) continue;
    // A guide of this polygon met again at the corner just reached leads nowhere: rounded
    // crossings of three guides at one point would otherwise turn round it for ever.
    if (x[0] == sx && x[1] == sy && (g.flags & DLine3::kTouched)) continue;
    Touch(j);
    const int l0 = GuideLength(sx, sy, curGuide.x2, curGuide.y2);
    curGuide.x2 = x[0];
    curGuide.y2 = x[1];
    if (GuideLength(sx, sy, curGuide.x2, curGuide.y2) < l0) n = 0;
    aCandidates[static_cast<size_t>(n)] = j;
    if (n == kMaxCandidates - 1) {
      Shell::Get().MessageBox(LoadResString(kIdsError), LoadResString(kIdsAppTitle), MB_OK);
      return -1;
    }
    ++n;
  }
  if (n > 0) {
    int best = aCandidates[0];
    double bestTurn = TurnAngle(c, best);
    for (int k = 1; k < n; ++k) {
      const double turn = TurnAngle(c, aCandidates[static_cast<size_t>(k)]);
      if (turn < bestTurn) {
        best = aCandidates[static_cast<size_t>(k)];
        bestTurn = turn;
      }
    }
    return best;
  }
  return Continuation(c, 2, false);
}

// The guide that goes on from the end of the current one: it starts within `reach` of it
// (the right and bottom edges of the window excluded unless `closed`), turns left or not at all,
// and turns least.
int CPlaneBuild::Continuation(int c, int reach, bool closed) {
  const int sx = curGuide.x1, sy = curGuide.y1;
  const int ex = curGuide.x2, ey = curGuide.y2;
  const int hi = closed ? reach + 1 : reach;
  int best = -1;
  double bestTurn = 360;
  for (int j : m_grid.Result()) {
    if (j == c) continue;
    DLine3& g = m_guides[static_cast<size_t>(j)];
    if (g.IsDone()) continue;
    if (EndsAt(g, sx, sy) || EndsAt(g, ex, ey)) continue;
    const double turn = TurnAngle(c, j);
    if (turn >= 180) continue;
    if (!(g.x1 >= ex - reach && g.x1 < ex + hi && g.y1 >= ey - reach && g.y1 < ey + hi)) continue;
    Touch(j);
    if (turn < bestTurn) {
      best = j;
      bestTurn = turn;
    }
  }
  return best;
}

void CPlaneBuild::TracePolygons() {
  CPour& pour = *pPour;
  int64_t k = 0;
  const int64_t limit = 2 * static_cast<int64_t>(m_guides.size());
  CPoint first;
  // The walk is done once every guide is: their share done is its progress.
  m_nDone = 0;
  const int64_t total = std::count_if(m_guides.begin(), m_guides.end(), [](const DLine3& g) { return !g.IsDone(); });
  Status(TraceStatus(0, total));
  for (;;) {
    bStop = false;
    nCurGuide = FindStartGuide();
    if (nCurGuide < 0) return;
    pour.AddFilledPolygon({});
    pPoly = &pour.FilledPolygons().back();
    int s = 0;
    // The turns made so far (from one guide onto the next) and the corner each made. A turn made
    // again means the walk goes round a loop it has been round before: the loop from that corner
    // on is the polygon, even when the crossing rounds a few units away from the corner, or the
    // walk reached the loop from a tail before it.
    std::unordered_map<int64_t, size_t> turns;
    while (nCurGuide >= 0) {
      const int from = nCurGuide;
      if (nSteps % 16 == 15 && Progress(m_nDone, total)) {
        // What moves the bar, counted as it moves: the guidelines walked of those there are to walk.
        Status(TraceStatus(m_nDone, total));
        if (pProgress->CheckCancelButton() &&
            Shell::Get().MessageBox(LoadResString(kIdsCancel), LoadResString(kIdsAppTitle), MB_YESNO) == IDYES) {
          m_bCancelled = true;
          return;
        }
      }
      nCurGuide = NextGuide(nCurGuide);
      ++s;
      // Late in a polygon a dead end fails the whole fill. Two nearly equal arcs (caps of strokes
      // that meet) round their chord ends a few units apart, so look a little further first.
      if (nCurGuide < 0 && s >= 10) nCurGuide = Continuation(from, kWideReach, true);
      if (nCurGuide >= 0) {
        const CPoint corner(curGuide.x2, curGuide.y2);
        curGuide.x1 = corner.x;
        curGuide.y1 = corner.y;
        pPoly->push_back(corner);
        ++k;
        if (k > limit) {
          pour.SetErrorPos(corner);
          pour.SetErrorPoints(corner, corner);
          pour.SetErrorCount(pour.GetErrorCount() + 1);
        }
        const DLine3& g = m_guides[static_cast<size_t>(nCurGuide)];
        curGuide.x2 = g.x2;
        curGuide.y2 = g.y2;
        const int64_t turn = (static_cast<int64_t>(from) << 32) | static_cast<uint32_t>(nCurGuide);
        const auto [seen, fresh] = turns.emplace(turn, pPoly->size() - 1);
        if (s == 1) {
          first = corner;
        } else if (InWindow(corner.x, corner.y, first.x, first.y)) {
          ClosePolygon();
          bStop = true;
        } else if (!fresh) {
          pPoly->erase(pPoly->begin(), pPoly->begin() + static_cast<std::ptrdiff_t>(seen->second));
          ClosePolygon();
          bStop = true;
        }
        if (pour.GetErrorCount() > 0) return;
      } else if (s <= 9) {
        bStop = true;
        MarkTouchedDone();
        pPoly->clear();
      } else {
        if (!pPoly->empty()) pour.SetErrorPos(pPoly->back());
        pour.SetErrorPoints(CPoint(curGuide.x1, curGuide.y1), CPoint(curGuide.x2, curGuide.y2));
        pour.SetErrorCount(pour.GetErrorCount() + 1);
        pPoly->clear();
        return;
      }
      if (bStop) break;
    }
  }
}

void CPlaneBuild::MarkTouchedDone() {
  if (m_options.literal) {
    for (DLine3& g : m_guides) {
      if (g.flags & DLine3::kTouched) SetDone(g);
    }
  } else {
    for (int j : m_touched) SetDone(m_guides[static_cast<size_t>(j)]);
  }
  m_touched.clear();
}

void CPlaneBuild::PrepareInsideTest(const std::vector<CPoint>& poly) {
  if (m_options.literal) return;
  if (!m_inside) m_inside = std::make_unique<PolygonInsideIndex>();
  m_inside->Build(poly);
}

bool CPlaneBuild::PointInPoly(const std::vector<CPoint>& poly, int px, int py) {
  return m_options.literal ? IsPointInPolygon(poly, px, py) : m_inside->Inside(px, py);
}

void CPlaneBuild::ClosePolygon() {
  std::vector<CPoint>& poly = *pPoly;
  size_t i = 1;
  while (i < poly.size()) {
    if (poly[i] == poly[i - 1]) {
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // The last corner lies within 2 units of the first: it becomes the first, so the polygon is
  // closed exactly and its closing edge is an edge like the others.
  if (poly.size() > 1) {
    poly.back() = poly.front();
    if (poly.size() > 2 && poly[poly.size() - 2] == poly.back()) poly.pop_back();
  }
  MarkTouchedDone();
  const CRect b = PolygonBounds(poly);
  PrepareInsideTest(poly);
  const CPoint seed = pPour->GetSeed();
  const bool seedInside = PointInPoly(poly, seed.x, seed.y);
  auto within = [&](int x, int y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; };
  auto test = [&](DLine3& g) {
    if (g.IsDone()) return;
    if (seedInside) {
      if (!PointInPoly(poly, g.x1, g.y1) && !PointInPoly(poly, g.x2, g.y2)) SetDone(g);
      return;
    }
    ++m_counters.boxTests;
    if (!within(g.x1, g.y1) || !within(g.x2, g.y2)) return;
    if (PointInPoly(poly, g.x1, g.y1) || PointInPoly(poly, g.x2, g.y2)) SetDone(g);
  };
  if (m_options.literal || seedInside) {
    for (DLine3& g : m_guides) test(g);
    return;
  }
  // Only guides with both ends in the box are discarded, and the grid lists each of them in
  // the cells under the box.
  m_grid.QueryCells(m_grid.CellRange(b.left, b.top, b.right, b.bottom));
  for (int j : m_grid.Result()) test(m_guides[static_cast<size_t>(j)]);
}
