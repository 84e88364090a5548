// Context menus of windows that go: a table window or a shape editor whose close is already on its way. The right
// clicks arrive at once, as the handlers see them, so that nothing queued
// runs between the close and the menu (as with a user's second right click a moment after the first Close).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

#include "GuiTestUtil.h"
#include "PopupMenuAnswer.h"
#include "ShapeEditFixture.h"
#include "core/CommandIds.h"
#include "dialogs/NetlistTable.h"
#include "ui/NetlistTableDlg.h"

namespace context_menu_pending_close_test {

// Chooses the entry named in every menu that opens, when it is there and enabled, and counts the menus.
class Chooser : public PopupMenuAnswer {
 public:
  explicit Chooser(std::string entry) : PopupMenuAnswer(150), entry_(std::move(entry)) {}
  int opened = 0;

 protected:
  int Choose(wxMenu& menu) override {
    ++opened;
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && item->IsEnabled() && item->GetItemLabelText() == entry_) return item->GetId();
    return wxID_NONE;
  }

 private:
  std::string entry_;
};

// A window that can go, where its menu is, what right-clicking there means, and the entry of its menu to choose.
struct Target {
  wxWindow* window = nullptr;  // the window that goes
  std::function<void()> rightClickNow;
  std::string entry;
};

class ContextMenuPendingCloseTest : public ShapeEditFixture {
 protected:
  void SetUp() override {
    ShapeEditFixture::SetUp();
    OpenDesign();
  }

  // A table window and a right click on a cell of its first row with a menu (the netlist's length columns).
  Target Table(unsigned command, const std::string& entry) {
    wxDialog* table = OpenTableBy(command);
    if (!table) return {};
    wxGrid* grid = FindGrid(table);
    int col = 0;
    if (auto* netlist = dynamic_cast<CNetlistGridCtrl*>(grid)) {
      while (col < grid->GetNumberCols() && !CNetlistTable::HasFindReplace(col)) ++col;
      netlist->m_askFindReplace = [this](int, const std::string&) {
        ++findReplaceAsked_;
        return std::optional<std::pair<std::string, std::string>>();
      };
    }
    EXPECT_GT(grid->GetNumberRows(), 0);
    EXPECT_LT(col, grid->GetNumberCols());
    return {table,
            [grid, col] {
              wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, grid, 0, col, 8, 8);
              grid->GetEventHandler()->ProcessEvent(click);
            },
            entry};
  }

  // The shape editor's window (Components/Edit Shape Library, Edit... on the shape) and a right click on its board.
  Target ShapeEditor() {
    CDesignWindow* editor = StartEdit();
    if (!editor) return {};
    CBoardViewWindow* board = editor->GetBoardView();
    return {editor,
            [board] {
              wxContextMenuEvent click(wxEVT_CONTEXT_MENU, board->GetId(), board->ClientToScreen(wxPoint(40, 40)));
              click.SetEventObject(board);
              board->GetEventHandler()->ProcessEvent(click);
            },
            "Close Shape Editor"};
  }

  // The program goes on: nothing else is left open and the design's board takes a right click.
  void GoesOn() {
    Settle();
    ASSERT_TRUE(CloseShapeEditors());
    Settle();
    Chooser none("");
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, board_->GetId(), board_->ClientToScreen(wxPoint(40, 40)));
    click.SetEventObject(board_);
    board_->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(none.opened, 1);
    Settle();
  }

  int findReplaceAsked_ = 0;
};

// The close is on its way, by the window's own menu or by Escape (its close button does the same), and the right
// click comes before it has been carried out: no menu opens on the window, nothing is chosen there, and it goes.
TEST_F(ContextMenuPendingCloseTest, NoMenuOpensOnAWindowWhoseCloseIsOnItsWay) {
  struct Row {
    const char* name;
    std::function<Target()> open;
    bool closeByMenu;  // else by the window's close
  };
  const Row rows[] = {
      {"shape table, its Close", [this] { return Table(ID_COMP_SHAPE_TABLE, "Close"); }, true},
      {"shape table, Escape", [this] { return Table(ID_COMP_SHAPE_TABLE, "Close"); }, false},
      {"padstack table, its Close", [this] { return Table(ID_PADS_PADSTACK_TABLE, "Close"); }, true},
      {"padstack table, Escape", [this] { return Table(ID_PADS_PADSTACK_TABLE, "Close"); }, false},
      {"netlist table, Escape", [this] { return Table(ID_NETLIST_TABLE, CNetlistTable::FindReplaceText()); }, false},
      {"shape editor, its Close", [this] { return ShapeEditor(); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Target target = row.open();
    ASSERT_NE(target.window, nullptr);
    wxWeakRef<wxWindow> alive(target.window);
    Chooser chooser(target.entry);
    if (row.closeByMenu) {
      target.rightClickNow();
      ASSERT_EQ(chooser.opened, 1) << "no menu";
    } else {
      target.window->Close();
    }
    ASSERT_TRUE(alive) << "the close was carried out at once";
    const int before = chooser.opened;
    target.rightClickNow();
    EXPECT_EQ(chooser.opened, before) << "a menu opened on a window whose close is on its way";
    EXPECT_TRUE(RunEventsUntil([&] { return !alive; }, 10000)) << "the window stayed";
    EXPECT_EQ(findReplaceAsked_, 0);
    EXPECT_EQ(answers_.others, 0);
    GoesOn();
  }
}

}  // namespace context_menu_pending_close_test
