// The design-rule test of all nets against a geometry of its own: on random boards the distance
// of every two copper objects of different nets is computed with Boost.Geometry from the pad and
// track definitions, and every pair closer than its clearance must be reported. Pairs within a
// small band around the clearance are skipped: the outline tests work on rounded integer outlines.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "DrcFixture.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetErrorRec.h"

namespace drc_independent_test {

namespace bg = boost::geometry;
using Pt = bg::model::d2::point_xy<double>;
using Seg = bg::model::segment<Pt>;
using Poly = bg::model::polygon<Pt>;

// Distances closer to the clearance than this are not judged.
constexpr double kBand = 20.0;

// One copper object on one layer: a core (point, segment or polygon) grown by a radius.
struct Copper {
  enum Core { kPoint, kSegment, kPolygon };
  int net = 0;
  int layer = 0;
  Core core = kPoint;
  Pt point{0, 0};
  Seg segment{Pt(0, 0), Pt(0, 0)};
  Poly polygon;
  double radius = 0;
  // Where the test may report it: a pad's centre, or anywhere on a track's centre line.
  bool isTrack = false;
  CPoint centre;
  CPoint a, b;
};

// The owner's placement: x flipped for the bottom side, then turned (clockwise on the screen, as
// the program turns), then moved.
Pt Place(double x, double y, bool mirrored, int rotation, CPoint at) {
  if (mirrored) x = -x;
  const double t = -rotation * 0.001 * std::numbers::pi / 180.0;
  return Pt(x * std::cos(t) - y * std::sin(t) + at.x, x * std::sin(t) + y * std::cos(t) + at.y);
}

Copper PadCopper(const CPad& pad, CPoint at, bool mirrored, int rotation) {
  Copper c;
  c.centre = at;
  const CRect& r = pad.GetRect();
  const double l = r.left, t = r.top, rr = r.right, bb = r.bottom;
  const double w = rr - l, h = bb - t;
  const int turn = static_cast<int>((static_cast<int64_t>(rotation) + pad.GetAngle()) % 360000);
  switch (pad.GetShapeKind()) {
    case PAD_ROUND:
      c.core = Copper::kPoint;
      c.point = Pt(at.x, at.y);
      c.radius = w / 2;
      break;
    case PAD_OVAL: {
      c.core = Copper::kSegment;
      c.radius = std::min(w, h) / 2;
      const double cx = (l + rr) / 2, cy = (t + bb) / 2;
      const double dx = w >= h ? w / 2 - c.radius : 0, dy = w >= h ? 0 : h / 2 - c.radius;
      c.segment = Seg(Place(cx - dx, cy - dy, mirrored, turn, at), Place(cx + dx, cy + dy, mirrored, turn, at));
      break;
    }
    default: {
      c.core = Copper::kPolygon;
      std::vector<std::pair<double, double>> corners;
      if (pad.GetShapeKind() == PAD_OCTAGON || pad.GetShapeKind() == PAD_OCTAGON_W) {
        const double k = std::floor(std::min(w, h) / 4);
        corners = {{l + k, t},   {rr - k, t}, {rr, t + k}, {rr, bb - k},
                   {rr - k, bb}, {l + k, bb}, {l, bb - k}, {l, t + k}};
      } else {
        corners = {{l, t}, {rr, t}, {rr, bb}, {l, bb}};
      }
      for (const auto& [x, y] : corners) bg::append(c.polygon.outer(), Place(x, y, mirrored, turn, at));
      bg::append(c.polygon.outer(), c.polygon.outer().front());
      bg::correct(c.polygon);
      break;
    }
  }
  return c;
}

double CoreDistance(const Copper& x, const Copper& y) {
  auto with = [&](const auto& g) {
    switch (y.core) {
      case Copper::kPoint:
        return bg::distance(g, y.point);
      case Copper::kSegment:
        return bg::distance(g, y.segment);
      default:
        return bg::distance(g, y.polygon);
    }
  };
  switch (x.core) {
    case Copper::kPoint:
      return with(x.point);
    case Copper::kSegment:
      return with(x.segment);
    default:
      return with(x.polygon);
  }
}

// Every copper object of the board on every enabled copper layer.
std::vector<Copper> BoardCopper(const CNetArray& nets, const FakeDrcDocument& doc) {
  std::vector<Copper> all;
  const auto padOwner = [&](int net, int padStack, CPoint at, bool mirrored, int rotation) {
    for (int l = 1; l <= 16; ++l) {
      if (!doc.layers.IsLayerEnabled(l)) continue;
      const CPad* pad = doc.padStacks.GetPad(padStack, mirrored ? LayerMirrorMap[l] : l);
      if (!pad) continue;
      Copper c = PadCopper(*pad, at, mirrored, rotation);
      c.net = net;
      c.layer = l;
      all.push_back(c);
    }
  };
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    for (const CmpPadRec& pin : net.GetPins())
      padOwner(n, pin.padStack, CPoint(pin.x, pin.y), pin.IsMirrored(), pin.rotation);
    for (int k = 0; k < net.GetPointCount(); ++k) {
      const NetRec& p = net.GetPoint(k);
      if (p.IsPadPoint()) {
        padOwner(n, p.GetPadStack(), CPoint(p.x, p.y), p.IsMirrored(), p.GetRotation());
        continue;
      }
      if (k == 0 || p.GetPen() < 1 || !doc.layers.IsLayerEnabled(p.GetLayer())) continue;
      Copper c;
      c.net = n;
      c.layer = p.GetLayer();
      c.core = Copper::kSegment;
      c.isTrack = true;
      c.a = net.GetPointPos(k - 1);
      c.b = CPoint(p.x, p.y);
      c.segment = Seg(Pt(c.a.x, c.a.y), Pt(c.b.x, c.b.y));
      c.radius = static_cast<double>(static_cast<uint32_t>(net.GetPointPenWidth(k)) / 2u);
      all.push_back(c);
    }
  }
  return all;
}

bool Reports(const Copper& c, CPoint pos) {
  if (!c.isTrack) return pos == c.centre;
  return bg::distance(Pt(pos.x, pos.y), c.segment) <= 2.0;
}

int Clearance(const CNet& a, const CNet& b, const FakeDrcDocument& doc) {
  int c = std::max(a.GetMinSpace(), b.GetMinSpace());
  if (a.GetGroup() != b.GetGroup()) {
    c = std::max({c, doc.groupSpace[a.GetGroup()], doc.groupSpace[b.GetGroup()]});
  }
  return c;
}

class DrcIndependentTest : public DrcFixture {};

TEST_F(DrcIndependentTest, EveryPairCloserThanItsClearanceIsReported) {
  const std::vector<int> stacks = RandomBoard::MakePadStacks(doc.padStacks);
  std::mt19937 rng(77031);
  int violations = 0;
  int skipped = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    CNetArray board;
    board.SetDocument(&doc);
    doc.netList = &board;
    doc.pins.clear();
    RandomBoard::Fill(rng, doc, board, stacks);
    CDrcGlobalTest test;
    test.TestAll(board, doc);

    const std::vector<Copper> copper = BoardCopper(board, doc);
    for (size_t i = 0; i < copper.size(); ++i) {
      for (size_t j = i + 1; j < copper.size(); ++j) {
        const Copper& x = copper[i];
        const Copper& y = copper[j];
        if (x.net == y.net || x.layer != y.layer) continue;
        const double d = CoreDistance(x, y) - x.radius - y.radius;
        const double c = Clearance(*board.GetNet(x.net), *board.GetNet(y.net), doc);
        if (std::abs(d - c) <= kBand) {
          ++skipped;
          continue;
        }
        if (d > c) continue;
        ++violations;
        bool found = false;
        for (int e = 0; e < board.GetErrorCount() && !found; ++e) {
          const CNetErrorRec& r = board.GetError(e);
          found = (Reports(x, r.posA) && Reports(y, r.posB)) || (Reports(y, r.posA) && Reports(x, r.posB));
        }
        EXPECT_TRUE(found) << "nets " << x.net << " and " << y.net << " on layer " << x.layer << ": distance " << d
                           << " below " << c << " at (" << x.centre.x << "," << x.centre.y << ")/(" << x.a.x << ","
                           << x.a.y << ") and (" << y.centre.x << "," << y.centre.y << ")/(" << y.a.x << "," << y.a.y
                           << ")";
      }
    }
  }
  doc.netList = &nets;
  EXPECT_GT(violations, 1000);
  EXPECT_LT(skipped, violations / 20);
}

}  // namespace drc_independent_test
