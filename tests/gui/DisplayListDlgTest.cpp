// Display Layerset on a fixture design: a choice is shown at once and Esc puts it back; OK keeps it.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "platform/Shell.h"
#include "core/CommandIds.h"
#include "ui/DisplayListDlg.h"

namespace display_list_dlg_test {

// The current design with two display sets, set 1 current.
class DisplayListDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Shell::Install(&shell);
    ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    for (const char* name : {"Top side", "Bottom side"}) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = name;
      Job().m_aRecords.push_back(std::move(rec));
    }
    Job().m_nCurRecord = 1;
  }
  void TearDown() override { Shell::Install(nullptr); }
  COutput& Job() { return *doc.m_pDisplaySets->GetJob(0); }

  ScriptedShell shell;
  DocEnvironment env;
  CKyraxDoc doc{env};
};

TEST_F(DisplayListDlgTest, ChoiceShownAtOnceEscPutsItBackOkKeepsIt) {
  int updates = 0;
  {
    DialogScript<DisplayListDlg> play([&](DisplayListDlg& dlg) {
      dlg.Choose(1);
      EXPECT_EQ(Job().m_nCurRecord, 2);
      dlg.Cancel();
      return wxID_CANCEL;
    });
    DisplayListDlg dlg(nullptr, doc, [&] { ++updates; });
    dlg.ShowModal();
  }
  EXPECT_EQ(Job().m_nCurRecord, 1);
  EXPECT_EQ(updates, 2);
  {
    DialogScript<DisplayListDlg> play([&](DisplayListDlg& dlg) {
      dlg.Choose(1);
      const wxImage shot = ShowAndCapture(dlg, &dlg);
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/display-layerset.png", wxBITMAP_TYPE_PNG);
      dlg.Hide();
      EXPECT_TRUE(dlg.OkButton()->IsEnabled());
      return dlg.Model().OnOK() ? wxID_OK : wxID_CANCEL;
    });
    DisplayListDlg dlg(nullptr, doc, {});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  }
  EXPECT_EQ(Job().m_nCurRecord, 2);
}

// There is no Cancel button for the framework to click: the dialog catches Esc itself.
TEST_F(DisplayListDlgTest, EscKeyEndsTheShownDialogAndPutsTheSetBack) {
  DisplayListDlg dlg(nullptr, doc, {});
  dlg.CallAfter([&dlg] { dlg.Choose(1); });
  EXPECT_EQ(ShowAndPressEsc(dlg), wxID_CANCEL);
  EXPECT_EQ(Job().m_nCurRecord, 1);
}

// The D key on the board: a design that keeps no display set of its own (only the working set) opens the dialog
// with an empty list, which then says why and where sets are made; a design with sets lists them, and says nothing.
class DisplayListKeyTest : public FrameFixture {};

TEST_F(DisplayListKeyTest, TheDKeyOnADesignWithoutSavedSetsSaysSoAndListsThemOnceThereAreSome) {
  struct Case {
    const char* what;
    bool defaultSets;
    unsigned items;
  };
  for (const Case& c : {Case{"no saved set", false, 0u}, Case{"the default sets", true, 7u}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    if (c.defaultSets) doc_->m_pDisplaySets->SetDefaultDisplaySets();
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen(); }));
    int shown = 0;
    LiveDialogScript<DisplayListDlg> play([&](DisplayListDlg& dlg) {
      ++shown;
      EXPECT_EQ(dlg.List()->GetCount(), c.items);
      EXPECT_EQ(dlg.OkButton()->IsEnabled(), c.items > 0);
      EXPECT_EQ(dlg.Note()->IsShown(), c.items == 0);
      if (c.items == 0) {
        const std::string note(dlg.Note()->GetLabel().utf8_str());
        EXPECT_NE(note.find("no display sets"), std::string::npos) << note;
        EXPECT_NE(note.find("Edit..."), std::string::npos) << note;
        // The whole note in sight, the dialog wide enough for it.
        EXPECT_GE(dlg.Note()->GetSize().x, dlg.Note()->GetBestSize().x);
        ShowAndCapture(dlg, &dlg).SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/display-layerset-empty.png",
                                           wxBITMAP_TYPE_PNG);
      }
      dlg.Cancel();
    });
    KeyDown('D');
    EXPECT_EQ(play.Entered(), 1);
    EXPECT_EQ(shown, 1);
    window_->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace display_list_dlg_test
