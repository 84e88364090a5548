/*
 * Checker first gathers the copper to keep clear of through Obstacles, each a Shape that carries
 * its own clearance and a label. The checks then measure the plane's strokes against those shapes.
 * CheckClearance looks up nearby strokes through an R-tree of their boxes, CheckJoins measures
 * own-net pads against the strokes, and CheckCoverage floods a raster of cells from the seed and
 * tests each reached cell against the fill. Earlier planes are the ones listed in doc.planes
 * before the checked plane, and every scan of that list stops at the checked plane. Failures go
 * through gtest, and joinsChecked adds up over calls.
 */
#pragma once
// An independent check of a filled plane, computed with Boost.Geometry and a raster of the board:
// the stroked copper keeps the clearance from every other net's copper, from the texts and from
// earlier planes, stays inside its outline, covers the seed's free area, and reaches the pads of
// its own net that lie in open copper.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <deque>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "model/Pad.h"
#include "model/Pour.h"
#include "platform/Text.h"
#include "tests/engines/FakeFillDocument.h"

namespace fillcheck {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Pt = bg::model::d2::point_xy<double>;
using Seg = bg::model::segment<Pt>;
using Box = bg::model::box<Pt>;
using Poly = bg::model::polygon<Pt, false>;  // counter-clockwise in y-up terms: either order is accepted below
using Ring = bg::model::ring<Pt, false>;

inline constexpr double kChordSag = 0.0086;  // 1 - cos 7.5 degrees: how far a 15-degree chord cuts into its arc
// Added as a flat slack to each distance comparison, on top of the chord sag.
inline constexpr double kUnits = 30;         // rounding of turned and crossed points

// Smallest box holding all the points; with no points it is inverted, from +1e300 down to -1e300.
inline Box BoxOf(std::initializer_list<Pt> pts) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
  return Box(Pt(x0, y0), Pt(x1, y1));
}

// One piece of copper: a point or segment grown by a radius, or a polygon.
struct Shape {
  // Ends of the grown segment, equal for a round pad; Bounds and Distance ignore them when isPoly
  // is set.
  Pt a, b;
  double radius = 0;
  Poly poly;
  bool isPoly = false;
  double clearance = 0;  // what the plane's stroke centre lines must keep, before the tolerance
  // Label used only in failure messages.
  std::string what;
  Box Bounds() const {
    // A grown point or segment reaches its radius beyond its ends.
    if (!isPoly) {
      const Box box = BoxOf({a, b});
      return Box(Pt(box.min_corner().x() - radius, box.min_corner().y() - radius),
                 Pt(box.max_corner().x() + radius, box.max_corner().y() + radius));
    }
    // Starts at the first outer vertex and widens by every vertex, so the outer ring must not be
    // empty.
    Box box = BoxOf({poly.outer().front()});
    for (const Pt& p : poly.outer()) box = BoxOf({box.min_corner(), box.max_corner(), p});
    return box;
  }
  // Distance of a segment from the copper of this shape (0 when they meet).
  double Distance(const Seg& s) const {
    // Boost gives 0 when the segment crosses the polygon or lies inside it, not only when it
    // touches an edge.
    if (isPoly) return bg::distance(s, poly);
    // Distance to the centre segment less the radius, clamped so that copper overlapping the
    // stroke line reads as 0.
    return std::max(0.0, bg::distance(s, Seg(a, b)) - radius);
  }
};

inline Pt P(CPoint p) { return Pt(p.x, p.y); }

// The pad's own outline in board coordinates.
inline Shape PadShape(const CPad& pad, int x, int y, bool mirror, int rotation) {
  const CRect pr = pad.GetRect();
  // Mirroring flips x about the pad origin: a rect from -10 to 30 becomes -30 to 10.
  const CRect r = mirror ? CRect(-pr.right, pr.top, -pr.left, pr.bottom) : pr;
  const int angle = PadRotation(rotation, pad);
  // Rotates about the pad's own origin first and then moves to the board position.
  auto at = [&](int px, int py) {
    const CPoint t = RotatePoint(px, py, angle);
    return Pt(t.x + x, t.y + y);
  };
  Shape s;
  s.a = s.b = Pt(x, y);
  const int w = r.right - r.left, h = r.bottom - r.top;
  switch (pad.GetShapeKind()) {
    case PAD_ROUND:
      // A round pad is its centre grown by half the width; the height is not used.
      s.radius = w / 2.0;
      break;
    case PAD_OVAL: {
      // The oval becomes a segment along its longer side grown by half the shorter one: 160000 x
      // 80000 gives rad 40000 and ends 40000 in from each short side, a segment 80000 long.
      const int rad = std::min(w, h) / 2;
      const int cx = r.left + w / 2, cy = r.top + h / 2;
      s.a = w >= h ? at(r.left + rad, cy) : at(cx, r.top + rad);
      s.b = w >= h ? at(r.right - rad, cy) : at(cx, r.bottom - rad);
      s.radius = rad;
      break;
    }
    default: {
      // Square, rectangle, both octagons and any other kind fall here and start as the rect's four
      // corners.
      std::vector<CPoint> corners = {r.TopLeft(), CPoint(r.right, r.top), r.BottomRight(), CPoint(r.left, r.bottom)};
      if (pad.GetShapeKind() == PAD_OCTAGON || pad.GetShapeKind() == PAD_OCTAGON_W) {
        // Each corner is cut by a quarter of the shorter side: a 120000 square loses 30000 along
        // both edges at every corner.
        const int d = std::min(w, h) / 4;
        corners = {{r.left + d, r.top},     {r.right - d, r.top},   {r.right, r.top + d},   {r.right, r.bottom - d},
                   {r.right - d, r.bottom}, {r.left + d, r.bottom}, {r.left, r.bottom - d}, {r.left, r.top + d}};
      }
      s.isPoly = true;
      for (const CPoint& c : corners) s.poly.outer().push_back(at(c.x, c.y));
      s.poly.outer().push_back(s.poly.outer().front());
      // Mirroring reverses the vertex order, so correct puts the ring into the orientation the
      // Poly type expects before any distance is taken.
      bg::correct(s.poly);
      break;
    }
  }
  return s;
}

class Checker {
 public:
  // Keeps a reference, so the document must outlive the checker.
  explicit Checker(FakeFillDocument& d) : doc(d) {}

  // Every stroke of the plane's copper: polygon edges and hatch lines.
  static std::vector<Seg> Strokes(const CPour& plane) {
    std::vector<Seg> out;
    for (const auto& poly : plane.GetFilledPolygons()) {
      // Only consecutive points become strokes, so a polygon closes only if its last point repeats
      // its first.
      for (size_t i = 1; i < poly.size(); ++i) out.emplace_back(P(poly[i - 1]), P(poly[i]));
    }
    for (const DLine& l : plane.GetHatchLines()) out.emplace_back(Pt(l.x1, l.y1), Pt(l.x2, l.y2));
    return out;
  }

  // The copper the plane must keep clear of, each with its clearance.
  std::vector<Shape> Obstacles(const CPour& plane) {
    std::vector<Shape> out;
    const int pen = plane.GetPenWidth();
    const int layer = plane.GetLayer();
    for (int n = 0; n < doc.nets.GetSize(); ++n) {
      // The plane's own net is never an obstacle.
      if (n == plane.GetNet()) continue;
      const CNet& net = *doc.nets.GetNet(n);
      // Stroke centres must keep the larger of the two nets' spacings plus half the plane's pen:
      // spacings 20000 and 15000 with pen 30000 give 35000.
      const double c = std::max(net.GetMinSpace(), plane.GetMinSpace()) + pen / 2.0;
      for (const CmpPadRec& pin : net.GetPins()) {
        // The side lookup follows the pin's mirroring, and pins without a pad on this layer are
        // skipped.
        const CPad* pad = doc.GetPadStacks().GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
        if (!pad) continue;
        Shape s = PadShape(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation);
        s.clearance = c;
        s.what = "pin of " + net.GetName();
        out.push_back(s);
      }
      const std::vector<NetRec>& pts = net.GetPoints();
      for (size_t k = 0; k < pts.size(); ++k) {
        // A pad point is a via; any other point ends a track segment that starts at the point
        // before it.
        if (pts[k].IsPadPoint()) {
          const CPad* pad = doc.GetPadStacks().GetPad(pts[k].GetPadStack(), layer);
          if (!pad) continue;
          Shape s = PadShape(*pad, pts[k].x, pts[k].y, pts[k].IsMirrored(), pts[k].GetRotation());
          s.clearance = c;
          s.what = "via of " + net.GetName();
          out.push_back(s);
        } else if (k > 0 && pts[k].GetLayer() == layer && pts[k].GetPen() > 0) {
          Shape s;
          s.a = Pt(pts[k - 1].x, pts[k - 1].y);
          s.b = Pt(pts[k].x, pts[k].y);
          s.radius = net.GetPenWidth(pts[k].GetPen()) / 2.0;
          s.clearance = c;
          s.what = "track of " + net.GetName();
          out.push_back(s);
        }
      }
    }
    // Text strokes, 0.2 mm wide, 0.2 mm clear at least.
    const int scale = doc.font.GetCellHeight() >= 10 ? 1 : 0;
    for (int i = 0; scale && i < doc.texts.GetSize(); ++i) {
      const CKyraxText& t = *doc.texts.GetText(i);
      if (t.GetLayer() != layer) continue;
      // Integer scale of the glyph records, the text height divided by the cell height.
      const int s = t.GetHeight() / doc.font.GetCellHeight();
      int offset = 0;
      Pt prev;
      // Glyphs are looked up by the text's OEM 437 bytes.
      for (unsigned char ch : Cp1252ToOem437(t.GetText())) {
        for (int j = doc.font.GetFirst(ch); j < doc.font.GetEnd(ch); ++j) {
          const GlyphRecord& g = doc.font.GetRecord(j);
          // Mirroring negates x together with the advance offset, so mirrored texts run to the
          // left.
          const int gx = t.IsMirrored() ? -(g.x * s + offset) : g.x * s + offset;
          const CPoint q = RotatePoint(gx, g.y * s, t.GetAngle());
          const Pt cur(q.x + t.GetPos().x, q.y + t.GetPos().y);
          // Flag bit 1 draws a stroke from the previous record; without it the pen only moves, and
          // prev carries over across glyphs.
          if (g.flags & 1) {
            Shape st;
            st.a = prev;
            st.b = cur;
            // Half of the 0.2 mm stroke width.
            st.radius = 10000;
            // At least 20000 of clearance whatever the plane asks for, plus half the plane's pen.
            st.clearance = std::max(20000, plane.GetMinSpace()) + pen / 2.0;
            st.what = "text";
            out.push_back(st);
          }
          prev = cur;
        }
        offset += doc.font.GetAdvance(ch) * s;
      }
    }
    // The copper of earlier planes of other nets on the layer.
    for (const auto& q : doc.planes) {
      // Stops at the checked plane, so later planes are never obstacles.
      if (q.get() == &plane) break;
      if (q->GetLayer() != layer || q->GetNet() == plane.GetNet()) continue;
      // The widest spacing of the plane, its net and the other plane's net, plus half the pen.
      const double c = std::max({plane.GetMinSpace(), doc.nets.GetNet(plane.GetNet())->GetMinSpace(),
                                 doc.nets.GetNet(q->GetNet())->GetMinSpace()}) +
                       pen / 2.0;
      for (const Seg& sg : Strokes(*q)) {
        Shape st;
        st.a = sg.first;
        st.b = sg.second;
        // The other plane's strokes are grown by half of its own pen, not the checked plane's.
        st.radius = q->GetPenWidth() / 2.0;
        st.clearance = c;
        st.what = "plane " + q->GetName();
        out.push_back(st);
      }
    }
    return out;
  }

  void CheckClearance(const CPour& plane) {
    using Value = std::pair<Box, size_t>;
    const std::vector<Seg> strokes = Strokes(plane);
    std::vector<Value> values;
    for (size_t i = 0; i < strokes.size(); ++i) {
      values.emplace_back(BoxOf({strokes[i].first, strokes[i].second}), i);
    }
    // Indexes each stroke's box with its position in strokes, so a hit maps back to the segment.
    bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
    int violations = 0;
    for (const Shape& s : Obstacles(plane)) {
      Box near = s.Bounds();
      // The query box reaches 1000 beyond the clearance, so no stroke that could fail is missed.
      const double reach = s.clearance + 1000;
      near.min_corner().x(near.min_corner().x() - reach);
      near.min_corner().y(near.min_corner().y() - reach);
      near.max_corner().x(near.max_corner().x() + reach);
      near.max_corner().y(near.max_corner().y() + reach);
      std::vector<Value> hits;
      tree.query(bgi::intersects(near), std::back_inserter(hits));
      // Arcs are drawn as 15-degree chords of the grown outline.
      const double tol = kChordSag * (s.radius + s.clearance + 100000) + kUnits;
      for (const Value& v : hits) {
        const double d = s.Distance(strokes[v.second]);
        // The counter rises only for real violations, because && stops early, yet only the first
        // five are reported; the total still fails below.
        if (d < s.clearance - tol && ++violations <= 5) {
          ADD_FAILURE() << plane.GetName() << ": " << s.what << " at " << bg::wkt(s.a) << " only " << d
                        << " from copper stroke " << bg::wkt(strokes[v.second]) << ", needs " << s.clearance;
        }
      }
    }
    EXPECT_EQ(violations, 0);
    // Inside the outline by half a pen.
    Ring outline;
    for (const CPoint& p : plane.GetOutline()) outline.push_back(P(p));
    // Boost's covered_by needs the ring in its declared orientation.
    bg::correct(outline);
    for (const Seg& sg : strokes) {
      for (const Pt& e : {sg.first, sg.second}) {
        // covered_by accepts points on the boundary; the half-pen test below catches those.
        ASSERT_TRUE(bg::covered_by(e, outline)) << plane.GetName() << ": " << bg::wkt(e) << " outside";
        double d = 1e18;
        // Nearest outline edge; it must be at least half a pen away, less the rounding slack.
        for (size_t i = 1; i < outline.size(); ++i) d = std::min(d, bg::distance(e, Seg(outline[i - 1], outline[i])));
        ASSERT_GE(d, plane.GetPenWidth() / 2.0 - kUnits) << plane.GetName() << ": " << bg::wkt(e);
      }
    }
  }

  // The pins of the plane's net with nothing else within 2 mm of their pad and well inside the
  // plane (and outside earlier planes) have copper on them.
  void CheckJoins(const CPour& plane, const std::vector<Shape>& obstacles) {
    const std::vector<Seg> strokes = Strokes(plane);
    const CNet& net = *doc.nets.GetNet(plane.GetNet());
    const CRect outline = plane.GetOutlineRect();
    int checked = 0;
    for (const CmpPadRec& pin : net.GetPins()) {
      const CPad* pad = doc.GetPadStacks().GetPadOnSide(pin.padStack, plane.GetLayer(), pin.IsMirrored());
      if (!pad) continue;
      // Pins within 300000 units of the outline's rectangle edges are skipped.
      if (pin.x < outline.left + 3 * 100000 || pin.x > outline.right - 3 * 100000 ||
          pin.y < outline.top + 3 * 100000 || pin.y > outline.bottom - 3 * 100000) {
        continue;
      }
      const Shape me = PadShape(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation);
      // A zero-length segment stands for the pin's centre point.
      const Seg centre(Pt(pin.x, pin.y), Pt(pin.x, pin.y));
      bool open = true;
      for (const Shape& o : obstacles) {
        // Any obstacle copper, earlier planes' strokes included, within 300000 of the centre makes
        // the pin not open.
        if (o.Distance(centre) < 3 * 100000) {
          open = false;
          break;
        }
      }
      if (!open) continue;
      ++checked;
      double best = 1e18;
      // Distance from the pad's copper to the nearest stroke centre; at most half a pen means that
      // stroke's copper touches the pad.
      for (const Seg& s : strokes) best = std::min(best, me.Distance(s));
      EXPECT_LE(best, plane.GetPenWidth() / 2.0) << plane.GetName() << ": pin at " << pin.x << ", " << pin.y << " kind "
                                                 << pad->GetShapeKind() << " is not joined";
    }
    // Lets a caller confirm that some pins were checked at all.
    joinsChecked += checked;
  }

  // The cells of a raster that lie clearly in the seed's free area (reached from the seed without
  // coming near any obstacle, a thermal relief, an earlier plane or the outline) are inside the
  // fill. Returns the number of cells checked.
  int CheckCoverage(const CPour& plane, const std::vector<Shape>& obstacles, int cell = 10000) {
    const CRect b = plane.GetOutlineRect();
    // One extra cell covers the remainder: a width of 2000000 with cell 10000 gives 201 columns.
    const int nx = b.Width() / cell + 1, ny = b.Height() / cell + 1;
    const double pen = plane.GetPenWidth();
    // 17000 for the default cell of 10000.
    const double tol = 1.5 * cell + 2000;
    std::vector<char> blocked(static_cast<size_t>(nx) * ny, 0);
    auto centre = [&](int i, int j) { return Pt(b.left + i * cell + cell / 2.0, b.top + j * cell + cell / 2.0); };
    auto block = [&](const Shape& s, double reach) {
      Box box = s.Bounds();
      // Cells whose centres could lie within reach, widened by one cell each way and clamped to
      // the raster.
      const int i0 = std::max(0, static_cast<int>((box.min_corner().x() - reach - b.left) / cell) - 1);
      const int i1 = std::min(nx - 1, static_cast<int>((box.max_corner().x() + reach - b.left) / cell) + 1);
      const int j0 = std::max(0, static_cast<int>((box.min_corner().y() - reach - b.top) / cell) - 1);
      const int j1 = std::min(ny - 1, static_cast<int>((box.max_corner().y() + reach - b.top) / cell) + 1);
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          char& c = blocked[static_cast<size_t>(j) * nx + i];
          // Marks the cell when its centre lies within reach of the copper; cells already blocked
          // are not measured again.
          if (!c && s.Distance(Seg(centre(i, j), centre(i, j))) < reach) c = 1;
            }
      }
    };
    // Pad outlines grow by the clearance with square corners, which reach out to the diagonal.
    for (const Shape& s : obstacles) {
      // For a polygon with clearance 35000 and cell 10000: 49525 + 17000 plus the chord sag.
      block(s, s.clearance * (s.isPoly ? 1.415 : 1.0) + tol + kChordSag * (s.radius + s.clearance + 100000));
    }
    // The plane's own pads and their relief rings.
    const CNet& own = *doc.nets.GetNet(plane.GetNet());
    for (const CmpPadRec& pin : own.GetPins()) {
      const CPad* pad = doc.GetPadStacks().GetPadOnSide(pin.padStack, plane.GetLayer(), pin.IsMirrored());
      // Three pens plus tol around own pads covers their thermal relief rings.
      if (pad) block(PadShape(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation), 3 * pen + tol);
    }
    for (const NetRec& pt : own.GetPoints()) {
      // Own vias are blocked the same way as own pins.
      const CPad* pad = pt.IsPadPoint() ? doc.GetPadStacks().GetPad(pt.GetPadStack(), plane.GetLayer()) : nullptr;
      if (pad) block(PadShape(*pad, pt.x, pt.y, pt.IsMirrored(), pt.GetRotation()), 3 * pen + tol);
    }
    // Rows inside by parity of the polygons' crossings.
    auto insideRow = [&](const std::vector<std::vector<CPoint>>& polys, double y) {
      std::vector<double> xs;
      for (const auto& poly : polys) {
        for (size_t k = 1; k < poly.size(); ++k) {
          const CPoint a = poly[k - 1], c = poly[k];
          // Takes an edge only when it straddles y with one end at or below it, so a vertex at y
          // counts once and horizontal edges never count.
          if ((a.y <= y) == (c.y <= y)) continue;
          xs.push_back(a.x + (y - a.y) * (c.x - a.x) / static_cast<double>(c.y - a.y));
        }
      }
      std::sort(xs.begin(), xs.end());
      std::vector<char> row(static_cast<size_t>(nx), 0);
      for (int i = 0; i < nx; ++i) {
        const double x = centre(i, 0).x();
        // upper_bound counts the crossings at or left of x; an odd count is inside.
        row[static_cast<size_t>(i)] = (std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()) % 2;
      }
      return row;
    };
    Ring outline;
    for (const CPoint& p : plane.GetOutline()) outline.push_back(P(p));
    bg::correct(outline);
    for (int j = 0; j < ny; ++j) {
      const double y = centre(0, j).y();
      // The outline goes in as one polygon, so it closes only if its last point repeats its first.
      const std::vector<char> in = insideRow({plane.GetOutline()}, y);
      for (int i = 0; i < nx; ++i) {
        if (!in[static_cast<size_t>(i)]) {
          blocked[static_cast<size_t>(j) * nx + i] = 1;
          continue;
        }
        double d = 1e18;
        for (size_t k = 1; k < outline.size(); ++k) d = std::min(d, bg::distance(centre(i, j), Seg(outline[k - 1], outline[k])));
        // Blocks cells closer to the outline than half the pen plus tol.
        if (d < pen / 2 + tol) blocked[static_cast<size_t>(j) * nx + i] = 1;
      }
      for (const auto& q : doc.planes) {
        if (q.get() == &plane) break;
        if (q->GetLayer() != plane.GetLayer() || q->GetNet() == plane.GetNet()) continue;
        // The whole filled area of each earlier plane is blocked, holes included by parity.
        const std::vector<char> qin = insideRow(q->GetFilledPolygons(), y);
        for (int i = 0; i < nx; ++i) {
          if (qin[static_cast<size_t>(i)]) blocked[static_cast<size_t>(j) * nx + i] = 1;
        }
      }
    }
    const CPoint seed = plane.GetSeed();
    // The seed must lie within the outline's rectangle for this index to fall inside the raster.
    const int si = (seed.x - b.left) / cell, sj = (seed.y - b.top) / cell;
    EXPECT_FALSE(blocked[static_cast<size_t>(sj) * nx + si]) << plane.GetName() << ": seed cell blocked";
    std::vector<char> seen(blocked.size(), 0);
    // Breadth-first flood over the four side neighbours, never entering blocked cells.
    std::deque<int> queue{sj * nx + si};
    seen[static_cast<size_t>(sj * nx + si)] = 1;
    std::vector<int> reached;
    while (!queue.empty()) {
      const int k = queue.front();
      queue.pop_front();
      reached.push_back(k);
      const int i = k % nx, j = k / nx;
      for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int a = i + di, c = j + dj;
        if (a < 0 || c < 0 || a >= nx || c >= ny) continue;
        const size_t n = static_cast<size_t>(c) * nx + a;
        if (seen[n] || blocked[n]) continue;
        seen[n] = 1;
        queue.push_back(static_cast<int>(n));
      }
    }
    // Sorting groups the reached cells by row, so each row of the fill is computed once.
    std::sort(reached.begin(), reached.end());
    int missing = 0, row = -1;
    std::vector<char> fill;
    for (int k : reached) {
      if (k / nx != row) {
        row = k / nx;
        fill = insideRow(plane.GetFilledPolygons(), centre(0, row).y());
      }
      // All misses are counted, but only the first three are reported.
      if (!fill[static_cast<size_t>(k % nx)] && ++missing <= 3) {
        ADD_FAILURE() << plane.GetName() << ": free point " << bg::wkt(centre(k % nx, row)) << " not covered";
      }
    }
    EXPECT_EQ(missing, 0) << plane.GetName() << " of " << reached.size();
    // The number of reached cells, so a caller can see the check covered ground.
    return static_cast<int>(reached.size());
  }

  FakeFillDocument& doc;
  int joinsChecked = 0;
};

}  // namespace fillcheck
