// Display Layerset on a fixture design: a choice is shown at once and Esc puts it back; OK keeps it.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "platform/Shell.h"
#include "ui/DisplayListDlg.h"

namespace display_list_dlg_test {


TEST(DisplayListDlgTest, ChoiceShownAtOnceEscPutsItBackOkKeepsIt) {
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
  int updates = 0;
  {
    DialogScript<DisplayListDlg> play([&](DisplayListDlg& dlg) {
      dlg.Choose(1);
      EXPECT_EQ(job.m_nCurRecord, 2);
      dlg.Cancel();
      return wxID_CANCEL;
    });
    DisplayListDlg dlg(nullptr, doc, [&] { ++updates; });
    dlg.ShowModal();
  }
  EXPECT_EQ(job.m_nCurRecord, 1);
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
  EXPECT_EQ(job.m_nCurRecord, 2);
  Shell::Install(nullptr);
}

}  // namespace display_list_dlg_test
