// The online check of edited tracks, the pin join of schematic wires, and the placement test of
// new pads and vias.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "DrcFixture.h"
#include "model/PadStackArray.h"
#include "nets/NetErrorRec.h"

namespace net_check_test {

class NetCheckTest : public DrcFixture {
 protected:
  NetCheckTest() {
    via = doc.AddVia("VIA", 30000);
    smt = doc.padStacks.AddPadStack("SMT", PAD_RECTANGLE, -60000, -30000, 60000, 30000, 0, 1, CPadStack::kUsageShape,
                                    CPadStack::kTypeBitsSmt);
    for (int i = 1; i <= 6; ++i) AddNet("N" + std::to_string(i));
  }
  // Copper of a net as it stood before the edit.
  void MarkOld(int net) {
    for (int i = 0; i < nets.GetNet(net)->GetPointCount(); ++i) nets.GetNet(net)->SetPointNew(i, false);
  }
  void Check(int net) {
    Boxes();
    nets.SetCurNet(net);
    nets.CheckEditedSegments(doc, net);
  }
  std::vector<std::tuple<int, std::string, int, std::string, int>> Summary() const {
    std::vector<std::tuple<int, std::string, int, std::string, int>> v;
    for (int i = 0; i < nets.GetErrorCount(); ++i) {
      const CNetErrorRec& e = nets.GetError(i);
      v.emplace_back(e.layer, e.objectA, e.netA, e.objectB, e.netB);
    }
    return v;
  }
  int via = 0;
  int smt = 0;
};

TEST_F(NetCheckTest, NewSegmentCrossingATrackOfAnotherNet) {
  for (int otherLayer : {1, 2}) {
    SCOPED_TRACE(otherLayer);
    nets.NetErrArrRemoveAll();
    nets.GetNet(3)->RemoveAll();
    nets.GetNet(5)->RemoveAll();
    AddTrack(5, 500000, -100000, 500000, 100000, otherLayer, 20000);
    AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
    Check(3);
    if (otherLayer == 1) {
      using Row = std::tuple<int, std::string, int, std::string, int>;
      EXPECT_EQ(Summary(), (std::vector<Row>{Row{1, "Track", 3, "Track", 5}}));
      EXPECT_EQ(nets.GetError(0).posA, CPoint(500000, 0));
      EXPECT_EQ(nets.GetError(0).posB, CPoint(500000, -100000));
    } else {
      EXPECT_EQ(nets.GetErrorCount(), 0);
    }
    EXPECT_FALSE(nets.GetNet(3)->IsPointNew(0));
    EXPECT_FALSE(nets.GetNet(3)->IsPointNew(1));
  }
}

// One record per other net and segment: the first pin of net 5 in its pin order, and net 6's pin.
TEST_F(NetCheckTest, FirstViolationPerNetAndSegment) {
  AddPin(5, 0, 0, 600000, 40000, via);
  AddPin(5, 1, 0, 200000, 40000, via);
  AddPin(6, 2, 3, 400000, -40000, via);
  AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
  Check(3);
  ASSERT_EQ(nets.GetErrorCount(), 2);
  EXPECT_EQ(nets.GetError(0).objectB, "Pad U1(1)");
  EXPECT_EQ(nets.GetError(0).posB, CPoint(600000, 40000));
  EXPECT_EQ(nets.GetError(0).posA, CPoint(600000, 0));
  EXPECT_EQ(nets.GetError(1).objectB, "Pad U3(4)");
  EXPECT_EQ(nets.GetError(1).netB, 6);
}

TEST_F(NetCheckTest, NetZeroCopperCountsAsAnotherNet) {
  AddTrack(0, 0, 30000, 1000000, 30000, 1, 20000);
  AddPadPoint(0, 2 * kMm, 40000, via);
  AddTrack(3, 0, 0, 3 * kMm, 0, 1, 20000);
  Check(3);
  using Row = std::tuple<int, std::string, int, std::string, int>;
  // One record for net 0: its via comes before its track.
  EXPECT_EQ(Summary(), (std::vector<Row>{Row{1, "Track", 3, "Via", 0}}));
}

TEST_F(NetCheckTest, OnlyNewSegmentsAreTestedAndTheirMarksCleared) {
  AddTrack(5, 500000, -100000, 500000, 100000, 1, 20000);
  AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
  AddPadPoint(3, 500000, 0, via);
  MarkOld(3);
  AddTrack(3, 0, 5 * kMm, 1000000, 5 * kMm, 1, 20000);
  nets.GetNet(3)->SetPointNew(2, true);  // a moved via: its mark goes, but it is no segment
  Check(3);
  EXPECT_EQ(nets.GetErrorCount(), 0);
  for (int i = 0; i < nets.GetNet(3)->GetPointCount(); ++i) EXPECT_FALSE(nets.GetNet(3)->IsPointNew(i)) << i;
}

TEST_F(NetCheckTest, GroupClearanceWidensTheSegment) {
  doc.groupSpace[1] = 100000;
  AddTrack(5, 0, 100000, 1000000, 100000, 1, 20000);  // 80000 between the edges
  AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
  for (int group : {1, 0}) {
    SCOPED_TRACE(group);
    nets.GetNet(3)->SetGroup(1);
    nets.GetNet(5)->SetGroup(group);
    for (int i = 0; i < 2; ++i) nets.GetNet(3)->SetPointNew(i, true);
    Check(3);
    EXPECT_EQ(nets.GetErrorCount(), group == 1 ? 0 : 1);
  }
}

TEST_F(NetCheckTest, BottomSidePinIsTestedOnTheMirroredLayer) {
  AddPin(5, 0, 0, 500000, 0, smt, 0, true);
  for (int layer : {1, 2}) {
    SCOPED_TRACE(layer);
    nets.GetNet(3)->RemoveAll();
    AddTrack(3, 0, 0, 1000000, 0, layer, 20000);
    Check(3);
    EXPECT_EQ(nets.GetErrorCount(), layer == 2 ? 1 : 0);
  }
}

// The check first drops the records of the edited net; the bottom pane shows while any remain.
TEST_F(NetCheckTest, OldRecordsOfTheNetGoAndThePaneFollowsTheList) {
  for (bool otherRecord : {true, false}) {
    SCOPED_TRACE(otherRecord);
    nets.NetErrArrRemoveAll();
    doc.bottomPane.clear();
    CNetErrorRec mine;
    mine.netB = 3;
    mine.posA = CPoint(1, 1);
    nets.NetErrArrAdd(mine);
    if (otherRecord) {
      CNetErrorRec other;
      other.netA = 1;
      other.netB = 2;
      other.posA = CPoint(2, 2);
      nets.NetErrArrAdd(other);
    }
    AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
    Check(3);
    EXPECT_EQ(nets.GetErrorCount(), otherRecord ? 1 : 0);
    EXPECT_EQ(doc.bottomPane, std::vector<bool>{otherRecord});
  }
}

// Schematic and panel designs: the end of a new wire on a pin of another net brings that pin into
// the edited net.
TEST_F(NetCheckTest, WireEndingOnAPinTakesThePinIntoTheNet) {
  doc.designKind = 3;
  AddPin(0, 7, 1, 1000000, 0, via);
  AddPin(3, 8, 0, 0, 0, via);
  AddTrack(3, 0, 0, 1000000, 0, 1, 20000);
  AddTrack(3, 0, 0, 0, 1000000, 1, 20000);  // a second new wire: only the first is looked at
  Check(3);
  EXPECT_EQ(nets.GetNet(0)->GetPinCount(), 0);
  ASSERT_EQ(nets.GetNet(3)->GetPinCount(), 2);
  EXPECT_NE(nets.GetNet(3)->FindPin(7, 1), -1);
  EXPECT_EQ(doc.pins[0].net, 3);
  EXPECT_FALSE(nets.GetNet(3)->IsPointNew(0));
  EXPECT_TRUE(nets.GetNet(3)->IsPointNew(2));
  EXPECT_EQ(doc.bottomPane, std::vector<bool>{false});
}

// A wire ending on a pin of its own net, or on no pin, changes nothing and leaves the bottom pane
// as it is; so does a check with no new point left.
TEST_F(NetCheckTest, WireEndingOnAPinOfItsOwnNetOrOnNoPinChangesNothing) {
  doc.designKind = 2;
  AddPin(3, 8, 0, 1000000, 0, via);
  AddTrack(3, 0, 0, 1000000, 0, 1, 20000);  // onto its own pin
  AddTrack(4, 0, 0, 500000, 0, 1, 20000);   // onto no pin
  for (const int net : {3, 4}) {
    SCOPED_TRACE(net);
    doc.bottomPane.clear();
    Check(net);
    EXPECT_EQ(nets.GetNet(3)->GetPinCount(), 1);
    EXPECT_EQ(nets.GetNet(4)->GetPinCount(), 0);
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(doc.bottomPane.empty());
    // Only the first new point lost its mark.
    EXPECT_TRUE(nets.GetNet(net)->IsPointNew(1));
    MarkOld(net);
    Check(net);
    EXPECT_TRUE(doc.bottomPane.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Placement of a new via or free pad.

class PlacementTest : public NetCheckTest {
 protected:
  int Place(int x, int y, int padStack, bool isVia, bool drcActive) {
    Boxes();
    return nets.TestPadPlacement(x, y, padStack, 0, isVia, drcActive);
  }
};

TEST_F(PlacementTest, DrillsMayNotOverlapWhateverTheirNets) {
  const int drilled = doc.padStacks.AddPadStack("DV", PAD_ROUND, -30000, -30000, 30000, 30000, 40000, 0,
                                                CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
  AddPin(4, 0, 0, 0, 0, drilled);
  EXPECT_EQ(Place(30000, 0, drilled, true, true), -1);  // joins net 4, but the drills meet
  EXPECT_EQ(Place(50000, 0, drilled, true, true), 4);
  EXPECT_EQ(Place(30000, 0, via, true, true), 4);  // no drill of its own
}

TEST_F(PlacementTest, ViaInEmptySpaceNeedsTheCheckOff) {
  EXPECT_EQ(Place(5 * kMm, 5 * kMm, via, true, true), -1);
  EXPECT_EQ(Place(5 * kMm, 5 * kMm, via, true, false), 0);
}

// A free pad that joins no net belongs to net 0 and keeps no clearance to net 0's copper.
TEST_F(PlacementTest, FreePadJoiningNothingIsNotTestedAgainstNetZero) {
  const int pad = doc.AddGeneralPad("PAD", 30000);
  for (int net : {0, 4}) {
    SCOPED_TRACE(net);
    nets.GetNet(0)->RemoveAll();
    nets.GetNet(4)->RemoveAll();
    AddTrack(net, 0, 50000, 1000000, 50000, 1, 20000);  // 10000 from the pad's edge
    EXPECT_EQ(Place(500000, 0, pad, false, true), net == 0 ? 0 : -1);
  }
}

// A via on a track joins that net and keeps the larger of the two spaces to every other net; with
// the check off only touching refuses.
TEST_F(PlacementTest, ViaOnATrackJoinsItsNetAndKeepsTheLargerSpace) {
  AddTrack(4, 0, 0, 1000000, 0, 1, 20000);
  AddTrack(5, 0, 90000, 1000000, 90000, 1, 20000);  // 50000 between the via's edge and the track's
  struct Case {
    int space4, space5, expectedOn;
  };
  for (const Case& k : {Case{20000, 40000, 4}, Case{20000, 60000, -1}, Case{60000, 20000, -1}}) {
    SCOPED_TRACE(testing::Message() << k.space4 << " " << k.space5);
    nets.GetNet(4)->SetMinSpace(k.space4);
    nets.GetNet(5)->SetMinSpace(k.space5);
    EXPECT_EQ(Place(500000, 0, via, true, true), k.expectedOn);
    EXPECT_EQ(Place(500000, 0, via, true, false), 4);
  }
  const int big = doc.AddVia("BIG", 50000);
  EXPECT_EQ(Place(500000, 45000, big, true, false), -1);  // joins net 4, touches net 5
}

// A bottom-side pin has its top-slot pad on layer 2: a top-only pad over it meets nothing, a via
// meets it on layer 2.
TEST_F(PlacementTest, BottomSidePinsUseTheMirroredSlot) {
  const int top = doc.AddTopPad("TOP", 30000);
  AddPin(5, 0, 0, 0, 0, smt, 0, true);
  EXPECT_EQ(Place(0, 0, top, false, false), 0);
  EXPECT_EQ(Place(0, 0, via, true, true), 5);
}

}  // namespace net_check_test
