/*
 * Checks the stroke text object: its fields, angle reduction and mirror bit, that it stores no
 * fields in an archive, and how Draw turns font records into MoveTo and LineTo calls. A small font
 * written by FontBytes and loaded in SetUp gives exact numbers. Each record is multiplied by 3 and
 * by the scale height / 48, then turned about the position and mapped through ScreenMap.
 * RecordingDC captures the calls and Path reduces them to points with their pen state. The last
 * test draws the committed font on a RasterSurface, compares the ink box with GetTextExtent and
 * saves a PNG to look at.
 */
#include "model/KyraxText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/FontFixture.h"
#include "model/KyraxFont.h"
#include "platform/Archive.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"

namespace kyrax_text_test {

using fontfixture::FontBytes;
using fontfixture::GlyphL;
using fontfixture::Rec;
using fontfixture::WriteFile;

// L at its code; distinct marks at OEM 130 (e-acute) and OEM 142 (A-diaeresis).
class KyraxTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At scale 1 these records become mark130 (0,0), (3,6), (9,48) and mark142 (0,0), (15,21),
    // (27,48), the paths CharactersAbove127 expects; FontBytes gives every other code up to 143 a
    // single move record.
    const std::vector<Rec> mark130 = {{0, 0, false}, {1, 2, true}, {3, 16, false}};
    const std::vector<Rec> mark142 = {{0, 0, false}, {5, 7, true}, {9, 16, false}};
    ASSERT_TRUE(font.LoadFont(WriteFile("text.dat", FontBytes({{'L', GlyphL()}, {130, mark130}, {142, mark142}}, 143))));
  }

  // The points of the MoveTo and LineTo calls, in order, and whether each was a line.
  static std::vector<std::pair<CPoint, bool>> Path(const RecordingDC& dc) {
    std::vector<std::pair<CPoint, bool>> out;
    // Only the last point of each record is kept, and records of any other op are skipped, so the
    // indexes used in the tests count moves and lines alone.
    for (const DcRecord& r : dc.Records()) {
      if (r.op == DcOp::MoveTo) out.emplace_back(r.points.back(), false);
      if (r.op == DcOp::LineTo) out.emplace_back(r.points.back(), true);
    }
    return out;
  }

  // Members are built in declaration order, so the shell scope exists before font and SetUp, and
  // is destroyed after font.
  ScriptedShell shell;
  ShellScope scope{shell};
  CKyraxFont font;
};

// ---- the text object ----

TEST(KyraxTextFieldsTest, DefaultsAndCopy) {
  CKyraxText t;
  EXPECT_EQ(t.GetText(), "");
  EXPECT_EQ(t.GetPos(), CPoint(0, 0));
  EXPECT_EQ(t.GetWidth(), 20000);
  EXPECT_EQ(t.GetAngle(), 0);
  EXPECT_EQ(t.GetLayer(), 21);
  EXPECT_EQ(t.GetHeight(), 100000);
  EXPECT_EQ(t.GetFlags(), 0);

  t.SetText("R12");
  t.SetPos(CPoint(5, -6));
  t.SetWidth(7);
  t.SetAngle(8000);
  t.SetLayer(22);
  t.SetHeight(9);
  t.SetFlags(3);
  // The copy has to carry every field, not only the text, which is why each one is set to a value
  // differing from its default first.
  const CKyraxText copy(t);
  EXPECT_EQ(copy.GetText(), "R12");
  EXPECT_EQ(copy.GetPos(), CPoint(5, -6));
  EXPECT_EQ(copy.GetWidth(), 7);
  EXPECT_EQ(copy.GetAngle(), 8000);
  EXPECT_EQ(copy.GetLayer(), 22);
  EXPECT_EQ(copy.GetHeight(), 9);
  EXPECT_EQ(copy.GetFlags(), 3);
}

TEST(KyraxTextFieldsTest, SetAngleKeepsTheAngleInOneTurn) {
  // Angles are thousandths of a degree, reduced into 0 .. 359999 by wrapping, not clamping.
  // INT_MIN is -2147483648; 2147483648 - 5965 * 360000 = 83648, so it lands on 360000 - 83648 =
  // 276352, and INT_MAX leaves 83647.
  const std::pair<int, int> cases[] = {
      {-90000, 270000}, {720000, 0}, {360000, 0}, {359999, 359999}, {-1, 359999},
      {45000, 45000},   {-720001, 359999}, {INT_MIN, 276352}, {INT_MAX, 83647},
  };
  for (const auto& [in, out] : cases) {
    CKyraxText t;
    t.SetAngle(in);
    EXPECT_EQ(t.GetAngle(), out) << in;
  }
}

TEST(KyraxTextFieldsTest, MirrorFlagKeepsTheOtherBitsAndOffsetMoves) {
  CKyraxText t;
  // Mirror is bit 0 of the flags: from 2, setting it gives 3 and clearing it gives 2 back, so the
  // other bits are untouched.
  t.SetFlags(2);
  t.SetMirror(true);
  EXPECT_TRUE(t.IsMirrored());
  EXPECT_EQ(t.GetFlags(), 3);
  t.SetMirror(false);
  EXPECT_FALSE(t.IsMirrored());
  EXPECT_EQ(t.GetFlags(), 2);

  t.SetPos(CPoint(100, 200));
  t.Offset(-150, 50);
  EXPECT_EQ(t.GetPos(), CPoint(-50, 250));
}

TEST(KyraxTextFieldsTest, StoresAsAnEmptyBodyAndReadsBackAsADefaultText) {
  // Old designs keep their texts as tagged objects without fields.
  CKyraxText t;
  t.SetText("X");
  t.SetLayer(5);
  Archive out = Archive::ForStoring();
  // Nothing of the text is written after the class tag, so the reader reaches AtEnd straight away
  // and builds a default text; the text "X" and layer 5 set above are lost.
  out.WriteObject(&t);
  ArchiveClassRegistry registry;
  // ReadNewObject finds the class through this registry, so CKyraxText has to be registered before
  // loading.
  registry.Register(CKyraxText::Class());
  Archive in = Archive::ForLoading(out.TakeBytes(), &registry);
  std::unique_ptr<ArchiveObject> obj = in.ReadNewObject(CKyraxText::Class());
  EXPECT_TRUE(in.AtEnd());
  const auto* read = dynamic_cast<const CKyraxText*>(obj.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), "");
  EXPECT_EQ(read->GetLayer(), 21);
  EXPECT_EQ(CKyraxText::Class().name, "CKyraxText");
  EXPECT_EQ(CKyraxText::Class().schema, 0);
}

// ---- drawing ----

TEST_F(KyraxTextTest, DrawsEachGlyphAtItsAdvance) {
  CKyraxText t;
  t.SetText("LL");
  t.SetPos(CPoint(1000, 2000));
  t.SetHeight(4800);  // scale 100
  RecordingDC dc;
  t.Draw(dc, font, ScreenMap(CPoint(), 1));
  // Each L is four records times 3 times scale 100: (0,0), (0,4800), (2400,4800), (3000,4800),
  // added to the position. The second L starts at the first one's advance of 3000, so its opening
  // move lands at (4000, 2000) and no line joins the two glyphs.
  const std::vector<std::pair<CPoint, bool>> expected = {
      {{1000, 2000}, false}, {{1000, 6800}, true}, {{3400, 6800}, true}, {{4000, 6800}, false},
      {{4000, 2000}, false}, {{4000, 6800}, true}, {{6400, 6800}, true}, {{7000, 6800}, false},
  };
  EXPECT_EQ(Path(dc), expected);
}

TEST_F(KyraxTextTest, RotationAndMirrorTurnTheGlyphsAboutThePosition) {
  struct Case {
    int angle;
    bool mirrored;
    CPoint foot;        // end of the first L's foot, unturned (2400, 4800)
    CPoint secondStart;  // start of the second L, unturned (3000, 0)
  };
  // Points turn about the position with y pointing down the screen. At 90 degrees (x, y) becomes
  // (y, -x). At 45 degrees the foot (2400, 4800) becomes (7200 * 0.7071, 2400 * 0.7071), about
  // (5091, 1697). Mirroring negates x before turning, so mirrored 90 maps (-2400, 4800) to (4800,
  // 2400), and mirrored 180 maps it to (2400, -4800).
  const Case cases[] = {
      {0, false, {2400, 4800}, {3000, 0}},
      {90000, false, {4800, -2400}, {0, -3000}},  // runs up the screen
      {180000, false, {-2400, -4800}, {-3000, 0}},
      {270000, false, {-4800, 2400}, {0, 3000}},
      {45000, false, {5091, 1697}, {2121, -2121}},
      {0, true, {-2400, 4800}, {-3000, 0}},  // runs to the left
      {90000, true, {4800, 2400}, {0, 3000}},
      {180000, true, {2400, -4800}, {3000, 0}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(std::to_string(tc.angle) + (tc.mirrored ? " mirrored" : ""));
    CKyraxText t;
    t.SetText("LL");
    t.SetPos(CPoint(100000, 50000));
    t.SetHeight(4800);
    t.SetAngle(tc.angle);
    t.SetMirror(tc.mirrored);
    RecordingDC dc;
    t.Draw(dc, font, ScreenMap(CPoint(), 1));
    const auto path = Path(dc);
    // Index 2 is the end of the first L's foot and index 4 the opening move of the second L.
    ASSERT_EQ(path.size(), 8u);
    EXPECT_EQ(path[0].first, CPoint(100000, 50000));
    EXPECT_EQ(path[2].first, CPoint(100000 + tc.foot.x, 50000 + tc.foot.y));
    EXPECT_EQ(path[4].first, CPoint(100000 + tc.secondStart.x, 50000 + tc.secondStart.y));
  }
}

TEST_F(KyraxTextTest, DevicePointsTruncateTowardZeroAfterTheOffset) {
  CKyraxText t;
  t.SetText("L");
  t.SetPos(CPoint(-2500, 1000));
  t.SetHeight(4800);
  RecordingDC dc;
  // The screen offset is added before dividing by the zoom, and the division truncates toward
  // zero.
  t.Draw(dc, font, ScreenMap(CPoint(100, 50), 1000));
  const auto path = Path(dc);
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[0].first, CPoint(-2, 1));  // -2.4 -> -2, 1.05 -> 1
  EXPECT_EQ(path[2].first, CPoint(0, 5));   // (-2500 + 2400 + 100) / 1000, (1000 + 4800 + 50) / 1000

  // A zoom below 1 counts as 1.
  RecordingDC one;
  RecordingDC zero;
  t.Draw(one, font, ScreenMap(CPoint(), 1));
  t.Draw(zero, font, ScreenMap(CPoint(), 0));
  EXPECT_EQ(Path(zero), Path(one));
}

TEST_F(KyraxTextTest, CharactersAbove127UseTheirOemGlyphs) {
  CKyraxText t;
  t.SetHeight(48);  // scale 1
  RecordingDC eAcute;
  t.SetText("\xE9");  // Windows-1252 e-acute is OEM 130
  t.Draw(eAcute, font, ScreenMap(CPoint(), 1));
  // Draw converts the Windows-1252 byte 0xE9 to OEM 130 before looking up the glyph, and scale 1
  // leaves the records times 3.
  const std::vector<std::pair<CPoint, bool>> mark130 = {{{0, 0}, false}, {{3, 6}, true}, {{9, 48}, false}};
  EXPECT_EQ(Path(eAcute), mark130);

  // A writer with its own code mapping passes OEM codes directly.
  std::vector<std::pair<CPoint, bool>> viaCodes;
  // ForEachStrokePoint takes its bytes as OEM codes without conversion, so 0x8E reaches glyph 142
  // directly. Its points match Draw's here only because the position and screen offset are zero
  // and the zoom is 1.
  t.ForEachStrokePoint(font, "\x8E", [&](CPoint p, bool down) { viaCodes.emplace_back(p, down); });
  RecordingDC aUmlaut;
  t.SetText("\xC4");  // Windows-1252 A-diaeresis is OEM 142
  t.Draw(aUmlaut, font, ScreenMap(CPoint(), 1));
  const std::vector<std::pair<CPoint, bool>> mark142 = {{{0, 0}, false}, {{15, 21}, true}, {{27, 48}, false}};
  EXPECT_EQ(Path(aUmlaut), mark142);
  EXPECT_EQ(viaCodes, mark142);
}

TEST_F(KyraxTextTest, NothingWithoutAFontAndAPointBelowTheCellHeight) {
  CKyraxText t;
  t.SetText("LL");
  t.SetPos(CPoint(7, 8));
  CKyraxFont unloaded;
  RecordingDC dc;
  // An unloaded font issues no calls at all, not even the opening move.
  t.Draw(dc, unloaded, ScreenMap());
  EXPECT_TRUE(dc.Records().empty());

  // The scale is integer height / 48, so 47 gives 0. Every record collapses onto the position, yet
  // all 8 moves and lines are still issued.
  t.SetHeight(47);  // scale 0: every point falls on the position
  t.Draw(dc, font, ScreenMap(CPoint(), 1));
  const auto path = Path(dc);
  ASSERT_EQ(path.size(), 8u);
  for (const auto& [p, down] : path) EXPECT_EQ(p, CPoint(7, 8));
}

TEST_F(KyraxTextTest, HugeValuesStayInsideTheIntRange) {
  CKyraxText t;
  t.SetText(std::string(20, 'L'));
  t.SetHeight(INT32_MAX);
  t.SetPos(CPoint(INT32_MAX - 10, INT32_MIN + 10));
  t.SetAngle(45000);
  RecordingDC dc;
  // Height INT32_MAX gives scale 44739242, so twenty advances of 30 far exceed 32 bits, as does
  // the position plus an offset of INT32_MAX. The last x must read INT32_MAX, which shows clamping
  // rather than wrapping.
  t.Draw(dc, font, ScreenMap(CPoint(INT32_MAX, INT32_MIN), 1));
  const auto path = Path(dc);
  ASSERT_EQ(path.size(), 80u);
  EXPECT_EQ(path.back().first.x, INT32_MAX);
}

// ---- the committed font on the raster surface ----

CRect InkBox(const RasterSurface& s) {
  // The box starts inverted, so a surface without ink returns left above right. Each non-white
  // pixel widens it, with right and bottom one past the last inked pixel.
  CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != RGB(255, 255, 255)) box = CRect(std::min(box.left, x), std::min(box.top, y),
                                                           std::max(box.right, x + 1), std::max(box.bottom, y + 1));
  return box;
}

void DrawOn(RasterSurface& surface, const CKyraxText& t, const CKyraxFont& font, int zoom) {
  RasterDC dc(surface);
  // A 2-pixel pen, which is why the bounds checks below allow one or two pixels of slack.
  dc.SelectPen(DcPen{PS_SOLID, 2, RGB(0, 0, 0)});
  t.Draw(dc, font, ScreenMap(CPoint(), zoom));
}

TEST(KyraxTextPictureTest, CommittedFontDrawsInsideItsExtent) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(fontfixture::CommittedFontPath()));
  // At 1000 units per pixel the text is 30 pixels high, and extent values divided by the zoom give
  // pixels.
  const int zoom = 1000;  // units per pixel
  const int height = 30 * zoom;

  // One line, unturned: the ink stays within the measured extent (give or take the pen).
  CKyraxText plain;
  plain.SetText("Kyrax PCB g\xE9n\xE9r\xE9");
  plain.SetHeight(height);
  plain.SetPos(CPoint(20 * zoom, 10 * zoom));
  RasterSurface alone(600, 80, RGB(255, 255, 255));
  DrawOn(alone, plain, font, zoom);
  CRect extent;
  font.GetTextExtent(plain.GetText(), height, extent);
  const CRect ink = InkBox(alone);
  EXPECT_GE(ink.left, 20 - 1);
  EXPECT_GE(ink.top, 10 - 1);
  EXPECT_LE(ink.right, 20 + extent.right / zoom + 2);
  EXPECT_LE(ink.bottom, 10 + extent.bottom / zoom + 2);
  EXPECT_GE(ink.bottom, 10 + 30);  // capitals reach the baseline, descenders below

  // Mirrored, the text runs to the left of its position; turned by 90 degrees, up from it.
  CKyraxText mirrored = plain;
  mirrored.SetMirror(true);
  mirrored.SetPos(CPoint(580 * zoom, 10 * zoom));
  RasterSurface m(600, 80, RGB(255, 255, 255));
  DrawOn(m, mirrored, font, zoom);
  // The right edge of the ink must stay at the mirrored position, and the left edge within one
  // measured extent of it.
  EXPECT_LE(InkBox(m).right, 580 + 2);
  EXPECT_GE(InkBox(m).left, 580 - extent.right / zoom - 2);

  CKyraxText turned = plain;
  turned.SetAngle(90000);
  // The text is placed near the bottom because at 90 degrees it rises from its position.
  turned.SetPos(CPoint(10 * zoom, 590 * zoom));
  RasterSurface r(80, 600, RGB(255, 255, 255));
  DrawOn(r, turned, font, zoom);
  EXPECT_LE(InkBox(r).bottom, 590 + 2);
  EXPECT_GE(InkBox(r).left, 10 - 2);

  // The whole character set and a few placements, for the eye.
  RasterSurface picture(1000, 560, RGB(255, 255, 255));
  const char* lines[] = {
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      // One line, in two pieces for the width of the source.
      ("\xC4\xC5\xC6\xC7\xC9\xD1\xD6\xDC \xE0\xE1\xE2\xE4\xE5\xE6\xE7 \xE8\xE9\xEA\xEB \xEC\xED\xEE\xEF \xF1"
       "\xF2\xF3\xF4\xF6 \xF9\xFA\xFB\xFC \xFF\xDF"),
      "\xA2\xA3\xA5\x83 \xAA\xBA \xAB\xBB \xAC\xBD\xBC \xB1\xB0\xB2\xB5\xB7\xF7 \xBF\xA1 \xA7\xB6\xA4\xA6\xAF\x95",
  };
  // Rows 50 pixels apart leave room for the 30-pixel cell and the descenders below it.
  int y = 10;
  for (const char* line : lines) {
    CKyraxText t;
    t.SetText(line);
    t.SetHeight(height);
    t.SetPos(CPoint(20 * zoom, y * zoom));
    DrawOn(picture, t, font, zoom);
    y += 50;
  }
  const std::pair<int, bool> placements[] = {{90000, false}, {0, true}, {45000, false}, {180000, false}};
  int x = 80;
  for (const auto& [angle, mirror] : placements) {
    CKyraxText t;
    t.SetText("R12 C7");
    t.SetHeight(height);
    t.SetAngle(angle);
    t.SetMirror(mirror);
    t.SetPos(CPoint(x * zoom, 500 * zoom));
    DrawOn(picture, t, font, zoom);
    x += 240;
  }
  // The picture is for inspection only; the test asserts just that the PNG was written.
  EXPECT_TRUE(picture.SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/kyrax_font.png"));
}

}  // namespace kyrax_text_test
