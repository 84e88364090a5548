// The bottom view's two modes and its visit of a violation; the left pane's component list.
#include "view/PaneModels.h"

#include <gtest/gtest.h>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"

namespace pane_models_test {

class PaneModelsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    doc->m_nClientWidth = 400;
    doc->m_nClientHeight = 300;
    doc->m_bShowBottomPane = true;
    doc->m_aBottomLines = {"first", "second"};
    doc->m_nUnits = 1;
  }
  void AddError(CPoint pos, int layer = 1) {
    CNetErrorRec e;
    e.layer = layer;
    e.objectA = "Track";
    e.posA = pos;
    e.objectB = "Via";
    doc->m_pNets->NetErrArrAdd(e);
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PaneModelsTest, BottomViewShowsViolationsWheneverThereAreSome) {
  CBottomView pane(*doc);
  EXPECT_EQ(pane.GetMode(), 1);
  EXPECT_EQ(pane.GetRow(1), std::vector<std::string>{"second"});
  EXPECT_FALSE(pane.OnClickLine(2));
  EXPECT_EQ(pane.GetCurRow(), 1);
  AddError(CPoint(100000, 200000));
  EXPECT_EQ(pane.GetMode(), 2);
  ASSERT_EQ(pane.GetRowCount(), 1);
  const auto row = pane.GetRow(0);
  ASSERT_EQ(row.size(), 10u);
  EXPECT_EQ(row[0], "1");
  EXPECT_EQ(row[3], "Track");
  EXPECT_EQ(row[4], "1.000 mm");
  EXPECT_TRUE(pane.GetRow(5).empty());
}

TEST_F(PaneModelsTest, ClickVisitsAViolation) {
  CBottomView pane(*doc);
  AddError(CPoint(100000, 200000));
  AddError(CPoint(300000, 400000));
  struct Case {
    int line;
    int zoomBefore, zoomAfter;
    int row;
  } cases[] = {
      {0, 6000, 4000, 0},  // the title line visits the first
      {2, 2000, 2000, 1},
      {9, 3000, 3000, 1},  // below the last: the last
  };
  for (const Case& c : cases) {
    doc->SetZoom(c.zoomBefore);
    ASSERT_TRUE(pane.OnClickLine(c.line));
    EXPECT_EQ(pane.GetCurRow(), c.row);
    EXPECT_EQ(doc->m_nZoom, c.zoomAfter);
    EXPECT_EQ(doc->GetTool(), ID_TRACKS_EDIT);
    EXPECT_EQ(doc->m_ptCursor, doc->m_pNets->GetError(c.row).posA);
    EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  }
  // A row left over from the message list visits nothing.
  pane.SetCurRow(7);
  EXPECT_FALSE(pane.GoToError());
  doc->m_bShowBottomPane = false;
  EXPECT_FALSE(pane.OnClickLine(1));
}

TEST_F(PaneModelsTest, KeysWalkTheViolationsAndReleasingOneVisitsIt) {
  CBottomView pane(*doc);
  for (int i = 0; i < 5; ++i) AddError(CPoint(100000 * (i + 1), 200000));
  struct Case {
    int vk;
    int row;      // after the key
    bool moved;
  } cases[] = {
      {40, 1, true},  {40, 2, true},  {38, 1, true}, {35, 4, true},  {40, 4, false},
      {33, 2, true},  {36, 0, true},  {38, 0, false}, {34, 2, true}, {37, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(pane.OnKeyDown(c.vk, 2), c.moved);
    EXPECT_EQ(pane.GetCurRow(), c.row);
    EXPECT_TRUE(pane.OnKeyUp(c.vk));
    EXPECT_EQ(doc->GetTool(), ID_TRACKS_EDIT);
    EXPECT_EQ(doc->m_ptCursor, doc->m_pNets->GetError(c.row).posA);
  }
  // Other keys visit nothing; the message lines are walked but visit nothing either.
  EXPECT_FALSE(pane.OnKeyUp(13));
  doc->m_pNets->NetErrArrRemoveAll();
  pane.SetCurRow(0);
  EXPECT_TRUE(pane.OnKeyDown(40, 2));
  EXPECT_EQ(pane.GetCurRow(), 1);
  EXPECT_FALSE(pane.OnKeyUp(40));
}

TEST_F(PaneModelsTest, LeftPanePicksComponentsForMoveRotate) {
  CLeftPane pane(*doc);
  doc->m_bShowLeftPane = true;
  ASSERT_GT(pane.GetRowCount(), 0);
  EXPECT_EQ(pane.GetMode(), 1);
  EXPECT_EQ(pane.GetRow(0)[1], doc->GetComponentReference(0));
  // Outside the Move/Rotate tool a click only moves the cursor row.
  pane.OnClickLine(1);
  EXPECT_EQ(doc->m_nPickedComp, -1);
  doc->SetTool(ID_COMP_MOVE_ROTATE);
  // A click on the title line picks row 0; on the board: edit state 1.
  pane.OnClickLine(0);
  EXPECT_EQ(pane.GetCurRow(), 0);
  EXPECT_EQ(doc->m_nPickedComp, 0);
  EXPECT_TRUE(doc->m_pComponents->GetComponent(0)->IsSelected());
  EXPECT_EQ(doc->GetEditState(), 1);
  EXPECT_EQ(pane.GetRow(0)[0], "");
  // Off the board: "+=" and the component waits for the board view.
  doc->SetBoardSize(10, 10);
  EXPECT_EQ(pane.GetRow(0)[0], "+=");
  pane.OnClickLine(99);  // below the last row: the last
  EXPECT_EQ(pane.GetCurRow(), pane.GetRowCount() - 1);
  EXPECT_EQ(doc->GetEditState(), CLeftPane::kEditPicked);
  // Double click: centred on the component, zoom at most 4000.
  doc->SetBoardSize(10000000, 8000000);
  doc->SetZoom(6000);
  ASSERT_TRUE(pane.CenterOnCurComponent());
  EXPECT_EQ(doc->m_nZoom, 4000);
  EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  EXPECT_EQ(doc->m_ptCursor, doc->m_pComponents->GetRectCenter(pane.GetCurRow()));
}

TEST_F(PaneModelsTest, LeftPaneKeysMoveTheRowWithinTheListAndActWhenReleased) {
  for (int i = 0; i < 14; ++i) {
    doc->m_pComponents->AddFromNetlist("10k", "R" + std::to_string(100 + i), 0, 1000000 * i, 0, 0, 0);
  }
  CLeftPane pane(*doc);
  doc->m_bShowLeftPane = true;
  const int last = pane.GetRowCount() - 1;
  ASSERT_GT(last, 10);
  struct Step {
    int vk;
    int row;
    bool moved;
  } steps[] = {{40, 1, true},  {38, 0, true},        {38, 0, false}, {35, last, last != 0},
               {40, last, false}, {36, 0, true},     {34, std::min(10, last), true},
               {33, 0, true},  {65, 0, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(pane.OnKeyDown(s.vk, 10), s.moved) << s.vk;
    EXPECT_EQ(pane.GetCurRow(), s.row) << s.vk;
  }
  // Released under Move/Rotate: the row's component is picked.
  doc->SetTool(ID_COMP_MOVE_ROTATE);
  pane.OnKeyDown(40, 10);
  pane.OnKeyUp(40);
  EXPECT_EQ(doc->m_nPickedComp, 1);
  EXPECT_EQ(pane.GetPrevRow(), 1);

  // Show ratsnest toggles the cursor row's component and nothing when the row names none.
  EXPECT_FALSE(pane.IsCurRowShowingRatsnest());
  doc->SettleUndo();
  pane.ToggleCurRowRatsnest();
  EXPECT_TRUE(doc->m_pComponents->GetComponent(1)->IsShowRatsnest());
  EXPECT_TRUE(pane.RowShowsRatsnest(1));
  // The design file keeps it: marked, and one Undo takes it back.
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_FALSE(doc->m_pComponents->GetComponent(1)->IsShowRatsnest());
  doc->Redo();
  EXPECT_TRUE(pane.RowShowsRatsnest(1));
  pane.SetCurRow(last + 5);
  pane.ToggleCurRowRatsnest();
  EXPECT_FALSE(pane.IsCurRowShowingRatsnest());
}

TEST_F(PaneModelsTest, PlacingListPrintsSixtyEightRowsAPageAndNothingForTheToDoList) {
  CLeftPane pane(*doc);
  doc->m_bShowLeftPane = true;
  const int start = doc->GetComponentCount();
  EXPECT_EQ(pane.GetPlacingPageCount(), start / 68 + 1);
  for (int i = start; i < 68; ++i) {
    doc->m_pComponents->AddFromNetlist("10k", "R" + std::to_string(200 + i), 0, 100000 * i, 0, 0, 0);
  }
  ASSERT_EQ(doc->GetComponentCount(), 68);
  // A multiple of 68 gives a last page with only header and footer.
  EXPECT_EQ(pane.GetPlacingPageCount(), 2);
  const std::vector<std::string> row = pane.GetPlacingRow(67);
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[0], "68");
  EXPECT_EQ(row[1], doc->m_pComponents->GetReference(67));
  EXPECT_EQ(row[6], "    0.000");
  EXPECT_EQ(row[7], "NO");
  EXPECT_TRUE(pane.GetPlacingRow(68).empty());

  // Page 1 holds the rows, page 2 only header and footer: less ink; page 3 does not exist.
  auto ink = [&](int page) {
    RasterSurface sheet(1240, 1754, 0xFFFFFF);
    RasterDC dc(sheet);
    if (!pane.PrintPlacingPage(dc, page, 150, 1240, 1754, "now", "1.0")) return -1;
    int n = 0;
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = 0; x < sheet.Width(); ++x) n += sheet.Pixel(x, y) != 0xFFFFFF;
    return n;
  };
  const int full = ink(1), empty = ink(2);
  EXPECT_GT(empty, 0);
  EXPECT_GT(full, 4 * empty);
  EXPECT_EQ(ink(3), -1);
  doc->SetTool(ID_TRACKS_ADD);
  EXPECT_EQ(pane.GetPlacingPageCount(), 0);
}

// The sheet's text is Windows-1252: the design's file name (the desktop's UTF-8) heads it in that text, letter for
// letter; a letter the text has not prints as '?', never as the bytes of its UTF-8.
TEST_F(PaneModelsTest, PlacingListHeaderNamesTheDesignInTheSheetsOwnText) {
  CLeftPane pane(*doc);
  doc->m_bShowLeftPane = true;
  const struct {
    const char* file;     // UTF-8, as the desktop names it
    const char* printed;  // Windows-1252
  } cases[] = {
      {"Prüfung",
       "Pr\xFC"
       "fung"},
      {"Übertrager",
       "\xDC"
       "bertrager"},
      {"Maß", "Ma\xDF"},
      {"Café é", "Caf\xE9 \xE9"},
      {"€ 5", "\x80 5"},
      {"Ãœ", "\xC3\x9C"},
      {" Netzteil Ü2 ",
       " Netzteil \xDC"
       "2 "},
      {"Ω-Filter", "?-Filter"},
      {"中文 Platine", "?? Platine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    doc->SetPathName(PathName::FromDesktop(std::string("/boards/") + c.file + ".PCB"), false);
    RecordingDC dc;
    ASSERT_TRUE(pane.PrintPlacingPage(dc, 1, 150, 1240, 1754, "now", "1.0"));
    const std::vector<DcRecord> texts = dc.RecordsOf(DcOp::TextOut);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, std::string("Placing Info: ") + c.printed);
  }
}

TEST_F(PaneModelsTest, BottomViewPrintsTheViolationTableAndNotTheMessages) {
  CBottomView view(*doc);
  EXPECT_EQ(view.GetPrintPageCount(), 0);  // messages do not print
  for (int i = 0; i < 70; ++i) AddError(CPoint(100000 * i, 0));
  ASSERT_EQ(view.GetMode(), 2);
  EXPECT_EQ(view.GetPrintPageCount(), 2);
  RasterSurface sheet(1240, 1754, 0xFFFFFF);
  RasterDC dc(sheet);
  EXPECT_FALSE(view.PrintPage(dc, 3, 150, 1240, 1754));
  ASSERT_TRUE(view.PrintPage(dc, 2, 150, 1240, 1754));
  int ink = 0;
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) ink += sheet.Pixel(x, y) != 0xFFFFFF;
  EXPECT_GT(ink, 0);  // the titles and the last two rows
}

TEST_F(PaneModelsTest, LeftPaneShowsTheToDoListInTrackTools) {
  CLeftPane pane(*doc);
  doc->m_bShowLeftPane = true;
  doc->SetTool(ID_TRACKS_EDIT);
  EXPECT_EQ(pane.GetMode(), 2);
  EXPECT_EQ(pane.GetRowCount(), static_cast<int>(doc->m_pNets->GetToDoLines().size()));
  EXPECT_EQ(pane.GetTitles()[1], "NetName");
  // An empty list or a row beyond it touches nothing.
  pane.SetCurRow(50);
  pane.SelectCurToDoLine();
  doc->SetTool(ID_VIEW_IDLE);
  EXPECT_EQ(pane.GetMode(), 1);
}

TEST(MiniViewScale, SmallestFittingScale) {
  struct Case {
    int64_t w, h;
    int cw, ch;
    bool heightToo;
    int64_t scale;
  } cases[] = {
      {10000000, 8000000, 100, 0, false, 99010},  // 10000000 / 99010 = 100
      {10000000, 8000000, 100, 50, true, 156863},  // the height decides: 8000000 / 156863 = 50
      {5000, 5000, 100, 100, true, 100},           // never below 100
      {10000001, 10, 100, 100, false, 99010},
  };
  for (const Case& c : cases) {
    const int64_t s = CMiniView::Scale(c.w, c.h, c.cw, c.ch, c.heightToo);
    EXPECT_EQ(s, c.scale) << c.w;
    // The same answer as counting up from 100.
    int64_t slow = 100;
    while (c.w / slow > c.cw || (c.heightToo && c.h / slow > c.ch)) ++slow;
    EXPECT_EQ(s, slow) << c.w;
  }
}

TEST_F(PaneModelsTest, MiniViewPaintsAndSteersTheBoard) {
  CMiniView mini(*doc);
  doc->SetBoardSize(10000000, 8000000);
  EXPECT_EQ(mini.WantedHeight(100), 80);  // 8000000 / 99010
  doc->SetBoardSize(10000000, 100000);
  EXPECT_EQ(mini.WantedHeight(100), CMiniView::kMinSize);
  doc->SetBoardSize(10000000, 8000000);
  doc->SetZoom(600);
  doc->SetScrollOffset(0, 0);
  RasterSurface surface(100, 80, 0);
  ASSERT_TRUE(mini.Paint(surface, 400, 300));
  // The board view's window (400 x 300 pixels at 600 units: 2 x 1 pixels here) over the board.
  for (CPoint p : {CPoint(99, 79), CPoint(0, 0)}) {
    const COLORREF want = p.x == 0 ? CMiniView::kWindowColor : CMiniView::kBoardColor;
    EXPECT_TRUE(surface.Pixel(p.x, p.y) == want || surface.Pixel(p.x, p.y) == 0xFFFFFFu) << p.x;
  }
  RasterSurface tiny(20, 80, 0);
  EXPECT_FALSE(mini.Paint(tiny, 400, 300));

  const int64_t s = CMiniView::Scale(10000000, 8000000, 100, 80, true);
  // A drag of 3 x 40 pixels is a click: centred on the point.
  ASSERT_TRUE(mini.OnButtonUp(CPoint(50, 0), CPoint(53, 40), 100, 80));
  EXPECT_EQ(doc->m_nZoom, 600);
  EXPECT_EQ(doc->BoardToPixel(CPoint(static_cast<int>(53 * s), static_cast<int>(40 * s))), CPoint(200, 150));
  // A dragged rectangle: the larger side fills 1000 pixels.
  ASSERT_TRUE(mini.OnButtonUp(CPoint(10, 10), CPoint(15, 16), 100, 80));
  EXPECT_EQ(doc->m_nZoom, 6 * s / 1000);
  doc->SetBoardSize(10000, 8000);  // scale 100: a 6 x 5 drag is 600 x 500 units
  ASSERT_TRUE(mini.OnButtonUp(CPoint(10, 10), CPoint(16, 15), 100, 80));
  EXPECT_EQ(doc->m_nZoom, 10);
  EXPECT_FALSE(mini.OnButtonUp(CPoint(0, 0), CPoint(1, 1), 20, 80));
}

}  // namespace pane_models_test
