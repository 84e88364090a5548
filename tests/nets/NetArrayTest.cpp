// The net list: net 0, names, the current net, counters and pens, the error list and the
// design-file section.
#include "nets/NetArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FakeNetListDocument.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "platform/Archive.h"
#include "platform/Shell.h"

namespace net_array_test {

// Copies the pen table's widths into ints in table order, so a table can be compared with a vector
// of int literals.
std::vector<int> Pens(const CNet& net) {
  std::vector<int> widths;
  for (uint32_t w : net.GetPenTable()) widths.push_back(static_cast<int>(w));
  return widths;
}

// Object names are fixed as "Track" and "Via", so records built here differ only in nets,
// positions and layer, and the list tests below show doubles are judged by positions alone.
CNetErrorRec Err(int netA, CPoint a, int netB, CPoint b, int layer = 1) {
  CNetErrorRec rec;
  rec.layer = layer;
  rec.objectA = "Track";
  rec.netA = netA;
  rec.posA = a;
  rec.objectB = "Via";
  rec.netB = netB;
  rec.posB = b;
  return rec;
}

// Reads the records by index in list order, so the whole list can be compared with one vector.
std::vector<CNetErrorRec> Errors(const CNetArray& list) {
  std::vector<CNetErrorRec> out;
  for (int i = 0; i < list.GetErrorCount(); ++i) out.push_back(list.GetError(i));
  return out;
}

// --- Construction and names ---

TEST(NetArrayTest, NewListHoldsNetZeroWithTheStandardWidths) {
  const CNetArray list;
  ASSERT_EQ(list.GetSize(), 1);
  const CNet& net0 = *list.GetNet(0);
  EXPECT_EQ(net0.GetName(), "Zero");
  // Net 0 starts with fourteen pens: pen 0 of width 0, then thirteen rising widths from 20000 to
  // 250000. The minimum and maximum widths equal the first and last nonzero entries.
  EXPECT_EQ(Pens(net0), std::vector<int>({0, 20000, 25000, 30000, 35000, 40000, 50000, 60000, 80000, 100000, 120000,
                                          150000, 200000, 250000}));
  EXPECT_EQ(net0.GetMinWidth(), 20000);
  EXPECT_EQ(net0.GetMaxWidth(), 250000);
  EXPECT_EQ(net0.GetMinSpace(), 20000);
  EXPECT_EQ(list.GetSelCount(), 0);
  EXPECT_EQ(list.GetErrorCount(), 0);
  EXPECT_EQ(list.GetRatsnestPinLimit(), 10000);
  // An index past either end gives a null pointer, not a failure.
  EXPECT_EQ(list.GetNet(1), nullptr);
  EXPECT_EQ(list.GetNet(-1), nullptr);
}

TEST(NetArrayTest, NetsAndNames) {
  CNetArray list;
  // Net 0 is changed first to show that a new net takes net 0's minimum width and space as they
  // stand when it is added. The maximum width stays at net 0's 250000.
  list.GetNet(0)->SetMinWidth(15000);
  list.GetNet(0)->SetMinSpace(17000);
  EXPECT_EQ(list.AddNet("5"), 1);
  const CNet& added = *list.GetNet(1);
  EXPECT_EQ(added.GetMinWidth(), 15000);
  EXPECT_EQ(added.GetMaxWidth(), 250000);
  EXPECT_EQ(added.GetMinSpace(), 17000);
  // The rules here are a minimum width of 30000, a maximum of 200000 and a space of 25000. Only
  // the resulting pen table is checked.
  list.AddNetWithRules("gnd", 30000, 200000, 25000);
  EXPECT_EQ(Pens(*list.GetNet(2)), std::vector<int>({0, 30000}));  // pen 1 raised to the minimum

  EXPECT_EQ(list.FindNet("gnd"), 2);
  // Lookup is case-sensitive and gives -1 when no name matches.
  EXPECT_EQ(list.FindNet("GND"), -1);
  EXPECT_EQ(list.GetNetIndex("5"), 1);
  EXPECT_EQ(list.GetNetName(2), "gnd");
  // An index past the end gives an empty name rather than failing.
  EXPECT_EQ(list.GetNetName(3), "");
  // A second net with the same name does not change what FindNet returns.
  list.AddNet("gnd");
  EXPECT_EQ(list.FindNet("gnd"), 2);  // the lowest index

  // The number is tried as given and counted up while a net of that name exists. "5" is taken, so
  // "6" comes back; once "6" is added, "7". Nothing is named "4", so 4 comes back unchanged.
  EXPECT_EQ(list.GetNewNetName(5), "6");
  list.AddNet("6");
  EXPECT_EQ(list.GetNewNetName(5), "7");
  EXPECT_EQ(list.GetNewNetName(4), "4");
}

TEST(NetArrayTest, SetCurNetCreateNamesTheNewNetsByTheirNumbers) {
  CNetArray list;
  // Every missing net up to the index is made; from one net, nets 1 to 3 appear, each named "N"
  // plus its number in six zero-padded digits.
  list.SetCurNetCreate(3);
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list.GetNetName(1), "N000001");
  EXPECT_EQ(list.GetNetName(3), "N000003");
  EXPECT_EQ(list.GetCurNetIndex(), 3);
  // The gap from 4 to 12 is filled as well, so the list grows to thirteen nets.
  list.SetCurNetCreate(12);
  EXPECT_EQ(list.GetNetName(12), "N000012");
  EXPECT_EQ(list.GetCurNetIndex(), 12);
  // A wild number from a file makes no nets; the current net is clamped.
  list.SetCurNetCreate(2000000000);
  EXPECT_EQ(list.GetSize(), 13);
  EXPECT_EQ(list.GetCurNetIndex(), 12);
  // A negative number clamps to net 0 and creates nothing.
  list.SetCurNetCreate(-5);
  EXPECT_EQ(list.GetCurNetIndex(), 0);
}

// --- Current net ---

class NetArrayDocTest : public testing::Test {
 protected:
  // The document is attached first so that SetCurNet can report to it. GND becomes net 1 with two
  // pins at (1000, 2000) and (5000, 6000) on the same via padstack; VCC becomes net 2 with no
  // pins.
  void SetUp() override {
    list.SetDocument(&doc);
    const int pad = doc.AddVia("VIA", 20000);
    list.AddNet("GND");
    list.GetNet(1)->AddPin(1000, 2000, 0, 0, pad, 0, false, 3);
    list.GetNet(1)->AddPin(5000, 6000, 1, 0, pad, 0, false, 3);
    list.AddNet("VCC");
  }
  // Members are destroyed in reverse order, so the list that points at the document goes before
  // the document.
  FakeNetListDocument doc;
  CNetArray list;
};

TEST_F(NetArrayDocTest, CurrentNetIsClampedAndShownEverywhere) {
  list.SetCurNet(1);
  EXPECT_EQ(list.GetCurNetIndex(), 1);
  EXPECT_EQ(doc.comboSelections.back(), 1);
  EXPECT_EQ(doc.statusTexts.back(), "Net: GND, Pins: 2, ToDo: 0");
  // An index past the end clamps to the last net, 2 here, not to net 0.
  list.SetCurNet(99);
  EXPECT_EQ(list.GetCurNetIndex(), 2);
  EXPECT_EQ(doc.comboSelections.back(), 2);
  list.SetCurNet(-3);
  EXPECT_EQ(list.GetCurNet(), list.GetNet(0));
  // SetCurNetLast selects the highest index, VCC's 2.
  list.SetCurNetLast();
  EXPECT_EQ(list.GetCurNetIndex(), 2);

  // Outside the ready state the status line is the long one.
  doc.editState = 2;
  list.SetCurNet(1);
  EXPECT_EQ(doc.statusTexts.back(), "Ready");
}

TEST_F(NetArrayDocTest, SnapGuidesFollowTheCurrentNetInTheTrackTools) {
  // A guide factor of 1 turns guides on. In the track add and edit tools the current net's pin
  // positions become the grid's guides. Net 0 has no pins, and a tool id outside those two clears
  // them.
  doc.grids.SetGuideFactor(1);
  doc.tool = ID_TRACKS_ADD;
  list.SetCurNet(1);
  EXPECT_EQ(doc.grids.GetGuides(), std::vector<CPoint>({{1000, 2000}, {5000, 6000}}));
  list.SetCurNet(0);
  EXPECT_TRUE(doc.grids.GetGuides().empty());
  doc.tool = ID_TRACKS_EDIT;
  list.SetCurNet(1);
  EXPECT_EQ(doc.grids.GetGuides().size(), 2u);
  doc.tool = 33199;
  list.SetCurNet(1);
  EXPECT_TRUE(doc.grids.GetGuides().empty());
  // Guides switched off: left alone.
  doc.tool = ID_TRACKS_ADD;
  list.SetCurNet(1);
  // With the factor at 0, SetCurNet leaves the old guides in place, so GND's two remain after
  // switching to net 0.
  doc.grids.SetGuideFactor(0);
  list.SetCurNet(0);
  EXPECT_EQ(doc.grids.GetGuides().size(), 2u);
}

TEST_F(NetArrayDocTest, CurrentNetPointsAndCursor) {
  list.SetCurNet(2);
  list.AddTrackPointToCurNet(0, 0, 1, 0);
  list.AddTrackPointToCurNet(10000, 0, 1, 1);
  list.AddViaToCurNet(20000, 0, 0, 90000, true);
  const CNet& vcc = *list.GetNet(2);
  ASSERT_EQ(vcc.GetPointCount(), 3);
  EXPECT_EQ(vcc.GetPointPadStack(2), 0);
  EXPECT_TRUE(vcc.IsPointMirrored(2));
  // The cursor position is that of the last point added, the via. Setting it moves that point
  // itself, point 2 of VCC.
  EXPECT_EQ(list.GetCurNetCursorPos(), CPoint(20000, 0));
  list.SetCurNetCursorPos(25000, 5000);
  EXPECT_EQ(vcc.GetPointPos(2), CPoint(25000, 5000));
}

// --- Copies ---

TEST_F(NetArrayDocTest, CopyIsDeepAndCarriesNoSelectionOrErrors) {
  // Two track points on VCC give SelectAll a count of 2. The error record shows that the copy
  // drops the error list.
  list.GetNet(2)->AddTrackPoint(0, 0, 1, 0);
  list.GetNet(2)->AddTrackPoint(10000, 0, 1, 1);
  list.SetCurNet(2);
  EXPECT_EQ(list.SelectAll(true), 2);
  list.NetErrArrAdd(Err(1, {0, 0}, 2, {1, 1}));

  // The copy takes the nets, the current net, the document pointer and the ratsnest pin limit. The
  // selection count, the per-point selection flags and the error records start empty.
  CNetArray copy(list);
  EXPECT_EQ(copy.GetSize(), 3);
  EXPECT_EQ(copy.GetCurNetIndex(), 2);
  EXPECT_EQ(copy.GetDocument(), &doc);
  EXPECT_EQ(copy.GetSelCount(), 0);
  EXPECT_EQ(copy.GetNet(2)->GetSelectedCount(), 0);
  EXPECT_FALSE(copy.GetNet(2)->IsPointSelected(1));
  EXPECT_EQ(copy.GetErrorCount(), 0);
  EXPECT_EQ(copy.GetRatsnestPinLimit(), 10000);
  EXPECT_EQ(list.GetSelCount(), 2);  // the original keeps its selection

  // Changes to the copy's points and names leave the original unchanged, so the nets are not
  // shared.
  copy.GetNet(2)->SetPointPos(1, 5, 5);
  copy.GetNet(1)->SetName("changed");
  EXPECT_EQ(list.GetNet(2)->GetPointPos(1), CPoint(10000, 0));
  EXPECT_EQ(list.GetNetName(1), "GND");

  // Assignment follows the same rules as copying: the selection is dropped here too.
  CNetArray assigned;
  assigned = list;
  EXPECT_EQ(assigned.GetSize(), 3);
  EXPECT_EQ(assigned.GetSelCount(), 0);
}

// --- Counters and pens ---

TEST_F(NetArrayDocTest, SelectionCountsAndLayerUsage) {
  const int pad = doc.AddVia("VIA2", 20000);  // copper top and bottom, mask top and bottom
  CNet& gnd = *list.GetNet(1);
  gnd.AddTrackPoint(0, 0, 1, 0);
  gnd.AddTrackPoint(10000, 0, 1, 1);
  gnd.AddTrackPoint(0, 5000, 2, 0);
  gnd.AddTrackPoint(0, 9000, 2, 1);
  list.GetNet(2)->AddVia(0, 0, pad, 0, false);

  gnd.SelectPoint(0, true);  // behind the list's back: the list's count is what it counted
  EXPECT_EQ(list.GetSelTrackPointCount(), 0);
  // Selecting all counts GND's four track points and VCC's via, five in all. GND's two pins add
  // nothing. The count is also split into track points and vias.
  EXPECT_EQ(list.SelectAll(true), 5);
  EXPECT_EQ(list.GetSelTrackPointCount(), 4);
  EXPECT_EQ(list.GetSelViaCount(), 1);
  // Deselecting returns the new count, 0. Selecting only net 1 then counts GND's four track
  // points.
  EXPECT_EQ(list.SelectAll(false), 0);
  EXPECT_EQ(list.SelectNet(1, true), 4);
  EXPECT_EQ(list.GetSelCount(), 4);

  // The layer and slot counts are only filled by this call; the getters below read its result. The
  // single via gives one pad on each of slots 1, 2, 17 and 18.
  list.CountLayerUsage();
  EXPECT_EQ(list.GetTrackPointsOnLayer(1), 2);
  EXPECT_EQ(list.GetTrackPointsOnLayer(2), 2);
  EXPECT_EQ(list.GetTrackPointsOnLayer(3), 0);
  for (int slot : {1, 2, 17, 18}) EXPECT_EQ(list.GetPadsOnSlot(slot), 1) << slot;
  EXPECT_EQ(list.GetPadsOnSlot(26), 0);
  EXPECT_EQ(list.GetPadsOnSlot(31), 0);
}

TEST_F(NetArrayDocTest, PenUseAndWidthChanges) {
  CNet& gnd = *list.GetNet(1);
  // FindOrAddPen returns the index of the width in GND's table, adding it if missing.
  const int p30 = gnd.FindOrAddPen(30000);
  gnd.AddTrackPoint(0, 0, 1, 0);
  gnd.AddTrackPoint(10000, 0, 1, p30);
  gnd.AddTrackPoint(10000, 10000, 1, 1);
  CNet& vcc = *list.GetNet(2);
  vcc.FindOrAddPen(30000);
  vcc.AddTrackPoint(0, 0, 1, 0);
  vcc.AddTrackPoint(10000, 0, 1, 2);
  EXPECT_EQ(list.CountPenUse(1, 30000), 1);
  // Net index 0 counts over every net: GND's point at pen p30 plus VCC's point at its 30000 pen
  // make 2. At 20000 only GND's pen-1 point counts.
  EXPECT_EQ(list.CountPenUse(0, 30000), 2);
  EXPECT_EQ(list.CountPenUse(0, 20000), 1);
  // A net index with no net counts 0.
  EXPECT_EQ(list.CountPenUse(7, 20000), 0);

  // Two pens of one width: both change, the later one becomes current.
  gnd.SetPenWidth(1, 30000);
  gnd.SetCurPen(1);
  vcc.SetCurPen(1);
  // Every net is rewritten, net 0 included. GND's table {0, 30000, 30000} becomes {0, 35000,
  // 35000}, and each net's current pen ends on the later pen of the new width.
  list.ReplacePenWidth(30000, 35000);
  EXPECT_EQ(Pens(gnd), std::vector<int>({0, 35000, 35000}));
  EXPECT_EQ(gnd.GetCurPen(), 2);
  EXPECT_EQ(vcc.GetCurPen(), 2);
  // Net 0's pen 3 becomes 35000 and is current, so its table now holds 35000 at both pens 3 and 4.
  EXPECT_EQ(Pens(*list.GetNet(0))[3], 35000);  // net 0's 0.3 mm pen
  EXPECT_EQ(list.GetNet(0)->GetCurPen(), 3);
}

TEST_F(NetArrayDocTest, ReplaceViaPadStackTouchesPadPointsOnly) {
  CNet& gnd = *list.GetNet(1);
  // Two vias at padstacks 2 and 3 with a track point on layer 2 between them. Replacing padstack 2
  // by 5 must change only the first via.
  gnd.AddVia(0, 0, 2, 0, false);
  gnd.AddTrackPoint(0, 0, 2, 0);  // a track point has no padstack
  gnd.AddVia(0, 0, 3, 0, false);
  list.ReplaceViaPadStack(2, 5);
  EXPECT_EQ(gnd.GetPointPadStack(0), 5);
  EXPECT_EQ(gnd.GetPointLayer(1), 2);
  EXPECT_EQ(gnd.GetPointPadStack(2), 3);
}

TEST(NetArrayTest, TooManyWidthsWarnOnceAndKeepNetZeroWithinFifteenPens) {
  // The scripted shell, active for this scope, records messages instead of showing them.
  ScriptedShell shell;
  ShellScope scope(shell);
  CNetArray list;
  // The extra widths step by 1000 from 21000 to 40000. Four of them (25000, 30000, 35000, 40000)
  // already stand in net 0, so sixteen new widths exceed the table's room.
  for (int i = 0; i < 20; ++i) {
    const int n = list.AddNet("N" + std::to_string(i));
    list.GetNet(n)->FindOrAddPen(21000 + 1000 * i);
  }
  list.CollectPensInNet0();
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "To many pens in pentable (Max. is 14). Deleting unused pens!");
  const std::vector<int> pens = Pens(*list.GetNet(0));
  EXPECT_LE(pens.size(), 15u);
  EXPECT_TRUE(std::is_sorted(pens.begin(), pens.end()));
  EXPECT_EQ(pens.back(), 21000 + 1000 * 19);  // the last widths found room after the clean-up
}

TEST(NetArrayTest, PensOfAllNetsAreGatheredInNetZero) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CNetArray list;
  list.AddNet("A");
  // 33000 is new to net 0; 25000 is already among its standard widths.
  list.GetNet(1)->FindOrAddPen(33000);
  list.GetNet(1)->FindOrAddPen(25000);  // already in net 0
  list.CollectPensInNet0();
  EXPECT_TRUE(shell.messages.empty());
  const std::vector<int> pens = Pens(*list.GetNet(0));
  // Fourteen standard widths plus 33000 make fifteen entries. 33000 sorts in after 0, 20000, 25000
  // and 30000, so it lands at index 4.
  EXPECT_EQ(pens.size(), 15u);
  EXPECT_EQ(pens[4], 33000);
  EXPECT_TRUE(std::is_sorted(pens.begin(), pens.end()));
}

// --- Error list ---

TEST(NetArrayTest, ErrorRecordsAreDoublesWhenTheirPositionsMatch) {
  CNetArray list;
  // The swapped record and the record on other nets and layer share the first record's two
  // positions, so they are dropped. (30, 41) differs by one coordinate and is kept, and so are the
  // two records on net 4, leaving four.
  list.NetErrArrAdd(Err(1, {10, 20}, 2, {30, 40}));
  list.NetErrArrAdd(Err(1, {30, 40}, 2, {10, 20}));          // swapped
  list.NetErrArrAdd(Err(5, {10, 20}, 6, {30, 40}, 3));       // other nets and layer
  list.NetErrArrAdd(Err(1, {10, 20}, 2, {30, 41}));
  list.NetErrArrAdd(Err(4, {0, 0}, 1, {1, 1}));
  list.NetErrArrAdd(Err(2, {5, 5}, 4, {6, 6}));
  ASSERT_EQ(list.GetErrorCount(), 4);

  // Records that name net 4 as either netA or netB go. The other two keep their order.
  list.NetErrArrRemoveNet(4);
  ASSERT_EQ(list.GetErrorCount(), 2);
  EXPECT_EQ(list.GetError(0).posB, CPoint(30, 40));
  EXPECT_EQ(list.GetError(1).posB, CPoint(30, 41));
  // A removed record's positions may come back.
  list.NetErrArrAdd(Err(3, {6, 6}, 3, {5, 5}));
  EXPECT_EQ(list.GetErrorCount(), 3);
  // After the list is emptied, the first record's positions are accepted again.
  list.NetErrArrRemoveAll();
  EXPECT_EQ(list.GetErrorCount(), 0);
  list.NetErrArrAdd(Err(1, {10, 20}, 2, {30, 40}));
  EXPECT_EQ(list.GetErrorCount(), 1);
}

// The list as the plain scan keeps it: each new record compared with every listed one.
class LiteralErrorList {
 public:
  // Rejects a record whose two positions match a listed record's in either order. Nets and layer
  // are ignored; anything else is appended in arrival order.
  void Add(const CNetErrorRec& rec) {
    for (const CNetErrorRec& r : recs) {
      if ((r.posA == rec.posA && r.posB == rec.posB) || (r.posA == rec.posB && r.posB == rec.posA)) return;
    }
    recs.push_back(rec);
  }
  void RemoveNet(int net) {
    // The scan runs backwards so that erasing at i does not skip the record that slides into i.
    for (int i = static_cast<int>(recs.size()) - 1; i >= 0; --i) {
      if (recs[i].netA == net || recs[i].netB == net) recs.erase(recs.begin() + i);
    }
  }
  std::vector<CNetErrorRec> recs;
};

TEST(NetArrayTest, ErrorListMatchesThePlainScanOnGeneratedRecords) {
  // The fixed seed repeats the same run. The operations split 90 adds, 7 net removals, and one
  // each of offset, mirror and clear per hundred.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> coord(0, 5);  // few positions: many doubles
  std::uniform_int_distribution<int> netDist(0, 6);
  std::uniform_int_distribution<int> op(0, 99);
  CNetArray list;
  LiteralErrorList literal;
  for (int step = 0; step < 3000; ++step) {
    const int o = op(rng);
    if (o < 90) {
      // The layer is drawn from the same 0..6 range as the nets.
      const CNetErrorRec rec = Err(netDist(rng), {coord(rng), coord(rng)}, netDist(rng), {coord(rng), coord(rng)},
                                   netDist(rng));
      list.NetErrArrAdd(rec);
      literal.Add(rec);
    } else if (o < 97) {
      const int net = netDist(rng);
      list.NetErrArrRemoveNet(net);
      literal.RemoveNet(net);
    } else if (o < 98) {
      // Offset shifts both positions of every record. The model applies the same shift, so later
      // doubles are judged on the moved positions.
      list.Offset(1, -1);
      for (CNetErrorRec& r : literal.recs) {
        r.posA = CPoint(r.posA.x + 1, r.posA.y - 1);
        r.posB = CPoint(r.posB.x + 1, r.posB.y - 1);
      }
    } else if (o < 99) {
      // Mirror(5) maps x to 5 - x on both positions; x = 1 becomes 4, and y is unchanged.
      list.Mirror(5);
      for (CNetErrorRec& r : literal.recs) {
        r.posA.x = 5 - r.posA.x;
        r.posB.x = 5 - r.posB.x;
      }
    } else {
      list.NetErrArrRemoveAll();
      literal.recs.clear();
    }
    // The whole list is compared after every step. The first mismatch stops the test and reports
    // its step.
    ASSERT_EQ(Errors(list), literal.recs) << "step " << step;
  }
}

// --- The design-file section ---

// Writes the section as the framework's archive lays it out, independently of the archive class.
class SectionWriter {
 public:
  // One stored point, written field by field in this order as 20 little-endian bytes.
  struct Point {
    uint32_t flags;
    uint16_t attributes;
    uint16_t reserved1;
    int32_t x, y;
    uint16_t subNet;
    uint16_t reserved2;
  };
  // The default widths and space match a fresh list's net 0. The default box and current pen give
  // every net a valid value.
  struct Net {
    std::string name;
    int32_t cursor = 0;
    int32_t flags = 0;
    int32_t minWidth = 20000, maxWidth = 250000, minSpace = 20000;
    int32_t selPads = 0, selTracks = 0;
    CRect box{0, 0, 1, 1};
    int32_t curPen = 1;
    std::vector<uint32_t> pens;
    std::vector<Point> points;
  };

  static std::vector<uint8_t> Section(const std::vector<Net>& nets, const std::string& className = "CNet") {
    SectionWriter w;
    // The net count is written as 16 bits, so more than 65535 nets would wrap.
    w.U16(static_cast<uint16_t>(nets.size()));
    for (size_t i = 0; i < nets.size(); ++i) {
      if (i == 0) {
        w.U16(0xFFFF);  // a new class: schema, name
        w.U16(0);
        w.U16(static_cast<uint16_t>(className.size()));
        w.Raw(className);
      } else {
        w.U16(0x8001);  // the class of map number 1
      }
      w.Body(nets[i]);
    }
    return w.bytes;
  }

 private:
  void U8(uint8_t v) { bytes.push_back(v); }
  // Values are written low byte first; U32 writes the low half first.
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  // A leading byte of 200 comes first. Then come seven header values, the four box edges, the name
  // with a one-byte length, the current pen, the pen widths with a 16-bit count, and the points
  // with a 16-bit count.
  void Body(const Net& n) {
    U8(200);
    for (int32_t v : {n.cursor, n.flags, n.minWidth, n.maxWidth, n.minSpace, n.selPads, n.selTracks}) I32(v);
    for (int32_t v : {n.box.left, n.box.top, n.box.right, n.box.bottom}) I32(v);
    U8(static_cast<uint8_t>(n.name.size()));
    Raw(n.name);
    I32(n.curPen);
    U16(static_cast<uint16_t>(n.pens.size()));
    for (uint32_t w : n.pens) U32(w);
    U16(static_cast<uint16_t>(n.points.size()));
    for (const Point& p : n.points) {
      U32(p.flags);
      U16(p.attributes);
      U16(p.reserved1);
      I32(p.x);
      I32(p.y);
      U16(p.subNet);
      U16(p.reserved2);
    }
  }

  std::vector<uint8_t> bytes;
};

// Track point attribute word: pen and layer.
uint16_t Track(int pen, int layer) { return static_cast<uint16_t>(pen | layer << 4); }

// A sound section: net 0 "0" holds every width, sorted; nothing to clean up.
std::vector<SectionWriter::Net> SoundNets() {
  SectionWriter::Net net0;
  net0.name = "0";
  net0.box = CRect(-30000, -30000, 30000, 30000);
  net0.pens = {0, 20000, 30000};
  // A via of padstack 0 turned by 90 degrees; its reserved words are kept as read.
  net0.points = {{0x400000 | 90000, 0x200, 0xABCD, 1000, 2000, 0, 0x1234}};
  SectionWriter::Net gnd;
  gnd.name = "GND";
  gnd.cursor = 2;
  gnd.selTracks = 1;
  gnd.box = CRect(-40000, -40000, 140000, 140000);
  gnd.curPen = 2;
  gnd.pens = {0, 20000, 30000};
  // GND's points form an L, (0, 0) to (100000, 0) to (100000, 100000), so loading finds no
  // straight run to shorten.
  gnd.points = {{0, Track(0, 1), 0, 0, 0, 1, 0},
                {0x100000, Track(1, 1), 0, 100000, 0, 1, 0},
                {0, Track(2, 1), 0, 100000, 100000, 1, 0}};
  SectionWriter::Net vcc;
  vcc.name = "VCC";
  vcc.flags = 1;
  vcc.cursor = 1;
  vcc.pens = {0, 30000};
  // VCC's two track points on layer 2 both use pen 1 or pen 0, so only its pens 0 and 1 are in
  // use.
  vcc.points = {{0, Track(0, 2), 0, -5000, 7000, 0, 0}, {0, Track(1, 2), 0, 5000, 7000, 0, 0}};
  return {net0, gnd, vcc};
}

// The default version is the one Store writes, so a store-then-load round trip reads what it
// wrote.
void Load(CNetArray& list, const std::vector<uint8_t>& bytes, int32_t version = 20200708) {
  Archive ar = Archive::ForLoading(bytes);
  list.Serialize(ar, version);
}

std::vector<uint8_t> Store(CNetArray& list) {
  Archive ar = Archive::ForStoring();
  list.Serialize(ar, 20200708);
  return ar.TakeBytes();
}

TEST(NetArrayFileTest, SoundSectionLoadsAndStoresByteForByte) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const std::vector<uint8_t> bytes = SectionWriter::Section(SoundNets());
  CNetArray list;
  Load(list, bytes);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetNetName(1), "GND");
  EXPECT_EQ(list.GetNet(1)->GetCursor(), 2);
  EXPECT_EQ(list.GetNet(1)->GetSelTrackPoints(), 1);
  // The list's selection count is taken from GND's stored selTracks value of 1.
  EXPECT_EQ(list.GetSelCount(), 1);
  EXPECT_TRUE(list.GetNet(2)->TestFlag(CNet::kFlagRatsnestHidden));
  EXPECT_EQ(list.GetNet(0)->GetPointRotation(0), 90000);
  EXPECT_TRUE(shell.messages.empty());
  // Storing gives back the identical bytes, so a sound section is not rewritten on load. This
  // includes the reserved words of net 0's via.
  EXPECT_EQ(Store(list), bytes);
}

TEST(NetArrayFileTest, LoadNamesNetZeroAndGathersThePens) {
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<SectionWriter::Net> nets = SoundNets();
  // The stored name "Zero" is replaced by "0". Net 0 then gathers the widths left in the other
  // nets: GND's 30000 and VCC's 45000.
  nets[0].name = "Zero";
  nets[0].pens = {0, 20000};
  // Pens 3 and 4 are unused and go; 0.45 mm joins net 0.
  nets[2].pens = {0, 45000, 30000, 99000, 88000};
  CNetArray list;
  Load(list, SectionWriter::Section(nets));
  EXPECT_EQ(list.GetNetName(0), "0");
  EXPECT_EQ(Pens(*list.GetNet(2)), std::vector<int>({0, 45000}));
  EXPECT_EQ(Pens(*list.GetNet(0)), std::vector<int>({0, 20000, 30000, 45000}));
  EXPECT_TRUE(shell.messages.empty());
}

// The user's track width of a net is what the Netlist Table shows; reading the net back keeps it
// while the table is tidied.
TEST(NetArrayFileTest, LoadKeepsEveryNetsCurrentWidth) {
  // Each case gives GND's stored pens, its stored current pen, whether a track uses pen 1, and the
  // pens and current width expected after loading.
  const struct {
    const char* name;
    std::vector<uint32_t> pens;
    int32_t curPen;
    bool track;  // a track of pen 1
    std::vector<int> pensRead;
    int widthRead;
  } cases[] = {
      {"a net without copper", {0, 20000}, 1, false, {0, 20000}, 20000},
      {"an unused current width beside a used one", {0, 20000, 30000, 40000}, 2, true, {0, 20000, 30000}, 30000},
      {"the current width sorted to another pen", {0, 50000, 20000}, 2, true, {0, 20000, 50000}, 20000},
      {"the current width twice", {0, 50000, 20000, 20000}, 3, true, {0, 20000, 50000}, 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedShell shell;
    ShellScope scope(shell);
    std::vector<SectionWriter::Net> nets = SoundNets();
    SectionWriter::Net& gnd = nets[1];
    gnd.pens = c.pens;
    gnd.curPen = c.curPen;
    gnd.cursor = 0;
    gnd.selTracks = 0;
    gnd.points.clear();
    if (c.track) gnd.points = {{0, Track(0, 1), 0, 0, 0, 1, 0}, {0, Track(1, 1), 0, 100000, 0, 1, 0}};
    CNetArray list;
    Load(list, SectionWriter::Section(nets));
    const CNet& read = *list.GetNet(1);
    EXPECT_EQ(Pens(read), c.pensRead);
    EXPECT_EQ(read.GetCurPenWidth(), c.widthRead);
    if (c.track) {
      // The track keeps its stored width even when sorting moves it to another pen index. In the
      // third case pen 1's 50000 moves to pen 2.
      EXPECT_EQ(read.GetPointPenWidth(1), static_cast<int>(c.pens[1]));
    }
    // Read again, nothing changes.
    CNetArray again;
    // Loading the tidied section and storing it again gives the same bytes, so tidying is stable.
    Load(again, Store(list));
    EXPECT_EQ(Store(again), Store(list));
    EXPECT_TRUE(shell.messages.empty());
  }
}

TEST(NetArrayFileTest, LoadKeepsNetZerosCurrentStandardWidthWhenSorting) {
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<SectionWriter::Net> nets = SoundNets();
  // 15000 sorts to pen 1. The current pen follows it, so the current width stays 15000.
  nets[0].pens = {0, 20000, 30000, 15000};  // a width added last
  nets[0].curPen = 3;
  CNetArray list;
  Load(list, SectionWriter::Section(nets));
  EXPECT_EQ(Pens(*list.GetNet(0)), std::vector<int>({0, 15000, 20000, 30000}));
  EXPECT_EQ(list.GetNet(0)->GetCurPenWidth(), 15000);
}

TEST(NetArrayFileTest, OldDesignsAreConvertedFromTheOldUnit) {
  std::vector<SectionWriter::Net> nets = SoundNets();
  nets[2].minWidth = 51200;  // 0.2 in of the old unit's 1/256000 inch
  // Version 8035 is converted and 8036 is not. Point coordinates, minimum widths and pen widths
  // are converted in every net, net 0 included.
  for (const int32_t version : {8035, 8036}) {
    SCOPED_TRACE(version);
    CNetArray list;
    Load(list, SectionWriter::Section(nets), version);
    const CNet& vcc = *list.GetNet(2);
    if (version < 8036) {
      EXPECT_EQ(vcc.GetPointPos(0), CPoint(OldCoordToUnits(-5000), OldCoordToUnits(7000)));
      EXPECT_EQ(vcc.GetMinWidth(), OldCoordToUnits(51200));
      EXPECT_EQ(vcc.GetPenWidth(1), OldCoordToUnits(30000));
      EXPECT_EQ(list.GetNet(0)->GetPenWidth(1), OldCoordToUnits(20000));
    } else {
      EXPECT_EQ(vcc.GetPointPos(0), CPoint(-5000, 7000));
      EXPECT_EQ(vcc.GetMinWidth(), 51200);
      EXPECT_EQ(vcc.GetPenWidth(1), 30000);
    }
  }
}

TEST(NetArrayFileTest, LoadingStraightensTracks) {
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<SectionWriter::Net> nets = SoundNets();
  // A straight run of three points: its middle point goes.
  nets[1].points[2].x = 200000;
  nets[1].points[2].y = 0;
  nets[1].points[2].attributes = Track(1, 1);
  CNetArray list;
  Load(list, SectionWriter::Section(nets));
  EXPECT_EQ(list.GetNet(1)->GetPointCount(), 2);
}

TEST(NetArrayFileTest, DamagedValuesAreRepairedWithOneMessage) {
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<SectionWriter::Net> nets = SoundNets();
  // Pen 9 is past GND's three pens and layer 31 is past 30. VCC's current pen 7 is past its two
  // pens.
  nets[1].points[1].attributes = Track(9, 1);   // pen past the table
  nets[1].points[2].attributes = Track(1, 31);  // layer past 30
  nets[2].curPen = 7;                           // current pen past the table
  CNetArray list;
  // The old list has four nets with net 3 current. After loading three nets, the current index
  // must clamp to 2.
  list.AddNet("old");
  list.AddNet("old2");
  list.AddNet("old3");
  list.SetCurNet(3);
  Load(list, SectionWriter::Section(nets));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("damaged"), std::string::npos);
  // One message names both damaged nets rather than one message per fault.
  EXPECT_NE(shell.messages[0].text.find("GND"), std::string::npos);
  EXPECT_NE(shell.messages[0].text.find("VCC"), std::string::npos);
  ASSERT_EQ(list.GetSize(), 3);
  for (int n = 0; n < list.GetSize(); ++n) {
    const CNet& net = *list.GetNet(n);
    EXPECT_LT(net.GetCurPen(), net.GetPenCount());
    for (int i = 0; i < net.GetPointCount(); ++i) {
      EXPECT_LT(net.GetPointPen(i), net.GetPenCount());
      EXPECT_LE(net.GetPointLayer(i), 30);
    }
  }
  EXPECT_EQ(list.GetCurNetIndex(), 2);  // the current net of the old list, brought into range
}

TEST(NetArrayFileTest, AListWithoutNetsGetsNetZero) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CNetArray list;
  // An empty vector writes only a zero count. Loading then makes a single net 0 named "0" and
  // reports the section as damaged.
  Load(list, SectionWriter::Section({}));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetNetName(0), "0");
  EXPECT_EQ(list.GetCurNetIndex(), 0);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("damaged"), std::string::npos);
}

TEST(NetArrayFileTest, BrokenSectionsAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> sound = SectionWriter::Section(SoundNets());
  std::vector<std::vector<uint8_t>> broken;
  // The cuts fall inside the count, inside the first net, at the middle and one byte short of the
  // end.
  for (size_t cut : {size_t{1}, size_t{12}, sound.size() / 2, sound.size() - 1}) {
    broken.emplace_back(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  // A wrong class name of the same length must be refused as well.
  broken.push_back(SectionWriter::Section(SoundNets(), "CNat"));
  std::vector<uint8_t> hugeCount = sound;
  // Low byte first, so the count reads 0xFFFE, far more nets than the bytes hold.
  hugeCount[0] = 0xFE;
  hugeCount[1] = 0xFF;
  broken.push_back(hugeCount);
  for (size_t k = 0; k < broken.size(); ++k) {
    SCOPED_TRACE(k);
    ScriptedShell shell;
    ShellScope scope(shell);
    CNetArray list;
    list.AddNet("kept");
    list.NetErrArrAdd(Err(1, {0, 0}, 0, {1, 1}));
    // Each broken section throws ArchiveError and leaves the existing net, name and error record
    // as they were, with no message shown.
    EXPECT_THROW(Load(list, broken[k]), ArchiveError);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetNetName(1), "kept");
    EXPECT_EQ(list.GetErrorCount(), 1);
    EXPECT_TRUE(shell.messages.empty());
  }
}

}  // namespace net_array_test
