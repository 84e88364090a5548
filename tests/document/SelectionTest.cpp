// The selection over all collections: band selection, moves, copies, arrays, deletion, mirroring
// and the board size from a band.
#include <gtest/gtest.h>

#include <set>

#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/NetRec.h"

namespace selection_test {

// One millimetre in design units. With m_nUnits = 1 the array dialog's "10" means 10 * kMm.
constexpr int kMm = 100000;

// Scripted copy-array dialog. It records the request the document offered. If answer is true it
// replaces the request with reply and accepts; otherwise it leaves the request alone and cancels.
class ScriptedCopyArray : public CopyArrayDialog {
 public:
  bool answer = true;
  CopyArrayRequest reply;
  CopyArrayRequest offered;
  bool Run(CopyArrayRequest& request) override {
    offered = request;
    if (answer) request = reply;
    return answer;
  }
};

class SelectionTest : public DocTestBase {
 protected:
  // The dialog goes into env before the document is made. The document is made with every
  // selectable-layer bit set, so layer 21 texts and layer 1 tracks are never filtered out.
  SelectionTest() {
    env.copyArrayDialog = &copyArray;
    doc = MakeDoc();
    doc->m_nSelectableLayers = 0xFFFFFFFF;
  }
  // Adds a text "T" on layer 21 and returns its index, the last in the array.
  int AddText(int x, int y) {
    CKyraxText t;
    t.SetText("T");
    t.SetLayer(21);
    t.SetPos(CPoint(x, y));
    doc->m_pTexts->AddText(&t);
    return doc->m_pTexts->GetSize() - 1;
  }
  // Compares positions without regard to order; equal positions collapse into one entry.
  std::set<std::pair<int, int>> TextPositions() const {
    std::set<std::pair<int, int>> s;
    for (int i = 0; i < doc->m_pTexts->GetSize(); ++i) {
      const CPoint p = doc->m_pTexts->GetText(i)->GetPos();
      s.insert({p.x, p.y});
    }
    return s;
  }

  ScriptedCopyArray copyArray;
  std::unique_ptr<CKyraxDoc> doc;
};

// Filter 0x10000400 lets texts through. The first band has its corners reversed, (6, 6) to (0, 0)
// mm, yet it selects the texts at 1 and 5 mm.
TEST_F(SelectionTest, BandSelectsByTheFilterAndCtrlTogglesKeepingTheRest) {
  doc->m_nSelFilter = 0x10000400;  // texts, non-electrical
  const int a = AddText(1 * kMm, 1 * kMm);
  const int b = AddText(5 * kMm, 5 * kMm);
  const int c = AddText(9 * kMm, 9 * kMm);
  doc->SelectAll(false);
  doc->m_rcBand = CRect(6 * kMm, 6 * kMm, 0, 0);
  doc->SelectInBand(false);  // the texts report no hit of their own
  EXPECT_TRUE(doc->m_pTexts->IsSelected(a));
  EXPECT_TRUE(doc->m_pTexts->IsSelected(b));

  doc->m_rcBand = CRect(4 * kMm, 4 * kMm, 10 * kMm, 10 * kMm);
  // With toggling, the band from 4 to 10 mm flips b off and c on, and a outside it keeps its
  // selection.
  doc->SelectInBand(true);
  EXPECT_TRUE(doc->m_pTexts->IsSelected(a));   // kept
  EXPECT_FALSE(doc->m_pTexts->IsSelected(b));  // toggled off
  EXPECT_TRUE(doc->m_pTexts->IsSelected(c));   // toggled on

  // Without the texts bit nothing is hit, and the old selection is gone.
  doc->m_nSelFilter = 0x10000004;
  EXPECT_FALSE(doc->SelectInBand(false));
  EXPECT_EQ(doc->GetSelCount(), 0);

  // Electrical points: the track point inside is hit.
  doc->m_nSelFilter = 0x20000001;
  doc->m_pNets->AddTrackPointToCurNet(5 * kMm, 5 * kMm, 1, 0);
  doc->m_pNets->AddTrackPointToCurNet(50 * kMm, 5 * kMm, 1, 1);
  doc->m_pNets->SelectAll(false);
  EXPECT_TRUE(doc->SelectInBand(false));
  EXPECT_EQ(doc->m_pNets->GetSelCount(), 1);
  EXPECT_EQ(doc->m_pTexts->GetSelCount(), 0);
}

// The plane is selected too, so the move runs over texts and planes. The cursor step (2, -1) mm
// takes the text from (1, 1) to (3, 0).
TEST_F(SelectionTest, MovesCarryEverySelectedKindAndTakeTheArmedSnapshot) {
  const int t = AddText(1 * kMm, 1 * kMm);
  doc->m_pPlanes.push_back(std::make_unique<CPour>());
  doc->m_pPlanes[0]->SetSelected(true);
  const int undoBefore = doc->GetUndoCount();
  doc->SetEditState(2);
  doc->m_ptPrevCursor = CPoint(0, 0);
  doc->m_ptCursor = CPoint(2 * kMm, -1 * kMm);
  doc->MoveSelectionByCursorStep();
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(3 * kMm, 0));
  // The first move in edit state 2 takes one undo snapshot.
  EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
  doc->MoveSelection(1, 1);  // the snapshot was taken once
  EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
  EXPECT_TRUE(doc->IsModified());
}

// The selection drawing passes over nets whose count says nothing is selected: a count behind its points would
// leave selected copper undrawn.
TEST_F(SelectionTest, EachNetsSelectedCountFollowsItsPointsThroughPicksCopiesMovesAndUndo) {
  // Counts each net's selected points directly and compares with the net's stored count after
  // every step.
  const auto expectCountsMatchPoints = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int n = 0; n < doc->m_pNets->GetSize(); ++n) {
      const CNet& net = *doc->m_pNets->GetNet(n);
      int selected = 0;
      for (const NetRec& p : net.GetPoints()) selected += p.IsSelected() ? 1 : 0;
      EXPECT_EQ(net.GetSelectedCount(), selected) << "net " << n;
    }
  };
  doc->m_pNets->AddTrackPointToCurNet(5 * kMm, 5 * kMm, 1, 0);
  doc->m_pNets->AddTrackPointToCurNet(50 * kMm, 5 * kMm, 1, 1);
  // The via at (6, 6) mm is also inside the band, so both kinds of point are counted.
  doc->m_pNets->AddViaToCurNet(6 * kMm, 6 * kMm, 0, 0, false);
  doc->m_pNets->SelectAll(false);
  doc->m_nSelFilter = 0x20000001;
  doc->m_rcBand = CRect(0, 0, 10 * kMm, 10 * kMm);
  ASSERT_TRUE(doc->SelectInBand(false));
  ASSERT_GT(doc->m_pNets->GetSelCount(), 0);
  expectCountsMatchPoints("band");

  ASSERT_TRUE(doc->CopySelection());
  expectCountsMatchPoints("copy in place");

  doc->SetEditState(2);
  doc->m_ptPrevCursor = CPoint(0, 0);
  doc->m_ptCursor = CPoint(2 * kMm, 0);
  doc->MoveSelectionByCursorStep();
  expectCountsMatchPoints("move");
  // Edit state 0 before Undo, so the move is ended before it is undone.
  doc->SetEditState(0);
  doc->Undo();
  expectCountsMatchPoints("undo");
  doc->Redo();
  expectCountsMatchPoints("redo");
}

// The origin is set with the cursor at (0, 0) before the 4 mm move. Cancel returns the text to (1,
// 1) mm, switches to the View tool, clears the selection and shows nothing.
TEST_F(SelectionTest, CancelMoveReturnsTheSelectionToItsStartAndComplainsOutsideSelect) {
  const int t = AddText(1 * kMm, 1 * kMm);
  doc->SetTool(CKyraxDoc::kToolSelect);
  doc->m_pTexts->Select(t, true);
  doc->m_ptCursor = CPoint(0, 0);
  doc->SetMoveOrigin();
  doc->SetEditState(2);
  doc->m_ptCursor = CPoint(4 * kMm, 0);
  doc->MoveSelection(4 * kMm, 0);
  doc->CancelMove();
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(1 * kMm, 1 * kMm));
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolView);
  EXPECT_EQ(doc->GetSelCount(), 0);
  EXPECT_TRUE(shell.messages.empty());

  // The first cancel left the View tool on, so this call shows its message.
  doc->CancelMove();  // the View tool: the message, then the same work
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"CKyraxDoc::CancelMove"});
}

// Each case starts from a fresh text array with one text. From the results: a 1 x 1 array, zero
// columns and negative rows are refused. 1000 cells (25 x 40) pass, but 1001 (7 x 143) fail. A
// 0.05 step fails with 3 columns but passes when it is the step of a single column. A 0 step
// passes for a single row.
TEST_F(SelectionTest, RectangularArrayLimits) {
  doc->m_nUnits = 1;  // mm
  struct Case {
    const char *columns, *dx, *rows, *dy;
    int result;
  };
  const Case cases[] = {
      {"1", "1", "1", "1", 0},      {"25", "1", "40", "1", 1}, {"7", "1", "143", "1", 0},
      {"3", "0.05", "1", "1", 0},   {"1", "0.05", "3", "1", 1}, {"0", "1", "5", "1", 0},
      {"2", "1", "-2", "1", 0},     {"2", "0.1", "1", "0", 1},
  };
  for (const Case& c : cases) {
    doc->m_pTexts = std::make_unique<CTextArray>();
    AddText(0, 0);
    copyArray.reply = {c.columns, c.dx, c.rows, c.dy, "0"};
    EXPECT_EQ(doc->CopySelectionArray(), c.result) << c.columns << "x" << c.rows << " " << c.dx;
    // On success the array holds columns x rows texts, original included; on refusal only the
    // original is left.
    const int cells = c.result ? std::atoi(c.columns) * std::atoi(c.rows) : 1;
    EXPECT_EQ(doc->m_pTexts->GetSize(), cells);
  }
  copyArray.answer = false;
  EXPECT_EQ(doc->CopySelectionArray(), 0);
  // The cancelled run was offered "2" columns, the columns of the last accepted reply.
  EXPECT_EQ(copyArray.offered.columns, "2");
}

TEST_F(SelectionTest, RectangularArrayPutsOneCopyInEveryCellAndLeavesTheOriginalsSelected) {
  doc->m_nUnits = 1;
  const int t = AddText(1 * kMm, 2 * kMm);
  // Three columns 10 mm apart, two rows 5 mm apart.
  copyArray.reply = {"3", "10", "2", "5", "0"};
  const int undoBefore = doc->GetUndoCount();
  ASSERT_EQ(doc->CopySelectionArray(), 1);
  std::set<std::pair<int, int>> expected;
  for (int i = 0; i < 2; ++i) {
    // Cell (i, j) sits at x = 1 + 10j mm and y = 2 + 5i mm, so cell (0, 0) is the original's own
    // position.
    for (int j = 0; j < 3; ++j) expected.insert({1 * kMm + j * 10 * kMm, 2 * kMm + i * 5 * kMm});
  }
  EXPECT_EQ(TextPositions(), expected);
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(1 * kMm, 2 * kMm));
  // The whole array takes one undo snapshot; the reference step stays 0 and the band is off.
  EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
  EXPECT_EQ(doc->m_pComponents->GetRefStep(), 0);
  EXPECT_FALSE(doc->IsRubberBandOn());
}

TEST_F(SelectionTest, CopyInPlaceMakesTheCopiesTheSelectionAndDeleteTakesAnUndo) {
  const int t = AddText(1 * kMm, 1 * kMm);
  doc->m_pPlanes.push_back(std::make_unique<CPour>());
  doc->m_pPlanes[0]->SetSelected(true);
  // The copies replace the originals as the selection. The plane copy's name begins "02. ".
  EXPECT_TRUE(doc->CopySelection());
  ASSERT_EQ(doc->m_pTexts->GetSize(), 2);
  EXPECT_FALSE(doc->m_pTexts->IsSelected(t));
  EXPECT_TRUE(doc->m_pTexts->IsSelected(1));
  ASSERT_EQ(doc->m_pPlanes.size(), 2u);
  EXPECT_FALSE(doc->m_pPlanes[0]->IsSelected());
  EXPECT_TRUE(doc->m_pPlanes[1]->IsSelected());
  EXPECT_EQ(doc->m_pPlanes[1]->GetName().substr(0, 4), "02. ");

  // DeleteSelectedCopy removes just the copies, leaving the one text and one plane.
  EXPECT_TRUE(doc->DeleteSelectedCopy());
  EXPECT_EQ(doc->m_pTexts->GetSize(), 1);
  EXPECT_EQ(doc->m_pPlanes.size(), 1u);

  const int undoBefore = doc->GetUndoCount();
  doc->m_pTexts->Select(t, true);
  doc->m_nPickedComp = 3;
  // Deleting returns 1, clears m_nPickedComp to -1 and takes one undo snapshot.
  EXPECT_EQ(doc->DeleteSelection(), 1);
  EXPECT_EQ(doc->m_pTexts->GetSize(), 0);
  EXPECT_EQ(doc->m_nPickedComp, -1);
  EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
}

TEST_F(SelectionTest, SnapToGridCentresTheLineAndTrackBoxOnTheGrid) {
  doc->m_pGrids->SetSnapStep(doc->m_pGrids->GetCurGrid(), kMm, kMm);
  doc->m_pGrids->SetCurSnap(true);
  // Only a text selected: no box, nothing moves.
  const int t = AddText(123456, 654321);
  // With only a text selected there is no box to snap: the result is 1 and nothing moves. With
  // nothing selected the result is 0.
  EXPECT_EQ(doc->SnapSelectionToGrid(), 1);
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(123456, 654321));
  doc->SelectAll(false);
  EXPECT_EQ(doc->SnapSelectionToGrid(), 0);

  doc->m_pNets->AddTrackPointToCurNet(120000, 40000, 1, 0);
  doc->m_pNets->AddTrackPointToCurNet(320000, 40000, 1, 1);
  doc->m_pNets->SelectAll(true);
  doc->m_pTexts->Select(t, true);
  // The track box spans 120000 to 320000 at y 40000. Its centre (220000, 40000) snaps to (200000,
  // 0), a shift of (-20000, -40000). That shift takes the text from (123456, 654321) to (103456,
  // 614321). The move origin is the snapped centre.
  EXPECT_EQ(doc->SnapSelectionToGrid(), 3);
  // Box centre (220000, 40000) goes to (200000, 0); everything selected moves with it.
  const CNet& net = *doc->m_pNets->GetNet(0);
  EXPECT_EQ(net.GetPointPos(0), CPoint(100000, 0));
  EXPECT_EQ(net.GetPointPos(1), CPoint(300000, 0));
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(103456, 614321));
  EXPECT_EQ(doc->m_ptMoveOrigin, CPoint(200000, 0));
}

TEST_F(SelectionTest, MirroringTwiceRestoresEveryCoordinateAndTheFlag) {
  doc->m_sizeBoard = CSize(50 * kMm, 40 * kMm);
  const int t = AddText(3 * kMm, 4 * kMm);
  doc->m_pNets->AddTrackPointToCurNet(2 * kMm, 5 * kMm, 1, 0);
  // On a 50 mm wide board x becomes 50 - x: the text goes 3 to 47 mm and the track point 2 to 48
  // mm. The point's layer goes from 1 to 2.
  doc->MirrorBoardTo(!doc->IsMirrorView());
  EXPECT_TRUE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos().x, 47 * kMm);
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointPos(0), CPoint(48 * kMm, 5 * kMm));
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointLayer(0), 2);
  doc->MirrorBoardTo(!doc->IsMirrorView());
  EXPECT_FALSE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(3 * kMm, 4 * kMm));
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointPos(0), CPoint(2 * kMm, 5 * kMm));
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointLayer(0), 1);
}

TEST_F(SelectionTest, BoardFromBandShiftsTheDesignToTheBandsCorner) {
  doc->m_nClientWidth = 800;
  doc->m_nClientHeight = 600;
  const int t = AddText(12 * kMm, 13 * kMm);
  doc->m_bRubberBandOn = true;
  // The band is refused: the text stays put, the band ends, and the board takes the size 1000 x
  // 800.
  doc->m_rcBand = CRect(10 * kMm, 10 * kMm, 14 * kMm, 20 * kMm);  // 4 x 10 mm: too narrow
  doc->SetBoardFromBand();
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(12 * kMm, 13 * kMm));
  EXPECT_EQ(doc->m_sizeBoard, CSize(1000, 800));

  doc->m_bRubberBandOn = true;
  // The reversed corners give a band from 10 to 40 mm by 10 to 30 mm, which is 30 x 20 mm. The
  // design shifts by (-10, -10) mm, so the text goes from (12, 13) to (2, 3).
  doc->m_rcBand = CRect(40 * kMm, 30 * kMm, 10 * kMm, 10 * kMm);
  doc->SetBoardFromBand();
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(doc->m_pTexts->GetText(t)->GetPos(), CPoint(2 * kMm, 3 * kMm));
  EXPECT_EQ(doc->m_sizeBoard, CSize(30 * kMm, 20 * kMm));
  // The outline is closed, with five points; point 2 is the far corner.
  ASSERT_EQ(doc->m_aBoardOutline.size(), 5u);
  EXPECT_EQ(doc->m_aBoardOutline[2].GetPoint(), CPoint(30 * kMm, 20 * kMm));
  EXPECT_GT(doc->m_nZoom, 10);
}

TEST_F(SelectionTest, BandShapesOnCopperAndOffIt) {
  doc->m_pGrids->SetCurSnap(false);
  doc->m_bRubberBandOn = true;
  doc->SetCurLayer(21);
  doc->m_rcBand = CRect(0, 0, 4 * kMm, 2 * kMm);
  // No ellipse off copper: no success, and the band ends.
  EXPECT_FALSE(doc->AddEllipseFromBand());
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(doc->m_nEditState, 1);
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointCount(), 0);

  doc->m_rcBand = CRect(0, 0, 4 * kMm, 2 * kMm);
  // On layer 21 the rectangle is five line points, closed, all selected, and the edit state
  // becomes 2.
  EXPECT_TRUE(doc->AddRectangleFromBand());
  EXPECT_EQ(doc->m_pLines->GetSize(), 5);
  EXPECT_EQ(doc->m_pLines->GetSelCount(), 5);
  EXPECT_EQ(doc->m_nEditState, 2);

  doc->SelectAll(false);
  doc->SetCurLayer(1);
  doc->m_bRubberBandOn = true;
  doc->m_rcBand = CRect(10 * kMm, 10 * kMm, 12 * kMm, 11 * kMm);
  EXPECT_TRUE(doc->AddEllipseFromBand());
  const CNet& net0 = *doc->m_pNets->GetNet(0);
  // A larger radius than 0.15 mm: a point every 2 degrees, 0 to 360, after the start.
  ASSERT_EQ(net0.GetPointCount(), 1 + 181);
  EXPECT_EQ(net0.GetPointPos(0), CPoint(11 * kMm, 11 * kMm));
  EXPECT_EQ(net0.GetPointPos(181), net0.GetPointPos(0));
  EXPECT_EQ(net0.GetPointLayer(90), 1);
  EXPECT_EQ(doc->m_pNets->GetSelCount(), 182);
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(doc->m_nEditState, 2);

  doc->m_bRubberBandOn = true;
  // The band is 99999 units wide, one unit short of 1 mm, so it is refused and the band ends.
  doc->m_rcBand = CRect(0, 0, 99999, 5 * kMm);  // under 1 mm wide
  EXPECT_FALSE(doc->AddRectangleFromBand());
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(doc->m_nEditState, 1);
}

}  // namespace selection_test
