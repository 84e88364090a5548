// The output item editor: what the job's device and the output layers force or disable, and what
// OK writes into the record.
#include "dialogs/OutputItemEdit.h"

#include <gtest/gtest.h>

#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/LayerArray.h"

namespace output_item_edit_test {

// Each test gets a layer array reset to its defaults and a job list that MakeJob rebuilds for
// every case, so the cases cannot see each other's jobs.
class OutputItemEditTest : public ::testing::Test {
 protected:
  void SetUp() override { layers.SetDefaults(); }
  // One job of the device with one record on the given layers.
  COutputRec& MakeJob(const std::string& device, std::initializer_list<int> slotLayers) {
    // Clearing first leaves exactly one job, at index 0, however often a loop calls this.
    jobs.m_aJobs.clear();
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    job->m_strName = "Job";
    jobs.m_aJobs.push_back(std::move(job));
    // The dialog reaches the record through this current-job index; an index past the list finds
    // nothing, as the second test shows.
    jobs.m_nCurJob = 0;
    auto rec = std::make_unique<COutputRec>();
    // Unused slots stay 0, and the given layers fill slots from 0 in order: {1, 26} sets slot 0 to
    // 1 and slot 1 to 26.
    rec->m_aLayers.fill(0);
    size_t i = 0;
    for (int l : slotLayers) rec->m_aLayers[i++] = static_cast<uint8_t>(l);
    // The reference is taken before the move. The unique_ptr hands the same object to jobs, so the
    // reference stays valid while jobs holds the record.
    COutputRec& out = *rec;
    jobs.AddRecord(0, std::move(rec));
    return out;
  }
  CLayerArray layers;
  COutputArray jobs;
};

TEST_F(OutputItemEditTest, DeviceAndLayersDecideTheOptions) {
  struct Case {
    const char* device;
    std::initializer_list<int> layers;
    bool printer, holes, npth, text, border;
  };
  // Each row gives a device, its record's layers and the controls expected open. The printer
  // options open only for WINDOWS, and the drill layer 26 alone, or 26 with 22, closes the border.
  const Case cases[] = {
      {"WINDOWS", {1, 26}, true, true, true, false, true},
      {"WINDOWS", {26}, true, true, true, false, false},  // the drill layer alone: no border
      {"WINDOWS", {21}, true, false, false, true, true},
      {"GERBER RS-274X, Inch, 2.4, Leading Zero", {1, 26}, false, false, true, false, true},
      {"EXCELLON, Inch, 2.4, Leading Zero", {26, 22}, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    COutputRec& rec = MakeJob(c.device, c.layers);
    rec.m_nColor = 1;
    rec.m_nOutput = 0;
    rec.SetNoBorder(false);
    rec.SetShowReference(true);
    COutputEditRecordDlg dlg(jobs, layers, 1);
    ASSERT_TRUE(dlg.OnShowWindow());
    EXPECT_EQ(dlg.m_strTitle, "Edit OutputItem - [Job]");
    EXPECT_EQ(dlg.m_bPrinterOptionsEnabled, c.printer) << c.device;
    EXPECT_EQ(dlg.m_bHoleOptionsEnabled, c.holes) << c.device;
    EXPECT_EQ(dlg.m_bNpthEnabled, c.npth) << c.device;
    EXPECT_EQ(dlg.m_bTextEnabled, c.text) << c.device;
    EXPECT_EQ(dlg.m_bBorderEnabled, c.border) << c.device;
    EXPECT_EQ(dlg.m_bColor, c.printer ? 1 : 0);
    // For devices without printer options the dialog shows output as 1, although the record holds
    // 0.
    EXPECT_EQ(dlg.m_bOutput, c.printer ? 0 : 1);
    EXPECT_EQ(dlg.m_bReference, c.text ? 1 : 0);
    EXPECT_EQ(dlg.m_bDrawBorder, c.border ? 1 : 0);
  }
}

TEST_F(OutputItemEditTest, OkWritesTheRecordCancelNothing) {
  COutputRec& rec = MakeJob("WINDOWS", {1, 2});
  // The copy is taken before any dialog opens, so it can show that the cancelled dialog wrote
  // nothing.
  const COutputRec before = rec;
  {
    COutputEditRecordDlg dlg(jobs, layers, 1);
    ASSERT_TRUE(dlg.OnShowWindow());
    dlg.OnAddAll();  // then cancelled
  }
  EXPECT_EQ(rec.m_aLayers, before.m_aLayers);
  COutputEditRecordDlg dlg(jobs, layers, 1);
  ASSERT_TRUE(dlg.OnShowWindow());
  // This selects the second chosen entry, layer 2, so moving it up gives the order {2, 1}.
  dlg.m_lists.chosenSel = 1;
  dlg.OnMoveUp();
  // A border checkbox of 0 is stored as NoBorder set on the record.
  dlg.m_bDrawBorder = 0;
  dlg.m_strName = "Copper";
  dlg.OnOK();
  EXPECT_EQ(rec.GetLayers(), (std::vector<int>{2, 1}));
  EXPECT_EQ(rec.m_strName, "Copper");
  EXPECT_TRUE(rec.GetNoBorder());

  jobs.m_nCurJob = 5;  // a stored index beyond the list finds no record
  COutputEditRecordDlg none(jobs, layers, 1);
  EXPECT_FALSE(none.OnShowWindow());
  // OnOK on a dialog that found no record changes nothing; the earlier order {2, 1} survives.
  none.OnOK();
  EXPECT_EQ(rec.GetLayers(), (std::vector<int>{2, 1}));
}

}  // namespace output_item_edit_test
