// The Output page: jobs added and edited through the job dialog's texts, the Gerber device
// rewrite, scale and current-index rules, and a design without jobs.
#include "dialogs/ConfigOutput.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "core/Utility.h"
#include "dialogs/OutputJobEdit.h"
#include "document/DocFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/PrinterQuery.h"

namespace config_output_test {

// Each test gets a fresh document and a scripted printer query that lists one printer, "Office",
// which is also the default. That lets the new-job dialog's printer and the fallback for an
// unknown printer be checked.
class ConfigOutputTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    printers.printers = {"Office"};
    printers.defaultPrinter = "Office";
  }
  // The page edits this array in place, so every change made through the page is read back here.
  COutputArray& Jobs() { return *doc->m_pOutputJobs; }
  std::unique_ptr<CKyraxDoc> doc;
  ScriptedPrinterQuery printers;
};

TEST_F(ConfigOutputTest, AddedJobShowsItsValuesAgainInEdit) {
  Jobs().RemoveAll();
  CConfigOutput page(*doc, printers);
  page.FillJobList();
  // With no jobs, editing, deleting and adding an item must do nothing. The callbacks fail the
  // test if they are ever called.
  page.OnEditJob([](CNewOutputJobDlg&) -> bool { ADD_FAILURE() << "no job to edit"; return false; });
  page.OnDeleteJob();
  page.OnAddItem([] { ADD_FAILURE() << "no job for an item"; });
  EXPECT_TRUE(page.Jobs().empty());

  // The offsets are in the design's unit unless typed with one of their own.
  doc->m_nUnits = 1;
  // A new job's dialog starts on the WINDOWS device and on the query's default printer.
  page.OnAddJob([](CNewOutputJobDlg& dlg) {
    EXPECT_EQ(dlg.m_strDevice, "WINDOWS");
    EXPECT_EQ(dlg.m_strPrinter, "Office");
    dlg.m_strName = "Films";
    dlg.m_strOffsetX = "0.5 inch";
    dlg.m_strOffsetY = "-1.25";
    dlg.m_strScale = "0.05";
    dlg.m_bUseDefaultPrinter = 0;
    dlg.m_bLandscape = 1;
    return true;
  });
  ASSERT_EQ(page.Jobs().size(), 1u);
  const COutput& job = *Jobs().GetJob(0);
  // The typed scale of 0.05 is not kept: the job stores 1.0.
  EXPECT_EQ(job.m_dScale, 1.0);
  EXPECT_EQ(job.GetOrientation(), 2);
  // "0.5 inch" carries its own unit. "-1.25" has none, and with m_nUnits at 1 it is read as
  // millimetres, as the MmToUnits comparison shows.
  EXPECT_EQ(job.m_nOffsetX, InchToUnits(0.5));
  EXPECT_EQ(job.m_nOffsetY, MmToUnits(-1.25));
  // The edit dialog shows offsets in mm with three decimals (0.5 inch becomes 12.700 mm) and the
  // scale with four decimals.
  page.OnEditJob([](CNewOutputJobDlg& dlg) {
    EXPECT_EQ(dlg.m_strOffsetX, "12.700 mm");
    EXPECT_EQ(dlg.m_strOffsetY, "-1.250 mm");
    EXPECT_EQ(dlg.m_bUseDefaultPrinter, 0);
    EXPECT_EQ(dlg.m_bLandscape, 1);
    EXPECT_EQ(dlg.m_strScale, "1.0000");
    return false;
  });
}

TEST_F(ConfigOutputTest, OlderGerberDeviceIsRewrittenEvenOnCancelAndMissingPrinterFallsBack) {
  Jobs().RemoveAll();
  auto job = std::make_unique<COutput>();
  job->m_strDevice = "gerber rs-274x, mm";
  Jobs().m_aJobs.push_back(std::move(job));
  CConfigOutput page(*doc, printers);
  page.FillJobList();
  // The older Gerber text is already replaced by GetDeviceName(4) when the dialog opens.
  page.OnEditJob([](CNewOutputJobDlg& dlg) {
    EXPECT_EQ(dlg.m_strDevice, GetDeviceName(4));
    return false;
  });
  // The rewrite stays in the job even though the dialog returned false.
  EXPECT_EQ(Jobs().GetJob(0)->m_strDevice, GetDeviceName(4));

  page.OnEditJob([](CNewOutputJobDlg& dlg) {
    dlg.m_strDevice = "WINDOWS";
    // "Gone" is not in the query's list, so the job switches to the default printer although the
    // flag was cleared.
    dlg.m_strPrinter = "Gone";
    dlg.m_bUseDefaultPrinter = 0;
    return true;
  });
  EXPECT_TRUE(Jobs().GetJob(0)->GetUseDefaultPrinter());
}

TEST_F(ConfigOutputTest, DeletingTheLastCurrentJobAndItemKeepsIndexesInRange) {
  Jobs().RemoveAll();
  for (const char* name : {"A", "B"}) {
    auto job = std::make_unique<COutput>();
    job->m_strName = name;
    Jobs().m_aJobs.push_back(std::move(job));
  }
  CConfigOutput page(*doc, printers);
  page.FillJobList();
  page.OnSelJob(1);
  int edits = 0;
  // Each add calls the item editor once, and the new item becomes the selection: index 1 after two
  // adds.
  page.OnAddItem([&] { ++edits; });
  page.OnAddItem([&] { ++edits; });
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(page.ItemSel(), 1);
  // Deleting the current last item moves the current record down to the one before it.
  page.OnDeleteItem();
  EXPECT_EQ(Jobs().GetJob(1)->m_nCurRecord, 0);
  page.OnDeleteItem();
  EXPECT_EQ(Jobs().GetJob(1)->GetRecordCount(), 0);
  page.OnDeleteItem();  // nothing left: nothing happens
  // Deleting B, the current and last job, makes A (index 0) current.
  page.OnDeleteJob();
  EXPECT_EQ(Jobs().GetJobCount(), 1);
  EXPECT_EQ(Jobs().GetCurJob(), 0);
  EXPECT_EQ(page.Jobs(), std::vector<std::string>{"A"});
  // Deleting the only job leaves the current index at 0 rather than below it.
  page.OnDeleteJob();
  EXPECT_EQ(Jobs().GetCurJob(), 0);
  EXPECT_TRUE(page.Jobs().empty());
}

}  // namespace config_output_test
