// The table windows on wx: each opened beside a design, edited through its grid's own
// notifications, the design checked and the picture kept.
#include <wx/grid.h>

#include "ShellDialogsTestUtil.h"
#include "document/DocFixture.h"
#include "model/LayerArray.h"
#include "ui/LayerTableDlg.h"
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include "model/ComponentArray.h"
#include "ui/TextDlgs.h"
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "ui/DisplaySetEditDlg.h"
#include "io/PrinterQuery.h"
#include "ui/OutputJobDlg.h"

namespace table_windows_test {

class TableWindowsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->MarkSaved();
  }
  // A grid notification as the grid sends it.
  static void Send(wxGrid* grid, wxEventType type, int row, int col) {
    wxGridEvent e(grid->GetId(), type, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(e);
  }

  std::unique_ptr<CKyraxDoc> doc;
  WxAssertsAsFailures asserts_;
};

// The dialog is made with new and no parent, and the test destroys it itself at the end. m_onClose
// only counts calls, so closing the window does nothing beyond what the dialog does on its own.
TEST_F(TableWindowsTest, LayerTableRenamesInPlaceAndPicksColours) {
  auto* dlg = new CLayerTableDlg(nullptr, *doc);
  int closes = 0;
  dlg->m_onClose = [&closes] { ++closes; };
  EXPECT_LE(dlg->GetSize().x, 640);
  EXPECT_LE(dlg->GetSize().y, 700);
  dlg->Show();
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  CLayerGridCtrl* grid = dlg->Grid();
  const CLayerArray& layers = doc->GetLayerArray();
  int enabled = 0;
  // The grid has one row per enabled layer. Layers that are turned off have no row, so the row
  // count is compared with the enabled count and not with kLayerCount.
  for (int layer = 0; layer < CLayerArray::kLayerCount; ++layer) enabled += layers.IsLayerEnabled(layer) ? 1 : 0;
  ASSERT_EQ(grid->GetNumberRows(), enabled);
  EXPECT_EQ(grid->GetColLabelValue(7), "Mirr");
  // The row is looked up by layer key because row order need not follow layer index. A negative
  // result means layer 3 has no row, which the next line stops on.
  const int row3 = grid->Model().FindRowByKey(3);
  ASSERT_GE(row3, 0);
  EXPECT_EQ(grid->GetCellValue(row3, 0), wxString::FromUTF8(layers.GetLayerName(3)));

  // A taken name is refused and the old one shown again.
  const std::string old = layers.GetLayerName(3);
  // Layer 4's name is put into layer 3's cell. Handling the change must refuse it, put the old
  // name back in the cell and leave the design unmodified.
  grid->SetCellValue(row3, 0, wxString::FromUTF8(layers.GetLayerName(4)));
  Send(grid, wxEVT_GRID_CELL_CHANGED, row3, 0);
  EXPECT_EQ(grid->GetCellValue(row3, 0), wxString::FromUTF8(old));
  EXPECT_FALSE(doc->IsModified());
  // A name that no other layer has is taken. It goes straight into the layer array and marks the
  // design modified.
  grid->SetCellValue(row3, 0, " 3 Ground");
  Send(grid, wxEVT_GRID_CELL_CHANGED, row3, 0);
  EXPECT_EQ(layers.GetLayerName(3), " 3 Ground");
  EXPECT_TRUE(doc->IsModified());

  // A cancelled colour choice changes nothing; a chosen one lands in the cell and the design.
  doc->MarkSaved();
  int redraws = 0;
  dlg->Table().m_onRedraw = [&redraws] { ++redraws; };
  const COLORREF before = doc->GetLayerColor(3, 3);
  COLORREF offeredStart = 0;
  // A stub stands in for the colour chooser. It records the start colour it is offered and returns
  // nullopt, as a cancelled chooser would; the three-colour array it is passed goes unused.
  grid->m_chooseColour = [&](COLORREF start, const COLORREF (&)[3]) -> std::optional<COLORREF> {
    offeredStart = start;
    return std::nullopt;
  };
  // A double click in column 2, the colour column, is what opens the chooser.
  Send(grid, wxEVT_GRID_CELL_LEFT_DCLICK, row3, 2);
  EXPECT_EQ(offeredStart, before);
  EXPECT_EQ(doc->GetLayerColor(3, 3), before);
  EXPECT_EQ(redraws, 0);
  EXPECT_FALSE(doc->IsModified());
  // This stub always answers RGB(255, 0, 128). The pick must show up in the design, in the cell's
  // background and in exactly one redraw.
  grid->m_chooseColour = [](COLORREF, const COLORREF (&)[3]) -> std::optional<COLORREF> { return RGB(255, 0, 128); };
  Send(grid, wxEVT_GRID_CELL_LEFT_DCLICK, row3, 2);
  EXPECT_EQ(doc->GetLayerColor(3, 3), RGB(255, 0, 128));
  EXPECT_EQ(grid->GetCellBackgroundColour(row3, 2), wxColour(255, 0, 128));
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(doc->IsModified());
  // The counts are not a colour: a double click there opens nothing.
  Send(grid, wxEVT_GRID_CELL_LEFT_DCLICK, row3, 4);
  EXPECT_EQ(redraws, 1);

  SaveScreenshot(dlg, "layer-table");
  // Close only calls m_onClose and leaves the window shown. The owner, here the test, has to
  // destroy it.
  dlg->Close();
  EXPECT_EQ(closes, 1);  // the owner destroys it
  EXPECT_TRUE(dlg->IsShown());
  dlg->Destroy();
  // Destroy only schedules the deletion. Waiting until the app has deleted the window keeps it
  // from living on into later tests; dlg is only compared here, never dereferenced.
  RunEventsUntil([dlg] { return !wxTheApp->IsScheduledForDestruction(dlg); });
}

// Names in the tables are design text (Windows-1252): the layer table shows " 3 \xDC1" as " 3 \u00DC1" (it showed an
// empty cell, and a user filling it overwrote the real name), and the shown text committed back keeps the bytes.
TEST_F(TableWindowsTest, LayerTableShowsAndKeepsDesignText) {
  // Each case pairs the bytes stored as a layer name with the UTF-8 text its cell must show.
  const struct {
    std::string design;
    const char* shown;
  } cases[] = {{" 3 \xD8" "1", " 3 \u00D81"}, {" 3 \xFC", " 3 \u00FC"},           {" 3 \xDC" "1", " 3 \u00DC1"},
               {" 3 \xDF", " 3 \u00DF"},     {" 3 \xE9t\xE9", " 3 \u00E9t\u00E9"}, {" 3 \x80" "5", " 3 \u20AC5"},
               {" 3 \xC3\x9C", " 3 \u00C3\u0153"}};
  CLayerArray& layers = doc->GetLayerArray();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(layers.RenameLayer(3, c.design));
    // Each case gets a fresh dialog because the grid reads the names when it is built.
    auto* dlg = new CLayerTableDlg(nullptr, *doc);
    dlg->Show();
    CLayerGridCtrl* grid = dlg->Grid();
    const int row3 = grid->Model().FindRowByKey(3);
    ASSERT_GE(row3, 0);
    EXPECT_EQ(grid->GetCellValue(row3, 0), wxString::FromUTF8(c.shown));
    // No SetCellValue comes first, so the commit writes back exactly the text that was shown. The
    // stored bytes must come out unchanged.
    Send(grid, wxEVT_GRID_CELL_CHANGED, row3, 0);
    EXPECT_EQ(layers.GetLayerName(3), c.design);
    dlg->Destroy();
    RunEventsUntil([dlg] { return !wxTheApp->IsScheduledForDestruction(dlg); });
  }
}

// Units are set to 1 so that "1.5" typed into the size field is expected back as 150000.
TEST_F(TableWindowsTest, ComponentTextStaysOpenOnABadNumberAndStoresOnOk) {
  doc->m_nUnits = 1;
  WxTextCompDlg dlg(nullptr, *doc);
  // The lambda drives the shown dialog, and the code it ends with is checked against wxID_OK
  // below.
  const int code = RunDriven(dlg, [this, &dlg] {
    dlg.SizeField(0)->SetValue("nan");
    // "nan" is not a number, so OK must leave the dialog open and give exactly one message through
    // the shell.
    dlg.OnOK();
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_EQ(shell.messages.size(), 1u);
    dlg.SizeField(0)->SetValue("1.5");
    SaveScreenshot(&dlg, "component-text");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(doc->GetComponentArray().GetTextHeight(0), 150000);
}

TEST_F(TableWindowsTest, EditTextProposesTheWorkLayer) {
  CLayerArray& layers = doc->GetLayerArray();
  // The work layer, 21, differs from the model's layer, 22. The combo must propose layer 21, and
  // OK must write it back to the model.
  layers.SetWorkLayer(21);
  CTextDlg model;
  model.m_pDoc = doc.get();
  model.m_strText = "HELLO";
  model.m_strLayer = layers.GetLayerName(22);
  model.m_strSize = "2.000 mm";
  model.m_strWidth = "0.200 mm";
  model.m_strRotation = " 0.000";
  WxTextDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.LayerCombo()->GetValue(), wxString::FromUTF8(layers.GetLayerName(21)));
    dlg.TextField()->SetValue("WORLD");
    SaveScreenshot(&dlg, "edit-text");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(model.m_strText, "WORLD");
  EXPECT_EQ(model.m_strLayer, layers.GetLayerName(21));
}

TEST_F(TableWindowsTest, DisplaySetEditorMovesLayersAndWritesOnOk) {
  COutputArray& sets = *doc->m_pDisplaySets;
  COutputRec* rec = sets.GetCurRecord();
  ASSERT_NE(rec, nullptr);
  // The record is cleared and then given layers 1 and 2, with layer 1 as work layer. That means
  // two visible entries, the work layer at selection 0, and the component text controls disabled.
  rec->m_aLayers.fill(0);
  rec->m_aLayers[0] = 1;
  rec->m_aLayers[1] = 2;
  rec->m_nWorkLayer = 1;
  WxDisplaySetEditDlg dlg(nullptr, sets, doc->GetLayerArray(), 1);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("Edit Display Set - [" + rec->m_strName + "]"));
    EXPECT_EQ(dlg.Visible()->GetCount(), 2u);
    EXPECT_EQ(dlg.WorkLayer()->GetSelection(), 0);
    EXPECT_FALSE(dlg.Reference()->IsEnabled());
    EXPECT_FALSE(dlg.HoleSize()->IsEnabled());
    // Silkscreen top made visible: the component texts come on.
    for (unsigned i = 0; i < dlg.Available()->GetCount(); ++i) {
      // Finds the list entry for layer 21 in the available list, since its position depends on the
      // design's layers.
      if (dlg.Model().m_lists.available[i].layer == 21) dlg.Available()->SetSelection(static_cast<int>(i));
    }
    // Adding the silkscreen layer is what enables the Reference control. OK must then store the
    // layers in the order 1, 2, 21 and store the text type as 1.
    dlg.Move(&CFileDisplayEditRecordDlg::OnAdd);
    EXPECT_EQ(dlg.Visible()->GetCount(), 3u);
    EXPECT_TRUE(dlg.Reference()->IsEnabled());
    dlg.Reference()->SetValue(true);
    SaveScreenshot(&dlg, "display-set-editor");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(rec->GetLayers(), (std::vector<int>{1, 2, 21}));
  EXPECT_EQ(rec->GetCompTextType(), 1);
}

TEST_F(TableWindowsTest, OutputJobDeviceOpensTheDirectoryAndOkHandsBackTheValues) {
  // The scripted printer query offers only "Office", so device "WINDOWS" with that printer opens
  // on selection 0 with the printer enabled.
  ScriptedPrinterQuery printers;
  printers.printers = {"Office"};
  CNewOutputJobDlg model(printers);
  model.m_strDevice = "WINDOWS";
  model.m_strPrinter = "Office";
  WxOutputJobDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.Device()->GetSelection(), 0);
    EXPECT_FALSE(dlg.Directory()->IsEnabled());
    EXPECT_TRUE(dlg.Printer()->IsEnabled());
    dlg.Device()->SetSelection(2);
    // SetSelection sends no wx event, so the selection handler is called directly. Selection 2
    // enables the directory and disables the printer.
    dlg.OnSelDevice();
    EXPECT_TRUE(dlg.Directory()->IsEnabled());
    EXPECT_FALSE(dlg.Printer()->IsEnabled());
    dlg.Directory()->SetValue("gerber");
    SaveScreenshot(&dlg, "output-job");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(model.m_strDevice, "GERBER RS-274X, Inch, 2.4, Leading Zero");
  EXPECT_EQ(model.m_strDirectory, "gerber");
  // The job name is never touched, so it keeps the model's default.
  EXPECT_EQ(model.m_strName, "NewJob");
}

}  // namespace table_windows_test
