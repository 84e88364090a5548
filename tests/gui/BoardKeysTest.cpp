// Keys typed on the board view that belong to the menu bar: with Alt held, and F10, they run no board
// command and go on unhandled to the window system, which opens the menu.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "platform/wx/WxShell.h"
#include "ui/BoardViewWindow.h"
#include "ui/MainFrame.h"

namespace board_keys_test {

// Cancels every modal dialog and keeps their titles.
class DialogsShown : public wxModalDialogHook {
 public:
  DialogsShown() { Register(); }
  ~DialogsShown() override { Unregister(); }
  std::vector<std::string> titles;

 protected:
  int Enter(wxDialog* dialog) override {
    titles.push_back(dialog->GetTitle().utf8_string());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

class BoardKeysTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    if (!HasFatalFailure()) OpenDesign(kCurrentDesign);
  }
  // A key as the board view gets it; whether the view let it go on (skipped it).
  bool Passed(wxEventType type, int key, bool alt) {
    wxKeyEvent e(type);
    e.m_keyCode = key;
    if (type == wxEVT_CHAR && key < WXK_START) e.m_uniChar = static_cast<wxChar>(key);
    e.m_altDown = alt;
    e.SetEventObject(board_);
    const bool handled = board_->ProcessWindowEvent(e);
    return !handled && e.GetSkipped();
  }
};

// L and P alone open Select Default Layer and Select Default Pen Width; with Alt they run nothing
// on the board and are left to the menu bar (Alt+L Lines, Alt+P Pads, Alt+F File), as is F10.
TEST_F(BoardKeysTest, AltKeysAndF10RunNoBoardCommandAndGoOnToTheMenuBar) {
  ASSERT_TRUE(doc_->IsEditState(1));
  struct Key {
    int down;   // the key-down code
    int typed;  // the character that follows, 0 for none
    bool alt;
    bool boardCommand;  // the key runs a board command and stays with the board
  } keys[] = {
      {'L', 'l', false, true}, {'P', 'p', false, true}, {'L', 'l', true, false},
      {'P', 'p', true, false}, {'F', 'f', true, false}, {'1', '1', true, false},
      {WXK_F10, 0, false, false}, {WXK_F10, 0, true, false},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(testing::Message() << "key " << k.down << (k.alt ? " with Alt" : ""));
    DialogsShown dialogs;
    const int layer = doc_->GetCurLayer();
    const unsigned char lastKey = static_cast<unsigned char>(doc_->m_cLastKey = 0);
    EXPECT_TRUE(Passed(wxEVT_KEY_DOWN, k.down, k.alt));  // the character follows either way
    const int typed = k.typed ? k.typed : k.down;
    EXPECT_EQ(Passed(wxEVT_CHAR, typed, k.alt), !k.boardCommand);
    EXPECT_EQ(dialogs.titles.size(), k.boardCommand ? 1u : 0u);
    if (!k.boardCommand) {
      EXPECT_EQ(static_cast<unsigned char>(doc_->m_cLastKey), lastKey);  // the view never saw it
      EXPECT_EQ(doc_->GetCurLayer(), layer);
    }
  }
}

// Alt held on the keyboard keeps a key from the board even where its event says no Alt (as seen right after a menu
// or a table window closed).
TEST_F(BoardKeysTest, AKeyWhileAltIsHeldRunsNothingOnTheBoardWhateverItsEventSays) {
  wxUIActionSimulator keys;
  frame_->Raise();
  board_->SetFocus();
  ASSERT_TRUE(keys.KeyDown(WXK_ALT));
  const bool held = RunEventsUntil([] { return wxGetKeyState(WXK_ALT); }, 3000);
  DialogsShown dialogs;
  const char lastKey = doc_->m_cLastKey;
  const bool downPassed = Passed(wxEVT_KEY_DOWN, 'L', false);
  const bool charPassed = Passed(wxEVT_CHAR, 'l', false);
  keys.KeyUp(WXK_ALT);
  RunEventsUntil([] { return !wxGetKeyState(WXK_ALT); }, 3000);
  // Whatever the Alt press opened (the menu bar's mnemonics) is left.
  keys.Char(WXK_ESCAPE);
  ASSERT_TRUE(held) << "the display does not hold keys down";
  EXPECT_TRUE(downPassed);
  EXPECT_TRUE(charPassed);
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_EQ(doc_->m_cLastKey, lastKey);
}

// A modal dialog that has only just opened may not have the keys yet: those the window system still sends to the
// board belong to the dialog. F1 there is the dialog's help, not the board's Hotkeys page.
TEST_F(BoardKeysTest, KeysSentToTheBoardWhileAModalDialogOpensReachTheDialog) {
  WxShell shell;  // counts the open dialogs
  wxDialog dialog(frame_, wxID_ANY, "Design Settings");
  std::vector<int> dialogKeys;
  dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) { dialogKeys.push_back(e.GetKeyCode()); });
  const char lastKey = doc_->m_cLastKey;
  bool handed = true;
  dialog.CallAfter([&] {
    for (int key : {static_cast<int>(WXK_F1), static_cast<int>('L')}) {
      wxKeyEvent e(wxEVT_CHAR_HOOK);
      e.m_keyCode = key;
      e.SetEventObject(board_);
      handed = board_->GetEventHandler()->ProcessEvent(e) && handed;
    }
    dialog.EndModal(wxID_OK);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_TRUE(handed) << "left to the board";
  EXPECT_EQ(dialogKeys, (std::vector<int>{WXK_F1, 'L'}));
  EXPECT_EQ(doc_->m_cLastKey, lastKey);
}

// Typed on the X server: Alt+L opens the Lines menu of the menu bar, and nothing on the board.
TEST_F(BoardKeysTest, AltLTypedOnTheBoardOpensTheLinesMenu) {
  DialogsShown dialogs;
  wxMenuBar* bar = frame_->GetMenuBar();
  const int lines = bar->FindMenu("Lines");
  ASSERT_NE(lines, wxNOT_FOUND);
  std::vector<wxMenu*> opened;
  frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    opened.push_back(e.GetMenu());
    e.Skip();
  });
  bool closed = false;
  frame_->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& e) {
    closed = true;
    e.Skip();
  });
  frame_->Raise();
  board_->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->IsShownOnScreen() && board_->HasFocus(); }, 3000));
  const char lastKey = doc_->m_cLastKey;
  wxUIActionSimulator keys;
  keys.Char('l', wxMOD_ALT);
  ASSERT_TRUE(RunEventsUntil([&] { return !opened.empty(); }, 5000)) << "no menu opened";
  EXPECT_EQ(opened.front(), bar->GetMenu(lines));
  keys.Char(WXK_ESCAPE);
  EXPECT_TRUE(RunEventsUntil([&] { return closed; }, 3000));
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_EQ(doc_->m_cLastKey, lastKey);
}

}  // namespace board_keys_test
