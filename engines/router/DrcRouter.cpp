#include "engines/router/DrcRouter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "core/Units.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

CDrcRouter::CDrcRouter(RouterDocument& doc) : m_doc(doc), m_path(kPathSize) {}

CDrcRouter::~CDrcRouter() { ClearObstacles(); }

// ---------------------------------------------------------------------------------------------
// Entries

namespace {

// Whether a pin or pad point of the net at (x, y) has copper on the layer: a track laid to a pad
// that is not on its layer joins nothing.
bool CopperEndOnLayer(const CNet& net, const CPadStackArray& padStacks, int x, int y, int layer) {
  const auto copper = [&](int padStack, bool mirrored) {
    const CPad* pad = padStacks.GetPadOnSide(padStack, layer, mirrored);
    return pad && pad->GetShapeKind() >= PAD_ROUND && pad->GetShapeKind() <= PAD_OCTAGON_W;
  };
  for (const CmpPadRec& pin : net.GetPins()) {
    if (pin.x == x && pin.y == y && copper(pin.padStack, pin.IsMirrored())) return true;
  }
  for (int i = 0; i < net.GetPointCount(); ++i) {
    const NetRec& p = net.GetPoint(i);
    if (p.IsPadPoint() && p.x == x && p.y == y && copper(p.GetPadStack(), p.IsMirrored())) return true;
  }
  return false;
}

// Whether point q lies on the centre line of segment a-b (ends included), exactly.
bool OnSegment(CPoint a, CPoint b, CPoint q) {
  const int64_t cross = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(q.y) - a.y) -
                        (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(q.x) - a.x);
  return cross == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
         q.y <= std::max(a.y, b.y);
}

// Whether the net already has a track on the layer along every segment of the path: laying it
// again would only stack copper on copper.
bool PathAlreadyLaid(const CNet& net, const std::vector<CPoint>& path, int count, int layer) {
  for (int k = 1; k < count; ++k) {
    const CPoint a = path[static_cast<size_t>(k - 1)], b = path[static_cast<size_t>(k)];
    bool covered = false;
    for (int j = 1; j < net.GetPointCount() && !covered; ++j) {
      const NetRec& p = net.GetPoint(j);
      if (p.IsPadPoint() || p.GetLayer() != layer || p.GetPen() <= 0) continue;
      const NetRec& q = net.GetPoint(j - 1);
      const CPoint s(q.x, q.y), e(p.x, p.y);
      covered = OnSegment(s, e, a) && OnSegment(s, e, b);
    }
    if (!covered) return false;
  }
  return count > 1;
}

}  // namespace

bool CDrcRouter::RouteConnection(int net, int layer, int x1, int y1, int x2, int y2) {
  CNetArray& nets = m_doc.GetNetList();
  const CNet* routed = nets.GetNet(net);
  const CPadStackArray& padStacks = m_doc.GetNetDocument().GetPadStacks();
  // Both ends need copper of the net on the layer; no via is ever added to reach one.
  if (!routed || !CopperEndOnLayer(*routed, padStacks, x1, y1, layer) ||
      !CopperEndOnLayer(*routed, padStacks, x2, y2, layer))
    return false;
  if (!FindPath(net, layer, x1, y1, x2, y2)) return false;
  CNet* target = nets.GetCurNet();
  if (!target) return false;
  if (PathAlreadyLaid(*target, m_path, m_nPathCount, layer)) return false;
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

bool CDrcRouter::RoutePasses(const std::vector<Pass>& passes, const std::string& caption, bool applyLayer) {
  CNetArray& nets = m_doc.GetNetList();
  const INetDocument* nd = &m_doc.GetNetDocument();
  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText(caption);
  ProgressMeter meter(&progress);
  // The connections each pass from the first one on is left to try, all counted in one walk of the ratsnests: the
  // first one's count is exact, the later ones' only bound theirs, as the earlier passes take connections away.
  auto countFrom = [&](size_t first) {
    std::vector<int64_t> lines(passes.size(), 0);
    for (int n = 1; n < nets.GetSize(); ++n) {
      for (const CRect& line : nets.GetNet(n)->GetRatsnest()) {
        for (size_t q = first; q < passes.size(); ++q) lines[q] += passes[q].take(line) ? 1 : 0;
      }
    }
    return lines;
  };
  int64_t done = 0;
  bool cancelled = false;
  for (size_t p = 0; p < passes.size() && !cancelled; ++p) {
    const int layer = passes[p].layer;
    const Take& take = passes[p].take;
    if (applyLayer) m_doc.ApplyWorkLayer(layer);
    // Nets left dirty (a design just read) are joined first, so that no connection is missed.
    nets.UpdateRatsnests();
    const std::vector<int64_t> counts = countFrom(p);
    const int64_t lines = counts[p];
    progress.SetStatus(StrFormat("Routing %lld connections on layer %d", static_cast<long long>(lines), layer));
    int64_t ahead = 0;
    for (size_t q = p; q < passes.size(); ++q) ahead += counts[q];
    const int64_t all = std::max<int64_t>(done + ahead, 1);
    meter.SetStage(static_cast<int>(done * ProgressMeter::kScale / all),
                   static_cast<int>((done + lines) * ProgressMeter::kScale / all));
    int64_t tried = 0;
    for (int n = 1; n < nets.GetSize() && !cancelled; ++n) {
      nets.SetCurNet(n);
      CNet& net = *nets.GetNet(n);
      // A copy: the lines stay as they were until the pass refreshes them.
      const std::vector<CRect> ratsnest = net.GetRatsnest();
      for (const CRect& line : ratsnest) {
        if (!take(line)) continue;
        if (RouteConnection(n, layer, line.left, line.top, line.right, line.bottom)) net.CalcBoundingBox(nd);
        // Cancel keeps what is routed: every connection laid is whole, and the command is one undo step.
        if (meter.Report(++tried, lines) && progress.CheckCancelButton()) {
          cancelled = true;
          break;
        }
      }
    }
    done += tried;
    nets.UpdateRatsnests();
    m_doc.SendMainWindowCommand(ID_VIEW_UPDATE_ALL);
  }
  meter.Finish();
  return !cancelled;
}

bool CDrcRouter::RouteAllWorkLayer() {
  const int layer = m_doc.GetCurLayer();
  if (!IsRouteLayer(layer)) return true;
  // Width and height are the stored signed differences, second end minus first.
  auto width = [](const CRect& l) { return static_cast<int64_t>(l.right) - l.left; };
  auto height = [](const CRect& l) { return static_cast<int64_t>(l.bottom) - l.top; };
  std::vector<Pass> passes;
  if (layer & 2) {
    passes.push_back({layer, [&](const CRect& l) { return height(l) == 0; }});
  } else {
    passes.push_back({layer, [&](const CRect& l) { return width(l) == 0; }});
  }
  if (layer & 1) {
    passes.push_back({layer, [&](const CRect& l) { return height(l) < width(l); }});
  } else {
    passes.push_back({layer, [&](const CRect& l) { return width(l) < height(l); }});
  }
  passes.push_back({layer, [](const CRect&) { return true; }});
  RoutePasses(passes, StrFormat("Route All on Layer %d", layer), false);
  return true;
}

bool CDrcRouter::RouteAllTopBottom() {
  const auto all = [](const CRect&) { return true; };
  RoutePasses({{2, all}, {1, all}}, "Route All TOP and BOT Layers", true);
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
