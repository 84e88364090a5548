// The design-rule test of all nets: pairs, clearances, records and their order, the progress
// dialog and the message lines, and the net list's command around it.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DrcFixture.h"
#include "core/Drc1.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetErrorRec.h"
#include "PreviousDrcGlobalTest.h"

namespace drc_test_all_test {

std::vector<CNetErrorRec> Errors(const CNetArray& nets) {
  std::vector<CNetErrorRec> v;
  for (int i = 0; i < nets.GetErrorCount(); ++i) v.push_back(nets.GetError(i));
  return v;
}

class DrcTestAllTest : public DrcFixture {
 protected:
  DrcTestAllTest() {
    via = doc.AddVia("VIA", 30000);
    smt = doc.padStacks.AddPadStack("SMT", PAD_RECTANGLE, -60000, -30000, 60000, 30000, 0, 1, CPadStack::kUsageShape,
                                    CPadStack::kTypeBitsSmt);
  }
  // The whole run as the command makes it, with current boxes.
  void RunDrc() {
    Boxes();
    CDrcGlobalTest test;
    test.TestAll(nets, doc);
  }
  int via = 0;  // round, radius 0.3 mm, both sides
  int smt = 0;  // 1.2 x 0.6 mm, top slot only
};

TEST_F(DrcTestAllTest, FewerThanTwoNetsShowsTheMessageAndChangesNothing) {
  CNetErrorRec old;
  old.posA = CPoint(1, 2);
  nets.NetErrArrAdd(old);
  doc.messageLines = {"earlier"};
  RunDrc();
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "DRC Error! Minimum is 2 Nets.");
  EXPECT_EQ(shell.messages[0].style, MB_OK);
  EXPECT_EQ(nets.GetErrorCount(), 1);
  EXPECT_EQ(doc.messageLines, std::vector<std::string>{"earlier"});
  EXPECT_EQ(progressUi.created, 0);
  EXPECT_TRUE(doc.bottomPane.empty());
}

TEST_F(DrcTestAllTest, ShowsProgressPerNetAndAppendsTheElapsedLine) {
  AddNet("A");
  AddNet("B");
  doc.messageLines = {"earlier"};
  CNetErrorRec old;
  nets.NetErrArrAdd(old);
  {
    Boxes();
    CDrcGlobalTest test;
    test.TestAll(nets, doc);
    EXPECT_EQ(progressUi.created, 1);
    EXPECT_EQ(progressUi.destroyed, 0);  // until the test object goes
  }
  EXPECT_EQ(progressUi.destroyed, 1);
  ASSERT_FALSE(progressUi.titles.empty());
  EXPECT_EQ(progressUi.titles.back(), "Test all Nets (3)");
  ASSERT_FALSE(progressUi.ranges.empty());
  EXPECT_EQ(progressUi.ranges.back(), std::make_pair(1, 30));
  EXPECT_EQ(progressUi.statusTexts, (std::vector<std::string>{"Test Net:1  Zero", "Test Net:2  A"}));
  EXPECT_EQ(progressUi.pumps, 2);  // one step per outer net
  EXPECT_EQ(nets.GetErrorCount(), 0);
  ASSERT_EQ(doc.messageLines.size(), 1u);
  EXPECT_TRUE(std::regex_match(doc.messageLines[0], std::regex("Elapsed = +[0-9]+\\.[0-9]{3} sec\\. DRC Test All")))
      << doc.messageLines[0];
  EXPECT_EQ(doc.bottomPane, std::vector<bool>{true});
}

TEST_F(DrcTestAllTest, CancelIsNotPolled) {
  AddNet("A");
  const int b = AddNet("B");
  AddPadPoint(1, 0, 0, via);
  AddPadPoint(b, 50000, 0, via);
  progressUi.cancelAtPump = {1};
  RunDrc();
  EXPECT_EQ(nets.GetErrorCount(), 1);
  EXPECT_EQ(progressUi.pumps, 2);
}

// Two vias of radius 0.3 mm whose gap is one unit below the expected clearance are reported; one
// unit above it they are not. (Meeting exactly on a line of the axes is no overlap: the outline
// boxes then only share an edge.)
TEST_F(DrcTestAllTest, PairClearanceIsTheLargerSpaceRaisedAcrossGroups) {
  struct Case {
    int spaceA, spaceB, groupA, groupB, groupSpaceA, groupSpaceB, expected;
  };
  const Case cases[] = {
      {20000, 20000, 0, 0, 0, 0, 20000},          // same group: the space itself
      {20000, 30000, 1, 1, 50000, 50000, 30000},  // same group: its clearance does not apply
      {20000, 30000, 1, 2, 50000, 0, 50000},      // first net's group clearance
      {20000, 30000, 1, 2, 0, 60000, 60000},      // second net's group clearance
      {40000, 30000, 1, 2, 25000, 35000, 40000},  // group clearances below the space
  };
  for (const Case& k : cases) {
    for (int extra : {-1, 1}) {
      SCOPED_TRACE(testing::Message() << k.expected << " + " << extra);
      CNetArray fresh;
      fresh.SetDocument(&doc);
      doc.netList = &fresh;
      doc.groupSpace.fill(0);
      doc.groupSpace[static_cast<size_t>(k.groupA)] = k.groupSpaceA;
      doc.groupSpace[static_cast<size_t>(k.groupB)] = k.groupSpaceB;
      const int a = fresh.AddNet("A"), b = fresh.AddNet("B");
      fresh.GetNet(a)->SetMinSpace(k.spaceA);
      fresh.GetNet(a)->SetGroup(k.groupA);
      fresh.GetNet(b)->SetMinSpace(k.spaceB);
      fresh.GetNet(b)->SetGroup(k.groupB);
      EXPECT_EQ(CNetArray::GetPairClearance(*fresh.GetNet(a), *fresh.GetNet(b), doc), k.expected);
      fresh.GetNet(a)->AddVia(0, 0, via, 0, false);
      fresh.GetNet(b)->AddVia(60000 + k.expected + extra, 0, via, 0, false);
      fresh.CalcBoundingBoxes();
      CDrcGlobalTest test;
      test.TestAll(fresh, doc);
      EXPECT_EQ(fresh.GetErrorCount(), extra < 0 ? 1 : 0);
      doc.netList = &nets;
    }
  }
}

TEST_F(DrcTestAllTest, OverlappingPinsAreFoundByBothCallsAndListedOnce) {
  const int a = AddNet("A"), b = AddNet("B");
  AddPin(a, 0, 0, 0, 0, via);
  AddPin(b, 1, 2, 40000, 0, via);
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 1);
  const CNetErrorRec& e = nets.GetError(0);
  EXPECT_EQ(e.layer, 1);
  EXPECT_EQ(e.objectA, "Pad U1(1)");
  EXPECT_EQ(e.netA, a);
  EXPECT_EQ(e.posA, CPoint(0, 0));
  EXPECT_EQ(e.objectB, "Pad U2(3)");
  EXPECT_EQ(e.netB, b);
  EXPECT_EQ(e.posB, CPoint(40000, 0));
}

// A pin against a track is tested only in the call where the pin's net comes first.
TEST_F(DrcTestAllTest, PinAgainstTrackIsReportedWithThePinsNetFirst) {
  for (bool pinInFirstNet : {true, false}) {
    SCOPED_TRACE(pinInFirstNet);
    CNetArray fresh;
    fresh.SetDocument(&doc);
    doc.netList = &fresh;
    doc.pins.clear();
    fresh.AddNet("A");
    fresh.AddNet("B");
    const int pinNet = pinInFirstNet ? 1 : 2, trackNet = pinInFirstNet ? 2 : 1;
    doc.AddComponentPin({4, 0, 0, 0, via, 0, false, pinNet});
    fresh.GetNet(trackNet)->AddTrack(-200000, 50000, 200000, 50000, 2, 1);  // 0.2 mm wide, 0.1 mm from the pad
    fresh.CalcBoundingBoxes();
    CDrcGlobalTest test;
    test.TestAll(fresh, doc);
    ASSERT_EQ(fresh.GetErrorCount(), 1);
    const CNetErrorRec& e = fresh.GetError(0);
    EXPECT_EQ(e.layer, 2);
    EXPECT_EQ(e.netA, pinNet);
    EXPECT_EQ(e.netB, trackNet);
    EXPECT_EQ(e.objectA, "Pad U5(1)");
    EXPECT_EQ(e.posA, CPoint(0, 0));
    EXPECT_EQ(e.objectB, "Track");
    EXPECT_EQ(e.posB, CPoint(0, 50000));
    doc.netList = &nets;
  }
}

TEST_F(DrcTestAllTest, BottomSidePadIsTestedOnTheMirroredLayer) {
  for (int trackLayer : {1, 2}) {
    SCOPED_TRACE(trackLayer);
    CNetArray fresh;
    fresh.SetDocument(&doc);
    doc.netList = &fresh;
    doc.pins.clear();
    fresh.AddNet("A");
    fresh.AddNet("B");
    doc.AddComponentPin({0, 0, 0, 0, smt, 0, true, 1});
    fresh.GetNet(2)->AddTrack(-100000, 0, 100000, 0, trackLayer, 1);
    fresh.CalcBoundingBoxes();
    CDrcGlobalTest test;
    test.TestAll(fresh, doc);
    ASSERT_EQ(fresh.GetErrorCount(), trackLayer == 2 ? 1 : 0);
    if (trackLayer == 2) {
      EXPECT_EQ(fresh.GetError(0).layer, 2);
    }
    doc.netList = &nets;
  }
}

TEST_F(DrcTestAllTest, ViaOfNetZeroTouchingATrack) {
  const int a = AddNet("A");
  AddPadPoint(0, 0, 0, via);
  AddTrack(a, 0, 40000, 300000, 40000, 2, 20000);
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 1);
  const CNetErrorRec& e = nets.GetError(0);
  EXPECT_EQ(std::tie(e.layer, e.objectA, e.netA, e.objectB, e.netB),
            std::make_tuple(2, std::string("Via"), 0, std::string("Track"), a));
  EXPECT_EQ(e.posA, CPoint(0, 0));
  EXPECT_EQ(e.posB, CPoint(0, 40000));
}

// Crossing centre lines: of the four end-to-segment distances the smallest gives the positions;
// the swapped call finds the same two positions and adds nothing.
TEST_F(DrcTestAllTest, CrossingTracksAreReportedAtTheNearestEnd) {
  const int a = AddNet("A"), b = AddNet("B");
  AddTrack(a, 0, 0, 1000000, 0, 1, 20000);
  AddTrack(b, 300000, -100000, 300000, 500000, 1, 20000);
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 1);
  const CNetErrorRec& e = nets.GetError(0);
  EXPECT_EQ(e.netA, a);
  EXPECT_EQ(e.posA, CPoint(300000, 0));
  EXPECT_EQ(e.posB, CPoint(300000, -100000));
  EXPECT_EQ(e.objectA, "Track");
  EXPECT_EQ(e.objectB, "Track");
}

TEST_F(DrcTestAllTest, DisabledLayerGivesNoViolations) {
  const int a = AddNet("A"), b = AddNet("B");
  AddTrack(a, 0, 0, 1000000, 0, 3, 20000);
  AddTrack(b, 300000, -100000, 300000, 500000, 3, 20000);
  doc.layers.GetLayer(3)->SetEnabled(false);
  RunDrc();
  EXPECT_EQ(nets.GetErrorCount(), 0);
  doc.layers.GetLayer(3)->SetEnabled(true);
  RunDrc();
  EXPECT_EQ(nets.GetErrorCount(), 1);
}

// Pads on both sides of an index cell border (20 mm): each net's grid holds its pad (whose mask
// pad reaches 15000 from its centre) in its own cell only, and the test still finds them.
TEST_F(DrcTestAllTest, PadsMeetingAcrossACellBorderAreFound) {
  const int a = AddNet("A", 50000), b = AddNet("B");
  const int small = doc.AddVia("SMALL", 5000);
  AddPin(a, 0, 0, 20 * kMm - 15001, 5 * kMm, small);
  AddPadPoint(b, 20 * kMm + 15000, 5 * kMm, small);
  AddTrack(a, 40 * kMm - 20000, 0, 40 * kMm - 20000, 10 * kMm, 1, 20000);
  AddPin(b, 1, 0, 40 * kMm + 14000, 7 * kMm, small);
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 2);
  EXPECT_EQ(nets.GetError(0).objectB, "Via");
  EXPECT_EQ(nets.GetError(1).objectA, "Pad U2(1)");
  EXPECT_EQ(nets.GetError(1).objectB, "Track");
}

// Boxes that hold only the nets' copper lie further apart than a large group clearance: the
// rejection must grow them by the pair's clearance.
TEST_F(DrcTestAllTest, GroupClearanceReachesBeyondTheNetBoxes) {
  doc.groupSpace[1] = 200000;
  const int a = AddNet("A", 20000, 1), b = AddNet("B", 20000, 2);
  const int c = AddNet("C", 20000, 1), d = AddNet("D", 20000, 2);
  AddPin(a, 0, 0, 0, 0, via);
  AddPin(b, 1, 0, 60000 + 150000, 0, via);  // pads only, 1.5 mm apart
  AddTrack(c, 0, 10 * kMm, 10 * kMm, 10 * kMm, 1, 20000);
  AddTrack(d, 0, 10 * kMm + 120000, 10 * kMm, 10 * kMm + 120000, 1, 20000);  // 1 mm between the edges
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 2);
  EXPECT_EQ(nets.GetError(0).objectA, "Pad U1(1)");
  EXPECT_EQ(nets.GetError(1).objectA, "Track");
}

TEST_F(DrcTestAllTest, OvalPadsAndCopperInsideOtherCopperTakePart) {
  const int oval = doc.padStacks.AddPadStack("OVAL", PAD_OVAL, -100000, -30000, 100000, 30000, 0, 0,
                                             CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
  const int big = doc.padStacks.AddPadStack("BIG", PAD_SQUARE, -500000, -500000, 500000, 500000, 0, 0,
                                            CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
  const int a = AddNet("A"), b = AddNet("B");
  AddPadPoint(a, 0, 0, oval, 90000);  // upright: its end reaches y = 100000
  AddPadPoint(b, 0, 140000, oval);    // 10000 beyond it: inside the 0.2 mm clearance
  AddPadPoint(a, 30 * kMm, 30 * kMm, big);
  AddTrack(b, 30 * kMm - 10000, 30 * kMm, 30 * kMm + 10000, 30 * kMm, 1, 20000);  // wholly inside the square
  RunDrc();
  ASSERT_EQ(nets.GetErrorCount(), 2);
  EXPECT_EQ(nets.GetError(0).posB, CPoint(0, 140000));
  EXPECT_EQ(nets.GetError(1).objectB, "Track");
}

// Records come by pairs (i, then j), the call (i, j) before (j, i), layers ascending, then the
// first net's pins, pad points and tracks.
TEST_F(DrcTestAllTest, RecordsComeInTheOrderFound) {
  const int a = AddNet("A"), b = AddNet("B"), c = AddNet("C");
  AddTrack(c, 0, 0, 3 * kMm, 0, 2, 20000);  // layer 2, met by a's pin (call (a, c))
  AddPin(a, 0, 0, 1 * kMm, 40000, via);
  AddPadPoint(a, 10 * kMm, 0, via);  // a's via, met by b's via on both layers: listed once
  AddPadPoint(b, 10 * kMm + 60000, 0, via);
  AddTrack(b, 20 * kMm, 0, 20 * kMm, 1 * kMm, 1, 20000);  // b's track met by c's track: call (b, c)
  AddTrack(c, 20 * kMm - 20000, 0, 20 * kMm - 20000, 1 * kMm, 1, 20000);
  RunDrc();
  std::vector<std::tuple<int, int, int, std::string>> got;
  for (const CNetErrorRec& e : Errors(nets)) got.emplace_back(e.netA, e.netB, e.layer, e.objectA);
  const std::vector<std::tuple<int, int, int, std::string>> expected = {
      {a, b, 1, "Via"},
      {a, c, 2, "Pad U1(1)"},
      {b, c, 1, "Track"},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(DrcTestAllTest, LeavesNoIndexGridsAndChangesNoNet) {
  const int a = AddNet("A"), b = AddNet("B");
  AddPin(a, 0, 0, 0, 0, via);
  AddPadPoint(b, 40000, 0, via);
  AddTrack(b, 0, 40000, 300000, 40000, 1, 20000);
  nets.GetNet(b)->SelectPoint(0, true);
  const std::vector<NetRec> before = nets.GetNet(b)->GetPoints();
  RunDrc();
  EXPECT_EQ(nets.GetErrorCount(), 2);
  for (int i = 0; i < nets.GetSize(); ++i) {
    EXPECT_EQ(nets.GetNet(i)->GetPinGrid(), nullptr);
    EXPECT_EQ(nets.GetNet(i)->GetPointGrid(), nullptr);
  }
  EXPECT_EQ(nets.GetNet(b)->GetPoints(), before);
}

TEST_F(DrcTestAllTest, CommandBringsPinsAndBoxesUpToDateAndRenumbersSubNets) {
  const int a = AddNet("A"), b = AddNet("B");
  doc.pins = {{0, 0, 0, 0, via, 0, false, a}, {1, 0, 40000, 0, via, 0, false, b}, {2, 0, 5 * kMm, 0, via, 0, false, a}};
  // Pins and boxes are stale: the command rebuilds both before testing.
  nets.GetNet(a)->SetSubNetsDirty(true);
  nets.DrcTestAll(doc);
  EXPECT_EQ(doc.calls, (std::vector<std::string>{"UpdateComponentRects", "DeselectAll", "RebuildNetPins"}));
  ASSERT_EQ(nets.GetErrorCount(), 1);
  EXPECT_EQ(nets.GetError(0).netA, a);
  EXPECT_EQ(nets.GetNet(a)->GetSubNetCount(), 2);
  EXPECT_FALSE(nets.GetNet(a)->IsSubNetsDirty());
  EXPECT_EQ(nets.GetNet(a)->GetRatsnest().size(), 1u);
  ASSERT_EQ(nets.GetToDoLines().size(), 1u);  // net A's two pins, still apart
  EXPECT_EQ(nets.GetTotalToDo(), 2);
  EXPECT_EQ(progressUi.destroyed, 1);
}

TEST_F(DrcTestAllTest, UpdateAllSubNetsAsksForLargeNets) {
  const int a = AddNet("A"), b = AddNet("B");
  AddPin(a, 0, 0, 0, 0, via);
  AddPin(b, 1, 0, 0, 0, via);
  for (int i = 0; i < 5001; ++i) nets.GetNet(a)->AddVia(i * 100, 10 * kMm, via, 0, false);
  for (int i = 0; i < 5000; ++i) nets.GetNet(b)->AddVia(i * 100, 10 * kMm, via, 0, false);
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    shell.messages.clear();
    shell.answers = {answer};
    nets.GetNet(a)->SetSubNetCount(7);
    nets.GetNet(b)->SetSubNetCount(7);
    EXPECT_EQ(nets.UpdateAllSubNets(), 3);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Net: 1 has 5001 records!\n");
    EXPECT_EQ(shell.messages[0].style, MB_OKCANCEL);
    EXPECT_EQ(nets.GetNet(a)->GetSubNetCount(), answer == IDOK ? 1 : 7);
    EXPECT_EQ(nets.GetNet(b)->GetSubNetCount(), 1);
  }
}

TEST_F(DrcTestAllTest, UpdateAllSubNetsBuildsRatsnestsOnlyWhileActive) {
  const int a = AddNet("A");
  AddPin(a, 0, 0, 0, 0, via);
  AddPin(a, 1, 0, kMm, 0, via);
  doc.ratsnestActive = false;
  nets.UpdateAllSubNets();
  EXPECT_EQ(nets.GetNet(a)->GetSubNetCount(), 2);
  EXPECT_TRUE(nets.GetNet(a)->GetRatsnest().empty());
  doc.ratsnestActive = true;
  nets.UpdateAllSubNets();
  EXPECT_EQ(nets.GetNet(a)->GetRatsnest().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The documented test, transcribed plainly: every object of net b is a candidate (instead of one
// index cell) and no box rejects a pair. The fast test must give the same records in the same
// order.

class ReferenceDrc {
 public:
  ReferenceDrc(CNetArray& nets, const FakeDrcDocument& doc) : m_nets(nets), m_doc(doc) {}

  std::vector<CNetErrorRec> Run() {
    const int n = m_nets.GetSize();
    for (int i = 0; i + 1 < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        TestNets(i, j);
        TestNets(j, i);
      }
    }
    return m_records;
  }

 private:
  const CPad* PadOn(int padStack, bool mirrored, int layer) const {
    return m_doc.padStacks.GetPad(padStack, mirrored ? LayerMirrorMap[layer] : layer);
  }
  static int Rot(int rotation, const CPad& pad) { return (rotation + pad.GetAngle()) % 360000; }
  static int Half(const CNet& net, int k) {
    return static_cast<int>(static_cast<uint32_t>(net.GetPointPenWidth(k)) / 2u);
  }
  std::string PinText(const CmpPadRec& pin) const {
    return "Pad " + m_doc.GetComponentReference(pin.component) + "(" + std::to_string(pin.pad + 1) + ")";
  }
  void Add(const CNetErrorRec& rec) {
    for (const CNetErrorRec& r : m_records) {
      if ((r.posA == rec.posA && r.posB == rec.posB) || (r.posA == rec.posB && r.posB == rec.posA)) return;
    }
    m_records.push_back(rec);
  }
  void TestNets(int a, int b) {
    const CNet& A = *m_nets.GetNet(a);
    const CNet& B = *m_nets.GetNet(b);
    const int c = CNetArray::GetPairClearance(A, B, m_doc);
    for (int l = 1; l <= 16; ++l) {
      if (!m_doc.layers.IsLayerEnabled(l)) continue;
      for (const CmpPadRec& pin : A.GetPins()) {
        const CPad* pad = PadOn(pin.padStack, pin.IsMirrored(), l);
        if (!pad) continue;
        SetPad(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation);
        AgainstB(B, a, b, l, c, PinText(pin), CPoint(pin.x, pin.y), true);
      }
      for (const NetRec& p : A.GetPoints()) {
        if (!p.IsPadPoint()) continue;
        const CPad* pad = PadOn(p.GetPadStack(), p.IsMirrored(), l);
        if (!pad) continue;
        SetPad(*pad, p.x, p.y, p.IsMirrored(), p.GetRotation());
        AgainstB(B, a, b, l, c, "Via", CPoint(p.x, p.y), false);
      }
      for (int m = 1; m < A.GetPointCount(); ++m) {
        const NetRec& q = A.GetPoint(m);
        if (q.GetPen() < 1 || q.GetLayer() != l) continue;
        const CPoint a1 = A.GetPointPos(m - 1), a2 = A.GetPointPos(m);
        m_outline.SetSegment(a1.x, a1.y, a2.x, a2.y, Half(A, m) + c);
        for (int k = 1; k < B.GetPointCount(); ++k) {
          const NetRec& s = B.GetPoint(k);
          if (s.GetPen() < 1 || s.GetLayer() != l) continue;
          const CPoint b1 = B.GetPointPos(k - 1), b2 = B.GetPointPos(k);
          if (!m_outline.TouchesTrack(b1.x, b1.y, b2.x, b2.y, Half(B, k))) continue;
          CNetErrorRec rec;
          rec.layer = l;
          rec.objectA = rec.objectB = "Track";
          rec.netA = a;
          rec.netB = b;
          CDrcGlobalTest::MeetingPositions(a1, a2, b1, b2, rec.posA, rec.posB);
          Add(rec);
        }
      }
    }
  }
  void SetPad(const CPad& pad, int x, int y, bool mirrored, int rotation) {
    const CRect& r = pad.GetRect();
    m_outline.SetShape(pad.GetShapeKind(), r.left, r.top, r.right, r.bottom, x, y, mirrored, Rot(rotation, pad), 0);
  }
  void AgainstB(const CNet& B, int a, int b, int l, int c, const std::string& textA, CPoint posA, bool pins) {
    CNetErrorRec rec;
    rec.layer = l;
    rec.objectA = textA;
    rec.netA = a;
    rec.netB = b;
    rec.posA = posA;
    if (pins) {
      for (const CmpPadRec& pin : B.GetPins()) {
        const CPad* pad = PadOn(pin.padStack, pin.IsMirrored(), l);
        if (!pad || !m_outline.Overlaps(pad->GetShapeKind(), pad->GetRect(), pin.x, pin.y, pin.IsMirrored(),
                                        Rot(pin.rotation, *pad), c)) {
          continue;
        }
        rec.objectB = PinText(pin);
        rec.posB = CPoint(pin.x, pin.y);
        Add(rec);
      }
    }
    for (const NetRec& p : B.GetPoints()) {
      if (!p.IsPadPoint()) continue;
      const CPad* pad = PadOn(p.GetPadStack(), p.IsMirrored(), l);
      if (!pad || !m_outline.Overlaps(pad->GetShapeKind(), pad->GetRect(), p.x, p.y, p.IsMirrored(),
                                      Rot(p.GetRotation(), *pad), c)) {
        continue;
      }
      rec.objectB = "Via";
      rec.posB = CPoint(p.x, p.y);
      Add(rec);
    }
    for (int k = 1; k < B.GetPointCount(); ++k) {
      const NetRec& s = B.GetPoint(k);
      if (s.GetPen() < 1 || s.GetLayer() != l) continue;
      const CPoint b1 = B.GetPointPos(k - 1), b2 = B.GetPointPos(k);
      if (!m_outline.TouchesTrack(b1.x, b1.y, b2.x, b2.y, Half(B, k) + c)) continue;
      rec.objectB = "Track";
      CDrc1::PointToSegment(b1.x, b1.y, b2.x, b2.y, posA.x, posA.y, &rec.posB);
      Add(rec);
    }
  }

  CNetArray& m_nets;
  const FakeDrcDocument& m_doc;
  CDrc1 m_outline;
  std::vector<CNetErrorRec> m_records;
};

TEST_F(DrcTestAllTest, GivesTheRecordsOfThePlainTranscriptionOnRandomBoards) {
  const std::vector<int> stacks = RandomBoard::MakePadStacks(doc.padStacks);
  std::mt19937 rng(20240611);
  int total = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    CNetArray board;
    board.SetDocument(&doc);
    doc.netList = &board;
    doc.pins.clear();
    RandomBoard::Fill(rng, doc, board, stacks);
    const std::vector<CNetErrorRec> expected = ReferenceDrc(board, doc).Run();
    CDrcGlobalTest test;
    test.TestAll(board, doc);
    const std::vector<CNetErrorRec> got = Errors(board);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "record " << i;
    total += static_cast<int>(got.size());
  }
  doc.netList = &nets;
  EXPECT_GT(total, 300);  // the boards are dense enough to test something
}

// The candidates from one index of all nets give what the nets' own index grids gave: the same
// records in the same order after the same outline tests, also on boards of many nets whose
// copper crowds the same places.
TEST_F(DrcTestAllTest, GivesTheRecordsAndOutlineTestsOfThePerPairSearch) {
  const std::vector<int> stacks = RandomBoard::MakePadStacks(doc.padStacks);
  std::mt19937 rng(7);
  int total = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    CNetArray board;
    board.SetDocument(&doc);
    doc.netList = &board;
    doc.pins.clear();
    // Several fills on one board: up to 25 nets.
    for (int fill = 1 + static_cast<int>(rng() % 5); fill > 0; --fill) RandomBoard::Fill(rng, doc, board, stacks);
    PreviousDrcGlobalTest previous;
    previous.TestAll(board, doc);
    const std::vector<CNetErrorRec> expected = Errors(board);
    CDrcGlobalTest test;
    test.TestAll(board, doc);
    EXPECT_EQ(test.GetOutlineTestCount(), previous.GetOutlineTestCount());
    const std::vector<CNetErrorRec> got = Errors(board);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "record " << i;
    total += static_cast<int>(got.size());
  }
  doc.netList = &nets;
  EXPECT_GT(total, 500);
}

}  // namespace drc_test_all_test
