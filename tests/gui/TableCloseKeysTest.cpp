// Where the keys go when a table window closes, and while it shows a box: typed through the display, a board key
// works at once after every way of closing every table window, and a box a table raises stands over the table,
// which has the keys again once the box is answered.
#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

#include "PopupMenuAnswer.h"
#include "TableWindowFixture.h"
#include "core/CommandIds.h"
#include "dialogs/NetlistTable.h"
#include "platform/wx/WxShell.h"
#include "ui/NetlistTableDlg.h"

namespace table_close_keys_test {

// Chooses "Close" in the menus that open.
class ChooseClose : public PopupMenuAnswer {
 public:
  ChooseClose() : PopupMenuAnswer(150) {}

 protected:
  int Choose(wxMenu& menu) override {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (item->GetItemLabelText() == "Close") return item->GetId();
    return wxID_NONE;
  }
};

class TableCloseKeysTest : public TableWindowFixture {
 protected:
  void SetUp() override {
    TableWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    OpenDesign();
    ReadyForPointer();
  }

  // The table from its menu, given by the board as the user does.
  wxGrid* Open(unsigned command, TableKind kind) {
    board_->SetFocus();
    return OpenTable(command, kind);
  }
};

// Each table window closed each way it can be: then I, typed through the display, zooms the board in.
TEST_F(TableCloseKeysTest, TheBoardTakesTheKeysAfterEveryTableWindowCloses) {
  struct Table {
    const char* name;
    unsigned command;
    TableKind kind;
    bool hasCloseEntry;
  } const tables[] = {{"netlist", ID_NETLIST_TABLE, TableKind::kNetlist, false},
                      {"layer", ID_BOARD_LAYER_TABLE, TableKind::kLayer, false},
                      {"component", ID_COMP_TABLE, TableKind::kComponent, false},
                      {"padstack", ID_PADS_PADSTACK_TABLE, TableKind::kPadstack, true},
                      {"shape", ID_COMP_SHAPE_TABLE, TableKind::kShape, true}};
  struct Close {
    const char* name;
    std::function<void(wxGrid&)> close;
    bool byMenu;
  } const closes[] = {
      {"Escape", [](wxGrid&) { wxUIActionSimulator().Char(WXK_ESCAPE); }, false},
      {"Ctrl+W", [](wxGrid&) { wxUIActionSimulator().Char('W', wxMOD_CONTROL); }, false},
      // What the window's close box does.
      {"close box", [](wxGrid& grid) { wxGetTopLevelParent(&grid)->Close(); }, false},
      {"its menu's Close", [](wxGrid&) { wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT); }, true},
  };
  for (const Table& table : tables) {
    for (const Close& close : closes) {
      if (close.byMenu && !table.hasCloseEntry) continue;
      SCOPED_TRACE(std::string(table.name) + ", " + close.name);
      wxGrid* grid = Open(table.command, table.kind);
      ASSERT_NE(grid, nullptr);
      ASSERT_TRUE(FocusOn(*grid));
      ChooseClose menus;
      close.close(*grid);
      ASSERT_TRUE(RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(table.kind) == nullptr; }, 5000));
      RunEventsUntilQuiet();
      EXPECT_TRUE(HasKeys(*board_)) << "the keys are in "
                                    << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName()
                                                              : L"no window");
      doc_->m_cLastKey = 0;
      wxUIActionSimulator().Char('i');
      EXPECT_TRUE(RunEventsUntil([&] { return doc_->m_cLastKey == 'I'; }, 3000)) << "the board did not get I";
    }
  }
}

// Each table window takes the keys as it opens, also a library table whose library was chosen from a list shown
// first: the arrow keys then move in the table, not the board's cursor.
TEST_F(TableCloseKeysTest, EveryTableWindowOpensWithTheKeys) {
  const std::pair<unsigned, TableKind> tables[] = {{ID_NETLIST_TABLE, TableKind::kNetlist},
                                                   {ID_BOARD_LAYER_TABLE, TableKind::kLayer},
                                                   {ID_COMP_TABLE, TableKind::kComponent},
                                                   {ID_PADS_PADSTACK_TABLE, TableKind::kPadstack},
                                                   {ID_COMP_SHAPE_TABLE, TableKind::kShape}};
  for (const auto& table : tables) {
    const unsigned command = table.first;
    const TableKind kind = table.second;
    SCOPED_TRACE(static_cast<int>(kind));
    board_->SetFocus();
    // The library list shown on the screen and answered there, as the user answers it.
    LiveDialogScript<WxMyListDlg> library([](WxMyListDlg& list) { list.EndModal(wxID_OK); });
    Command(command);
    wxWindow* window = window_->GetTableWindows().GetWindow(kind);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunEventsUntil([window] { return window->IsShownOnScreen(); }, 5000));
    RunEventsUntilQuiet();
    EXPECT_TRUE(HasKeys(*window)) << "the keys are in "
                                  << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName()
                                                            : L"no window");
    window->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(kind) == nullptr; }, 5000));
  }
}

// Records the window each box stands over and answers it.
class BoxParents : public wxModalDialogHook {
 public:
  BoxParents() { Register(); }
  ~BoxParents() override { Unregister(); }
  std::vector<wxWindow*> over;

 protected:
  int Enter(wxDialog* dialog) override {
    over.push_back(dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr);
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

// A name taken by another net, typed into the netlist table: the refusal stands over the table, and the keys stay
// there (the next name typed goes into the table).
TEST_F(TableCloseKeysTest, ABoxATableRaisesStandsOverItAndLeavesItTheKeys) {
  WxShell wxShell;
  Shell::Install(&wxShell);
  wxGrid* grid = Open(ID_NETLIST_TABLE, TableKind::kNetlist);
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->GetNumberRows(), 2);
  wxWindow* table = wxGetTopLevelParent(grid);
  const wxString taken = grid->GetCellValue(1, CNetlistTable::kColName);
  ASSERT_FALSE(taken.empty());
  grid->SetGridCursor(0, CNetlistTable::kColName);
  ASSERT_TRUE(FocusOn(*grid));
  BoxParents boxes;
  wxUIActionSimulator input;
  input.Text(taken.utf8_str());
  input.Char(WXK_RETURN);
  EXPECT_TRUE(RunEventsUntil([&] { return !boxes.over.empty() && !grid->IsCellEditControlShown(); }, 5000));
  RunEventsUntilQuiet();
  ASSERT_EQ(boxes.over.size(), 1u);
  EXPECT_EQ(boxes.over[0], table) << "the box stood over another window";
  EXPECT_TRUE(HasKeys(*table));
  Shell::Install(shell());
}

}  // namespace table_close_keys_test
