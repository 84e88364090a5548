#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/LayerColors.h"
#include "model/ShapeLib.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"

namespace shape_draw_test {

uint16_t Word(int pen, int layer) { return static_cast<uint16_t>(pen | (layer << 4)); }

// Colour [set][layer] as RGB(set, layer, 200), so a record shows which entry it was drawn in.
class FakeColors : public LayerColors {
 public:
  COLORREF GetLayerColor(int set, int layer) const override { return RGB(set, layer, 200); }
};

// Scale 1000 and offset (300000, 300000): a shape point of (x, y) units is the device point
// (x / 1000 + 300, y / 1000 + 300).
constexpr int kOff = 300000;

struct Fixture {
  CShapeLib lib{"LIB"};
  int rnd = -1, rct = -1, oct = -1, bot = -1;
  int shape = -1;

  Fixture() {
    lib.SetScale(1000);
    lib.GetPens() = {0, 20000, 50000};
    CPadStackArray& t = lib.GetPadStacks();
    rnd = t.AddPadStack("RND", PAD_ROUND, -40000, -40000, 40000, 40000, 0, 0, 2, 16);      // slots 1 and 2
    rct = t.AddPadStack("RCT", PAD_RECTANGLE, -60000, -20000, 60000, 20000, 0, 1, 2, 32);  // slot 1
    oct = t.AddPadStack("OCT", PAD_OCTAGON, -40000, -40000, 40000, 40000, 0, 0, 2, 16);    // slots 1 and 2
    CPadStack bottomOnly;
    bottomOnly.MakeConnBot(PAD_SQUARE, CRect(-30000, -30000, 30000, 30000), -1);  // slot 2 only
    bot = t.AppendCopy(bottomOnly);

    shape = lib.AddShape("FIX").value();
    CShape& s = *lib.GetShape(shape);
    s.AddPad(0, 0, rnd, 45000);  // a round pad stays upright whatever the pin angle
    s.AddPad(200000, 0, rct, 90000);
    s.AddPad(0, 200000, oct, 0);
    s.AddPad(200000, 200000, bot, 0);
    s.AddPad(-200000, 0, 99, 0);  // past the table: nothing, no message

    lib.AddShapeLine(shape, -100000, -100000, Word(0, 21));  // polyline on 21 ...
    lib.AddShapeLine(shape, 100000, -100000, Word(1, 21));
    lib.AddShapeLine(shape, 100000, 100000, Word(2, 22));  // ... continuing on 22
    lib.AddShapeLine(shape, -100000, 100000, Word(0, 22));  // polyline on 22
    lib.AddShapeLine(shape, -100000, -100000, Word(1, 22));
    lib.AddShapeLine(shape, 0, 0, Word(0, 23));  // polyline on 23 ...
    lib.AddShapeLine(shape, 50000, 0, Word(1, 21));  // ... whose vertex lies on 21
  }
};

std::vector<std::string> Lines(const RecordingDC& dc) {
  std::vector<std::string> out;
  for (const DcRecord& r : dc.Records()) out.push_back(RecordingDC::FormatRecord(r));
  return out;
}

// The drawn segments (from, to) in order.
std::vector<std::pair<CPoint, CPoint>> Segments(const RecordingDC& dc) {
  std::vector<std::pair<CPoint, CPoint>> out;
  for (const DcRecord& r : dc.RecordsOf(DcOp::LineTo)) out.emplace_back(r.points[0], r.points[1]);
  return out;
}

// The operation with its rectangle, or the point it goes to (the first point of a polygon).
std::string Brief(const DcRecord& r) {
  const auto pt = [](CPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; };
  const std::string op = DcOpName(r.op);
  if (r.op == DcOp::Ellipse) {
    return op + " [" + std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) + "," + std::to_string(r.rect.right) +
           "," + std::to_string(r.rect.bottom) + "]";
  }
  if (r.points.empty()) return op;
  return op + " " + pt(r.op == DcOp::LineTo ? r.points[1] : r.points[0]);
}

TEST(ShapeDraw, GhostIsTopSilkAndTopPadsInGrey) {
  Fixture f;
  RecordingDC dc;
  f.lib.DrawShapeGhost(dc, f.shape, kOff, kOff);
  const std::string grey = "pen=SOLID,1,#808080";
  const std::string fill = grey + " brush=SOLID,#808080 rop=COPYPEN";
  const std::vector<std::string> expected = {
      "SelectPen " + grey,
      "SelectBrush brush=SOLID,#808080",
      "MoveTo (200,200)",
      "LineTo (200,200)-(400,200) " + grey + " rop=COPYPEN",
      // The polyline that started on 21 goes on over its vertex on 22.
      "LineTo (400,200)-(400,400) " + grey + " rop=COPYPEN",
      // Pin 0: an upright ellipse although the pin is turned by 45 degrees.
      "Ellipse [260,260,340,340] " + fill,
      // Pin 1: the rectangle turned by the pin's 90 degrees.
      "Polygon (480,360)-(480,240)-(520,240)-(520,360)-(480,360) " + fill,
      "Polygon (280,460)-(320,460)-(340,480)-(340,520)-(320,540)-(280,540)-(260,520)-(260,480)-(280,460) " + fill,
      // Pin 3 has no top pad, pin 4 no padstack.
      "SelectPen pen=SOLID,0,#000000",
      "SelectBrush brush=SOLID,#FFFFFF",
  };
  EXPECT_EQ(Lines(dc), expected);
}

TEST(ShapeDraw, LayerPreviewUsesTheCallersToolsAndThatLayersSlot) {
  Fixture f;
  struct Case {
    int layer;
    std::vector<std::string> ops;  // operation and first point or rect, in order
  };
  const std::vector<Case> cases = {
      {21, {"MoveTo (200,200)", "LineTo (400,200)", "LineTo (400,400)"}},
      {22, {"MoveTo (200,400)", "LineTo (200,200)"}},
      // Copper bottom: the round and octagon pads and the bottom-only square; no outline.
      {2, {"Ellipse [260,260,340,340]", "Polygon (280,460)", "Polygon (470,470)"}},
      // Paste top holds only the rectangle; the stray vertex on 21 is never reached from 19.
      {19, {"Polygon (480,360)"}},
      {27, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    RecordingDC dc;
    const DcPen pen{PS_DOT, 3, RGB(1, 2, 3)};
    dc.SelectPen(pen);
    dc.SelectBrush(DcBrush::HatchBrush(HS_CROSS, RGB(4, 5, 6)));
    dc.Clear();
    f.lib.DrawShapeLayer(dc, f.shape, kOff, kOff, c.layer);
    std::vector<std::string> ops;
    for (const DcRecord& r : dc.Records()) {
      EXPECT_EQ(r.pen, pen);
      EXPECT_EQ(r.brush.kind, BrushKind::Hatch);
      ops.push_back(Brief(r));
    }
    EXPECT_EQ(ops, c.ops);
  }
}

TEST(ShapeDraw, PadAngleAndPinAngleAddUp) {
  CShapeLib lib;
  lib.SetScale(1000);
  CPadStack p;
  p.MakeSmt(PAD_RECTANGLE, CRect(-60000, -20000, 60000, 20000), -1, -1);
  p.GetSlot(1).SetAngle(45000);
  const int s = lib.GetPadStacks().AppendCopy(p);
  const int i = lib.AddShape("TURNED").value();
  lib.GetShape(i)->AddPad(0, 0, s, 45000);

  RecordingDC drawn;
  lib.DrawShapeLayer(drawn, i, kOff, kOff, 1);
  RecordingDC quarter;
  lib.GetPadStacks().DrawPad(quarter, s, 1, Placement{CPoint(300, 300), 45000, false}, 1000);  // 45 + the pad's own 45
  ASSERT_EQ(drawn.RecordsOf(DcOp::Polygon).size(), 1u);
  EXPECT_EQ(drawn.RecordsOf(DcOp::Polygon)[0].points, quarter.RecordsOf(DcOp::Polygon)[0].points);
  EXPECT_EQ(drawn.RecordsOf(DcOp::Polygon)[0].points[0], CPoint(280, 360));
}

TEST(ShapeDraw, ComponentOutlineChangesPenWithTheWidth) {
  Fixture f;
  const FakeColors colors;
  RecordingDC dc;
  f.lib.DrawComponentOutline(dc, colors, f.shape, kOff, kOff, 0, false, 21, 1);
  const std::string thin = "pen=SOLID,20,#0115C8";
  const std::string wide = "pen=SOLID,50,#0115C8";
  const std::vector<std::string> expected = {
      "SelectPen " + thin,
      "MoveTo (200,200)",
      "LineTo (200,200)-(400,200) " + thin + " rop=COPYPEN",
      "SelectPen " + wide,
      "LineTo (400,200)-(400,400) " + wide + " rop=COPYPEN",
      "SelectPen pen=SOLID,0,#000000",
  };
  EXPECT_EQ(Lines(dc), expected);
}

TEST(ShapeDraw, ComponentOutlineTurnsAboutTheReferencePoint) {
  Fixture f;
  const FakeColors colors;
  RecordingDC dc;
  // A quarter turn takes (x, y) to (y, -x).
  f.lib.DrawComponentOutline(dc, colors, f.shape, kOff, kOff, 90000, false, 22, 0);
  const auto segs = Segments(dc);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].first, CPoint(400, 400));
  EXPECT_EQ(segs[0].second, CPoint(200, 400));
  EXPECT_EQ(dc.RecordsOf(DcOp::LineTo)[0].pen, (DcPen{PS_SOLID, 20, RGB(0, 22, 200)}));
}

TEST(ShapeDraw, MirroredComponentDrawsTheOtherSidesRecordsInTheRequestedColor) {
  Fixture f;
  const FakeColors colors;
  RecordingDC dc;
  f.lib.DrawComponentOutline(dc, colors, f.shape, kOff, kOff, 0, true, 21, 0);
  const std::string wide = "pen=SOLID,50,#0015C8";
  const std::string thin = "pen=SOLID,20,#0015C8";
  // Layer 22's records with x flipped: the vertex on 22 that continues a polyline of 21 starts a
  // run of its own (a zero-length line), then the polyline of 22.
  const std::vector<std::string> expected = {
      "SelectPen " + thin,
      "MoveTo (200,400)",
      "SelectPen " + wide,
      "LineTo (200,400)-(200,400) " + wide + " rop=COPYPEN",
      "MoveTo (400,400)",
      "SelectPen " + thin,
      "LineTo (400,400)-(400,200) " + thin + " rop=COPYPEN",
      "SelectPen pen=SOLID,0,#000000",
  };
  EXPECT_EQ(Lines(dc), expected);

  // And drawing 22 shows layer 21's records, in 22's colour.
  dc.Clear();
  f.lib.DrawComponentOutline(dc, colors, f.shape, kOff, kOff, 0, true, 22, 0);
  const auto segs = Segments(dc);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].first, CPoint(400, 200));
  EXPECT_EQ(segs[0].second, CPoint(200, 200));
  // The stray vertex on 21 after the move on 23 starts a run of its own there.
  EXPECT_EQ(segs[1].first, CPoint(250, 300));
  EXPECT_EQ(segs[1].second, CPoint(250, 300));
  for (const DcRecord& r : dc.RecordsOf(DcOp::LineTo)) EXPECT_EQ(r.pen.color, RGB(0, 22, 200));
}

TEST(ShapeDraw, MirroredOutlineBreaksWherePenChanges) {
  CShapeLib lib;
  lib.SetScale(1000);
  lib.GetPens() = {0, 20000, 50000};
  const int i = lib.AddShape("GAP").value();
  lib.AddShapeLine(i, 0, 0, Word(0, 21));
  lib.AddShapeLine(i, 100000, 0, Word(1, 21));
  lib.AddShapeLine(i, 100000, 100000, Word(2, 21));
  lib.AddShapeLine(i, 0, 100000, Word(2, 21));
  const FakeColors colors;
  const std::pair<CPoint, CPoint> secondToThird{CPoint(100, 0), CPoint(100, 100)};
  const std::pair<CPoint, CPoint> mirroredSecondToThird{CPoint(-100, 0), CPoint(-100, 100)};

  RecordingDC plain;
  lib.DrawComponentOutline(plain, colors, i, 0, 0, 0, false, 21, 0);
  const auto p = Segments(plain);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1], secondToThird);
  EXPECT_EQ(p[2].first, p[1].second);

  RecordingDC mirrored;
  lib.DrawComponentOutline(mirrored, colors, i, 0, 0, 0, true, 22, 0);
  const auto m = Segments(mirrored);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], (std::pair<CPoint, CPoint>{CPoint(0, 0), CPoint(-100, 0)}));
  for (const auto& s : m) EXPECT_NE(s, mirroredSecondToThird);
  EXPECT_EQ(m[1].first, m[1].second);  // the new run begins with its own point
  EXPECT_EQ(m[2], (std::pair<CPoint, CPoint>{CPoint(-100, 100), CPoint(0, 100)}));
}

TEST(ShapeDraw, MovesNeverDrawAndTheWalkEndsAtTheLastRecord) {
  CShapeLib lib;
  lib.SetScale(1000);
  const int i = lib.AddShape("MOVES").value();
  lib.AddShapeLine(i, 0, 0, Word(0, 21));
  lib.AddShapeLine(i, 100000, 0, Word(0, 21));
  lib.AddShapeLine(i, 100000, 100000, Word(1, 21));
  lib.AddShapeLine(i, 0, 100000, Word(0, 21));  // a trailing move, as a shape in memory may have
  const FakeColors colors;
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    RecordingDC dc;
    lib.DrawComponentOutline(dc, colors, i, 0, 0, 0, mirrored, mirrored ? 22 : 21, 0);
    const int x = mirrored ? -100 : 100;
    const auto segs = Segments(dc);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0], (std::pair<CPoint, CPoint>{CPoint(x, 0), CPoint(x, 100)}));
    EXPECT_EQ(dc.RecordsOf(DcOp::MoveTo).back().points[0], CPoint(0, 100));
  }
  RecordingDC preview;
  lib.DrawShapeLayer(preview, i, 0, 0, 21);
  EXPECT_EQ(Segments(preview).size(), 1u);
}

TEST(ShapeDraw, DeviceMappingTruncatesTowardZeroAndSurvivesAZeroScale) {
  CShapeLib lib;
  lib.GetPens() = {0, 20000, 7999};
  const int i = lib.AddShape("NEG").value();
  lib.AddShapeLine(i, -1999, 1999, Word(0, 21));
  lib.AddShapeLine(i, -3999, -2500, Word(2, 21));
  const FakeColors colors;
  struct Case {
    int scale;
    CPoint from, to;
    int width;
  };
  for (const Case& c : {Case{1000, {-1, 1}, {-3, -2}, 7}, Case{0, {-1999, 1999}, {-3999, -2500}, 7999},
                        Case{-5, {-1999, 1999}, {-3999, -2500}, 7999}}) {
    SCOPED_TRACE(c.scale);
    lib.SetScale(c.scale);
    RecordingDC dc;
    lib.DrawComponentOutline(dc, colors, i, 0, 0, 0, false, 21, 0);
    const auto segs = Segments(dc);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].first, c.from);
    EXPECT_EQ(segs[0].second, c.to);
    EXPECT_EQ(dc.RecordsOf(DcOp::LineTo)[0].pen.width, c.width);
  }
}

TEST(ShapeDraw, NothingForAMissingShapeOrAnEmptyOutline) {
  Fixture f;
  const int empty = f.lib.AddShape("EMPTY").value();
  f.lib.GetShape(empty)->AddPad(0, 0, f.rnd, 0);
  const FakeColors colors;
  RecordingDC dc;
  for (int i : {-1, f.lib.GetShapeCount()}) {
    f.lib.DrawShapeLayer(dc, i, 0, 0, 21);
    f.lib.DrawShapeGhost(dc, i, 0, 0);
    f.lib.DrawComponentOutline(dc, colors, i, 0, 0, 0, false, 21, 0);
  }
  f.lib.DrawComponentOutline(dc, colors, empty, 0, 0, 0, true, 21, 0);
  EXPECT_TRUE(dc.Records().empty()) << dc.ToText();
}

// One picture of the three drawings on a board-black surface: the ghost, a component drawn with
// its outline and pads, and the same component mirrored.
TEST(ShapeDraw, Picture) {
  Fixture f;
  const FakeColors colors;
  RasterSurface surface(1200, 600, RGB(0, 0, 0));
  RasterDC dc(surface);
  f.lib.DrawShapeGhost(dc, f.shape, kOff, kOff);
  class Bright : public LayerColors {
   public:
    COLORREF GetLayerColor(int, int layer) const override { return layer == 21 ? RGB(255, 255, 0) : RGB(0, 255, 255); }
  } bright;
  dc.SelectPen(DcPen{PS_SOLID, 1, RGB(255, 0, 0)});
  dc.SelectBrush(DcBrush::SolidBrush(RGB(255, 0, 0)));
  f.lib.DrawShapeLayer(dc, f.shape, kOff + 300000, kOff, 1);
  f.lib.DrawComponentOutline(dc, bright, f.shape, kOff + 300000, kOff, 0, false, 21, 0);
  f.lib.DrawComponentOutline(dc, bright, f.shape, kOff + 600000, kOff, 0, true, 22, 0);
  ASSERT_TRUE(surface.SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/shape_draw.png"));

  EXPECT_EQ(surface.Pixel(300, 300), RGB(128, 128, 128));  // ghost round pad
  EXPECT_EQ(surface.Pixel(300, 200), RGB(128, 128, 128));  // ghost outline
  EXPECT_EQ(surface.Pixel(600, 300), RGB(255, 0, 0));      // top copper round pad
  EXPECT_EQ(surface.Pixel(800, 500), RGB(0, 0, 0));        // the bottom-only pad has no top copper
  EXPECT_EQ(surface.Pixel(600, 200), RGB(255, 255, 0));    // 20-pixel silkscreen line ...
  EXPECT_EQ(surface.Pixel(600, 212), RGB(0, 0, 0));        // ... and beyond its half width
  EXPECT_EQ(surface.Pixel(900, 200), RGB(0, 255, 255));    // mirrored: layer 21's records in 22's colour
}

}  // namespace shape_draw_test
