// The router on generated boards, judged by a geometry of its own: every track the router adds
// keeps its net's clearance from every other net's copper (distances by Boost.Geometry from the pad,
// track and text definitions), and every connection reported as routed joins its two pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "RouterFixture.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"

namespace router_boards_test {

namespace bg = boost::geometry;
using Pt = bg::model::d2::point_xy<double>;
using Seg = bg::model::segment<Pt>;
using Poly = bg::model::polygon<Pt>;

// Rounding of turned corners and truncated offsets: a few units.
constexpr double kSlack = 4.0;

// A copper object: a point, segment or polygon grown by a radius.
struct Copper {
  // Owning net index. Text strokes use -1, which matches no net.
  int net = 0;
  int kind = 0;  // 0 point, 1 segment, 2 polygon
  Pt point{0, 0};
  Seg segment{Pt(0, 0), Pt(0, 0)};
  Poly polygon;
  // Half the width for tracks and round or oval pads. Polygons keep 0, so their outline is the
  // copper edge.
  double radius = 0;
};

// x flipped for the bottom side, turned as the program turns, moved.
Pt Place(double x, double y, bool mirrored, int rotation, CPoint at) {
  // Mirroring flips x before the turn, so a mirrored pad turns the same way an unmirrored one
  // does.
  if (mirrored) x = -x;
  // Rotation is in thousandths of a degree and is negated. For 90000, t is -pi/2, so (1, 0)
  // becomes (0, -1) before the move to the placement spot.
  const double t = -rotation * 0.001 * std::numbers::pi / 180.0;
  return Pt(x * std::cos(t) - y * std::sin(t) + at.x, x * std::sin(t) + y * std::cos(t) + at.y);
}

Copper PadCopper(int net, const CPad& pad, CPoint at, bool mirrored, int rotation) {
  Copper c;
  c.net = net;
  const CRect& r = pad.GetRect();
  const double l = r.left, t = r.top, rr = r.right, bb = r.bottom, w = rr - l, h = bb - t;
  // Pin rotation plus pad angle, summed in 64 bits and wrapped. For example, 270000 + 180000 =
  // 450000 gives 90000.
  const int turn = static_cast<int>((static_cast<int64_t>(rotation) + pad.GetAngle()) % 360000);
  if (pad.GetShapeKind() == PAD_ROUND) {
    c.point = Pt(at.x, at.y);
    // A round pad is the placement point grown by half the rect width. The rect's offset and
    // height are not used.
    c.radius = w / 2;
  } else if (pad.GetShapeKind() == PAD_OVAL) {
    c.kind = 1;
    // An oval is the segment between its end-cap centres, grown by half the shorter side. A 140000
    // x 60000 rect gives radius 30000 and a segment from x = -40000 to 40000 before placing.
    c.radius = std::min(w, h) / 2;
    const double cx = (l + rr) / 2, cy = (t + bb) / 2;
    const double dx = w >= h ? w / 2 - c.radius : 0, dy = w >= h ? 0 : h / 2 - c.radius;
    c.segment = Seg(Place(cx - dx, cy - dy, mirrored, turn, at), Place(cx + dx, cy + dy, mirrored, turn, at));
  } else {
    c.kind = 2;
    // Every kind other than round, oval and octagon is taken as the rect's four corners.
    std::vector<std::pair<double, double>> corners = {{l, t}, {rr, t}, {rr, bb}, {l, bb}};
    if (pad.GetShapeKind() == PAD_OCTAGON || pad.GetShapeKind() == PAD_OCTAGON_W) {
      // Octagon corners are cut by a quarter of the shorter side, floored. A 90000-square pad
      // gives k = 22500.
      const double k = std::floor(std::min(w, h) / 4);
      corners = {{l + k, t}, {rr - k, t}, {rr, t + k}, {rr, bb - k}, {rr - k, bb}, {l + k, bb}, {l, bb - k}, {l, t + k}};
    }
    for (const auto& [x, y] : corners) bg::append(c.polygon.outer(), Place(x, y, mirrored, turn, at));
    bg::append(c.polygon.outer(), c.polygon.outer().front());
    // The ring is closed by repeating its first point, and correct sets the point order
    // Boost.Geometry expects.
    bg::correct(c.polygon);
  }
  return c;
}

Copper SegmentCopper(int net, CPoint a, CPoint b, double width) {
  Copper c;
  c.net = net;
  c.kind = 1;
  c.segment = Seg(Pt(a.x, a.y), Pt(b.x, b.y));
  c.radius = width / 2;
  return c;
}

// Distance to the core shape only; the caller subtracts the radii. A segment touching or crossing
// a polygon gives 0.
double Distance(const Seg& s, const Copper& c) {
  switch (c.kind) {
    case 0:
      return bg::distance(s, c.point);
    case 1:
      return bg::distance(s, c.segment);
    default:
      return bg::distance(s, c.polygon);
  }
}

class RouterBoards : public RouterFixture, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Even seeds make quirky boards: nearly vertical tracks, pads at odd angles, a turned text.
  BoardRecipe Recipe() const {
    BoardRecipe recipe;
    // Seeds 2, 4 and so on make quirky boards; odd seeds make plain ones.
    recipe.quirky = GetParam() % 2 == 0;
    return recipe;
  }

  // Every copper object of the board on the layer.
  std::vector<Copper> LayerCopper(int layer) const {
    std::vector<Copper> all;
    const CPadStackArray& table = rd.doc.padStacks;
    // Net 0 is included, so its copper counts as an obstacle.
    for (int n = 0; n < rd.nets.GetSize(); ++n) {
      const CNet& net = *rd.nets.GetNet(n);
      for (int j = 0; j < net.GetPointCount(); ++j) {
        const NetRec& p = net.GetPoint(j);
        if (p.IsPadPoint()) {
          // The pad is chosen for this layer and side. No pad there means no copper on this layer.
          if (const CPad* pad = table.GetPadOnSide(p.GetPadStack(), layer, p.IsMirrored()))
            all.push_back(PadCopper(n, *pad, {p.x, p.y}, p.IsMirrored(), p.GetRotation()));
        } else if (j > 0 && p.GetLayer() == layer && p.GetPen() > 0) {
          all.push_back(SegmentCopper(n, net.GetPointPos(j - 1), {p.x, p.y}, net.GetPenWidth(p.GetPen())));
        }
      }
      for (const CmpPadRec& pin : net.GetPins()) {
        if (const CPad* pad = table.GetPadOnSide(pin.padStack, layer, pin.IsMirrored()))
          all.push_back(PadCopper(n, *pad, {pin.x, pin.y}, pin.IsMirrored(), pin.rotation));
      }
    }
    for (int i = 0; i < rd.texts.GetSize(); ++i) {
      const CKyraxText& text = *rd.texts.GetText(i);
      if (text.GetLayer() != layer) continue;
      CPoint previous;
      bool started = false;
      // Texts belong to no net: -1 keeps them apart from every net.
      text.ForEachStrokePoint(rd.font, [&](CPoint p, bool down) {
        // A stroke is added only when the pen is down at p and an earlier point exists. The first
        // point only sets previous.
        if (down && started) all.push_back(SegmentCopper(-1, previous, p, text.GetWidth()));
        previous = p;
        started = true;
      });
    }
    return all;
  }

  // Every autorouted segment on the layer keeps the clearance from other nets' copper; the number
  // of such segments.
  int CheckClearances(int layer) const {
    const std::vector<Copper> copper = LayerCopper(layer);
    // Text copper takes its clearance from net 0.
    const CNet& zero = *rd.nets.GetNet(0);
    int segments = 0;
    // Net 0 is never judged as routed copper, only as an obstacle.
    for (int n = 1; n < rd.nets.GetSize(); ++n) {
      const CNet& net = *rd.nets.GetNet(n);
      for (int j = 1; j < net.GetPointCount(); ++j) {
        // Only segments the router placed are judged. Old copper is not, even where it breaks the
        // clearance.
        if (!net.IsPointAutoRouted(j) || net.GetPointPen(j) <= 0 || net.GetPointLayer(j) != layer) continue;
        ++segments;
        const CPoint a = net.GetPointPos(j - 1), b = net.GetPointPos(j);
        const Seg s(Pt(a.x, a.y), Pt(b.x, b.y));
        const double half = net.GetPenWidth(net.GetPointPen(j)) / 2.0;
        // Inside the board.
        for (const CPoint& p : {a, b}) {
          // Both ends, grown by half the pen width, must lie inside the board rect.
          EXPECT_TRUE(p.x - half >= 0 && p.y - half >= 0 && p.x + half <= rd.doc.boardWidth &&
                      p.y + half <= rd.doc.boardHeight)
              << "net " << n << " point " << j;
        }
        for (const Copper& c : copper) {
          // Copper of the same net is skipped, which includes the segment itself.
          if (c.net == n) continue;
          const CNet* other = c.net >= 0 ? rd.nets.GetNet(c.net) : &zero;
          const double clearance = std::max(net.GetMinSpace(), other->GetMinSpace());
          // The edge-to-edge gap is the core distance minus both radii. Cores 100000 apart, a half
          // width of 12500 and a pad radius of 40000 give 47500, which must reach the clearance
          // less kSlack.
          const double gap = Distance(s, c) - half - c.radius;
          EXPECT_GE(gap, clearance - kSlack) << "net " << n << " segment ending at point " << j << " ("
                                             << b.x << ", " << b.y << ") against net " << c.net;
        }
      }
    }
    // The caller uses the count to require that at least one routed segment was checked.
    return segments;
  }
};

TEST_P(RouterBoards, EachRoutedConnectionJoinsItsPinsAndKeepsTheClearance) {
  ASSERT_TRUE(Generate(GetParam(), Recipe()));
  int routed = 0, tried = 0;
  for (int layer : {1, 2}) {
    for (int n = 1; n < rd.nets.GetSize(); ++n) {
      CNet& net = *rd.nets.GetNet(n);
      // A copy, because routing and rebuilding the ratsnest change the net while the loop walks
      // its lines.
      const std::vector<CRect> lines = net.GetRatsnest();
      for (const CRect& line : lines) {
        rd.nets.SetCurNet(n);
        ++tried;
        // The line's left,top and right,bottom are its two pin positions. A false return just
        // counts as unrouted.
        if (!router.RouteConnection(n, layer, line.left, line.top, line.right, line.bottom)) continue;
        ++routed;
        // Sub-nets are rebuilt so the pins' sub-net numbers reflect the new track.
        net.BuildSubNets(&rd.doc);
        int first = -1, second = -1;
        for (int p = 0; p < net.GetPinCount(); ++p) {
          const CmpPadRec& pin = net.GetPin(p);
          // Pins are found by exact position. A pin not found leaves -1, which the next assert
          // rejects.
          if (pin.x == line.left && pin.y == line.top) first = net.GetPinSubNet(p);
          if (pin.x == line.right && pin.y == line.bottom) second = net.GetPinSubNet(p);
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(first, second) << "net " << n << " layer " << layer;
        net.CalcBoundingBox(&rd.doc);
      }
      // The ratsnest is rebuilt after the net's lines are tried, so layer 2 sees only what layer 1
      // left.
      net.BuildRatsnest(&rd.doc);
    }
  }
  EXPECT_GT(routed, 5);
  // Some tries must fail, which shows the boards are hard enough to route.
  EXPECT_GT(tried, routed);
  EXPECT_GT(CheckClearances(1) + CheckClearances(2), 0);
}

TEST_P(RouterBoards, RouteAllKeepsTheClearance) {
  ASSERT_TRUE(Generate(GetParam(), Recipe()));
  // The work layer is the fake's field, read back through GetCurLayer.
  rd.layer = 1;
  router.RouteAllWorkLayer();
  rd.layer = 2;
  router.RouteAllWorkLayer();
  int left = 0, total = 0;
  for (int n = 1; n < rd.nets.GetSize(); ++n) {
    left += rd.nets.GetNet(n)->GetToDo();
    // A net needs pins minus one connections; for example, three pins need two.
    total += rd.nets.GetNet(n)->GetPinCount() - 1;
  }
  // Routing must have left fewer connections undone than there were at the start.
  EXPECT_LT(left, total);
  CheckClearances(1);
  CheckClearances(2);
}

// Twelve seeds, six quirky and six plain.
INSTANTIATE_TEST_SUITE_P(Seeds, RouterBoards, ::testing::Range(1u, 13u));



// The grid index hands out only the obstacles near a segment; the routes must be those of the
// documented scan of every obstacle, route for route, candidate for candidate.
TEST(RouterIndex, FindsTheSameRoutesAsTheFullScan) {
  for (bool quirky : {false, true}) {
    for (unsigned seed = 11; seed <= 16; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (quirky ? " quirky" : ""));
      BoardRecipe recipe;
      recipe.quirky = quirky;
      recipe.nets = 40;
      recipe.oldCopper = 30;
      recipe.spacing = 200000;
      // The same seed and recipe build the same board twice. The literal board scans every
      // obstacle.
      RouterBoard indexed, literal;
      ASSERT_TRUE(indexed.Generate(seed, recipe));
      ASSERT_TRUE(literal.Generate(seed, recipe));
      literal.router.SetLinearScan(true);
      for (int layer : {1, 2}) {
        // Both boards route layer 1 and then layer 2 in the same order, so their results can be
        // compared point for point.
        indexed.rd.layer = literal.rd.layer = layer;
        indexed.router.RouteAllWorkLayer();
        literal.router.RouteAllWorkLayer();
      }
      int routedPoints = 0;
      for (int n = 1; n < literal.rd.nets.GetSize(); ++n) {
        // Every net's point list must match exactly.
        EXPECT_EQ(indexed.rd.nets.GetNet(n)->GetPoints(), literal.rd.nets.GetNet(n)->GetPoints()) << "net " << n;
        routedPoints += literal.rd.nets.GetNet(n)->GetPointCount();
      }
      EXPECT_GT(routedPoints, 0);
      // An equal candidate count shows the index changes no search. Fewer touch tests show that it
      // cut the work.
      EXPECT_EQ(indexed.router.GetCandidateCount(), literal.router.GetCandidateCount());
      EXPECT_LT(indexed.router.GetTouchTestCount(), literal.router.GetTouchTestCount());
    }
  }
}

}  // namespace router_boards_test
