// The route-all passes and Route Manual lay a track only where it joins two pins of its net on its
// own layer, keep the clearance the design-rule test asks (group clearances included), and leave
// nothing behind that UnRoute All does not take away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RouterFixture.h"
#include "nets/DrcGlobalTest.h"

namespace router_layers_test {

class RouterLayers : public RouterFixture {
 protected:
  // Whether a pin of the net at p has a copper pad on the layer.
  static bool PinCopperAt(const CPadStackArray& table, const CNet& net, CPoint p, int layer) {
    for (const CmpPadRec& pin : net.GetPins()) {
      if (pin.x != p.x || pin.y != p.y) continue;
      const CPad* pad = table.GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
      if (pad && pad->GetShapeKind() >= PAD_ROUND && pad->GetShapeKind() <= PAD_OCTAGON_W) return true;
    }
    return false;
  }

  // Every run of autorouted track starts and ends on pins of its net that have copper on its
  // layer; the layers the runs of each net lie on.
  std::vector<std::vector<int>> CheckRoutedRuns() const {
    std::vector<std::vector<int>> layers(static_cast<size_t>(rd.nets.GetSize()));
    for (int n = 1; n < rd.nets.GetSize(); ++n) {
      const CNet& net = *rd.nets.GetNet(n);
      int j = 0;
      while (j < net.GetPointCount()) {
        if (!net.IsPointAutoRouted(j) || net.GetPoint(j).IsPadPoint()) {
          ++j;
          continue;
        }
        const int start = j;
        while (j + 1 < net.GetPointCount() && net.GetPoint(j + 1).GetPen() > 0 && net.IsPointAutoRouted(j + 1)) ++j;
        const int layer = net.GetPoint(j).GetLayer();
        EXPECT_GT(j, start) << "net " << n << ": an autorouted point alone";
        EXPECT_TRUE(PinCopperAt(rd.doc.padStacks, net, net.GetPointPos(start), layer)) << "net " << n << " layer " << layer;
        EXPECT_TRUE(PinCopperAt(rd.doc.padStacks, net, net.GetPointPos(j), layer)) << "net " << n << " layer " << layer;
        layers[static_cast<size_t>(n)].push_back(layer);
        ++j;
      }
    }
    return layers;
  }

  int DrcErrors() {
    Boxes();
    rd.doc.netList = nullptr;  // the pins stay as the test placed them
    CDrcGlobalTest test;
    test.TestAll(rd.nets, rd.doc);
    return rd.nets.GetErrorCount();
  }

  std::vector<std::vector<NetRec>> Copper() const {
    std::vector<std::vector<NetRec>> all;
    for (int n = 0; n < rd.nets.GetSize(); ++n) all.push_back(rd.nets.GetNet(n)->GetPoints());
    return all;
  }

  void UnRouteAll() {
    for (int n = 1; n < rd.nets.GetSize(); ++n) rd.nets.GetNet(n)->UnRoute(&rd.doc);
  }
};

// Surface pads on the top, on the bottom (mirrored parts), one of each, and through-hole pins.
TEST_F(RouterLayers, TopAndBottomPassesRouteOnlyWhereBothPadsHaveCopper) {
  const int top = rd.doc.AddTopPad("SMD", 40000);
  const int tht = rd.doc.AddGeneralPad("THT", 40000);
  const int a = AddNet("TOP"), b = AddNet("BOT"), c = AddNet("MIXED"), d = AddNet("THT");
  AddPin(a, 10 * kMm, 8 * kMm, top);
  AddPin(a, 20 * kMm, 8 * kMm, top);
  AddPin(b, 10 * kMm, 16 * kMm, top, 0, true);
  AddPin(b, 20 * kMm, 16 * kMm, top, 0, true);
  AddPin(c, 10 * kMm, 24 * kMm, top);
  AddPin(c, 20 * kMm, 24 * kMm, top, 0, true);
  AddPin(d, 10 * kMm, 32 * kMm, tht);
  AddPin(d, 20 * kMm, 32 * kMm, tht);
  Ratsnests();
  const auto before = Copper();
  ASSERT_TRUE(router.RouteAllTopBottom());

  const auto layers = CheckRoutedRuns();
  EXPECT_EQ(layers[static_cast<size_t>(a)], std::vector<int>{1});
  EXPECT_EQ(layers[static_cast<size_t>(b)], std::vector<int>{2});
  EXPECT_TRUE(layers[static_cast<size_t>(c)].empty());  // no layer serves without a via
  EXPECT_EQ(layers[static_cast<size_t>(d)], std::vector<int>{2});
  EXPECT_EQ(rd.nets.GetNet(c)->GetRatsnest().size(), 1u);
  for (int n : {a, b, d}) EXPECT_EQ(rd.nets.GetNet(n)->GetToDo(), 0) << n;
  EXPECT_EQ(DrcErrors(), 0);

  UnRouteAll();
  EXPECT_EQ(Copper(), before);
}

TEST_F(RouterLayers, RoutingALineAgainAddsNoTrackThatIsAlreadyThere) {
  const int tht = rd.doc.AddGeneralPad("THT", 40000);
  const int top = rd.doc.AddTopPad("SMD", 40000);
  const int a = AddNet("A");
  AddPin(a, 10 * kMm, 10 * kMm, tht);
  AddPin(a, 20 * kMm, 10 * kMm, tht);
  Ratsnests();
  rd.nets.SetCurNet(a);
  ASSERT_TRUE(router.RouteConnection(a, 1, 10 * kMm, 10 * kMm, 20 * kMm, 10 * kMm));
  const std::vector<NetRec> once = rd.nets.GetNet(a)->GetPoints();
  for (int click = 0; click < 3; ++click) {
    EXPECT_FALSE(router.RouteConnection(a, 1, 10 * kMm, 10 * kMm, 20 * kMm, 10 * kMm));
    EXPECT_FALSE(router.RouteConnection(a, 1, 20 * kMm, 10 * kMm, 10 * kMm, 10 * kMm));
  }
  EXPECT_EQ(rd.nets.GetNet(a)->GetPoints(), once);
  // The other layer still takes its own track.
  EXPECT_TRUE(router.RouteConnection(a, 2, 10 * kMm, 10 * kMm, 20 * kMm, 10 * kMm));

  // A line whose end has no copper on the layer is left open, however often it is asked.
  const int b = AddNet("B");
  AddPin(b, 10 * kMm, 20 * kMm, tht);
  AddPin(b, 20 * kMm, 20 * kMm, top, 0, true);  // bottom only
  rd.nets.SetCurNet(b);
  EXPECT_FALSE(router.RouteConnection(b, 1, 10 * kMm, 20 * kMm, 20 * kMm, 20 * kMm));
  EXPECT_EQ(rd.nets.GetNet(b)->GetPointCount(), 0);
  EXPECT_TRUE(router.RouteConnection(b, 2, 10 * kMm, 20 * kMm, 20 * kMm, 20 * kMm));
}

// Group clearance 0.6 mm, minimum spaces 0.2 mm: a via of the other group 0.3 mm off the straight
// path makes the router go round it, and the design-rule test finds nothing.
TEST_F(RouterLayers, TheClearanceBetweenGroupsIsKept) {
  const int tht = rd.doc.AddGeneralPad("THT", 40000);
  const int via = rd.doc.AddVia("VIA", 30000);
  const int a = AddNet("A", 20000, 25000), b = AddNet("B", 20000, 25000);
  rd.nets.GetNet(a)->SetGroup(1);
  rd.nets.GetNet(b)->SetGroup(2);
  rd.doc.groupSpace[1] = 60000;
  AddPin(a, 10 * kMm, 10 * kMm, tht);
  AddPin(a, 30 * kMm, 10 * kMm, tht);
  const int viaY = 10 * kMm + 12500 + 30000 + 30000;  // half the track, the via's radius, 0.3 mm
  rd.nets.GetNet(b)->AddVia(20 * kMm, viaY, via, 0, false);
  Ratsnests();
  rd.nets.SetCurNet(a);
  ASSERT_TRUE(router.RouteConnection(a, 1, 10 * kMm, 10 * kMm, 30 * kMm, 10 * kMm));
  const CNet& net = *rd.nets.GetNet(a);
  for (int j = 1; j < net.GetPointCount(); ++j) {
    if (net.GetPoint(j).GetPen() <= 0) continue;
    const CPoint p = net.GetPointPos(j - 1), q = net.GetPointPos(j);
    // Distance of the via centre from the segment.
    const double dx = q.x - p.x, dy = q.y - p.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((20.0 * kMm - p.x) * dx + (viaY - p.y) * dy) / len2, 0.0, 1.0) : 0;
    const double gap = std::hypot(p.x + t * dx - 20.0 * kMm, p.y + t * dy - viaY) - 12500 - 30000;
    EXPECT_GE(gap, 60000 - 4) << "segment " << j;
  }
  EXPECT_EQ(DrcErrors(), 0);
}

// Generated boards of every pad kind, turned and mirrored, with old copper of other nets: the
// route-all passes lay only joining tracks, add no design-rule violation, and UnRoute All gives
// the board back.
TEST_F(RouterLayers, RouteAllOnGeneratedBoardsJoinsPinsAndUnroutesExactly) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode);
      RouterBoard board;
      BoardRecipe recipe;
      recipe.quirky = seed % 2 == 0;
      recipe.nets = 16;
      ASSERT_TRUE(board.Generate(seed, recipe));
      for (int n = 1; n < board.rd.nets.GetSize(); ++n) board.rd.nets.GetNet(n)->SetGroup(n % 3);
      board.rd.doc.groupSpace[1] = 40000;
      board.Boxes();
      board.rd.doc.netList = nullptr;
      const auto errors = [&] {
        board.Boxes();
        CDrcGlobalTest test;
        test.TestAll(board.rd.nets, board.rd.doc);
        return board.rd.nets.GetErrorCount();
      };
      const int errorsBefore = errors();
      std::vector<std::vector<NetRec>> before;
      for (int n = 0; n < board.rd.nets.GetSize(); ++n) before.push_back(board.rd.nets.GetNet(n)->GetPoints());
      if (mode == 0) board.router.RouteAllTopBottom();
      board.rd.layer = mode == 2 ? 2 : 1;
      if (mode > 0) board.router.RouteAllWorkLayer();

      int routed = 0;
      for (int n = 1; n < board.rd.nets.GetSize(); ++n) {
        const CNet& net = *board.rd.nets.GetNet(n);
        for (int j = 1; j < net.GetPointCount(); ++j) {
          if (!net.IsPointAutoRouted(j) || net.GetPoint(j).GetPen() <= 0) continue;
          if (j + 1 < net.GetPointCount() && net.GetPoint(j + 1).GetPen() > 0 && net.IsPointAutoRouted(j + 1)) continue;
          int start = j;
          while (start > 0 && net.GetPoint(start).GetPen() > 0) --start;
          const int layer = net.GetPoint(j).GetLayer();
          ++routed;
          EXPECT_TRUE(PinCopperAt(board.rd.doc.padStacks, net, net.GetPointPos(start), layer)) << "net " << n;
          EXPECT_TRUE(PinCopperAt(board.rd.doc.padStacks, net, net.GetPointPos(j), layer)) << "net " << n;
        }
      }
      EXPECT_GT(routed, 0);
      EXPECT_LE(errors(), errorsBefore);

      for (int n = 1; n < board.rd.nets.GetSize(); ++n) board.rd.nets.GetNet(n)->UnRoute(&board.rd.doc);
      for (int n = 0; n < board.rd.nets.GetSize(); ++n)
        EXPECT_EQ(board.rd.nets.GetNet(n)->GetPoints(), before[static_cast<size_t>(n)]) << "net " << n;
    }
  }
}

}  // namespace router_layers_test
