// Padstack and shape table windows: opened from the view's commands on a fixture design, one window
// per view, closed through the owner after the close handler returned.
#include "ui/LibraryTableDlgs.h"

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
    ASSERT_TRUE(doc->OnOpenDocument(kCurrentDesign));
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

}  // namespace library_table_dlgs_test
