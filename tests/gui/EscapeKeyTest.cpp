// Esc cancels the dialogs that have no Cancel button to click: shown modally for real, the key
// goes through the dialog's own key handling.
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <memory>

#include "GuiTestUtil.h"
#include "TestPaths.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "platform/Shell.h"
#include "ui/DisplayListDlg.h"
#include "ui/SetBorderSizeDlg.h"

namespace escape_key_test {

constexpr int kStillOpen = 4242;

// Shows the dialog modally, presses Esc in it, and ends it with kStillOpen if Esc did not.
int ShowAndPressEsc(wxDialog& dlg) {
  dlg.CallAfter([&dlg] {
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = WXK_ESCAPE;
    e.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(e);
  });
  dlg.CallAfter([&dlg] {
    if (dlg.IsModal()) dlg.EndModal(kStillOpen);
  });
  return dlg.ShowModal();
}

TEST(EscapeKeyTest, SetBorderSizeEndsCancelledAndGivesNoBorder) {
  SetBorderSizeDlg dlg(nullptr);
  EXPECT_EQ(ShowAndPressEsc(dlg), wxID_CANCEL);
  EXPECT_FALSE(dlg.Result(false).has_value());
}

TEST(EscapeKeyTest, DisplayLayersetEndsCancelledAndPutsTheSetBack) {
  ScriptedShell shell;
  Shell::Install(&shell);
  DocEnvironment env;
  CKyraxDoc doc(env);
  ASSERT_TRUE(doc.OnOpenDocument(kCurrentDesign));
  COutput& job = *doc.m_pDisplaySets->GetJob(0);
  for (const char* name : {"Top side", "Bottom side"}) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_strName = name;
    job.m_aRecords.push_back(std::move(rec));
  }
  job.m_nCurRecord = 1;
  {
    DisplayListDlg dlg(nullptr, doc, {});
    dlg.CallAfter([&dlg] { dlg.Choose(1); });
    EXPECT_EQ(ShowAndPressEsc(dlg), wxID_CANCEL);
  }
  EXPECT_EQ(job.m_nCurRecord, 1);
  Shell::Install(nullptr);
}

}  // namespace escape_key_test
