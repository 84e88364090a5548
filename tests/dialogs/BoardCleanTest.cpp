// Clean: unused shapes, nets and padstacks go, components follow their shapes, holes get their
// ring, and the zero-size slots are emptied whatever was chosen.
#include "dialogs/BoardClean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace board_clean_test {


class BoardCleanTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  }
  // The padstacks a second design, opened as this one was, holds differently after the clean.
  int ChangedStacks() {
    auto fresh = MakeDoc();
    if (!fresh->OnOpenDocument(PathName::FromDesktop(kCurrentDesign))) return -1;
    const CPadStackArray& ours = doc->GetCacheLibrary().GetPadStacks();
    const CPadStackArray& theirs = fresh->GetCacheLibrary().GetPadStacks();
    int changed = 0;
    for (int s = 0; s < ours.GetCount(); ++s) {
      const int t = theirs.FindPadStack(ours.GetPadStack(s)->GetName());
      if (t < 0) return -1;
      for (int l = 0; l < CPadStack::kSlotCount; ++l) {
        if (!(ours.GetPadStack(s)->GetSlot(l) == theirs.GetPadStack(t)->GetSlot(l))) {
          ++changed;
          break;
        }
      }
    }
    return changed;
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST(BoardCleanShapes, UnusedShapesGoAndComponentsFollowTheirShapes) {
  CShapeLib lib("Cache");
  for (const char* name : {"S0", "S1", "S2", "S3", "S4"}) EXPECT_TRUE(lib.AddShape(name));
  lib.SetCurrentShape(4);
  CComponentArray comps;
  for (int shape : {3, 1, 3, 7, -1}) comps.AddNewWithShape(shape);
  EXPECT_EQ(CBoardCleanDlg::RemoveUnusedShapes(lib, comps), 3);
  ASSERT_EQ(lib.GetShapeCount(), 2);
  EXPECT_EQ(lib.GetShapeName(0), "S1");
  EXPECT_EQ(lib.GetShapeName(1), "S3");
  EXPECT_EQ(lib.GetCurrentShape(), 0);
  std::vector<int> shapes;
  for (int c = 0; c < comps.GetSize(); ++c) shapes.push_back(comps.GetShapeIndex(c));
  // Indexes outside the library were neither counted nor moved.
  EXPECT_EQ(shapes, (std::vector<int>{1, 0, 1, 7, -1}));

  // Every shape in use: all stay, the current shape still goes back to 0.
  lib.SetCurrentShape(1);
  EXPECT_EQ(CBoardCleanDlg::RemoveUnusedShapes(lib, comps), 0);
  EXPECT_EQ(lib.GetShapeCount(), 2);
  EXPECT_EQ(lib.GetCurrentShape(), 0);
}

TEST_F(BoardCleanTest, BorderChoicesFollowTheDisplayUnitSortedAsText) {
  struct Case {
    int unit;
    std::string first, chosen;
  };
  // Each shown to the decimals it needs to read back as itself.
  for (const Case& c : {Case{1, "0.100 mm", "0.150 mm"}, Case{0, "0.003937 inch", "0.0059055 inch"},
                        Case{2, "11.811 mil", "13.7795 mil"}}) {
    doc->m_nUnits = c.unit;
    CBoardCleanDlg dlg(*doc);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.BorderChoices().size(), 6u);
    EXPECT_EQ(dlg.BorderChoices()[0], c.first);
    EXPECT_EQ(dlg.m_strBorder, c.chosen);
    EXPECT_TRUE(dlg.m_bRemoveShapes && dlg.m_bRemoveNets && dlg.m_bRemovePads && dlg.m_bCheckPadSize);
  }
}

TEST_F(BoardCleanTest, CleanRemovesWhatNothingUsesAndRingsTheHoles) {
  doc->m_nUnits = 1;
  CShapeLib& lib = doc->GetCacheLibrary();
  CPadStackArray& pads = lib.GetPadStacks();
  EXPECT_TRUE(lib.AddShape("UNUSED"));
  doc->GetNetList().AddNet("EMPTY");
  const int spare = pads.AddPadStack("SPARE", 1, CRect(-5000, -5000, 5000, 5000), 3000, 1, 1, 0);
  ASSERT_GE(spare, 0);
  const int tht = pads.FindPadStack("C1.6");
  ASSERT_GE(tht, 0);
  const int hole = pads.GetPadWidth(tht, 26);
  doc->SaveUndo();

  const int netsBefore = doc->GetNetList().GetSize();
  const int stacksBefore = pads.GetCount();
  CBoardCleanDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.OnOK();
  EXPECT_EQ(lib.GetShapeCount(), 1);
  EXPECT_EQ(doc->GetNetList().FindNet("EMPTY"), -1);
  EXPECT_EQ(pads.FindPadStack("SPARE"), -1);
  const int after = pads.FindPadStack("C1.6");
  ASSERT_GE(after, 0);
  EXPECT_EQ(pads.GetPadWidth(after, 26), hole);
  EXPECT_EQ(pads.GetPadWidth(after, 3), hole + 2 * MmToUnits(0.15));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back().text,
            "Unused nets removed: " + std::to_string(netsBefore - doc->GetNetList().GetSize()) +
                "\nUnused shapes removed: 1\nUnused padstacks removed: " + std::to_string(stacksBefore - pads.GetCount()) +
                "\nPadstacks changed: " + std::to_string(ChangedStacks()) +
                "\n\nRun the design rule check: larger pads may now overlap.\nEdit/Undo takes the clean back.");

  // A border below zero is refused before anything is cleaned.
  dlg.m_strBorder = "-1";
  EXPECT_FALSE(dlg.OnOK());
  EXPECT_EQ(pads.GetPadWidth(after, 3), hole + 2 * MmToUnits(0.15));
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back().text, "Border must lie between 0.000 mm and 5.000 mm.");
}

// The clean is one undo step after the earlier ones: undo gives back the nets, shapes and padstacks with the
// numbering the components and net points use, and the step before it stays.
TEST_F(BoardCleanTest, CleanIsOneUndoStepAndKeepsTheEarlierSteps) {
  CShapeLib& lib = doc->GetCacheLibrary();
  EXPECT_TRUE(lib.AddShape("UNUSED"));
  doc->GetNetList().AddNet("EMPTY");
  lib.GetPadStacks().AddPadStack("SPARE", 1, CRect(-5000, -5000, 5000, 5000), 3000, 1, 1, 0);
  const int tht = lib.GetPadStacks().FindPadStack("C1.6");
  const int ring = lib.GetPadStacks().GetPadWidth(tht, 3);
  doc->SettleUndo();
  // An earlier step: a via placed.
  const CNet& net0 = *doc->GetNetList().GetNet(0);
  const int points = net0.GetPointCount();
  doc->SaveUndo();
  ASSERT_TRUE(doc->GetNetList().GetNet(0)->AddVia(123400, 56700, tht, 0, false));
  doc->SettleUndo();

  CBoardCleanDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strBorder = "1 mm";
  ASSERT_TRUE(dlg.OnOK());
  doc->SettleUndo();
  ASSERT_EQ(doc->GetNetList().FindNet("EMPTY"), -1);
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  // The library and nets the snapshot gave back, with the via placed before.
  const CPadStackArray& pads = doc->GetCacheLibrary().GetPadStacks();
  EXPECT_GE(doc->GetNetList().FindNet("EMPTY"), 0);
  EXPECT_GE(doc->GetCacheLibrary().FindShape("UNUSED"), 0);
  EXPECT_GE(pads.FindPadStack("SPARE"), 0);
  EXPECT_EQ(pads.GetPadWidth(pads.FindPadStack("C1.6"), 3), ring);
  EXPECT_EQ(doc->GetNetList().GetNet(0)->GetPointCount(), points + 1);
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(doc->GetNetList().GetNet(0)->GetPointCount(), points);
  ASSERT_TRUE(doc->CanRedo());
  doc->Redo();
  doc->Redo();
  EXPECT_EQ(doc->GetNetList().FindNet("EMPTY"), -1);
  EXPECT_EQ(doc->GetCacheLibrary().GetPadStacks().FindPadStack("SPARE"), -1);
}

TEST_F(BoardCleanTest, WithEverythingOffOnlyZeroSizeSlotsAreEmptied) {
  CShapeLib& lib = doc->GetCacheLibrary();
  CPadStackArray& pads = lib.GetPadStacks();
  EXPECT_TRUE(lib.AddShape("UNUSED"));
  const int tht = pads.FindPadStack("C1.6");
  pads.SetPadKind(tht, 5, 1);
  ASSERT_NE(pads.GetPad(tht, 5), nullptr);
  pads.GetPad(tht, 5)->SetShape(1, 0, -100, 0, 100);  // a slot of zero width
  const int before = pads.GetPadWidth(tht, 3);
  CBoardCleanDlg dlg(*doc);
  dlg.OnOK();  // nothing chosen
  EXPECT_EQ(lib.GetShapeCount(), 2);
  EXPECT_EQ(pads.GetPad(tht, 5), nullptr);
  EXPECT_EQ(pads.GetPadWidth(tht, 3), before);
}

}  // namespace board_clean_test
