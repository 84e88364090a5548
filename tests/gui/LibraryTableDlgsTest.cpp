// Padstack and shape table windows: opened from the view's commands on a fixture design, one window
// per view, closed through the owner after the close handler returned.
#include "ui/LibraryTableDlgs.h"

#include <wx/settings.h>
#include <wx/uiaction.h>

#include "SettledShot.h"
#include "dialogs/MyList.h"
#include "document/DocFixture.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"

namespace library_table_dlgs_test {


class LibraryTableDlgsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    auto lib = std::make_unique<CShapeLib>("EMPTY");
    libs.AddLibrary(std::move(lib));
  }
  // A picker answering with a fixed choice and counting how often it was asked.
  LibraryPicker Answer(int choice) {
    return [this, choice](wxWindow*, CMyList& list) {
      ++asked;
      lastItems = list.m_arrItems;
      lastCaption = list.m_strCaption;
      if (choice < 0) return static_cast<int>(wxID_CANCEL);
      list.m_nResult = choice;
      return static_cast<int>(wxID_OK);
    };
  }
  static void CloseAndWait(wxDialog* dlg) {
    dlg->Close();
    RunEventsUntil([dlg] { return !wxTheApp->IsScheduledForDestruction(dlg); });
  }

  std::unique_ptr<CKyraxDoc> doc;
  CShapeLibArray libs;
  int asked = 0;
  std::vector<std::string> lastItems;
  std::string lastCaption;
  WxAssertsAsFailures asserts_;
};

TEST_F(LibraryTableDlgsTest, PadstackTableOpensOnceAndShowsTheCacheReadOnly) {
  wxWeakRef<CPadstackTableDlg> window;
  EXPECT_FALSE(OpenPadstackTable(nullptr, *doc, &libs, window, Answer(-1)));
  EXPECT_FALSE(window);
  ASSERT_TRUE(OpenPadstackTable(nullptr, *doc, &libs, window, Answer(0)));
  EXPECT_EQ(lastItems, (std::vector<std::string>{"Cache", "EMPTY"}));
  EXPECT_EQ(lastCaption, "Select Library Group");
  ASSERT_TRUE(window);
  CPadstackTableDlg* dlg = window.get();
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  EXPECT_EQ(dlg->GetTitle(), "PadStack Table: Cache");
  CLibraryTableGrid* grid = dlg->Grid();
  EXPECT_EQ(grid->GetNumberCols(), 10);
  EXPECT_GT(grid->GetNumberRows(), 1);
  EXPECT_TRUE(grid->IsReadOnly(0, 2));
  // The cursor starts on the name of the default padstack of the pad usage.
  const CPadStackArray& stacks = doc->GetCacheLibrary().GetPadStacks();
  EXPECT_EQ(grid->GetCellValue(grid->GetGridCursorRow(), 2),
            wxString::FromUTF8(stacks.GetPadStackName(stacks.GetDefaultPadStack(doc->m_nPadComboMode))));
  // A second command only raises the window.
  ASSERT_TRUE(OpenPadstackTable(nullptr, *doc, &libs, window, Answer(1)));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(window.get(), dlg);
  SettledScreenshot(dlg, "padstack-table");
  CloseAndWait(dlg);
  EXPECT_FALSE(window);
}

TEST_F(LibraryTableDlgsTest, ShapeTableAsksEachTimeAndSkipsAnEmptyLibrary) {
  ASSERT_GT(doc->GetCacheLibrary().GetShapeCount(), 0);
  wxWeakRef<CShapeTableDlg> window;
  EXPECT_FALSE(OpenShapeTable(nullptr, *doc, &libs, window, Answer(1)));  // EMPTY has no shapes
  EXPECT_FALSE(window);
  ASSERT_TRUE(OpenShapeTable(nullptr, *doc, &libs, window, Answer(0)));
  EXPECT_EQ(lastCaption, "Select Shape Library Group");
  CShapeTableDlg* dlg = window.get();
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  EXPECT_EQ(dlg->GetTitle(), "Shape Table: Cache");
  CLibraryTableGrid* grid = dlg->Grid();
  EXPECT_EQ(grid->GetColLabelValue(6), "Pad/Layer");
  // It takes no typing, and does not look like a form to type into: no cell in a field's colour, no cell framed as
  // the one being edited.
  EXPECT_FALSE(grid->IsEditable());
  EXPECT_NE(grid->GetDefaultCellBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  EXPECT_EQ(grid->GetCellHighlightPenWidth(), 0);
  EXPECT_EQ(grid->GetCellHighlightROPenWidth(), 0);
  const CShapeLib& cache = doc->GetCacheLibrary();
  EXPECT_EQ(grid->GetCellValue(grid->GetGridCursorRow(), 1),
            wxString::FromUTF8(cache.GetShapeName(cache.GetCurrentShape())));
  // Asked again, the open window stays and keeps its library.
  ASSERT_TRUE(OpenShapeTable(nullptr, *doc, &libs, window, Answer(0)));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(window.get(), dlg);
  SettledScreenshot(dlg, "shape-table");
  CloseAndWait(dlg);
  EXPECT_FALSE(window);
}

// The hint over a cell names its column and row, in the columns that stay in view and in the
// scrolled part alike; the cell is the one the grid itself reports for a click at that point.
TEST_F(LibraryTableDlgsTest, ShapeTableHintsTheColumnAndRowUnderTheMouse) {
  auto lib = std::make_unique<CShapeLib>("ROWS");
  const int shape = lib->AddShape("SIL12").value();
  for (int pin = 0; pin < 12; ++pin) lib->AddShapePad(shape, pin * 254000, 0, 0, 0);
  libs.AddLibrary(std::move(lib));
  wxWeakRef<CShapeTableDlg> window;
  ASSERT_TRUE(OpenShapeTable(nullptr, *doc, &libs, window, Answer(2)));
  CShapeTableDlg* dlg = window.get();
  ASSERT_TRUE(RunEventsUntil([dlg] { return dlg->IsShownOnScreen(); }));
  CLibraryTableGrid* grid = dlg->Grid();
  ASSERT_EQ(grid->GetNumberRows(), 12);
  ASSERT_NE(grid->GetFrozenColGridWindow(), nullptr);
  // Small enough to scroll both ways.
  dlg->SetClientSize(grid->GetColSize(0) + grid->GetColSize(1) + 120, grid->GetColLabelSize() + 3 * 17 + 10);
  dlg->Layout();
  grid->Scroll(1, 1);
  RunEventsUntil([grid] { return grid->GetViewStart() == wxPoint(1, 1); }, 3000);

  wxGridCellCoords clicked(-1, -1);
  grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [&](wxGridEvent& e) { clicked = wxGridCellCoords(e.GetRow(), e.GetCol()); });
  wxUIActionSimulator mouse;
  for (wxWindow* cells : {grid->GetFrozenColGridWindow(), grid->GetGridWindow()}) {
    SCOPED_TRACE(cells == grid->GetGridWindow() ? "scrolled part" : "columns kept in view");
    const wxPoint at = cells->ClientToScreen(wxPoint(12, 20));
    mouse.MouseMove(at);
    ASSERT_TRUE(RunEventsUntil([&] { return !cells->GetToolTipText().empty(); }, 3000));
    clicked = wxGridCellCoords(-1, -1);
    mouse.MouseClick();
    ASSERT_TRUE(RunEventsUntil([&] { return clicked.GetRow() >= 0; }, 3000));
    EXPECT_EQ(cells->GetToolTipText(), CShapeTable::CellHint(clicked.GetCol(), clicked.GetRow()));
    EXPECT_EQ(grid->CellAtPoint(cells, cells->ScreenToClient(at)), clicked);
    EXPECT_GT(clicked.GetRow(), 0);  // scrolled down by one step
    EXPECT_EQ(clicked.GetCol() >= 2, cells == grid->GetGridWindow());
  }
  EXPECT_EQ(CShapeTable::CellHint(2, 13), "Col:2 Row:13");

  // Scrolled both ways, the first two columns stay in view.
  SettledScreenshot(dlg, "shape-table-scrolled");
  CloseAndWait(dlg);
}

}  // namespace library_table_dlgs_test
