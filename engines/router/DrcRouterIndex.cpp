// The grid index of the router's obstacles. An obstacle is handed to a segment test only when the
// boxes of the two, grown by how far the touch tests can reach beyond the copper, meet. The tests
// reach beyond it in two ways: parallel lines are taken to meet 10000 times their distance out,
// and a truncated crossing on a steep line lands up to one slope's worth of y away from it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engines/router/DrcRouter.h"
#include "nets/NetDocument.h"

namespace {

constexpr double kMaxReach = 1.0e12;

// How far in y a truncated crossing on the line may land from it.
int64_t LineReach(const CDrcVector& v) {
  if (v.IsVertical() || v.IsHorizontal()) return 0;
  return static_cast<int64_t>(std::min(std::fabs(v.slope), kMaxReach)) + 1;
}

// The same for a track's lines, its end chords included.
int64_t TrackReach(const CDrcTrack& t) {
  int64_t reach = LineReach(t.centre);
  if (t.ox != 0 && t.oy != 0) {
    reach = std::max(reach, static_cast<int64_t>(std::min(static_cast<double>(t.oy) / static_cast<double>(t.ox), kMaxReach)) + 1);
  }
  return reach;
}

void Grow(ObstacleBox& b, int64_t x, int64_t y) {
  b.left -= x, b.right += x, b.bottom -= y, b.top += y;
}

void Cover(ObstacleBox& b, int64_t x, int64_t y) {
  b.left = std::min(b.left, x), b.right = std::max(b.right, x);
  b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
}

ObstacleBox LinesBox(const CDrcVector* lines, int n, int64_t& reach) {
  ObstacleBox b{lines[0].x1, lines[0].y1, lines[0].x1, lines[0].y1};
  reach = 0;
  for (int i = 0; i < n; ++i) {
    Cover(b, lines[i].x1, lines[i].y1);
    Cover(b, lines[i].x2, lines[i].y2);
    reach = std::max(reach, LineReach(lines[i]));
  }
  return b;
}

ObstacleBox TrackBox(const CDrcTrack& t) {
  return ObstacleBox{t.centre.x1 - t.half, t.centre.MinY() - t.half, t.centre.x2 + t.half, t.centre.MaxY() + t.half};
}

}  // namespace

void CDrcRouter::BuildIndex() {
  const INetDocument& nd = m_doc.GetNetDocument();
  const int64_t far = std::max<int64_t>({std::llabs(m_rcWindow.left), std::llabs(m_rcWindow.right),
                                         std::llabs(m_rcWindow.top), std::llabs(m_rcWindow.bottom),
                                         std::llabs(nd.GetBoardWidth()), std::llabs(nd.GetBoardHeight())});
  m_nQuirkMargin = far / 10000 + 16;
  const ObstacleBox area{m_rcWindow.left, -static_cast<int64_t>(m_rcWindow.bottom), m_rcWindow.right,
                         -static_cast<int64_t>(m_rcWindow.top)};
  for (ObstacleIndex& index : m_index) index.Reset(area);
  const int64_t m = m_nQuirkMargin;
  for (size_t i = 0; i < m_circles.size(); ++i) {
    const CDrcCircle& c = *m_circles[i];
    ObstacleBox b{c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius};
    Grow(b, m, m);
    m_index[0].Add(b);
  }
  for (size_t i = 0; i < m_rectangles.size(); ++i) {
    int64_t reach = 0;
    ObstacleBox b = LinesBox(m_rectangles[i]->sides, 4, reach);
    Grow(b, m, m + reach);
    m_index[1].Add(b);
  }
  for (size_t i = 0; i < m_polygons.size(); ++i) {
    const CDrcPolyLine& p = *m_polygons[i];
    if (p.GetCount() == 0) {
      m_index[2].Add(ObstacleBox{1, 1, 0, 0});
      continue;
    }
    int64_t reach = 0;
    ObstacleBox b = LinesBox(&p.GetEdge(0), p.GetCount(), reach);
    Grow(b, m, m + reach);
    m_index[2].Add(b);
  }
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    ObstacleBox b = TrackBox(*m_tracks[i]);
    Grow(b, m, m + TrackReach(*m_tracks[i]));
    m_index[3].Add(b);
  }
}

const std::vector<int>& CDrcRouter::Near(int kind, const CDrcTrack& t) {
  if (m_bLinearScan) {
    const size_t n = kind == 0 ? m_circles.size() : kind == 1 ? m_rectangles.size() : kind == 2 ? m_polygons.size()
                                                                                                 : m_tracks.size();
    m_near.resize(n);
    for (size_t i = 0; i < n; ++i) m_near[i] = static_cast<int>(i);
    return m_near;
  }
  ObstacleBox q = TrackBox(t);
  Grow(q, m_nQuirkMargin, m_nQuirkMargin + TrackReach(t));
  m_index[kind].Query(q, m_near);
  return m_near;
}
