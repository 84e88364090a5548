// Component dialogs: what Properties writes (reference clean-up, swapping, the WAS-IS list, locks,
// untouched fields), Set Position's reference points and offsets, and the circular move.
#include "dialogs/ComponentDialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/Geometry.h"
#include "document/DocFixture.h"
#include "document/Undo.h"
#include "model/Component.h"
#include "model/ComponentArray.h"

namespace component_dialogs_test {


class ComponentDialogsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
    doc->MarkSaved();
    ASSERT_EQ(Comps().GetReference(0), "R1");
  }
  CComponentArray& Comps() { return doc->GetComponentArray(); }
  // Components R2.. on the same shape as R1.
  void AddResistors(int count) {
    for (int i = 2; i < 2 + count; ++i) {
      ASSERT_EQ(Comps().AddFromNetlist("1k", "R" + std::to_string(i), Comps().GetShapeIndex(0), 0, 0, 0, 0), 1);
    }
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(ComponentDialogsTest, PropertiesCleansTheReferenceAndKeepsUntouchedFields) {
  const CPoint pos = Comps().GetPos(0);
  const int rotation = Comps().GetRotation(0);
  doc->m_strNetlistPath.clear();
  CComponentPropertiesDlg dlg(*doc, 0);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_strReference, "R1");
  EXPECT_EQ(dlg.m_strRotation, "90.000");
  EXPECT_EQ(dlg.m_strGroup, "3");
  EXPECT_EQ(dlg.m_strCluster, "4");
  dlg.m_strReference = "  r12 ";
  dlg.m_strType = "4k7";
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(dlg.m_strReference, "R12");
  EXPECT_EQ(Comps().GetReference(0), "R12");
  EXPECT_EQ(Comps().GetType(0), "4k7");
  EXPECT_EQ(Comps().GetPos(0), pos);
  EXPECT_EQ(Comps().GetRotation(0), rotation);
  EXPECT_TRUE(doc->IsModified());
  // The first change keeps the references as they were, once; no netlist linked: no message.
  EXPECT_EQ(doc->m_aOldRefs, (std::vector<std::string>{"R1"}));
  EXPECT_TRUE(shell.messages.empty());
  CComponentPropertiesDlg again(*doc, 0);
  again.OnInitDialog();
  again.m_strReference = "R13";
  ASSERT_TRUE(again.OnOK());
  EXPECT_EQ(doc->m_aOldRefs, (std::vector<std::string>{"R1"}));
}

TEST_F(ComponentDialogsTest, PropertiesAsksBeforeTakingAnExistingReference) {
  AddResistors(1);
  doc->m_strNetlistPath = "board.net";
  CComponentPropertiesDlg dlg(*doc, 0);
  dlg.OnInitDialog();
  dlg.m_strReference = "R2";
  dlg.m_strType = "changed";
  shell.answers = {IDNO};
  EXPECT_FALSE(dlg.OnOK());
  EXPECT_EQ(Comps().GetReference(0), "R1");
  EXPECT_EQ(Comps().GetType(0), "10k");
  EXPECT_TRUE(doc->m_aOldRefs.empty());
  EXPECT_EQ(doc->GetUndoCount(), 0);
  shell.answers = {IDYES};
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(Comps().GetReference(0), "R2");
  EXPECT_EQ(Comps().GetReference(1), "R1");
  // Linked to a netlist: the back-annotation message; the list holds the references before.
  ASSERT_EQ(shell.messages.size(), 3u);  // asked twice, then told
  EXPECT_NE(shell.messages[2].text.find("WAS-IS.SWP"), std::string::npos);
  EXPECT_EQ(doc->m_aOldRefs, (std::vector<std::string>{"R1", "R2"}));
}

TEST_F(ComponentDialogsTest, PropertiesMovesTurnsAndLocksAsTyped) {
  const CPoint pos = Comps().GetPos(0);
  const CRect rect = Comps().GetRect(0);
  CComponentPropertiesDlg dlg(*doc, 0);
  dlg.OnInitDialog();
  const int move = 2;  // the "Move" box
  ASSERT_STREQ(CComponentPropertiesDlg::kLocks[move].label, "Move");
  EXPECT_TRUE(dlg.m_bLockBox[move]);
  // A group that is no number keeps the dialog open.
  dlg.m_strGroup = "x";
  EXPECT_FALSE(dlg.OnOK());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Group: \"x\" is not a whole number. Enter an integer.");
  dlg.m_strGroup = "7";
  // 1 mm further right; the rotation with its decimals.
  dlg.m_strPosX = FormatLength(1, pos.x - doc->GetGridOrigin().x + 100000);
  dlg.m_strRotation = "45.7";
  dlg.m_bLockBox[move] = false;
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(Comps().GetPos(0), CPoint(pos.x + 100000, pos.y));
  EXPECT_EQ(Comps().GetRotation(0), 45700);
  EXPECT_EQ(Comps().GetGroup(0), 7);
  EXPECT_TRUE(Comps().GetComponent(0)->TestFlag(CComponent::kLockMove));
  EXPECT_NE(Comps().GetRect(0), rect);
  // Checking the box again clears the bit.
  CComponentPropertiesDlg again(*doc, 0);
  again.OnInitDialog();
  EXPECT_FALSE(again.m_bLockBox[move]);
  again.m_bLockBox[move] = true;
  ASSERT_TRUE(again.OnOK());
  EXPECT_FALSE(Comps().GetComponent(0)->TestFlag(CComponent::kLockMove));
}

// OK with the part as it was (untouched, or a field and a box changed and changed back) leaves neither a step nor the
// mark; a real change is one step, marked, which Undo takes back to the design unmarked.
TEST_F(ComponentDialogsTest, PropertiesOkMarksAndMakesAStepOnlyWhereThePartChanged) {
  struct Case {
    const char* what;
    std::function<void(CComponentPropertiesDlg&)> edit;
    bool changes;
  };
  const Case cases[] = {
      {"untouched", [](CComponentPropertiesDlg&) {}, false},
      {"typed back as it was",
       [](CComponentPropertiesDlg& d) {
         d.m_strType = "10k";
         d.m_strReference = " r1";
         d.m_bOppositeText = !d.m_bOppositeText;
         d.m_bOppositeText = !d.m_bOppositeText;
       },
       false},
      {"mirrored", [](CComponentPropertiesDlg& d) { d.m_bMirrored = !d.m_bMirrored; }, true},
      {"another group", [](CComponentPropertiesDlg& d) { d.m_strGroup = "5"; }, true},
  };
  // The sub-nets as an undo leaves them, so that the design after Undo compares with this one.
  doc->RefreshToDoList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->ClearUndo();
    doc->MarkSaved();
    const CUndo before(0xFFFF, *doc);
    CComponentPropertiesDlg dlg(*doc, 0);
    dlg.OnInitDialog();
    c.edit(dlg);
    // As the dialog's OK leaves it, before any settle of a command around it.
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(before.SameDesign(*doc), !c.changes);
    EXPECT_EQ(doc->IsModified(), c.changes);
    EXPECT_EQ(doc->GetUndoCount(), c.changes ? 1 : 0);
    if (!c.changes) continue;
    doc->Undo();
    EXPECT_TRUE(before.SameDesign(*doc));
    EXPECT_FALSE(doc->IsModified());
  }
}

TEST_F(ComponentDialogsTest, SetPositionMovesTheReferencePointByTheOffset) {
  Comps().SetCurComp(0);
  ASSERT_TRUE(CCompSetPosDlg::CanRun(*doc));
  CCompSetPosDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Caption(), "Set Components Position R1");
  EXPECT_EQ(dlg.m_pins, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(dlg.m_nChoice, CCompSetPosDlg::kPinNumber);
  const CPoint pin1 = Comps().GetPadPos(0, 0);
  EXPECT_EQ(dlg.m_strAbsX, FormatLength(1, pin1.x));
  EXPECT_EQ(dlg.m_strRelX, "0.000 mm");
  EXPECT_FALSE(dlg.Apply());
  EXPECT_EQ(doc->GetUndoCount(), 0);

  dlg.OnAbsoluteX(FormatLength(1, pin1.x + 100000));
  EXPECT_EQ(dlg.m_strRelX, "1.000 mm");
  dlg.OnRelativeY("-2");
  EXPECT_EQ(dlg.m_strAbsY, FormatLength(1, pin1.y - 200000));
  const CPoint pos = Comps().GetPos(0);
  ASSERT_TRUE(dlg.Apply());
  EXPECT_EQ(Comps().GetPos(0), CPoint(pos.x + 100000, pos.y - 200000));
  EXPECT_EQ(Comps().GetPadPos(0, 0), CPoint(pin1.x + 100000, pin1.y - 200000));
  EXPECT_EQ(Comps().GetSelCount(), 0);

  // Another reference point shows its own position and starts again from no offset.
  dlg.OnChoice(CCompSetPosDlg::kCenter);
  EXPECT_EQ(dlg.m_strAbsX, FormatLength(1, Comps().GetRectCenter(0).x));
  EXPECT_EQ(dlg.m_strRelX, "0.000 mm");
  dlg.OnPinChosen(1);
  EXPECT_EQ(dlg.m_nChoice, CCompSetPosDlg::kPinNumber);
  EXPECT_EQ(dlg.m_strAbsY, FormatLength(1, Comps().GetPadPos(0, 1).y));

  // A move-locked component does not open the dialog.
  Comps().SetFlags(0, CComponent::kLockMove, true);
  EXPECT_FALSE(CCompSetPosDlg::CanRun(*doc));
}

TEST_F(ComponentDialogsTest, SetPositionOfAComponentWithoutPinsStartsOnTheCentre) {
  Comps().AddNew();
  const int n = Comps().GetSize() - 1;
  ASSERT_EQ(Comps().GetPadCount(n), 0);
  Comps().SetCurComp(n);
  CCompSetPosDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_TRUE(dlg.m_pins.empty());
  EXPECT_FALSE(dlg.m_bPinChoiceEnabled);
  EXPECT_EQ(dlg.m_nChoice, CCompSetPosDlg::kCenter);
  dlg.OnChoice(CCompSetPosDlg::kPinNumber);
  dlg.OnPinChosen(0);
  EXPECT_EQ(dlg.m_nChoice, CCompSetPosDlg::kCenter);
}

TEST_F(ComponentDialogsTest, CircularMoveSpreadsTheListedComponentsEvenly) {
  AddResistors(3);
  doc->SetCursor(CPoint(1000000, 2000000));
  Comps().SetFlags(2, CComponent::kLockRotate, true);  // R3 keeps its rotation
  const int r3Rotation = Comps().GetRotation(2);
  CCompMoveCircularDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_available, (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
  EXPECT_EQ(dlg.m_strRadius, "12.700 mm");
  dlg.MoveToCircle({3, 0, 1, 2});
  EXPECT_TRUE(dlg.m_available.empty());
  EXPECT_EQ(dlg.m_strPerComp, "90.000");
  EXPECT_EQ(dlg.m_strTotal, "360.000");
  // Up and down move the current item.
  EXPECT_EQ(dlg.Up(0), 0);
  EXPECT_EQ(dlg.Down(0), 1);
  EXPECT_EQ(dlg.Up(1), 0);
  EXPECT_EQ(dlg.m_inCircle, (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
  dlg.m_strRadius = "10";
  dlg.m_strFirst = "10";
  dlg.OnOK();
  for (int i = 0; i < 4; ++i) {
    const CPoint onCircle = RotatePoint(1000000, 0, i * 90000);
    EXPECT_EQ(Comps().GetPos(i), CPoint(1000000 + onCircle.x, 2000000 + onCircle.y)) << i;
  }
  EXPECT_NE(Comps().GetPos(1), Comps().GetPos(3));
  EXPECT_EQ(Comps().GetRotation(0), 10000);
  EXPECT_EQ(Comps().GetRotation(1), 100000);
  EXPECT_EQ(Comps().GetRotation(2), r3Rotation);
  EXPECT_EQ(Comps().GetRotation(3), 280000);
  EXPECT_EQ(doc->GetUndoCount(), 1);
}

TEST_F(ComponentDialogsTest, CircularMoveWithAnEmptyListMovesNothingAndTotalDrivesTheEnd) {
  const CPoint pos = Comps().GetPos(0);
  CCompMoveCircularDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strTotal = "180";
  dlg.OnTotalChanged();
  EXPECT_EQ(dlg.m_strEnd, "180.000");
  dlg.MoveToCircle({});
  EXPECT_TRUE(dlg.OnOK());
  EXPECT_EQ(Comps().GetPos(0), pos);
  // Nothing moved: no step to undo, and the design is not marked changed.
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace component_dialogs_test
