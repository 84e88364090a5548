// The netlist rebuilds from copper: Rebuild from Tracks, Update from NetPins and All Nets to Net 0,
// in the three growth modes, checked case by case and, on random boards, against a literal
// transcription of the first description (every grown object scanning every pin and point).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FakeNetOpsDocument.h"
#include "NetQueries.h"
#include "SameNets.h"
#include "core/Drc1.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace rebuild_test {

constexpr int kMm = 100000;
using V = std::vector<int>;
using Pad = FakeNetOpsDocument::PlacedPad;

// A design: its net list and document, with the padstacks of the tests.
struct Design {
  Design() {
    tht = doc.AddGeneralPad("THT", 60000);  // copper on both sides
    via = doc.AddVia("VIA", 30000);
    smt = doc.AddTopPad("SMT", 50000);  // copper on the top slot only
    oval = doc.padStacks.AddPadStack("OVAL", PAD_OVAL, -150000, -50000, 150000, 50000, 0, 0,
                                     CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    big = doc.padStacks.AddPadStack("BIG", PAD_SQUARE, -250000, -250000, 250000, 250000, 0, 0,
                                    CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  }
  Pad PinAt(int xMm10, int yMm10, int padStack = -1, bool mirrored = false, int rotation = 0) const {
    Pad p;
    p.x = xMm10 * kMm / 10;
    p.y = yMm10 * kMm / 10;
    p.padStack = padStack < 0 ? tht : padStack;
    p.mirrored = mirrored;
    p.rotation = rotation;
    return p;
  }
  CNet& Net(int n) { return *nets.GetNet(n); }
  // A new net (net 0's rules) holding nothing yet.
  int AddNet(const std::string& name) { return nets.AddNet(name); }

  CNetArray nets;
  FakeNetOpsDocument doc{nets};
  ScriptedShell shell;
  ShellScope shellScope{shell};
  int tht = 0, via = 0, smt = 0, oval = 0, big = 0;
};

// A run of track points in tenths of a millimetre: the first starts it (pen 0), the others use pen.
void AddRun(CNet& net, std::vector<std::pair<int, int>> pts, int layer, int pen = 1) {
  for (size_t i = 0; i < pts.size(); ++i) {
    net.AddTrackPoint(pts[i].first * kMm / 10, pts[i].second * kMm / 10, layer, i == 0 ? 0 : pen);
  }
}

void Via(CNet& net, int xMm10, int yMm10, int padStack, bool mirrored = false, int rotation = 0) {
  net.AddVia(xMm10 * kMm / 10, yMm10 * kMm / 10, padStack, rotation, mirrored);
}

std::vector<CPoint> Positions(const CNet& net) {
  std::vector<CPoint> v;
  for (const NetRec& p : net.GetPoints()) v.emplace_back(p.x, p.y);
  return v;
}

CPoint At(int xMm10, int yMm10) { return CPoint(xMm10 * kMm / 10, yMm10 * kMm / 10); }

// (component, pad) of every pin of the net.
std::vector<std::pair<int, int>> PinIds(const CNet& net) {
  std::vector<std::pair<int, int>> v;
  for (const CmpPadRec& pin : net.GetPins()) v.emplace_back(pin.component, pin.pad);
  return v;
}

int NetOfPoint(const CNetArray& nets, CPoint pos) {
  for (int n = 0; n < nets.GetSize(); ++n) {
    for (const NetRec& p : nets.GetNet(n)->GetPoints()) {
      if (CPoint(p.x, p.y) == pos) return n;
    }
  }
  return -1;
}

// --- Rebuild from Tracks ---

TEST(RebuildTest, PinsJoinedByViaAndTwoRunsMakeOneNetAndALonePinItsOwn) {
  Design d;
  d.doc.AddComponent("U1", {d.PinAt(100, 100), d.PinAt(600, 600)});
  d.doc.AddComponent("U2", {d.PinAt(300, 100)});
  const int old1 = d.AddNet("OLD1");
  const int old2 = d.AddNet("OLD2");
  d.doc.padNets[0] = {old2, old2};
  d.doc.padNets[1] = {old1};
  d.doc.RebuildNetPins();
  Via(d.Net(0), 200, 100, d.via);
  AddRun(d.Net(old1), {{100, 100}, {150, 100}, {200, 100}}, 1);
  AddRun(d.Net(old2), {{200, 100}, {300, 100}}, 2);
  AddRun(d.Net(0), {{800, 800}, {900, 800}}, 1);  // touches nothing
  d.nets.NetErrArrAdd(CNetErrorRec());

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  ASSERT_EQ(d.nets.GetSize(), 3);
  EXPECT_EQ(d.Net(1).GetName(), "1");
  EXPECT_EQ(d.Net(2).GetName(), "2");
  // Net 0's own points come first, then those of the former nets in order.
  EXPECT_EQ(Positions(d.Net(1)),
            std::vector<CPoint>({At(200, 100), At(100, 100), At(150, 100), At(200, 100), At(200, 100), At(300, 100)}));
  EXPECT_EQ(PinIds(d.Net(1)), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  EXPECT_EQ(PinIds(d.Net(2)), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(d.Net(2).GetPointCount(), 0);
  EXPECT_EQ(Positions(d.Net(0)), std::vector<CPoint>({At(800, 800), At(900, 800)}));
  EXPECT_EQ(d.doc.padNets[0], V({1, 2}));
  EXPECT_EQ(d.doc.padNets[1], V({1}));
  // Sub-nets are numbered afresh: the new net is one island with nothing left to route.
  EXPECT_EQ(d.Net(1).GetSubNetCount(), 1);
  EXPECT_EQ(d.Net(1).GetToDo(), 0);
  EXPECT_EQ(d.nets.GetErrorCount(), 0);
  EXPECT_EQ(d.nets.GetSelCount(), 0);
  EXPECT_EQ(d.Net(1).GetSelectedCount(), 0);
  EXPECT_EQ(d.Net(0).GetSelectedCount(), 0);
}

TEST(RebuildTest, ARunTouchingAPinAnywhereJoinsWholeWithWhatTouchesItsSegments) {
  Design d;
  d.doc.AddComponent("U1", {d.PinAt(500, 500)});
  CNet& n0 = d.Net(0);
  AddRun(n0, {{400, 400}, {500, 400}, {500, 600}, {600, 600}}, 1);  // the middle segment crosses the pin
  Via(n0, 600, 600, d.via);                                     // at the run's last point
  AddRun(n0, {{600, 600}, {700, 600}}, 2);                         // from the via on the other side
  AddRun(n0, {{450, 350}, {450, 450}}, 1);                         // crosses the run's first segment
  AddRun(n0, {{450, 350}, {450, 450}}, 2);                         // the same place on the other side
  Via(n0, 900, 900, d.via);
  AddRun(n0, {{900, 900}, {950, 900}}, 1);  // joined to the loose via only

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  ASSERT_EQ(d.nets.GetSize(), 2);
  EXPECT_EQ(d.Net(1).GetPointCount(), 9);
  EXPECT_EQ(Positions(d.Net(0)),
            std::vector<CPoint>({At(450, 350), At(450, 450), At(900, 900), At(900, 900), At(950, 900)}));
}

struct BottomCase {
  const char* name;
  bool freePad;   // the bottom object is a free pad (else a component pin)
  bool mirrored;  // placed on the bottom side
  bool joins;
};

class RebuildBottomSideTest : public ::testing::TestWithParam<BottomCase> {};

// A top-only pad placed on the bottom side has its copper on layer 2, where it meets bottom tracks.
TEST_P(RebuildBottomSideTest, TopSlotPadJoinsBottomTracksOnlyWhenMirrored) {
  const BottomCase& c = GetParam();
  Design d;
  d.doc.AddComponent("J1", {d.PinAt(100, 100), d.PinAt(300, 100)});
  if (c.freePad) {
    Via(d.Net(0), 200, 100, d.smt, c.mirrored, 90000);
  } else {
    d.doc.AddComponent("R1", {d.PinAt(200, 100, d.smt, c.mirrored, 90000)});
  }
  // Two bottom tracks from the pins end 0.3 mm either side of the pad's centre, apart from each
  // other.
  AddRun(d.Net(0), {{100, 100}, {197, 100}}, 2);
  AddRun(d.Net(0), {{203, 100}, {300, 100}}, 2);

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  EXPECT_EQ(NetOfPin(d.nets, 0, 0) == NetOfPin(d.nets, 0, 1), c.joins);
  // The tracks always leave net 0 with the pins they start at; the free pad only when it joins.
  EXPECT_EQ(d.Net(0).GetPointCount(), c.freePad && !c.joins ? 1 : 0);
  if (!c.freePad) {
    EXPECT_EQ(NetOfPin(d.nets, 1, 0) == NetOfPin(d.nets, 0, 0), c.joins);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, RebuildBottomSideTest,
                         ::testing::Values(BottomCase{"FreePadBottom", true, true, true},
                                           BottomCase{"FreePadTop", true, false, false},
                                           BottomCase{"PinBottom", false, true, true},
                                           BottomCase{"PinTop", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RebuildTest, OldPadNetsAreDiscardedAndNamesInUseSkipped) {
  Design d;
  d.doc.AddComponent("U1", {d.PinAt(100, 100), d.PinAt(300, 100), d.PinAt(500, 100)});
  d.AddNet("X");
  d.AddNet("Y");
  d.doc.padNets[0] = {2, 2, 1};
  d.doc.RebuildNetPins();
  d.Net(0).SetName("2");

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  ASSERT_EQ(d.nets.GetSize(), 4);
  EXPECT_EQ(d.Net(1).GetName(), "1");
  EXPECT_EQ(d.Net(2).GetName(), "3");
  EXPECT_EQ(d.Net(3).GetName(), "4");
  EXPECT_EQ(d.doc.padNets[0], V({1, 2, 3}));
  // New nets take net 0's rules and pens.
  EXPECT_EQ(d.Net(2).GetMinWidth(), d.Net(0).GetMinWidth());
  EXPECT_EQ(d.Net(2).GetMinSpace(), d.Net(0).GetMinSpace());
  EXPECT_EQ(d.Net(2).GetPenTable(), d.Net(0).GetPenTable());
}

// Pads meet across a border of the spatial index's 20 mm cells; an oval reaches as far as its
// turned length; a via wholly inside a large pad is joined though no edges cross.
TEST(RebuildTest, CellBordersOvalPadsAndCopperInsideCopper) {
  Design d;
  d.doc.AddComponent("A", {d.PinAt(199, 100), d.PinAt(400, 100, d.oval, false, 0)});
  d.doc.AddComponent("B", {d.PinAt(400, 600, d.oval, false, 90000), d.PinAt(800, 600, d.big)});
  CNet& n0 = d.Net(0);
  Via(n0, 201, 100, d.via);   // overlaps pin A0 across x = 20 mm
  Via(n0, 400, 112, d.via);   // 1.2 mm below an oval lying flat: apart
  Via(n0, 400, 612, d.via);   // 1.2 mm below an oval standing up: on it
  Via(n0, 810, 610, d.via);   // inside the big square pad

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  EXPECT_EQ(NetOfPoint(d.nets, At(201, 100)), NetOfPin(d.nets, 0, 0));
  EXPECT_EQ(NetOfPoint(d.nets, At(400, 112)), 0);
  EXPECT_EQ(NetOfPoint(d.nets, At(400, 612)), NetOfPin(d.nets, 1, 0));
  EXPECT_EQ(NetOfPoint(d.nets, At(810, 610)), NetOfPin(d.nets, 1, 1));
}

TEST(RebuildTest, PadsMeetingOnlyOnADisabledLayerStayApart) {
  Design d;
  d.doc.AddComponent("A", {d.PinAt(100, 100, d.smt), d.PinAt(108, 100, d.smt)});
  d.doc.layers.GetLayer(1)->SetEnabled(false);
  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));
  EXPECT_EQ(d.nets.GetSize(), 3);
  d.doc.layers.GetLayer(1)->SetEnabled(true);
  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));
  EXPECT_EQ(d.nets.GetSize(), 2);
}

// One run of more points than a fixed pending list of 10000 would hold, all pended at once.
TEST(RebuildTest, PendingListGrowsForVeryLongRuns) {
  Design d;
  d.doc.boardWidth = 200000000;  // 2 m, so the run spreads over many cells
  d.doc.AddComponent("U1", {d.PinAt(0, 0)});
  CNet& n0 = d.Net(0);
  constexpr int kPoints = 10050;
  for (int i = 0; i < kPoints; ++i) n0.AddTrackPoint(i * 20000, (i % 2) * 20000, 1, i == 0 ? 0 : 1);
  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));
  ASSERT_EQ(d.nets.GetSize(), 2);
  EXPECT_EQ(d.Net(1).GetPointCount(), kPoints);
  EXPECT_EQ(d.Net(0).GetPointCount(), 0);
}

// --- Growth modes 2 and 3 ---

struct ModeCase {
  int kind;
  bool crossingWireJoins;  // a wire passing over the pin without a point on it
  bool wireOverWireJoins;  // a wire crossing a joined wire away from any pin
};

class RebuildModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RebuildModeTest, SchematicAndPanelWiresJoinPinsOnlyAtTheirPoints) {
  const ModeCase& c = GetParam();
  Design d;
  d.doc.designKind = c.kind;
  d.doc.AddComponent("U1", {d.PinAt(100, 100), d.PinAt(200, 100)});
  CNet& n0 = d.Net(0);
  AddRun(n0, {{100, 100}, {150, 100}, {200, 100}}, 1);  // starts on pin 0, ends on pin 1
  AddRun(n0, {{100, 50}, {100, 150}}, 1);               // across pin 0, no point on it
  AddRun(n0, {{150, 50}, {150, 90}, {150, 150}}, 1);    // across the first wire
  Via(n0, 200, 100, d.via);                          // on pin 1: pads never join in these modes

  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));

  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 1);
  EXPECT_EQ(NetOfPin(d.nets, 0, 1), 1);  // through the wire's last point
  EXPECT_EQ(NetOfPoint(d.nets, At(150, 100)), 1);
  EXPECT_EQ(NetOfPoint(d.nets, At(100, 50)), c.crossingWireJoins ? 1 : 0);
  EXPECT_EQ(NetOfPoint(d.nets, At(150, 50)), c.wireOverWireJoins ? 1 : 0);
  EXPECT_EQ(d.Net(0).GetViaCount(), c.kind == 1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RebuildModeTest,
                         ::testing::Values(ModeCase{1, true, true}, ModeCase{2, false, false},
                                           ModeCase{3, false, false}));

TEST(RebuildTest, SchematicWireWhosePointLiesBesideThePinStaysApart) {
  Design d;
  d.doc.designKind = 3;
  d.doc.AddComponent("U1", {d.PinAt(100, 100)});  // a 0.6 mm round pad at (10, 10) mm
  CNet& n0 = d.Net(0);
  // The end dot of a 0.2 mm wire 0.75 mm from the centre stops 0.05 mm short of the pad; that of
  // a 0.3 mm wire 0.65 mm from the centre reaches it.
  n0.AddTrackPoint(10 * kMm + 75000, 10 * kMm, 1, 0);
  n0.AddTrackPoint(30 * kMm, 10 * kMm, 1, 1);
  n0.AddTrackPoint(10 * kMm + 65000, 10 * kMm, 1, 0);
  n0.AddTrackPoint(10 * kMm + 65000, 30 * kMm, 1, n0.FindPen(MmToUnits(0.3)));
  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));
  EXPECT_EQ(NetOfPoint(d.nets, CPoint(10 * kMm + 75000, 10 * kMm)), 0);
  EXPECT_EQ(NetOfPoint(d.nets, CPoint(10 * kMm + 65000, 10 * kMm)), 1);
}

// The spatial index keeps a wire's first point under its first segment; a pin just past a cell
// border (20 mm) still finds the wire starting on it.
TEST(RebuildTest, SchematicWireStartingOnAPinJustPastACellBorderJoins) {
  Design d;
  d.doc.designKind = 3;
  d.doc.AddComponent("U1", {d.PinAt(1010, 1010), d.PinAt(1100, 1100)});
  AddRun(d.Net(0), {{1010, 1010}, {1100, 1100}}, 1);
  ASSERT_TRUE(d.nets.RebuildFromTracks(d.doc));
  EXPECT_EQ(d.nets.GetSize(), 2);
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);
}

// --- Update from NetPins ---

TEST(RebuildTest, UpdateGivesEachNetTheCopperReachingItsPins) {
  Design d;
  for (int n = 1; n <= 5; ++n) d.AddNet(std::string(1, static_cast<char>('A' + n - 1)));
  d.Net(5).SetMinWidth(10000);
  d.Net(5).SetCurPenWidth(MmToUnits(0.25));
  d.doc.AddComponent("U1", {d.PinAt(100, 100)});
  d.doc.AddComponent("U2", {d.PinAt(300, 100)});
  d.doc.AddComponent("U3", {d.PinAt(600, 100)});
  d.doc.AddComponent("U4", {d.PinAt(900, 100)});
  d.doc.padNets[0] = {5};
  d.doc.padNets[3] = {2};
  d.doc.RebuildNetPins();
  AddRun(d.Net(2), {{100, 100}, {300, 100}}, 1);  // from net 5's pad to a pad of no net
  AddRun(d.Net(0), {{300, 100}, {300, 300}}, 1);  // touches only that pad of no net
  AddRun(d.Net(0), {{600, 100}, {700, 100}}, 1);  // touches only another pad of no net
  AddRun(d.Net(1), {{850, 100}, {900, 100}}, 1);  // reaches net 2's pin

  ASSERT_TRUE(d.nets.UpdateFromNetPins(d.doc));

  ASSERT_EQ(d.nets.GetSize(), 6);
  EXPECT_EQ(d.Net(5).GetName(), "E");
  EXPECT_EQ(Positions(d.Net(5)), std::vector<CPoint>({At(300, 100), At(300, 300), At(100, 100), At(300, 100)}));
  EXPECT_EQ(Positions(d.Net(2)), std::vector<CPoint>({At(850, 100), At(900, 100)}));
  EXPECT_EQ(Positions(d.Net(0)), std::vector<CPoint>({At(600, 100), At(700, 100)}));
  // The pads keep their nets: the one of no net stays a pin of net 0.
  EXPECT_EQ(d.doc.padNets[1], V({0}));
  EXPECT_EQ(NetOfPin(d.nets, 1, 0), 0);
  EXPECT_EQ(NetOfPin(d.nets, 0, 0), 5);
  // Rules and current pen width stay; the pen table is net 0's.
  EXPECT_EQ(d.Net(5).GetMinWidth(), 10000);
  EXPECT_EQ(d.Net(5).GetCurPenWidth(), MmToUnits(0.25));
  EXPECT_EQ(d.Net(5).GetPenTable(), d.Net(0).GetPenTable());
  for (const NetRec& p : d.Net(5).GetPoints()) {
    if (p.GetPen() >= 1) {
      EXPECT_EQ(d.Net(5).GetPenWidth(p.GetPen()), MmToUnits(0.2));
    }
  }
}

TEST(RebuildTest, UpdateLetsTheEarlierNetKeepCopperThatTwoNetsReach) {
  Design d;
  d.AddNet("A");
  d.AddNet("B");
  d.doc.AddComponent("U1", {d.PinAt(100, 100), d.PinAt(300, 100)});
  d.doc.padNets[0] = {2, 1};
  d.doc.RebuildNetPins();
  AddRun(d.Net(0), {{100, 100}, {300, 100}}, 1);  // a short between the two nets
  ASSERT_TRUE(d.nets.UpdateFromNetPins(d.doc));
  EXPECT_EQ(d.Net(1).GetPointCount(), 2);
  EXPECT_EQ(d.Net(2).GetPointCount(), 0);
  EXPECT_EQ(d.doc.padNets[0], V({2, 1}));
}

// --- All Nets to Net 0 ---

TEST(RebuildTest, AllNetsToNet0GathersEverythingInTheOrderOfTheNets) {
  for (bool deleteNets : {true, false}) {
    SCOPED_TRACE(deleteNets);
    Design d;
    d.AddNet("A");
    d.AddNet("B");
    d.doc.AddComponent("U1", {d.PinAt(100, 100), d.PinAt(300, 100)});
    d.doc.padNets[0] = {1, 2};
    d.doc.RebuildNetPins();
    AddRun(d.Net(2), {{100, 100}, {200, 100}}, 2);
    Via(d.Net(1), 500, 500, d.via, true, 45000);
    AddRun(d.Net(0), {{700, 700}, {800, 700}}, 1);
    d.Net(1).SetPointAutoRouted(0, true);
    const int rotation = d.Net(1).GetPointRotation(0);
    d.nets.NetErrArrAdd(CNetErrorRec());

    ASSERT_TRUE(d.nets.AllNetsToNet0(d.doc, deleteNets));

    EXPECT_EQ(d.nets.GetSize(), deleteNets ? 1 : 3);
    EXPECT_EQ(Positions(d.Net(0)),
              std::vector<CPoint>({At(700, 700), At(800, 700), At(500, 500), At(100, 100), At(200, 100)}));
    const NetRec& via = d.Net(0).GetPoint(2);
    EXPECT_EQ(via.GetPadStack(), d.via);
    EXPECT_TRUE(via.IsMirrored());
    EXPECT_TRUE(via.IsAutoRouted());
    EXPECT_EQ(via.GetRotation(), rotation);
    EXPECT_EQ(d.Net(0).GetPoint(4).GetLayer(), 2);
    EXPECT_EQ(d.Net(0).GetPinCount(), 2);
    EXPECT_EQ(d.doc.padNets[0], V({0, 0}));
    EXPECT_EQ(d.nets.GetErrorCount(), 0);
    if (!deleteNets) {
      EXPECT_EQ(d.Net(2).GetName(), "B");
      EXPECT_EQ(d.Net(2).GetPointCount(), 0);
      EXPECT_EQ(d.Net(2).GetPinCount(), 0);
    }
    // The box holds the gathered copper.
    EXPECT_TRUE(d.Net(0).IntersectsRect(CRect(At(799, 699).x, At(799, 699).y, At(801, 701).x, At(801, 701).y)));
  }
}

// --- Track widths on the way into net 0 ---

TEST(RebuildTest, WidthsMissingFromNet0AreAddedSoNoCopperLosesItsWidth) {
  Design d;
  const int n = d.AddNet("A");
  const int pen = d.Net(n).FindOrAddPen(MmToUnits(0.15));
  AddRun(d.Net(n), {{100, 100}, {200, 100}}, 1, pen);
  ASSERT_TRUE(d.nets.AllNetsToNet0(d.doc, true));
  EXPECT_EQ(d.Net(0).GetPointPenWidth(1), MmToUnits(0.15));
  EXPECT_TRUE(d.shell.messages.empty());
}

TEST(RebuildTest, RefusedWithNothingChangedWhenNet0HasNoRoomForTheWidths) {
  Design d;  // net 0 holds pen 0 and 13 widths: room for two more
  for (int w : {11000, 12000, 13000}) {
    const int n = d.AddNet("W" + std::to_string(w));
    AddRun(d.Net(n), {{100, 100}, {200, 100}}, 1, d.Net(n).FindOrAddPen(w));
  }
  d.doc.AddComponent("U1", {d.PinAt(100, 100)});
  d.doc.padNets[0] = {2};
  const std::vector<uint32_t> pens = d.Net(0).GetPenTable();

  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    d.shell.messages.clear();
    const bool done = op == 0   ? d.nets.RebuildFromTracks(d.doc)
                      : op == 1 ? d.nets.UpdateFromNetPins(d.doc)
                                : d.nets.AllNetsToNet0(d.doc, true);
    EXPECT_FALSE(done);
    ASSERT_EQ(d.shell.messages.size(), 1u);
    for (int w : {11000, 12000, 13000}) {
      EXPECT_NE(d.shell.messages[0].text.find(FormatLength(1, w)), std::string::npos) << d.shell.messages[0].text;
    }
    EXPECT_EQ(d.nets.GetSize(), 4);
    EXPECT_EQ(d.Net(0).GetPointCount(), 0);
    EXPECT_EQ(d.Net(2).GetPointCount(), 2);
    EXPECT_EQ(d.Net(0).GetPenTable(), pens);
    EXPECT_EQ(d.doc.padNets[0], V({2}));
    EXPECT_EQ(d.doc.deselectCount, 0);
  }
}

// --- The literal transcription ---

// The rebuilds as first described: every grown object scans all pins and all points of net 0,
// pins join pins by recursion, the marks live in the sub-net words, the pending list may hold
// repeats and is searched linearly, and each net's grown points leave net 0 before the next net
// grows. The indexed rebuild must give exactly its results. (Boards here keep net 0's widths and
// well-formed tracks: every run starts with a pen-0 track point.)
class LiteralRebuild {
 public:
  LiteralRebuild(CNetArray& nets, FakeNetOpsDocument& doc, int mode)
      : m_nets(nets), m_doc(doc), m_mode(mode), m_pads(doc.padStacks) {}

  void RebuildFromTracks() {
    m_keep = false;
    Collect(false);
    CNet& net0 = Net0();
    ClearMarks();
    m_cur = 0;
    const int minW = net0.GetMinWidth(), maxW = net0.GetMaxWidth(), space = net0.GetMinSpace();
    for (int i = 0; i < net0.GetPinCount(); ++i) {
      if (net0.GetPinSubNet(i) != 0) continue;
      ++m_cur;
      m_nets.AddNetWithRules(m_nets.GetNewNetName(m_cur), minW, maxW, space);
      m_nets.GetNet(m_cur)->SetPenTable(net0.GetPenTable());
      GrowSeed(i);
      MoveSelectedPoints();
    }
    net0.SetCursor(0);
    m_nets.CalcBoundingBoxes();
    m_doc.RebuildNetPins();
    m_doc.DeselectAll();
    m_nets.UpdateAllSubNets();
  }

  void UpdateFromNetPins() {
    m_keep = true;
    Collect(true);
    CNet& net0 = Net0();
    ClearMarks();
    for (int n = 1; n < m_nets.GetSize(); ++n) {
      CNet& net = *m_nets.GetNet(n);
      const int width = net.GetCurPenWidth();
      net.SetPenTable(net0.GetPenTable());
      m_cur = n;
      const int first = net0.GetPinCount();
      for (const CmpPadRec& pin : net.GetPins()) {
        net0.AddPinRec(pin);
        net0.SetPinSubNet(net0.GetPinCount() - 1, 0);
      }
      for (int i = first; i < net0.GetPinCount(); ++i) GrowSeed(i);
      net.SetCurPenWidth(width);
      MoveSelectedPoints();
    }
    m_nets.CalcBoundingBoxes();
    m_doc.RebuildNetPins();
    m_doc.DeselectAll();
    m_nets.UpdateAllSubNets();
    net0.SetCursor(0);
  }

 private:
  void Collect(bool update) {
    m_doc.DeselectAll();
    if (!update) {
      for (int c = 0; c < m_doc.GetComponentCount(); ++c) {
        for (size_t p = 0; p < m_doc.padNets[c].size(); ++p) m_doc.SetComponentPadNet(c, static_cast<int>(p), 0);
      }
    }
    CNet& net0 = Net0();
    for (int n = 1; n < m_nets.GetSize(); ++n) {
      const CNet& net = *m_nets.GetNet(n);
      for (int k = 0; k < net.GetPointCount(); ++k) {
        const int i = net0.GetPointCount();
        net0.InsertPoint(i);
        net0.SetPointPos(i, net.GetPoint(k).x, net.GetPoint(k).y);
        if (net.GetPointPadStack(k) < 0) {
          net0.SetPointLayer(i, net.GetPointLayer(k));
          net0.SetPointPenByWidth(i, net.GetPointPenWidth(k));
        } else {
          net0.SetPointPadStack(i, net.GetPointPadStack(k));
        }
        net0.SetPointMirror(i, net.IsPointMirrored(k));
        net0.SetPointRotation(i, net.GetPointRotation(k));
        net0.SetPointAutoRouted(i, net.IsPointAutoRouted(k));
        net0.SetPointNew(i, net.IsPointNew(k));
      }
    }
    if (update) {
      for (int n = 1; n < m_nets.GetSize(); ++n) {
        CNet& net = *m_nets.GetNet(n);
        while (net.GetPointCount() > 0) net.DeletePoint(net.GetPointCount() - 1);
      }
    } else {
      while (m_nets.GetSize() > 1) m_nets.DeleteNet(m_nets.GetSize() - 1);
    }
    m_doc.RebuildNetPins();
  }

  void ClearMarks() {
    CNet& net0 = Net0();
    for (int i = 0; i < net0.GetPinCount(); ++i) net0.SetPinSubNet(i, 0);
    for (int k = 0; k < net0.GetPointCount(); ++k) net0.SetPointSubNet(k, 0);
    m_pending.clear();
  }

  void GrowSeed(int i) {
    m_pending.clear();
    if (m_mode == 1) {
      GrowFromPin(i);
    } else {
      GrowFromPinVertices(i);
    }
    while (!m_pending.empty()) {
      const int k = m_pending.back();
      m_pending.pop_back();
      if (m_mode == 1) {
        GrowFromPoint(k);
      } else {
        GrowFromVertex(k);
      }
    }
  }

  void MoveSelectedPoints() {
    CNet& net0 = Net0();
    CNet& dest = *m_nets.GetNet(m_cur);
    for (int k = 0; k < net0.GetPointCount(); ++k) {
      if (!net0.IsPointSelected(k)) continue;
      NetRec rec = net0.GetPoint(k);
      rec.subNet = 0;
      dest.AppendPointRec(rec);
    }
    dest.SetCursor(0);
    for (int k = net0.GetPointCount() - 1; k >= 0; --k) {
      if (net0.IsPointSelected(k)) net0.DeletePoint(k);
    }
  }

  bool LayerOn(int l) const { return l >= 1 && l <= 16 && m_doc.layers.IsLayerEnabled(l); }
  const CPad* PadOn(int padStack, bool mirrored, int l) const {
    return m_pads.GetPad(padStack, mirrored ? LayerMirrorMap[l] : l);
  }
  static int Rot(int rotation, const CPad& pad) { return static_cast<int>((static_cast<int64_t>(rotation) + pad.GetAngle()) % 360000); }
  void SetPad(const CPad& pad, int x, int y, bool mirrored, int rotation) {
    const CRect& r = pad.GetRect();
    m_drc.SetShape(pad.GetShapeKind(), r.left, r.top, r.right, r.bottom, x, y, mirrored, Rot(rotation, pad), 0);
  }
  bool Overlaps(const CPad& pad, int x, int y, bool mirrored, int rotation) const {
    return m_drc.Overlaps(pad.GetShapeKind(), pad.GetRect(), x, y, mirrored, Rot(rotation, pad), 0) != 0;
  }
  int HalfWidthOfPen(int pen) const { return static_cast<int>(static_cast<uint32_t>(Net0().GetPenWidth(pen)) / 2u); }
  CNet& Net0() const { return *m_nets.GetNet(0); }
  bool Touches(int k) const {
    const CNet& n0 = Net0();
    return m_drc.TouchesTrack(n0.GetPoint(k - 1).x, n0.GetPoint(k - 1).y, n0.GetPoint(k).x, n0.GetPoint(k).y,
                              HalfWidthOfPen(n0.GetPointPen(k)));
  }

  void PushPoint(int i) { m_pending.push_back(i); }

  int PushTrackRun(int k) {
    const CNet& n0 = Net0();
    int s = k;
    while (s > 0 && n0.GetPointPen(s) >= 1) --s;
    int last = s;
    while (last + 1 < n0.GetPointCount() && n0.GetPointPen(last + 1) >= 1) ++last;
    if (n0.GetPointSubNet(s) != 0 || std::find(m_pending.begin(), m_pending.end(), s) != m_pending.end()) return last;
    for (int i = s; i <= last; ++i) PushPoint(i);
    return last;
  }

  void MarkPin(int i) {
    CNet& n0 = Net0();
    n0.SetPinSubNet(i, m_cur);
    if (!m_keep) m_doc.SetComponentPadNet(n0.GetPin(i).component, n0.GetPin(i).pad, m_cur);
  }

  void GrowFromPin(int i) {
    CNet& n0 = Net0();
    if (n0.GetPinSubNet(i) != 0) return;
    MarkPin(i);
    const CmpPadRec pi = n0.GetPin(i);
    for (int j = 0; j < n0.GetPinCount(); ++j) {
      if (n0.GetPinSubNet(j) != 0) continue;
      for (int l = 1; l <= 16; ++l) {
        if (!LayerOn(l)) continue;
        const CPad* a = PadOn(pi.padStack, pi.IsMirrored(), l);
        if (!a) continue;
        SetPad(*a, pi.x, pi.y, pi.IsMirrored(), pi.rotation);
        const CmpPadRec pj = n0.GetPin(j);
        const CPad* b = PadOn(pj.padStack, pj.IsMirrored(), l);
        if (b && Overlaps(*b, pj.x, pj.y, pj.IsMirrored(), pj.rotation)) {
          GrowFromPin(j);
          break;
        }
      }
    }
    for (int k = 1; k < n0.GetPointCount(); ++k) {
      if (n0.GetPointSubNet(k) != 0 || n0.GetPointPen(k) < 1) continue;
      const int l = n0.GetPointLayer(k);
      if (!LayerOn(l)) continue;
      const CPad* a = PadOn(pi.padStack, pi.IsMirrored(), l);
      if (!a) continue;
      SetPad(*a, pi.x, pi.y, pi.IsMirrored(), pi.rotation);
      if (Touches(k)) k = PushTrackRun(k);
    }
    for (int m = 0; m < n0.GetPointCount(); ++m) {
      const NetRec p = n0.GetPoint(m);
      if (!p.IsPadPoint() || p.subNet != 0) continue;
      for (int l = 1; l <= 16; ++l) {
        if (!LayerOn(l)) continue;
        const CPad* a = PadOn(pi.padStack, pi.IsMirrored(), l);
        const CPad* b = PadOn(p.GetPadStack(), p.IsMirrored(), l);
        if (!a || !b) continue;
        SetPad(*a, pi.x, pi.y, pi.IsMirrored(), pi.rotation);
        if (Overlaps(*b, p.x, p.y, p.IsMirrored(), p.GetRotation())) PushPoint(m);
      }
    }
  }

  void GrowFromPoint(int k) {
    CNet& n0 = Net0();
    if (n0.GetPointSubNet(k) != 0) return;
    n0.SetPointSubNet(k, m_cur);
    n0.SelectPoint(k, true);
    const NetRec pk = n0.GetPoint(k);
    if (pk.IsTrackPoint()) {
      const int l = pk.GetLayer();
      if (!LayerOn(l) || pk.GetPen() < 1 || k < 1) return;
      const NetRec prev = n0.GetPoint(k - 1);
      auto setSegment = [&] { m_drc.SetSegment(prev.x, prev.y, pk.x, pk.y, HalfWidthOfPen(pk.GetPen())); };
      for (int j = 0; j < n0.GetPinCount(); ++j) {
        const CmpPadRec pj = n0.GetPin(j);
        if (n0.GetPinSubNet(j) != 0) continue;
        const CPad* b = PadOn(pj.padStack, pj.IsMirrored(), l);
        setSegment();
        if (b && Overlaps(*b, pj.x, pj.y, pj.IsMirrored(), pj.rotation)) GrowFromPin(j);
      }
      for (int m = 0; m < n0.GetPointCount(); ++m) {
        const NetRec p = n0.GetPoint(m);
        if (!p.IsPadPoint() || p.subNet != 0) continue;
        const CPad* b = PadOn(p.GetPadStack(), p.IsMirrored(), l);
        setSegment();
        if (b && Overlaps(*b, p.x, p.y, p.IsMirrored(), p.GetRotation())) PushPoint(m);
      }
      for (int m = 1; m < n0.GetPointCount(); ++m) {
        const NetRec p = n0.GetPoint(m);
        if (p.subNet != 0 || p.GetPen() < 1 || p.GetLayer() != l) continue;
        setSegment();
        if (Touches(m)) m = PushTrackRun(m);
      }
      return;
    }
    for (int j = 0; j < n0.GetPinCount(); ++j) {
      if (n0.GetPinSubNet(j) != 0) continue;
      const CmpPadRec pj = n0.GetPin(j);
      for (int l = 1; l <= 16; ++l) {
        if (!LayerOn(l)) continue;
        const CPad* a = PadOn(pk.GetPadStack(), pk.IsMirrored(), l);
        const CPad* b = PadOn(pj.padStack, pj.IsMirrored(), l);
        if (!a || !b) continue;
        SetPad(*a, pk.x, pk.y, pk.IsMirrored(), pk.GetRotation());
        if (Overlaps(*b, pj.x, pj.y, pj.IsMirrored(), pj.rotation)) {
          GrowFromPin(j);
          break;
        }
      }
    }
    for (int m = 0; m < n0.GetPointCount(); ++m) {
      const NetRec p = n0.GetPoint(m);
      if (!p.IsPadPoint() || p.subNet != 0) continue;
      for (int l = 1; l <= 16; ++l) {
        if (!LayerOn(l)) continue;
        const CPad* a = PadOn(pk.GetPadStack(), pk.IsMirrored(), l);
        const CPad* b = PadOn(p.GetPadStack(), p.IsMirrored(), l);
        if (!a || !b) continue;
        SetPad(*a, pk.x, pk.y, pk.IsMirrored(), pk.GetRotation());
        if (Overlaps(*b, p.x, p.y, p.IsMirrored(), p.GetRotation())) PushPoint(m);
      }
    }
    for (int m = 1; m < n0.GetPointCount(); ++m) {
      const NetRec p = n0.GetPoint(m);
      if (p.subNet != 0 || p.GetPen() < 1 || !LayerOn(p.GetLayer())) continue;
      const CPad* a = PadOn(pk.GetPadStack(), pk.IsMirrored(), p.GetLayer());
      if (!a) continue;
      SetPad(*a, pk.x, pk.y, pk.IsMirrored(), pk.GetRotation());
      if (Touches(m)) m = PushTrackRun(m);
    }
  }

  // The half-width of the dot at point k; -1 for a run's first point at the end of the list.
  int DotHalfWidth(int k) const {
    const CNet& n0 = Net0();
    int pen = n0.GetPointPen(k);
    if (pen < 1) {
      if (k + 1 >= n0.GetPointCount()) return -1;
      pen = n0.GetPointPen(k + 1);
    }
    return HalfWidthOfPen(pen);
  }

  void GrowFromPinVertices(int i) {
    CNet& n0 = Net0();
    if (n0.GetPinSubNet(i) != 0) return;
    MarkPin(i);
    const CmpPadRec pi = n0.GetPin(i);
    for (int k = 0; k < n0.GetPointCount(); ++k) {
      const NetRec p = n0.GetPoint(k);
      if (p.IsPadPoint() || p.subNet != 0 || !LayerOn(p.GetLayer())) continue;
      const int hw = DotHalfWidth(k);
      const CPad* a = PadOn(pi.padStack, pi.IsMirrored(), p.GetLayer());
      if (hw < 0 || !a) continue;
      SetPad(*a, pi.x, pi.y, pi.IsMirrored(), pi.rotation);
      if (m_drc.TouchesTrack(p.x, p.y, p.x, p.y, hw)) k = PushTrackRun(k);
    }
  }

  void GrowFromVertex(int k) {
    CNet& n0 = Net0();
    if (n0.GetPointSubNet(k) != 0) return;
    n0.SetPointSubNet(k, m_cur);
    n0.SelectPoint(k, true);
    const NetRec p = n0.GetPoint(k);
    if (p.IsPadPoint() || !LayerOn(p.GetLayer())) return;
    const int hw = DotHalfWidth(k);
    if (hw < 0) return;
    for (int j = 0; j < n0.GetPinCount(); ++j) {
      if (n0.GetPinSubNet(j) != 0) continue;
      const CmpPadRec pj = n0.GetPin(j);
      const CPad* b = PadOn(pj.padStack, pj.IsMirrored(), p.GetLayer());
      m_drc.SetSegment(p.x, p.y, p.x, p.y, hw);
      if (b && Overlaps(*b, pj.x, pj.y, pj.IsMirrored(), pj.rotation)) GrowFromPinVertices(j);
    }
  }

  CNetArray& m_nets;
  FakeNetOpsDocument& m_doc;
  int m_mode;
  const CPadStackArray& m_pads;
  bool m_keep = false;
  int m_cur = 0;
  CDrc1 m_drc;
  std::vector<int> m_pending;
};

// A random board: components with pins of every kind, vias and free pads on either side, and
// runs on three layers, spread over nets 0..4, drawn in a 60 x 40 mm area across cell borders.
void MakeRandomBoard(Design& d, uint32_t seed) {
  std::mt19937 rng(seed);
  auto coord = [&](int range) { return static_cast<int>(rng() % static_cast<uint32_t>(range)); };
  const int rotations[] = {0, 90000, 45000, 30000, 180000};
  const int pinStacks[] = {d.tht, d.smt, d.oval, d.via};
  const int padStacks[] = {d.via, d.smt, d.tht};
  if (rng() % 3 == 0) d.doc.layers.GetLayer(3)->SetEnabled(false);
  for (int n = 1; n <= 4; ++n) {
    d.AddNet("N" + std::to_string(n));
    for (int w : {MmToUnits(0.25), MmToUnits(0.5), MmToUnits(1.0)}) d.Net(n).FindOrAddPen(w);
  }
  const int origin = 100 * kMm;
  for (int c = 0; c < 12; ++c) {
    std::vector<Pad> pads;
    const int count = 1 + coord(4);
    for (int p = 0; p < count; ++p) {
      Pad pad;
      pad.x = origin + coord(60 * kMm);
      pad.y = origin + coord(40 * kMm);
      pad.padStack = pinStacks[coord(4)];
      pad.mirrored = coord(2) == 1;
      pad.rotation = rotations[coord(5)];
      pads.push_back(pad);
    }
    d.doc.AddComponent("U" + std::to_string(c), pads);
    for (int p = 0; p < count; ++p) d.doc.padNets[c][p] = coord(3) == 0 ? 0 : coord(5);
  }
  d.doc.RebuildNetPins();
  for (int item = 0; item < 45; ++item) {
    CNet& net = d.Net(coord(5));
    if (coord(3) == 0) {
      net.AddVia(origin + coord(60 * kMm), origin + coord(40 * kMm), padStacks[coord(3)], rotations[coord(5)],
                 coord(2) == 1);
      continue;
    }
    const int layer = 1 + coord(3);
    const int pen = 1 + coord(net.GetPenCount() - 1);
    int x = origin + coord(60 * kMm), y = origin + coord(40 * kMm);
    // Wires often start or end on a pin, as in schematics; a few are single points.
    if (coord(2) == 0) {
      const auto& pads = d.doc.placedPads[coord(12)];
      const Pad& pad = pads[coord(static_cast<int>(pads.size()))];
      x = pad.x;
      y = pad.y;
    }
    const int points = coord(8) == 0 ? 1 : 2 + coord(4);
    for (int k = 0; k < points; ++k) {
      net.AddTrackPoint(x, y, layer, k == 0 ? 0 : pen);
      x = std::clamp(x + coord(16 * kMm) - 8 * kMm, origin, origin + 60 * kMm);
      y = std::clamp(y + coord(16 * kMm) - 8 * kMm, origin, origin + 40 * kMm);
    }
  }
}

void ExpectSameDesign(Design& a, Design& b) {
  ExpectSameNets(a.nets, b.nets);
  for (int n = 0; n < a.nets.GetSize(); ++n) EXPECT_EQ(a.Net(n).GetSelectedCount(), 0);
  EXPECT_EQ(a.doc.padNets, b.doc.padNets);
}

TEST(RebuildTest, IndexedRebuildEqualsTheLiteralTranscriptionOnRandomBoards) {
  int joined = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    for (int mode : {1, 3}) {
      for (bool update : {false, true}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode << " update " << update);
        Design fast, literal;
        MakeRandomBoard(fast, seed);
        MakeRandomBoard(literal, seed);
        fast.doc.designKind = literal.doc.designKind = mode;
        LiteralRebuild reference(literal.nets, literal.doc, mode);
        if (update) {
          ASSERT_TRUE(fast.nets.UpdateFromNetPins(fast.doc));
          reference.UpdateFromNetPins();
        } else {
          ASSERT_TRUE(fast.nets.RebuildFromTracks(fast.doc));
          reference.RebuildFromTracks();
        }
        ExpectSameDesign(fast, literal);
        for (int n = 1; n < fast.nets.GetSize(); ++n) joined += fast.Net(n).GetPointCount();
      }
    }
  }
  // The boards are dense enough that much copper reaches pins.
  EXPECT_GT(joined, 1000);
}

}  // namespace rebuild_test
