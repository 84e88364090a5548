// Lengths typed into and read from the windows of the running program: a typed unit is taken, a
// shown length reads back as itself, an open table follows a change of the display unit; and the
// Output page's jobs come back on Cancel and go only when the user agrees.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/NumberField.h"
#include "FrameFixture.h"
#include "SettledShot.h"
#include "core/GridArr.h"
#include "dialogs/ConfigOutput.h"
#include "dialogs/DesignConfig.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/ConfigOutputPage.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "platform/Text.h"
#include "ui/DesignConfigSheet.h"
#include "ui/ImportDlgs.h"
#include "ui/NetlistTableDlg.h"
#include "ui/OutputJobDlg.h"

namespace length_fields_gui_test {

// Plays the user's part in modal dialogs of several kinds, each from inside its own modal loop,
// so that a dialog opened from another one is played too; any other dialog is cancelled.
class DialogPlays : public wxModalDialogHook {
 public:
  DialogPlays() { Register(); }
  ~DialogPlays() override { Unregister(); }
  template <class D>
  void On(std::function<void(D&)> play) {
    plays_.push_back([play](wxDialog* dialog) {
      auto* d = dynamic_cast<D*>(dialog);
      if (d) d->CallAfter([play, d] { play(*d); });
      return d != nullptr;
    });
  }

 protected:
  int Enter(wxDialog* dialog) override {
    for (auto& play : plays_)
      if (play(dialog)) return wxID_NONE;
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  std::vector<std::function<bool(wxDialog*)>> plays_;
};

void ClickOk(wxDialog& dlg) {
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(&dlg);
  dlg.GetEventHandler()->ProcessEvent(ok);
}

wxTextCtrl* Text(wxWindow& dlg, int id) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)); }

class LengthFieldsGuiTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices&) override { env_.designConfig = &sheet_; }

  // Board/Configuration on its Output page; play runs on the page, the sheet ends with `end`.
  void OnOutputPage(const std::function<void(ConfigOutputPage&)>& play, int end) {
    plays_.On<DesignConfigDlg>([play, end](DesignConfigDlg& dlg) {
      dlg.GetBookCtrl()->SetSelection(CDesignConfig::kPageOutput);
      play(*dlg.OutputPage());
      if (end == wxID_OK) {
        ClickOk(dlg);
      } else {
        dlg.EndModal(wxID_CANCEL);
      }
    });
    Command(ID_BOARD_CONFIGURATION);
  }

  WxDesignConfigSheet sheet_{nullptr};
  DialogPlays plays_;
};

// Offsets typed with a unit, or bare in the design's unit, come back as the same lengths in it.
TEST_F(LengthFieldsGuiTest, OutputJobOffsetsTakeTheTypedUnitAndShowTheDesigns) {
  OpenDesign();
  Command(ID_VIEW_METRIC);
  COutputArray& jobs = *doc_->m_pOutputJobs;
  const int before = jobs.GetJobCount();
  std::vector<std::string> shown;
  int runs = 0;
  plays_.On<WxOutputJobDlg>([&](WxOutputJobDlg& dlg) {
    if (runs++ == 0) {
      Text(dlg, 1349)->SetValue("Print");
      Text(dlg, 1350)->SetValue("5 mm");
      Text(dlg, 1351)->SetValue("5");
      ClickOk(dlg);
      return;
    }
    shown = {Text(dlg, 1350)->GetValue().utf8_string(), Text(dlg, 1351)->GetValue().utf8_string()};
    SettledScreenshot(&dlg, "output-job-offsets");
    Text(dlg, 1350)->SetValue("0.2 inch");
    Text(dlg, 1351)->SetValue("5 cm");  // no unit of ours: the field's message, the dialog stays
    ClickOk(dlg);
    EXPECT_TRUE(dlg.IsModal());
    Text(dlg, 1351)->SetValue("200 mil");
    ClickOk(dlg);
  });
  OnOutputPage([](ConfigOutputPage& page) {
    page.AddJob();
    page.EditJob();
  }, wxID_OK);
  ASSERT_EQ(jobs.GetJobCount(), before + 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"5.000 mm", "5.000 mm"}));
  const COutput& job = *jobs.GetJob(before);
  EXPECT_EQ(job.m_nOffsetX, InchToUnits(0.2));
  EXPECT_EQ(job.m_nOffsetY, MilToUnits(200));
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, "Offset Y: \"5 cm\" is not a length. Type a number, optionally followed by mm, mil or in.");
}

// A grid step that is no length is named by OK and kept as typed; the sheet stays open on the Grid page and the
// design's grid is left as it was.
TEST_F(LengthFieldsGuiTest, TheGridPageRefusesAStepThatIsNoLength) {
  OpenDesign();
  using G = CConfigGrid;
  double x0 = 0, y0 = 0;
  doc_->GetGrids().GetSnapStep(1, &x0, &y0);
  std::vector<std::string> kept;
  std::vector<bool> open;
  plays_.On<DesignConfigDlg>([&](DesignConfigDlg& dlg) {
    dlg.GetBookCtrl()->SetSelection(CDesignConfig::kPageLayers);
    for (const char* bad : {"abc", "x", "0,5", "2 cm", "0", "1e12"}) {
      dlg.GridText(1, G::kSnap, G::kY, G::kMm)->SetValue(bad);
      ClickOk(dlg);
      open.push_back(dlg.IsModal() && dlg.GetBookCtrl()->GetSelection() == CDesignConfig::kPageGrid);
      kept.push_back(dlg.GridText(1, G::kSnap, G::kY, G::kMm)->GetValue().utf8_string());
    }
    SettledScreenshot(&dlg, "grid-page-bad-step");
    dlg.EndModal(wxID_CANCEL);
  });
  Command(ID_BOARD_CONFIGURATION);
  EXPECT_EQ(open, std::vector<bool>(6, true));
  EXPECT_EQ(kept, (std::vector<std::string>{"abc", "x", "0,5", "2 cm", "0", "1e12"}));
  ASSERT_EQ(shell_.messages.size(), 6u);
  // A text that is no length is told so; a length out of range gets the range.
  const std::string range = "Block Snap Y (mm) must lie above 0.000 mm, up to 10000.000 mm.";
  for (size_t i = 0; i < kept.size() && i < shell_.messages.size(); ++i) {
    const bool length = kept[i] == "0" || kept[i] == "1e12";
    EXPECT_EQ(shell_.messages[i].text, length ? range
                                              : "Block Snap Y (mm): \"" + kept[i] + "\" is not a length. " +
                                                    (kept[i] == "0,5" ? kLengthCommaHint : kLengthHint));
  }
  double x = 0, y = 0;
  doc_->GetGrids().GetSnapStep(1, &x, &y);
  EXPECT_EQ(y, y0);
}

// Delete asks first; Cancel of the sheet puts back what Add and Delete changed.
TEST_F(LengthFieldsGuiTest, TheOutputPageAsksBeforeDeletingAndCancelPutsTheJobsBack) {
  OpenDesign();
  COutputArray& jobs = *doc_->m_pOutputJobs;
  std::vector<std::string> names;
  for (int i = 0; i < jobs.GetJobCount(); ++i) names.push_back(jobs.GetJob(i)->m_strName);
  ASSERT_FALSE(names.empty());
  const int records = jobs.GetJob(0)->GetRecordCount();
  plays_.On<WxOutputJobDlg>([](WxOutputJobDlg& dlg) { ClickOk(dlg); });
  OnOutputPage([&](ConfigOutputPage& page) {
    page.JobList()->SetSelection(0);
    page.Model().OnSelJob(0);
    shell_.answers.push_back(IDNO);
    page.DeleteJob();
    EXPECT_EQ(jobs.GetJobCount(), static_cast<int>(names.size()));
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text, "Delete the output job \"" + names[0] + "\"?");
    EXPECT_EQ(shell_.messages[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    shell_.answers.push_back(IDYES);
    page.DeleteJob();
    EXPECT_EQ(jobs.GetJobCount(), static_cast<int>(names.size()) - 1);
    page.AddJob();
    EXPECT_EQ(page.JobList()->GetCount(), names.size());
  }, wxID_CANCEL);
  std::vector<std::string> after;
  for (int i = 0; i < jobs.GetJobCount(); ++i) after.push_back(jobs.GetJob(i)->m_strName);
  EXPECT_EQ(after, names);
  EXPECT_EQ(jobs.GetJob(0)->GetRecordCount(), records);
}

// In mil the table shows the rules to the thousandth of a mil, and the shown text typed back keeps
// the rule; a unit change while the table is open shows every cell in the new unit.
TEST_F(LengthFieldsGuiTest, TheNetlistTableReadsBackWhatItShowsAndFollowsTheUnit) {
  OpenDesign();
  CNetArray& nets = doc_->GetNetList();
  nets.AddNetWithRules("VCC", MmToUnits(0.2), MmToUnits(0.5), MmToUnits(0.2));
  const int vcc = nets.GetSize() - 1;
  Command(ID_VIEW_MIL);
  Command(ID_NETLIST_TABLE);
  CNetlistTableDlg* table = nullptr;
  ASSERT_TRUE(RunEventsUntil([&] {
    for (wxWindow* top : wxTopLevelWindows)
      if ((table = dynamic_cast<CNetlistTableDlg*>(top)) != nullptr && table->IsShownOnScreen()) return true;
    return false;
  }));
  CNetlistGridCtrl* grid = table->Grid();
  int row = -1;
  for (int r = 0; r < grid->GetNumberRows(); ++r)
    if (grid->GetCellValue(r, CNetlistTable::kColName) == "VCC") row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(grid->GetCellValue(row, CNetlistTable::kColMinWidth), "7.874 mil");
  EXPECT_EQ(grid->GetCellValue(row, CNetlistTable::kColMaxWidth), "19.685 mil");
  auto type = [&](int col, const char* text) {
    grid->SetCellValue(row, col, text);
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(changed);
  };
  type(CNetlistTable::kColMinWidth, "7.874");
  EXPECT_EQ(nets.GetNet(vcc)->GetMinWidth(), MmToUnits(0.2));

  Command(ID_VIEW_METRIC);
  ASSERT_TRUE(RunEventsUntil([&] { return grid->GetCellValue(row, CNetlistTable::kColMinSpace) == "0.200 mm"; }));
  EXPECT_EQ(grid->GetCellValue(row, CNetlistTable::kColMaxWidth), "0.500 mm");
  type(CNetlistTable::kColMinSpace, "0.3");
  EXPECT_EQ(nets.GetNet(vcc)->GetMinSpace(), MmToUnits(0.3));
  EXPECT_EQ(grid->GetCellValue(row, CNetlistTable::kColMinSpace), "0.300 mm");

  // The CurrentWidth cell's drop list takes a width typed into it, not only its own entries.
  grid->SetGridCursor(row, CNetlistTable::kColCurrentWidth);
  grid->EnableCellEditControl();
  ASSERT_TRUE(grid->IsCellEditControlShown());
  wxGridCellEditor* editor = grid->GetCellEditor(row, CNetlistTable::kColCurrentWidth);
  auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
  editor->DecRef();
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->HasFlag(wxCB_READONLY)) << "a typed width cannot be entered";
  combo->SetValue("0.4 mm");
  grid->DisableCellEditControl();  // the edit ends as leaving the cell ends it
  const CNet& net = *nets.GetNet(vcc);
  EXPECT_EQ(net.GetPenWidth(net.GetCurPen()), MmToUnits(0.4));
  EXPECT_EQ(grid->GetCellValue(row, CNetlistTable::kColCurrentWidth), "0.400 mm");
  SettledScreenshot(table, "netlist-table-units");
  table->Close();
}

// File/Import/DXF to Shapes: the lists are there when the dialog opens, with a layer that shows;
// the group is found in any letter case; an R2000 drawing's LWPOLYLINE outline comes through and
// what was left out is named.
TEST_F(LengthFieldsGuiTest, TheDxfImportOpensFilledAndTakesANewerDrawing) {
  LoadShapeLibrary(StarterLibrary());
  OpenDesign();
  CShapeLibArray& libs = *frame_->m_pShapeLibs;
  const std::string group = libs.GetLibraryName(0);
  const int shapes = libs.GetLibrary(0)->GetShapeCount();
  shell_.fileAnswers.push_back(std::string(KYRAX_TEST_DATA_DIR) + "/dxf/lwpolyline_r2000.dxf");
  int layers = 0;
  wxString layer;
  plays_.On<ImportDxfDlg>([&](ImportDxfDlg& dlg) {
    layers = static_cast<int>(dlg.Layer()->GetCount());
    layer = dlg.Layer()->GetValue();
    ClickOk(dlg);  // nothing typed yet: refused with a reason
    dlg.OnBrowse();
    dlg.Library()->SetValue(wxString::FromUTF8(MakeLower1252(group)));
    SettledScreenshot(&dlg, "import-dxf-filled");
    ClickOk(dlg);
  });
  Command(ID_FILE_IMPORT_DXF);
  EXPECT_EQ(layers, 29);
  EXPECT_EQ(layer.utf8_string(), doc_->GetLayerArray().GetLayerName(21));
  ASSERT_EQ(shell_.messages.size(), 2u);
  EXPECT_EQ(shell_.messages[0].text, "Please fill in \"Import Filename\".");
  EXPECT_EQ(shell_.messages[1].text, "Not imported from the drawing: 1 MTEXT, 2 TEXT.");
  const CShapeLib& lib = *libs.GetLibrary(0);
  ASSERT_EQ(lib.GetShapeCount(), shapes + 1);
  const CShape& shape = *lib.GetShape(shapes);
  EXPECT_EQ(shape.GetName(), "lwpolyline_r2000");
  ASSERT_EQ(shape.GetLineCount(), 184 + 37);  // the outline with its half circle, and the circle
  for (int i = 0; i < shape.GetLineCount(); ++i) EXPECT_EQ(shape.GetLineLayer(i), 21) << i;
}

}  // namespace length_fields_gui_test

namespace length_fields_gui_test {

// "Add New Width" of the Pens dialog, from the Settings menu: a width the pens cannot take keeps the dialog open
// with the field's message and the text as typed; a good one closes it and becomes a pen.
TEST_F(LengthFieldsGuiTest, ThePenWidthDialogKeepsARefusedWidthOpen) {
  OpenDesign();
  Command(ID_VIEW_METRIC);
  const std::vector<std::string> bad = {"abc", "0,5", "0.01 mm", "", "25 mm"};
  std::vector<std::string> kept, closed;
  bool good = false;
  plays_.On<wxDialog>([&](wxDialog& dlg) {
    if (dlg.FindWindow(1554)) {  // the Pens dialog, with its New button
      wxCommandEvent press(wxEVT_BUTTON, 1554);  // New
      press.SetEventObject(dlg.FindWindow(1554));
      dlg.FindWindow(1554)->GetEventHandler()->ProcessEvent(press);
      ClickOk(dlg);
      return;
    }
    wxTextCtrl* field = nullptr;
    for (wxWindow* child : dlg.GetChildren())
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) field = text;
    ASSERT_NE(field, nullptr) << dlg.GetTitle();
    for (const std::string& text : bad) {
      field->ChangeValue(wxString::FromUTF8(text));
      ClickOk(dlg);
      if (!dlg.IsModal()) {
        closed.push_back(text);
        return;
      }
      if (field->GetValue().utf8_string() == text) kept.push_back(text);
    }
    SettledScreenshot(&dlg, "pen-width-refused");
    field->ChangeValue("0.33 mm");
    ClickOk(dlg);
    good = !dlg.IsModal();
  });
  Command(ID_SETTINGS_PEN_WIDTH);
  EXPECT_TRUE(closed.empty()) << "closed on " << ::testing::PrintToString(closed);
  EXPECT_EQ(kept, bad);
  EXPECT_EQ(shell_.messages.size(), bad.size());
  EXPECT_TRUE(good);
  EXPECT_GT(doc_->m_pNets->GetNet(0)->FindPen(MmToUnits(0.33)), 0);
}

}  // namespace length_fields_gui_test
