// The router's candidate order, what it adds to the net and the route-all passes.
#include <gtest/gtest.h>

#include "RouterFixture.h"
#include "core/CommandIds.h"

namespace router_test {

constexpr int kA = CDrcRouter::kA;
constexpr int kB = CDrcRouter::kB;

class Router : public RouterFixture {
 protected:
  std::vector<CPoint> Path() const {
    return {router.GetPath().begin(), router.GetPath().begin() + router.GetPathPointCount()};
  }
  // A connection between two pins of net A; through-hole pins, so every copper layer serves.
  bool Route(int layer, int x1, int y1, int x2, int y2) {
    AddPin(a, x1, y1, ends);
    AddPin(a, x2, y2, ends);
    return router.RouteConnection(a, layer, x1, y1, x2, y2);
  }
  int a = AddNet("A");
  int b = AddNet("B");
  int ends = AddPadStack(PAD_ROUND, CRect(-10000, -10000, 10000, 10000));
};

TEST_F(Router, AStraightConnectionBecomesAnAutoroutedTrackOfTheCurrentNet) {
  Boxes();
  rd.nets.SetCurNet(a);
  ASSERT_TRUE(Route(1, 30 * kMm, 20 * kMm, 10 * kMm, 20 * kMm));
  // Ordered from the smaller x.
  EXPECT_EQ(Path(), (std::vector<CPoint>{{10 * kMm, 20 * kMm}, {30 * kMm, 20 * kMm}}));
  const CNet& net = *rd.nets.GetNet(a);
  ASSERT_EQ(net.GetPointCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(net.IsPointAutoRouted(i));
    EXPECT_EQ(net.GetPointLayer(i), 1);
  }
  EXPECT_EQ(net.GetPointPen(0), 0);
  EXPECT_EQ(net.GetPointPen(1), net.GetCurPen());
  EXPECT_EQ(router.GetWidth(), 25000);
  // Equal ends: a zero-length straight segment.
  ASSERT_TRUE(Route(1, 5 * kMm, 5 * kMm, 5 * kMm, 5 * kMm));
  EXPECT_EQ(router.GetPathPointCount(), 2);
}

TEST_F(Router, RefusesLayersOutsideCopperAndPensWithoutWidth) {
  Boxes();
  rd.nets.SetCurNet(a);
  EXPECT_FALSE(Route(21, 10 * kMm, 20 * kMm, 30 * kMm, 20 * kMm));
  EXPECT_FALSE(Route(0, 10 * kMm, 20 * kMm, 30 * kMm, 20 * kMm));
  rd.nets.GetNet(a)->SetCurPen(0);
  EXPECT_FALSE(Route(1, 10 * kMm, 20 * kMm, 30 * kMm, 20 * kMm));
  EXPECT_EQ(rd.nets.GetNet(a)->GetPointCount(), 0);
  EXPECT_EQ(router.GetPathPointCount(), 0);
}

TEST_F(Router, HorizontalBlockedByARoundPadBumpsOverIt) {
  AddPin(b, 20 * kMm + 5000, 20 * kMm, AddPadStack(PAD_ROUND, CRect(-40000, -40000, 40000, 40000)));
  Boxes();
  rd.nets.SetCurNet(a);
  ASSERT_TRUE(Route(1, 10 * kMm, 20 * kMm, 30 * kMm, 20 * kMm));
  const int cx = 20 * kMm + 5000, sy = 20 * kMm;
  EXPECT_EQ(Path(), (std::vector<CPoint>{{10 * kMm, sy},
                                         {cx - kA - kB, sy},
                                         {cx - kA, sy - kB},
                                         {cx + kA, sy - kB},
                                         {cx + kA + kB, sy},
                                         {30 * kMm, sy}}));
}

// Blocked only by a track, nothing is recorded, so the bump over the blocker is skipped.
TEST_F(Router, HorizontalTrapezoidRampsStartAThirdIn) {
  AddTrack(b, 20 * kMm, 20 * kMm - 50000, 20 * kMm, 20 * kMm + 50000, 1, 20000);
  Boxes();
  rd.nets.SetCurNet(a);
  ASSERT_TRUE(Route(1, 10 * kMm, 20 * kMm, 30 * kMm, 20 * kMm));
  const int t = (20 * kMm - 2 * kB) / 3, sy = 20 * kMm;
  EXPECT_EQ(Path(), (std::vector<CPoint>{{10 * kMm, sy},
                                         {10 * kMm + t, sy},
                                         {10 * kMm + t + kB, sy - kB},
                                         {30 * kMm - t - kB, sy - kB},
                                         {30 * kMm - t, sy},
                                         {30 * kMm, sy}}));
  EXPECT_TRUE(router.GetRecords().empty());
}

TEST_F(Router, DiagonalClassesTryTheirShapesInOrder) {
  Boxes();
  rd.nets.SetCurNet(a);
  // Flatter: F1 first, 45 degrees out of the start.
  ASSERT_TRUE(Route(1, 10 * kMm, 10 * kMm, 20 * kMm, 14 * kMm));
  EXPECT_EQ(Path()[1], CPoint(14 * kMm, 14 * kMm));
  // Steeper, the end above: S1.
  ASSERT_TRUE(Route(1, 10 * kMm, 30 * kMm, 12 * kMm, 20 * kMm));
  EXPECT_EQ(Path()[1], CPoint(12 * kMm, 28 * kMm));
  // A pad on the F1 corner: F2 runs along x first.
  AddPin(b, 14 * kMm, 14 * kMm, AddPadStack(PAD_SQUARE, CRect(-30000, -30000, 30000, 30000)));
  Boxes();
  ASSERT_TRUE(Route(1, 10 * kMm, 10 * kMm, 20 * kMm, 14 * kMm));
  EXPECT_EQ(Path()[1], CPoint(16 * kMm, 10 * kMm));
}

TEST_F(Router, AFullyBlockedConnectionAddsNothing) {
  // A wall of net B across the board between the ends.
  AddTrack(b, 20 * kMm, 0, 20 * kMm, 40 * kMm, 1, 20000);
  Boxes();
  rd.nets.SetCurNet(a);
  const int64_t before = router.GetCandidateCount();
  EXPECT_FALSE(Route(1, 10 * kMm, 12 * kMm, 30 * kMm, 20 * kMm));
  EXPECT_EQ(rd.nets.GetNet(a)->GetPointCount(), 0);
  EXPECT_EQ(router.GetPathPointCount(), 0);
  // F1..F5, G1, G2, G3 (two variants) and the 38 detours of G4.
  EXPECT_EQ(router.GetCandidateCount() - before, 5 + 2 + 2 + 38);
  // On layer 2 the wall is no obstacle.
  EXPECT_TRUE(Route(2, 10 * kMm, 12 * kMm, 30 * kMm, 20 * kMm));
}

TEST_F(Router, RouteAllOnLayerOneTakesVerticalLinesFirst) {
  const int round = AddPadStack(PAD_ROUND, CRect(-40000, -40000, 40000, 40000));
  // An L of two lines: the first track appended shows which pass took its line.
  AddPin(a, 10 * kMm, 20 * kMm, round);
  AddPin(a, 30 * kMm, 20 * kMm, round);
  AddPin(a, 30 * kMm, 30 * kMm, round);
  CNet& net = *rd.nets.GetNet(a);
  for (int layer : {1, 2}) {
    SCOPED_TRACE(layer);
    net.KeepPoints(std::vector<bool>(static_cast<size_t>(net.GetPointCount()), false));
    Ratsnests();
    ASSERT_EQ(net.GetRatsnest().size(), 2u);
    rd.layer = layer;
    rd.commands.clear();
    EXPECT_TRUE(router.RouteAllWorkLayer());
    EXPECT_EQ(rd.commands, (std::vector<unsigned>(3, ID_VIEW_UPDATE_ALL)));
    ASSERT_EQ(net.GetPointCount(), 4);
    const bool verticalFirst = net.GetPointPos(0).x == net.GetPointPos(1).x;
    EXPECT_EQ(verticalFirst, layer == 1);
    EXPECT_EQ(net.GetToDo(), 0);
  }
}

TEST_F(Router, RouteAllTopBottomUsesLayerTwoThenOne) {
  const int round = AddPadStack(PAD_ROUND, CRect(-40000, -40000, 40000, 40000));
  AddPin(a, 10 * kMm, 20 * kMm, round);
  AddPin(a, 30 * kMm, 20 * kMm, round);
  // Net B's wall on layer 2 leaves A for layer 1.
  AddTrack(b, 20 * kMm, 0, 20 * kMm, 40 * kMm, 2, 20000);
  AddPin(a, 10 * kMm, 30 * kMm, round);
  Ratsnests();
  rd.layer = 5;
  EXPECT_TRUE(router.RouteAllTopBottom());
  EXPECT_EQ(rd.applied, (std::vector<int>{2, 1}));
  EXPECT_EQ(rd.layer, 1);
  EXPECT_EQ(rd.commands.size(), 2u);
  const CNet& net = *rd.nets.GetNet(a);
  EXPECT_EQ(net.GetToDo(), 0);
  bool onTwo = false, onOne = false;
  for (int i = 0; i < net.GetPointCount(); ++i) (net.GetPointLayer(i) == 2 ? onTwo : onOne) = true;
  EXPECT_TRUE(onTwo);
  EXPECT_TRUE(onOne);
}

TEST_F(Router, RouteAllLeavesOtherLayersAlone) {
  const int round = AddPadStack(PAD_ROUND, CRect(-40000, -40000, 40000, 40000));
  AddPin(a, 10 * kMm, 20 * kMm, round);
  AddPin(a, 30 * kMm, 20 * kMm, round);
  Ratsnests();
  rd.layer = 21;
  EXPECT_TRUE(router.RouteAllWorkLayer());
  EXPECT_EQ(rd.nets.GetNet(a)->GetPointCount(), 0);
  EXPECT_TRUE(rd.commands.empty());
}

}  // namespace router_test
