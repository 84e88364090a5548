// Context-menu entries that close the window they were chosen in, chosen with a real right click in the real frame:
// the window goes and the program goes on. The board's menu of a shape being edited names the key that closes the
// editor as wx reads it, and that key closes it; an entry with nothing behind it is greyed.
#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/app.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "PopupMenuAnswer.h"
#include "ShapeEditFixture.h"
#include "core/CommandIds.h"
#include "nets/NetArray.h"
#include "ui/DesignPanes.h"

namespace context_menu_close_test {

// Keeps the entries of the menus the program pops up (with their keys) and chooses the one named, when enabled.
class PopupChooser : public PopupMenuAnswer {
 public:
  explicit PopupChooser(std::string entry) : PopupMenuAnswer(150), entry_(std::move(entry)) {}

  std::vector<wxString> labels;  // the entries of the menu, "Label\tKey"
  std::vector<wxString> greyed;  // the texts of those it shows disabled
  bool hadEntry = false;
  const wxAcceleratorEntry* key = nullptr;

 protected:
  int Choose(wxMenu& menu) override {
    int chosen = wxID_NONE;
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (item->IsSeparator()) continue;
      labels.push_back(item->GetItemLabel());
      if (!item->IsEnabled()) greyed.push_back(item->GetItemLabelText());
      if (item->GetItemLabelText() == entry_ && item->IsEnabled()) {
        chosen = item->GetId();
        hadEntry = true;
        accel_.reset(item->GetAccel());
        key = accel_.get();
      }
    }
    return chosen;
  }

 private:
  std::string entry_;
  std::unique_ptr<wxAcceleratorEntry> accel_;
};

class ContextMenuCloseTest : public ShapeEditFixture {
 protected:
  // The table window in front, where the real mouse reaches it.
  wxWindow* OpenRaisedTableBy(unsigned command) {
    wxDialog* table = OpenTableBy(command);
    if (table) table->Raise();
    return table;
  }

  // A right click with the real mouse in the middle of the window.
  static void RightClick(wxWindow& where) {
    // In front, where the window manager may have left another window after a dialog closed.
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&where));
    top->Raise();
    RunEventsUntil([top] { return top->IsActive(); }, 2000);
    const wxPoint at = where.ClientToScreen(wxPoint(where.GetClientSize().x / 2, where.GetClientSize().y / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    RunEventsUntil([&] { return wxGetMousePosition() == at; }, 3000);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  }
};

// Each row opens a window, right-clicks where its menu is and chooses the entry that closes it.
TEST_F(ContextMenuCloseTest, EveryEntryThatClosesItsOwnWindowClosesIt) {
  struct Row {
    const char* name;
    std::function<wxWindow*()> open;             // the window the entry closes
    std::function<wxWindow*(wxWindow*)> clickAt;  // where in it the menu is
    const char* entry;
  };
  auto board = [](wxWindow* w) -> wxWindow* { return static_cast<CDesignWindow*>(w)->GetBoardView(); };
  auto grid = [](wxWindow* w) -> wxWindow* { return FindGrid(w)->GetGridWindow(); };
  const Row rows[] = {
      {"the shape's board", [this] { return StartEdit(); }, board, "Close Shape Editor"},
      {"the design's padstack table", [this] { return OpenRaisedTableBy(ID_PADS_PADSTACK_TABLE); }, grid, "Close"},
      {"the design's shape table", [this] { return OpenRaisedTableBy(ID_COMP_SHAPE_TABLE); }, grid, "Close"},
  };
  OpenDesign();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    wxWindow* window = row.open();
    ASSERT_NE(window, nullptr);
    wxWeakRef<wxWindow> alive(window);
    PopupChooser chooser(row.entry);
    RightClick(*row.clickAt(window));
    ASSERT_TRUE(RunEventsUntil([&] { return chooser.closed > 0; }, 10000)) << "no menu";
    EXPECT_TRUE(chooser.hadEntry) << testing::PrintToString(chooser.labels);
    EXPECT_TRUE(RunEventsUntil([&] { return !alive; }, 10000)) << "the entry left its window open";
    Settle();
    // The program goes on: the design's board takes a right click again.
    ASSERT_TRUE(CloseShapeEditors());
    Settle();
  }
  PopupChooser none("");
  RightClick(*window_->GetBoardView());
  EXPECT_TRUE(RunEventsUntil([&] { return none.closed > 0; }, 10000));
}

// The close entry shows its key as wx reads it (no "Unknown accel modifier"), and that key, pressed on the shape's
// board, closes the editor.
TEST_F(ContextMenuCloseTest, TheShapeEditorsCloseKeyIsShownAndWorks) {
  OpenDesign();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  CBoardViewWindow* board = editor->GetBoardView();
  {
    PopupChooser look("");
    RightClick(*board);
    ASSERT_TRUE(RunEventsUntil([&] { return look.closed > 0; }, 10000));
    ASSERT_FALSE(look.labels.empty());
    EXPECT_EQ(look.labels.front(), "Close Shape Editor\tCtrl+F4");
  }
  {
    PopupChooser close("Close Shape Editor");
    RightClick(*board);
    ASSERT_TRUE(RunEventsUntil([&] { return close.closed > 0; }, 10000));
    ASSERT_NE(close.key, nullptr);
    EXPECT_EQ(close.key->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(close.key->GetKeyCode(), WXK_F4);
  }
  Settle();
  editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  wxWeakRef<wxWindow> alive(editor);
  frame_->Raise();
  editor->GetBoardView()->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return editor->GetBoardView()->HasFocus(); }, 3000));
  wxUIActionSimulator().Char(WXK_F4, wxMOD_CONTROL);
  EXPECT_TRUE(RunEventsUntil([&] { return !alive; }, 10000)) << "Ctrl+F4 left the shape editor open";
  Settle();
}

// Save Selection, offered on a selection in the select tool, has no command: the menu shows it greyed, the entries
// around it not.
TEST_F(ContextMenuCloseTest, AnEntryWithNothingBehindItIsGreyed) {
  OpenDesign();
  doc_->SetTool(CKyraxDoc::kToolSelect);
  doc_->SetEditState(CKyraxView::kEditSelected);
  doc_->SelectAll(true);
  PopupChooser look("");
  RightClick(*board_);
  ASSERT_TRUE(RunEventsUntil([&] { return look.closed > 0; }, 10000));
  const auto shown = [&](const wxString& text) {
    return std::any_of(look.labels.begin(), look.labels.end(), [&](const wxString& l) { return wxStripMenuCodes(l).StartsWith(text); });
  };
  ASSERT_TRUE(shown("Save Selection")) << testing::PrintToString(look.labels);
  ASSERT_TRUE(shown("Copy Selection"));
  // Only what has nothing behind it (Zoom out may be greyed at its limit).
  EXPECT_TRUE(std::count(look.greyed.begin(), look.greyed.end(), "Save Selection")) << testing::PrintToString(look.greyed);
  EXPECT_FALSE(std::count(look.greyed.begin(), look.greyed.end(), "Copy Selection"));
}

// The error list's menu: its print entries work on the violations; Save has nothing behind it and is greyed.
TEST_F(ContextMenuCloseTest, TheErrorListsSaveIsGreyedItsPrintEntriesAreNot) {
  OpenDesign();
  CNetErrorRec error;
  error.objectA = "Track";
  error.posA = CPoint(doc_->GetBoardWidth() / 3, doc_->GetBoardHeight() / 3);
  doc_->m_pNets->NetErrArrAdd(error);
  window_->ShowBottomPane(true);
  doc_->UpdateAllViews(ID_VIEW_REDRAW);
  CBottomViewWindow* bottom = window_->GetBottomView();
  ASSERT_TRUE(RunEventsUntil([&] { return bottom->IsShownOnScreen() && bottom->GetClientSize().y > 20; }, 3000));
  PopupChooser look("");
  RightClick(*bottom);
  ASSERT_TRUE(RunEventsUntil([&] { return look.closed > 0; }, 10000));
  EXPECT_EQ(look.labels, (std::vector<wxString>{"Save", "Print Direct", "Print Preview"}));
  EXPECT_EQ(look.greyed, (std::vector<wxString>{"Save"}));
}

}  // namespace context_menu_close_test
