#include "engines/router/DrcRouter.h"

#include <cstdlib>
#include <utility>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

CDrcRouter::CDrcRouter(RouterDocument& doc) : m_doc(doc), m_path(kPathSize) {}

CDrcRouter::~CDrcRouter() { ClearObstacles(); }

// ---------------------------------------------------------------------------------------------
// Entries

bool CDrcRouter::RouteConnection(int net, int layer, int x1, int y1, int x2, int y2) {
  if (!FindPath(net, layer, x1, y1, x2, y2)) return false;
  CNetArray& nets = m_doc.GetNetList();
  CNet* target = nets.GetCurNet();
  if (!target) return false;
  const int pen = target->GetCurPen();
  target->AddRoutedTrack(m_path[0].x, m_path[0].y, m_path[1].x, m_path[1].y, layer, pen);
  for (int k = 2; k < m_nPathCount; ++k) target->AddRoutedPoint(m_path[static_cast<size_t>(k)].x, m_path[static_cast<size_t>(k)].y, layer, pen);
  return true;
}

bool CDrcRouter::FindPath(int net, int layer, int x1, int y1, int x2, int y2) {
  m_drc.m_records.clear();
  const CNet* routed = m_doc.GetNetList().GetNet(net);
  // Only copper layers take tracks; a pen without width would lay nothing (and never end the sweep).
  if (!routed || !IsRouteLayer(layer) || routed->GetCurPenWidth() <= 0) {
    m_nPathCount = 0;
    return false;
  }
  CRect window(x1, y1, x2, y2);
  window.NormalizeRect();
  window = CRect(ClampToInt32(static_cast<int64_t>(window.left) - kWindowMargin),
                 ClampToInt32(static_cast<int64_t>(window.top) - kWindowMargin),
                 ClampToInt32(static_cast<int64_t>(window.right) + kWindowMargin),
                 ClampToInt32(static_cast<int64_t>(window.bottom) + kWindowMargin));
  CollectObstacles(net, layer, window);
  m_nWidth = routed->GetCurPenWidth();
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  m_nDx = ClampToInt32(std::llabs(static_cast<int64_t>(x2) - x1));
  m_nDy = ClampToInt32(std::llabs(static_cast<int64_t>(y2) - y1));
  if (m_nDx == 0 && y1 > y2) std::swap(y1, y2);
  m_ptStart = CPoint(x1, y1);
  m_ptEnd = CPoint(x2, y2);
  m_path[0] = m_ptStart;
  m_drc.m_records.clear();
  if (TryPatterns()) return true;
  m_nPathCount = 0;
  return false;
}

template <class Take>
void CDrcRouter::RoutePass(int layer, Take take) {
  CNetArray& nets = m_doc.GetNetList();
  const INetDocument* nd = &m_doc.GetNetDocument();
  for (int n = 1; n < nets.GetSize(); ++n) {
    nets.SetCurNet(n);
    CNet& net = *nets.GetNet(n);
    // A copy: the lines stay as they were until the pass refreshes them.
    const std::vector<CRect> lines = net.GetRatsnest();
    for (const CRect& line : lines) {
      if (!take(line)) continue;
      if (RouteConnection(n, layer, line.left, line.top, line.right, line.bottom)) net.CalcBoundingBox(nd);
    }
  }
  nets.UpdateRatsnests();
  m_doc.SendMainWindowCommand(ID_VIEW_UPDATE_ALL);
}

bool CDrcRouter::RouteAllWorkLayer() {
  const int layer = m_doc.GetCurLayer();
  if (!IsRouteLayer(layer)) return true;
  // Width and height are the stored signed differences, second end minus first.
  auto width = [](const CRect& l) { return static_cast<int64_t>(l.right) - l.left; };
  auto height = [](const CRect& l) { return static_cast<int64_t>(l.bottom) - l.top; };
  if (layer & 2) {
    RoutePass(layer, [&](const CRect& l) { return height(l) == 0; });
  } else {
    RoutePass(layer, [&](const CRect& l) { return width(l) == 0; });
  }
  if (layer & 1) {
    RoutePass(layer, [&](const CRect& l) { return height(l) < width(l); });
  } else {
    RoutePass(layer, [&](const CRect& l) { return width(l) < height(l); });
  }
  RoutePass(layer, [](const CRect&) { return true; });
  return true;
}

bool CDrcRouter::RouteAllTopBottom() {
  for (int layer : {2, 1}) {
    m_doc.ApplyWorkLayer(layer);
    RoutePass(layer, [](const CRect&) { return true; });
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Path test

bool CDrcRouter::CheckPath() {
  for (int i = 1; i < m_nPathCount; ++i) {
    if (SegmentBlocked(m_path[static_cast<size_t>(i - 1)], m_path[static_cast<size_t>(i)], m_nWidth)) {
      m_nPathCount = 0;
      return false;
    }
  }
  CDrcTrack segment;
  for (int i = 1; i < m_nPathCount; ++i) {
    segment.Set(m_path[static_cast<size_t>(i - 1)], m_path[static_cast<size_t>(i)], m_nWidth);
    for (int k : Near(3, segment)) {
      ++m_nTouchTests;
      if (m_drc.TracksTouch(segment, *m_tracks[static_cast<size_t>(k)])) {
        m_nPathCount = 0;
        return false;
      }
    }
  }
  return true;
}

bool CDrcRouter::SegmentBlocked(CPoint p1, CPoint p2, int width) {
  const CDrcTrack t(p1, p2, width);
  for (int i : Near(0, t)) {
    ++m_nTouchTests;
    if (m_drc.TrackTouchesCircle(t, *m_circles[static_cast<size_t>(i)])) {
      m_drc.m_records.push_back({1, i});
      return true;
    }
  }
  for (int i : Near(1, t)) {
    ++m_nTouchTests;
    if (m_drc.TrackTouchesRectangle(t, *m_rectangles[static_cast<size_t>(i)])) {
      m_drc.m_records.push_back({2, i});
      return true;
    }
  }
  for (int i : Near(2, t)) {
    ++m_nTouchTests;
    if (m_drc.PolygonTouchesTrack(*m_polygons[static_cast<size_t>(i)], t)) {
      m_drc.m_records.push_back({3, i});
      return true;
    }
  }
  return false;
}

CPoint CDrcRouter::GetObstacleCentre(int record) const {
  const auto& records = m_drc.m_records;
  if (record < 0 || record >= static_cast<int>(records.size())) return {};
  const CObstacleRecord& r = records[static_cast<size_t>(record)];
  if (r.kind != 1 || r.index < 0 || r.index >= static_cast<int>(m_circles.size())) return {};
  const CDrcCircle& c = *m_circles[static_cast<size_t>(r.index)];
  return CPoint(static_cast<int>(c.x), static_cast<int>(-c.y));
}
