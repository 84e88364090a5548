/*
 * Tests CComponent's construction, rotation and flag words, bounded pad-net and text lists,
 * copying, and its stored byte layout. The file tests also cover drawing its pads, holes and
 * outline against a fake document. Serialization tests build the expected bytes with the fixture's
 * Bytes writer and compare them with what the Archive stores. They also load hand-made bodies,
 * including damaged ones that must throw ArchiveError without changing the component. Drawing
 * tests record DC operations and compare them with what the pad-stack table or shape cache draws
 * directly for the same screen placement.
 */
#include "model/Component.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/Geometry.h"
#include "model/ComponentFixture.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"

using compfixture::Bytes;
using compfixture::FakeComponentDoc;

namespace component_test {

TEST(Component, DefaultAndNetlistConstruction) {
  // A default component starts with exactly two texts, reference and type, and shape index -1,
  // meaning no library shape.
  const CComponent def;
  EXPECT_EQ(def.GetTexts(), (std::vector<std::string>{"ref", "type"}));
  EXPECT_EQ(def.GetShapeIndex(), -1);
  EXPECT_EQ(def.GetRotationWord(), 0u);
  EXPECT_EQ(def.GetFlags(), 0u);

  // A rotation of -90000 is wrapped into the range 0 to 359999, giving -90000 + 360000 = 270000;
  // the last argument sets the mirror bit.
  const CComponent c("R7", "10k", 3, 1000, -2000, -90000, 1);
  EXPECT_EQ(c.GetReference(), "R7");
  EXPECT_EQ(c.GetType(), "10k");
  EXPECT_EQ(c.GetShapeIndex(), 3);
  EXPECT_EQ(c.GetPosition(), CPoint(1000, -2000));
  EXPECT_EQ(c.GetRotation(), 270000);
  EXPECT_TRUE(c.IsMirrored());
}

TEST(Component, RotationIsNormalisedAndKeepsTheOtherBits) {
  struct Case {
    int set;
    int expected;
  };
  // In C++, INT_MIN % 360000 keeps the sign of INT_MIN, so the expected value adds 360000 to land
  // in range. INT_MAX needs no correction. Every case sets the mirror bit first to check that
  // SetRotation changes only the angle bits.
  const Case cases[] = {{-90000, 270000}, {720000, 0},       {359999, 359999}, {360000, 0},
                        {-1, 359999},     {450000, 90000},   {INT_MAX, INT_MAX % 360000},
                        {INT_MIN, INT_MIN % 360000 + 360000}};
  for (const Case& k : cases) {
    CComponent c;
    c.SetMirror(true);
    c.SetRotation(k.set);
    EXPECT_EQ(c.GetRotation(), k.expected) << k.set;
    EXPECT_TRUE(c.IsMirrored()) << k.set;
  }
  // Once the mirror is turned off again, the rotation word holds just the raw angle, 12345.
  CComponent c;
  c.SetMirror(true);
  c.SetMirror(false);
  c.SetRotation(12345);
  EXPECT_FALSE(c.IsMirrored());
  EXPECT_EQ(c.GetRotationWord(), 12345u);
}

TEST(Component, FlagsAndSelection) {
  CComponent c;
  // SetFlags returns the resulting flags word, so kLockMove | kLockRotate together make 0x600.
  // TestFlag is true when any bit of the mask is set, so kLockMove | kLockDelete passes while
  // kLockDelete alone does not.
  EXPECT_EQ(c.SetFlags(CComponent::kLockMove | CComponent::kLockRotate, true), 0x600u);
  EXPECT_TRUE(c.TestFlag(CComponent::kLockMove));
  EXPECT_TRUE(c.TestFlag(CComponent::kLockMove | CComponent::kLockDelete));
  EXPECT_FALSE(c.TestFlag(CComponent::kLockDelete));
  // Clearing kLockMove leaves 0x400, the rotate lock.
  EXPECT_EQ(c.SetFlags(CComponent::kLockMove, false), 0x400u);
  c.SetSelected(true);
  c.SetShowRatsnest(true);
  // Selection and ratsnest display are further bits in the same flags word as the locks.
  EXPECT_EQ(c.GetFlags(), 0x400u | 0x80u | 0x20u);
  c.SetSelected(false);
  EXPECT_FALSE(c.IsSelected());
  EXPECT_TRUE(c.IsShowRatsnest());
}

TEST(Component, PadNetsAndTextsOutsideTheirListsAreRefused) {
  CComponent c;
  // The pad-net list starts empty, so every index is refused until ResizePadNets makes indices 0
  // and 1 valid.
  EXPECT_FALSE(c.SetPadNet(0, 5));
  c.ResizePadNets(2);
  EXPECT_FALSE(c.SetPadNet(-1, 5));
  EXPECT_FALSE(c.SetPadNet(2, 5));
  // 70000 is masked to 16 bits, so 70000 & 0xFFFF = 4464 is what GetPadNet returns.
  EXPECT_TRUE(c.SetPadNet(1, 70000));  // kept in 16 bits
  EXPECT_EQ(c.GetPadNet(1), 70000 & 0xFFFF);
  // Reading an index past the list returns 0 rather than failing.
  EXPECT_EQ(c.GetPadNet(7), 0);

  // Index 2 is refused until AddText appends a third text after reference and type. Out-of-range
  // reads return an empty string.
  EXPECT_FALSE(c.SetText(2, "x"));
  EXPECT_EQ(c.GetText(2), "");
  c.AddText("field");
  EXPECT_TRUE(c.SetText(2, "x"));
  EXPECT_EQ(c.GetText(2), "x");
  EXPECT_EQ(c.GetText(-1), "");
}

// Builds a component with every stored field non-default. Cluster 65535 fills an unsigned 16-bit
// field, pad net 258 needs both bytes, and the three text positions and angles all differ. The
// rect is set only for the copy test, since the stored layout below has no rect.
CComponent MakeFull() {
  CComponent c("IC3", "74HC00", 2, 123456, -654321, 45000, 1);
  c.SetFlags(CComponent::kLockMove | CComponent::kFlagFromPlace | CComponent::kFlagSelected, true);
  c.SetGroup(7);
  c.SetCluster(65535);
  for (int k = 0; k < 3; ++k) {
    c.SetTextPos(k, CPoint(10 * k + 1, -10 * k - 2));
    c.SetTextAngle(k, 90000 * k);
  }
  c.ResizePadNets(3);
  c.SetPadNet(0, 4);
  c.SetPadNet(2, 258);
  c.AddText("part");
  c.GetSpareStrings() = {"s1", "s2"};
  c.SetRect(CRect(1, 2, 3, 4));
  return c;
}

TEST(Component, CopyKeepsEveryField) {
  const CComponent a = MakeFull();
  const CComponent b(a);
  EXPECT_EQ(b.GetPosition(), a.GetPosition());
  EXPECT_EQ(b.GetRotationWord(), a.GetRotationWord());
  EXPECT_EQ(b.GetFlags(), a.GetFlags());
  EXPECT_EQ(b.GetShapeIndex(), 2);
  EXPECT_EQ(b.GetGroup(), 7);
  EXPECT_EQ(b.GetCluster(), 65535);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.GetTextPos(k), a.GetTextPos(k));
    EXPECT_EQ(b.GetTextAngle(k), a.GetTextAngle(k));
  }
  EXPECT_EQ(b.GetPadNets(), a.GetPadNets());
  EXPECT_EQ(b.GetTexts(), a.GetTexts());
  EXPECT_EQ(b.GetSpareStrings(), a.GetSpareStrings());
  EXPECT_EQ(b.GetRect(), a.GetRect());
}

// The body of MakeFull() as stored: the selected flag is not written.
Bytes FullBody() {
  // Each text point k is (10k+1, -10k-2), giving (1,-2), (11,-12) and (21,-22). The mirror is bit
  // 0x100000 of the rotation word. The flags word drops kFlagSelected. The shape index is written
  // as I32, and group and cluster as U16. Pad nets, texts and spare strings are each preceded by a
  // count.
  Bytes e;
  e.I32(123456).I32(-654321);
  e.U32(0x100000 | 45000);
  e.U32(CComponent::kLockMove | CComponent::kFlagFromPlace);
  e.I32(2).U16(7).U16(65535);
  e.I32(1).I32(-2).I32(11).I32(-12).I32(21).I32(-22);
  e.I32(0).I32(90000).I32(180000);
  e.Count(3).U16(4).U16(0).U16(258);
  e.Count(3).Str("IC3").Str("74HC00").Str("part");
  e.Count(2).Str("s1").Str("s2");
  return e;
}

// Storing must produce exactly FullBody's bytes, byte for byte.
TEST(ComponentFile, WritesTheStoredLayout) {
  CComponent c = MakeFull();
  Archive ar = Archive::ForStoring();
  c.Serialize(ar);
  EXPECT_EQ(ar.Bytes(), FullBody().b);
  EXPECT_TRUE(c.IsSelected());  // writing leaves the session's selection alone
}

TEST(ComponentFile, ReadsBackUnselectedWithNormalisedRotationAndBothTexts) {
  Bytes e;
  e.I32(5).I32(6);
  // Loading keeps the high bits and the mirror bit, but reduces the angle: 400000 - 360000 =
  // 40000.
  e.U32(0xFFE00000u | CComponent::kMirrorBit | 400000u);  // high bits kept, angle past a full turn
  e.U32(CComponent::kFlagSelected | CComponent::kLockDelete);
  // Shape -1, then group and cluster 0. The 24 zero bytes are six I32 text coordinates and the 12
  // are three I32 angles.
  e.I32(-1).U16(0).U16(0);
  e.Zeros(24).Zeros(12);
  e.Count(0);
  // The loader pads the text list back to two entries, so the missing type becomes an empty
  // string.
  e.Count(1).Str("J1");  // no type text
  e.Count(0);
  Archive ar = Archive::ForLoading(e.b);
  CComponent c;
  c.Serialize(ar);
  // AtEnd shows that reading consumed the whole body and nothing more.
  EXPECT_TRUE(ar.AtEnd());
  EXPECT_FALSE(c.IsSelected());
  EXPECT_TRUE(c.TestFlag(CComponent::kLockDelete));
  EXPECT_EQ(c.GetRotation(), 40000);
  EXPECT_TRUE(c.IsMirrored());
  EXPECT_EQ(c.GetRotationWord() & 0xFFE00000u, 0xFFE00000u);
  EXPECT_EQ(c.GetTexts(), (std::vector<std::string>{"J1", ""}));

  // And a full body reads back as written.
  Archive ar2 = Archive::ForLoading(FullBody().b);
  CComponent d;
  d.Serialize(ar2);
  Archive out = Archive::ForStoring();
  d.Serialize(out);
  EXPECT_EQ(out.Bytes(), FullBody().b);
}

// The fixed part before the text points is 24 bytes (position, rotation, flags, shape, group and
// cluster), so 30 bytes stops 6 bytes into the points. The text points and angles together take 36
// more bytes.
TEST(ComponentFile, DamagedBodyThrowsAndLeavesTheComponent) {
  const std::vector<uint8_t> full = FullBody().b;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated in the text points", std::vector<uint8_t>(full.begin(), full.begin() + 30)});
  cases.push_back({"truncated in the spare strings", std::vector<uint8_t>(full.begin(), full.end() - 2)});
  {
    Bytes e;
    e.Zeros(4 * 5 + 4 + 24 + 12);
    // Only one of the 60000 announced pad-net entries is present, so reading runs off the end.
    e.Count(60000);  // pad nets the file cannot hold
    e.U16(1);
    cases.push_back({"pad-net count past the data", e.b});
  }
  {
    Bytes e;
    e.Zeros(4 * 5 + 4 + 24 + 12).Count(0);
    e.U16(0xFFFF).U32(0x7FFFFFFF);  // a string count of the long form
    cases.push_back({"text count past the data", e.b});
  }
  for (const Case& k : cases) {
    CComponent c = MakeFull();
    Archive ar = Archive::ForLoading(k.bytes);
    // After the throw, reference, position and pad-net count must still be MakeFull's values.
    EXPECT_THROW(c.Serialize(ar), ArchiveError) << k.what;
    EXPECT_EQ(c.GetReference(), "IC3") << k.what;
    EXPECT_EQ(c.GetPosition(), CPoint(123456, -654321)) << k.what;
    EXPECT_EQ(c.GetPadNetCount(), 3) << k.what;
  }
}

// --- Drawing ---

class ComponentDraw : public ::testing::Test {
 protected:
  // The fixture's shape has two pins, so the pad-net list is sized to match. A non-zero scroll
  // makes every screen point depend on it.
  void SetUp() override {
    stacks = compfixture::AddStacks(doc.cache);
    shape = compfixture::AddTwoPinShape(doc.cache, stacks);
    doc.scroll = CPoint(50000, 70000);
    comp.SetShapeIndex(shape);
    comp.SetPosition(1000000, 2000000);
    comp.ResizePadNets(2);
  }

  // The screen point of pin p's centre.
  CPoint PadScreen(int p) const {
    // Screen coordinates are (world + scroll) / zoom, using integer division.
    const CPoint c = comp.PadPosition(doc.cache.GetShape(shape), p);
    return {(c.x + doc.scroll.x) / doc.zoom, (c.y + doc.scroll.y) / doc.zoom};
  }

  FakeComponentDoc doc;
  compfixture::Stacks stacks;
  int shape = -1;
  CComponent comp;
};

TEST_F(ComponentDraw, PadPositionTurnsAndMirrorsThePinOffset) {
  comp.SetRotation(90000);
  const CShape* s = doc.cache.GetShape(shape);
  // Pin 1's offset (100000, 50000) is turned by the component angle and added to the position.
  // Mirroring negates x before turning.
  EXPECT_EQ(comp.PadPosition(s, 1), CPoint(1000000, 2000000) + RotatePoint(100000, 50000, 90000));
  comp.SetMirror(true);
  EXPECT_EQ(comp.PadPosition(s, 1), CPoint(1000000, 2000000) + RotatePoint(-100000, 50000, 90000));
  // Asking for a pin the shape does not have returns the component position itself.
  EXPECT_EQ(comp.PadPosition(s, 2), CPoint(1000000, 2000000));  // no such pin
}

TEST_F(ComponentDraw, MirroredQuarterTurnPinIsTurnedHalfATurnMoreOnlyWithoutFilter) {
  comp.SetMirror(true);
  comp.SetRotation(30000);
  const CPadStackArray& table = doc.cache.GetPadStacks();
  struct Case {
    int filter;
    int angle;
  };
  // With filter 0, the mirrored component's pin 1 is drawn at its angle plus its pad's quarter
  // turn plus a further half turn. With filter 1 the half turn is left out.
  for (const Case& k : {Case{0, 30000 + 90000 + 180000}, Case{1, 30000 + 90000}}) {
    RecordingDC dc;
    // Layer 2 of a bottom component shows the pads of slot 1.
    comp.DrawPads(dc, doc, 2, false, k.filter);
    RecordingDC expected;
    const CPoint p = PadScreen(1);
    // The last Placement field draws the pad mirrored.
    table.DrawPad(expected, stacks.smd, 1, Placement{CPoint(p.x, p.y), k.angle, true}, doc.zoom);
    ASSERT_EQ(dc.RecordsOf(DcOp::Polygon).size(), 1u) << k.filter;
    EXPECT_EQ(dc.RecordsOf(DcOp::Polygon)[0].points, expected.RecordsOf(DcOp::Polygon)[0].points) << k.filter;
    // The round THT pad of pin 0 is there too.
    EXPECT_EQ(dc.RecordsOf(DcOp::Ellipse).size(), 1u) << k.filter;
  }
  // The top side's own pad drawing uses the plain angle and the unmirrored pad.
  comp.SetMirror(false);
  RecordingDC dc;
  // On the top side the same pin is drawn at the component angle plus the quarter turn,
  // unmirrored.
  comp.DrawPads(dc, doc, 1, false, 0);
  RecordingDC expected;
  const CPoint p = PadScreen(1);
  table.DrawPad(expected, stacks.smd, 1, Placement{CPoint(p.x, p.y), 30000 + 90000, false}, doc.zoom);
  ASSERT_EQ(dc.RecordsOf(DcOp::Polygon).size(), 1u);
  EXPECT_EQ(dc.RecordsOf(DcOp::Polygon)[0].points, expected.RecordsOf(DcOp::Polygon)[0].points);
}

TEST_F(ComponentDraw, CopperPadsTakeTheirToolsByNetOnBothSides) {
  doc.nets.AddNet("A");
  doc.nets.AddNet("B");
  doc.nets.SetCurNet(1);
  struct Case {
    int net1;  // pin 1's net; pin 0 stays in net 0
    int set1;  // pin 1's tools: 0 normal, 1 highlight, -1 unconnected
  };
  // Pin 0 stays in net 0 throughout, so it always takes the unconnected colour. Pin 1 takes tool 1
  // in the current net and tool 0 in another net. Net 9 is past the two added nets, so it counts
  // as net 0 and is drawn unconnected.
  const Case cases[] = {
      {1, 1},   // the current net
      {2, 0},   // another net
      {9, -1},  // past the net list: it is in net 0
  };
  for (bool mirrored : {false, true}) {
    for (const Case& k : cases) {
      comp.SetMirror(mirrored);
      comp.SetPadNet(1, k.net1);
      // A mirrored component's copper is drawn on layer 2 and an unmirrored one on layer 1.
      const int layer = mirrored ? 2 : 1;
      RecordingDC dc;
      const DcBrush before = dc.GetBrush();
      comp.DrawCopperPads(dc, doc, layer, false);
      const auto ellipses = dc.RecordsOf(DcOp::Ellipse);  // pin 0, round
      const auto polygons = dc.RecordsOf(DcOp::Polygon);  // pin 1
      ASSERT_EQ(ellipses.size(), 1u);
      ASSERT_EQ(polygons.size(), 1u);
      EXPECT_EQ(ellipses[0].brush.color, compfixture::kUnconnected) << mirrored;
      EXPECT_EQ(ellipses[0].pen.color, compfixture::kUnconnected) << mirrored;
      const COLORREF expect1 = k.set1 < 0 ? compfixture::kUnconnected : compfixture::ToolColor(k.set1, layer);
      EXPECT_EQ(polygons[0].brush.color, expect1) << mirrored << " net " << k.net1;
      EXPECT_EQ(polygons[0].pen.color, expect1) << mirrored << " net " << k.net1;
      // Drawing must restore the brush it found on the DC.
      EXPECT_EQ(dc.GetBrush(), before);
    }
  }
}

TEST_F(ComponentDraw, PadsHighlightTheCurrentNetOrAll) {
  comp.SetPadNet(1, 1);
  // One net only: the current net is net 0, which is no net to highlight.
  {
    RecordingDC dc;
    comp.DrawPads(dc, doc, 1, false, 0);
    for (const DcRecord& r : dc.Records()) {
      if (r.op == DcOp::Ellipse || r.op == DcOp::Polygon) {
        EXPECT_EQ(r.brush.color, compfixture::ToolColor(0, 1));
      }
    }
  }
  doc.nets.AddNet("A");
  doc.nets.SetCurNet(1);
  {
    RecordingDC dc;
    comp.DrawPads(dc, doc, 1, false, 0);
    EXPECT_EQ(dc.RecordsOf(DcOp::Ellipse)[0].brush.color, compfixture::ToolColor(0, 1));  // net 0: normal
    EXPECT_EQ(dc.RecordsOf(DcOp::Polygon)[0].brush.color, compfixture::ToolColor(1, 1));
  }
  doc.nets.SetCurNet(0);
  {
    RecordingDC dc;
    // With the highlight-all argument true, every pad takes tool 1 even though the current net is
    // net 0.
    comp.DrawPads(dc, doc, 1, true, 0);
    EXPECT_EQ(dc.RecordsOf(DcOp::Ellipse)[0].brush.color, compfixture::ToolColor(1, 1));
    EXPECT_EQ(dc.RecordsOf(DcOp::Polygon)[0].brush.color, compfixture::ToolColor(1, 1));
  }
}

TEST_F(ComponentDraw, DrillHolesFilterAndMinimumOnBothSides) {
  CShape* s = doc.cache.GetShape(shape);
  // The added non-plated pin 2 has a larger hole than the plated THT pin, which the ASSERT_GT
  // checks.
  s->AddPad(0, 100000, stacks.npth, 0);  // pin 2
  comp.ResizePadNets(3);
  const int npthHole = doc.cache.GetPadStacks().GetPadWidth(stacks.npth, 26);
  const int thtHole = doc.cache.GetPadStacks().GetPadWidth(stacks.tht, 26);
  ASSERT_GT(npthHole, thtHole);
  for (bool mirrored : {false, true}) {
    comp.SetMirror(mirrored);
    {
      RecordingDC dc;
      comp.DrawDrillHoles(dc, doc, 50, 0, 2);  // non-plated only, at half size
      const auto e = dc.RecordsOf(DcOp::Ellipse);
      ASSERT_EQ(e.size(), 1u) << mirrored;
      const CPoint c = PadScreen(2);
      // Filter 2 draws non-plated holes only. At 50 percent the hole width is halved, then shifted
      // right by one to get a radius, then divided by zoom. For example, a width of 400000 at zoom
      // 100 gives (200000 >> 1) / 100 = 1000.
      const int r = (npthHole / 2 >> 1) / doc.zoom;
      EXPECT_EQ(e[0].rect, CRect(c.x - r, c.y - r, c.x + r, c.y + r)) << mirrored;
      EXPECT_EQ(e[0].brush.color, compfixture::ToolColor(0, 26));
    }
    {
      RecordingDC dc;
      // Filter 1 draws plated holes only. The THT hole is smaller than the 300000 minimum, so its
      // diameter is raised to 300000, giving a radius of 150000 / zoom.
      comp.DrawDrillHoles(dc, doc, 100, 300000, 1);  // plated only, raised to the minimum
      const auto e = dc.RecordsOf(DcOp::Ellipse);
      ASSERT_EQ(e.size(), 1u) << mirrored;
      const CPoint c = PadScreen(0);
      const int r = (300000 >> 1) / doc.zoom;
      EXPECT_EQ(e[0].rect, CRect(c.x - r, c.y - r, c.x + r, c.y + r)) << mirrored;
    }
    RecordingDC all;
    // Filter 0 draws both holes. The SMD pin adds no ellipse.
    comp.DrawDrillHoles(all, doc, 100, 0, 0);
    EXPECT_EQ(all.RecordsOf(DcOp::Ellipse).size(), 2u);  // the SMD pin has no hole
  }
}

TEST_F(ComponentDraw, OutlineIsTheLibrarysAtTheScrolledPlacement) {
  comp.SetMirror(true);
  comp.SetRotation(90000);
  // The cache's scale is set to the document zoom so that both drawings use the same scale.
  doc.cache.SetScale(doc.zoom);
  RecordingDC dc;
  comp.DrawOutline(dc, doc, 22, 1);
  RecordingDC expected;
  // The cache is given the position plus the scroll, the rotation and the mirror, with the last
  // two arguments passed through unchanged. The recorded text of both drawings must then match
  // exactly.
  doc.cache.DrawComponentOutline(expected, doc.colors, shape, 1000000 + 50000, 2000000 + 70000, 90000, true, 22, 1);
  ASSERT_FALSE(expected.RecordsOf(DcOp::LineTo).empty());
  EXPECT_EQ(dc.ToText(), expected.ToText());
}

TEST_F(ComponentDraw, ShapeOutsideTheLibraryDrawsNothing) {
  // For each index, the five drawing methods record no ellipse, polygon or line.
  for (int index : {-1, 2, 1000}) {
    comp.SetShapeIndex(index);
    RecordingDC dc;
    comp.DrawPads(dc, doc, 1, false, 0);
    comp.DrawCopperPads(dc, doc, 1, false);
    comp.DrawPadsNonCopper(dc, doc, 17);
    comp.DrawDrillHoles(dc, doc, 100, 0, 0);
    comp.DrawOutline(dc, doc, 21, 0);
    EXPECT_TRUE(dc.RecordsOf(DcOp::Ellipse).empty()) << index;
    EXPECT_TRUE(dc.RecordsOf(DcOp::Polygon).empty()) << index;
    EXPECT_TRUE(dc.RecordsOf(DcOp::LineTo).empty()) << index;
  }
}

}  // namespace component_test
