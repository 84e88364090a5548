// The component and netlist tables, Clean and the array dialogs on wx: each opened on the fixture
// design, driven through its own controls and grid notifications, the design checked and the
// picture kept.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "DialogScript.h"
#include "ShellDialogsTestUtil.h"
#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/BoardCleanDlg.h"
#include "ui/CompTableDlg.h"
#include "ui/NetlistTableDlg.h"
#include "ui/PadArrayDlgs.h"

namespace tables_dlg_test {


// The fixture design is opened fresh for each test, with units set to 1 (shown as mm in the
// expected texts) and the design marked saved as the baseline for IsModified.
class TablesDlgTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
    doc->MarkSaved();
  }
  static void Send(wxGrid* grid, wxEventType type, int row, int col) {
    wxGridEvent e(grid->GetId(), type, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(e);
  }
  // Only the key code is set, so no modifiers are sent. Processing the char-hook event on the
  // window itself lets its own key handling see the key before any child.
  static void PressKey(wxWindow* w, int key) {
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = key;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  }
  // Closes a table by its close box and waits until the window is gone.
  template <class T>
  static void CloseAndWait(wxWeakRef<T>& slot) {
    slot->Close();
    EXPECT_TRUE(RunEventsUntil([&slot] { return !slot; }));
  }

  std::unique_ptr<CKyraxDoc> doc;
  WxAssertsAsFailures asserts_;
};

TEST_F(TablesDlgTest, ComponentTableSortsOnHeadingsAndOpensOnce) {
  CComponentArray& comps = doc->GetComponentArray();
  // Together with the design's own component this gives four rows. Sorting must treat the numbers
  // in references as numbers, as in C3, R1, R2, R10, with R10 last.
  for (const char* ref : {"R10", "R2", "C3"}) {
    comps.AddNewWithShape(0);
    comps.GetComponent(comps.GetSize() - 1)->SetReference(ref);
  }
  wxWeakRef<CCompTableDlg> slot;
  // OpenCompTable keeps the window in slot. A second call while slot is set must hand back the
  // same dialog.
  CCompTableDlg* dlg = OpenCompTable(nullptr, *doc, slot);
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  EXPECT_EQ(OpenCompTable(nullptr, *doc, slot), dlg);  // brought to the front, not opened again
  CCompGridCtrl* grid = dlg->Grid();
  ASSERT_EQ(grid->GetNumberRows(), 4);
  EXPECT_EQ(grid->GetColLabelValue(3), "Shape");

  // Row -1 marks a click on the heading of column 1. A second click turns the order around.
  Send(grid, wxEVT_GRID_LABEL_LEFT_CLICK, -1, 1);
  EXPECT_EQ(grid->GetCellValue(0, 1), "C3");
  EXPECT_EQ(grid->GetCellValue(1, 1), "R1");
  EXPECT_EQ(grid->GetCellValue(3, 1), "R10");
  // Column 0 holds C3's own number, 4, because C3 was the fourth component added.
  EXPECT_EQ(grid->GetCellValue(0, 0), "4");
  Send(grid, wxEVT_GRID_LABEL_LEFT_CLICK, -1, 1);
  EXPECT_EQ(grid->GetCellValue(0, 1), "R10");
  EXPECT_EQ(grid->GetSortingColumn(), 1);
  EXPECT_FALSE(grid->IsSortOrderAscending());

  // Enter leaves it open; Esc closes it as its close box does.
  PressKey(dlg, WXK_RETURN);
  DispatchPending();
  ASSERT_TRUE(slot);
  EXPECT_TRUE(dlg->IsShown());
  SaveScreenshot(dlg, "component-table");
  int closes = 0;
  // The owner destroys the window once its close handler has returned.
  dlg->m_onClose = [&closes, dlg] {
    ++closes;
    // The destroy is deferred until after the close handler has returned, so the window is not
    // deleted while its own close processing is still running.
    wxTheApp->CallAfter([dlg] { dlg->Destroy(); });
  };
  PressKey(dlg, WXK_ESCAPE);
  EXPECT_TRUE(RunEventsUntil([&slot] { return !slot; }));
  EXPECT_EQ(closes, 1);
}

TEST_F(TablesDlgTest, NetlistTableEditsCellsReplacesValuesAndSelectsNets) {
  CNetArray& nets = doc->GetNetList();
  // VCC gets index 2 and CLK index 3 behind the design's two nets. Sorted by name, CLK falls on
  // row 1 and VCC on row 3.
  nets.AddNetWithRules("VCC", MmToUnits(0.2), MmToUnits(0.5), MmToUnits(0.2));
  nets.AddNetWithRules("CLK", MmToUnits(0.2), MmToUnits(0.5), MmToUnits(0.2));
  wxWeakRef<CNetlistTableDlg> slot;
  CNetlistTableDlg* dlg = OpenNetlistTable(nullptr, *doc, slot);
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  CNetlistGridCtrl* grid = dlg->Grid();
  ASSERT_EQ(grid->GetNumberRows(), 4);
  EXPECT_EQ(grid->GetColLabelValue(11), "Group");

  // Sorted by name, the row of CLK changes CLK.
  Send(grid, wxEVT_GRID_LABEL_LEFT_CLICK, -1, 1);
  ASSERT_EQ(grid->GetCellValue(1, 1), "CLK");
  // Typed in Unicode, kept in the design's code page.
  grid->SetCellValue(1, 1, wxString::FromUTF8("clock\xC2\xB5"));
  Send(grid, wxEVT_GRID_CELL_CHANGED, 1, 1);
  EXPECT_EQ(nets.GetNetName(3), "CLOCK\xB5");
  EXPECT_EQ(grid->GetCellValue(1, 1), wxString::FromUTF8("CLOCK\xC2\xB5"));
  // The 7 typed into column 9 is refused. The design is still modified at this point, from the
  // rename above.
  grid->SetCellValue(1, 9, "7");
  Send(grid, wxEVT_GRID_CELL_CHANGED, 1, 9);
  EXPECT_EQ(grid->GetCellValue(1, 9), "0.200 mm");  // above 5 mm: refused, the net's value shown
  EXPECT_TRUE(doc->IsModified());

  // A click on a row makes its net current.
  Send(grid, wxEVT_GRID_CELL_LEFT_CLICK, 3, 1);
  EXPECT_EQ(nets.GetCurNetIndex(), 2);

  // Find and Replace on MinSpace, through its own dialog.
  {
    // The script checks that the find field holds the current cell's value, then applies 0.3. Both
    // added nets held 0.2 mm, so both are replaced.
    DialogScript<CNetListTableSelectDlg> play([](CNetListTableSelectDlg& find) {
      EXPECT_EQ(find.FindField()->GetValue(), "0.200 mm");
      find.ReplaceField()->SetValue("0.3");
      return find.Apply() ? wxID_OK : wxID_CANCEL;
    });
    grid->FindAndReplace(9, 1);
  }
  EXPECT_EQ(nets.GetNet(2)->GetMinSpace(), MmToUnits(0.3));
  EXPECT_EQ(nets.GetNet(3)->GetMinSpace(), MmToUnits(0.3));
  EXPECT_EQ(grid->GetCellValue(3, 9), "0.300 mm");

  // A net renamed on the board meanwhile: the table is read anew and the edit refused.
  nets.GetNet(2)->SetName("V5");
  const int group = nets.GetNet(2)->GetGroup();
  grid->SetCellValue(3, 11, "44");
  Send(grid, wxEVT_GRID_CELL_CHANGED, 3, 11);
  EXPECT_EQ(nets.GetNet(2)->GetGroup(), group);
  EXPECT_TRUE(RunEventsUntil([grid] { return grid->GetCellValue(2, 1) == "V5"; }));  // back in net order

  SaveScreenshot(dlg, "netlist-table");
  CloseAndWait(slot);
}

// A width typed on a CurrentWidth cell with real keys: the key that opens the cell's list editor is the
// width's first character, not lost ("25 mil" read as "5 mil" lies in range and would be taken).
TEST_F(TablesDlgTest, NetlistTableTakesEveryTypedCharacterOfAWidth) {
  CNetArray& nets = doc->GetNetList();
  nets.AddNetWithRules("VCC", MmToUnits(0.2), MmToUnits(1.0), MmToUnits(0.2));
  wxWeakRef<CNetlistTableDlg> slot;
  CNetlistTableDlg* dlg = OpenNetlistTable(nullptr, *doc, slot);
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  CNetlistGridCtrl* grid = dlg->Grid();
  int row = 0;
  while (row < grid->GetNumberRows() && grid->GetCellValue(row, 1) != "VCC") ++row;
  ASSERT_LT(row, grid->GetNumberRows());
  dlg->Raise();
  grid->SetGridCursor(row, CNetlistTable::kColCurrentWidth);
  // The grid's cell window gets the focus so that the keys typed through the display reach the
  // grid.
  grid->GetGridWindow()->SetFocus();
  ASSERT_TRUE(RunEventsUntil([grid] { return grid->GetGridWindow()->HasFocus(); }));
  wxUIActionSimulator sim;
  ASSERT_TRUE(sim.Text("25 mil"));
  ASSERT_TRUE(RunEventsUntil([grid] { return grid->IsCellEditControlShown(); }));
  // GetCellEditor hands out a counted reference, and DecRef returns it. The grid still owns the
  // editor's control.
  wxGridCellEditor* cell = grid->GetCellEditor(row, CNetlistTable::kColCurrentWidth);
  wxComboBox* editor = dynamic_cast<wxComboBox*>(cell->GetControl());
  cell->DecRef();
  ASSERT_NE(editor, nullptr);
  // The wait lasts until the whole text has arrived before the value is compared.
  ASSERT_TRUE(RunEventsUntil([editor] { return editor->GetValue().EndsWith("mil"); })) << editor->GetValue();
  EXPECT_EQ(editor->GetValue(), "25 mil");
  // Turning the editor off commits its text, and the width then reaches the net as 25 mil.
  grid->DisableCellEditControl();
  RunEventsUntilQuiet();
  EXPECT_EQ(nets.GetNet(nets.GetNetIndex("VCC"))->GetCurPenWidth(), MilToUnits(25));
  CloseAndWait(slot);
}

TEST_F(TablesDlgTest, CleanRemovesTheUnusedShapeOnOk) {
  // The added shape is used by nothing. With Remove Shapes on by default it is dropped, and with
  // Remove Nets unchecked the design's two nets stay.
  EXPECT_TRUE(doc->GetCacheLibrary().AddShape("UNUSED"));
  WxBoardCleanDlg dlg(nullptr, *doc);
  const int code = RunDriven(dlg, [&] {
    EXPECT_TRUE(dlg.RemoveShapes()->GetValue());
    EXPECT_EQ(dlg.Border()->GetValue(), "0.150 mm");
    dlg.RemoveNets()->SetValue(false);
    SaveScreenshot(&dlg, "board-clean");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(doc->GetCacheLibrary().GetShapeCount(), 1);
  EXPECT_EQ(doc->GetNetList().GetSize(), 2);
}

TEST_F(TablesDlgTest, PadArrayStaysOpenOnATooLargeArrayAndPlacesOnOk) {
  CNet* net = doc->GetNetList().GetCurNet();
  const int points = net->GetPointCount();
  CDlgAddPadArray model(*doc);
  WxAddPadArrayDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.Field(4)->GetValue(), "8");
    // A 1000 by 1000 array is refused with one message. The 4 by 1 array is then placed, adding 4
    // points to the current net.
    dlg.Field(4)->SetValue("1000");
    dlg.Field(5)->SetValue("1000");
    dlg.OnOK();
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_EQ(shell.messages.size(), 1u);
    dlg.Field(4)->SetValue("4");
    dlg.Field(5)->SetValue("1");
    SaveScreenshot(&dlg, "pad-array");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(net->GetPointCount(), points + 4);
}

TEST_F(TablesDlgTest, CircularArrayCoilAndCopyArrayTakeTheirTexts) {
  CDlgAddPadArrayCircular circle;
  circle.Init(*doc);
  WxAddPadArrayCircularDlg circleDlg(nullptr, circle, *doc);
  EXPECT_EQ(RunDriven(circleDlg, [&] {
              // A count of 6 and the check box must come back as the count text and as rotation
              // increment.
              circleDlg.Field(6)->SetValue("6");
              circleDlg.Check()->SetValue(true);
              SaveScreenshot(&circleDlg, "pad-array-circular");
              circleDlg.OnOK();
            }),
            wxID_OK);
  EXPECT_EQ(circle.m_strCount, "6");
  EXPECT_TRUE(circle.m_bIncrementRotation);

  CPlaceCoilDlg coil;
  coil.Init(*doc);
  WxPlaceCoilDlg coilDlg(nullptr, coil, *doc);
  EXPECT_EQ(RunDriven(coilDlg, [&] {
              // 5000 windings are refused and the dialog stays open. The 3 typed next is taken.
              coilDlg.Field(2)->SetValue("5000");
              coilDlg.OnOK();
              EXPECT_TRUE(coilDlg.IsShown());
              coilDlg.Field(2)->SetValue("3");
              SaveScreenshot(&coilDlg, "place-coil");
              coilDlg.OnOK();
            }),
            wxID_OK);
  EXPECT_EQ(coil.m_strWindings, "3");

  CopyArrayRequest request;
  request.unit = 1;
  request.xDistance = request.yDistance = "50.800 mm";
  WxCopySelectedDlg copyDlg(nullptr, request);
  EXPECT_EQ(RunDriven(copyDlg, [&] {
              EXPECT_EQ(copyDlg.Increment()->GetValue(), "100");
              // 40 by 30 copies are refused. This refusal and the coil's one make the two messages
              // counted at the end, since shell is never reset during the test.
              copyDlg.Field(0)->SetValue("40");
              copyDlg.Field(1)->SetValue("30");
              copyDlg.OnOK();
              EXPECT_TRUE(copyDlg.IsShown());
              copyDlg.Field(0)->SetValue("3");
              copyDlg.Field(1)->SetValue("1");
              copyDlg.Increment()->SetValue("Default");
              SaveScreenshot(&copyDlg, "copy-array");
              copyDlg.OnOK();
            }),
            wxID_OK);
  EXPECT_EQ(request.columns, "3");
  EXPECT_EQ(request.increment, "Default");
  EXPECT_EQ(shell.messages.size(), 2u);
}

}  // namespace tables_dlg_test
