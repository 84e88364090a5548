// Undo and redo snapshots: the list of at most six, the redo states an edit drops, and what a
// snapshot restores.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "SourceTree.h"
#include "core/DesignVersions.h"
#include "core/GridArr.h"
#include "document/Undo.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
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
    AddUnmarked(name);
  }

  // Edit's change without its snapshot, as a dialog inside a held edit makes it.
  void AddUnmarked(const std::string& name) {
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
  EXPECT_EQ(doc->GetUndoIndex(), 1);
  EXPECT_GT(doc->GetUndoCount(), 0);

  doc->Undo();  // keeps the state after B, returns to the one before B
  EXPECT_EQ(doc->GetUndoCount(), 3);
  EXPECT_EQ(doc->GetUndoIndex(), 1);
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
  EXPECT_EQ(doc->GetUndoIndex(), 2);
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
  // Undo past the oldest state changes nothing, and Redo still goes forward from it.
  doc->Undo();
  EXPECT_EQ(State(), "ABC");
  doc->Undo();
  EXPECT_EQ(State(), "ABC");
  EXPECT_EQ(doc->GetUndoIndex(), 0);
  doc->Redo();
  EXPECT_EQ(State(), "ABCD");
}

// A command that fails half-way through its step: the exception goes on to the caller (which reports it), and the
// change made before the failure is a step of its own, so one Undo gives back the design exactly as the command found
// it and the step before stays.
TEST_F(UndoTest, ACommandThatFailsHalfWayIsAStepUndoTakesBackWhole) {
  Edit("A");
  doc->SettleUndo();
  EXPECT_THROW(doc->RunAsUndoStep([this] {
    CKyraxText text;
    text.SetText("B");
    text.SetLayer(21);
    doc->m_pTexts->AddText(&text);
    doc->m_pNets->AddNet("B");
    throw std::runtime_error("failed half-way");
  }),
               std::runtime_error);
  EXPECT_FALSE(doc->HoldsAnEditStep());
  doc->Undo();
  EXPECT_EQ(doc->m_pTexts->GetSize(), 1);
  EXPECT_EQ(doc->m_pNets->GetSize(), 2);
  EXPECT_EQ(State(), "A");
  doc->Undo();
  EXPECT_EQ(State(), "");
}

// Called without the menu's enable rule (a key, a script), Undo and Redo keep their own preconditions.
TEST_F(UndoTest, UndoAndRedoPastEitherEndChangeNothing) {
  Edit("A");
  doc->Undo();
  EXPECT_EQ(State(), "");
  for (int i = 0; i < 3; ++i) doc->Undo();
  EXPECT_EQ(State(), "");
  EXPECT_GE(doc->GetUndoIndex(), 0);
  doc->Redo();
  EXPECT_EQ(State(), "A");
  for (int i = 0; i < 3; ++i) doc->Redo();
  EXPECT_EQ(State(), "A");
  doc->Undo();
  EXPECT_EQ(State(), "");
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

// An edit after a redo came back to the newest state is one step: the next undo goes on to the state before.
TEST_F(UndoTest, AnEditAfterARedoToTheNewestStateIsOneStep) {
  Edit("A");
  doc->Undo();
  doc->Redo();
  EXPECT_EQ(State(), "A");
  Edit("B");
  doc->Undo();
  EXPECT_EQ(State(), "A");
  doc->Undo();
  EXPECT_EQ(State(), "") << "the undo came back to the state it was at";
  doc->Redo();
  doc->Redo();
  EXPECT_EQ(State(), "AB");
  EXPECT_FALSE(doc->CanRedo());
}

TEST_F(UndoTest, NothingHappensWithoutSnapshotsOrWithoutArming) {
  doc->Undo();
  doc->Redo();
  EXPECT_EQ(doc->GetUndoIndex(), -1);
  EXPECT_FALSE(doc->IsModified());

  doc->AddUndo(0xFFFF);
  doc->AddUndoForSelection();
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_FALSE(doc->IsModified());

  doc->SaveUndo();
  EXPECT_EQ(doc->GetUndoCount(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_bBackupPending);
  EXPECT_FALSE(doc->IsUndoArmed());
}

TEST_F(UndoTest, ASnapshotTakenWithOnlyAComponentSelectedRestoresEveryCollection) {
  doc->m_pComponents->AddNew();
  doc->m_pComponents->Select(0, true);
  doc->SaveUndo();
  EXPECT_EQ(doc->GetUndoStep(0).GetFlags(), 0xFFFFu);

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
  EXPECT_TRUE(doc->m_pCacheLib->AddShape("SO8"));
  doc->m_pComponents->AddNewWithShape(0);
  doc->m_strNetlistPath = "/schematics/amp.net";
  doc->m_timeNetlist = 1000;
  doc->SaveUndo();

  // A board-wide change of everything a component's indexes and positions rely on, and a revised
  // netlist read.
  doc->m_pCacheLib->RemoveShape(0);
  EXPECT_TRUE(doc->m_pCacheLib->AddShape("DIP14"));
  EXPECT_TRUE(doc->m_pCacheLib->AddShape("SO8"));
  doc->m_pComponents->SetShapeIndex(0, 1);
  doc->SetBoardRect(0, 0, 80000, 100000);
  doc->m_pPlanes.clear();
  doc->m_nViewFlags |= CKyraxDoc::kViewMirror;
  doc->m_nCurPlane = 0;
  doc->m_nPickedComp = 0;
  doc->m_strNetlistPath = "/schematics/amp rev.b.net";
  doc->m_timeNetlist = 2000;
  // The library tables are windows that keep the design's library while the user undoes.
  const CShapeLib* library = doc->m_pCacheLib.get();

  doc->Undo();
  EXPECT_EQ(doc->m_pCacheLib.get(), library);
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
  EXPECT_EQ(doc->m_pCacheLib.get(), library);
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), 2);
  EXPECT_EQ(doc->m_pComponents->GetShapeName(0), "SO8");
  EXPECT_TRUE(doc->m_pPlanes.empty());
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);  // no plane left to be current
  EXPECT_TRUE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_sizeBoard, CSize(80000, 100000));
  EXPECT_EQ(doc->m_strNetlistPath, "/schematics/amp rev.b.net");
  EXPECT_EQ(doc->m_timeNetlist, 2000);
}

// Short of the design as its file holds it (a test below).
TEST_F(UndoTest, EveryRestoreMarksTheDesignModified) {
  Edit("A");
  Edit("B");
  Edit("C");
  doc->Undo();
  doc->MarkSaved();
  doc->m_bBackupPending = false;
  doc->Undo();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_bBackupPending);
  doc->MarkSaved();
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
  doc->MarkSaved();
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
  doc->MarkSaved();
  const int steps = doc->GetUndoCount();
  Edit("X");
  doc->RevertHeldEdit();
  EXPECT_EQ(State(), "A");
  EXPECT_EQ(doc->GetUndoCount(), steps);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_TRUE(doc->CanRedo());
  doc->Redo();
  EXPECT_EQ(State(), "AB");
}

}  // namespace undo_test

namespace undo_test {

// Every kind of setting the design file stores, each changed the way its command changes it.
struct SettingsChange {
  const char* what;
  std::function<void(CKyraxDoc&)> change;
};

const std::vector<SettingsChange>& SettingsChanges() {
  static const std::vector<SettingsChange> cases = {
      {"a layer disabled", [](CKyraxDoc& d) { d.GetLayerArray().GetLayer(3)->SetEnabled(false); }},
      {"a colour", [](CKyraxDoc& d) { d.m_aColors[2][1] ^= 0x010101; }},
      {"a highlight colour", [](CKyraxDoc& d) { d.m_aColors[3][5] ^= 0x010101; }},
      {"a print colour", [](CKyraxDoc& d) { d.m_aColors[4][7] ^= 0x010101; }},
      {"a display set added",
       [](CKyraxDoc& d) { d.m_pDisplaySets->GetJob(0)->m_aRecords.push_back(std::make_unique<COutputRec>()); }},
      {"an output job added", [](CKyraxDoc& d) { d.m_pOutputJobs->m_aJobs.push_back(std::make_unique<COutput>()); }},
      {"a snap grid", [](CKyraxDoc& d) { d.GetGrids().SetSnapStep(1, 12345.0, 12345.0); }},
      {"a display grid", [](CKyraxDoc& d) { d.GetGrids().SetDisplayStep(0, 54321.0, 54321.0); }},
      {"the unit", [](CKyraxDoc& d) { d.m_nUnits = d.m_nUnits == 1 ? 2 : 1; }},
      {"a net group's space", [](CKyraxDoc& d) { d.m_aGroupMinSpace[2] = 30000; }},
      {"the selection filter", [](CKyraxDoc& d) { d.m_nSelFilter ^= 0x4; }},
      {"45-degree tracks", [](CKyraxDoc& d) { d.m_bPenstyle45 = !d.m_bPenstyle45; }},
      {"the design rule check", [](CKyraxDoc& d) { d.m_bDrcActive = !d.m_bDrcActive; }},
      {"the ratsnest", [](CKyraxDoc& d) { d.m_bRatsnestActive = !d.m_bRatsnestActive; }},
      {"the grid origin", [](CKyraxDoc& d) { d.m_nGridOriginX += 1000; }},
      {"the draw mode", [](CKyraxDoc& d) { d.m_nDrawMode = d.m_nDrawMode == 13 ? 15 : 13; }},
      {"the pin info", [](CKyraxDoc& d) { d.m_nPinInfoMode = d.m_nPinInfoMode == 1 ? 2 : 1; }},
      {"the pin font", [](CKyraxDoc& d) { d.m_lfPinFont.lfHeight += 3; }},
  };
  return cases;
}

// A step whose copper is as it was but whose settings are not changed the design: it keeps the changed mark, so
// that closing asks.
TEST_F(UndoTest, AStepThatChangedOnlySettingsKeepsTheChangedMark) {
  std::vector<SettingsChange> cases = SettingsChanges();
  cases.push_back({"nothing", [](CKyraxDoc&) {}});
  for (const SettingsChange& c : cases) {
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign))) << c.what;
    d->SaveUndo();
    c.change(*d);
    d->SettleUndo();
    const bool changed = std::string(c.what) != "nothing";
    EXPECT_EQ(d->IsModified(), changed) << c.what;
    EXPECT_EQ(d->CanUndo(), changed) << c.what;
  }
}

// How the board is looked at (zoom, scroll, the current display set, the work layer) is kept in the file but is no
// change of the design. Each way a command ends (its steps settled, the command run as one step, the command given up)
// leaves no undo step for it; the mark stays as the command gave it.
TEST_F(UndoTest, AViewMovedIsNoUndoStepWhereverTheCommandEnds) {
  struct View {
    const char* what;
    bool marks;
    std::function<void(CKyraxDoc&)> change;
  };
  const View views[] = {
      {"zoom", true, [](CKyraxDoc& d) { d.SetZoom(d.GetZoom() * 2 + 10); }},
      {"scroll", false, [](CKyraxDoc& d) { d.SetScrollOffset(d.m_ptScroll.x + 1000, d.m_ptScroll.y + 2000); }},
      {"current display set",
       false,
       [](CKyraxDoc& d) {
         COutput& sets = *d.m_pDisplaySets->GetJob(0);
         sets.m_nCurRecord = sets.m_nCurRecord == 1 ? 2 : 1;
       }},
      // Each rewrites the user's own set, record 0, and makes it current.
      {"work layer by key", true, [](CKyraxDoc& d) { d.SetCurLayerByKey('2', false, false); }},
      {"work layer chosen again", true, [](CKyraxDoc& d) { d.SetCurLayer(d.GetCurLayer()); }},
  };
  enum class End { kSettled, kOneStep, kGivenUp };
  for (const View& v : views) {
    for (const End end : {End::kSettled, End::kOneStep, End::kGivenUp}) {
      SCOPED_TRACE(std::string(v.what) + " " + std::to_string(static_cast<int>(end)));
      auto d = MakeDoc();
      ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
      d->m_pDisplaySets->SetDefaultDisplaySets();
      d->m_pDisplaySets->GetJob(0)->m_nCurRecord = 1;
      d->MarkSaved();
      ASSERT_GE(d->m_pDisplaySets->GetJob(0)->GetRecordCount(), 3);
      const CUndo before(0xFFFF, *d);
      if (end == End::kOneStep) {
        d->RunAsUndoStep([&] { v.change(*d); });
      } else {
        d->SaveUndo();
        v.change(*d);
      }
      ASSERT_FALSE(before.SameView(*d));
      EXPECT_TRUE(before.SameDesign(*d));
      if (end == End::kGivenUp) {
        d->RevertHeldEdit();
      } else {
        d->SettleUndo();
        // However the command ended, the mark is the one it gave the design, not the one of its step that went.
        EXPECT_EQ(d->IsModified(), v.marks);
      }
      EXPECT_FALSE(d->CanUndo());
      EXPECT_EQ(d->GetUndoCount(), 0);
    }
  }
}

// Undo and redo clear the changed mark where they reach the design as its file holds it, and only there: a save makes
// the state it wrote that one, and a setting changed without a step of its own keeps the mark.
TEST_F(UndoTest, UndoAndRedoBackToTheSavedDesignClearTheMark) {
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  // Numbered as the first drawing numbers them, as every undo does.
  doc->RefreshToDoList();
  const int texts = doc->m_pTexts->GetSize();
  Edit("A");
  doc->SettleUndo();
  ASSERT_TRUE(doc->IsModified());
  const auto steps = [this](const std::string& moves) {
    std::string marks;
    for (const char move : moves) {
      move == 'u' ? doc->Undo() : doc->Redo();
      marks += doc->IsModified() ? '*' : '-';
    }
    return marks;
  };
  EXPECT_EQ(steps("urur"), "-*-*") << "back to the design as opened";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop((TestDir() / "saved.PCB").string())));
  Edit("B");
  doc->SettleUndo();
  ASSERT_EQ(doc->m_pTexts->GetSize(), texts + 2);
  EXPECT_EQ(steps("uurr"), "-*-*") << "back to the design as saved";
  EXPECT_EQ(steps("u"), "-");
  doc->m_nGridOriginX += 1000;
  EXPECT_EQ(steps("ru"), "**") << "a setting changed since the save";
  doc->m_nGridOriginX -= 1000;
  EXPECT_EQ(steps("ru"), "*-") << "the setting put back";
  // Undo does not put the view back: a zoom since the save is still to be saved.
  doc->Redo();
  doc->SetZoom(doc->m_nZoom * 2);
  EXPECT_EQ(steps("u"), "*") << "zoomed since the save";
}

// A save while a command holds its step (an edit a tool keeps going): the command's end is judged against the design
// as written. Given up after the save, the design is not what the file holds; finished as it was saved, it is.
TEST_F(UndoTest, ACommandSavedHalfWayEndsMarkedAsTheFileStandsToIt) {
  for (const bool givenUp : {true, false}) {
    SCOPED_TRACE(givenUp ? "given up" : "finished");
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->RefreshToDoList();
    doc->SaveUndo();
    CKyraxText text;
    text.SetText("HALF");
    text.SetLayer(21);
    doc->m_pTexts->AddText(&text);
    doc->m_pTexts->SelectAll(false);
    ASSERT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop((TestDir() / "half.PCB").string())));
    if (givenUp)
      doc->RevertHeldEdit();
    else
      doc->SettleUndo();
    EXPECT_EQ(doc->IsModified(), givenUp);
  }
}

// A step that changed only settings is taken back by Undo to the very settings the file holds, given back by Redo,
// and a command given up puts them back with the changed mark as it was.
TEST_F(UndoTest, UndoRedoAndRevertPutSettingsBackExactly) {
  for (const SettingsChange& c : SettingsChanges()) {
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign))) << c.what;
    // Numbered as the first drawing numbers them, as every undo does.
    d->RefreshToDoList();
    const DesignSettings saved = d->StoreSettings();
    const CUndo opened(0xFFFF, *d);
    d->SaveUndo();
    c.change(*d);
    d->SettleUndo();
    const DesignSettings changed = d->StoreSettings();
    ASSERT_NE(changed, saved) << c.what;
    d->Undo();
    EXPECT_EQ(d->StoreSettings(), saved) << c.what;
    EXPECT_TRUE(opened.SameDesign(*d)) << c.what;
    d->Redo();
    EXPECT_EQ(d->StoreSettings(), changed) << c.what;

    d->MarkSaved();
    const CommandStart start = d->StartCommand();
    c.change(*d);
    d->RevertCommand(start);
    EXPECT_EQ(d->StoreSettings(), changed) << c.what << ": revert";
    EXPECT_FALSE(d->IsModified()) << c.what << ": revert";
  }
}

// Every kind of setting, changed without a step after a step that switched other settings (a switch of its own and
// one switch in a word of switches): Undo takes back only the step's switches and Redo gives them back, and the
// later change stays through both.
TEST_F(UndoTest, UndoAndRedoKeepEverySettingChangedAfterTheStepWithoutOne) {
  const auto step = [](CKyraxDoc& d) {
    d.m_bPenstyle45 = !d.m_bPenstyle45;
    d.m_nSelFilter ^= 0x8;
  };
  for (const SettingsChange& c : SettingsChanges()) {
    if (std::string(c.what) == "45-degree tracks") continue;
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign))) << c.what;
    d->RefreshToDoList();
    d->RunAsUndoStep([&] { step(*d); });
    c.change(*d);
    const DesignSettings changed = d->StoreSettings();
    d->Undo();
    step(*d);
    EXPECT_EQ(d->StoreSettings(), changed) << c.what << ": undo took back more than the step";
    step(*d);
    d->Redo();
    EXPECT_EQ(d->StoreSettings(), changed) << c.what << ": redo";
  }
}

// Undo of an older step takes back what that step changed; a setting changed since without a step of its own stays.
TEST_F(UndoTest, UndoOfACopperStepKeepsASettingChangedWithoutAStep) {
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  const int texts = doc->m_pTexts->GetSize();
  doc->SaveUndo();
  doc->m_nUnits = doc->m_nUnits == 1 ? 2 : 1;
  doc->SettleUndo();
  const int units = doc->m_nUnits;
  Edit("A");
  doc->SettleUndo();
  doc->m_nGridOriginX += 1000;
  const int origin = doc->m_nGridOriginX;
  doc->Undo();
  EXPECT_EQ(doc->m_pTexts->GetSize(), texts);
  EXPECT_EQ(doc->m_nGridOriginX, origin);
  EXPECT_EQ(doc->m_nUnits, units);
  // The step before changed the unit: its undo takes the unit back.
  doc->Undo();
  EXPECT_NE(doc->m_nUnits, units);
}

// A step that changed one layer entry or a display set, and another of these, the work layer or the current net
// changed after it without a step: undo takes back only the step's own change and redo gives it back; the later change stays.
TEST_F(UndoTest, UndoKeepsALayerEntryTheWorkLayerAndTheCurrentNetChangedSince) {
  struct Change {
    const char* what;
    std::function<void(CKyraxDoc&)> change;
    std::function<int(CKyraxDoc&)> value;
  };
  const auto enable = [](int layer) {
    return Change{"a layer's enable",
                  [layer](CKyraxDoc& d) {
                    CLayer* l = d.m_pLayers->GetLayer(layer);
                    l->SetEnabled(!l->IsEnabled());
                  },
                  [layer](CKyraxDoc& d) { return d.m_pLayers->GetLayer(layer)->IsEnabled() ? 1 : 0; }};
  };
  const Change work{"the work layer", [](CKyraxDoc& d) { d.SetCurLayer(d.GetCurLayer() == 2 ? 3 : 2); },
                    [](CKyraxDoc& d) { return d.GetCurLayer(); }};
  const Change net{"the current net", [](CKyraxDoc& d) { d.m_pNets->SetCurNet(d.GetCurNetIndex() == 1 ? 0 : 1); },
                   [](CKyraxDoc& d) { return d.GetCurNetIndex(); }};
  const Change text{"a text added",
                    [](CKyraxDoc& d) {
                      CKyraxText t;
                      t.SetText("STEP");
                      t.SetLayer(21);
                      d.m_pTexts->AddText(&t);
                    },
                    [](CKyraxDoc& d) { return d.m_pTexts->GetSize(); }};
  // A set of the design's own: record 0 is the user's, which layer choices rewrite.
  const auto designSet = [](CKyraxDoc& d) { return d.m_pDisplaySets->GetJob(0)->GetRecord(1); };
  const Change textKind{"a display set's text kind",
                        [designSet](CKyraxDoc& d) {
                          COutputRec* rec = designSet(d);
                          rec->SetCompTextType(rec->GetCompTextType() == 1 ? 2 : 1);
                        },
                        [designSet](CKyraxDoc& d) { return designSet(d)->GetCompTextType(); }};
  const Change setLayers{"a display set's layers",
                         [designSet](CKyraxDoc& d) {
                           uint8_t& slot = designSet(d)->m_aLayers.back();
                           slot = slot == 24 ? 25 : 24;
                         },
                         [designSet](CKyraxDoc& d) { return int{designSet(d)->m_aLayers.back()}; }};
  const Change jobScale{"an output job's scale", [](CKyraxDoc& d) { d.m_pOutputJobs->GetJob(0)->m_dScale += 1.0; },
                        [](CKyraxDoc& d) { return static_cast<int>(d.m_pOutputJobs->GetJob(0)->m_dScale * 10); }};
  const Change jobName{"an output job's name", [](CKyraxDoc& d) { d.m_pOutputJobs->GetJob(0)->m_strName += "X"; },
                       [](CKyraxDoc& d) { return static_cast<int>(d.m_pOutputJobs->GetJob(0)->m_strName.size()); }};
  const auto gridSnap = [](int grid) {
    return Change{"a grid's snap", [grid](CKyraxDoc& d) { d.m_pGrids->SetSnap(grid, !d.m_pGrids->GetSnap(grid)); },
                  [grid](CKyraxDoc& d) { return d.m_pGrids->GetSnap(grid) ? 1 : 0; }};
  };
  const Change gridStep{"a grid's display step",
                        [](CKyraxDoc& d) {
                          double x = 0, y = 0;
                          d.m_pGrids->GetDisplayStep(1, &x, &y);
                          d.m_pGrids->SetDisplayStep(1, x * 2, y * 2);
                        },
                        [](CKyraxDoc& d) {
                          double x = 0, y = 0;
                          d.m_pGrids->GetDisplayStep(1, &x, &y);
                          return static_cast<int>(x);
                        }};
  const auto shownEnd = [](std::array<uint8_t, COutputRec::kSlotCount>& slots) {
    return std::find(slots.begin(), slots.end(), uint8_t{0});
  };
  const struct {
    Change step, since;
  } cases[] = {{enable(5), work},         {enable(5), enable(6)}, {enable(5), net},
               {text, net},               {setLayers, textKind},  {textKind, setLayers},
               {setLayers, work},         {jobScale, jobName},      {jobName, textKind},   {gridStep, gridSnap(0)},
               {gridSnap(0), gridSnap(2)}, {gridSnap(0), work}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step.what) + ", then " + c.since.what);
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    d->m_pDisplaySets->SetDefaultDisplaySets();
    ASSERT_GE(d->m_pDisplaySets->GetJob(0)->GetRecordCount(), 2);
    d->RefreshToDoList();
    d->m_pNets->SetCurNet(1);
    const int stepBefore = c.step.value(*d);
    d->RunAsUndoStep([&] { c.step.change(*d); });
    const int stepAfter = c.step.value(*d);
    ASSERT_NE(stepAfter, stepBefore);
    const int sinceBefore = c.since.value(*d);
    c.since.change(*d);
    d->SettleUndo();
    const int since = c.since.value(*d);
    ASSERT_NE(since, sinceBefore);
    ASSERT_TRUE(d->CanUndo());
    // The layer drawn on is always one the user sees.
    const auto workShown = [&] {
      auto& slots = d->m_pDisplaySets->GetCurRecord()->m_aLayers;
      return std::find(slots.begin(), shownEnd(slots), static_cast<uint8_t>(d->GetCurLayer())) != shownEnd(slots);
    };
    d->Undo();
    EXPECT_EQ(c.step.value(*d), stepBefore) << "undo";
    EXPECT_EQ(c.since.value(*d), since) << "undo";
    EXPECT_TRUE(workShown()) << "undo";
    d->Redo();
    EXPECT_EQ(c.step.value(*d), stepAfter) << "redo";
    EXPECT_EQ(c.since.value(*d), since) << "redo";
    EXPECT_TRUE(workShown()) << "redo";
  }
}

// The layer is in the shown set of the current display set.
bool ShownInCurrentSet(const CKyraxDoc& d, int layer) {
  const auto& slots = d.m_pDisplaySets->GetCurRecord()->m_aLayers;
  const auto end = std::find(slots.begin(), slots.end(), uint8_t{0});
  return std::find(slots.begin(), end, static_cast<uint8_t>(layer)) != end;
}

// A step hid a layer, and the user then made that layer the work layer with a key (no step): the layer drawn on is
// shown after undo and redo, whatever shown set the step brings back.
TEST_F(UndoTest, TheWorkLayerChosenSinceStaysShownThroughUndoOfTheShownSet) {
  auto d = MakeDoc();
  ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  const auto shown = [&](int layer) { return ShownInCurrentSet(*d, layer); };
  int hidden = 0;
  d->RunAsUndoStep([&] {
    auto& slots = d->m_pDisplaySets->GetCurRecord()->m_aLayers;
    const auto end = std::find(slots.begin(), slots.end(), uint8_t{0});
    const auto at = std::find_if(slots.begin(), end, [&](uint8_t l) {
      return l != d->GetCurLayer() && l <= 30 && d->m_pLayers->IsLayerEnabled(l);
    });
    ASSERT_NE(at, end);
    hidden = *at;
    std::rotate(at, at + 1, end);
    *(end - 1) = 0;
  });
  ASSERT_FALSE(shown(hidden));
  ASSERT_TRUE(d->SetCurLayer(hidden));
  d->SettleUndo();
  d->Undo();
  EXPECT_EQ(d->GetCurLayer(), hidden);
  EXPECT_TRUE(shown(hidden)) << "undo";
  d->Redo();
  EXPECT_EQ(d->GetCurLayer(), hidden);
  EXPECT_TRUE(shown(hidden)) << "redo";
}

// A step changed the display set's work layer with a text, and layer keys then hid the layer it had before: the work
// layer undo and redo bring back is shown.
TEST_F(UndoTest, AWorkLayerTakenBackIsShownWhateverTheKeysHidSince) {
  auto d = MakeDoc();
  ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  const auto shown = [&](int layer) { return ShownInCurrentSet(*d, layer); };
  ASSERT_TRUE(d->SetCurLayer(1));
  ASSERT_TRUE(d->SetCurLayer(2));
  ASSERT_TRUE(d->SetCurLayer(21));
  d->SettleUndo();
  d->RunAsUndoStep([&] {
    CKyraxText text;
    text.SetText("STEP");
    text.SetLayer(21);
    d->m_pTexts->AddText(&text);
    d->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 2;
  });
  d->SettleUndo();
  ASSERT_TRUE(d->SetCurLayer(0));
  ASSERT_TRUE(d->SetCurLayer(1));
  d->SettleUndo();
  ASSERT_FALSE(shown(21));
  ASSERT_FALSE(shown(2));
  d->Undo();
  EXPECT_EQ(d->GetCurLayer(), 21);
  EXPECT_TRUE(shown(21)) << "undo";
  d->Redo();
  EXPECT_EQ(d->GetCurLayer(), 2);
  EXPECT_TRUE(shown(2)) << "redo";
}

// An output record's layers are what its film holds: undo of a step on the output jobs gives no record its work
// layer, the way a display set taken back is given it.
TEST_F(UndoTest, UndoOfAnOutputJobStepLeavesEveryRecordsLayersAsTheyWere) {
  auto d = MakeDoc();
  ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  COutputArray& jobs = *d->m_pOutputJobs;
  ASSERT_GE(jobs.GetJobCount(), 1);
  COutputRec& film = *jobs.GetJob(0)->GetRecord(0);
  // A bottom film drawn with top copper as its work layer.
  d->RunAsUndoStep([&] {
    film.m_aLayers.fill(0);
    film.m_aLayers[0] = 2;
    film.m_nWorkLayer = 1;
  });
  d->SettleUndo();
  const auto before = film.m_aLayers;
  struct Case {
    const char* what;
    std::function<void()> step;
  };
  const Case cases[] = {
      {"another folder", [&] { jobs.GetJob(0)->m_strDirectory += "X"; }},
      {"the film renamed", [&] { film.m_strName += "X"; }},
      {"the film's layers changed", [&] { film.m_aLayers[1] = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d->RunAsUndoStep(c.step);
    d->SettleUndo();
    d->Undo();
    EXPECT_EQ(film.m_aLayers, before) << "undo";
    d->Redo();
    d->Undo();
    EXPECT_EQ(film.m_aLayers, before) << "redo, undo";
  }
}

// Whether every display set shows its work layer where it has room for it.
bool EveryWorkLayerShown(const CKyraxDoc& d) {
  const COutputArray& sets = *d.m_pDisplaySets;
  for (int j = 0; j < sets.GetJobCount(); ++j) {
    for (int r = 0; r < sets.GetJob(j)->GetRecordCount(); ++r) {
      const COutputRec& rec = *sets.GetJob(j)->GetRecord(r);
      const auto& slots = rec.m_aLayers;
      const auto end = std::find(slots.begin(), slots.end(), uint8_t{0});
      const int work = rec.m_nWorkLayer;
      if (work > 0 && work <= COutputRec::kMaxLayer && end != slots.end() &&
          std::find(slots.begin(), end, static_cast<uint8_t>(work)) == end)
        return false;
    }
  }
  return true;
}

// Where two sets of stored settings differ: the setting, its first differing byte and their sizes.
std::string Differences(const DesignSettings& a, const DesignSettings& b) {
  if (a.size() != b.size()) return "the number of settings";
  std::string text;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    const auto at = std::mismatch(a[k].begin(), a[k].end(), b[k].begin(), b[k].end());
    text += "setting " + std::to_string(k) + " at byte " + std::to_string(at.first - a[k].begin()) + " of " +
            std::to_string(a[k].size()) + " and " + std::to_string(b[k].size()) + "; ";
  }
  return text;
}

// Each byte of a stored design, changed: the design read from it, when it reads and stores differently, is never
// taken for the design a step was taken of. So no field the file stores, now or added later, escapes the compare,
// except where the window looks and what the tools hold, listed here.
// And where the settings it stores differ, undo from it to them puts back every one of them (the header fields as
// undo reads them, the layers, grids, output jobs and display sets entry by entry), and redo takes them away again.
// Every setting that holds something of the design is reached by some byte; only the format word and the
// window's settings, which undo stores as zeros, are never changed by one.
TEST_F(UndoTest, EveryStoredByteTakesPartInTheCompareAndTheMerge) {
  auto built = MakeDoc();
  ASSERT_TRUE(built->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  const std::vector<uint8_t> bytes = built->StoreDesign();
  auto a = MakeDoc();
  ASSERT_TRUE(a->LoadDesignBytes(bytes, "a"));
  // Where the window looks, the edit clock, and the nets' edit positions, current pens and extents.
  const auto normalise = [&](CKyraxDoc& d) {
    d.m_ptScroll = a->m_ptScroll;
    d.m_nZoom = a->m_nZoom;
    d.m_nEditTime = a->m_nEditTime;
    d.m_pNets->CalcBoundingBoxes();
    for (int n = 0; n < d.m_pNets->GetSize() && n < a->m_pNets->GetSize(); ++n) {
      d.m_pNets->GetNet(n)->SetCursor(a->m_pNets->GetNet(n)->GetCursor());
      d.m_pNets->GetNet(n)->SetCurPen(a->m_pNets->GetNet(n)->GetCurPen());
    }
  };
  normalise(*a);
  const std::vector<uint8_t> stored = a->StoreDesign();
  const CUndo step(0xFFFF, *a);
  ASSERT_TRUE(step.SameDesign(*a));
  const DesignSettings settings = a->StoreSettings();
  auto live = MakeDoc();
  ASSERT_TRUE(live->LoadDesignBytes(bytes, "live"));
  ASSERT_EQ(live->StoreSettings(), settings);
  std::vector<bool> reached(settings.size(), false);
  // Every byte, most of them changed in their lowest bit, counts and lengths in a higher one. Where the read puts the
  // change right or refuses it (a switch stored as a byte, a mode of two values), another bit is tried.
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::unique_ptr<CKyraxDoc> b;
    for (const uint8_t bit : {static_cast<uint8_t>(i % 3 == 0 ? 0x10 : 0x01), uint8_t{0x01}, uint8_t{0x02}}) {
      std::vector<uint8_t> changed = bytes;
      changed[i] ^= bit;
      b = MakeDoc();
      if (b->LoadDesignBytes(changed, "b")) {
        normalise(*b);
        if (b->StoreDesign() != stored) break;
      }
      b.reset();
    }
    if (!b) continue;
    // What the design does not hold of the file, the view state does.
    EXPECT_FALSE(step.SameDesign(*b) && step.SameView(*b)) << "byte " << i << " of " << bytes.size();

    const DesignSettings other = b->StoreSettings();
    if (other == settings) continue;
    // A display set whose work layer it does not show comes from no step: undo shows the layer drawn on (a test
    // above).
    if (!EveryWorkLayerShown(*b)) continue;
    for (size_t k = 0; k < settings.size(); ++k) {
      if (other[k] != settings[k]) reached[k] = true;
    }
    live->RestoreSettings(other, settings);
    EXPECT_EQ(Differences(live->StoreSettings(), other), "") << "undo to byte " << i << " of " << bytes.size();
    live->RestoreSettings(settings, other);
    ASSERT_EQ(Differences(live->StoreSettings(), settings), "") << "redo from byte " << i << " of " << bytes.size();
  }
  const auto zeros = [](const std::vector<uint8_t>& v) { return std::count(v.begin(), v.end(), 0) == std::ssize(v); };
  std::vector<uint8_t> formatWord(4);
  for (size_t k = 0; k < 4; ++k) formatWord[k] = static_cast<uint8_t>(kDesignVersionCurrent >> (8 * k));
  for (size_t k = 0; k < settings.size(); ++k) {
    if (zeros(settings[k]) || settings[k] == formatWord) continue;
    EXPECT_TRUE(reached[k]) << "no byte of the file changed setting " << k;
  }
}

}  // namespace undo_test

namespace undo_test {

// Sub-net numbers depend on the enabled copper layers. Numbers taken while layers were off and brought back by
// undo after they were on again are stale; the save must not store them, so that save, open and save again give
// the same bytes.
TEST_F(UndoTest, SubNetsNumberedWithOtherLayersAreRenumberedBeforeTheSave) {
  auto d = MakeDoc();
  ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  d->m_pNets->UpdateSubNets();
  const auto setCopper = [&](bool on) {
    for (int l = 1; l <= 16; ++l)
      if (CLayer* layer = d->GetLayerArray().GetLayer(l)) layer->SetEnabled(on);
  };
  setCopper(false);
  // An edit numbers its net again, with the layers as they are now.
  for (int n = 1; n < d->m_pNets->GetSize(); ++n) d->m_pNets->GetNet(n)->SetSubNetsDirty(true);
  d->m_pNets->UpdateSubNets();
  d->SaveUndo();
  ASSERT_TRUE(d->m_pNets->GetNet(0)->AddVia(123400, 56700, 0, 0, false));
  d->SettleUndo();
  setCopper(true);
  d->Undo();
  d->Redo();
  d->Undo();

  const std::string first = (TestDir() / "first.PCB").string();
  const std::string second = (TestDir() / "second.PCB").string();
  ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(first)));
  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(first)));
  ASSERT_TRUE(reopened->OnSaveDocument(PathName::FromDesktop(second)));
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(first), read(second));
}

// A step that no router settles (a table window's edit), then a command given up: the edit stays.
TEST_F(UndoTest, ACommandGivenUpLeavesAnEditBeforeItThatNoCommandSettled) {
  struct Case {
    const char* what;
    bool layer;
    bool selected;  // objects selected: the next change of the board takes its snapshot
  };
  for (const Case c : {Case{"layer renamed", true, false}, Case{"text added", false, false},
                       Case{"layer renamed with objects selected", true, true},
                       Case{"text added with objects selected", false, true}}) {
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    const int texts = d->m_pTexts->GetSize();
    if (c.selected) d->SetEditState(2);
    d->RunAsUndoStep([&] {
      if (c.layer) {
        d->GetLayerArray().RenameLayer(3, "KEEPME");
      } else {
        CKyraxText text;
        text.SetText("T");
        text.SetLayer(21);
        d->m_pTexts->AddText(&text);
        d->m_pTexts->SelectAll(false);
      }
    });
    const std::string name = d->GetLayerArray().GetLayerName(3);
    const CommandStart start = d->StartCommand();  // e.g. Settings/Pen Width, then Cancel
    d->RevertCommand(start);
    EXPECT_EQ(d->GetLayerArray().GetLayerName(3), name) << c.what;
    EXPECT_EQ(d->m_pTexts->GetSize(), texts + (c.layer ? 0 : 1)) << c.what;
    d->SetEditState(1);
    d->Undo();
    EXPECT_EQ(d->m_pTexts->GetSize(), texts) << c.what << ": undo takes the edit back";
  }
}

// The file always stores electrical objects switched on in the selection filter; an undo of another setting
// leaves that switch as the user set it.
TEST_F(UndoTest, UndoOfASettingLeavesTheElectricalFilterAsSet) {
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  constexpr unsigned kElectrical = 0x20000000;
  if (doc->IsSelFilter(kElectrical)) doc->RunAsUndoStep([&] { doc->ToggleSelFilter(kElectrical); });
  doc->SettleUndo();
  ASSERT_FALSE(doc->IsSelFilter(kElectrical));
  doc->RunAsUndoStep([&] { doc->m_nUnits = doc->m_nUnits == 1 ? 2 : 1; });
  doc->SettleUndo();
  doc->Undo();
  EXPECT_FALSE(doc->IsSelFilter(kElectrical));
}

// A snapshot shares a net's copy with an earlier one only while the net is exactly that copy. A net
// changed without a step (its edit position, pen, last hit sub-net are no change of the design) is
// copied again, or undoing the next step would bring back how the earlier step saw it.
TEST_F(UndoTest, AStepKeepsANetAsItWasWhenTheStepBegan) {
  struct Case {
    const char* what;
    std::function<void(CNet&)> change;
    std::function<int(const CNet&)> read;
  };
  const Case cases[] = {
      {"edit cursor", [](CNet& n) { n.SetCursor(0); }, [](const CNet& n) { return n.GetCursor(); }},
      {"current pen", [](CNet& n) { n.SetCurPen(0); }, [](const CNet& n) { return n.GetCurPen(); }},
      {"current sub-net", [](CNet& n) { n.SetCurSubNet(3); },
       [](const CNet& n) { return static_cast<int>(n.GetCurSubNet()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = MakeDoc();
    Edit("A");
    Edit("B");
    doc->SettleUndo();
    doc->SaveUndo();
    doc->m_pNets->GetNet(1)->AddTrack(0, 0, 1000, 0, 1, 1);
    doc->SettleUndo();
    // A step that leaves net 1 alone: its snapshot holds net 1 as the one before did.
    doc->SaveUndo();
    doc->m_pNets->GetNet(2)->AddTrack(0, 500, 1000, 500, 1, 1);
    doc->SettleUndo();

    CNet& net = *doc->m_pNets->GetNet(1);
    const int before = c.read(net);
    c.change(net);
    const int changed = c.read(net);
    ASSERT_NE(changed, before);
    doc->SaveUndo();
    doc->m_pNets->GetNet(2)->AddTrackPoint(2000, 500, 1, 1);
    doc->SettleUndo();
    doc->Undo();
    EXPECT_EQ(doc->m_pNets->GetNet(2)->GetPointCount(), 2);
    EXPECT_EQ(c.read(*doc->m_pNets->GetNet(1)), changed);
  }
}

// The nets copied at idle after an open serve the first step: it shares those that did not change
// since and copies the one that did, as it was when the step began.
TEST_F(UndoTest, TheFirstStepAfterAnOpenSharesTheNetsCopiedAtIdle) {
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  int changedNet = -1;
  for (int n = 1; n < doc->m_pNets->GetSize() && changedNet < 0; ++n) {
    if (doc->m_pNets->GetNet(n)->GetPointCount() >= 2) changedNet = n;
  }
  ASSERT_GE(changedNet, 1);
  doc->PrepareUndo();
  ASSERT_TRUE(doc->IsUndoPrepared());
  const CUndo::NetCopies seed = doc->UndoNetSeed();
  ASSERT_EQ(static_cast<int>(seed.size()), doc->m_pNets->GetSize());

  CNet& net = *doc->m_pNets->GetNet(changedNet);
  const int cursor = net.GetCursor() == 0 ? 1 : 0;
  net.SetCursor(cursor);
  const int zero = doc->m_pNets->GetNet(0)->GetPointCount();
  doc->SaveUndo();
  doc->m_pNets->GetNet(0)->AddTrack(0, 0, 1000, 0, 1, 1);
  doc->SettleUndo();

  ASSERT_EQ(doc->GetUndoCount(), 1);
  const CUndo::NetCopies& step = doc->GetUndoStep(0).GetNetCopies();
  ASSERT_EQ(step.size(), seed.size());
  for (size_t n = 0; n < seed.size(); ++n) {
    EXPECT_EQ(step[n] == seed[n], static_cast<int>(n) != changedNet) << "net " << n;
  }
  doc->Undo();
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointCount(), zero);
  EXPECT_EQ(doc->m_pNets->GetNet(changedNet)->GetCursor(), cursor);

  // Once the list has a step the idle copy goes; a list cleared gets a new one.
  doc->PrepareUndo();
  EXPECT_FALSE(doc->IsUndoPrepared());
  doc->ClearUndo();
  doc->PrepareUndo();
  EXPECT_TRUE(doc->IsUndoPrepared());
}


// A snapshot shares the components and planes of the one before while they are unchanged, from the copies made at
// idle after an open on. Each change of a part or of a plane, its fill too, is a copy of its own: Undo puts back the
// design as it was after the change, and then as before it.
TEST_F(UndoTest, ComponentsAndPlanesAreSharedBetweenSnapshotsOnlyWhileUnchanged) {
  struct Case {
    const char* name;
    std::function<void(CKyraxDoc&)> change;
    std::function<std::string(const CKyraxDoc&)> read;
  };
  const auto part = [](const CKyraxDoc& d) -> const CComponent& { return *d.m_pComponents->GetComponent(0); };
  const auto plane = [](const CKyraxDoc& d) -> const CPour& { return *d.m_pPlanes[0]; };
  const std::vector<Case> cases = {
      {"part moved", [](CKyraxDoc& d) { d.m_pComponents->GetComponent(0)->SetPosition(123000, 45000); },
       [&](const CKyraxDoc& d) { return std::to_string(part(d).GetPosition().x); }},
      {"part turned",
       [](CKyraxDoc& d) {
         CComponent& c = *d.m_pComponents->GetComponent(0);
         c.SetRotation(c.GetRotation() == 0 ? 45000 : 0);
       },
       [&](const CKyraxDoc& d) { return std::to_string(part(d).GetRotationWord()); }},
      {"part renamed", [](CKyraxDoc& d) { d.m_pComponents->GetComponent(0)->SetReference("X99"); },
       [&](const CKyraxDoc& d) { return part(d).GetTexts()[0]; }},
      {"part grouped", [](CKyraxDoc& d) { d.m_pComponents->GetComponent(0)->SetGroup(7); },
       [&](const CKyraxDoc& d) { return std::to_string(part(d).GetGroup()); }},
      {"plane filled", [](CKyraxDoc& d) { d.m_pPlanes[0]->AddFilledPolygon({{0, 0}, {500, 0}, {500, 500}}); },
       [&](const CKyraxDoc& d) { return std::to_string(plane(d).GetFilledPolygons().size()); }},
      {"plane hatched", [](CKyraxDoc& d) { d.m_pPlanes[0]->AddHatchLine(DLine{0, 9, 1000, 9}); },
       [&](const CKyraxDoc& d) { return std::to_string(plane(d).GetHatchLines().size()); }},
      {"plane outline", [](CKyraxDoc& d) { d.m_pPlanes[0]->Outline()[1] = {1500, 0}; },
       [&](const CKyraxDoc& d) { return std::to_string(plane(d).GetOutline()[1].x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    ASSERT_GT(doc->m_pComponents->GetSize(), 0);
    doc->m_pPlanes.push_back(std::make_unique<CPour>(0, 1, 10, 10, 1, 20000, 50000, 0));
    doc->m_pPlanes[0]->Outline() = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
    doc->PrepareUndo();
    int track = 0;
    const auto netStep = [&](const std::function<void()>& with) {
      doc->SaveUndo();
      with();
      doc->m_pNets->GetNet(0)->AddTrack(0, track, 1000, track, 1, 1);
      track += 1000;
      doc->SettleUndo();
    };
    const std::string before = c.read(*doc);
    netStep([&] { c.change(*doc); });
    const std::string after = c.read(*doc);
    ASSERT_NE(before, after);
    netStep([] {});
    netStep([] {});
    ASSERT_EQ(doc->GetUndoCount(), 3);
    const CUndo::Shared& second = doc->GetUndoStep(1).GetShared();
    const CUndo::Shared& third = doc->GetUndoStep(2).GetShared();
    EXPECT_EQ(third.components, second.components);
    EXPECT_EQ(third.planes, second.planes);
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(c.read(*doc), after);
    doc->Undo();
    EXPECT_EQ(c.read(*doc), before);
    doc->Redo();
    EXPECT_EQ(c.read(*doc), after);
  }
}

namespace command_under_way {

// The undo list and the command under way are one object of the document's own: none of what it keeps is a member
// anyone else can read or write, so a new route cannot push, join or settle a step but through the document's calls.
template <class D>
concept ReachesCommandState =
    requires(D& d) { d.m_pCommand; } || requires(D& d) { d.m_pUndoList; } || requires(D& d) { d.m_nUndoIndex; } ||
    requires(D& d) { d.m_aUndoPushes; } || requires(D& d) { d.m_pJoinFloor; } ||
    requires(D& d) { d.m_pSavedInCommand; } || requires(D& d) { d.m_bModifiedAtRest; } ||
    requires(D& d) { d.m_bNewPartFollows; } || requires(D& d) { d.m_bUndoArmed; } ||
    requires(D& d) { d.EndCommand; } || requires(D& d) { d.TakeBackUndoPush(); };
static_assert(!ReachesCommandState<CKyraxDoc>);

// Whatever a member, a friend or an accessor of the document is called, code can touch the command under way only
// where its class is complete: where document/CommandUnderWay.h is included, however deep. Only the document's own
// sources may, and no header, which would hand it to whoever includes that.
bool MayInclude(const std::string& file) {
  return file == "document/CommandUnderWay.cpp" || file == "document/CommandUnderWay.h" ||
         (file.starts_with("document/KyraxDoc") && file.ends_with(".cpp"));
}

// The files of the tree (as the sources read them) that reach the header through their includes, and may not.
std::vector<std::string> ReachedWrongly(const source_tree::Sources& sources) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::map<std::string, std::vector<std::string>> includes;
  for (const auto& [file, text] : sources) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (line.find("include") == std::string::npos || !std::regex_search(line, m, include)) continue;
      // Beside the file first, then from the root, as the compiler looks.
      const std::string beside =
          (std::filesystem::path(file).parent_path() / m[1].str()).lexically_normal().generic_string();
      includes[file].push_back(sources.count(beside) ? beside : m[1].str());
    }
  }
  std::vector<std::string> wrong;
  for (const auto& [file, text] : sources) {
    std::set<std::string> seen{file};
    std::vector<std::string> pending{file};
    bool reaches = false;
    while (!pending.empty() && !reaches) {
      const std::string at = pending.back();
      pending.pop_back();
      for (const std::string& next : includes[at]) {
        reaches = reaches || next == "document/CommandUnderWay.h";
        if (seen.insert(next).second) pending.push_back(next);
      }
    }
    if (reaches && !MayInclude(file)) wrong.push_back(file);
  }
  return wrong;
}

TEST(CommandUnderWayReach, OnlyTheDocumentsOwnSourcesSeeTheCommandUnderWay) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  const source_tree::Sources& sources = source_tree::ProgramSources();
  ASSERT_TRUE(sources.count("document/CommandUnderWay.h"));
  ASSERT_TRUE(sources.count("view/KyraxView.cpp"));
  EXPECT_EQ(ReachedWrongly(sources), std::vector<std::string>{});
  // Reached straight, or through a header of its folder by a relative name: that header and whoever includes it.
  const struct {
    const char* file;
    const char* line;
    std::vector<std::string> found;
  } cases[] = {
      {"view/KyraxView.cpp", "#include \"document/CommandUnderWay.h\"", {"view/KyraxView.cpp"}},
      {"document/ViewState.h", "#include \"CommandUnderWay.h\"",
       {"document/ViewState.h", "document/KyraxDoc.h", "view/KyraxView.cpp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    source_tree::Sources changed = sources;
    changed[c.file] += std::string("\n") + c.line + "\n";
    const std::vector<std::string> wrong = ReachedWrongly(changed);
    for (const std::string& f : c.found) EXPECT_NE(std::find(wrong.begin(), wrong.end(), f), wrong.end()) << f;
  }
}

}  // namespace command_under_way

// A held edit (a run under way) has taken its step; another command given meanwhile is part of that step, whichever
// way it changes the design: a step of its own would hold the edit half done, and its Undo would give a design the
// user never had.
TEST_F(UndoTest, ACommandGivenDuringAHeldEditJoinsTheEditsStep) {
  struct Way {
    const char* what;
    std::function<void()> command;
  };
  const Way ways[] = {
      {"a command that takes its own step, sent while the edit is held",
       [this] {
         const HeldEditJoin join = doc->JoinHeldEdit();
         Edit("C");
       }},
      {"a command sent while the edit is held that changes the design with neither a step nor a mark",
       [this] {
         const HeldEditJoin join = doc->JoinHeldEdit();
         AddUnmarked("C");
       }},
      {"a command that learns afterwards whether it changed the design",
       [this] {
         doc->RunAsUndoStep([this] { AddUnmarked("C"); });
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    doc = MakeDoc();
    Edit("A");
    ASSERT_TRUE(doc->SettleUndo());
    Edit("B");  // the held edit's step, not settled yet
    ASSERT_TRUE(doc->HoldsAnEditStep());
    const int steps = doc->GetUndoCount();

    way.command();
    EXPECT_EQ(doc->GetUndoCount(), steps);
    EXPECT_TRUE(doc->HoldsAnEditStep());
    EXPECT_TRUE(doc->HeldEditWasJoined());
    EXPECT_TRUE(doc->IsModified());

    EXPECT_TRUE(doc->SettleUndo());  // the edit ends
    EXPECT_EQ(State(), "ABC");
    doc->Undo();
    EXPECT_EQ(State(), "A");
    doc->Redo();
    EXPECT_EQ(State(), "ABC");
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(State(), "");
  }
}

// A command given during a held edit that ends the edit itself (a board transform ends a run, a tool chosen gives a
// new part up): the edit ends as its own end leaves it. What the command changes after is a step of its own where
// the edit went; where the edit's step stayed (a run's corners clicked), it joins that step, and one Undo gives back
// the design from before the edit, as for any command given during it.
TEST_F(UndoTest, ACommandThatEndsTheHeldEditItselfTakesAStepOfItsOwnAfterOrJoinsTheStepThatStayed) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "the edit settles" : "the edit is given up");
    doc = MakeDoc();
    Edit("A");
    ASSERT_TRUE(doc->SettleUndo());
    Edit("B");  // held
    doc->RunAsUndoStep([&] {
      if (kept) {
        doc->SettleUndo();
      } else {
        doc->RevertHeldEdit();
      }
      AddUnmarked("C");
    });
    const std::string ended = kept ? "AB" : "A";
    EXPECT_EQ(State(), ended + "C");
    EXPECT_FALSE(doc->HoldsAnEditStep());
    EXPECT_TRUE(doc->IsModified());
    doc->Undo();
    EXPECT_EQ(State(), "A");
    doc->Redo();
    EXPECT_EQ(State(), ended + "C");
  }
}

// The join lasts while the command does: once it has ended, the next command's step is its own again.
TEST_F(UndoTest, AJoinEndsWithItsCommand) {
  Edit("A");
  ASSERT_TRUE(doc->SettleUndo());
  Edit("B");
  { const HeldEditJoin join = doc->JoinHeldEdit(); }
  ASSERT_TRUE(doc->SettleUndo());
  const int steps = doc->GetUndoCount();
  Edit("C");
  EXPECT_EQ(doc->GetUndoCount(), steps + 1);
  EXPECT_TRUE(doc->SettleUndo());
  doc->Undo();
  EXPECT_EQ(State(), "AB");
}

// Where a command given during a held edit ends that edit itself, what it changes after is its own step, marked,
// however the command was given: through the router's join, or nested in another command that learns afterwards.
TEST_F(UndoTest, WhatACommandChangesAfterItEndedTheHeldEditIsItsOwnMarkedStep) {
  struct Way {
    const char* what;
    std::function<void()> command;
  };
  const Way ways[] = {
      {"given through the router, changing the design with neither step nor mark",
       [this] {
         const HeldEditJoin join = doc->JoinHeldEdit();
         doc->RevertHeldEdit();
         AddUnmarked("C");
       }},
      {"run as a step",
       [this] {
         doc->RunAsUndoStep([this] {
           doc->RevertHeldEdit();
           AddUnmarked("C");
         });
       }},
      {"run as a step inside another",
       [this] {
         doc->RunAsUndoStep([this] {
           doc->RunAsUndoStep([this] { doc->RevertHeldEdit(); });
           AddUnmarked("C");
         });
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    doc = MakeDoc();
    Edit("A");
    ASSERT_TRUE(doc->SettleUndo());
    doc->MarkSaved();
    Edit("B");  // held
    way.command();
    EXPECT_FALSE(doc->HoldsAnEditStep());
    EXPECT_EQ(State(), "AC");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->CanUndo());
    doc->Undo();
    EXPECT_EQ(State(), "A");
    EXPECT_FALSE(doc->IsModified());
    doc->Redo();
    EXPECT_EQ(State(), "AC");
    EXPECT_TRUE(doc->IsModified());
  }
}

// A command during a held edit that took a step and took it back again (a paste refused) joins nothing: the held edit
// given up goes whole, as if the command had never come.
TEST_F(UndoTest, AStepTakenAndTakenBackDuringAHeldEditJoinsNothing) {
  Edit("A");
  ASSERT_TRUE(doc->SettleUndo());
  doc->MarkSaved();
  const int steps = doc->GetUndoCount();
  Edit("B");
  {
    const HeldEditJoin join = doc->JoinHeldEdit();
    const auto before = doc->TakeUndoSnapshot();
    doc->SaveUndo();
    AddUnmarked("C");
    before->Restore(*doc);
  }
  EXPECT_FALSE(doc->HeldEditWasJoined());
  EXPECT_TRUE(doc->RevertHeldEdit());
  EXPECT_EQ(State(), "A");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoCount(), steps);
}

// The held edit given up after another command changed the design meanwhile: the edit's own change goes, the other
// stays as one step; where the other changed what the edit holds too, the edit is not given up.
TEST_F(UndoTest, AHeldEditGivenUpKeepsWhatAnotherCommandChangedElsewhere) {
  Edit("A");
  ASSERT_TRUE(doc->SettleUndo());
  doc->MarkSaved();
  doc->SaveUndo();
  ASSERT_TRUE(doc->m_pCacheLib->AddShape("HELD"));  // the held edit's change: a shape brought in
  doc->RunAsUndoStep([this] { doc->m_nUnits = (doc->m_nUnits + 1) % 3; });  // a setting elsewhere
  EXPECT_TRUE(doc->HeldEditWasJoined());
  ASSERT_TRUE(doc->RevertHeldEdit());
  EXPECT_EQ(doc->m_pCacheLib->FindShape("HELD"), -1);
  const int units = doc->m_nUnits;
  EXPECT_TRUE(doc->IsModified());
  doc->Undo();
  EXPECT_NE(doc->m_nUnits, units);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(State(), "A") << "the step took A back too";
  doc->Redo();
  EXPECT_EQ(doc->m_nUnits, units);
  EXPECT_EQ(doc->m_pCacheLib->FindShape("HELD"), -1);

  // Both in the library: neither can go alone.
  doc->SaveUndo();
  ASSERT_TRUE(doc->m_pCacheLib->AddShape("HELD"));
  doc->RunAsUndoStep([this] { EXPECT_TRUE(doc->m_pCacheLib->AddShape("OTHER")); });
  EXPECT_FALSE(doc->RevertHeldEdit());
  EXPECT_NE(doc->m_pCacheLib->FindShape("HELD"), -1);
  EXPECT_TRUE(doc->HoldsAnEditStep());
}

}  // namespace undo_test
