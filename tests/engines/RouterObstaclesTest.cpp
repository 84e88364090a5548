// What the router collects around a connection: edges, other nets' pads, vias and tracks grown by
// the clearance, and the layer's texts.
#include <gtest/gtest.h>

#include "RouterFixture.h"
#include "model/KyraxText.h"

namespace router_obstacles_test {

class RouterObstacles : public RouterFixture {
 protected:
  const CRect kWindow{10 * kMm, 10 * kMm, 30 * kMm, 30 * kMm};
  // Beyond the 4 board-edge and 4 window-edge tracks.
  int ExtraTracks() const { return static_cast<int>(router.GetTracks().size()) - 8; }
};

TEST_F(RouterObstacles, EdgesAndNothingElseOnAnEmptyBoard) {
  const int a = AddNet("A");
  Boxes();
  router.CollectObstacles(a, 1, CRect(30 * kMm, 30 * kMm, 10 * kMm, 10 * kMm));
  EXPECT_EQ(router.GetWindow(), kWindow);
  ASSERT_EQ(router.GetTracks().size(), 8u);
  EXPECT_EQ(router.GetTracks()[0]->centre.y1, -40 * kMm);  // board bottom edge
  EXPECT_EQ(router.GetTracks()[4]->centre.y1, -30 * kMm);  // window bottom edge
  EXPECT_EQ(router.GetTracks()[4]->half, 5);
  // A negative net only stores the window.
  router.CollectObstacles(-1, 1, kWindow);
  EXPECT_TRUE(router.GetTracks().empty());
}

TEST_F(RouterObstacles, OtherNetsCopperIsGrownByTheLargerClearance) {
  const int a = AddNet("A", 20000);
  const int b = AddNet("B", 30000);
  const int round = AddPadStack(PAD_ROUND, CRect(-50000, -50000, 50000, 50000));
  AddPin(a, 15 * kMm, 15 * kMm, round);  // own pad: never an obstacle
  AddPin(b, 20 * kMm, 20 * kMm, round);
  AddTrack(b, 12 * kMm, 25 * kMm, 28 * kMm, 25 * kMm, 1, 40000);
  AddTrack(0, 12 * kMm, 27 * kMm, 28 * kMm, 27 * kMm, 1, 30000);  // net 0 is copper too
  AddTrack(b, 12 * kMm, 26 * kMm, 28 * kMm, 26 * kMm, 2, 40000);  // other layer
  Boxes();
  router.CollectObstacles(a, 1, kWindow);
  ASSERT_EQ(router.GetCircles().size(), 1u);
  EXPECT_EQ(router.GetCircles()[0]->radius, 50000 + 30000);
  EXPECT_EQ(router.GetCircles()[0]->y, -20 * kMm);
  ASSERT_EQ(ExtraTracks(), 2);
  // Nets in index order: net 0 first.
  EXPECT_EQ(router.GetTracks()[8]->half, (30000 + 2 * 20000) / 2);
  EXPECT_EQ(router.GetTracks()[9]->half, (40000 + 2 * 30000) / 2);
  // From net B's side net A's pad is the obstacle.
  router.CollectObstacles(b, 1, kWindow);
  ASSERT_EQ(router.GetCircles().size(), 1u);
  EXPECT_EQ(router.GetCircles()[0]->x, 15 * kMm);
}

TEST_F(RouterObstacles, PadKindsBecomeTheirShapes) {
  const int a = AddNet("A", 0);
  const int b = AddNet("B", 10000);
  const CRect r(-40000, -20000, 40000, 20000);
  AddPin(b, 12 * kMm, 12 * kMm, AddPadStack(PAD_RECTANGLE, r));
  AddPin(b, 14 * kMm, 12 * kMm, AddPadStack(PAD_OCTAGON_W, r));
  AddPin(b, 16 * kMm, 12 * kMm, AddPadStack(PAD_OVAL, r));
  AddPin(b, 18 * kMm, 12 * kMm, AddPadStack(PAD_CONNECTOR, r));
  AddPin(b, 20 * kMm, 12 * kMm, AddPadStack(PAD_OVAL, r), 90000);
  Boxes();
  router.CollectObstacles(a, 1, kWindow);
  ASSERT_EQ(router.GetRectangles().size(), 2u);  // rectangle and connector
  EXPECT_EQ(router.GetRectangles()[0]->sides[0].x1, 12 * kMm - 50000);
  EXPECT_EQ(router.GetRectangles()[0]->sides[0].y1, -(12 * kMm - 30000));
  ASSERT_EQ(router.GetPolygons().size(), 1u);
  // Grown rect 100000 x 60000: corner cut 15000.
  const CDrcPolyLine& oct = *router.GetPolygons()[0];
  EXPECT_EQ(oct.GetEdge(0).x1, 14 * kMm - 50000 + 15000);
  EXPECT_EQ(oct.GetEdge(0).x2, 14 * kMm + 50000 - 15000);
  // Ovals: obround tracks of the short side along the long axis, turned with the pin.
  ASSERT_EQ(ExtraTracks(), 2);
  const CDrcTrack& flat = *router.GetTracks()[8];
  EXPECT_EQ(flat.half, 30000);
  EXPECT_EQ(flat.centre.x1, 16 * kMm - 20000);
  EXPECT_EQ(flat.centre.x2, 16 * kMm + 20000);
  const CDrcTrack& upright = *router.GetTracks()[9];
  EXPECT_EQ(upright.centre.adx, 0);
  EXPECT_EQ(upright.centre.ady, 40000);
}

TEST_F(RouterObstacles, WindowTestUsesThePlacedPad) {
  const int a = AddNet("A", 0);
  const int b = AddNet("B", 0);
  // A long pad lying outside the window unless it is turned upright.
  const int longPad = AddPadStack(PAD_RECTANGLE, CRect(-300000, -10000, 300000, 10000));
  AddPin(b, 20 * kMm, 10 * kMm - 200000, longPad, 90000);
  AddPin(b, 20 * kMm, 10 * kMm - 200000, longPad, 0);
  Boxes();
  router.CollectObstacles(a, 1, kWindow);
  EXPECT_EQ(router.GetRectangles().size(), 1u);
}

TEST_F(RouterObstacles, TrackSegmentsEndOnTheLayer) {
  const int a = AddNet("A", 0);
  const int b = AddNet("B", 0);
  const int via = AddPadStack(PAD_ROUND, CRect(-30000, -30000, 30000, 30000));
  CNet& n = *rd.nets.GetNet(b);
  const int pen = n.FindOrAddPen(20000);
  n.AddTrackPoint(12 * kMm, 12 * kMm, 2, 0);
  n.AddTrackPoint(14 * kMm, 12 * kMm, 2, pen);   // layer 2: no
  n.AddTrackPoint(16 * kMm, 12 * kMm, 1, pen);   // ends on layer 1: yes, from a layer-2 point
  n.AddTrackPoint(18 * kMm, 12 * kMm, 1, 0);     // pen 0 starts a track: no
  n.AddVia(20 * kMm, 12 * kMm, via, 0, false);   // a circle
  n.AddTrackPoint(22 * kMm, 12 * kMm, 1, pen);   // from the via: yes
  n.AddTrackPoint(40 * kMm, 40 * kMm, 1, 0);
  n.AddTrackPoint(45 * kMm, 40 * kMm, 1, pen);   // outside the window: no
  Boxes();
  router.CollectObstacles(a, 1, kWindow);
  ASSERT_EQ(ExtraTracks(), 2);
  EXPECT_EQ(router.GetTracks()[8]->centre.x1, 14 * kMm);
  EXPECT_EQ(router.GetTracks()[9]->centre.x1, 20 * kMm);
  EXPECT_EQ(router.GetCircles().size(), 1u);
}

TEST_F(RouterObstacles, TextsOnTheLayerAreObstaclesWhateverNetsLieAround) {
  const int a = AddNet("A", 10000);
  ASSERT_TRUE(rd.font.LoadFont(std::string(KYRAX_SOURCE_DATA_DIR) + "/" + CKyraxFont::kFileName));
  CKyraxText text;
  text.SetText("I");
  text.SetLayer(1);
  text.SetPos(CPoint(20 * kMm, 20 * kMm));
  rd.texts.AddText(&text);
  text.SetLayer(2);
  rd.texts.AddText(&text);
  // Net 0 is empty, so its box (0,0,1,1) lies outside the window.
  Boxes();
  router.CollectObstacles(a, 1, kWindow);
  ASSERT_GT(ExtraTracks(), 0);
  EXPECT_EQ(router.GetTracks()[8]->half, (CKyraxText::kDefaultWidth + 2 * 20000) / 2);
  const int onLayer1 = ExtraTracks();
  router.CollectObstacles(a, 2, kWindow);
  EXPECT_EQ(ExtraTracks(), onLayer1);
  router.CollectObstacles(a, 3, kWindow);
  EXPECT_EQ(ExtraTracks(), 0);
  // Without a font no text is an obstacle.
  rd.font = CKyraxFont();
  router.CollectObstacles(a, 1, kWindow);
  EXPECT_EQ(ExtraTracks(), 0);
}

}  // namespace router_obstacles_test
