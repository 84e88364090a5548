// A right click in each table window of an open design, made with the real mouse: whatever menu it
// pops up is built without a wx assertion (the test's assert handler fails on one), and the library
// tables' "Close" entry closes its window.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "ui/MyListDlg.h"

namespace table_right_click_test {

// Watches every menu the program pops up, keeps its entries and closes it from the keyboard with Escape;
// where asked, its first entry is chosen as the menu closes.
class PopupPlayer : public wxEventFilter {
 public:
  PopupPlayer() { wxEvtHandler::AddFilter(this); }
  ~PopupPlayer() override { wxEvtHandler::RemoveFilter(this); }
  PopupPlayer(const PopupPlayer&) = delete;
  PopupPlayer& operator=(const PopupPlayer&) = delete;

  // Chooses the first entry of the next menus instead of only closing them.
  void ChooseFirst() { choose_ = true; }
  std::vector<std::vector<std::string>> opened;
  int closed = 0;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN) {
      if (const wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu()) {
        std::vector<std::string> entries;
        for (const wxMenuItem* item : menu->GetMenuItems()) entries.push_back(item->GetItemLabelText().utf8_string());
        opened.push_back(entries);
        shown_ = const_cast<wxMenu*>(menu);
        // A timer, as the menu's own loop handles no queued calls; it fires once the menu has the keyboard.
        closer_.StartOnce(150);
      }
    } else if (event.GetEventType() == wxEVT_MENU_CLOSE) {
      ++closed;
      // A chosen entry's command comes as the menu closes.
      if (choose_ && shown_ && !shown_->GetMenuItems().empty()) shown_->SendEvent(shown_->GetMenuItems()[0]->GetId());
      shown_ = nullptr;
    }
    return Event_Skip;
  }

 private:
  struct Closer : wxTimer {
    void Notify() override { wxUIActionSimulator().Char(WXK_ESCAPE); }
  };
  Closer closer_;
  wxMenu* shown_ = nullptr;
  bool choose_ = false;
};

wxGrid* FindGrid(wxWindow* w) {
  if (auto* grid = dynamic_cast<wxGrid*>(w)) return grid;
  for (wxWindow* child : w->GetChildren()) {
    if (wxGrid* grid = FindGrid(child)) return grid;
  }
  return nullptr;
}

class TableRightClickTest : public FrameFixture {
 protected:
  // The table window the command opened: the one shown dialog with a grid.
  static wxDialog* OpenTable() {
    for (wxWindow* top : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(top);
      if (dialog && dialog->IsShown() && FindGrid(dialog)) return dialog;
    }
    return nullptr;
  }

  // Right-clicks a cell of the first row with the mouse and waits until the grid has had the click and any menu
  // it popped up has gone.
  void RightClickFirstRow(wxGrid& grid, PopupPlayer& popups, int x) {
    int clicks = 0;
    auto count = [&clicks](wxGridEvent& e) {
      ++clicks;
      e.Skip();
    };
    grid.Bind(wxEVT_GRID_CELL_RIGHT_CLICK, count);
    // The menu's command may close the window: the grid then goes with it.
    wxWeakRef<wxGrid> alive(&grid);
    const wxPoint at = grid.GetGridWindow()->ClientToScreen(wxPoint(x, 6));
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(RunEventsUntil([&] {
      return clicks > 0 && popups.closed >= static_cast<int>(popups.opened.size());
    }, 10000));
    if (alive) alive->Unbind(wxEVT_GRID_CELL_RIGHT_CLICK, count);
  }
};

TEST_F(TableRightClickTest, EveryTableTakesARightClick) {
  OpenDesign();
  DialogScript<WxMyListDlg> cache([](WxMyListDlg&) { return wxID_OK; });  // the design's own library
  const struct {
    unsigned command;
    bool libraryTable;
  } tables[] = {{ID_BOARD_LAYER_TABLE, false},
                {ID_COMP_TABLE, false},
                {ID_NETLIST_TABLE, false},
                {ID_PADS_PADSTACK_TABLE, true},
                {ID_COMP_SHAPE_TABLE, true}};
  for (const auto& table : tables) {
    SCOPED_TRACE(table.command);
    Command(table.command);
    wxDialog* window = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] { return (window = OpenTable()) != nullptr && window->IsShownOnScreen(); }));
    window->Raise();
    wxGrid* grid = FindGrid(window);
    ASSERT_GT(grid->GetNumberRows(), 0);
    PopupPlayer popups;
    RightClickFirstRow(*grid, popups, 12);
    if (table.libraryTable) {
      ASSERT_EQ(popups.opened, (std::vector<std::vector<std::string>>{{"Close"}}));
      // Its one entry, chosen, closes the window.
      popups.ChooseFirst();
      wxWeakRef<wxDialog> alive(window);
      RightClickFirstRow(*grid, popups, 48);  // not where a second click would make a double click
      EXPECT_TRUE(RunEventsUntil([&] { return !alive; }, 10000)) << "Close left the window open";
    } else {
      window->Close();
      RunEventsUntil([] { return OpenTable() == nullptr; }, 10000);
    }
  }
}

}  // namespace table_right_click_test
