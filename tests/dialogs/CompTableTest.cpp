// Component Table: one row per component as the design holds it, texts kept whole, and the
// column orders of the heading clicks.
#include "dialogs/CompTable.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "platform/GridModel.h"

namespace comp_table_test {


// Text width measure handed to Fill: seven per character, so "R1" measures 14.
int Width(const std::string& t) { return 7 * static_cast<int>(t.size()); }

class CompTableTest : public DocTestBase {
 protected:
  // Each test starts from the desktop design shown in unit 1 (millimetres, as the expected cells
  // read) with an extra shape CAP added to its cache library.
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
    cap = doc->GetCacheLibrary().AddShape("CAP").value();
  }
  // A component placed as given; its index.
  int Add(const std::string& ref, const std::string& type, int shape, int x, int y, int rotation, uint32_t flags) {
    CComponentArray& comps = doc->GetComponentArray();
    comps.AddNewWithShape(shape);
    const int n = comps.GetSize() - 1;
    CComponent* c = comps.GetComponent(n);
    c->SetReference(ref);
    c->SetType(type);
    c->SetPosition(x, y);
    c->SetRotation(rotation);
    // Clearing every flag before setting the given ones leaves the component carrying exactly
    // those flags and none from before.
    c->SetFlags(~0u, false);
    c->SetFlags(flags, true);
    return n;
  }
  // One column's cells collected top to bottom, in the grid's current row order.
  std::vector<std::string> Column(const GridModel& grid, int col) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid.GetNumberRows(); ++r) cells.push_back(grid.GetCell(col, r));
    return cells;
  }
  std::unique_ptr<CKyraxDoc> doc;
  int cap = 0;
};

// The design's own R1 fills row 1, then the two added parts follow in list order, with 45500 shown
// as "45.500" (thousandths of a degree), the quoted "7400" shown without its quotes and "10k, 1%"
// kept whole despite its comma.
TEST_F(CompTableTest, RowsShowEachComponentInListOrder) {
  Add("U10", "10k, 1%", cap, MmToUnits(5.08), MmToUnits(12.7), 45500, CComponent::kFlagFromTemplate);
  Add("U2", "\"7400\"", 0, MmToUnits(100), 0, 0, CComponent::kFlagFromPlace | CComponent::kFlagFromNetlist);
  CCompTable table(*doc);
  GridModel grid;
  table.Fill(grid, Width);
  ASSERT_EQ(grid.GetNumberCols(), CCompTable::kColumns);
  EXPECT_EQ(grid.GetHeading(10), "Schematic");
  ASSERT_EQ(grid.GetNumberRows(), 3);
  const std::vector<std::vector<std::string>> expected{
      {"1", "R1", "10k", "RES"},
      {"2", "U10", "10k, 1%", "CAP", "5.080 mm", "12.700 mm", "45.500", "NO", "YES", "NO", "NO"},
      {"3", "U2", "7400", "RES", "100.000 mm", "0.000 mm", "0.000", "NO", "NO", "YES", "YES"},
  };
  for (int r = 0; r < 3; ++r) {
    // Before any heading click, each row's key equals its component's index.
    EXPECT_EQ(grid.GetRowKey(r), r);
    const auto& row = expected[static_cast<size_t>(r)];
    for (size_t c = 0; c < row.size(); ++c) EXPECT_EQ(grid.GetCell(static_cast<int>(c), r), row[c]) << r << "," << c;
  }
  // After component 2 is turned to 90000 and mirrored, its comma-joined line reads ",90.000,YES,",
  // while an index past the list, such as 99, gives an empty line.
  doc->GetComponentArray().GetComponent(2)->SetRotation(90000);
  doc->GetComponentArray().GetComponent(2)->SetMirror(true);
  EXPECT_NE(table.BuildRowLine(2).find(",90.000,YES,"), std::string::npos);
  EXPECT_EQ(table.BuildRowLine(99), "");
}

// "Placed" tells the parts the user has placed: on the board, or added with Add (or copied) wherever they lie. A
// part from a netlist is placed once it is moved onto the board.
TEST_F(CompTableTest, PlacedSaysWhetherTheUserPlacedThePart) {
  // The board width places N3 one millimetre inside the right edge and A1 thirty millimetres
  // beyond it.
  const int w = doc->m_sizeBoard.cx;
  const struct {
    const char* ref;
    int x, y;
    uint32_t flags;
    const char* placed;
  } cases[] = {
      {"N1", MmToUnits(5), -MmToUnits(10), CComponent::kFlagFromNetlist, "NO"},         // beside the board
      {"N2", MmToUnits(20), MmToUnits(20), CComponent::kFlagFromNetlist, "YES"},        // moved onto it
      {"N3", w - MmToUnits(1), MmToUnits(20), CComponent::kFlagFromNetlist, "YES"},     // over its edge
      {"A1", w + MmToUnits(30), MmToUnits(20), CComponent::kFlagFromPlace, "YES"},      // added beside it
      {"T1", MmToUnits(20), -MmToUnits(30), CComponent::kFlagFromTemplate, "NO"},
  };
  CComponentArray& comps = doc->GetComponentArray();
  const int res = comps.GetComponent(0)->GetShapeIndex();  // R1's, with an outline
  // UpdateRect after each Add gives the part its outline at its new position, which decides
  // whether it lies on the board.
  for (const auto& c : cases) comps.UpdateRect(Add(c.ref, "", res, c.x, c.y, 0, c.flags));
  CCompTable table(*doc);
  GridModel grid;
  table.Fill(grid, Width);
  for (int r = 0; r < grid.GetNumberRows(); ++r) {
    for (const auto& c : cases) {
      // Rows are matched by reference in column 1, so the check does not depend on the order Fill
      // uses.
      if (grid.GetCell(1, r) == c.ref) {
        EXPECT_EQ(grid.GetCell(9, r), c.placed) << c.ref;
      }
    }
  }
}

TEST_F(CompTableTest, HeadingClicksSortByTheColumnsOwnOrder) {
  doc->GetComponentArray().GetComponent(0)->SetReference("U1B");
  Add("U10", "B", cap, MmToUnits(9), 0, 0, 0);
  Add("U2", "", cap, MmToUnits(10), 0, 0, 0);
  Add("U1A", "A", cap, MmToUnits(100), 0, 0, 0);
  CCompTable table(*doc);
  GridModel grid;
  table.Fill(grid, Width);
  EXPECT_EQ(table.m_sort.col, 0);
  EXPECT_TRUE(table.m_sort.ascending);

  // References sort by prefix and then by number, so U2 comes before U10, and U1A (component 3)
  // moves to row 0 with its key.
  ASSERT_TRUE(table.OnHeadingClick(grid, 1));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"U1A", "U1B", "U2", "U10"}));
  EXPECT_EQ(grid.GetRowKey(0), 3);  // rows keep their components
  table.OnHeadingClick(grid, 1);
  EXPECT_FALSE(table.m_sort.ascending);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"U10", "U2", "U1B", "U1A"}));

  // A new column starts ascending and compares positions as numbers; here it gives the same order
  // as the descending reference sort.
  table.OnHeadingClick(grid, 4);  // X by value, not as text
  EXPECT_TRUE(table.m_sort.ascending);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"U10", "U2", "U1B", "U1A"}));
  // The type column sorts as text, with the empty type placed after every other value.
  table.OnHeadingClick(grid, 2);  // an empty type sorts last
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"10k", "A", "B", ""}));
  table.OnHeadingClick(grid, 0);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  // Column 11 lies past the last of the eleven columns, so the click is refused.
  EXPECT_FALSE(table.OnHeadingClick(grid, 11));
}

// View/Inch while the table is open: the positions follow, in the order the user sorted.
TEST_F(CompTableTest, AnOpenTableFollowsAUnitChangeInItsSortOrder) {
  Add("U10", "B", cap, MmToUnits(25.4), 0, 0, 0);
  CCompTable table(*doc);
  GridModel grid;
  table.Fill(grid, Width);
  // With the unit unchanged, FollowUnit has nothing to redo and returns false.
  EXPECT_FALSE(table.FollowUnit(grid));
  table.OnHeadingClick(grid, 1);
  // The second click on the same heading turns the reference sort to descending.
  table.OnHeadingClick(grid, 1);
  const std::vector<std::string> order = Column(grid, 1);
  ASSERT_EQ(order, (std::vector<std::string>{"U10", "R1"}));
  // Switching to unit 0 makes FollowUnit refill the positions, keep the rows in the sorted order
  // and keep the descending direction; a second call returns false.
  doc->m_nUnits = 0;
  ASSERT_TRUE(table.FollowUnit(grid));
  EXPECT_EQ(Column(grid, 1), order);
  EXPECT_EQ(grid.GetCell(4, 0), FormatLength(0, MmToUnits(25.4)));
  EXPECT_FALSE(table.m_sort.ascending);
  EXPECT_FALSE(table.FollowUnit(grid));
}

// A new, empty design still gets all eleven headings but no rows.
TEST_F(CompTableTest, ADesignWithoutComponentsHasHeadingsOnly) {
  auto empty = MakeDoc();
  ASSERT_EQ(empty->GetComponentArray().GetSize(), 0);
  CCompTable table(*empty);
  GridModel grid;
  table.Fill(grid, Width);
  EXPECT_EQ(grid.GetNumberCols(), 11);
  EXPECT_EQ(grid.GetNumberRows(), 0);
}

}  // namespace comp_table_test
