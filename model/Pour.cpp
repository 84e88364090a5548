/*
 * A board plane: a closed outline around a seed point, fill parameters, a net and layer, the
 * computed hatch lines and filled polygons, and an error marker. Serialize writes a versioned
 * record; on reading it drops any computed fill, because the fill belongs to the outline it was
 * made for. The outline editors work on m_outline with m_nEditIndex as the point being moved, and
 * several of them keep the first and last points equal. OutlineSave and OutlineRestore take a
 * snapshot and put it back. Transforms pass one lambda over every stored point through
 * ForEachPoint. PrepareFill resets the error state and clamps parameters before a fill, and Draw
 * paints either a hatch-brush polygon or the computed lines and polygons, by display mode.
 */
#include "model/Pour.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/Drc1.h"
#include "core/Geometry.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "platform/DrawContext.h"
#include "platform/DrawPause.h"

namespace {

constexpr int32_t kNameVersion = 8000;     // name, minimal space and reserved stored above this
constexpr int32_t kMinSpaceVersion = 8002;  // minimal space kept, net name stored, from / above this
constexpr int32_t kStartHalfSide = 127000;  // 1.27 mm
constexpr int32_t kProbeHalfWidth = 15000;  // 0.15 mm
constexpr int32_t kMaxInsertKeep = 127000;  // 1.27 mm
constexpr int32_t kCrowdHalfSide = 12700;   // 0.005 inch
constexpr int32_t kOldFillPen = 30000;      // 0.3 mm
constexpr int32_t kFillPen = 30100;         // 0.301 mm
// A negative coordinate, outside the 0..board range that OutlineSetPoint allows for outline
// points.
constexpr int32_t kFillErrorStart = -254000;
constexpr int32_t kMinFillHatchGrid = 8000;  // 0.08 mm

}  // namespace

uint64_t CPour::NewIdentity() {
  // Shared by every plane; the first identity handed out is 1. Relaxed order is enough because
  // only uniqueness of the values is needed.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

CPour::CPour() = default;

CPour::CPour(int32_t net, int32_t layer, int32_t seedX, int32_t seedY, int32_t fillStyle, int32_t penWidth,
             int32_t hatchGrid, int32_t hatchRotation)
    : m_strName(),
      m_nNet(net),
      m_nLayer(layer),
      m_ptSeed(seedX, seedY),
      m_nFillStyle(fillStyle),
      m_nPenWidth(penWidth),
      m_nHatchGrid(hatchGrid),
      m_nHatchRotation(hatchRotation),
      m_nFlags(kDisplayWysiwyg) {
  // The pen width and hatch grid passed in are clamped, as after a load.
  ClampParameters();
}

CPour::CPour(const CPour& source, std::string name, bool selected)
    : m_strName(std::move(name)),
      m_nMinSpace(source.m_nMinSpace),
      m_nReserved(source.m_nReserved),
      m_nNet(source.m_nNet),
      // The name travels with the index: the fill finds the net by its name.
      m_strNetName(source.m_strNetName),
      m_nLayer(source.m_nLayer),
      m_ptSeed(source.m_ptSeed),
      m_outline(source.m_outline),
      m_nFillStyle(source.m_nFillStyle),
      m_nPenWidth(source.m_nPenWidth),
      m_nHatchGrid(source.m_nHatchGrid),
      m_nHatchRotation(source.m_nHatchRotation),
      m_nFlags(source.m_nFlags),
      m_nEditIndex(source.m_nEditIndex),
      m_nSavedEditIndex(source.m_nSavedEditIndex),
      m_ptError(source.m_ptError),
      m_nErrorCount(source.m_nErrorCount) {
  // The saved outline, fill inputs, hatch, filled polygons and error points are not in the list
  // above, so the copy starts with none of them.
  SetSelected(selected);
}

bool CPour::SameAsCopy(const CPour& plane) const {
  // Compares everything the copy constructor keeps and the computed fill as well; the saved
  // outline is not compared.
  return m_nIdentity == plane.m_nIdentity && m_strName == plane.m_strName && m_nMinSpace == plane.m_nMinSpace &&
         m_nReserved == plane.m_nReserved && m_nNet == plane.m_nNet && m_strNetName == plane.m_strNetName &&
         m_nLayer == plane.m_nLayer && m_ptSeed == plane.m_ptSeed && m_fillInputs == plane.m_fillInputs &&
         m_nFillStyle == plane.m_nFillStyle && m_nPenWidth == plane.m_nPenWidth &&
         m_nHatchGrid == plane.m_nHatchGrid && m_nHatchRotation == plane.m_nHatchRotation &&
         m_nFlags == plane.m_nFlags && m_nEditIndex == plane.m_nEditIndex &&
         m_nSavedEditIndex == plane.m_nSavedEditIndex && m_ptError == plane.m_ptError &&
         m_nErrorCount == plane.m_nErrorCount && m_errorPoints == plane.m_errorPoints && m_outline == plane.m_outline &&
         m_hatch == plane.m_hatch && m_filled == plane.m_filled;
}

const ArchiveClass& CPour::Class() {
  // Registered on the first call only, through the function-local static; the factory gives the
  // reader an empty plane to fill.
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CPour", 0, [] { return std::unique_ptr<ArchiveObject>(new CPour()); }});
  return cls;
}

void CPour::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(kVersion);
    ar.WriteString(m_strName);
    ar.WriteInt32(m_nMinSpace);
    ar.WriteInt32(m_nReserved);
    ar.WriteInt32(m_nNet);
    ar.WriteInt32(m_nLayer);
    ar.WriteInt32(m_ptSeed.x);
    ar.WriteInt32(m_ptSeed.y);
    ar.WriteInt32(m_nFillStyle);
    ar.WriteInt32(m_nPenWidth);
    ar.WriteInt32(m_nHatchGrid);
    ar.WriteInt32(m_nHatchRotation);
    ar.WriteInt32(m_nFlags);
    // The outline is stored as a count followed by x, y pairs, closing point included.
    ar.WriteCount(static_cast<uint32_t>(m_outline.size()));
    for (const CPoint& p : m_outline) {
      ar.WriteInt32(p.x);
      ar.WriteInt32(p.y);
    }
    // The net name comes last, after the outline.
    ar.WriteString(m_strNetName);
    return;
  }

  const int32_t version = ar.ReadInt32();
  // Name, minimal space and the reserved value are present only in versions above 8000.
  if (version > kNameVersion) {
    m_strName = ar.ReadString();
    m_nMinSpace = ar.ReadInt32();
    m_nReserved = ar.ReadInt32();
  }
  // Versions below 8002 zero these again, so a version 8001 record loses the values it just read.
  if (version < kMinSpaceVersion) {
    m_nMinSpace = 0;
    m_nReserved = 0;
  }
  m_nNet = ar.ReadInt32();
  const int32_t layer = ar.ReadInt32();
  // The layer indexes the colour tables and the layer table.
  if (layer < 0 || layer > CLayerArray::kMaxLayer) ar.Fail("plane layer " + std::to_string(layer) + " out of range");
  m_nLayer = layer;
  const int32_t seedX = ar.ReadInt32();
  const int32_t seedY = ar.ReadInt32();
  m_ptSeed = CPoint(seedX, seedY);
  m_nFillStyle = ar.ReadInt32();
  m_nPenWidth = ar.ReadInt32();
  m_nHatchGrid = ar.ReadInt32();
  m_nHatchRotation = ar.ReadInt32();
  m_nFlags = ar.ReadInt32();
  const uint32_t n = ar.ReadCount(8);
  std::vector<CPoint> outline(n);
  for (CPoint& p : outline) {
    p.x = ar.ReadInt32();
    p.y = ar.ReadInt32();
  }
  // Assigned only after every point has been read.
  m_outline = std::move(outline);
  // Only versions above 8002 store the net name; version 8002 itself does not.
  if (version > kMinSpaceVersion) m_strNetName = ar.ReadString();
  // The fill belongs to the outline it was computed for.
  ClearFill();
  // Edit state from before the load would index into the old outline, so it is reset.
  m_savedOutline.clear();
  m_nEditIndex = 0;
  m_nSavedEditIndex = 0;
}

bool CPour::SetLayerByName(std::string_view text, const CLayerArray& layers) {
  const int layer = layers.FindLayerByName(text);
  // The lookup gives 0 for "no match": only a real copper-or-other board layer that is enabled
  // replaces the plane's layer.
  if (layer < 1 || layer > CLayerArray::kMaxLayer || !layers.IsLayerEnabled(layer)) return false;
  m_nLayer = layer;
  return true;
}

void CPour::ClampParameters() {
  m_nPenWidth = std::clamp(m_nPenWidth, kMinPenWidth, kMaxPenWidth);
  // The pen is clamped first, so the grid's lower bound uses the clamped width. Example: a grid
  // below the pen width is raised to that width, then held to kMaxHatchGrid.
  if (m_nHatchGrid < m_nPenWidth) m_nHatchGrid = m_nPenWidth;
  if (m_nHatchGrid > kMaxHatchGrid) m_nHatchGrid = kMaxHatchGrid;
}

CRect CPour::GetOutlineRect() const {
  // Fewer than three points answers a 1 by 1 rect at the origin.
  if (m_outline.size() <= 2) return CRect(0, 0, 1, 1);
  CRect r(m_outline[0].x, m_outline[0].y, m_outline[0].x, m_outline[0].y);
  for (const CPoint& p : m_outline) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

void CPour::ClearFill() {
  m_fillInputs.reset();
  m_filled.clear();
  m_hatch.clear();
}

// ---- outline editing ----

void CPour::OutlineStartRectangle(PlaneOutlineServices& doc) {
  m_nLayer = doc.GetCurLayer();
  doc.SetEditState(2);
  const CPoint c = doc.GetCursor();
  // Corners lie kStartHalfSide from the cursor on each axis, making a 2.54 mm square; the sums are
  // clamped to int32.
  const auto at = [&](int sx, int sy) {
    return CPoint(ClampToInt32(int64_t{c.x} + int64_t{sx} * kStartHalfSide),
                  ClampToInt32(int64_t{c.y} + int64_t{sy} * kStartHalfSide));
  };
  m_outline.push_back(at(-1, -1));
  m_outline.push_back(at(-1, 1));
  m_outline.push_back(at(1, 1));
  m_outline.push_back(at(1, -1));
  // The first corner again closes the outline, giving five points.
  m_outline.push_back(at(-1, -1));
  // The second corner is the one the cursor moves next.
  m_nEditIndex = 1;
}

int CPour::OutlinePickPoint(CPoint& point, int /*layer*/) {
  CDrc1 probe;
  // A zero-length segment at the point, with a half width of 0.15 mm, serves as the hit probe.
  probe.SetSegment(point.x, point.y, point.x, point.y, kProbeHalfWidth);
  const int n = static_cast<int>(m_outline.size());
  // Segment i runs from point i - 1 to point i; the first segment touched wins.
  for (int i = 1; i < n; ++i) {
    const CPoint a = m_outline[static_cast<size_t>(i - 1)];
    const CPoint b = m_outline[static_cast<size_t>(i)];
    if (!probe.TouchesTrack(a.x, a.y, b.x, b.y, 1)) continue;
    CPoint q;
    // q is the foot of the perpendicular from the point onto the segment.
    CDrc1::PointToSegment(a.x, a.y, b.x, b.y, point.x, point.y, &q);
    int chosen = i;
    // A new corner is inserted at q when the segment allows it, and then index i is that new
    // corner. Otherwise the nearer end of the segment is chosen.
    if (!OutlineInsertOnSegment(i, q.x, q.y) && PointDistance(q.x, q.y, a.x, a.y) < PointDistance(q.x, q.y, b.x, b.y)) {
      chosen = i - 1;
    }
    // The caller's point snaps to the chosen corner; with no segment touched it is left unchanged
    // and -1 is returned.
    point = m_outline[static_cast<size_t>(chosen)];
    return chosen;
  }
  return -1;
}

bool CPour::OutlineInsertOnSegment(int n, int32_t x, int32_t y) {
  // n is the index of the segment's far end, so it must lie in 1..size-1.
  if (n < 1 || n >= static_cast<int>(m_outline.size())) return false;
  const CPoint a = m_outline[static_cast<size_t>(n - 1)];
  const CPoint b = m_outline[static_cast<size_t>(n)];
  const int len = PointDistance(a.x, a.y, b.x, b.y);
  // Segments of 1 mm or shorter refuse a new corner.
  if (!(UnitsToMm(len) > 1.0)) return false;
  // Example: a 2 mm segment keeps 0.5 mm clear of each end; a 10 mm segment keeps 1.27 mm.
  const int keep = std::min(len / 4, kMaxInsertKeep);
  if (PointDistance(x, y, a.x, a.y) < keep || PointDistance(x, y, b.x, b.y) < keep) return false;
  m_outline.insert(m_outline.begin() + n, CPoint(x, y));
  return true;
}

void CPour::OutlineInsertPoint() {
  if (m_nEditIndex < 0 || m_nEditIndex >= static_cast<int>(m_outline.size())) return;
  const CPoint p = m_outline[static_cast<size_t>(m_nEditIndex)];
  // The two equal points now sit at the edit index and the next one.
  m_outline.insert(m_outline.begin() + m_nEditIndex, p);
  // The edit index follows the later copy, so moving it leaves the earlier copy at the old
  // position.
  ++m_nEditIndex;
}

bool CPour::OutlineDeletePoint(int n) {
  const int count = static_cast<int>(m_outline.size());
  // Fewer than four points is at most a closed triangle, which keeps all its corners.
  if (count < 4 || n < 0 || n >= count) return false;
  const int last = count - 1;
  // Either end of the closed outline keeps the shared corner and gives up its neighbour instead.
  if (n == last) m_outline[static_cast<size_t>(n - 1)] = m_outline[0];
  m_outline.erase(m_outline.begin() + n);
  // Example: [A, B, C, D, A] with n 0 becomes [B, C, D, A] after the erase, then [A, C, D, A].
  if (n == 0) m_outline[0] = m_outline.back();
  return true;
}

void CPour::OutlineSetPoint(const PlaneOutlineServices& doc, int32_t x, int32_t y, bool keep) {
  const int count = static_cast<int>(m_outline.size());
  if (m_nEditIndex < 0 || m_nEditIndex >= count) return;
  // Points are held inside 0..board width and 0..board height; a negative board size clamps to 0.
  const CPoint p(std::clamp(x, 0, std::max(0, doc.GetBoardWidth())),
                 std::clamp(y, 0, std::max(0, doc.GetBoardHeight())));
  m_outline[static_cast<size_t>(m_nEditIndex)] = p;
  // Moving the first point moves the closing copy with it.
  if (m_nEditIndex == 0) m_outline.back() = p;
  // Moving the last point moves the first too, unless keep is set.
  if (!keep && m_nEditIndex == count - 1) m_outline[0] = p;
}

void CPour::OutlineClose() {
  if (m_outline.empty()) return;
  // The closing point is appended only when it is missing.
  if (!(m_outline.back() == m_outline.front())) m_outline.push_back(m_outline.front());
  m_nEditIndex = static_cast<int32_t>(m_outline.size()) - 1;
  OutlineOptimize();
}

void CPour::OutlineOptimize() {
  if (m_outline.empty()) return;
  const auto at = [this](int i) { return m_outline[static_cast<size_t>(i)]; };
  // Walks back from the last point, so deletions do not shift the points still to be visited.
  int k = static_cast<int>(m_outline.size()) - 1;
  while (k > 0) {
    // A point equal to its predecessor is removed.
    if (at(k - 1) == at(k)) {
      OutlineDeletePoint(k);
      --k;
      // With fewer than two points left, the remainder is removed as well.
      if (m_outline.size() < 2) {
        OutlineDeletePoint(k);
        break;
      }
      continue;
    }
    if (k > 2) {
      const CPoint a = at(k - 2), b = at(k - 1), c = at(k);
      // Equal direction angles from a to b and from b to c mean b lies on a straight run and can
      // go.
      if (PointAngle1000(a.x, a.y, b.x, b.y) == PointAngle1000(b.x, b.y, c.x, c.y)) {
        const CRect crowd(ClampToInt32(int64_t{b.x} - kCrowdHalfSide), ClampToInt32(int64_t{b.y} - kCrowdHalfSide),
                          ClampToInt32(int64_t{b.x} + kCrowdHalfSide), ClampToInt32(int64_t{b.y} + kCrowdHalfSide));
        bool crowded = false;
        for (int j = 0; j < static_cast<int>(m_outline.size()) && !crowded; ++j) {
          // b is kept when any other point, c included, lies within 0.005 inch of it on each axis.
          crowded = j != k - 1 && crowd.PtInRect(at(j));
        }
        if (!crowded) OutlineDeletePoint(k - 1);
      }
    }
    --k;
  }
  // Deletions may have left the edit index past the end.
  m_nEditIndex = std::clamp(m_nEditIndex, 0, std::max(0, static_cast<int>(m_outline.size()) - 1));
}

void CPour::OutlineSave() {
  m_savedOutline = m_outline;
  // The snapshot holds the outline and the edit index, and OutlineRestore puts back both.
  m_nSavedEditIndex = m_nEditIndex;
}

void CPour::OutlineRestore() {
  m_outline = m_savedOutline;
  m_nEditIndex = m_nSavedEditIndex;
}

// ---- selection and tests ----

bool CPour::SelectInRect(const CRect& rect, int /*mode*/, int32_t layerMask) {
  // Planes on layers outside the mask are skipped.
  if ((LayerMaskBit(m_nLayer) & layerMask) == 0) return false;
  CRect common;
  // The bounding boxes must meet first, which rejects distant planes cheaply.
  if (!common.IntersectRect(rect, GetOutlineRect())) return false;
  // A hit when any outline point lies inside the rect.
  bool hit = std::any_of(m_outline.begin(), m_outline.end(), [&](const CPoint& p) { return rect.PtInRect(p); });
  const CPoint edges[4][2] = {{{rect.left, rect.top}, {rect.right, rect.top}},
                              {{rect.right, rect.top}, {rect.right, rect.bottom}},
                              {{rect.right, rect.bottom}, {rect.left, rect.bottom}},
                              {{rect.left, rect.bottom}, {rect.left, rect.top}}};
  // A hit when any outline edge crosses one of the rect's four sides.
  for (const auto& e : edges) {
    for (size_t i = 1; i < m_outline.size() && !hit; ++i) {
      const CPoint a = m_outline[i - 1], b = m_outline[i];
      hit = CDrc1::SegmentsCross(a.x, a.y, b.x, b.y, e[0].x, e[0].y, e[1].x, e[1].y);
    }
  }
  // No corner inside and no crossing leaves one case: the rect lies wholly inside the plane.
  if (!hit) {
    // The inside test orients the outline itself, counter-clockwise on the screen.
    for (const CPoint corner : {CPoint(rect.left, rect.top), CPoint(rect.right, rect.top),
                                CPoint(rect.right, rect.bottom), CPoint(rect.left, rect.bottom)}) {
      if ((hit = CDrc1::PointInPolygon(corner.x, corner.y, m_outline))) break;
    }
  }
  if (!hit) return false;
  // A hit only sets the selection; a miss never clears it.
  SetSelected(true);
  return true;
}

bool CPour::IsPointInside(int32_t x, int32_t y, int layer) {
  if (layer != m_nLayer) return false;
  return CDrc1::PointInPolygon(x, y, m_outline);
}

// ---- transforms ----

template <class F>
void CPour::ForEachPoint(F f) {
  // The error point and the saved outline are not visited; Move and Mirror treat m_ptError
  // themselves.
  f(m_ptSeed);
  for (CPoint& p : m_outline) f(p);
  for (DLine& l : m_hatch) {
    // Each hatch line is split into two points for f and rebuilt from them.
    CPoint a(l.x1, l.y1), b(l.x2, l.y2);
    f(a);
    f(b);
    l = DLine{a.x, a.y, b.x, b.y};
  }
  for (std::vector<CPoint>& polygon : m_filled) {
    for (CPoint& p : polygon) f(p);
  }
}

void CPour::Move(int32_t dx, int32_t dy) {
  // Sums are taken in 64 bits and clamped to int32.
  const auto move = [dx, dy](CPoint& p) { p = CPoint(ClampToInt32(int64_t{p.x} + dx), ClampToInt32(int64_t{p.y} + dy)); };
  ForEachPoint(move);
  move(m_ptError);
}

void CPour::Mirror(int32_t axis) {
  // x becomes axis - x; y is unchanged.
  const auto mirror = [axis](CPoint& p) { p.x = ClampToInt32(int64_t{axis} - p.x); };
  ForEachPoint(mirror);
  mirror(m_ptError);
  // The plane moves to the mirrored layer when its layer is within the map.
  if (m_nLayer >= 0 && m_nLayer < static_cast<int32_t>(LayerMirrorMap.size())) {
    m_nLayer = LayerMirrorMap[static_cast<size_t>(m_nLayer)];
  }
}

void CPour::Rotate90(int32_t axis) {
  // Example with axis 100: (10, 20) becomes (20, 90).
  ForEachPoint([axis](CPoint& p) { p = CPoint(p.y, ClampToInt32(int64_t{axis} - p.x)); });
}

void CPour::Rotate(int32_t cx, int32_t cy, int32_t angle) {
  ForEachPoint([cx, cy, angle](CPoint& p) {
    // Turned about (cx, cy): shifted to the centre, turned, then shifted back, each step clamped.
    const CPoint r = RotatePoint(ClampToInt32(int64_t{p.x} - cx), ClampToInt32(int64_t{p.y} - cy), angle);
    p = CPoint(ClampToInt32(int64_t{r.x} + cx), ClampToInt32(int64_t{r.y} + cy));
  });
}

// ---- the fill ----

void CPour::PrepareFill(const PlaneNetLookup& nets) {
  const int net = nets.FindNet(m_strNetName);
  // A net found by name replaces the stored index, so renumbered nets still bind; an unknown name
  // keeps the old index.
  if (net >= 0 && net < nets.GetNetCount()) m_nNet = net;
  // A pen of exactly 0.3 mm is replaced by 0.301 mm.
  if (m_nPenWidth == kOldFillPen) m_nPenWidth = kFillPen;
  m_ptError = CPoint(kFillErrorStart, kFillErrorStart);
  m_nErrorCount = 0;
  ClampParameters();
  ClearFill();
  // Applied after the clamp, so the grid ends up at least 0.08 mm.
  if (m_nHatchGrid < kMinFillHatchGrid) m_nHatchGrid = kMinFillHatchGrid;
}

// ---- drawing ----

void CPour::Draw(DrawContext& dc, const ScreenMap& map, COLORREF color) const {
  // Fewer than three points cannot form an area.
  if (GetDisplayMode() == kDisplayHidden || m_outline.size() < 3) return;
  DcStateSaver saver(dc);
  if (GetDisplayMode() == kDisplayHatch) {
    std::vector<CPoint> pts;
    pts.reserve(m_outline.size());
    for (const CPoint& p : m_outline) pts.push_back(map.ToScreen(p));
    // The closing point is the first one again; the polygon closes itself.
    if (m_outline.back() == m_outline.front()) pts.pop_back();
    dc.SelectPen(DcPen{PS_SOLID, 1, color});
    dc.SelectBrush(DcBrush::HatchBrush(HS_BDIAGONAL, color));
    // Transparent mode leaves the gaps between hatch strokes showing what lies beneath.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    dc.SetBkMode(oldMode);
    return;
  }
  int width = map.Length(m_nPenWidth);
  // A grid no wider than the pen means the fill lines overlap, which the plane is meant to draw as
  // solid.
  if (m_nHatchGrid > 0 && m_nHatchGrid <= m_nPenWidth) {
    // Lines that overlap on the board must overlap on the screen: truncating both the width and
    // the line positions leaves a one-pixel gap between neighbours at some zooms, and a solid
    // plane turns into stripes.
    width = std::max(width, map.Length(m_nHatchGrid + map.Zoom() - 1));
  }
  dc.SelectPen(DcPen{PS_SOLID, width, color});
  for (const DLine& l : m_hatch) {
    dc.MoveTo(map.X(l.x1), map.Y(l.y1));
    dc.LineTo(map.X(l.x2), map.Y(l.y2));
    BetweenObjects(dc);
  }
  for (const std::vector<CPoint>& polygon : m_filled) {
    std::vector<CPoint> pts;
    pts.reserve(polygon.size());
    for (const CPoint& p : polygon) pts.push_back(map.ToScreen(p));
    // Each filled polygon is stroked as an open polyline with the same pen as the hatch.
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    BetweenObjects(dc);
  }
  if (m_nErrorCount != 0) DrawErrorMarker(dc, map);
}

void CPour::DrawOutlinePolyline(DrawContext& dc, const ScreenMap& map) const {
  if (m_outline.size() < 2) return;
  std::vector<CPoint> pts;
  pts.reserve(m_outline.size());
  // Drawn open with the closing point included, so the outline shows closed without Polygon's
  // fill.
  for (const CPoint& p : m_outline) pts.push_back(map.ToScreen(p));
  dc.Polyline(pts.data(), static_cast<int>(pts.size()));
}

void CPour::DrawOutline(DrawContext& dc, const PlaneOutlineServices& doc) const {
  if (m_outline.size() < 2) return;
  DcStateSaver saver(dc);
  dc.SelectPen(DcPen{PS_SOLID, 1, kOutlineColor});
  DrawOutlinePolyline(dc, ScreenMap::Of(doc));
}

void CPour::DrawOutlineHandles(DrawContext& dc, const ScreenMap& map) const {
  DcStateSaver saver(dc);
  dc.SelectPen(DcPen{PS_SOLID, 1, kOutlineColor});
  DrawOutlinePolyline(dc, map);
  dc.SelectBrush(DcBrush::SolidBrush(kOutlineColor));
  for (const CPoint& p : m_outline) {
    const CPoint s = map.ToScreen(p);
    // Each corner handle is a 6 by 6 pixel square.
    dc.Rectangle(s.x - 3, s.y - 3, s.x + 3, s.y + 3);
  }
}

void CPour::DrawSeedPoint(DrawContext& dc, const ScreenMap& map) const {
  if (GetDisplayMode() == kDisplayHidden) return;
  DcStateSaver saver(dc);
  dc.SelectPen(DcPen{PS_SOLID, 1, kOutlineColor});
  const CPoint s = map.ToScreen(m_ptSeed);
  // A circle of about 9 pixels with a cross of 16 pixels through the seed.
  dc.Ellipse(s.x - 4, s.y - 4, s.x + 5, s.y + 5);
  dc.MoveTo(s.x - 8, s.y);
  dc.LineTo(s.x + 8, s.y);
  dc.MoveTo(s.x, s.y - 8);
  dc.LineTo(s.x, s.y + 8);
}

void CPour::DrawErrorMarker(DrawContext& dc, const ScreenMap& map) const {
  if (m_nErrorCount == 0 || GetDisplayMode() == kDisplayHidden) return;
  DcStateSaver saver(dc);
  dc.SelectPen(DcPen{PS_SOLID, 1, kErrorColor});
  const CPoint s = map.ToScreen(m_ptError);
  // Half the side of the marker: an X inside a 64 by 64 pixel box.
  constexpr int d = 32;
  dc.MoveTo(s.x - d, s.y - d);
  dc.LineTo(s.x + d, s.y + d);
  dc.MoveTo(s.x - d, s.y + d);
  dc.LineTo(s.x + d, s.y - d);
  dc.MoveTo(s.x - d, s.y - d);
  dc.LineTo(s.x - d, s.y + d);
  dc.LineTo(s.x + d, s.y + d);
  dc.LineTo(s.x + d, s.y - d);
  dc.LineTo(s.x - d, s.y - d);
}

namespace {

std::string_view LayerNameTail(std::string_view layerName) {
  // Drops the first three characters; a name of three characters or fewer has an empty tail.
  return layerName.size() > 3 ? layerName.substr(3) : std::string_view();
}

bool AllDigits(std::string_view s) {
  // An empty text answers false.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string PlaneLabel(const CPour& plane, const CNetArray& nets) {
  std::string net = plane.GetNetName();
  // The stored net name is used first, then the name of the net index, then "none". Example: "GND
  // plane" on layer 2 gives "\"GND plane\" (Layer: 2; Net: GND)".
  if (net.empty()) net = nets.GetNetName(plane.GetNet());
  if (net.empty()) net = "none";
  return "\"" + plane.GetName() + "\" (Layer: " + std::to_string(plane.GetLayer()) + "; Net: " + net + ")";
}

std::string PlaneNameForLayer(const std::string& name, std::string_view oldLayerName, std::string_view newLayerName) {
  const std::string_view oldTail = LayerNameTail(oldLayerName);
  const std::string_view text(name);
  // The name must end with the old layer's tail and be longer than it; otherwise it is returned
  // unchanged.
  if (text.size() <= oldTail.size() || text.substr(text.size() - oldTail.size()) != oldTail) return name;
  const std::string_view head = text.substr(0, text.size() - oldTail.size());
  // "Plane %d - " of a new plane, "%02d. " of a copy.
  const bool ofNewPlane =
      head.starts_with("Plane ") && head.ends_with(" - ") && AllDigits(head.substr(6, head.size() - 9));
  // Example: "05. Top" has head "05. ", so it becomes "05. Bottom"; a head of "x. " fails the
  // digit test.
  const bool ofCopy = head.size() >= 4 && head.ends_with(". ") && AllDigits(head.substr(0, head.size() - 2));
  if (!ofNewPlane && !ofCopy) return name;
  return std::string(head) + std::string(LayerNameTail(newLayerName));
}
