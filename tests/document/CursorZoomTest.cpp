// The cursor, the rubber band, scrolling and the zoom commands.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "document/DocFixture.h"
#include "model/DrawRecArray.h"
#include "nets/NetArray.h"

namespace cursor_zoom_test {

// Every test gets an 800 x 600 pixel window with snapping off, so m_ptCursor follows m_ptMouseRaw
// exactly until a test calls SnapTo.
class CursorZoomTest : public DocTestBase {
 protected:
  CursorZoomTest() : doc(MakeDoc()) {
    doc->m_nClientWidth = 800;
    doc->m_nClientHeight = 600;
    doc->m_pGrids->SetCurSnap(false);
  }
  // Gives the current grid the same snap step on both axes and turns snapping on.
  void SnapTo(double step) {
    doc->m_pGrids->SetSnapStep(doc->m_pGrids->GetCurGrid(), step, step);
    doc->m_pGrids->SetCurSnap(true);
  }
  std::unique_ptr<CKyraxDoc> doc;
};

// The documented fit: count n up from 1 while the length does not fit.
int64_t LiteralFit(int64_t length, int64_t limit) {
  // Reference for the zoom fit. For example, length 100000 and limit 500 give n = 200, because
  // 100000 / 199 = 502 still exceeds 500. A length at or below the limit, negative ones included,
  // returns 1 at once.
  int64_t n = 1;
  while (length / n > limit) ++n;
  return n;
}

TEST_F(CursorZoomTest, MousePositionIsPixelTimesZoomMinusScroll) {
  doc->m_nZoom = 600;
  doc->m_ptScroll = CPoint(1000, -2000);
  EXPECT_TRUE(doc->SetMousePos(10, 20));
  // 10 * 600 - 1000 = 5000 and 20 * 600 + 2000 = 14000. The second call at the same pixel returns
  // false because nothing moved.
  EXPECT_EQ(doc->m_ptMouseRaw, CPoint(10 * 600 - 1000, 20 * 600 + 2000));
  EXPECT_EQ(doc->m_ptCursor, doc->m_ptMouseRaw);
  EXPECT_FALSE(doc->SetMousePos(10, 20));

  SnapTo(10000);
  doc->SetMousePos(10, 20);
  // With a 10000 step the raw point (5000, 14000) lands on (10000, 10000), and BoardToPixel maps
  // the raw point back to the pixel.
  EXPECT_EQ(doc->m_ptCursor, CPoint(10000, 10000));
  EXPECT_EQ(doc->BoardToPixel(CPoint(10 * 600 - 1000, 20 * 600 + 2000)), CPoint(10, 20));

  // Far pixels at a large zoom stay in range instead of wrapping.
  doc->m_nZoom = 100000;
  // 1000000 * 100000 exceeds 32 bits, so x is expected to clamp at INT32_MAX.
  doc->SetMousePos(1000000, -1000000);
  EXPECT_EQ(doc->m_ptMouseRaw.x, INT32_MAX);
  EXPECT_LT(doc->m_ptMouseRaw.y, 0);
}

TEST_F(CursorZoomTest, CursorKeysStepOneSnapStep) {
  // The 2500.7 step moves the cursor 2500 units per key, and the four corner codes move it one
  // step on both axes.
  SnapTo(2500.7);  // steps are truncated to whole units
  struct Case {
    int key, dx, dy;
  };
  const Case cases[] = {{0x25, -2500, 0}, {0x27, 2500, 0},     {0x26, 0, -2500},    {0x28, 0, 2500},
                        {0x24, -2500, -2500}, {0x21, 2500, -2500}, {0x22, 2500, 2500}, {0x23, -2500, 2500}};
  for (const Case& c : cases) {
    // Snapping is off for each key, yet the step is still the snap step. The cursor is reset so
    // that every case starts from (50000, 50000).
    doc->m_pGrids->SetCurSnap(false);
    doc->m_ptCursor = CPoint(50000, 50000);
    EXPECT_TRUE(doc->StepCursor(c.key));
    EXPECT_EQ(doc->m_ptCursor, CPoint(50000 + c.dx, 50000 + c.dy)) << c.key;
    // StepCursor keeps the old position in m_ptPrevCursor.
    EXPECT_EQ(doc->m_ptPrevCursor, CPoint(50000, 50000));
  }
  doc->m_ptPrevCursor = CPoint();
  // An unknown key returns false and touches neither point, so the cursor is still where the last
  // case left it.
  EXPECT_FALSE(doc->StepCursor('A'));
  EXPECT_EQ(doc->m_ptCursor, CPoint(50000 - 2500, 50000 + 2500));
  EXPECT_EQ(doc->m_ptPrevCursor, CPoint());
}

TEST_F(CursorZoomTest, ScrollingMarksTheDesignAndCentringPutsThePointMidWindow) {
  doc->MarkSaved();
  // A zero scroll is no change and leaves the saved state alone.
  EXPECT_FALSE(doc->ScrollBy(0, 0));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->ScrollBy(5, -7));
  EXPECT_EQ(doc->m_ptScroll, CPoint(5, -7));
  EXPECT_TRUE(doc->IsModified());

  doc->m_nZoom = 777;
  // The point lands at the window centre (400, 300). A second call with the same point returns
  // false.
  EXPECT_TRUE(doc->CenterOn(123456, -654321));
  EXPECT_EQ(doc->BoardToPixel(CPoint(123456, -654321)), CPoint(400, 300));
  EXPECT_FALSE(doc->CenterOn(123456, -654321));

  doc->m_sizeBoard = CSize(1000000, 10000);
  doc->m_nZoom = 1000;
  // The expected extent is the board width less 792 * zoom across, and 596 * zoom less the board
  // height down: 208000 by 586000.
  EXPECT_EQ(doc->GetScrollExtent(), CSize(1000000 - 792 * 1000, 596 * 1000 - 10000));
}

TEST_F(CursorZoomTest, ZoomCommandsFitTheBoard) {
  doc->m_nClientHeight = 500;
  doc->m_sizeBoard = CSize(100000, 100000);
  EXPECT_TRUE(doc->ZoomHeight());
  // 100000 / 500 gives n = 200, and ZoomHeight adds 50.
  EXPECT_EQ(doc->m_nZoom, 250);  // n = 200, plus 50

  // A board exactly as wide as the window at zoom 1: n = 1, trunc(1.1) = 1, stored as 10.
  doc->m_sizeBoard = CSize(800, 300);
  EXPECT_TRUE(doc->ZoomBoard());
  EXPECT_EQ(doc->m_nZoom, 10);
  // The offset is computed with n = 1, not the stored zoom.
  EXPECT_EQ(doc->m_ptScroll, CPoint(0, (500 - 300) >> 1));

  doc->m_sizeBoard = CSize(10000000, 8000000);
  doc->ZoomBoard();
  // The fits are 12500 across and 16000 down. The larger one times 1.1, truncated, gives 17600.
  const int n = static_cast<int>(std::max(LiteralFit(10000000, 800), LiteralFit(8000000, 500)) * 1.1);
  EXPECT_EQ(doc->m_nZoom, n);
  // Centred: the board's middle is about the window's middle.
  const CPoint mid = doc->BoardToPixel(CPoint(5000000, 4000000));
  EXPECT_NEAR(mid.x, 400, 2);
  EXPECT_NEAR(mid.y, 250, 2);

  doc->m_sizeBoard = CSize(0, 8000000);
  // A zero-width board is refused by both fits.
  EXPECT_FALSE(doc->ZoomBoard());
  EXPECT_FALSE(doc->ZoomWidth());
}

TEST_F(CursorZoomTest, TheFitAnswersWhatCountingUpAnswers) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> length(-1000, 3000000);
  std::uniform_int_distribution<int> client(1, 2000);
  for (int i = 0; i < 2000; ++i) {
    const int w = length(rng);
    // The height is made odd so it is never zero, and a zero width becomes 1. Negative widths give
    // n = 1, so the floor of 10 decides.
    const int h = length(rng) | 1;
    const int cw = client(rng);
    const int ch = client(rng);
    doc->m_sizeBoard = CSize(w == 0 ? 1 : w, h);
    doc->m_nClientWidth = cw;
    doc->m_nClientHeight = ch;
    doc->ZoomWidth();
    ASSERT_EQ(doc->m_nZoom, std::max<int64_t>(10, LiteralFit(doc->m_sizeBoard.cx, cw) + 50)) << w << " " << cw;
    doc->ZoomBoard();
    const int64_t n = std::max(LiteralFit(doc->m_sizeBoard.cx, cw), LiteralFit(h, ch));
    ASSERT_EQ(doc->m_nZoom, std::max<int64_t>(10, static_cast<int64_t>(static_cast<double>(n) * 1.1)));
  }
}

TEST_F(CursorZoomTest, AWindowOfNoSizeChangesNothing) {
  doc->m_sizeBoard = CSize(10000000, 8000000);
  doc->m_nZoom = 600;
  doc->m_rcZoom = CRect(0, 0, 100000, 100000);
  doc->MarkSaved();
  // A zero or negative client side makes every zoom command return false and leaves zoom, scroll
  // and the saved state untouched.
  for (CSize client : {CSize(0, 600), CSize(800, 0), CSize(-5, 600)}) {
    doc->m_nClientWidth = client.cx;
    doc->m_nClientHeight = client.cy;
    EXPECT_FALSE(doc->ZoomBoard());
    EXPECT_FALSE(doc->ZoomWidth());
    EXPECT_FALSE(doc->ZoomHeight());
    EXPECT_FALSE(doc->ZoomAll());
    EXPECT_FALSE(doc->ZoomWindow());
  }
  EXPECT_EQ(doc->m_nZoom, 600);
  EXPECT_EQ(doc->m_ptScroll, CPoint());
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(CursorZoomTest, ZoomAllTakesInObjectsOffTheBoard) {
  doc->m_sizeBoard = CSize(1000000, 1000000);
  // The track runs from -3000000 to 2000000 on a 1000000 board, so the fitted box is 5000000 wide:
  // 6250 * 1.1 = 6875.
  doc->m_pNets->AddTrackPointToCurNet(-3000000, 500000, 1, 1);
  doc->m_pNets->AddTrackPointToCurNet(2000000, 500000, 1, 1);
  EXPECT_TRUE(doc->ZoomAll());
  // Box -3 mm .. 2 mm wide: its centre -0.5 mm sits mid-window.
  const CPoint mid = doc->BoardToPixel(CPoint(-500000, 500000));
  EXPECT_NEAR(mid.x, 400, 1);
  EXPECT_NEAR(mid.y, 300, 1);
  EXPECT_EQ(doc->m_nZoom, static_cast<int>(LiteralFit(5000000, 800) * 1.1));
}

TEST_F(CursorZoomTest, ZoomWindowFillsTheWindowWithTheRectangleAndCentresIt) {
  doc->m_nZoom = 1000;
  doc->m_bZoomWindow = true;
  // 200 x 100 pixels at zoom 1000, dragged from the bottom right corner.
  doc->m_rcZoom = CRect(400000, 300000, 200000, 200000);
  doc->m_ptCursor = CPoint(400000, 300000);
  EXPECT_TRUE(doc->ZoomWindow());
  EXPECT_EQ(doc->m_nZoom, 250);  // factors 4 and 6: the smaller one
  EXPECT_FALSE(doc->m_bZoomWindow);
  // The cursor moves to the rectangle's centre, and ZoomWindow clears the zoom-window flag.
  EXPECT_EQ(doc->m_ptCursor, CPoint(300000, 250000));
  EXPECT_EQ(doc->BoardToPixel(CPoint(300000, 250000)), CPoint(400, 300));

  // Larger than the window: zoom out until it fits.
  doc->m_rcZoom = CRect(0, 0, 1000000, 200000);
  doc->m_nZoom = 1000;
  doc->ZoomWindow();
  // 1000000 units at zoom 1000 is 1000 pixels, so the zoom becomes 1000 * 1000 / 800 = 1250.
  EXPECT_EQ(doc->m_nZoom, 1250);

  doc->m_rcZoom = CRect(0, 0, 999, 50000);  // under one pixel wide
  // 999 units at zoom 1000 is under one pixel, so the command is refused.
  EXPECT_FALSE(doc->ZoomWindow());
}

TEST_F(CursorZoomTest, RubberBandFollowsTheToolsPoint) {
  doc->m_sizeBoard = CSize(1000000, 800000);
  doc->SetTool(CKyraxDoc::kToolAddRectPlane);
  doc->m_ptCursor = CPoint(-50000, 100000);
  doc->StartRubberBand();
  doc->m_ptCursor = CPoint(2000000, 900000);
  doc->UpdateRubberBand();
  EXPECT_TRUE(doc->IsRubberBandOn());
  EXPECT_TRUE(doc->IsUndoArmed());
  // With the plane tool the band follows the cursor and is clipped to the board: (-50000,
  // 100000)-(2000000, 900000) becomes (0, 100000)-(1000000, 800000). Starting a band also arms
  // undo.
  EXPECT_EQ(doc->m_rcBand, CRect(0, 100000, 1000000, 800000));

  doc->SetTool(CKyraxDoc::kToolSelect);
  // Changing the tool turns the band off.
  EXPECT_FALSE(doc->IsRubberBandOn());
  doc->m_ptMouseRaw = CPoint(100, 200);
  doc->m_ptCursor = CPoint(0, 0);
  doc->StartRubberBand();
  doc->m_ptMouseRaw = CPoint(50, 30000);
  doc->UpdateRubberBand();
  // With the select tool the band follows the raw mouse, unclipped and unordered until
  // NormalizeBand runs.
  EXPECT_EQ(doc->m_rcBand, CRect(100, 200, 50, 30000));
  EXPECT_FALSE(doc->NormalizeBand());  // 50 units wide
  EXPECT_EQ(doc->m_rcBand, CRect(50, 200, 100, 30000));
  doc->m_ptMouseRaw = CPoint(100, 250);
  // The band's right edge is exclusive.
  EXPECT_FALSE(doc->IsMouseInBand());  // the right edge is outside
  doc->m_ptMouseRaw = CPoint(99, 250);
  EXPECT_TRUE(doc->IsMouseInBand());

  doc->m_ptPrevCursor = CPoint(0, 0);
  doc->m_ptCursor = CPoint(10, -20);
  doc->MoveRubberBand();
  // The band moves by the cursor minus the previous cursor, (10, -20).
  EXPECT_EQ(doc->m_rcBand, CRect(60, 180, 110, 29980));
}

TEST_F(CursorZoomTest, SnapToItemOnlyCatchesObjectsInTheGridOffsetTool) {
  doc->m_ptCursor = CPoint(12345, 678);
  // Outside the grid-offset tool nothing snaps, but m_ptMoveOrigin still takes the cursor.
  EXPECT_FALSE(doc->SnapCursorToItem(false));
  EXPECT_EQ(doc->m_ptCursor, CPoint(12345, 678));
  EXPECT_EQ(doc->m_ptMoveOrigin, CPoint(12345, 678));

  doc->SetTool(CKyraxDoc::kToolSetGridOffset);
  doc->SetCurLayer(1);
  doc->UpdateLayerMask();
  doc->m_nSelectableLayers = 0xFFFFFFFF;
  doc->m_pNets->AddTrackPointToCurNet(0, 0, 1, 1);
  doc->m_pNets->AddTrackPointToCurNet(1000000, 0, 1, 1);
  doc->m_ptMouseRaw = CPoint(500000, 3000);
  // The track lies on y = 0. A mouse 3000 units off it snaps the cursor to y = 0, while one 900000
  // units off leaves the cursor where it was.
  EXPECT_TRUE(doc->SnapCursorToItem(false));
  EXPECT_EQ(doc->m_ptCursor.y, 0);
  doc->m_ptMouseRaw = CPoint(500000, 900000);
  doc->m_ptCursor = CPoint(7, 7);
  EXPECT_FALSE(doc->SnapCursorToItem(false));
  EXPECT_EQ(doc->m_ptCursor, CPoint(7, 7));
}



// An older-format importer that builds a board of its own size.
class SizedImport : public DesignImport, public DesignImportFactory {
 public:
  // Holds a reference to the caller's pointer, so the document it writes into can be set after
  // construction.
  explicit SizedImport(CKyraxDoc*& doc) : doc_(doc) {}
  bool Import(const std::string&) override {
    // Every import gives the target a 16000000 by 9000000 board.
    doc_->m_sizeBoard = CSize(16000000, 9000000);
    return true;
  }
  std::unique_ptr<DesignImport> MakePlyImport(CKyraxDoc&) override { return std::make_unique<SizedImport>(doc_); }
  std::unique_ptr<DesignImport> MakeLmcImport(CKyraxDoc&) override { return std::make_unique<SizedImport>(doc_); }

 private:
  CKyraxDoc*& doc_;
};

TEST_F(CursorZoomTest, AnImportedDesignIsZoomedToFit) {
  CKyraxDoc* target = nullptr;
  SizedImport imports(target);
  env.importers = &imports;
  auto imported = MakeDoc();
  // Set before opening, so the import sizes this document.
  target = imported.get();
  imported->m_nClientWidth = 800;
  imported->m_nClientHeight = 600;
  ASSERT_TRUE(imported->OnOpenDocument(PathName::FromDesktop("/d/old.PLY")));
  // The fits are 20000 across and 15000 down, and 20000 * 1.1 gives 22000.
  EXPECT_EQ(imported->m_nZoom, static_cast<int>(LiteralFit(16000000, 800) * 1.1));
}

}  // namespace cursor_zoom_test
