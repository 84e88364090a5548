// Keys typed on the board with real X events, and the work layer they leave. T chooses a tool and never the layer;
// the digits choose the layer, and V while a track is drawn puts a via and goes on on the other outer side.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "model/Layer.h"
#include "model/LayerArray.h"

namespace work_layer_keys_test {

// Cancels every modal dialog a key opens (Select Default Layer, pen width, ...).
class CancelDialogs : public wxModalDialogHook {
 public:
  CancelDialogs() { Register(); }
  ~CancelDialogs() override { Unregister(); }

 protected:
  int Enter(wxDialog*) override { return wxID_CANCEL; }
  void Exit(wxDialog*) override {}
};

class WorkLayerKeysTest : public FrameFixture {
 public:
  // The cases of a table act on the fixture from outside it.
  using FrameFixture::board_;
  using FrameFixture::doc_;

 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    if (HasFatalFailure()) return;
    OpenDesign(kCurrentDesign);
    if (HasFatalFailure()) return;
    Watch(board_);
    ReadyForPointer();
  }
  // Counts what reaches a board, so that a key is waited for until its character has been handled.
  void Watch(CBoardViewWindow* board) {
    board->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
      ++keyUps_;
      e.Skip();
    });
    board->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      ++chars_;
      e.Skip();
    });
  }
 public:
  void FocusBoard() {
    ASSERT_TRUE(RunEventsUntil([&] { return board_->IsShownOnScreen(); }, 3000));
    frame_->Raise();
    board_->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return board_->HasFocus(); }, 3000));
  }
  // A key pressed and released on the X server while the board has the focus; back once its character is handled.
  void Type(int key, int mods = wxMOD_NONE) {
    ASSERT_NO_FATAL_FAILURE(FocusBoard());
    const int ups = keyUps_;
    const int chars = chars_;
    ASSERT_TRUE(sim_.Char(key, mods));
    ASSERT_TRUE(RunEventsUntil([&] { return keyUps_ > ups && chars_ > chars; }, 5000)) << "key " << key;
  }
  // A key held down: the window system repeats its press, and one release ends it.
  void Hold(int key, int presses) {
    ASSERT_NO_FATAL_FAILURE(FocusBoard());
    const int chars = chars_;
    for (int i = 0; i < presses; ++i) ASSERT_TRUE(sim_.KeyDown(key));
    ASSERT_TRUE(sim_.KeyUp(key));
    ASSERT_TRUE(RunEventsUntil([&] { return chars_ > chars; }, 5000));
  }
  // The layer box chosen from the keyboard: Down to the next layer, Up back again, as a user scrolls it.
  void ChooseInLayerBox() {
    wxComboBox* combo = frame_->m_pLayerCombo;
    ASSERT_NE(combo, nullptr);
    for (int key : {int{WXK_DOWN}, int{WXK_UP}}) {
      combo->SetFocus();
      ASSERT_TRUE(RunEventsUntil([&] { return combo->HasFocus(); }, 3000));
      const int layer = doc_->GetCurLayer();
      ASSERT_TRUE(sim_.Char(key));
      // The choice gives the keys back to the board.
      ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetCurLayer() != layer && board_->HasFocus(); }, 5000));
    }
  }
  void EnableLayers(int from, int to, bool on) {
    for (int layer = from; layer <= to; ++layer) doc_->m_pLayers->GetLayer(layer)->SetEnabled(on);
    doc_->FillToolCombos();
  }
  // A track begun with a click on the board, its free end following the pointer; each track of a test elsewhere,
  // so that a via put at the end of one leaves the next end free for another.
  void StartTrack() {
    board_->GetView().SetMode(ID_TRACKS_ADD);
    const int y = doc_->GetBoardHeight() / 5 + (tracks_++ % 12) * doc_->GetBoardHeight() / 20;
    const CPoint a = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 3, y));
    const CPoint b = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, y));
    Click(a);
    Mouse(wxEVT_MOTION, b);
    ASSERT_TRUE(doc_->IsEditState(2)) << "no track follows the pointer";
  }
  // Idle on the given work layer, with the layers 1 to 16 as a layer state asks.
  void Start(int layer, bool inner, bool bottom) {
    board_->GetView().SetMode(ID_VIEW_IDLE);
    EnableLayers(3, 16, inner);
    EnableLayers(2, 2, bottom);
    ASSERT_TRUE(doc_->SetCurLayer(layer));
  }

  wxUIActionSimulator sim_;
  int keyUps_ = 0;
  int chars_ = 0;
  int tracks_ = 0;
};

// Each key in each layer state a user may have, through the real frame: the layer it leaves and the tool.
TEST_F(WorkLayerKeysTest, KeysLeaveTheWorkLayerTheyShould) {
  const auto none = [](WorkLayerKeysTest&) {};
  struct Case {
    const char* what;
    int layer;  // the work layer before
    bool inner, bottom;  // layers 3 to 16, layer 2 enabled
    std::function<void(WorkLayerKeysTest&)> before;
    int key, mods;
    int wantLayer;
    unsigned wantTool;
  } cases[] = {
      {"T on top", 1, true, true, none, 't', wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"T on top, inner layers off", 1, false, true, none, 't', wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"T on top, bottom off", 1, false, false, none, 't', wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"Shift+T on top", 1, true, true, none, 't', wxMOD_SHIFT, 1, ID_TRACKS_ADD},
      {"T on bottom", 2, true, true, none, 't', wxMOD_NONE, 2, ID_TRACKS_ADD},
      {"T on an inner layer", 5, true, true, none, 't', wxMOD_NONE, 5, ID_TRACKS_ADD},
      {"T on the silkscreen", 21, true, true, none, 't', wxMOD_NONE, 21, ID_LINES_ADD},
      {"T in Place Track", 1, true, true, [](WorkLayerKeysTest& t) { t.board_->GetView().SetMode(ID_TRACKS_ADD); },
       't', wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"T while a track is drawn", 1, true, true, [](WorkLayerKeysTest& t) { t.StartTrack(); }, 't', wxMOD_NONE, 1,
       ID_TRACKS_ADD},
      {"T while a track is drawn, inner off", 1, false, true, [](WorkLayerKeysTest& t) { t.StartTrack(); }, 't',
       wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"T in Add or Remove Via", 1, true, true,
       [](WorkLayerKeysTest& t) { t.board_->GetView().SetMode(ID_TRACKS_ADD_REMOVE_VIA); }, 't', wxMOD_NONE, 1,
       ID_TRACKS_ADD},
      {"T after a via", 1, true, true,
       [](WorkLayerKeysTest& t) {
         t.StartTrack();
         t.Type('v');
         ASSERT_EQ(t.doc_->GetCurLayer(), 2) << "the via takes the track to the bottom";
         t.Type('t');
       },
       't', wxMOD_NONE, 2, ID_TRACKS_ADD},
      {"T after the layer box", 1, true, true, [](WorkLayerKeysTest& t) { t.ChooseInLayerBox(); }, 't', wxMOD_NONE, 1,
       ID_TRACKS_ADD},
      {"T held down", 1, true, true, [](WorkLayerKeysTest& t) { t.Hold('t', 4); }, 't', wxMOD_NONE, 1, ID_TRACKS_ADD},
      {"T then Shift+T", 1, true, true, [](WorkLayerKeysTest& t) { t.Type('t'); }, 't', wxMOD_SHIFT, 1, ID_TRACKS_ADD},
      {"V while a track is drawn", 1, true, true, [](WorkLayerKeysTest& t) { t.StartTrack(); }, 'v', wxMOD_NONE, 2,
       ID_TRACKS_ADD},
      {"V from the bottom", 2, true, true, [](WorkLayerKeysTest& t) { t.StartTrack(); }, 'v', wxMOD_NONE, 1,
       ID_TRACKS_ADD},
      {"V with the bottom off", 1, true, false, [](WorkLayerKeysTest& t) { t.StartTrack(); }, 'v', wxMOD_NONE, 1,
       ID_TRACKS_ADD},
      {"2 on top", 1, true, true, none, '2', wxMOD_NONE, 2, ID_VIEW_IDLE},
      {"2 with the bottom off", 1, true, false, none, '2', wxMOD_NONE, 1, ID_VIEW_IDLE},
      {"1 on bottom", 2, true, true, none, '1', wxMOD_NONE, 1, ID_VIEW_IDLE},
      {"5 with inner layers off", 1, false, true, none, '5', wxMOD_NONE, 1, ID_VIEW_IDLE},
      {"5 with inner layers on", 1, true, true, none, '5', wxMOD_NONE, 5, ID_VIEW_IDLE},
      {"Shift+1", 1, true, true, none, '1', wxMOD_SHIFT, 11, ID_VIEW_IDLE},
      {"Ctrl+1", 1, true, true, none, '1', wxMOD_CONTROL, 21, ID_VIEW_IDLE},
  };
  CancelDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Start(c.layer, c.inner, c.bottom));
    ASSERT_NO_FATAL_FAILURE(c.before(*this));
    ASSERT_NO_FATAL_FAILURE(Type(c.key, c.mods));
    EXPECT_EQ(doc_->GetCurLayer(), c.wantLayer);
    EXPECT_EQ(doc_->GetTool(), c.wantTool);
    // A track the key left half drawn ends here, so the next case starts idle.
    if (!doc_->IsEditState(1)) Type(WXK_ESCAPE);
  }
}

// Every letter and digit typed on the top layer, idle and while a track is drawn: only the keys that are there to
// choose a layer change it. A key that starts changing the layer fails here until it is listed.
TEST_F(WorkLayerKeysTest, OnlyTheLayerKeysChangeTheLayer) {
  CancelDialogs dialogs;
  for (const bool drawing : {false, true}) {
    for (int key = '0'; key <= 'z'; ++key) {
      if (!(key <= '9' || key >= 'a')) continue;
      SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(key) << (drawing ? " while drawing" : ""));
      ASSERT_NO_FATAL_FAILURE(Start(1, true, true));
      if (drawing) {
        ASSERT_NO_FATAL_FAILURE(StartTrack());
      }
      ASSERT_NO_FATAL_FAILURE(Type(key));
      int want = 1;
      // '0' takes the work layer away, but not from under a track being drawn.
      if (key >= '0' && key <= '9' && !(drawing && key == '0')) want = key - '0';
      if (drawing && key == 'v') want = 2;  // the via, where the track goes on on the other side
      EXPECT_EQ(doc_->GetCurLayer(), want);
      if (!doc_->IsEditState(1)) Type(WXK_ESCAPE);
      // Keys that open a window or start a prefix leave the board as they found it for the next key.
      doc_->m_cPrevKey = 0;
      doc_->m_bZoomWindow = false;
    }
  }
}

// With a second design open, T in either window leaves both work layers as they were.
TEST_F(WorkLayerKeysTest, TWithASecondDesignOpenChangesNeitherLayer) {
  CKyraxDoc* first = doc_;
  CBoardViewWindow* firstBoard = board_;
  ASSERT_NO_FATAL_FAILURE(OpenDesign(kCurrentDesign));
  Watch(board_);
  ReadyForPointer();
  CKyraxDoc* second = doc_;
  ASSERT_TRUE(second->SetCurLayer(2));
  ASSERT_NO_FATAL_FAILURE(Type('t'));
  EXPECT_EQ(second->GetCurLayer(), 2);
  EXPECT_TRUE(second->IsTool(ID_TRACKS_ADD));
  CDesignWindow* secondWindow = window_;
  ASSERT_NE(frame_->GetDesignWindows().front(), secondWindow);
  CDesignWindow* firstWindow = frame_->GetDesignWindows().front();
  firstWindow->Activate();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == firstWindow; }, 3000));
  board_ = firstBoard;
  doc_ = first;
  ASSERT_NO_FATAL_FAILURE(Type('t'));
  EXPECT_EQ(first->GetCurLayer(), 1);
  EXPECT_TRUE(first->IsTool(ID_TRACKS_ADD));
  EXPECT_EQ(second->GetCurLayer(), 2);
}

// A layer box whose list is shut again without a choice gives the keys back to the board too: left on the box,
// the arrow keys a user reaches for next would change the work layer.
TEST_F(WorkLayerKeysTest, ALayerListShutWithoutAChoiceGivesTheKeysBack) {
  wxComboBox* combo = frame_->m_pLayerCombo;
  ASSERT_NE(combo, nullptr);
  combo->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return combo->HasFocus(); }, 3000));
  const int layer = doc_->GetCurLayer();
  combo->Popup();
  RunEventsUntilQuiet();
  combo->Dismiss();
  ASSERT_TRUE(RunEventsUntil([&] { return board_->HasFocus(); }, 5000)) << "the keys stayed on the layer box";
  ASSERT_NO_FATAL_FAILURE(Type(WXK_DOWN));
  EXPECT_EQ(doc_->GetCurLayer(), layer);
}

}  // namespace work_layer_keys_test
