// Layer Table: the rows of the enabled layers, each keeping its layer number; renaming in place and
// colour changes, with what each does to the design.
#include "dialogs/LayerTable.h"

#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "platform/GridModel.h"

namespace layer_table_test {


// Gives Fill a text measure of 7 per character, so any width it works out depends only on string
// length; "Mirr", for example, measures 28.
int Width(const std::string& t) { return 7 * static_cast<int>(t.size()); }

class LayerTableTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    // Marking the freshly opened design saved means a later IsModified check can only turn true
    // through the table's own calls.
    doc->MarkSaved();
  }
  CLayerArray& Layers() { return doc->GetLayerArray(); }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(LayerTableTest, RowsListEnabledLayersWithCountsNicksAndMirrors) {
  // Layers 11 to 16 go off and layer 0 comes on, so the rows must skip key 11 and start with layer
  // 0; the 25 rows follow from the design's enabled layers after these changes.
  for (int layer = 11; layer <= 16; ++layer) Layers().GetLayer(layer)->SetEnabled(false);
  Layers().GetLayer(0)->SetEnabled(true);
  CLayerTable table(*doc);
  GridModel grid;
  const auto rows = table.Fill(grid, Width);
  ASSERT_EQ(grid.GetNumberCols(), 8);
  EXPECT_EQ(grid.GetHeading(7), "Mirr");
  EXPECT_EQ(grid.GetNumberRows(), 25);
  EXPECT_EQ(grid.GetRowKey(0), 0);
  EXPECT_EQ(grid.FindRowByKey(11), -1);

  // The Mirr column of layer 17's row holds layer 18's nick, the layer it mirrors to, while layer
  // 26 shows its own nick in both the nick and Mirr columns.
  const int r17 = grid.FindRowByKey(17);
  ASSERT_GE(r17, 0);
  EXPECT_EQ(grid.GetCell(7, r17), Layers().GetLayerNick(18));
  const int r26 = grid.FindRowByKey(26);
  EXPECT_EQ(grid.GetCell(6, r26), Layers().GetLayerNick(26));
  EXPECT_EQ(grid.GetCell(7, r26), Layers().GetLayerNick(26));
  // Every row is checked by its key, not its position: name, a blank column 1, line and pad use
  // counts as decimal text, and the row's colors[2] against colour set 4.
  for (int r = 0; r < grid.GetNumberRows(); ++r) {
    const int layer = grid.GetRowKey(r);
    EXPECT_EQ(grid.GetCell(0, r), Layers().GetLayerName(layer));
    EXPECT_EQ(grid.GetCell(1, r), "");
    EXPECT_EQ(grid.GetCell(4, r), std::to_string(doc->GetLayerLineUse(layer)));
    EXPECT_EQ(grid.GetCell(5, r), std::to_string(doc->GetLayerPadUse(layer)));
    EXPECT_EQ(rows[static_cast<size_t>(r)].colors[2], doc->GetLayerColor(4, layer));
  }
  EXPECT_EQ(CLayerTable::WorkLayerRow(grid, doc->GetCurLayer()), grid.FindRowByKey(doc->GetCurLayer()));
  EXPECT_EQ(CLayerTable::WorkLayerRow(grid, 11), -1);  // not listed: no row, never row 0
}

TEST_F(LayerTableTest, RenameTakesAFreeNameAndRefusesATakenOne) {
  CLayerTable table(*doc);
  const std::string other = Layers().GetLayerName(4);
  const std::string old = Layers().GetLayerName(3);
  // Taking another layer's name is refused, the old name stays and the design is not marked
  // modified.
  EXPECT_FALSE(table.Rename(3, other));
  EXPECT_EQ(table.GetName(3), old);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(table.Rename(3, "Bad, name"));
  EXPECT_FALSE(table.Rename(99, "Nowhere"));
  EXPECT_FALSE(doc->IsModified());
  // An accepted name is stored exactly as given, leading space included, and only this call marks
  // the design modified.
  EXPECT_TRUE(table.Rename(3, " 3 Ground"));
  EXPECT_EQ(Layers().GetLayerName(3), " 3 Ground");
  EXPECT_TRUE(doc->IsModified());
}

// A layer's name keeps its number in front, whether the user types it or not: the lists sort by it and new planes
// are named from the words after it.
TEST_F(LayerTableTest, RenameKeepsTheLayersNumberInFront) {
  CLayerTable table(*doc);
  // Each case pairs what the user types with the stored name: the number goes in front,
  // right-aligned to two places (" 1", "12"), and runs of spaces shrink to one; a bare number such
  // as "2" is refused.
  const struct {
    int layer;
    const char* typed;
    const char* name;  // null: refused, the name stays
  } cases[] = {
      {1, "Top Copper", " 1 Top Copper"},
      {1, "1 Signal Top", " 1 Signal Top"},
      {1, "   1   Outer", " 1 Outer"},
      {1, "10 mil layer", nullptr},  // another layer's number: said, and refused
      {1, "1 10 mil layer", " 1 10 mil layer"},
      {2, "2", nullptr},
      {12, "Inner 12", "12 Inner 12"},
      {12, "12 Inner", "12 Inner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = table.GetName(c.layer);
    // Counting messages before each call shows that every refusal adds exactly one message and
    // every accepted name adds none.
    const size_t said = shell.messages.size();
    EXPECT_EQ(table.Rename(c.layer, c.typed), c.name != nullptr);
    EXPECT_EQ(table.GetName(c.layer), c.name ? std::string(c.name) : before);
    EXPECT_EQ(shell.messages.size(), said + (c.name ? 0 : 1)) << "a refusal is said";
  }
  ASSERT_FALSE(shell.messages.empty());
  // "10 mil layer" is the first refusal in case order, so messages[0] is its text, which quotes
  // the form that would have been accepted.
  EXPECT_EQ(shell.messages[0].text, "\"10 mil layer\" is refused as the name of layer 1, which keeps its name: a "
                                    "layer's name begins with its own number (\" 1 10 mil layer\").");
}

TEST_F(LayerTableTest, ColourChangeStoresRedrawsAndMarksModified) {
  CLayerTable table(*doc);
  int redraws = 0;
  table.m_onRedraw = [&redraws] { ++redraws; };
  // col is the table's colour column and set the document colour set it writes: column 1 goes to
  // set 2, 2 to 3, and 3 to 4.
  struct Case {
    int col, set;
  };
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}}) {
    // The red part depends on the column, so each case stores a different colour and a write to
    // the wrong set would show.
    const COLORREF color = RGB(10 * c.col, 20, 30);
    ASSERT_TRUE(table.SetColour(5, c.col, color));
    EXPECT_EQ(doc->GetLayerColor(c.set, 5), color);
    EXPECT_EQ(table.GetColour(5, c.col), color);
  }
  EXPECT_EQ(redraws, 3);
  EXPECT_TRUE(doc->IsModified());

  // With the design marked saved again, the refused calls below must neither redraw nor mark it
  // modified: columns 0 and 4 hold no colour, and layers -1 and 31 are out of range.
  doc->MarkSaved();
  EXPECT_FALSE(table.SetColour(5, 0, 0));
  EXPECT_FALSE(table.SetColour(5, 4, 0));
  EXPECT_FALSE(table.SetColour(-1, 1, 0));
  EXPECT_FALSE(table.SetColour(31, 1, 0));
  EXPECT_EQ(redraws, 3);
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace layer_table_test
