// The design settings sheet run by the document: grid edits reach the design only through OK,
// layer and display-set edits at once, and an all-disabled Layers page keeps the sheet open.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/LayerArray.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/ConfigOutputPage.h"
#include "ui/DesignConfigSheet.h"

namespace design_config_sheet_test {

using G = CConfigGrid;

// Each test opens the current design in a document whose environment routes DesignConfiguration to
// the real wx sheet, and whose messages and questions go to the scripted shell.
class DesignConfigSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Shell::Install(&shell);
    // Set before the document is built from env, so the document's DesignConfiguration calls reach
    // this sheet.
    env.designConfig = &sheet;
    doc = std::make_unique<CKyraxDoc>(env);
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  }
  // Uninstalls the scripted shell, which this fixture owns, before the fixture goes.
  void TearDown() override { Shell::Install(nullptr); }
  // Two edits on the Grid page: display grid 0's X step in inches becomes 0.05, and grid 1's snap
  // flips. LeaveGridField makes the sheet take the typed text as leaving the field would.
  void Edit(DesignConfigDlg& dlg) {
    dlg.GridText(0, G::kDisplay, G::kX, G::kInch)->ChangeValue("0.05");
    dlg.LeaveGridField(0, G::kDisplay, G::kX, G::kInch);
    dlg.SnapBox(1)->SetValue(!dlg.SnapBox(1)->GetValue());
  }

  ScriptedShell shell;
  WxDesignConfigSheet sheet{nullptr};
  DocEnvironment env;
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(DesignConfigSheetTest, CancelLeavesTheGridsAndOkTakesThem) {
  // The design's values before any edit, to tell a kept edit from a dropped one.
  const bool snap1 = doc->GetGrids().GetSnap(1);
  double x0 = 0, y0 = 0;
  doc->GetGrids().GetDisplayStep(0, &x0, &y0);
  {
    DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
      Edit(dlg);
      // The inch edit already shows in the sheet's mm field (0.05 in × 25.4 = 1.27 mm), while the
      // design itself must stay untouched.
      EXPECT_EQ(dlg.GridText(0, G::kDisplay, G::kX, G::kMm)->GetValue(), "1.27 mm.");
      return wxID_CANCEL;
    });
    // Cancel makes DesignConfiguration return false.
    EXPECT_FALSE(doc->DesignConfiguration(CDesignConfig::kPageGrid));
  }
  double x = 0, y = 0;
  doc->GetGrids().GetDisplayStep(0, &x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(doc->GetGrids().GetSnap(1), snap1);
  {
    DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
      Edit(dlg);
      const wxImage shot = ShowAndCapture(dlg, dlg.GetBookCtrl()->GetCurrentPage());
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/design-config-grid.png", wxBITMAP_TYPE_PNG);
      dlg.Hide();
      // If TryOk refuses, the dialog ends as cancelled, and the next line fails.
      return dlg.TryOk() ? wxID_OK : wxID_CANCEL;
    });
    EXPECT_TRUE(doc->DesignConfiguration(CDesignConfig::kPageGrid));
  }
  doc->GetGrids().GetDisplayStep(0, &x, &y);
  // 0.05 inch is stored as 127000 design units; Y keeps its old value because only the X field was
  // edited.
  EXPECT_DOUBLE_EQ(x, 127000.0);
  EXPECT_DOUBLE_EQ(y, y0);
  EXPECT_NE(doc->GetGrids().GetSnap(1), snap1);
}

TEST_F(DesignConfigSheetTest, TheOutputPagesPreviewShowsTheWholeBoard) {
  DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
    auto* page = dynamic_cast<ConfigOutputPage*>(dlg.GetBookCtrl()->GetCurrentPage());
    EXPECT_NE(page, nullptr);
    if (!page) return wxID_CANCEL;
    const wxImage shot = ShowAndCapture(dlg, page);
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/design-config-output.png", wxBITMAP_TYPE_PNG);
    const wxRect preview = page->Preview()->GetRect();
    EXPECT_GT(preview.width, 100);
    EXPECT_TRUE(wxRect(page->GetClientSize()).Contains(preview))
        << "page " << page->GetClientSize().x << " x " << page->GetClientSize().y << ", preview right "
        << preview.GetRight() << " bottom " << preview.GetBottom();
    // The board's right edge is drawn: the last column with ink inside the preview is a line down it.
    const wxImage picture = CaptureWindow(page->Preview()).ConvertToImage();
    // Blue is ignored: a pixel counts as ink when its red and green are both below 128.
    auto dark = [&](int x, int y) { return picture.GetRed(x, y) < 128 && picture.GetGreen(x, y) < 128; };
    // x runs outward, so edge ends as the rightmost column holding any ink, or -1 if there is
    // none.
    int edge = -1;
    for (int x = 0; x < picture.GetWidth(); ++x)
      for (int y = 0; y < picture.GetHeight(); ++y)
        if (dark(x, y)) edge = x;
    EXPECT_GE(edge, 0);
    int run = 0;
    for (int y = 0; y < picture.GetHeight() && edge >= 0; ++y) run += dark(edge, y);
    // A real edge line is dark for over a quarter of the height: 201 or more of an 800-pixel-high
    // preview.
    EXPECT_GT(run, picture.GetHeight() / 4);
    dlg.Hide();
    return wxID_CANCEL;
  });
  doc->DesignConfiguration(CDesignConfig::kPageOutput);
}

TEST_F(DesignConfigSheetTest, LayersChangeTheDesignAndAllDisabledKeepsTheSheetOpen) {
  // Display-set count of the current job, checked again after the cancel.
  const int sets = doc->m_pDisplaySets->GetJob(doc->m_pDisplaySets->GetCurJob())->GetRecordCount();
  DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
    dlg.GetBookCtrl()->SetSelection(CDesignConfig::kPageLayers);
    // Answers ready for whatever questions disabling the layers asks, up to 64 of them.
    shell.answers.assign(64, IDOK);
    // Always disables the top entry until none is left enabled.
    while (dlg.EnabledList()->GetCount() > 0) {
      dlg.EnabledList()->SetSelection(0);
      dlg.DisableLayer();
    }
    // OK with every layer disabled is refused, and the sheet says why and stays open.
    EXPECT_FALSE(dlg.TryOk());
    EXPECT_EQ(shell.messages.back().text, "All Layers are Disabled. Please Enable at least one Layer.");
    dlg.DisabledList()->SetSelection(2);  // layer 2 back
    dlg.EnableLayer();
    dlg.GetBookCtrl()->SetSelection(CDesignConfig::kPageDisplay);
    dlg.AddSet();
    const wxImage shot = ShowAndCapture(dlg, dlg.GetBookCtrl()->GetCurrentPage());
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/design-config-display.png", wxBITMAP_TYPE_PNG);
    dlg.Hide();
    return wxID_CANCEL;  // the Layers page changed the design already; the display sets come back
  });
  doc->DesignConfiguration(CDesignConfig::kPageDisplay);
  const CLayerArray& layers = doc->GetLayerArray();
  EXPECT_TRUE(layers.IsLayerEnabled(2));
  EXPECT_FALSE(layers.IsLayerEnabled(1));
  // AddSet happened on the Display page, which cancel rolls back, so the count is as before.
  EXPECT_EQ(doc->m_pDisplaySets->GetJob(doc->m_pDisplaySets->GetCurJob())->GetRecordCount(), sets);
}

// Opened on any page and cancelled with nothing touched: the design is as it was, not marked changed.
TEST_F(DesignConfigSheetTest, CancelWithNothingTouchedLeavesTheDesignUnchanged) {
  for (int page : {CDesignConfig::kPageDisplay, CDesignConfig::kPageDrc, CDesignConfig::kPageGrid,
                   CDesignConfig::kPageLayers, CDesignConfig::kPageOutput}) {
    SCOPED_TRACE(page);
    // Starts unmodified, so any change the sheet makes would show in IsModified.
    doc->MarkSaved();
    // The stored bytes catch changes that the modified flag might not show.
    const std::vector<uint8_t> before = doc->StoreDesign();
    DialogScript<DesignConfigDlg> play([](DesignConfigDlg&) { return wxID_CANCEL; });
    EXPECT_FALSE(doc->DesignConfiguration(page));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->StoreDesign() == before);
  }
}

}  // namespace design_config_sheet_test
