// The net list's drawing, picking, rectangle selection, tooltips and whole-board edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeNetListDocument.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "platform/RecordingDC.h"

namespace net_array_draw_test {

// COLORREF values that the tests compare pens, brushes and text against. kWhite is used for the
// current net's ratsnest, the unconnected-pin brush, error lines and pad labels. kGrey is used for
// other nets' ratsnests, and kYellow for component guide lines.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x7F7F7F;
constexpr COLORREF kYellow = 0x00FFFF;

// Looks up a layer's bit in LayerBitMask. The pick and select calls take this as the set of layers
// to search, so Mask(1) searches only layer 1.
int32_t Mask(int layer) { return LayerBitMask[layer]; }

// Counts selected points by asking each net in turn. The tests compare this with the list's own
// GetSelCount, and both must agree after every pick and edit.
int SumSelected(const CNetArray& list) {
  int n = 0;
  for (int i = 0; i < list.GetSize(); ++i) n += list.GetNet(i)->GetSelectedCount();
  return n;
}

// Keeps only the LineTo records. Each one is a drawn segment, with its screen endpoints in points.
std::vector<DcRecord> LinesOf(const RecordingDC& dc) { return dc.RecordsOf(DcOp::LineTo); }

// Net 0: a free track. Net 1 "GND": two pins (0,0) and (300000,0), a track from the first to
// (100000,0) and a via there. Net 2 "VCC": a pin at (0,0) too, a free pad and a track on layer 2.
// Net 3 "SIG": one pin. Screen = board / 1000.
class NetListTest : public testing::Test {
 protected:
  // The pads are registered first so that their indexes (via, pad, tht) can be passed to the nets.
  // SetDocument comes before GetNet(0), since net 0 already exists in an empty list. padNets
  // gives, per component, the nets its pads lie in, which DrawCompRatsLines reads. Ratsnests are
  // built for nets 1 to 3 only, and the boxes last, because drawing and picking skip a net whose
  // box misses the clip or point.
  void SetUp() override {
    via = doc.AddVia("VIA", 20000);
    pad = doc.AddGeneralPad("PAD", 20000);
    tht = doc.AddDrilledPad("THT", 40000, 60000, CPadStack::kTypeBitsTht);
    doc.references = {"U1", "U2", "R1"};
    list.SetDocument(&doc);

    CNet& zero = *list.GetNet(0);
    zero.AddTrackPoint(0, -200000, 1, 0);
    zero.AddTrackPoint(100000, -200000, 1, 1);

    CNet& gnd = *list.GetNet(list.AddNet("GND"));
    gnd.AddPin(0, 0, 0, 0, pad, 0, false, 3);
    gnd.AddPin(300000, 0, 1, 0, pad, 0, false, 3);
    gnd.AddTrackPoint(0, 0, 1, 0);
    gnd.AddTrackPoint(100000, 0, 1, 1);
    gnd.AddVia(100000, 0, via, 0, false);

    CNet& vcc = *list.GetNet(list.AddNet("VCC"));
    vcc.AddPin(0, 0, 0, 1, pad, 0, false, 3);
    vcc.AddVia(200000, 100000, pad, 0, false);
    vcc.AddTrackPoint(200000, 100000, 2, 0);
    vcc.AddTrackPoint(300000, 100000, 2, 1);
    vcc.AddVia(400000, 0, tht, 0, false);

    CNet& sig = *list.GetNet(list.AddNet("SIG"));
    sig.AddPin(600000, 0, 2, 0, pad, 0, false, 3);

    doc.padNets[0] = {1, 2};
    doc.padNets[1] = {1};
    for (int n = 1; n < list.GetSize(); ++n) list.GetNet(n)->BuildRatsnest(&doc);
    list.CalcBoundingBoxes();
  }

  FakeNetListDocument doc;
  CNetArray list;
  int via = 0, pad = 0, tht = 0;
  // A clip rectangle large enough to hold every net's box.
  const CRect all{-10000000, -10000000, 10000000, 10000000};
};

// --- Drawing ---

TEST_F(NetListTest, TracksOfTheCurrentNetAreHighlightedUnlessItIsNetZero) {
  // Layer 1 holds net 0's track and GND's track, in that order. Only GND changes colour, to layer
  // colour index 1, and only when it is current. The case cur == 0 shows that net 0 is never
  // highlighted.
  for (int cur : {0, 1, 2}) {
    SCOPED_TRACE(cur);
    list.SetCurNet(cur);
    RecordingDC dc;
    list.DrawTracks(dc, 1, all);
    const std::vector<DcRecord> lines = LinesOf(dc);
    ASSERT_EQ(lines.size(), 2u);  // net 0 and GND on layer 1
    EXPECT_EQ(lines[0].pen.color, doc.GetLayerColor(0, 1));
    EXPECT_EQ(lines[1].pen.color, doc.GetLayerColor(cur == 1 ? 1 : 0, 1));
  }
  // A clip rectangle that misses a net's box skips it.
  RecordingDC dc;
  // This clip covers only net 0's track at y = -200000. GND's box at y = 0 misses it, so only one
  // line is drawn.
  list.DrawTracks(dc, 1, CRect(-50000, -250000, 50000, -150000));
  EXPECT_EQ(LinesOf(dc).size(), 1u);

  // A list holding only net 0. Its single track is still drawn with the normal layer colour.
  CNetArray alone;
  alone.SetDocument(&doc);
  alone.GetNet(0)->AddTrackPoint(0, 0, 1, 0);
  alone.GetNet(0)->AddTrackPoint(10000, 0, 1, 1);
  alone.CalcBoundingBoxes();
  dc.Clear();
  alone.DrawTracks(dc, 1, all);
  ASSERT_EQ(LinesOf(dc).size(), 1u);
  EXPECT_EQ(LinesOf(dc)[0].pen.color, doc.GetLayerColor(0, 1));
}

TEST_F(NetListTest, ViasWithTheLayerPensOfTheirSet) {
  list.SetCurNet(1);
  RecordingDC dc;
  // The caller's pen is selected beforehand so the test can check that DrawVias puts it back.
  const DcPen callerPen{PS_DASH, 2, 5};
  dc.SelectPen(callerPen);
  // GND is current, so its via takes the highlight colour (index 1) for both pen and brush. VCC's
  // pad and drilled pad keep index 0.
  list.DrawVias(dc, 1, all, false, CNet::kPadsAll);
  std::vector<DcRecord> pads = dc.RecordsOf(DcOp::Ellipse);
  ASSERT_EQ(pads.size(), 3u);  // the GND via, VCC's pad and its drilled pad
  EXPECT_EQ(pads[0].brush, DcBrush::SolidBrush(doc.GetLayerColor(1, 1)));
  EXPECT_EQ(pads[0].pen.color, doc.GetLayerColor(1, 1));
  EXPECT_EQ(pads[1].brush, DcBrush::SolidBrush(doc.GetLayerColor(0, 1)));
  EXPECT_EQ(dc.GetPen(), callerPen);

  dc.Clear();
  // With the fourth argument true, every via uses the normal colour, even the current net's via.
  list.DrawVias(dc, 1, all, true, CNet::kPadsAll);
  for (const DcRecord& r : dc.RecordsOf(DcOp::Ellipse)) EXPECT_EQ(r.pen.color, doc.GetLayerColor(0, 1));
  // Layers 27 and 30 produce no records at all.
  for (int layer : {27, 30}) {
    dc.Clear();
    list.DrawVias(dc, layer, all, false, CNet::kPadsAll);
    EXPECT_TRUE(dc.Records().empty()) << layer;
  }
  // The drill holes with the hole layer's pen and brush.
  dc.Clear();
  // Only the THT pad has a hole. Its centre (400000, 0) / 1000 gives (400, 0), and the rectangle
  // is 60 wide, matching 60000 / 1000. The brush uses layer 26's colour.
  list.DrawViaHoles(dc, &doc, 100, 0, CNet::kPadsAll);
  pads = dc.RecordsOf(DcOp::Ellipse);
  ASSERT_EQ(pads.size(), 1u);
  EXPECT_EQ(pads[0].rect, CRect(370, -30, 430, 30));
  EXPECT_EQ(pads[0].brush, DcBrush::SolidBrush(doc.GetLayerColor(0, 26)));
  EXPECT_EQ(dc.GetPen(), callerPen);
}

TEST_F(NetListTest, RatsnestsUnconnectedPinsAndErrors) {
  list.SetCurNet(1);
  RecordingDC dc;
  // GND has two sub-nets, so it gets one ratsnest line from pin (0,0) to pin (300000,0). On screen
  // that is (0,0) to (300,0), drawn with a solid, zero-width white pen.
  list.DrawCurNetRatsnest(dc, all);
  std::vector<DcRecord> lines = LinesOf(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, std::vector<CPoint>({{0, 0}, {300, 0}}));
  EXPECT_EQ(lines[0].pen, (DcPen{PS_SOLID, 0, kWhite}));
  dc.Clear();
  // Net 0, index 9 (past the four nets) and a clip far off the board all draw nothing.
  list.DrawRatsnest(dc, 0, all);
  list.DrawRatsnest(dc, 9, all);
  list.DrawRatsnest(dc, 1, CRect(5000000, 5000000, 6000000, 6000000));
  EXPECT_TRUE(dc.Records().empty());

  dc.Clear();
  // With GND current, only the other nets' ratsnests are drawn, and VCC and SIG have none. Once
  // VCC is current, GND's single line is drawn grey.
  list.DrawOtherRatsnests(dc);
  EXPECT_TRUE(LinesOf(dc).empty());  // the others have no lines
  list.SetCurNet(2);
  list.DrawOtherRatsnests(dc);
  lines = LinesOf(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.color, kGrey);

  dc.Clear();
  // The only unconnected pin is GND's pin at (300000, 0). Its mark is an 8-unit square centred on
  // (300, 0), with a black pen and a white brush.
  list.DrawUnconnectedPins(dc, all);
  const std::vector<DcRecord> marks = dc.RecordsOf(DcOp::Rectangle);
  ASSERT_EQ(marks.size(), 1u);  // GND's second pin, in sub-net 2
  EXPECT_EQ(marks[0].rect, CRect(296, -4, 304, 4));
  EXPECT_EQ(marks[0].pen.color, 0u);
  EXPECT_EQ(marks[0].brush, DcBrush::SolidBrush(kWhite));

  CNetErrorRec rec;
  rec.posA = CPoint(10000, 20000);
  rec.posB = CPoint(30000, 40000);
  // The error's endpoints are scaled by 1000 into one white line.
  list.NetErrArrAdd(rec);
  dc.Clear();
  list.NetErrArrDraw(dc);
  lines = LinesOf(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, std::vector<CPoint>({{10, 20}, {30, 40}}));
  EXPECT_EQ(lines[0].pen.color, kWhite);
}

TEST_F(NetListTest, GuidesFromTheDraggedComponentsPins) {
  RecordingDC dc;
  // Component 0's pads lie in nets 1 and 2. Only GND has more than one sub-net, so it alone gives
  // a guide line.
  list.DrawCompRatsLines(dc, 0);
  std::vector<DcRecord> lines = LinesOf(dc);
  // Pad 0 lies in GND (two sub-nets); pad 1 in VCC, which has one.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, std::vector<CPoint>({{0, 0}, {300, 0}}));
  EXPECT_EQ(lines[0].pen.color, kYellow);
  // A component past the last is taken as the last (component 2 has no pads with nets).
  dc.Clear();
  // Index 7 is taken as component 2, which has no padNets entry, so no lines are drawn.
  list.DrawCompRatsLines(dc, 7);
  EXPECT_TRUE(LinesOf(dc).empty());
  dc.Clear();
  // Component 1's pad is in GND, so its guide line starts at that pin, (300, 0).
  list.DrawCompRatsLines(dc, 1);
  lines = LinesOf(dc);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], CPoint(300, 0));
}

TEST_F(NetListTest, PadInfoLabelsEveryPadPoint) {
  struct Case {
    int mode;
    std::vector<std::string> texts;
  };
  // One label per pad point: the GND via, VCC's free pad and the THT pad. Modes 0 and 7 draw no
  // text. Mode 2 labels only the drilled pad, with 60000 shown as 0.60. Mode 5 shows net names and
  // mode 6 net indexes.
  const Case cases[] = {
      {0, {}},
      {1, {"1", "2", "3"}},
      {2, {"0.60"}},
      {3, {"VIA", "PAD", "THT"}},
      {4, {"1", "2", "3"}},
      {5, {"GND", "VCC", "VCC"}},
      {6, {"1", "2", "2"}},
      {7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    doc.padInfoMode = c.mode;
    RecordingDC dc;
    list.DrawPadInfo(dc);
    std::vector<std::string> texts;
    for (const DcRecord& r : dc.RecordsOf(DcOp::TextOut)) {
      texts.push_back(r.text);
      EXPECT_EQ(r.color, kWhite);
      EXPECT_EQ(r.bkMode, TRANSPARENT);
    }
    EXPECT_EQ(texts, c.texts);
  }
  // The mode-2 label sits at the THT pad's centre, 400000 / 1000 = 400.
  doc.padInfoMode = 2;
  RecordingDC dc;
  list.DrawPadInfo(dc);
  EXPECT_EQ(dc.RecordsOf(DcOp::TextOut)[0].points[0], CPoint(400, 0));
}

// --- Picking and selection ---

TEST_F(NetListTest, PicksTakeTheLowestNetAndKeepTheSelectionCount) {
  struct Case {
    const char* what;
    CPoint pt;
    int flags;
    int32_t mask;
    int result;
    int curNet;  // after the pick; the list starts at net 3
    int selected;
  };
  // Each case runs on a copy of the list, starting from net 3, so selections never carry over
  // between cases. At (5000,0), GND and VCC share a pin. kPickCurNet makes GND (the lower index)
  // current, while kPickSnap alone leaves net 3. The last case searches layer 2 at a layer-1
  // track: it returns -1, selects nothing and keeps net 3.
  const Case cases[] = {
      {"pin", {5000, 0}, CNet::kPickCurNet, Mask(1), 0, 1, 0},  // GND and VCC both have a pin here
      {"pin", {5000, 0}, CNet::kPickSnap, Mask(1), 0, 3, 0},
      {"item", {5000, 0}, CNet::kPickSelect | CNet::kPickCurNet, Mask(1), 1, 1, 3},
      {"item", {250000, 100000}, CNet::kPickToggle, Mask(2), 2, 3, 4},
      {"track", {50000, 3000}, CNet::kPickSelect, Mask(1), 1, 3, 1},
      {"track", {50000, -200000}, CNet::kPickSelect | CNet::kPickCurNet, Mask(1), 0, 0, 1},
      {"via", {105000, 0}, CNet::kPickToggle | CNet::kPickCurNet, Mask(1), 2, 1, 1},
      {"pad", {205000, 100000}, CNet::kPickSelect, Mask(2), 0, 3, 1},
      {"point", {99000, 0}, CNet::kPickSelect, Mask(1), 1, 3, 1},
      {"whole", {50000, 0}, CNet::kPickToggle | CNet::kPickCurNet, Mask(1), 0, 1, 2},
      {"whole", {50000, 0}, CNet::kPickToggle, Mask(2), -1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.pt.x << "," << c.pt.y << " flags " << c.flags);
    CNetArray l(list);
    l.SetCurNet(3);
    CPoint pt = c.pt;
    const std::string what = c.what;
    // -2 stays only if no branch below matches the case's kind.
    int r = -2;
    if (what == "pin") r = l.HitTestPin(pt, c.flags, c.mask);
    if (what == "item") r = l.FindItemAt(pt, c.flags, c.mask);
    if (what == "track") r = l.HitTestTrack(pt, c.flags, c.mask);
    if (what == "via") r = l.HitTestVia(pt, c.flags, c.mask);
    if (what == "pad") r = l.HitTestFreePad(pt, c.flags, c.mask);
    if (what == "point") r = l.HitTestTrackPoint(pt, c.flags, c.mask);
    if (what == "whole") r = l.HitTestWholeTrack(pt, c.flags, c.mask);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(l.GetCurNetIndex(), c.curNet);
    EXPECT_EQ(l.GetSelCount(), c.selected);
    EXPECT_EQ(SumSelected(l), c.selected);
  }
}

TEST_F(NetListTest, RectangleSelectionsKeepTheCountEqualToTheNets) {
  // Every net but the last finds something: the answer is still true.
  const CRect band(-10000, -250000, 350000, 50000);
  // The band holds net 0's two points and GND's two track points, giving 4. GND's via at (100000,
  // 0) then makes 5.
  EXPECT_TRUE(list.SelectTrackPointsInRect(band, CNet::kPickSelect, Mask(1)));
  EXPECT_EQ(list.GetSelCount(), 4);
  EXPECT_EQ(SumSelected(list), 4);
  EXPECT_TRUE(list.SelectViasInRect(band, CNet::kPickSelect, Mask(1)));
  EXPECT_EQ(list.GetSelCount(), 5);
  EXPECT_TRUE(list.SelectTracksInRect(band, CNet::kPickToggle, Mask(1)));
  EXPECT_EQ(list.GetSelCount(), 1);
  EXPECT_EQ(SumSelected(list), 1);
  // Only VCC's free pad at (200000, 100000), on layer 2, is added: 1 + 1 = 2.
  EXPECT_TRUE(list.SelectPadsInRect(CRect(150000, 50000, 250000, 150000), CNet::kPickSelect, Mask(2)));
  EXPECT_EQ(list.GetSelCount(), 2);
  EXPECT_TRUE(list.SelectNetsInRect(CRect(550000, -10000, 650000, 10000), CNet::kPickSelect, Mask(1)));
  EXPECT_EQ(list.GetSelCount(), 2);  // SIG has no points to select
  EXPECT_TRUE(list.SelectNetsInRect(CRect(150000, 50000, 250000, 150000), CNet::kPickToggle, Mask(2)));
  EXPECT_EQ(list.GetSelCount(), 1);  // VCC had a selection: the toggle cleared it
  // A rectangle that finds nothing in any net returns false.
  EXPECT_FALSE(list.SelectTrackPointsInRect(CRect(5000000, 0, 6000000, 10), CNet::kPickSelect, Mask(1)));
  EXPECT_EQ(SumSelected(list), list.GetSelCount());

  // VCC has four points: the pad, two track points and the THT pad, so 1 + 4 = 5. Index 9 is out
  // of range and returns 0.
  EXPECT_EQ(list.SelectNet(2, true), 4);
  EXPECT_EQ(list.GetSelCount(), 5);
  EXPECT_EQ(list.SelectNet(9, true), 0);
  list.SelectAtCompPins(0, false);  // the copper on U1's pins: GND's track start
  EXPECT_EQ(SumSelected(list), list.GetSelCount());
  // Every point on the board gives 2 + 3 + 4 = 9. Pins are not points and are not counted.
  EXPECT_EQ(list.SelectAll(true), 9);
  EXPECT_EQ(list.SelectAll(false), 0);
  EXPECT_EQ(SumSelected(list), 0);
}

// --- Tooltips ---

TEST_F(NetListTest, ToolTipsNameTheItemUnderThePointer) {
  // Positions are shown relative to this origin, at 100000 units per mm. So the pin at x = 0 reads
  // 0.100 mm.
  doc.gridOrigin = CPoint(-10000, 0);
  struct Case {
    CPoint pt;
    int32_t mask;
    const char* kind;
    const char* info;
  };
  // Only a pin whose net is still split gets an "Unconnected" count; SIG's single pin shows none.
  // A track's length of 100000 reads as 1.000 mm.
  const Case cases[] = {
      {{3000, 0}, Mask(1), "Component Pad", "Net: GND; U1(1)\nType: PAD\nPos: X 0.100 mm Y 0.000 mm Unconnected: 2"},
      {{600000, 3000}, Mask(2), "Component Pad", "Net: SIG; R1(1)\nType: PAD\nPos: X 6.100 mm Y 0.000 mm"},
      {{205000, 100000}, Mask(1), "Pad", "Net: VCC\nType: PAD\nPos: X 2.100 mm Y 1.000 mm"},
      {{103000, 0}, Mask(1), "Via", "Net: GND\nName: VIA\nPos: X 1.100 mm Y 0.000 mm"},
      {{50000, 3000}, Mask(1), "Track", "Net: GND\nW=0.200 mm\nLength: 1.000 mm"},
      {{250000, 100000}, Mask(2), "Track", "Net: VCC\nW=0.200 mm\nLength: 1.000 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    EXPECT_TRUE(list.GetToolTipInfo(c.pt, c.mask, 1));
    EXPECT_EQ(list.GetKindText(), c.kind);
    EXPECT_EQ(list.GetInfoText(), c.info);
  }
  // A layer mask with no copper under the point, or mode 2, returns false.
  EXPECT_FALSE(list.GetToolTipInfo(CPoint(50000, 3000), Mask(3), 1));
  EXPECT_FALSE(list.GetToolTipInfo(CPoint(50000, 3000), Mask(1), 2));

  doc.showNetAtCursor = true;
  // This inserts a point (100000, 50000) after GND's track end. The track becomes 100000 + 50000
  // units long, which shows as 1.500 mm, and the net total appears because showNetAtCursor is set.
  list.GetNet(1)->InsertTrackPoint(2, 100000, 50000, 1, 1);
  ASSERT_TRUE(list.GetToolTipInfo(CPoint(50000, 3000), Mask(1), 1));
  EXPECT_EQ(list.GetInfoText(), "Net: GND\nW=0.200 mm\nLength: 1.500 mm\nNet Length: 1.500 mm");
  // Net 0's copper belongs to no net: no net length.
  ASSERT_TRUE(list.GetToolTipInfo(CPoint(50000, -200000), Mask(1), 1));
  EXPECT_EQ(list.GetInfoText(), "Net: Zero\nW=0.200 mm\nLength: 1.000 mm");

  // The long form spells out "Width", and it also replaces the stored info text.
  EXPECT_EQ(list.GetInfoTextLong(), "Net: Zero\nWidth: 0.200 mm\nLength: 1.000 mm");
  EXPECT_EQ(list.GetInfoText(), "Net: Zero\nWidth: 0.200 mm\nLength: 1.000 mm");
}

TEST_F(NetListTest, DiagnosticToolTipsGiveNumbersAndMakeTheNetCurrent) {
  struct Case {
    CPoint pt;
    int32_t mask;
    const char* info;
    int curNet;
  };
  // Mode 128 gives raw indexes with an empty kind, and it makes the hit item's net current. "pad:"
  // is the registration index: VIA is 0 and PAD is 1.
  const Case cases[] = {
      {{3000, 0}, Mask(1), "Net:1; Cmp:0; Pin:0", 1},
      {{205000, 100000}, Mask(1), "Net:2; Idx:0; pad:1", 2},
      {{103000, 0}, Mask(1), "Net:1; Idx:2; pad:0", 1},
      {{1000, -200000}, Mask(1), "Net:0; Idx:0; pen:1", 0},  // a start shows the pen of its segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    list.SetCurNet(3);
    EXPECT_TRUE(list.GetToolTipInfo(c.pt, c.mask, 128));
    EXPECT_EQ(list.GetInfoText(), c.info);
    EXPECT_EQ(list.GetKindText(), "");
    EXPECT_EQ(list.GetCurNetIndex(), c.curNet);
  }
}

TEST_F(NetListTest, CurrentNetFollowsTheItemUnderThePointer) {
  struct Case {
    CPoint pt;
    int32_t mask;
    bool found;
    int curNet;
  };
  // A miss returns false and leaves net 3 current.
  const Case cases[] = {
      {{3000, 0}, Mask(1), true, 1},            // pin
      {{205000, 100000}, Mask(1), true, 2},     // free pad
      {{103000, 0}, Mask(1), true, 1},          // via
      {{99000, -200000}, Mask(1), true, 0},     // track point
      {{50000, -200000}, Mask(1), true, 0},     // a segment, in a board design
      {{5000000, 0}, Mask(1), false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
    list.SetCurNet(3);
    EXPECT_EQ(list.SetCurNetAt(c.pt, c.mask), c.found);
    EXPECT_EQ(list.GetCurNetIndex(), c.curNet);
  }
}

// --- Edits ---

TEST_F(NetListTest, EditsOfTheSelection) {
  CNet& gnd = *list.GetNet(1);
  // GND's points are its two track points and its via; pins are not counted.
  list.SelectNet(1, true);  // the GND track and via
  // The copies are appended as points 3 to 5. The selection moves to them, so the count stays 3
  // and point 0 is no longer selected.
  list.CopySelected();
  EXPECT_EQ(gnd.GetPointCount(), 6);
  EXPECT_EQ(list.GetSelCount(), SumSelected(list));
  EXPECT_EQ(list.GetSelCount(), 3);
  EXPECT_FALSE(gnd.IsPointSelected(0));

  // Only the copies move: point 3, copied from (0,0), ends at (1000,2000).
  list.MoveSelected(1000, 2000);
  EXPECT_EQ(gnd.GetPointPos(3), CPoint(1000, 2000));
  EXPECT_EQ(gnd.GetPointPos(0), CPoint(0, 0));
  list.SetSelLayer(5);
  EXPECT_EQ(gnd.GetPointLayer(4), 5);
  EXPECT_EQ(gnd.GetPointLayer(1), 1);
  list.SetSelWidth(40000);
  EXPECT_EQ(gnd.GetPointPenWidth(4), 40000);

  // Removing the three copies leaves GND with 3 points, no selection and clean sub-nets.
  list.DeleteSelected();
  EXPECT_EQ(gnd.GetPointCount(), 3);
  EXPECT_EQ(list.GetSelCount(), 0);
  EXPECT_FALSE(gnd.IsSubNetsDirty());

  // Nothing selected: nothing moves.
  list.MoveSelected(5, 5);
  EXPECT_EQ(gnd.GetPointPos(1), CPoint(100000, 0));
  list.SelectNet(2, true);
  // A rotation of 90000 about the origin sends (x,y) to (y,-x). VCC's point 2 at (300000, 100000)
  // ends at (100000, -300000).
  list.RotateSelected(0, 0, 90000);
  EXPECT_EQ(list.GetNet(2)->GetPointPos(2), CPoint(100000, -300000));
}

TEST_F(NetListTest, WholeBoardEditsMoveTheErrorsToo) {
  CNetErrorRec rec;
  rec.posA = CPoint(1000, 2000);
  rec.posB = CPoint(3000, 4000);
  list.NetErrArrAdd(rec);
  // Offset shifts both the net points and the stored error endpoints.
  list.Offset(10, 20);
  EXPECT_EQ(list.GetNet(1)->GetPointPos(1), CPoint(100010, 20));
  EXPECT_EQ(list.GetError(0).posA, CPoint(1010, 2020));
  EXPECT_EQ(list.GetError(0).posB, CPoint(3010, 4020));
  // Mirror sends x to 1000000 - x, so 100010 becomes 899990 and 1010 becomes 998990.
  list.Mirror(1000000);
  EXPECT_EQ(list.GetNet(1)->GetPointPos(1), CPoint(899990, 20));
  EXPECT_EQ(list.GetError(0).posA, CPoint(998990, 2020));
  EXPECT_EQ(list.GetError(0).posB, CPoint(996990, 4020));
  // The moved record still stops its double.
  CNetErrorRec twin;
  twin.posA = CPoint(996990, 4020);
  twin.posB = CPoint(998990, 2020);
  list.NetErrArrAdd(twin);
  EXPECT_EQ(list.GetErrorCount(), 1);
  // Rotate90 sends (x,y) to (y, 1000000 - x), so (899990, 20) becomes (20, 100010).
  list.Rotate90(1000000);
  EXPECT_EQ(list.GetNet(1)->GetPointPos(1), CPoint(20, 100010));
  EXPECT_EQ(list.GetError(0).posA, CPoint(998990, 2020));  // errors are not turned
}

}  // namespace net_array_draw_test
