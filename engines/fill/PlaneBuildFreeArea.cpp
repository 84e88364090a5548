// The seed's free area from the obstacles' own shapes, through a polygon library with integer
// coordinates: the plane's outline less every obstacle grown by its clearance. A walk along the
// guides that cannot close (guides that meet at rounded points, touch, or run on top of each
// other) hands its plane over to this.
#include <polyclipping/clipper.hpp>

#include <cmath>

#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/Pour.h"
#include "nets/NetArray.h"

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

Path ToPath(const std::vector<CPoint>& points) {
  Path path;
  path.reserve(points.size());
  for (const CPoint& p : points) {
    if (path.empty() || path.back().X != p.x || path.back().Y != p.y) path.emplace_back(p.x, p.y);
  }
  if (path.size() > 1 && path.front() == path.back()) path.pop_back();
  return path;
}

std::vector<CPoint> ToClosedList(const Path& path) {
  std::vector<CPoint> points;
  points.reserve(path.size() + 1);
  for (const IntPoint& p : path) points.emplace_back(static_cast<int>(p.X), static_cast<int>(p.Y));
  if (!points.empty()) points.push_back(points.front());
  return points;
}

// The outer ring that holds the point and none of whose holes does.
const ClipperLib::PolyNode* AreaOf(const ClipperLib::PolyNode& node, IntPoint seed) {
  for (const ClipperLib::PolyNode* child : node.Childs) {
    if (ClipperLib::PointInPolygon(seed, child->Contour) != 1) continue;
    if (!child->IsHole()) {
      bool inHole = false;
      for (const ClipperLib::PolyNode* hole : child->Childs) {
        if (ClipperLib::PointInPolygon(seed, hole->Contour) != 0) inHole = true;
      }
      if (!inHole) return child;
    }
    if (const ClipperLib::PolyNode* deeper = AreaOf(*child, seed)) return deeper;
  }
  return nullptr;
}

}  // namespace

void CPlaneBuild::AddPlaneShape(const std::vector<std::vector<CPoint>>& polygons, int c) {
  Paths area;
  for (const std::vector<CPoint>& poly : polygons) {
    Path path = ToPath(poly);
    if (path.size() >= 3) area.push_back(std::move(path));
  }
  if (area.empty()) return;
  // The fill's inside by parity, as it is hatched, then grown by the clearance with rounded
  // corners whose chords cut in no deeper than the chords of the guides' arcs.
  ClipperLib::SimplifyPolygons(area, ClipperLib::pftEvenOdd);
  ClipperLib::ClipperOffset offset(2.0, 0.0086 * c + 1);
  offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  Paths grown;
  offset.Execute(grown, c + 2);
  for (const Path& path : grown) m_shapes.push_back(ToClosedList(path));
}

bool CPlaneBuild::FreeAreaOfSeed(std::vector<std::vector<CPoint>>& polygons) {
  CPour& pour = *pPour;
  m_shapes.clear();
  m_shapeMode = true;
  GuidesAddOverlappingPlaneGuides();
  for (int i = 0; i < pDoc->GetNetList().GetSize(); ++i) {
    if (i != pour.GetNet()) GuidesAddNet(i);
  }
  const int lowest = pour.GetExcludeNet0() ? 1 : 0;
  if (pour.GetNet() >= lowest && pour.GetThermalPads()) GuidesAddThermals(pour.GetNet());
  const std::vector<CPoint>& outline = pour.GetOutline();
  for (size_t i = 1; i < outline.size(); ++i) GuidesAddStroke(outline[i - 1], outline[i], m_pen / 2);
  m_shapeMode = false;

  Paths forbidden;
  forbidden.reserve(m_shapes.size());
  for (const std::vector<CPoint>& shape : m_shapes) {
    Path path = ToPath(shape);
    if (path.size() < 3) continue;
    // One winding for all, so that overlapping shapes add up.
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    forbidden.push_back(std::move(path));
  }
  m_shapes.clear();
  m_shapes.shrink_to_fit();
  ClipperLib::Clipper clipper;
  clipper.AddPath(ToPath(outline), ClipperLib::ptSubject, true);
  if (!forbidden.empty()) clipper.AddPaths(forbidden, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  polygons.clear();
  if (!clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero)) return false;
  const CPoint seed = pour.GetSeed();
  const ClipperLib::PolyNode* area = AreaOf(tree, IntPoint(seed.x, seed.y));
  if (!area) return false;
  // Where two shapes touch at a corner the boundary can run out along a needle of no width and
  // back; stroked, such a needle would be copper in the clearance. Points a few units apart merge.
  Paths rings{area->Contour};
  for (const ClipperLib::PolyNode* hole : area->Childs) rings.push_back(hole->Contour);
  ClipperLib::CleanPolygons(rings, 20);
  for (const Path& ring : rings) {
    if (ring.size() >= 3) polygons.push_back(ToClosedList(ring));
  }
  return !polygons.empty();
}

bool CPlaneBuild::SameArea(const std::vector<std::vector<CPoint>>& a, const std::vector<std::vector<CPoint>>& b) const {
  Paths pa, pb;
  for (const auto& poly : a) {
    if (poly.size() >= 4) pa.push_back(ToPath(poly));
  }
  for (const auto& poly : b) pb.push_back(ToPath(poly));
  ClipperLib::Clipper clipper;
  clipper.AddPaths(pa, ClipperLib::ptSubject, true);
  clipper.AddPaths(pb, ClipperLib::ptClip, true);
  Paths diff;
  if (!clipper.Execute(ClipperLib::ctXor, diff, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return false;
  // Rounding leaves slivers a unit or two wide along the edges; a piece that one of them covers
  // and the other not is thicker than that.
  for (const Path& path : diff) {
    const double area = std::abs(ClipperLib::Area(path));
    double perimeter = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      const IntPoint& a = path[i];
      const IntPoint& b = path[(i + 1) % path.size()];
      perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    }
    if (area > 100 && 2 * area > 8 * perimeter) return false;
  }
  return true;
}
