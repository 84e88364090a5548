// The net list's commands: adding and deleting nets, Connect Pins, ratsnests, routing and
// unrouting, tracks from footprints, the routing to-do list and the plane seed-point test.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FakeNetOpsDocument.h"
#include "NetQueries.h"
#include "core/Geometry.h"
#include "core/Units.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace net_list_ops_test {

// Board units per millimetre in these tests, so 150000 is 1.5 mm and 50000 is 0.5 mm.
constexpr int kMm = 100000;
using V = std::vector<int>;
using Pad = FakeNetOpsDocument::PlacedPad;

// A net array and a document built on it, with two padstacks ready. Members are built in
// declaration order, so nets exists before doc binds to it, and shell exists before shellScope
// takes it.
struct Design {
  Design() {
    // Both padstack indexes are kept for placing pins: tht is the default in PinAt, and smt is a
    // top-side pad used for the mirrored-layer seed test.
    tht = doc.AddGeneralPad("THT", 60000);
    smt = doc.AddTopPad("SMT", 50000);
  }
  // A negative padStack picks the tht padstack. Other values are used as given.
  Pad PinAt(int x, int y, int padStack = -1, bool mirrored = false) const {
    Pad p;
    p.x = x;
    p.y = y;
    p.padStack = padStack < 0 ? tht : padStack;
    p.mirrored = mirrored;
    return p;
  }
  CNet& Net(int n) { return *nets.GetNet(n); }
  // Lists the net names in index order, so a test can check the whole list after nets are deleted
  // and shifted.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (int n = 0; n < nets.GetSize(); ++n) v.push_back(nets.GetNetName(n));
    return v;
  }

  CNetArray nets;
  FakeNetOpsDocument doc{nets};
  ScriptedShell shell;
  // Keeps shell in place while the design lives, so that messages raised by the code under test go
  // to the scripted shell.
  ShellScope shellScope{shell};
  int tht = 0, smt = 0;
};

// --- Adding and deleting nets ---

TEST(NetListOpsTest, DeleteNetKeepsNet0AndShiftsLaterNets) {
  Design d;
  for (const char* name : {"A", "B", "C"}) d.nets.AddNet(name);
  // Net 0 can never be deleted. With four nets, index 4 is past the end, and -1 is refused as
  // well.
  EXPECT_FALSE(d.nets.DeleteNet(0));
  EXPECT_FALSE(d.nets.DeleteNet(4));
  EXPECT_FALSE(d.nets.DeleteNet(-1));
  // Deleting net 2 ("B") moves "C" down into index 2.
  EXPECT_TRUE(d.nets.DeleteNet(2));
  EXPECT_EQ(d.Names(), std::vector<std::string>({"Zero", "A", "C"}));
}

TEST(NetListOpsTest, DeleteEmptyNetsRenumbersThePadsAboveThem) {
  Design d;
  for (int n = 1; n <= 6; ++n) d.nets.AddNet("N" + std::to_string(n));
  d.doc.AddComponent("U1", {d.PinAt(0, 0), d.PinAt(kMm, 0), d.PinAt(2 * kMm, 0), d.PinAt(3 * kMm, 0)});
  // Component 0's four pads sit on nets 1, 4, 6 and 0. Only the document's pad list is set here;
  // the nets' pin lists come from it on rebuild.
  d.doc.padNets[0] = {1, 4, 6, 0};
  d.doc.RebuildNetPins();
  d.Net(2).AddVia(0, 0, d.tht, 0, false);  // copper without pins keeps a net

  // N3 and N5 have neither pins nor copper, so 2 nets go. N2 keeps its place only because of its
  // via.
  EXPECT_EQ(d.nets.DeleteEmptyNets(d.doc), 2);

  EXPECT_EQ(d.Names(), std::vector<std::string>({"Zero", "N1", "N2", "N4", "N6"}));
  // The pads follow the renumbering: 4 becomes 3 and 6 becomes 4. Pads on nets below the deleted
  // ones, and on net 0, keep their numbers.
  EXPECT_EQ(d.doc.padNets[0], V({1, 3, 4, 0}));
  // The pins are rebuilt from the renumbered pad list. Each of the new nets 3 and 4 then holds
  // exactly its one pin.
  d.doc.RebuildNetPins();
  EXPECT_EQ(d.Net(3).GetPinCount(), 1);
  EXPECT_EQ(d.Net(4).GetPinCount(), 1);
  // A second pass finds nothing left to delete.
  EXPECT_EQ(d.nets.DeleteEmptyNets(d.doc), 0);
}

// --- Connect Pins ---

struct ConnectFixture : Design {
  ConnectFixture() {
    nets.AddNet("A");
    nets.AddNet("B");
    // Three pins 10 mm apart in one row, one pin in each of nets 0, 1 and 2.
    doc.AddComponent("U1", {PinAt(10 * kMm, 10 * kMm), PinAt(20 * kMm, 10 * kMm), PinAt(30 * kMm, 10 * kMm)});
    doc.padNets[0] = {0, 1, 2};
    doc.RebuildNetPins();
  }
  // Puts the cursor at (x, y) and runs Connect Pins there, returning its answer.
  bool ClickAt(int x, int y) {
    doc.mouse = CPoint(x, y);
    return nets.ConnectPinsOnSpaceBarDown(doc);
  }
};

TEST(NetListOpsTest, ConnectPinsMovesAPinBetweenNet0AndTheCurrentNet) {
  ConnectFixture d;
  d.nets.SetCurNet(2);
  EXPECT_TRUE(d.ClickAt(10 * kMm + 150000, 10 * kMm));  // 1.5 mm beside the pin of net 0
  // The move shows in the document's pad list as well as in the pin lists. Net 2 is marked for a
  // sub-net recount, and the document counts one modification.
  EXPECT_EQ(d.doc.padNets[0], V({2, 1, 2}));
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 2);
  EXPECT_EQ(d.Net(0).GetPinCount(), 0);
  EXPECT_TRUE(d.Net(2).IsSubNetsDirty());
  EXPECT_EQ(d.Net(0).GetBox(), CRect(0, 0, 1, 1));  // net 0 is empty now
  EXPECT_EQ(d.doc.modifiedCount, 1);

  // A pin of the current net goes back to net 0 (and the net's ratsnest follows at once); a
  // second click brings it in again.
  d.Net(2).BuildRatsnest(&d.doc);
  // Net 2 now holds pins 0 and 2, so its ratsnest has one line between them.
  ASSERT_EQ(d.Net(2).GetRatsnest().size(), 1u);
  EXPECT_TRUE(d.ClickAt(10 * kMm, 10 * kMm));
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 0);
  EXPECT_EQ(d.doc.padNets[0], V({0, 1, 2}));
  EXPECT_EQ(d.Net(2).GetRatsnest().size(), 0u);
  // Taking a pin out of the current net leaves that net current.
  EXPECT_EQ(d.nets.GetCurNetIndex(), 2);
  EXPECT_TRUE(d.ClickAt(10 * kMm, 10 * kMm));
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 2);
}

TEST(NetListOpsTest, ConnectPinsOnAPinOfAnotherNetMakesThatNetCurrent) {
  for (int cur : {0, 2}) {
    SCOPED_TRACE(cur);
    ConnectFixture d;
    d.nets.SetCurNet(cur);
    // Pin 1 is on net 1. Clicking it only switches the current net, whether net 0 or another net
    // was current before; no pad changes net and nothing is modified.
    EXPECT_TRUE(d.ClickAt(20 * kMm, 10 * kMm));
    EXPECT_EQ(d.nets.GetCurNetIndex(), 1);
    EXPECT_EQ(d.doc.padNets[0], V({0, 1, 2}));
    EXPECT_EQ(d.doc.modifiedCount, 0);
  }
}

TEST(NetListOpsTest, ConnectPinsFindsNothingOutsideTheSquare) {
  ConnectFixture d;
  d.nets.SetCurNet(2);
  // The square is 2 mm each way; its right and bottom edges lie outside.
  EXPECT_FALSE(d.ClickAt(10 * kMm - 200000, 10 * kMm));
  EXPECT_EQ(d.nets.GetCurNetIndex(), 0);
  d.nets.SetCurNet(2);
  // With the cursor 2 mm right of the pin, the pin lies on the left edge, which counts as inside.
  EXPECT_TRUE(d.ClickAt(10 * kMm + 200000, 10 * kMm));
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 2);
}

TEST(NetListOpsTest, ConnectPinsTakesTheLowerNetAndEarlierPinOfEqualDistances) {
  Design d;
  d.nets.AddNet("A");
  d.nets.AddNet("B");
  // All three pins are exactly 1 mm from the cursor at (10 mm, 10 mm).
  d.doc.AddComponent("U1", {d.PinAt(11 * kMm, 10 * kMm), d.PinAt(9 * kMm, 10 * kMm), d.PinAt(10 * kMm, 11 * kMm)});
  d.doc.padNets[0] = {2, 1, 1};
  d.doc.RebuildNetPins();
  d.doc.mouse = CPoint(10 * kMm, 10 * kMm);
  d.nets.SetCurNet(2);
  // Pin 0 (net 2, the current net) ties with pins on net 1. The lower net wins, so the click
  // selects net 1 instead of removing pin 0 from net 2.
  ASSERT_TRUE(d.nets.ConnectPinsOnSpaceBarDown(d.doc));
  EXPECT_EQ(d.nets.GetCurNetIndex(), 1);
  // Now net 1 is current: its first pin of the three equal ones goes back to net 0.
  ASSERT_TRUE(d.nets.ConnectPinsOnSpaceBarDown(d.doc));
  EXPECT_EQ(d.doc.padNets[0], V({2, 0, 1}));
}

TEST(NetListOpsTest, ConnectPinsWithNet0CurrentFoundsANewNetNamedInTheDialog) {
  ConnectFixture d;
  d.Net(1).SetName("3");
  // The dialog's answers in order. "B" is already a net name, so the dialog is shown again, and
  // "NEW" is accepted.
  d.doc.addNetAnswers = {std::string("B"), std::string("NEW")};  // B exists: asked again
  ASSERT_TRUE(d.ClickAt(10 * kMm, 10 * kMm));
  // With a net already named "3", both dialogs propose "4" for the new net.
  EXPECT_EQ(d.doc.proposals, std::vector<std::string>({"4", "4"}));
  ASSERT_EQ(d.nets.GetSize(), 4);
  EXPECT_EQ(d.Net(3).GetName(), "NEW");
  EXPECT_EQ(d.nets.GetCurNetIndex(), 3);
  EXPECT_EQ(d.doc.padNets[0], V({3, 1, 2}));
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 3);
  EXPECT_EQ(d.Net(0).GetPinCount(), 0);
  // The net list choices are refilled once, after the new net is added.
  EXPECT_EQ(d.doc.netComboRefills, 1);
  EXPECT_EQ(d.doc.modifiedCount, 1);
  // New nets take net 0's rules.
  EXPECT_EQ(d.Net(3).GetMinSpace(), d.Net(0).GetMinSpace());
}

TEST(NetListOpsTest, ConnectPinsCancelledChangesNothing) {
  ConnectFixture d;
  // "A" exists, so the dialog is shown again; the empty answer there cancels the command.
  d.doc.addNetAnswers = {std::string("A"), std::nullopt};
  EXPECT_FALSE(d.ClickAt(10 * kMm, 10 * kMm));
  // Both dialogs were shown before the cancel, yet no net, pin or pad changed.
  EXPECT_EQ(d.doc.proposals.size(), 2u);
  EXPECT_EQ(d.nets.GetSize(), 3);
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 0);
  EXPECT_EQ(d.doc.padNets[0], V({0, 1, 2}));
  EXPECT_EQ(d.doc.modifiedCount, 0);
}

// --- Ratsnests ---

TEST(NetListOpsTest, UpdateRatsnestsRebuildsOnlyNetsThatAreOutOfDate) {
  ConnectFixture d;
  d.doc.AddComponent("U2", {d.PinAt(50 * kMm, 10 * kMm), d.PinAt(60 * kMm, 10 * kMm)});
  d.doc.padNets[1] = {1, 2};
  d.doc.RebuildNetPins();
  // Net 2 has two pins, but only net 1 is marked as needing a new ratsnest.
  d.Net(1).SetRatsnestDirty(true);
  d.Net(2).SetRatsnestDirty(false);
  d.Net(1).SetSubNetsDirty(true);
  d.Net(2).SetSubNetsDirty(true);
  EXPECT_EQ(d.nets.UpdateRatsnests(), 3);
  EXPECT_EQ(d.Net(1).GetRatsnest().size(), 1u);
  EXPECT_FALSE(d.Net(1).IsRatsnestDirty());
  // Net 2's sub-nets are dirty, but that alone does not rebuild its ratsnest, so it stays empty.
  EXPECT_EQ(d.Net(2).GetRatsnest().size(), 0u);
}

// --- Routing and unrouting ---

struct RouteFixture : Design {
  RouteFixture() {
    nets.AddNet("A");
    // Two pins of net 1, 20 mm apart, which gives one ratsnest line from (10 mm, 10 mm) to (30 mm,
    // 10 mm).
    doc.AddComponent("U1", {PinAt(10 * kMm, 10 * kMm), PinAt(30 * kMm, 10 * kMm)});
    doc.padNets[0] = {1, 1};
    doc.RebuildNetPins();
    Net(1).SetSubNetsDirty(true);
    Net(1).BuildRatsnest(&doc);
    doc.workLayer = 2;
    doc.mouse = CPoint(20 * kMm, 10 * kMm + 15000);  // within 0.2 mm of the ratsnest line
  }
};

TEST(NetListOpsTest, RouteRatsLineHandsTheLineToTheRouterAndTidiesTheNet) {
  RouteFixture d;
  ASSERT_EQ(d.Net(1).GetRatsnest().size(), 1u);
  // The line under the cursor goes to the router on the work layer, from one pin to the other.
  // Afterwards net 1 is current, its new track is straightened, and its pins form one island.
  EXPECT_TRUE(d.nets.RouteRatsLineAtCursor(d.doc));
  ASSERT_EQ(d.doc.router.calls.size(), 1u);
  const FakeRouter::Call& call = d.doc.router.calls[0];
  EXPECT_EQ(call.net, 1);
  EXPECT_EQ(call.layer, 2);
  EXPECT_EQ(CPoint(call.x1, call.y1), CPoint(10 * kMm, 10 * kMm));
  EXPECT_EQ(CPoint(call.x2, call.y2), CPoint(30 * kMm, 10 * kMm));
  EXPECT_EQ(d.nets.GetCurNetIndex(), 1);
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);  // the straight middle point is gone
  EXPECT_EQ(d.Net(1).GetSubNetCount(), 1);
  EXPECT_TRUE(d.Net(1).GetRatsnest().empty());
  EXPECT_EQ(d.doc.modifiedCount, 1);
}

TEST(NetListOpsTest, RouteRatsLineFailsWithoutARouterOrAPath) {
  for (bool hasRouter : {false, true}) {
    SCOPED_TRACE(hasRouter);
    RouteFixture d;
    d.doc.hasRouter = hasRouter;
    d.doc.router.succeed = false;
    EXPECT_FALSE(d.nets.RouteRatsLineAtCursor(d.doc));
    // Even when routing fails, the net under the cursor becomes current. No copper is added, the
    // ratsnest line remains, and nothing is modified.
    EXPECT_EQ(d.nets.GetCurNetIndex(), 1);
    EXPECT_EQ(d.Net(1).GetPointCount(), 0);
    EXPECT_EQ(d.Net(1).GetRatsnest().size(), 1u);
    EXPECT_EQ(d.doc.modifiedCount, 0);
  }
}

TEST(NetListOpsTest, RouteRatsLineAwayFromAnyLineRemovesAnAutoroutedTrackThere) {
  RouteFixture d;
  d.doc.mouse = CPoint(20 * kMm, 40 * kMm);
  // Two parallel tracks 0.01 mm apart under the cursor. Only the first is marked autorouted.
  d.Net(1).AddRoutedTrack(15 * kMm, 40 * kMm, 25 * kMm, 40 * kMm, 2, 1);
  d.Net(1).AddTrack(15 * kMm, 40 * kMm + 1000, 25 * kMm, 40 * kMm + 1000, 2, 1);  // laid by hand
  // No ratsnest line lies near the cursor, so the autorouted track there is removed instead, and
  // the hand-laid track remains.
  EXPECT_TRUE(d.nets.RouteRatsLineAtCursor(d.doc));
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);
  EXPECT_FALSE(d.Net(1).IsPointAutoRouted(0));
  // Only hand-laid copper is left under the cursor, so nothing is removed. The router is never
  // called in either step.
  EXPECT_FALSE(d.nets.RouteRatsLineAtCursor(d.doc));
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);
  EXPECT_TRUE(d.doc.router.calls.empty());
}

TEST(NetListOpsTest, RouteAllCommandsPassTheRoutersAnswerOn) {
  for (bool succeed : {false, true}) {
    RouteFixture d;
    d.doc.router.succeed = succeed;
    EXPECT_EQ(d.nets.RouteAllDefaultLayer(d.doc), succeed);
    EXPECT_EQ(d.nets.RouteAllTopBot(d.doc), succeed);
    // Each route-all command reaches the router's whole-board routine exactly once per fixture,
    // whatever the router answers.
    EXPECT_EQ(d.doc.router.allWorkLayer, 1);
    EXPECT_EQ(d.doc.router.allTopBottom, 1);
  }
  RouteFixture d;
  d.doc.hasRouter = false;
  EXPECT_FALSE(d.nets.RouteAllDefaultLayer(d.doc));
  EXPECT_FALSE(d.nets.RouteAllTopBot(d.doc));
}

TEST(NetListOpsTest, UnRouteRemovesOnlyAutoroutedCopper) {
  RouteFixture d;
  d.nets.AddNet("B");
  for (int n : {0, 1, 2}) {
    // Each of nets 0, 1 and 2 gets one autorouted two-point track and one hand-laid two-point
    // track, 4 points per net.
    d.Net(n).AddRoutedTrack(0, n * kMm, kMm, n * kMm, 1, 1);
    d.Net(n).AddTrack(0, n * kMm + 5000, kMm, n * kMm + 5000, 1, 1);
  }
  d.nets.SetCurNet(2);
  d.nets.UnRouteCurNet(d.doc);
  EXPECT_EQ(d.Net(2).GetPointCount(), 2);
  // Unrouting the current net (2) leaves net 1's autorouted track alone.
  EXPECT_EQ(d.Net(1).GetPointCount(), 4);
  d.nets.UnRouteAll(d.doc);
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);
  EXPECT_FALSE(d.Net(1).IsPointAutoRouted(0));
  EXPECT_EQ(d.Net(0).GetPointCount(), 4);  // net 0 is not unrouted
  // Each unroute that removed copper counts one modification.
  EXPECT_EQ(d.doc.modifiedCount, 2);
  d.nets.UnRouteAll(d.doc);
  // With no autorouted copper left, a further UnRouteAll leaves the modified count unchanged.
  EXPECT_EQ(d.doc.modifiedCount, 2);
}

// --- Tracks from shapes ---

TEST(NetListOpsTest, ExtractTracksTurnsTheSelectedFootprintsCopperIntoNet0Tracks) {
  Design d;
  CShapeLib& lib = d.doc.cache;
  // The footprint library's pen table: pen 1 is 0.3 mm and pen 2 is 0.33 mm.
  lib.GetPens() = {0, static_cast<uint32_t>(MmToUnits(0.3)), static_cast<uint32_t>(MmToUnits(0.33))};
  // Builds a shape record's word with the layer above the low four bits and the pen in them, the
  // same packing a net point's attribute word uses.
  auto word = [](int layer, int pen) { return static_cast<uint16_t>(layer << 4 | pen); };
  const int copper = lib.AddShape("COPPER").value();
  lib.AddShapeLine(copper, 0, 0, word(1, 0));
  lib.AddShapeLine(copper, kMm, 0, word(1, 1));
  lib.AddShapeLine(copper, kMm, 2 * kMm, word(1, 2));
  lib.AddShapeLine(copper, 0, 0, word(21, 0));  // silkscreen: stays in the footprint
  lib.AddShapeLine(copper, 0, kMm, word(21, 1));
  lib.AddShapeLine(copper, 3 * kMm, 0, word(1, 1));  // after a skipped record: starts a track
  const int silk = lib.AddShape("SILK").value();
  lib.AddShapeLine(silk, 0, 0, word(21, 0));
  lib.AddShapeLine(silk, kMm, 0, word(21, 1));
  // The third argument marks the component as selected, so every component except index 2 is
  // selected.
  for (int c = 0; c < 4; ++c) d.doc.AddComponent("U" + std::to_string(c), {}, c != 2);
  d.doc.placements[0].shapeIndex = copper;
  d.doc.placements[0].pos = CPoint(50 * kMm, 50 * kMm);
  d.doc.placements[0].rotation = 90000;
  d.doc.placements[1].shapeIndex = copper;
  d.doc.placements[1].pos = CPoint(80 * kMm, 50 * kMm);
  d.doc.placements[1].mirrored = true;
  d.doc.placements[2].shapeIndex = copper;  // not selected
  d.doc.placements[3].shapeIndex = silk;    // no copper
  CNet& net0 = d.Net(0);
  net0.AddTrack(0, 0, kMm, 0, 1, 1);

  // 8 points are added: four copper records from each of the two selected copper footprints. The
  // two silkscreen records are left out.
  EXPECT_EQ(d.nets.ExtractTracksFromShapes(d.doc), 8);

  ASSERT_EQ(net0.GetPointCount(), 10);
  // Mirroring negates x before the rotation, and the placement's position is added last. For
  // example, (kMm, 0) on the mirrored, unrotated placement lands at (79 mm, 50 mm).
  auto placed = [](CPoint p, int x, int y, int angle, bool mirrored) {
    return RotatePoint(mirrored ? -x : x, y, angle) + p;
  };
  const CPoint p0(50 * kMm, 50 * kMm), p1(80 * kMm, 50 * kMm);
  const std::vector<CPoint> expected = {
      CPoint(0, 0), CPoint(kMm, 0),
      placed(p0, 0, 0, 90000, false), placed(p0, kMm, 0, 90000, false), placed(p0, kMm, 2 * kMm, 90000, false),
      placed(p0, 3 * kMm, 0, 90000, false),
      placed(p1, 0, 0, 0, true), placed(p1, kMm, 0, 0, true), placed(p1, kMm, 2 * kMm, 0, true),
      placed(p1, 3 * kMm, 0, 0, true)};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(net0.GetPointPos(i), expected[i]) << i;
  // Pens by width (0.33 mm joins net 0's table); a move and the record after the skipped one
  // start tracks; the mirrored footprint lies on the bottom.
  const V widths = {0, MmToUnits(0.3), MmToUnits(0.33), 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(net0.GetPointPenWidth(2 + i), widths[i]) << i;
    EXPECT_EQ(net0.GetPointPenWidth(6 + i), widths[i]) << i;
    EXPECT_EQ(net0.GetPointLayer(2 + i), 1);
    EXPECT_EQ(net0.GetPointLayer(6 + i), 2);
  }
  // The whole extraction is a single undo step and a single modification.
  EXPECT_EQ(d.doc.undoCount, 1);
  EXPECT_EQ(d.doc.modifiedCount, 1);
  // Net 0's box grows to take in the copper extracted around (80 mm, 50 mm).
  EXPECT_TRUE(net0.GetBox().right > 80 * kMm);
}

// --- To-do list ---

// A net whose sub-nets were counted: `pins` pins in `islands` islands.
void AddCountedNet(Design& d, const std::string& name, int pins, int islands) {
  // AddNet returns the new net's index, which is used here to reach the net.
  CNet& net = d.Net(d.nets.AddNet(name));
  for (int i = 0; i < pins; ++i) net.AddPin(i * kMm, 0, 0, i, d.tht, 0, false, 3);
  // The island count is set directly, so the to-do list reads it without any connectivity pass.
  net.SetSubNetCount(islands);
}

TEST(NetListOpsTest, ToDoListHoldsNetsWithConnectionsLeftLargestFirst) {
  Design d;
  AddCountedNet(d, "TWO", 2, 2);   // two lone pins: 2
  AddCountedNet(d, "SEVEN", 7, 7);
  AddCountedNet(d, "DONE", 3, 1);  // nothing left
  AddCountedNet(d, "SEVEN2", 7, 7);
  AddCountedNet(d, "ONE", 3, 2);
  d.nets.BuildToDoList();
  const std::vector<std::string>& lines = d.nets.GetToDoLines();
  ASSERT_EQ(lines.size(), 4u);
  // Equal counts come in no set order.
  EXPECT_EQ(std::min(lines[0], lines[1]), "7    SEVEN      7    ");
  EXPECT_EQ(std::max(lines[0], lines[1]), "7    SEVEN2     7    ");
  // Each line shows the connections left, the name padded to a column, and the pin count. The
  // total 17 is 7 + 7 + 2 + 1; DONE, with one island, gets no line.
  EXPECT_EQ(lines[2], "2    TWO        2    ");
  EXPECT_EQ(lines[3], "1    ONE        3    ");
  EXPECT_EQ(d.nets.GetTotalToDo(), 17);
  EXPECT_EQ(d.nets.GetToDoLineCount(2), 2);
  // A line index past the last (there are four lines) reads as 0.
  EXPECT_EQ(d.nets.GetToDoLineCount(4), 0);
}

TEST(NetListOpsTest, SortToDoLinesOrdersAnyListByCountDescending) {
  Design d;
  // A fixed seed gives the same 300 counts, from 2 to 41, on every run.
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    const int count = 2 + static_cast<int>(rng() % 40);
    AddCountedNet(d, "N" + std::to_string(i), count, count);
  }
  d.nets.BuildToDoList();
  ASSERT_EQ(d.nets.GetToDoLines().size(), 300u);
  for (int i = 1; i < 300; ++i) EXPECT_GE(d.nets.GetToDoLineCount(i - 1), d.nets.GetToDoLineCount(i));
}

TEST(NetListOpsTest, SelectToDoLineMakesTheNamedNetCurrent) {
  Design d;
  AddCountedNet(d, "AB CD", 2, 2);  // a name with a blank: the line names "AB"
  AddCountedNet(d, "X", 3, 3);
  d.nets.BuildToDoList();
  d.doc.editState = 2;
  EXPECT_FALSE(d.nets.SelectToDoLine(d.doc, 1));
  d.nets.AddNet("AB");
  EXPECT_TRUE(d.nets.SelectToDoLine(d.doc, 1));
  EXPECT_EQ(d.nets.GetCurNetIndex(), 3);
  // Selecting a line sets the edit state to 1 and redraws the board once.
  EXPECT_EQ(d.doc.editState, 1);
  EXPECT_EQ(d.doc.boardRedraws, 1);
  EXPECT_TRUE(d.nets.SelectToDoLine(d.doc, 0));
  EXPECT_EQ(d.nets.GetCurNetIndex(), 2);
  EXPECT_FALSE(d.nets.SelectToDoLine(d.doc, -1));
  EXPECT_FALSE(d.nets.SelectToDoLine(d.doc, 2));
}

TEST(NetListOpsTest, SelectNetInToDoListHighlightsItsLine) {
  Design d;
  // With no lines at all, even the clearing request -1 is refused.
  EXPECT_FALSE(d.nets.SelectNetInToDoList(d.doc, -1));  // no lines
  AddCountedNet(d, "A", 2, 2);
  AddCountedNet(d, "B", 3, 3);
  AddCountedNet(d, "C", 3, 1);
  d.nets.BuildToDoList();
  // Net 1 ("A") is on the second line, because B's count of 3 puts B first. Net 3 ("C") has one
  // island and so has no line.
  EXPECT_TRUE(d.nets.SelectNetInToDoList(d.doc, 1));
  EXPECT_TRUE(d.nets.SelectNetInToDoList(d.doc, -1));
  EXPECT_FALSE(d.nets.SelectNetInToDoList(d.doc, 3));  // no line
  // Only successful calls are recorded; -1 clears the highlight.
  EXPECT_EQ(d.doc.highlightedLines, V({1, -1}));
  d.doc.hasLeftPane = false;
  // Without the left pane, nothing can be highlighted.
  EXPECT_FALSE(d.nets.SelectNetInToDoList(d.doc, 2));
}

// --- Plane seed point ---

struct SeedFixture : Design {
  SeedFixture() {
    nets.AddNet("PLANE");
    nets.AddNet("OTHER");
    // A 0.25 mm track of the other net across the middle, on layer 1.
    const int pen = Net(2).FindOrAddPen(MmToUnits(0.25));
    Net(2).AddTrack(10 * kMm, 25 * kMm, 40 * kMm, 25 * kMm, 1, pen);
    Net(2).CalcBoundingBox(&doc);
  }
  bool Seed(int layer, int x, int y, int planeNet = 1) {
    CPour plane(planeNet, layer, x, y, CPour::kFillSolid, 20000, 100000, 0);
    // A 50 mm square outline on the given layer, closed by repeating its first point.
    plane.Outline() = {CPoint(0, 0), CPoint(50 * kMm, 0), CPoint(50 * kMm, 50 * kMm), CPoint(0, 50 * kMm), CPoint(0, 0)};
    return nets.TestSeedPoint(x, y, plane);
  }
};

TEST(NetListOpsTest, SeedPointNeedsRoomForAPadClearOfOtherNetsAndTheOutline) {
  SeedFixture d;
  EXPECT_FALSE(d.Seed(1, 25 * kMm, 25 * kMm + 50000));   // 0.5 mm from the track
  EXPECT_TRUE(d.Seed(1, 25 * kMm, 25 * kMm + 150000));   // 1.5 mm from it
  EXPECT_TRUE(d.Seed(1, 25 * kMm, 25 * kMm + 50000, 2));  // the plane's own net
  // A seed 0.5 mm inside the outline fails on copper, like a seed 0.5 mm from the other net's
  // track.
  EXPECT_FALSE(d.Seed(1, 50000, 10 * kMm));              // 0.5 mm from the outline
  EXPECT_FALSE(d.Seed(1, 60 * kMm, 10 * kMm));           // outside
  EXPECT_TRUE(d.Seed(2, 25 * kMm, 25 * kMm + 50000));    // the track is on layer 1
  // On a non-copper layer the same 0.5 mm from the outline passes; only a seed outside the outline
  // fails there.
  EXPECT_TRUE(d.Seed(21, 50000, 25 * kMm));              // non-copper: only the outline counts
  EXPECT_FALSE(d.Seed(21, 60 * kMm, 10 * kMm));
}

// A pin on the bottom side has its top pad on layer 2.
TEST(NetListOpsTest, SeedPointSeesBottomSidePinsOnTheirMirroredLayer) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    SeedFixture d;
    d.doc.AddComponent("R1", {d.PinAt(30 * kMm, 10 * kMm, d.smt, mirrored)});
    d.doc.padNets[0] = {2};
    d.doc.RebuildNetPins();
    // The box is recalculated after the pin is added, so the net's extent includes the pad.
    d.Net(2).CalcBoundingBox(&d.doc);
    // A seed 0.8 mm from the pad's centre is blocked only on the layer the pad lies on: layer 1
    // when the pin is upright, layer 2 when it is mirrored.
    EXPECT_EQ(d.Seed(2, 30 * kMm + 80000, 10 * kMm), !mirrored);
    EXPECT_EQ(d.Seed(1, 30 * kMm + 80000, 10 * kMm), mirrored);
  }
}

}  // namespace net_list_ops_test
