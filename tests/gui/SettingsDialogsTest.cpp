// Pens, New PCB Design and the Output page of Design Configuration on wx: each opened on the
// fixture design, driven through its controls with OK or Cancel, the design checked and the
// picture kept.
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "DialogScript.h"
#include "ShellDialogsTestUtil.h"
#include "core/Units.h"
#include "dialogs/OutputJobEdit.h"
#include "document/DocFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/DrawRecArray.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/ConfigOutputPage.h"
#include "ui/NewDesignDlg.h"
#include "ui/OutputItemDlg.h"
#include "ui/OutputJobDlg.h"
#include "ui/PenDlg.h"

namespace fs = std::filesystem;

namespace settings_dialogs_test {


// Each test gets its own document, read from the fixture design with its units set to 1, so sizes
// read as "0.200 mm".
class SettingsDialogsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(SettingsDialogsTest, PensCancelTakesBackALiveWidthChangeAndOkKeepsIt) {
  doc->GetDrawRecArray();
  // Net 0 is made current: its pen table is the one compared after each run.
  doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 1;
  doc->m_pNets->SetCurNet(0);
  const std::vector<uint32_t> before = doc->m_pNets->GetNet(0)->GetPenTable();
  int redraws = 0;
  // Counts the redraw calls the dialog makes across both runs.
  auto redraw = [&redraws] { ++redraws; };
  {
    DialogScript<PenDlg> script([&](PenDlg& dlg) {
      dlg.New("0.33");
      SaveScreenshot(&dlg, "pens");
      EXPECT_NE(dlg.List()->FindString("1,  0.200 mm,  0", true), wxNOT_FOUND);
      return wxID_CANCEL;
    });
    RunPenDialog(nullptr, *doc, true, redraw);
  }
  // Cancel took back the 0.33 mm pen added while the dialog was open, so the table matches its
  // earlier copy.
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPenTable(), before);
  {
    DialogScript<PenDlg> script([&](PenDlg& dlg) {
      dlg.New("0.33");
      // The model's OK runs before the script's wxID_OK closes the dialog; afterwards net 0 finds
      // a 0.33 mm pen at a positive index.
      dlg.Model().OnOK();
      return wxID_OK;
    });
    RunPenDialog(nullptr, *doc, true, redraw);
  }
  EXPECT_GT(doc->m_pNets->GetNet(0)->FindPen(MmToUnits(0.33)), 0);
  EXPECT_GT(redraws, 0);
}

TEST_F(SettingsDialogsTest, NewDesignFromTheWindowWritesTheDesignWithTypedSizes) {
  const fs::path dir = TestDir();
  auto fresh = MakeDoc();
  NewDesignDlg dlg(nullptr, *fresh, nullptr);
  // ChangeValue sends no event, so LeaveName and LeaveSize run what leaving each field would do;
  // the typed "50" comes back formatted as "50.000 mm".
  dlg.Name()->ChangeValue(wxString::FromUTF8((dir / "JOB7.PCB").string()));
  dlg.LeaveName();
  dlg.SizeFromTemplate()->SetValue(false);
  // ToggleChecks applies the unchecked box, as a click would.
  dlg.ToggleChecks();
  dlg.SizeX()->ChangeValue("50");
  dlg.LeaveSize(true);
  EXPECT_EQ(dlg.SizeX()->GetValue(), "50.000 mm");
  dlg.Show();
  SaveScreenshot(&dlg, "new-design");
  // The template of the settings is not there: go on without it.
  DialogScript<wxDialog> none([](wxDialog&) { return wxID_OK; });
  // Ok() writes JOB7.PCB into the test folder and gives the fresh document the 50 mm board width.
  const bool written = dlg.Ok();
  dlg.Hide();
  ASSERT_TRUE(written);
  EXPECT_TRUE(fs::exists(dir / "JOB7.PCB"));
  EXPECT_EQ(fresh->m_sizeBoard.cx, MmToUnits(50));
}

TEST_F(SettingsDialogsTest, OutputPageAddsAJobThroughTheJobWindow) {
  wxDialog host(nullptr, wxID_ANY, "Output");
  // The host, as the page's wx parent, destroys the page along with itself.
  auto* page = new ConfigOutputPage(&host, *doc);
  host.SetSize(700, 420);
  page->SetSize(host.GetClientSize());
  host.Show();
  const int jobs = doc->m_pOutputJobs->GetJobCount();
  {
    DialogScript<WxOutputJobDlg> script([](WxOutputJobDlg& dlg) {
      EXPECT_EQ(dlg.Printer()->GetValue(), "Office");  // the default printer is offered
      return wxID_OK;
    });
    // The job window, answered with OK, appends a job named NewJob at index jobs, which the list
    // then selects; DeleteJob below removes that selected job again.
    page->AddJob();
  }
  EXPECT_EQ(doc->m_pOutputJobs->GetJobCount(), jobs + 1);
  EXPECT_EQ(page->JobList()->GetCount(), static_cast<unsigned>(jobs + 1));
  EXPECT_EQ(page->JobList()->GetSelection(), jobs);
  EXPECT_EQ(page->JobList()->GetString(jobs), "NewJob");
  page->DeleteJob();
  EXPECT_EQ(doc->m_pOutputJobs->GetJobCount(), jobs);
  SaveScreenshot(&host, "output-page");
  host.Hide();
}

TEST_F(SettingsDialogsTest, OutputItemWindowMovesALayerAndOkWritesTheRecord) {
  COutputArray& jobs = *doc->m_pOutputJobs;
  jobs.SetCurJob(0);
  COutput* job = jobs.GetJob(0);
  ASSERT_NE(job, nullptr);
  ASSERT_GT(job->GetRecordCount(), 0);
  // Record 0 of job 0 is the one the item window edits.
  job->m_nCurRecord = 0;
  const size_t before = job->GetRecord(0)->GetLayers().size();
  {
    WxOutputItemDlg dlg(nullptr, jobs, doc->GetLayerArray(), doc->GetDisplayUnit());
    dlg.Show();
    dlg.Available()->SetSelection(0);
    // OnAdd moves the first available layer into the output list, which gains one row.
    dlg.Move(&OutputRecordEdit::OnAdd);
    EXPECT_EQ(dlg.Output()->GetCount(), before + 1);
    SaveScreenshot(&dlg, "output-item");
    // Closed without OK: nothing is written.
    dlg.Hide();
  }
  EXPECT_EQ(job->GetRecord(0)->GetLayers().size(), before);
  {
    // This window is never shown: the model's OK alone writes the added layer into record 0.
    WxOutputItemDlg dlg(nullptr, jobs, doc->GetLayerArray(), doc->GetDisplayUnit());
    dlg.Available()->SetSelection(0);
    dlg.Move(&OutputRecordEdit::OnAdd);
    dlg.Model().OnOK();
  }
  EXPECT_EQ(job->GetRecord(0)->GetLayers().size(), before + 1);
}

}  // namespace settings_dialogs_test
