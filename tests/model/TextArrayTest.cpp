/*
 * Exercises CTextArray: its current count-and-records file form, the older object-array form
 * before 8034, and the unit conversion for designs before 8036. It also covers the selection count
 * it keeps, hit tests and rectangle selection by layer mask and mode, moves, turns, mirroring, and
 * stroked drawing. TextRec and CurrentForm build expected bytes field by field, and Store and Load
 * run Serialize at a chosen version. ArrayAt, Positions and SelectedIndexes set up and read back
 * arrays. The drawing tests record DC calls against a stub document that supplies zoom, scroll,
 * layer colours and a one-glyph font.
 */
#include "model/TextArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "model/FontFixture.h"
#include "model/KyraxFont.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"

namespace text_array_test {

// The defaults match the text that AddText(nullptr) creates: layer 21, width 20000 and height
// 100000.
struct TextRec {
  int32_t flags = 0;
  int32_t layer = 21;
  int32_t width = 20000;
  int32_t angle = 0;
  int32_t height = 100000;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
};

// A 32-bit count, then for each text seven 32-bit fields in this order, followed by the string.
std::vector<uint8_t> CurrentForm(const std::vector<TextRec>& recs) {
  ArchiveBytes out;
  out.I32(static_cast<int32_t>(recs.size()));
  for (const TextRec& r : recs) {
    out.I32(r.flags).I32(r.layer).I32(r.width).I32(r.angle).I32(r.height).I32(r.x).I32(r.y).Str(r.text);
  }
  return out.b;
}

CKyraxText MakeText(CPoint pos, int layer = 21, int width = 20000, std::string s = "L") {
  CKyraxText t;
  t.SetPos(pos);
  t.SetLayer(layer);
  t.SetWidth(width);
  t.SetText(std::move(s));
  return t;
}

// An array of texts at the given positions (layer 21), none selected.
CTextArray ArrayAt(const std::vector<CPoint>& positions, int layer = 21) {
  CTextArray a;
  for (CPoint p : positions) {
    CKyraxText t = MakeText(p, layer);
    a.AddText(&t);
  }
  // AddText selects each new text, so this clears the selection for tests that need it blank.
  a.SelectAll(false);
  return a;
}

std::vector<uint8_t> Store(CTextArray& a, int version = 20200708) {
  Archive ar = Archive::ForStoring();
  a.Serialize(ar, version);
  return ar.TakeBytes();
}

void Load(CTextArray& a, std::vector<uint8_t> bytes, int version = 20200708) {
  // The global class registry lets the older object-array forms name and create CKyraxText.
  Archive ar = Archive::ForLoading(std::move(bytes), &ArchiveClassRegistry::Global());
  a.Serialize(ar, version);
}

std::vector<CPoint> Positions(const CTextArray& a) {
  std::vector<CPoint> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetText(i)->GetPos());
  return out;
}

std::vector<int> SelectedIndexes(const CTextArray& a) {
  std::vector<int> out;
  for (int i = 0; i < a.GetSize(); ++i) {
    if (a.IsSelected(i)) out.push_back(i);
  }
  return out;
}

// ---- file forms ----

TEST(TextArrayFileTest, StoresTheCurrentFormFieldByField) {
  CTextArray a;
  CKyraxText t = MakeText({123456, -7}, 22, 15000, "R1");
  t.SetAngle(90000);
  t.SetHeight(250000);
  t.SetMirror(true);
  a.AddText(&t);  // selected, and stored so
  a.AddText(nullptr);
  // Deselects the default text added by AddText(nullptr), so its flags store as 0.
  a.Select(1, false);

  // Flags 3 combine mirror bit 1 and selection bit 2; the second record is the default text.
  const std::vector<uint8_t> expected =
      CurrentForm({{3, 22, 15000, 90000, 250000, 123456, -7, "R1"}, {0, 21, 20000, 0, 100000, 0, 0, ""}});
  EXPECT_EQ(Store(a), expected);
  // The version only matters for reading.
  EXPECT_EQ(Store(a, 8032), expected);
}

TEST(TextArrayFileTest, ReadsTheCurrentFormAndDropsTextsOffTheLayerTable) {
  const std::vector<TextRec> recs = {
      {2, 21, 15000, 90000, 250000, 1000, 2000, "selected"},
      {0, 0, 20000, 0, 100000, 0, 0, "common layer"},
      {1, 30, 30000, 370000, 120000, -5, -6, "drawing 4"},
      {0, -4, 20000, 0, 100000, 0, 0, "negative layer"},
      {0, 31, 20000, 0, 100000, 0, 0, "past the table"},
      {0, 1, 20000, 0, 100000, 0, 0, "copper"},
  };
  CTextArray a;
  CKyraxText old = MakeText({9, 9});
  a.AddText(&old);
  // The load replaces the old text at (9, 9) rather than appending to it.
  Load(a, CurrentForm(recs));

  // Layers 0, -4 and 31 are dropped while layers 1 to 30 are kept, so three of the six texts
  // remain.
  ASSERT_EQ(a.GetSize(), 3);
  const CKyraxText& first = *a.GetText(0);
  EXPECT_EQ(first.GetText(), "selected");
  EXPECT_EQ(first.GetFlags(), 2);
  EXPECT_EQ(first.GetLayer(), 21);
  EXPECT_EQ(first.GetWidth(), 15000);
  EXPECT_EQ(first.GetAngle(), 90000);
  EXPECT_EQ(first.GetHeight(), 250000);
  EXPECT_EQ(first.GetPos(), CPoint(1000, 2000));
  EXPECT_EQ(a.GetText(1)->GetText(), "drawing 4");
  EXPECT_TRUE(a.GetText(1)->IsMirrored());
  // 370000 is one whole turn plus 10000, and it comes back reduced to 10000.
  EXPECT_EQ(a.GetText(1)->GetAngle(), 10000);
  EXPECT_EQ(a.GetText(2)->GetLayer(), 1);

  // A stored selection is counted, so deselecting everything after the load is exact.
  EXPECT_EQ(a.GetSelCount(), 1);
  // This returns 0 only because the count loaded as 1 and clearing brings it back to 0.
  EXPECT_EQ(a.SelectAll(false), 0);
  EXPECT_TRUE(SelectedIndexes(a).empty());

  // Reading it back from what it writes gives the same bytes.
  const std::vector<uint8_t> stored = Store(a);
  CTextArray b;
  Load(b, stored);
  // Equal bytes after a second round trip show that nothing read is lost on writing.
  EXPECT_EQ(Store(b), stored);
}

TEST(TextArrayFileTest, DesignsBefore8034HoldDefaultTextObjects) {
  ArchiveBytes b;
  // Three elements in the older object-array form, where the first names the CKyraxText class.
  b.U16(3).NewClass("CKyraxText", 0).U16(0x8001).U16(0x8001);
  CTextArray a;
  Load(a, b.b, 8033);
  ASSERT_EQ(a.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    const CKyraxText& t = *a.GetText(i);
    EXPECT_EQ(t.GetText(), "");
    EXPECT_EQ(t.GetLayer(), 21);
    EXPECT_EQ(t.GetHeight(), 100000);
    EXPECT_EQ(t.GetWidth(), 20000);
    EXPECT_EQ(t.GetFlags(), 0);
  }
  // Default objects carry no selection bit, so the count stays 0.
  EXPECT_EQ(a.GetSelCount(), 0);
}

TEST(TextArrayFileTest, OldObjectArraysHoldOnlyNewTextObjects) {
  // Registering CPour makes the first case fail because the class is not a text, not because it is
  // unknown.
  CPour::Class();  // known to the registry, but not a text
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"another class", ArchiveBytes().U16(1).NewClass("CPour", 0).b},
      {"a null element", ArchiveBytes().U16(2).NewClass("CKyraxText", 0).U16(0).b},
      {"a back reference", ArchiveBytes().U16(2).NewClass("CKyraxText", 0).U16(2).b},
      {"more elements than bytes", ArchiveBytes().U16(40).NewClass("CKyraxText", 0).b},
  };
  for (const auto& c : cases) {
    CTextArray a = ArrayAt({{1, 1}});
    // Each bad form throws ArchiveError and leaves the one existing text in place.
    EXPECT_THROW(Load(a, c.bytes, 8032), ArchiveError) << c.what;
    EXPECT_EQ(a.GetSize(), 1) << c.what;
  }
}

TEST(TextArrayFileTest, CountsAndTruncationAreRefusedAndKeepTheArray) {
  std::vector<uint8_t> truncated = CurrentForm({{0, 21, 1, 2, 3, 4, 5, "cut here"}});
  // Cuts three bytes off the string so the record ends early.
  truncated.resize(truncated.size() - 3);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count beyond the file", ArchiveBytes().I32(1000).I32(0).I32(21).b},
      {"negative count", ArchiveBytes().I32(-1).b},
      {"huge count", ArchiveBytes().I32(0x7FFFFFFF).b},
      {"truncated text", truncated},
  };
  for (const auto& c : cases) {
    CTextArray a = ArrayAt({{1, 1}, {2, 2}});
    EXPECT_THROW(Load(a, c.bytes), ArchiveError) << c.what;
    // Both texts survive each failed read, in their original order.
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{1, 1}, {2, 2}})) << c.what;
  }
}

TEST(TextArrayFileTest, DesignsBefore8036AreConvertedThroughTwoDecimalsOfAMillimetre) {
  // Lengths of version 8035 are 1/256000 inch, converted as every old length is (OldCoordToUnits).
  CTextArray a;
  Load(a, CurrentForm({{0, 21, 2923, 45000, 10079, 256000, -2560, "old"}}), 8035);
  // The conversion runs as a separate call after the load.
  a.ConvertOldUnits();
  const CKyraxText& t = *a.GetText(0);
  // 256000 is one inch, so x becomes 25.40 mm, which is 2540000.
  EXPECT_EQ(t.GetPos(), CPoint(2540000, -25000));  // -0.254 mm is "-0.25"
  EXPECT_EQ(t.GetWidth(), 28999);  // 0.29 mm through "%2.2f" and truncation
  // 10079 / 256000 inch is 1.00003 mm, printed as 1.00, which gives 100000.
  EXPECT_EQ(t.GetHeight(), 100000);
  // Angles are not lengths, so they pass through unchanged.
  EXPECT_EQ(t.GetAngle(), 45000);
}

// ---- collection and selection ----

TEST(TextArrayTest, AddTextCopiesSelectsAndMakesCurrent) {
  CTextArray a;
  // nullptr adds a default text on layer 21 and makes it selected and current.
  a.AddText(nullptr);
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a.GetCurIndex(), 0);
  EXPECT_TRUE(a.IsSelected(0));
  EXPECT_EQ(a.GetText(0)->GetLayer(), 21);

  // A copy of a selected text is one more selected text, not a miscount.
  CKyraxText source = *a.GetText(0);
  source.SetText("copy");
  a.AddText(&source);
  EXPECT_EQ(a.GetCurIndex(), 1);
  EXPECT_EQ(a.GetSelCount(), 2);
  EXPECT_EQ(a.SelectAll(false), 0);
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_EQ(a.GetText(1)->GetText(), "copy");
  // Indexes outside the array give null rather than failing.
  EXPECT_EQ(a.GetText(2), nullptr);
  EXPECT_EQ(a.GetText(-1), nullptr);
}

TEST(TextArrayTest, SelectKeepsTheCount) {
  CTextArray a = ArrayAt({{0, 0}, {1, 1}, {2, 2}});
  // Select returns true only when the state changes, so a repeat, an unchanged deselect or an
  // index past the end all return false.
  EXPECT_TRUE(a.Select(1, true));
  EXPECT_FALSE(a.Select(1, true));
  EXPECT_EQ(a.GetSelCount(), 1);
  EXPECT_FALSE(a.Select(0, false));
  EXPECT_FALSE(a.Select(3, true));
  EXPECT_FALSE(a.IsSelected(7));
  // SelectAll returns the count selected afterwards: 3 here, and 0 when clearing.
  EXPECT_EQ(a.SelectAll(true), 3);
  EXPECT_TRUE(a.Select(2, false));
  EXPECT_EQ(a.GetSelCount(), 2);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{0, 1}));
}

TEST(TextArrayTest, CopyIsDeepAndUnselected) {
  CTextArray a = ArrayAt({{0, 0}, {5, 5}});
  a.Select(1, true);
  a.SetCurIndex(1);
  // The copy takes the texts and the current index, but starts with no selection.
  CTextArray copy(a);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(copy.GetSelCount(), 0);
  EXPECT_TRUE(SelectedIndexes(copy).empty());
  EXPECT_EQ(copy.GetCurIndex(), 1);
  // Moving the copy's texts leaves a's positions and selection alone.
  copy.MoveAll(10, 0);
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{0, 0}, {5, 5}}));
  EXPECT_TRUE(a.IsSelected(1));

  CTextArray assigned;
  assigned = a;
  EXPECT_EQ(Positions(assigned), Positions(a));
  EXPECT_EQ(assigned.GetSelCount(), 0);
}

TEST(TextArrayTest, CopySelectedHandsTheSelectionToTheCopies) {
  CTextArray a = ArrayAt({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  a.Select(1, true);
  a.Select(3, true);
  // Copies of texts 1 and 3 are appended as 5 and 6, and the originals hand their selection over
  // to them.
  a.CopySelected();
  EXPECT_EQ(a.GetSize(), 7);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{5, 6}));
  EXPECT_EQ(a.GetSelCount(), 2);
  EXPECT_EQ(a.GetText(5)->GetPos(), CPoint(1, 0));
  EXPECT_EQ(a.GetText(6)->GetPos(), CPoint(3, 0));
}

TEST(TextArrayTest, DeleteSelectedRemovesThemAndClampsTheCurrentIndex) {
  CTextArray a = ArrayAt({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  a.SetCurIndex(3);
  a.Select(0, true);
  a.Select(2, true);
  a.Select(3, true);
  // The current index 3 now lies past the single remaining text, so it is clamped to 0.
  a.DeleteSelected();
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{1, 0}}));
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_EQ(a.GetCurIndex(), 0);

  a.SelectAll(true);
  // On an empty array the current index stays at 0.
  a.DeleteSelected();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetCurIndex(), 0);
}

// ---- hit tests ----

TEST(TextArrayTest, HitSquareIsOneMillimetreEachWayWithExclusiveRightAndBottom) {
  const CPoint click(500000, 500000);
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {
      {0, 0, true},        {-100000, 0, true},       {100000, 0, false},  {99999, 0, true},
      {0, -100000, true},  {0, 100000, false},       {0, 99999, true},    {-100001, 0, false},
      {-100000, -100000, true}, {99999, 99999, true}, {0, -100001, false},
  };
  for (const auto& c : cases) {
    CTextArray a = ArrayAt({{click.x + c.dx, click.y + c.dy}});
    CPoint p = click;
    // With mode 8 and mask -1, a hit returns index 0 and moves p onto the text's position, while a
    // miss leaves p as it was.
    EXPECT_EQ(a.HitTest(p, 8, -1), c.hit ? 0 : -1) << c.dx << "," << c.dy;
    EXPECT_EQ(p, c.hit ? CPoint(click.x + c.dx, click.y + c.dy) : click);
  }
}

TEST(TextArrayTest, HitTestTakesTheFirstTextOnAMaskedLayerAndActsByMode) {
  CTextArray a;
  // Text i sits at x = 1000 times its layer, giving 22000, 21000 and 21000.
  for (int layer : {22, 21, 21}) {
    CKyraxText t = MakeText({1000 * layer, 0}, layer);
    a.AddText(&t);
  }
  a.SelectAll(false);

  CPoint p(21000, 0);
  EXPECT_EQ(a.HitTest(p, 8, LayerBitMask[21]), 1);  // text 0 is on layer 22
  // Mode 8 makes the hit text current without selecting it.
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_EQ(a.GetCurIndex(), 1);
  p = {21000, 0};
  EXPECT_EQ(a.HitTest(p, 8, LayerBitMask[0]), 0);  // work layer 0: every layer
  EXPECT_EQ(a.GetCurIndex(), 0);
  // p is snapped to text 0 at 22000, which is 1000 away and still inside the square.
  EXPECT_EQ(p, CPoint(22000, 0));
  p = {21000, 0};
  // No text is on layer 3, so this misses.
  EXPECT_EQ(a.HitTest(p, 8, LayerBitMask[3]), -1);

  p = {21000, 0};
  // Mode 4 selects, so repeating it keeps text 1 selected; text 2 at the same place is not taken
  // because the first match wins.
  a.HitTest(p, 4, LayerBitMask[21]);
  a.HitTest(p, 4, LayerBitMask[21]);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{1}));
  // Mode 16 toggles the selection, here switching it off.
  a.HitTest(p, 16, LayerBitMask[21]);
  EXPECT_TRUE(SelectedIndexes(a).empty());
  a.HitTest(p, 16 | 4, LayerBitMask[21]);  // select wins over toggle
  a.HitTest(p, 16 | 4, LayerBitMask[21]);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{1}));
  EXPECT_EQ(a.GetSelCount(), 1);
}

TEST(TextArrayTest, SelectInRectTakesInsertionPointsOnMaskedLayers) {
  CTextArray a;
  const struct {
    CPoint pos;
    int layer;
  } texts[] = {{{0, 0}, 21}, {{99, 50}, 21}, {{100, 50}, 21}, {{50, 100}, 21}, {{50, 50}, 22}, {{-1, 50}, 21}};
  for (const auto& t : texts) {
    CKyraxText k = MakeText(t.pos, t.layer);
    a.AddText(&k);
  }
  a.SelectAll(false);
  const CRect band(0, 0, 100, 100);
  // The band covers x and y from 0 up to but not including 100: (99, 50) is in, (100, 50), (50,
  // 100) and (-1, 50) are out, and text 4 is on layer 22, outside the mask.
  EXPECT_FALSE(a.SelectInRect(band, 4, LayerBitMask[21]));
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{0, 1}));
  // Mode 16 toggles every match in the band: 0 and 1 go off, and 4 goes on now that layer 22 is in
  // the mask.
  a.SelectInRect(band, 16, LayerBitMask[21] | LayerBitMask[22]);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{4}));
  EXPECT_EQ(a.GetSelCount(), 1);
  // Mode 8 leaves the selection as it was.
  a.SelectInRect(band, 8, -1);
  EXPECT_EQ(SelectedIndexes(a), (std::vector<int>{4}));
}

// ---- transforms ----

TEST(TextArrayTest, MovesApplyToAllOrToTheSelection) {
  CTextArray a = ArrayAt({{0, 0}, {10, 10}});
  // With nothing selected, MoveSelected moves nothing.
  a.MoveSelected(5, 5);
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{0, 0}, {10, 10}}));
  a.Select(1, true);
  a.MoveSelected(5, -5);
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{0, 0}, {15, 5}}));
  a.MoveAll(-1, 2);
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{-1, 2}, {14, 7}}));
}

TEST(TextArrayTest, RotateSelectedAboutTurnsPositionAndAngle) {
  CTextArray a = ArrayAt({{200, 100}, {200, 100}});
  a.GetText(0)->SetAngle(300000);
  a.GetText(1)->SetAngle(300000);
  a.Select(0, true);
  // The angle 300000 + 90000 = 390000 wraps round to 30000.
  a.RotateSelectedAbout(100, 100, 90000);
  // A quarter turn counter-clockwise on the screen takes +x to -y.
  EXPECT_EQ(a.GetText(0)->GetPos(), CPoint(100, 0));
  EXPECT_EQ(a.GetText(0)->GetAngle(), 30000);
  EXPECT_EQ(a.GetText(1)->GetPos(), CPoint(200, 100));
  EXPECT_EQ(a.GetText(1)->GetAngle(), 300000);
  a.RotateSelectedAbout(100, 100, -90000);
  EXPECT_EQ(a.GetText(0)->GetPos(), CPoint(200, 100));
  EXPECT_EQ(a.GetText(0)->GetAngle(), 300000);
}

TEST(TextArrayTest, MirrorAllFlipsXMirrorAngleAndSide) {
  CTextArray a;
  const int layers[] = {21, 22, 1, 3, 27};
  for (int layer : layers) {
    CKyraxText t = MakeText({100, 7}, layer);
    t.SetAngle(90000);
    a.AddText(&t);
  }
  a.GetText(1)->SetMirror(true);
  // x becomes 1000 - 100 = 900 and the angle 360000 - 90000 = 270000; layers 21 and 22 swap,
  // copper 1 goes to 2, 3 and 27 stay, and each mirror flag flips.
  a.MirrorAll(1000);
  const int expectedLayers[] = {22, 21, 2, 3, 27};
  for (int i = 0; i < a.GetSize(); ++i) {
    const CKyraxText& t = *a.GetText(i);
    EXPECT_EQ(t.GetPos(), CPoint(900, 7));
    EXPECT_EQ(t.GetAngle(), 270000);
    EXPECT_EQ(t.GetLayer(), expectedLayers[i]);
    EXPECT_EQ(t.IsMirrored(), i != 1);
    EXPECT_TRUE(a.IsSelected(i));  // the other flag bits stay
  }
  // A second mirror restores position, angle and layer.
  a.MirrorAll(1000);
  EXPECT_EQ(a.GetText(0)->GetPos(), CPoint(100, 7));
  EXPECT_EQ(a.GetText(0)->GetAngle(), 90000);
  EXPECT_EQ(a.GetText(0)->GetLayer(), 21);
}

TEST(TextArrayTest, RotateBoard90TurnsEveryText) {
  CTextArray a = ArrayAt({{100, 7}, {-3, 40}});
  a.GetText(1)->SetAngle(300000);
  // (x, y) becomes (y, 1000 - x), so (100, 7) goes to (7, 900) and (-3, 40) to (40, 1003); each
  // angle gains 90000, and 390000 wraps to 30000.
  a.RotateBoard90(1000);
  EXPECT_EQ(Positions(a), (std::vector<CPoint>{{7, 900}, {40, 1003}}));
  EXPECT_EQ(a.GetText(0)->GetAngle(), 90000);
  EXPECT_EQ(a.GetText(1)->GetAngle(), 30000);
}

TEST(TextArrayTest, LayerAndWidthOfTheSelection) {
  CTextArray a = ArrayAt({{0, 0}, {1, 1}});
  a.Select(1, true);
  // Only text 1, the selected one, changes.
  a.SetLayerSelected(28);
  a.SetWidthSelected(55000);
  EXPECT_EQ(a.GetText(0)->GetLayer(), 21);
  EXPECT_EQ(a.GetText(0)->GetWidth(), 20000);
  EXPECT_EQ(a.GetText(1)->GetLayer(), 28);
  EXPECT_EQ(a.GetText(1)->GetWidth(), 55000);
}

// ---- drawing ----

class FakeTextDoc : public TextDrawServices {
 public:
  int zoom = 1000;
  CPoint scroll;
  const CKyraxFont* font = nullptr;

  int GetZoom() const override { return zoom; }
  CPoint GetScrollOffset() const override { return scroll; }
  // Set 0 red-ish, set 1 blue-ish, the layer in green.
  COLORREF GetLayerColor(int set, int layer) const override {
    // Layers outside 0 to 30 give RGB(1, 1, 1), which Trace would read as set 0 with green 1.
    return layer >= 0 && layer <= 30 ? RGB(set == 0 ? 200 : 0, layer, set == 1 ? 200 : 0) : RGB(1, 1, 1);
  }
  const CKyraxFont& GetFont() const override { return *font; }
};

class TextArrayDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads a font holding only the fixture's L glyph, written to a file and read back.
    const auto bytes = fontfixture::FontBytes({{'L', fontfixture::GlyphL()}}, 'L');
    ASSERT_TRUE(font.LoadFont(fontfixture::WriteFile("textarray.dat", bytes)));
    doc.font = &font;
  }

  // Adds an "L" 48000 high (a scale of 1000 on the font's cell).
  void Add(CPoint pos, int layer, int width, bool selected = false) {
    CKyraxText t = MakeText(pos, layer, width);
    t.SetHeight(48000);
    texts.AddText(&t);
    // Overrides the selection that AddText gives, so each text's state is explicit.
    texts.Select(texts.GetSize() - 1, selected);
  }

  // Pens as "pen:<width>:<green = layer>:<set>" and the x of each MoveTo, in order.
  static std::vector<std::string> Trace(const RecordingDC& dc) {
    std::vector<std::string> out;
    for (const DcRecord& r : dc.Records()) {
      if (r.op == DcOp::SelectPen) {
        // A blue component marks set 1, red marks set 0, and neither gives "-", as for the DC's
        // original pen.
        out.push_back("pen:" + std::to_string(r.pen.width) + ":" + std::to_string(GetGValue(r.pen.color)) + ":" +
                      (GetBValue(r.pen.color) ? "1" : GetRValue(r.pen.color) ? "0" : "-"));
      } else if (r.op == DcOp::MoveTo) {
        // Keeps only the end point of each MoveTo.
        out.push_back("M" + std::to_string(r.points.back().x));
      }
    }
    return out;
  }

  ScriptedShell shell;
  // Shell messages during each test go to shell.
  ShellScope scope{shell};
  CKyraxFont font;
  FakeTextDoc doc;
  CTextArray texts;
};

TEST_F(TextArrayDrawTest, DrawLayerStrokesTheUnselectedTextsOfTheLayer) {
  Add({100000, 0}, 21, 20000);
  Add({200000, 0}, 21, 20000, true);
  Add({300000, 0}, 22, 20000);
  Add({400000, 0}, 21, 40000);
  Add({500000, 0}, 21, 40500);
  Add({600000, 0}, 21, 500);
  RecordingDC dc;
  const DcPen before = dc.GetPen();
  // Pen width is the text width divided by zoom: 20000 / 1000 = 20, 40500 gives 40 and reuses the
  // 40 pen without a new select, and 500 gives 0, raised to 1. Each L makes MoveTos at x and x +
  // 30. The selected text and the layer-22 text are skipped, and the last entry restores the
  // original pen.
  texts.DrawLayer(dc, doc, 21);
  EXPECT_EQ(Trace(dc), (std::vector<std::string>{"pen:20:21:0", "M100", "M130", "pen:40:21:0", "M400", "M430",
                                                 "M500", "M530", "pen:1:21:0", "M600", "M630", "pen:0:0:-"}));
  // DrawLayer leaves the DC's pen as it found it.
  EXPECT_EQ(dc.GetPen(), before);
}

TEST_F(TextArrayDrawTest, StrokesGoThroughTheScrollOffsetAndZoom) {
  Add({10500, -2000}, 21, 20000);
  doc.scroll = {1500, 52000};
  doc.zoom = 2000;
  RecordingDC dc;
  // Model units map to pixels as (x + scroll.x) / zoom, so (10500 + 1500) / 2000 = 6 and (-2000 +
  // 52000) / 2000 = 25.
  texts.DrawLayer(dc, doc, 21);
  std::vector<std::pair<CPoint, bool>> path;
  for (const DcRecord& r : dc.Records()) {
    if (r.op == DcOp::MoveTo || r.op == DcOp::LineTo) path.emplace_back(r.points.back(), r.op == DcOp::LineTo);
  }
  // (x + 1500) / 2000 and (y + 52000) / 2000 of the L's points (0,0), (0,48000), (24000,48000), (30000,48000).
  const std::vector<std::pair<CPoint, bool>> expected = {
      {{6, 25}, false}, {{6, 49}, true}, {{18, 49}, true}, {{21, 49}, false}};
  EXPECT_EQ(path, expected);
  // Pen width is 20000 / 2000 = 10, in the set-0 colour for layer 21.
  EXPECT_EQ(dc.RecordsOf(DcOp::LineTo).front().pen, (DcPen{PS_SOLID, 10, RGB(200, 21, 0)}));
}

TEST_F(TextArrayDrawTest, DrawSelectedUsesTheHighlightPenOfEachTextsLayerAndWidth) {
  Add({100000, 0}, 3, 20000);
  Add({200000, 0}, 21, 20000, true);
  Add({300000, 0}, 21, 60000, true);
  Add({400000, 0}, 22, 60000, true);
  RecordingDC dc;
  // A pen with green 0 is selected before any stroke; then each selected text is drawn in set 1
  // with its own layer and width, and the unselected layer-3 text is skipped.
  texts.DrawSelected(dc, doc);
  EXPECT_EQ(Trace(dc), (std::vector<std::string>{"pen:20:0:1", "pen:20:21:1", "M200", "M230", "pen:60:21:1", "M300",
                                                 "M330", "pen:60:22:1", "M400", "M430", "pen:0:0:-"}));
}

TEST_F(TextArrayDrawTest, NothingForAnEmptyArray) {
  RecordingDC dc;
  texts.DrawLayer(dc, doc, 21);
  texts.DrawSelected(dc, doc);
  // An empty array does not even select and restore a pen.
  EXPECT_TRUE(dc.Records().empty());
}

}  // namespace text_array_test
