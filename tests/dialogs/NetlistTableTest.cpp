// Netlist Table: the rows of the nets, the rules of each editable cell, the drop list of widths,
// find and replace, and the check that a row's net is still the one it was read as.
#include "dialogs/NetlistTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/DocFixture.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/GridModel.h"

namespace netlist_table_test {


int Width(const std::string& t) { return 7 * static_cast<int>(t.size()); }
constexpr int mm(double v) { return MmToUnits(v); }

class NetlistTableTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
    CNetArray& nets = doc->GetNetList();
    nets.GetNet(0)->SetPenTable({0, uint32_t(mm(0.1)), uint32_t(mm(0.2)), uint32_t(mm(0.3)), uint32_t(mm(0.5)),
                                 uint32_t(mm(0.6))});
    // Net 2: rules 0.25 / 0.5 / 0.2 mm, pen 1 of 0.3 mm current.
    nets.AddNetWithRules("VCC", mm(0.25), mm(0.5), mm(0.2));
    nets.GetNet(2)->SetPenTable({0, uint32_t(mm(0.3)), uint32_t(mm(0.4))});
    nets.GetNet(2)->SetCurPen(1);
    nets.GetNet(2)->SetGroup(9);
    nets.AddNetWithRules("CLK", mm(0.25), mm(0.5), mm(0.2));
    nets.GetNet(3)->SetPenTable({0, uint32_t(mm(0.25))});
    nets.GetNet(3)->SetCurPen(1);
    nets.GetNet(3)->SetGroup(10);
    doc->MarkSaved();
    table = std::make_unique<CNetlistTable>(*doc);
    table->Fill(grid, Width);
  }
  CNet& Net(int i) { return *doc->GetNetList().GetNet(i); }
  int Row(int net) { return grid.FindRowByKey(net); }
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CNetlistTable> table;
  GridModel grid;
};

TEST_F(NetlistTableTest, RowsShowEveryNetWithItsRules) {
  ASSERT_EQ(grid.GetNumberCols(), 12);
  EXPECT_EQ(grid.GetHeading(4), "Via's");
  ASSERT_EQ(grid.GetNumberRows(), 4);
  EXPECT_EQ(grid.GetCell(0, 0), "   0");
  EXPECT_EQ(grid.GetCell(3, 0), "0");
  EXPECT_EQ(grid.GetCell(10, 0), "NO");  // net 0 never shows a ratsnest
  EXPECT_EQ(grid.GetCell(1, 1), "GND");
  const std::vector<std::string> vcc{"   2", "VCC", "0", "", "0", "0", "0.300 mm", "0.250 mm", "0.500 mm", "0.200 mm",
                                     "YES", "9"};
  for (int c = 0; c < 12; ++c) {
    if (c != 3) {
      EXPECT_EQ(grid.GetCell(c, 2), vcc[static_cast<size_t>(c)]) << c;
    }
  }
  EXPECT_EQ(table->m_sort.col, CNetlistTable::kColToDo);
  EXPECT_FALSE(table->m_sort.ascending);
  // Only net 0's widths within 0.25 .. 0.5 mm.
  EXPECT_EQ(table->WidthChoices(2), (std::vector<std::string>{"0.300 mm", "0.500 mm"}));
}

TEST_F(NetlistTableTest, EditsApplyWithinTheirRangesAndShowTheNetAgain) {
  using R = CNetlistTable::Result;
  struct Case {
    int col;
    std::string text;
    R result;
    std::string shown;
    std::string message;  // of a refusal
  };
  const std::string space = "MinSpace must lie between 0.005 mm and 5.000 mm.";
  const std::string width = "MinWidth must lie between 0.005 mm and 10.000 mm.";
  const std::string group = "Group must lie between 0 and 255.";
  const Case cases[] = {
      {CNetlistTable::kColMinSpace, "5.001", R::kRefused, "0.200 mm", space},
      {CNetlistTable::kColMinSpace, "5", R::kApplied, "5.000 mm", ""},
      {CNetlistTable::kColMinWidth, "0.004", R::kRefused, "0.250 mm", width},
      {CNetlistTable::kColMinWidth, "11", R::kRefused, "0.250 mm", width},
      {CNetlistTable::kColMinWidth, "wide", R::kRefused, "0.250 mm", "MinWidth: \"wide\" is not a length. Type a number, optionally followed by mm, mil or in."},
      {CNetlistTable::kColMinWidth, "0.005", R::kApplied, "0.005 mm", ""},
      {CNetlistTable::kColGroup, "256", R::kRefused, "9", group},
      {CNetlistTable::kColGroup, "-1", R::kRefused, "9", group},
      {CNetlistTable::kColGroup, "255", R::kApplied, "255", ""},
      {CNetlistTable::kColRatsLines, "whatever", R::kApplied, "NO", ""},
      {CNetlistTable::kColRatsLines, "", R::kApplied, "YES", ""},
      {CNetlistTable::kColName, "vcc2", R::kApplied, "VCC2", ""},
      {CNetlistTable::kColName, "gnd", R::kRefused, "VCC2", "Error"},
  };
  const int row = Row(2);
  for (const Case& c : cases) {
    doc->MarkSaved();
    shell.messages.clear();
    grid.SetCell(c.col, row, c.text);
    EXPECT_EQ(table->ApplyEdit(grid, c.col, row, c.text), c.result) << c.col << " " << c.text;
    EXPECT_EQ(grid.GetCell(c.col, row), c.shown) << c.col << " " << c.text;
    EXPECT_EQ(doc->IsModified(), c.result == R::kApplied) << c.col << " " << c.text;
    ASSERT_EQ(shell.messages.size(), c.message.empty() ? 0u : 1u) << c.col << " " << c.text;
    if (!c.message.empty()) {
      EXPECT_EQ(shell.messages[0].text, c.message);
    }
  }
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Error");
  EXPECT_EQ(Net(2).GetName(), "VCC2");
  EXPECT_EQ(Net(2).GetMinSpace(), mm(5));
  EXPECT_EQ(Net(2).GetMinWidth(), mm(0.005));
  EXPECT_EQ(Net(2).GetGroup(), 255);
  EXPECT_FALSE(Net(2).TestFlag(CNet::kFlagRatsnestHidden));
  // 10 mm is the top of the width range.
  EXPECT_EQ(table->ApplyEdit(grid, CNetlistTable::kColMinWidth, row, "10"), R::kApplied);
}

TEST_F(NetlistTableTest, WidthLimitsKeepEachOtherAndPenOneInOrder) {
  const int row = Row(2);
  // Maximum below the minimum: both come down, and pen 1 with them.
  EXPECT_EQ(table->ApplyEdit(grid, CNetlistTable::kColMaxWidth, row, "0.2"), CNetlistTable::Result::kApplied);
  EXPECT_EQ(Net(2).GetMaxWidth(), mm(0.2));
  EXPECT_EQ(Net(2).GetMinWidth(), mm(0.2));
  EXPECT_EQ(Net(2).GetPenWidth(1), mm(0.2));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMinWidth, row), "0.200 mm");
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColCurrentWidth, row), "0.200 mm");
  // Minimum above the maximum: the maximum goes up too, pen 1 follows the minimum.
  EXPECT_EQ(table->ApplyEdit(grid, CNetlistTable::kColMinWidth, row, "0.7"), CNetlistTable::Result::kApplied);
  EXPECT_EQ(Net(2).GetMinWidth(), mm(0.7));
  EXPECT_EQ(Net(2).GetMaxWidth(), mm(0.7));
  EXPECT_EQ(Net(2).GetPenWidth(1), mm(0.7));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMaxWidth, row), "0.700 mm");
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColCurrentWidth, row), "0.700 mm");
}

TEST_F(NetlistTableTest, DropListChoosesAPenOrAppendsOne) {
  const int row = Row(2);
  EXPECT_EQ(table->ChooseWidth(grid, row, "0.400 mm"), CNetlistTable::Result::kApplied);
  EXPECT_EQ(Net(2).GetCurPen(), 2);
  EXPECT_EQ(table->ChooseWidth(grid, row, "0.500 mm"), CNetlistTable::Result::kApplied);
  EXPECT_EQ(Net(2).GetPenCount(), 4);
  EXPECT_EQ(Net(2).GetCurPen(), 3);
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColCurrentWidth, row), "0.500 mm");
  EXPECT_TRUE(doc->IsModified());

  // A width typed rather than chosen: read as the rule columns read theirs, a bad one named.
  shell.messages.clear();
  EXPECT_EQ(table->ChooseWidth(grid, row, "100 mils"), CNetlistTable::Result::kApplied);
  EXPECT_EQ(Net(2).GetPenWidth(Net(2).GetCurPen()), MilToUnits(100));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColCurrentWidth, row), "2.540 mm");
  for (const char* bad : {"abc", "0,5", "2 cm", "11", "0"}) {
    shell.messages.clear();
    EXPECT_EQ(table->ChooseWidth(grid, row, bad), CNetlistTable::Result::kRefused) << bad;
    ASSERT_EQ(shell.messages.size(), 1u) << bad;
    // A length out of range is given the range; a text that is no length is told so.
    const bool length = std::string_view(bad) == "11" || std::string_view(bad) == "0";
    const std::string hint = std::string_view(bad) == "0,5" ? kLengthCommaHint : kLengthHint;
    EXPECT_EQ(shell.messages[0].text, length ? std::string("CurrentWidth must lie between 0.005 mm and 10.000 mm.")
                                             : "CurrentWidth: \"" + std::string(bad) + "\" is not a length. " + hint);
    EXPECT_EQ(Net(2).GetPenWidth(Net(2).GetCurPen()), MilToUnits(100)) << bad;
  }
}

TEST_F(NetlistTableTest, AfterSortingEveryRowStillChangesItsOwnNet) {
  table->OnHeadingClick(grid, CNetlistTable::kColName);
  EXPECT_EQ(grid.GetCell(1, 0), "0");
  EXPECT_EQ(grid.GetCell(1, 1), "CLK");
  int redraws = 0;
  table->m_onRedraw = [&redraws] { ++redraws; };
  EXPECT_EQ(table->OnClick(grid, 1, 1), CNetlistTable::Result::kApplied);
  EXPECT_EQ(doc->GetNetList().GetCurNetIndex(), 3);
  EXPECT_EQ(redraws, 1);
  // The CurrentWidth column opens its list instead; outside the ready state nothing happens.
  EXPECT_EQ(table->OnClick(grid, CNetlistTable::kColCurrentWidth, 0), CNetlistTable::Result::kRefused);
  doc->SetEditState(2);
  EXPECT_EQ(table->OnClick(grid, 1, 0), CNetlistTable::Result::kRefused);
  EXPECT_EQ(doc->GetNetList().GetCurNetIndex(), 3);
  table->ApplyEdit(grid, CNetlistTable::kColGroup, 1, "12");
  EXPECT_EQ(Net(3).GetGroup(), 12);
  table->ApplyEdit(grid, CNetlistTable::kColGroup, grid.FindRowByKey(1), "0");
  // The group sorts as text: 12 before 9.
  table->OnHeadingClick(grid, CNetlistTable::kColGroup);
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColGroup, 0), "0");
  EXPECT_EQ(grid.GetRowKey(2), 3);
  EXPECT_EQ(grid.GetRowKey(3), 2);
}

TEST_F(NetlistTableTest, ARowWhoseNetChangedUnderItIsReadAnewAndTheEditRefused) {
  Net(2).SetName("RENAMED");
  doc->MarkSaved();
  const int row = Row(2);
  EXPECT_EQ(table->ApplyEdit(grid, CNetlistTable::kColGroup, row, "3"), CNetlistTable::Result::kRebuilt);
  EXPECT_EQ(Net(2).GetGroup(), 9);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(grid.GetCell(1, Row(2)), "RENAMED");
  EXPECT_EQ(table->ApplyEdit(grid, CNetlistTable::kColGroup, Row(2), "3"), CNetlistTable::Result::kApplied);

  // A net gone from the list: its row is gone after the rebuild.
  const int lastRow = Row(3);
  ASSERT_TRUE(doc->GetNetList().DeleteNet(3));
  EXPECT_EQ(table->ChooseWidth(grid, lastRow, "0.300 mm"), CNetlistTable::Result::kRebuilt);
  EXPECT_EQ(grid.GetNumberRows(), 3);
  Net(2).SetName("AGAIN");
  bool rebuilt = false;
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMinSpace, "0.2", "0.3", &rebuilt), 0);
  EXPECT_TRUE(rebuilt);
  EXPECT_EQ(Net(2).GetMinSpace(), mm(0.2));
}

// The table open while its change is undone and redone (or the design changes elsewhere): it shows the design as it
// is, so that nobody edits on from a value Undo took away; its own edits read it anew for nothing.
TEST_F(NetlistTableTest, TheTableFollowsUndoAndRedo) {
  EXPECT_FALSE(table->FollowDesign(grid));
  const std::string before = grid.GetCell(CNetlistTable::kColMinWidth, Row(2));
  ASSERT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMinWidth, "0.25", "0.6"), 2);
  EXPECT_FALSE(table->FollowDesign(grid)) << "the table's own change read it anew";
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMinWidth, Row(2)), "0.600 mm");
  doc->Undo();
  EXPECT_TRUE(table->FollowDesign(grid));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMinWidth, Row(2)), before);
  doc->Redo();
  EXPECT_TRUE(table->FollowDesign(grid));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMinWidth, Row(2)), "0.600 mm");
  EXPECT_FALSE(table->FollowDesign(grid));
  // A mark of the view alone (a scroll, a zoom) reads nothing anew.
  doc->SetModified();
  EXPECT_FALSE(table->FollowDesign(grid));
}

TEST_F(NetlistTableTest, FindAndReplaceChangesEveryNetThatHasTheValue) {
  EXPECT_EQ(CNetlistTable::FindReplaceText(), "Find and Replace...");
  EXPECT_FALSE(CNetlistTable::HasFindReplace(5));
  EXPECT_TRUE(CNetlistTable::HasFindReplace(9));
  // 0.25 finds the cells that read 0.250 mm.
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMinWidth, "0.25", "0.6"), 2);
  EXPECT_EQ(Net(2).GetMinWidth(), mm(0.6));
  EXPECT_EQ(Net(3).GetMaxWidth(), mm(0.6));  // raised with the minimum
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColMaxWidth, Row(3)), "0.600 mm");
  EXPECT_TRUE(doc->IsModified());

  doc->MarkSaved();
  shell.messages.clear();
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMaxWidth, "0.6", "6.001"), 0);  // above 6 mm
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMaxWidth, "0.123", "1"), 0);    // no cell has it
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMaxWidth, "0.6", "abc"), 0);
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMaxWidth, "0,6", "1"), 0);
  EXPECT_FALSE(doc->IsModified());
  // What no reader takes, or a replacement out of range, is named; a value no cell has is no refusal.
  std::vector<std::string> messages;
  for (const auto& m : shell.messages) messages.push_back(m.text);
  EXPECT_EQ(messages, (std::vector<std::string>{"Replace with must lie between 0.005 mm and 6.000 mm.",
                                                "Replace with: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in.",
                                                "Find: \"0,6\" is not a length. Type a number with a point, not a comma, "
                                                "before any decimals, optionally followed by mm, mil or in."}));
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColMinSpace, "0.2", "15"), 4);
  EXPECT_EQ(Net(3).GetMinSpace(), mm(15));

  // A current width outside a net's limits leaves that net's pen as it was.
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColCurrentWidth, "0.25", "0.3"), 0);
  EXPECT_EQ(table->FindAndReplace(grid, CNetlistTable::kColCurrentWidth, "0.25", "0.6"), 1);
  EXPECT_EQ(Net(3).GetCurPenWidth(), mm(0.6));
  EXPECT_EQ(grid.GetCell(CNetlistTable::kColCurrentWidth, Row(3)), "0.600 mm");
}

}  // namespace netlist_table_test
