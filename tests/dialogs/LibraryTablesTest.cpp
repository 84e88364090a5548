// Padstack and shape tables: which rows a library gives, each keeping the index it shows, and the
// lengths in the design's display unit.
#include "dialogs/LibraryTables.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/GridModel.h"

namespace library_tables_test {


// Same 7-per-character measure as the layer table, so widths depend only on text length.
int Width(const std::string& t) { return 7 * static_cast<int>(t.size()); }

class LibraryTablesTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->MarkSaved();
    // Unit 1 is millimetres, the form every length below is expected in.
    doc->m_nUnits = 1;
  }
  // Only the given layers 1..30 enabled.
  void EnableOnly(std::initializer_list<int> on) {
    // The loop starts at 1, so layer 0 keeps whatever state the design gave it.
    for (int l = 1; l < CLayerArray::kLayerCount; ++l) doc->GetLayerArray().GetLayer(l)->SetEnabled(false);
    for (int l : on) doc->GetLayerArray().GetLayer(l)->SetEnabled(true);
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(LibraryTablesTest, PadstackTableHasOneRowPerPadstackAndEnabledLayerThenABlank) {
  EnableOnly({1, 2, 17, 18, 21});
  CShapeLib lib("PARTS");
  CPadStackArray& stacks = lib.GetPadStacks();
  stacks.RemoveAll();
  // A 1.6 mm square pad centred 0.5 mm right of the padstack centre, and a named one with a comma.
  const int a = stacks.AddPadStack("SQ", PAD_SQUARE, CRect{-30000, -80000, 130000, 80000}, 0, 1, 2, 32);
  const int b = stacks.AddPadStack("PAD, BIG", PAD_ROUND, CRect{-80000, -80000, 80000, 80000}, 40000, 0, 1, 16);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  // The two pads of shape R are what the use column counts: the expectations give b a count of 2
  // and a a count of 0.
  EXPECT_TRUE(lib.AddShape("R"));
  lib.AddShapePad(0, 0, 0, 1, 0);
  lib.AddShapePad(0, 100000, 0, 1, 0);

  CPadStackTable table(*doc, lib);
  GridModel grid;
  table.Fill(grid, Width);
  ASSERT_EQ(grid.GetNumberCols(), 10);
  // Each padstack takes one header row plus one row per enabled layer (five here), then one
  // closing blank row: 2 × 6 + 1 = 13, and b's header falls at row 6.
  EXPECT_EQ(grid.GetNumberRows(), 2 * (1 + 5) + 1);
  EXPECT_EQ(grid.GetCell(0, 12), " ");  // the closing blank row, keyed to nothing
  EXPECT_EQ(grid.GetRowKey(12), -1);

  // Padstack rows: purpose, name kept whole, use count from the library's shapes.
  EXPECT_EQ(grid.GetCell(1, 0), "SHAPE");
  EXPECT_EQ(grid.GetCell(3, 0), "0");
  const int rowB = grid.FindRowByKey(b);
  ASSERT_EQ(rowB, 6);
  // The index column shows b's index 1 plus one.
  EXPECT_EQ(grid.GetCell(0, rowB), "2");
  EXPECT_EQ(grid.GetCell(1, rowB), "GENERAL");
  EXPECT_EQ(grid.GetCell(2, rowB), "PAD, BIG");
  EXPECT_EQ(grid.GetCell(3, rowB), "2");
  EXPECT_EQ(grid.GetCell(4, rowB), "");

  // Layer rows of padstack A, in layer order; slots without a shape listed too.
  const CLayerArray& layers = doc->GetLayerArray();
  EXPECT_EQ(grid.GetCell(4, 1), layers.GetLayerName(1));
  EXPECT_EQ(grid.GetCell(5, 1), "Square");
  // A pad 160000 units wide shows as 1.600 mm, so 100000 units make a millimetre.
  EXPECT_EQ(grid.GetCell(6, 1), "1.600 mm");
  EXPECT_EQ(grid.GetCell(8, 1), "-1.000 mm");
  EXPECT_EQ(grid.GetCell(9, 1), "0.000 mm");
  EXPECT_EQ(grid.GetCell(4, 5), layers.GetLayerName(21));
  // Row 5 is a's row for layer 21, which has no pad shape: it still lists as Undefined with zero
  // width and stays keyed to a.
  EXPECT_EQ(grid.GetCell(5, 5), "Undefined");
  EXPECT_EQ(grid.GetCell(6, 5), "0.000 mm");
  EXPECT_EQ(grid.GetRowKey(5), a);
}

TEST_F(LibraryTablesTest, PadstackWidthFollowsTheDisplayUnit) {
  EnableOnly({1});
  CShapeLib lib("PARTS");
  lib.GetPadStacks().RemoveAll();
  lib.GetPadStacks().AddPadStack("SQ", PAD_SQUARE, CRect{-80000, -80000, 80000, 80000}, 0, 1, 2, 32);
  const struct {
    int unit;
    const char* width;
  } cases[] = {{1, "1.600 mm"}, {0, "0.0630 inch"}, {2, "62 mil"}};
  for (const auto& c : cases) {
    doc->m_nUnits = c.unit;
    CPadStackTable table(*doc, lib);
    GridModel grid;
    table.Fill(grid, Width);
    EXPECT_EQ(grid.GetCell(6, 1), c.width) << c.unit;
  }
}

TEST_F(LibraryTablesTest, PadstackTableStartsOnTheDefaultOfThePadUsage) {
  EnableOnly({1});
  CShapeLib lib("PARTS");
  CPadStackArray& stacks = lib.GetPadStacks();
  stacks.RemoveAll();
  stacks.AddPadStack("G1", PAD_ROUND, CRect{-1000, -1000, 1000, 1000}, 0, 1, 1, 32);
  const int via = stacks.AddPadStack("V1", PAD_ROUND, CRect{-1000, -1000, 1000, 1000}, 500, 0, 4, 16);
  stacks.SetDefaultPadStack(4, via);
  doc->m_nPadComboMode = 4;
  CPadStackTable table(*doc, lib);
  GridModel grid;
  table.Fill(grid, Width);
  // With one enabled layer each padstack takes two rows, so V1, the default for pad usage 4, has
  // its header on row 2.
  EXPECT_EQ(table.DefaultPadStackRow(grid), 2);
  EXPECT_EQ(grid.GetCell(2, 2), "V1");
  EXPECT_EQ(table.Caption(), "PadStack Table: PARTS");
}

// Each shape gives three pin rows, one MoveTo and three LineTo rows, 7 in all, so two shapes fill
// 14 rows and the second begins at row 7.
TEST_F(LibraryTablesTest, ShapeTableListsPinsThenOutlineOfEachShape) {
  CShapeLib lib("PARTS");
  lib.GetPadStacks().RemoveAll();
  lib.GetPadStacks().AddPadStack("P0", PAD_ROUND, CRect{-1000, -1000, 1000, 1000}, 0, 1, 2, 32);
  for (const char* name : {"A", "B,2"}) {
    const int s = lib.AddShape(name).value();
    for (int p = 0; p < 3; ++p) lib.AddShapePad(s, p * 100000, 0, 0, 0);
    // The flags hold the layer from bit 4 up; the low bit clear gives a MoveTo row and set gives a
    // LineTo row.
    lib.AddShapeLine(s, 0, 0, static_cast<uint16_t>(21 << 4));  // move on layer 21
    for (int r = 1; r < 4; ++r) lib.AddShapeLine(s, r * 50000, 20000, static_cast<uint16_t>(1 | (21 << 4)));
  }
  lib.SetCurrentShape(1);
  CShapeTable table(*doc, lib, "PARTS");
  GridModel grid;
  table.Fill(grid, Width);
  ASSERT_EQ(grid.GetNumberRows(), 14);
  EXPECT_EQ(grid.GetCell(2, 0), "Pin 1");
  EXPECT_EQ(grid.GetCell(3, 0), "");
  // Pin 2 sits at 100000 units, shown as 1.000 mm.
  EXPECT_EQ(grid.GetCell(4, 1), "1.000 mm");
  EXPECT_EQ(grid.GetCell(6, 0), "1");
  EXPECT_EQ(grid.GetCell(7, 0), "P0");
  EXPECT_EQ(grid.GetCell(2, 3), "MoveTo");
  EXPECT_EQ(grid.GetCell(3, 3), "");
  EXPECT_EQ(grid.GetCell(6, 3), "21");
  EXPECT_EQ(grid.GetCell(7, 3), doc->GetLayerArray().GetLayerName(21));
  EXPECT_EQ(grid.GetCell(2, 4), "LineTo");
  EXPECT_EQ(grid.GetCell(3, 4), "0.200 mm");
  // The second shape: its name kept whole, its rows keyed to it.
  EXPECT_EQ(grid.GetCell(0, 7), "2");
  EXPECT_EQ(grid.GetCell(1, 7), "B,2");
  // The current shape was set to index 1, so its first row, 7, is the one the table starts on.
  EXPECT_EQ(table.CurrentShapeRow(grid), 7);
  EXPECT_EQ(table.Caption(), "Shape Table: PARTS");
}

TEST_F(LibraryTablesTest, GroupChoiceTakesCacheFirstThenTheLibraries) {
  CShapeLibArray libs;
  libs.AddLibrary(std::make_unique<CShapeLib>("SMD"));
  // Cache always comes first and the libraries follow; with no library array only Cache is
  // offered.
  EXPECT_EQ(LibraryGroupNames(&libs), (std::vector<std::string>{"Cache", "SMD"}));
  EXPECT_EQ(LibraryGroupNames(nullptr), (std::vector<std::string>{"Cache"}));
  EXPECT_EQ(LibraryOfGroupChoice(*doc, &libs, 0), &doc->GetCacheLibrary());
  // Choice 0 gives the design's cache library and choice n gives library n − 1; a choice past the
  // end, or any choice above 0 without an array, gives null.
  EXPECT_EQ(LibraryOfGroupChoice(*doc, &libs, 1), libs.GetLibrary(0));
  EXPECT_EQ(LibraryOfGroupChoice(*doc, &libs, 2), nullptr);
  EXPECT_EQ(LibraryOfGroupChoice(*doc, nullptr, 1), nullptr);
}

}  // namespace library_tables_test
