// The seed's free area from the obstacles' own shapes, through a polygon library with integer
// coordinates: the plane's outline less every obstacle grown by its clearance. A walk along the
// guides that cannot close (guides that meet at rounded points, touch, or run on top of each
// other) hands its plane over to this.
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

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
  m_planeShapesEnd.clear();
  m_failReason.clear();
  m_shapeMode = true;
  GuidesAddOverlappingPlaneGuides();
  const size_t planeShapes = m_shapes.size();
  // The shapes take about a seventh of the time, the library's strips the rest (bench/PlaneFillBench.cpp).
  constexpr int64_t kShapes = 150, kAll = 1000;
  const int64_t nets = pDoc->GetNetList().GetSize();
  for (int i = 0; i < nets; ++i) {
    if (i == 0 || Progress(kShapes * i / nets, kAll)) {
      Status(StrFormat("Free area: the copper of net %d of %lld", i + 1, static_cast<long long>(nets)));
    }
    if (i != pour.GetNet()) GuidesAddNet(i);
  }
  const int lowest = pour.GetExcludeNet0() ? 1 : 0;
  if (pour.GetNet() >= lowest && pour.GetThermalPads()) GuidesAddThermals(pour.GetNet());
  const size_t outlineShapes = m_shapes.size();
  const std::vector<CPoint>& outline = pour.GetOutline();
  for (size_t i = 1; i < outline.size(); ++i) GuidesAddStroke(outline[i - 1], outline[i], m_pen / 2);
  m_shapeMode = false;

  // What a shape keeps out: an earlier plane's copper, other copper (pads, vias, tracks and texts of other nets,
  // thermal gaps), or the plane's own edge.
  enum Cover { kPlane, kCopper, kEdge };
  struct Shape {
    Path path;
    cInt left, right;
    Cover cover;
    const CPour* plane;
  };
  std::vector<Shape> forbidden;
  forbidden.reserve(m_shapes.size());
  Cover cover = kPlane;
  const CPour* plane = nullptr;
  auto add = [&](Path path) {
    // One winding for all, so that overlapping shapes add up.
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    cInt left = path.front().X, right = left;
    for (const IntPoint& p : path) {
      left = std::min(left, p.X);
      right = std::max(right, p.X);
    }
    forbidden.push_back({std::move(path), left, right, cover, plane});
  };
  auto owner = m_planeShapesEnd.begin();
  for (size_t i = 0; i < m_shapes.size(); ++i) {
    while (owner != m_planeShapesEnd.end() && owner->first <= i) ++owner;
    cover = i < planeShapes ? kPlane : i < outlineShapes ? kCopper : kEdge;
    plane = cover == kPlane && owner != m_planeShapesEnd.end() ? owner->second : nullptr;
    Path path = ToPath(m_shapes[i]);
    if (path.size() < 3) continue;
    // A loop of a few corners can cross itself (a relief whose corner cut is wider than its
    // side); its two lobes wind opposite ways and would cancel another shape: split it first.
    if (path.size() <= 12) {
      Paths simple;
      ClipperLib::SimplifyPolygon(path, simple, ClipperLib::pftNonZero);
      for (Path& part : simple) {
        if (part.size() >= 3) add(std::move(part));
      }
      continue;
    }
    add(std::move(path));
  }
  m_shapes.clear();
  m_shapes.shrink_to_fit();
  m_planeShapesEnd.clear();

  // The library's sweep slows down with the number of edges it crosses at once, so the plane is
  // cut into vertical strips, each computed alone. A piece of free area whose boundary runs along
  // a cut stays a polygon of its own there: its stroked edge lies inside free copper.
  const CRect b = pour.GetOutlineRect();
  const int strips = std::clamp(static_cast<int>(forbidden.size()) / std::max(1, m_options.shapesPerStrip), 1, 64);
  std::vector<cInt> cuts;
  for (int k = 0; k <= strips; ++k) cuts.push_back(b.left - 1 + (static_cast<cInt>(b.Width()) + 2) * k / strips);
  std::sort(forbidden.begin(), forbidden.end(), [](const Shape& x, const Shape& y) { return x.left < y.left; });

  struct Piece {
    int strip;
    Paths rings;  // outer ring first, then its holes
    std::vector<std::pair<cInt, cInt>> onCut[2];  // spans of its edges on the left and right cut
  };
  std::vector<Piece> pieces;
  const Path outlinePath = ToPath(outline);
  for (int k = 0; k < strips; ++k) {
    if (k == 0 || Progress(kShapes + (kAll - kShapes) * k / strips, kAll)) {
      Status(StrFormat("Free area: strip %d of %d", k + 1, strips));
    }
    const cInt x0 = cuts[static_cast<size_t>(k)], x1 = cuts[static_cast<size_t>(k) + 1];
    const Path strip{{x0, b.top - 1}, {x1, b.top - 1}, {x1, b.bottom + 1}, {x0, b.bottom + 1}};
    ClipperLib::Clipper part;
    part.AddPath(outlinePath, ClipperLib::ptSubject, true);
    part.AddPath(strip, ClipperLib::ptClip, true);
    Paths inside;
    part.Execute(ClipperLib::ctIntersection, inside, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    if (inside.empty()) continue;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(inside, ClipperLib::ptSubject, true);
    for (const Shape& shape : forbidden) {
      if (shape.left > x1) break;
      if (shape.right >= x0) clipper.AddPath(shape.path, ClipperLib::ptClip, true);
    }
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero)) return false;
    for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
      if (node->IsHole()) continue;
      Piece piece{k, {node->Contour}, {}};
      for (const ClipperLib::PolyNode* hole : node->Childs) piece.rings.push_back(hole->Contour);
      const Path& c = node->Contour;
      for (size_t i = 0; i < c.size(); ++i) {
        const IntPoint& p = c[i];
        const IntPoint& q = c[(i + 1) % c.size()];
        if (p.X != q.X || p.Y == q.Y) continue;
        if (p.X == x0) piece.onCut[0].emplace_back(std::min(p.Y, q.Y), std::max(p.Y, q.Y));
        if (p.X == x1) piece.onCut[1].emplace_back(std::min(p.Y, q.Y), std::max(p.Y, q.Y));
      }
      pieces.push_back(std::move(piece));
    }
  }

  // The piece that holds the seed, then every piece joined to it across a cut.
  const CPoint seed = pour.GetSeed();
  const IntPoint at(seed.x, seed.y);
  int start = -1;
  for (size_t i = 0; i < pieces.size() && start < 0; ++i) {
    const Paths& rings = pieces[i].rings;
    if (ClipperLib::PointInPolygon(at, rings[0]) == 0) continue;
    bool inHole = false;
    for (size_t h = 1; h < rings.size(); ++h) inHole = inHole || ClipperLib::PointInPolygon(at, rings[h]) == 1;
    if (!inHole) start = static_cast<int>(i);
  }
  polygons.clear();
  if (start < 0) {
    // Say what covers the seed, an earlier plane first: the user moves the seed or that plane.
    const Shape* over = nullptr;
    for (const Shape& shape : forbidden) {
      if (ClipperLib::PointInPolygon(at, shape.path) == 0) continue;
      if (!over || shape.cover < over->cover) over = &shape;
    }
    std::string where = "in no free area";
    if (over && over->plane) {
      where = "on the copper of the plane " + PlaneLabel(*over->plane, pDoc->GetNetList()) +
              ", or nearer to it than the clearance";
    } else if (over && over->cover == kCopper) {
      where =
          "on copper of another net (a pad, via, track or text) or in the gap of a thermal relief, or nearer to "
          "it than the clearance";
    } else if (over) {
      where = "nearer to the plane's outline than half the pen width";
    }
    m_failReason = "The seed point lies " + where +
                   ": there is no free area to fill from there. Move the seed point with Planes/Move Seedpoint.";
    return false;
  }
  std::vector<std::vector<int>> byStrip(static_cast<size_t>(strips));
  for (size_t i = 0; i < pieces.size(); ++i) byStrip[static_cast<size_t>(pieces[i].strip)].push_back(static_cast<int>(i));
  auto meet = [](const std::vector<std::pair<cInt, cInt>>& a, const std::vector<std::pair<cInt, cInt>>& c) {
    for (const auto& [a0, a1] : a) {
      for (const auto& [c0, c1] : c) {
        if (std::min(a1, c1) > std::max(a0, c0)) return true;
      }
    }
    return false;
  };
  std::vector<char> taken(pieces.size(), 0);
  std::vector<int> queue{start};
  taken[static_cast<size_t>(start)] = 1;
  while (!queue.empty()) {
    const Piece& piece = pieces[static_cast<size_t>(queue.back())];
    queue.pop_back();
    for (int side = 0; side < 2; ++side) {
      const int next = piece.strip + (side == 0 ? -1 : 1);
      if (next < 0 || next >= strips || piece.onCut[side].empty()) continue;
      for (int j : byStrip[static_cast<size_t>(next)]) {
        if (taken[static_cast<size_t>(j)] || !meet(piece.onCut[side], pieces[static_cast<size_t>(j)].onCut[1 - side])) continue;
        taken[static_cast<size_t>(j)] = 1;
        queue.push_back(j);
      }
    }
  }
  // Points within rounding of each other merge. Not more: the spokes of a thermal relief are
  // channels 10 units wide.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!taken[i]) continue;
    ClipperLib::CleanPolygons(pieces[i].rings, 1.5);
    for (const Path& ring : pieces[i].rings) {
      if (ring.size() >= 3) polygons.push_back(ToClosedList(ring));
    }
  }
  // The seed's own piece first, as a walk gives it.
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
