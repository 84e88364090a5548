// An independent check of filled planes on generated boards, computed with Boost.Geometry: the
// stroked copper keeps the clearance from every other net's copper, from the texts and from an
// earlier plane, stays inside its outline, and reaches every pad of its own net that lies in
// open copper.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/ProgressDlg.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "tests/engines/FillBoard.h"
#include "tests/model/FontFixture.h"

namespace plane_fill_check_test {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Pt = bg::model::d2::point_xy<double>;
using Seg = bg::model::segment<Pt>;
using Box = bg::model::box<Pt>;
using Poly = bg::model::polygon<Pt, false>;  // counter-clockwise in y-up terms: either order is accepted below
using Ring = bg::model::ring<Pt, false>;

constexpr double kChordSag = 0.0086;  // 1 - cos 7.5 degrees: how far a 15-degree chord cuts into its arc
constexpr double kUnits = 30;         // rounding of turned and crossed points

Box BoxOf(std::initializer_list<Pt> pts) {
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
  Pt a, b;
  double radius = 0;
  Poly poly;
  bool isPoly = false;
  double clearance = 0;  // what the plane's stroke centre lines must keep, before the tolerance
  std::string what;
  Box Bounds() const {
    if (!isPoly) return BoxOf({a, b});
    Box box = BoxOf({poly.outer().front()});
    for (const Pt& p : poly.outer()) box = BoxOf({box.min_corner(), box.max_corner(), p});
    return box;
  }
  // Distance of a segment from the copper of this shape (0 when they meet).
  double Distance(const Seg& s) const {
    if (isPoly) return bg::distance(s, poly);
    return std::max(0.0, bg::distance(s, Seg(a, b)) - radius);
  }
};

Pt P(CPoint p) { return Pt(p.x, p.y); }

// The pad's own outline in board coordinates.
Shape PadShape(const CPad& pad, int x, int y, bool mirror, int rotation) {
  const CRect pr = pad.GetRect();
  const CRect r = mirror ? CRect(-pr.right, pr.top, -pr.left, pr.bottom) : pr;
  const int angle = PadRotation(rotation, pad);
  auto at = [&](int px, int py) {
    const CPoint t = RotatePoint(px, py, angle);
    return Pt(t.x + x, t.y + y);
  };
  Shape s;
  s.a = s.b = Pt(x, y);
  const int w = r.right - r.left, h = r.bottom - r.top;
  switch (pad.GetShapeKind()) {
    case PAD_ROUND:
      s.radius = w / 2.0;
      break;
    case PAD_OVAL: {
      const int rad = std::min(w, h) / 2;
      const int cx = r.left + w / 2, cy = r.top + h / 2;
      s.a = w >= h ? at(r.left + rad, cy) : at(cx, r.top + rad);
      s.b = w >= h ? at(r.right - rad, cy) : at(cx, r.bottom - rad);
      s.radius = rad;
      break;
    }
    default: {
      std::vector<CPoint> corners = {r.TopLeft(), CPoint(r.right, r.top), r.BottomRight(), CPoint(r.left, r.bottom)};
      if (pad.GetShapeKind() == PAD_OCTAGON || pad.GetShapeKind() == PAD_OCTAGON_W) {
        const int d = std::min(w, h) / 4;
        corners = {{r.left + d, r.top},     {r.right - d, r.top},   {r.right, r.top + d},   {r.right, r.bottom - d},
                   {r.right - d, r.bottom}, {r.left + d, r.bottom}, {r.left, r.bottom - d}, {r.left, r.top + d}};
      }
      s.isPoly = true;
      for (const CPoint& c : corners) s.poly.outer().push_back(at(c.x, c.y));
      s.poly.outer().push_back(s.poly.outer().front());
      bg::correct(s.poly);
      break;
    }
  }
  return s;
}

class PlaneFillCheck : public ::testing::TestWithParam<uint32_t> {
 protected:
  PlaneFillCheck() : shellScope(shell), progressScope(progress) {}

  // Every stroke of the plane's copper: polygon edges and hatch lines.
  static std::vector<Seg> Strokes(const CPour& plane) {
    std::vector<Seg> out;
    for (const auto& poly : plane.GetFilledPolygons()) {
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
      if (n == plane.GetNet()) continue;
      const CNet& net = *doc.nets.GetNet(n);
      const double c = std::max(net.GetMinSpace(), plane.GetMinSpace()) + pen / 2.0;
      for (const CmpPadRec& pin : net.GetPins()) {
        const CPad* pad = doc.GetPadStacks().GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
        if (!pad) continue;
        Shape s = PadShape(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation);
        s.clearance = c;
        s.what = "pin of " + net.GetName();
        out.push_back(s);
      }
      const std::vector<NetRec>& pts = net.GetPoints();
      for (size_t k = 0; k < pts.size(); ++k) {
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
      const int s = t.GetHeight() / doc.font.GetCellHeight();
      int offset = 0;
      Pt prev;
      for (unsigned char ch : Cp1252ToOem437(t.GetText())) {
        for (int j = doc.font.GetFirst(ch); j < doc.font.GetEnd(ch); ++j) {
          const GlyphRecord& g = doc.font.GetRecord(j);
          const int gx = t.IsMirrored() ? -(g.x * s + offset) : g.x * s + offset;
          const CPoint q = RotatePoint(gx, g.y * s, t.GetAngle());
          const Pt cur(q.x + t.GetPos().x, q.y + t.GetPos().y);
          if (g.flags & 1) {
            Shape st;
            st.a = prev;
            st.b = cur;
            st.radius = 10000;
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
      if (q.get() == &plane) break;
      if (q->GetLayer() != layer || q->GetNet() == plane.GetNet()) continue;
      const double c = std::max({plane.GetMinSpace(), doc.nets.GetNet(plane.GetNet())->GetMinSpace(),
                                 doc.nets.GetNet(q->GetNet())->GetMinSpace()}) +
                       pen / 2.0;
      for (const Seg& sg : Strokes(*q)) {
        Shape st;
        st.a = sg.first;
        st.b = sg.second;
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
    bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
    int violations = 0;
    for (const Shape& s : Obstacles(plane)) {
      Box near = s.Bounds();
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
    bg::correct(outline);
    for (const Seg& sg : strokes) {
      for (const Pt& e : {sg.first, sg.second}) {
        ASSERT_TRUE(bg::covered_by(e, outline)) << plane.GetName() << ": " << bg::wkt(e) << " outside";
        double d = 1e18;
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
      if (pin.x < outline.left + 3 * fillboard::kMm || pin.x > outline.right - 3 * fillboard::kMm ||
          pin.y < outline.top + 3 * fillboard::kMm || pin.y > outline.bottom - 3 * fillboard::kMm) {
        continue;
      }
      const Shape me = PadShape(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation);
      const Seg centre(Pt(pin.x, pin.y), Pt(pin.x, pin.y));
      bool open = true;
      for (const Shape& o : obstacles) {
        if (o.Distance(centre) < 3 * fillboard::kMm) {
          open = false;
          break;
        }
      }
      if (!open) continue;
      ++checked;
      double best = 1e18;
      for (const Seg& s : strokes) best = std::min(best, me.Distance(s));
      EXPECT_LE(best, plane.GetPenWidth() / 2.0) << plane.GetName() << ": pin at " << pin.x << ", " << pin.y << " kind "
                                                 << pad->GetShapeKind() << " is not joined";
    }
    joinsChecked += checked;
  }

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedProgressUi progress;
  ProgressUiScope progressScope;
  FakeFillDocument doc;
  int joinsChecked = 0;
};

TEST_P(PlaneFillCheck, CopperKeepsClearAndJoinsItsPads) {
  ASSERT_TRUE(doc.font.LoadFont(fontfixture::CommittedFontPath()));
  fillboard::Options o;
  o.seed = GetParam();
  o.cols = 6;
  o.rows = 4;
  o.fillStyle = GetParam() % 3 == 0 ? CPour::kFillCross : CPour::kFillSolid;
  o.hatchRotation = GetParam() % 3 == 0 ? 30000 : 0;
  fillboard::Make(doc, o);
  for (auto& plane : doc.planes) {
    CPlaneBuild build(&doc, plane.get());
    ASSERT_EQ(plane->GetErrorCount(), 0) << plane->GetName();
    ASSERT_FALSE(plane->GetHatchLines().empty()) << plane->GetName();
  }
  for (auto& plane : doc.planes) {
    CheckClearance(*plane);
    CheckJoins(*plane, Obstacles(*plane));
  }
  EXPECT_GT(joinsChecked, 0);
  EXPECT_TRUE(shell.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(GeneratedBoards, PlaneFillCheck, ::testing::Range(1u, 13u));

}  // namespace plane_fill_check_test
