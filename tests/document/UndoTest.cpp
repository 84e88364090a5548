// Undo and redo snapshots: the list of at most six, the redo states an edit drops, and what a
// snapshot restores.
#include "DocFixture.h"
#include "document/Undo.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace undo_test {

class UndoTest : public DocTestBase {
 protected:
  UndoTest() : doc(MakeDoc()) {}

  // One editing operation: a snapshot, then a text, a net and a line added, all named after it.
  void Edit(const std::string& name) {
    doc->SaveUndo();
    CKyraxText text;
    text.SetText(name);
    text.SetLayer(21);
    doc->m_pTexts->AddText(&text);
    doc->m_pTexts->SelectAll(false);
    doc->m_pNets->AddNet(name);
    const int n = doc->m_pLines->GetSize();
    doc->m_pLines->StartPolyline(n * 1000, 0, n * 1000 + 500, 0, 21, 1, 0);
    doc->m_pLines->SelectAll(false);
  }

  // The edits the design holds, read from each collection (they must agree).
  std::string State() const {
    std::string texts;
    for (int i = 0; i < doc->m_pTexts->GetSize(); ++i) texts += doc->m_pTexts->GetText(i)->GetText();
    std::string nets;
    for (int i = 1; i < doc->m_pNets->GetSize(); ++i) nets += doc->m_pNets->GetNetName(i);
    EXPECT_EQ(texts, nets);
    EXPECT_EQ(doc->m_pLines->GetSize(), 2 * doc->m_pTexts->GetSize());
    return texts;
  }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(UndoTest, WorkedSequenceOfUndoAndRedo) {
  Edit("A");
  Edit("B");
  EXPECT_EQ(doc->GetUndoCount(), 2);
  EXPECT_EQ(doc->m_nUndoIndex, 1);
  EXPECT_TRUE(doc->m_bUndoExists);

  doc->Undo();  // keeps the state after B, returns to the one before B
  EXPECT_EQ(doc->GetUndoCount(), 3);
  EXPECT_EQ(doc->m_nUndoIndex, 1);
  EXPECT_EQ(State(), "A");
  doc->Undo();
  EXPECT_EQ(State(), "");
  EXPECT_FALSE(doc->CanUndo());
  doc->Redo();
  EXPECT_EQ(State(), "A");
  doc->Redo();
  EXPECT_EQ(State(), "AB");
  EXPECT_FALSE(doc->CanRedo());
  doc->Redo();  // at the newest snapshot: nothing
  EXPECT_EQ(State(), "AB");
  EXPECT_EQ(doc->m_nUndoIndex, 2);
}

TEST_F(UndoTest, AtMostSixSnapshotsAndFiveStepsBackFromTheSavedState) {
  const std::string names = "ABCDEFGH";
  for (char c : names) Edit(std::string(1, c));
  EXPECT_EQ(doc->GetUndoCount(), CKyraxDoc::kMaxUndo);
  EXPECT_EQ(State(), "ABCDEFGH");

  const char* expected[] = {"ABCDEFG", "ABCDEF", "ABCDE", "ABCD", "ABC"};
  for (const char* e : expected) {
    doc->Undo();
    EXPECT_EQ(State(), e);
    EXPECT_LE(doc->GetUndoCount(), CKyraxDoc::kMaxUndo);
  }
  EXPECT_FALSE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(State(), "ABC");
  doc->Undo();
  EXPECT_EQ(State(), "ABC");
  EXPECT_EQ(doc->m_nUndoIndex, -1);
}

TEST_F(UndoTest, NewEditAfterUndoDropsTheRedoStates) {
  Edit("A");
  Edit("B");
  Edit("C");
  doc->Undo();
  doc->Undo();
  EXPECT_EQ(State(), "A");
  Edit("X");
  EXPECT_FALSE(doc->CanRedo());
  doc->Redo();
  EXPECT_EQ(State(), "AX");
  doc->Undo();
  EXPECT_EQ(State(), "A");
  doc->Redo();
  EXPECT_EQ(State(), "AX");
}

TEST_F(UndoTest, NothingHappensWithoutSnapshotsOrWithoutArming) {
  doc->Undo();
  doc->Redo();
  EXPECT_EQ(doc->m_nUndoIndex, -1);
  EXPECT_FALSE(doc->IsModified());

  doc->AddUndo(0xFFFF);
  doc->AddUndoForSelection();
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_FALSE(doc->IsModified());

  doc->SaveUndo();
  EXPECT_EQ(doc->GetUndoCount(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_bBackupPending);
  EXPECT_FALSE(doc->m_bUndoArmed);
}

TEST_F(UndoTest, ASnapshotTakenWithOnlyAComponentSelectedRestoresEveryCollection) {
  doc->m_pComponents->AddNew();
  doc->m_pComponents->Select(0, true);
  doc->SaveUndo();
  EXPECT_EQ(doc->m_pUndoList[0]->GetFlags(), 0xFFFFu);

  doc->m_pComponents->AddNew();
  CKyraxText text;
  text.SetLayer(21);
  doc->m_pTexts->AddText(&text);
  doc->m_pNets->AddNet("N9");
  doc->m_pLines->StartPolyline(0, 0, 500, 0, 21, 1, 0);
  doc->Undo();
  EXPECT_EQ(doc->m_pComponents->GetSize(), 1);
  EXPECT_EQ(doc->m_pTexts->GetSize(), 0);
  EXPECT_EQ(doc->m_pNets->GetSize(), 1);
  EXPECT_EQ(doc->m_pLines->GetSize(), 0);
  // The restored copies know their document.
  EXPECT_EQ(doc->m_pComponents->GetDocument(), static_cast<ComponentServices*>(doc.get()));
  EXPECT_EQ(doc->m_pNets->GetDocument(), static_cast<INetListDocument*>(doc.get()));
  EXPECT_EQ(doc->m_pLines->GetDocument(), static_cast<LineDrawServices*>(doc.get()));
}

TEST_F(UndoTest, RestoreBringsBackWhatTheCollectionsDependOn) {
  doc->SetBoardRect(0, 0, 100000, 80000);
  doc->m_pPlanes.push_back(std::make_unique<CPour>(0, 1, 10, 10, 1, 20000, 50000, 0));
  doc->m_pPlanes[0]->Outline() = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
  doc->m_pPlanes[0]->AddHatchLine(DLine{0, 5, 1000, 5});
  doc->m_pCacheLib->AddShape("SO8");
  doc->m_pComponents->AddNewWithShape(0);
  doc->m_strNetlistPath = "/schematics/amp.net";
  doc->m_timeNetlist = 1000;
  doc->SaveUndo();

  // A board-wide change of everything a component's indexes and positions rely on, and a revised
  // netlist read.
  doc->m_pCacheLib->RemoveShape(0);
  doc->m_pCacheLib->AddShape("DIP14");
  doc->m_pCacheLib->AddShape("SO8");
  doc->m_pComponents->SetShapeIndex(0, 1);
  doc->SetBoardRect(0, 0, 80000, 100000);
  doc->m_pPlanes.clear();
  doc->m_nViewFlags |= CKyraxDoc::kViewMirror;
  doc->m_nCurPlane = 0;
  doc->m_nPickedComp = 0;
  doc->m_strNetlistPath = "/schematics/amp rev.b.net";
  doc->m_timeNetlist = 2000;

  doc->Undo();
  ASSERT_EQ(doc->m_pCacheLib->GetShapeCount(), 1);
  EXPECT_EQ(doc->m_pCacheLib->GetName(), "Cache");
  EXPECT_TRUE(doc->m_pCacheLib->IsDesignLibrary());
  EXPECT_EQ(doc->m_pComponents->GetShapeName(0), "SO8");
  EXPECT_EQ(doc->m_sizeBoard, CSize(100000, 80000));
  EXPECT_EQ(doc->m_aBoardOutline[2].GetPoint(), CPoint(100000, 80000));
  ASSERT_EQ(doc->m_pPlanes.size(), 1u);
  EXPECT_EQ(doc->m_pPlanes[0]->GetOutline().size(), 4u);
  EXPECT_EQ(doc->m_pPlanes[0]->GetHatchLines().size(), 1u);
  EXPECT_FALSE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_nPickedComp, 0);
  EXPECT_EQ(doc->m_strNetlistPath, "/schematics/amp.net");
  EXPECT_EQ(doc->m_timeNetlist, 1000);

  doc->Redo();
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), 2);
  EXPECT_EQ(doc->m_pComponents->GetShapeName(0), "SO8");
  EXPECT_TRUE(doc->m_pPlanes.empty());
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);  // no plane left to be current
  EXPECT_TRUE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_sizeBoard, CSize(80000, 100000));
  EXPECT_EQ(doc->m_strNetlistPath, "/schematics/amp rev.b.net");
  EXPECT_EQ(doc->m_timeNetlist, 2000);
}

TEST_F(UndoTest, EveryRestoreMarksTheDesignModified) {
  Edit("A");
  Edit("B");
  doc->Undo();
  doc->SetModifiedFlag(false);
  doc->m_bBackupPending = false;
  doc->Undo();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_bBackupPending);
  doc->SetModifiedFlag(false);
  doc->Redo();
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(UndoTest, ClearUndoForgetsEverySnapshot) {
  Edit("A");
  Edit("B");
  doc->Undo();
  doc->ClearUndo();
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_FALSE(doc->CanRedo());
  doc->Undo();
  doc->Redo();
  EXPECT_EQ(State(), "A");
  Edit("C");
  doc->Undo();
  EXPECT_EQ(State(), "A");
}

// A command that ended without changing the design: its steps go, with what they pushed out.
TEST_F(UndoTest, AStepThatChangedNothingGivesBackTheOldestStepAndTheModifiedFlag) {
  for (char c : std::string("ABCDEF")) Edit(std::string(1, c));
  doc->SettleUndo();
  doc->SetModifiedFlag(false);
  ASSERT_EQ(doc->GetUndoCount(), CKyraxDoc::kMaxUndo);
  doc->SaveUndo();  // the list is full: the oldest step goes for this one
  doc->SaveUndo();
  doc->SettleUndo();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoCount(), CKyraxDoc::kMaxUndo);
  for (int i = 0; i < 5; ++i) doc->Undo();
  EXPECT_EQ(State(), "A");
}

TEST_F(UndoTest, AStepThatChangedNothingLeavesRedoAsItWas) {
  Edit("A");
  Edit("B");
  doc->SettleUndo();
  doc->Undo();
  ASSERT_TRUE(doc->CanRedo());
  doc->SaveUndo();
  doc->SettleUndo();
  EXPECT_TRUE(doc->CanRedo());
  doc->Redo();
  EXPECT_EQ(State(), "AB");
}

// What tools move on a net without changing the design, or bring up to date only when an edit settles, is no
// change; a new track point is.
TEST_F(UndoTest, ANetsEditPositionPenAndExtentAreNoChangeItsCopperIs) {
  Edit("A");
  doc->SettleUndo();
  CNet* net = doc->m_pNets->GetNet(1);
  net->AddTrack(0, 0, 1000, 0, 1, 1);
  doc->SettleUndo();
  const int steps = doc->GetUndoCount();

  doc->SaveUndo();
  net = doc->m_pNets->GetNet(1);
  net->SetCursor(0);
  net->SetCurPen(0);
  net->CalcBoundingBox(&doc->GetNetDocument());
  doc->SettleUndo();
  EXPECT_EQ(doc->GetUndoCount(), steps);

  doc->SaveUndo();
  doc->m_pNets->GetNet(1)->AddTrackPoint(2000, 0, 1, 1);
  doc->SettleUndo();
  EXPECT_EQ(doc->GetUndoCount(), steps + 1);
}

// A command given up after its snapshot: the design is back, no step is left, redo and the modified flag are as
// they were.
TEST_F(UndoTest, RevertCommandPutsTheDesignBackWithoutAStep) {
  Edit("A");
  Edit("B");
  doc->SettleUndo();
  doc->Undo();
  doc->SetModifiedFlag(false);
  const int steps = doc->GetUndoCount();
  Edit("X");
  doc->RevertCommand();
  EXPECT_EQ(State(), "A");
  EXPECT_EQ(doc->GetUndoCount(), steps);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_TRUE(doc->CanRedo());
  doc->Redo();
  EXPECT_EQ(State(), "AB");
}

}  // namespace undo_test
