// Add and Edit Padstack: what the form builds at the opening and after each control, the type
// switch, the complex mode's per-slot editing, and that opening Edit and pressing OK leaves the
// padstack as it was.
#include "dialogs/PadStackEdit.h"

#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"

namespace pad_stack_edit_test {

CRect Square(int half) { return CRect{-half, -half, half, half}; }

int Position(const PadFormList& list, const std::string& text) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i] == text) return static_cast<int>(i);
  }
  ADD_FAILURE() << text << " is not in the list";
  return -1;
}

class PadStackEditTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  CPadStackArray& Stacks() { return doc->GetCacheLibrary().GetPadStacks(); }
  // Appends a copy of p to the design's table; its index.
  int Add(const CPadStack& p) {
    Stacks().AppendCopy(p);
    return Stacks().GetCount() - 1;
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST(PadFormListTest, LengthListsRunBothWaysAndSelectByPrefix) {
  PadFormList list;
  list.FillLengths(0.20, 0.05, 10.00, 8);
  EXPECT_EQ(list.items.size(), 197u);
  EXPECT_EQ(list.items.front(), "0.200 mm");
  EXPECT_EQ(list.items.back(), "10.000 mm");
  EXPECT_EQ(list.Text(), "0.600 mm");
  EXPECT_EQ(list.Length(), 60000);
  list.FillLengths(0.00, 0.05, -12.70, 0);
  EXPECT_EQ(list.items.size(), 255u);
  EXPECT_EQ(list.items.back(), "-12.700 mm");
  EXPECT_TRUE(list.SelectText("-0.35"));
  EXPECT_EQ(list.Length(), -35000);
  EXPECT_FALSE(list.SelectText("0.123 mm"));  // an absent text leaves the selection
  EXPECT_EQ(list.Text(), "-0.350 mm");
  list.AddIfMissing("0.123 mm");
  list.AddIfMissing("-0.350");
  EXPECT_EQ(list.items.size(), 256u);
  list.sel = -1;
  EXPECT_EQ(list.Length(), 0);
}

TEST_F(PadStackEditTest, AddOpensOnARoundThroughHolePadOfTheUsage) {
  CEditPadStackAddNewDlg via(*doc, CPadStack::kUsageVia);
  via.OnInitDialog();
  EXPECT_EQ(via.m_strCaption, "Add new Via");
  const CPadStack* v = via.GetNewPadStack();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->IsVia());
  EXPECT_EQ(v->GetPadType(), CPadStack::kTypeTht);
  EXPECT_EQ(v->GetHoleSize(), 40000);
  EXPECT_EQ(v->GetSlot(1).GetWidth(), 80000);
  EXPECT_EQ(v->GetName(), "VIA D=0.80 H=0.40");
  EXPECT_EQ(via.m_strName, v->GetName());
  EXPECT_FALSE(via.m_bTypeGroupEnabled);
  EXPECT_EQ(via.m_kind.items, (std::vector<std::string>{"Round"}));
  EXPECT_FALSE(via.m_kind.enabled);
  for (int code : {1, 2, 3, 4, 6}) EXPECT_FALSE(via.m_bTypeEnabled[code]) << code;

  CEditPadStackAddNewDlg pad(*doc, CPadStack::kUsageShape);
  pad.OnInitDialog();
  EXPECT_EQ(pad.m_strCaption, "Add new Padstack");
  const CPadStack* p = pad.GetNewPadStack();
  EXPECT_TRUE(p->IsShapePad());
  EXPECT_EQ(p->GetHoleSize(), 60000);
  // The 0.10 mm of the size lists grew to hole plus twice the 0.20 mm ring.
  EXPECT_EQ(p->GetSlot(1).GetWidth(), 100000);
  EXPECT_EQ(pad.m_sizeX.Text(), "1.000 mm");
  EXPECT_EQ(pad.m_sizeY.Text(), "1.000 mm");
  EXPECT_FALSE(pad.m_sizeY.enabled);
  // The design's table is not touched.
  EXPECT_EQ(Stacks().GetCount(), 1);
}

// A hole typed for a new via grows its pad past the sizes listed: the size fields show the pad as it will be stored,
// and OK stores no other.
TEST_F(PadStackEditTest, AViaGrownAroundATypedHoleShowsItsGrownSize) {
  CEditPadStackAddNewDlg via(*doc, CPadStack::kUsageVia);
  via.OnInitDialog();
  via.OnHoleChosen(via.m_hole.SelectLength(50800));  // 20 mil
  const CPadStack* v = via.GetNewPadStack();
  EXPECT_EQ(v->GetName(), "VIA D=0.91 H=0.51");
  EXPECT_EQ(v->GetSlot(1).GetWidth(), 90800);
  EXPECT_EQ(via.m_sizeX.Text(), "0.908 mm");
  EXPECT_EQ(via.m_sizeX.Length(), v->GetSlot(1).GetWidth());
  EXPECT_EQ(via.m_sizeY.Length(), v->GetSlot(1).GetHeight());
  // Rebuilt from what the fields say, the via stays as it is.
  via.OnRingChosen(via.m_ring.sel);
  EXPECT_EQ(via.GetNewPadStack()->GetSlot(1).GetWidth(), 90800);
}

TEST_F(PadStackEditTest, AddRebuildsOnEveryControlAndForgetsATypedName) {
  CEditPadStackAddNewDlg dlg(*doc, CPadStack::kUsageGeneral);
  int changes = 0;
  dlg.m_onChanged = [&changes] { ++changes; };
  dlg.OnInitDialog();
  dlg.OnSizeXChosen(Position(dlg.m_sizeX, "1.500 mm"));
  EXPECT_EQ(dlg.m_sizeY.Text(), "1.500 mm");
  EXPECT_EQ(dlg.GetNewPadStack()->GetSlot(1).GetHeight(), 150000);
  EXPECT_GT(changes, 0);

  dlg.OnNameKillFocus("MYPAD");
  EXPECT_EQ(dlg.GetNewPadStack()->GetName(), "MYPAD");
  dlg.OnHoleChosen(Position(dlg.m_hole, "0.800 mm"));
  EXPECT_NE(dlg.GetNewPadStack()->GetName(), "MYPAD");
  EXPECT_EQ(dlg.m_strName, dlg.GetNewPadStack()->GetName());

  // SMT: a 0.85 x 1.20 mm rectangle with paste; paste and mask choices take effect at once.
  dlg.SelectType(CPadStack::kTypeSmt);
  const CPadStack* p = dlg.GetNewPadStack();
  EXPECT_EQ(p->GetPadType(), CPadStack::kTypeSmt);
  EXPECT_EQ(p->GetSlot(1).GetShapeKind(), PAD_RECTANGLE);
  EXPECT_EQ(p->GetSlot(1).GetWidth(), 85000);
  EXPECT_EQ(p->GetSlot(1).GetHeight(), 120000);
  EXPECT_FALSE(p->GetSlot(CPadStack::kDrillSlot).HasShape());
  EXPECT_EQ(p->GetSlot(19).GetWidth(), 85000 + 2 * 10000);
  dlg.OnPasteBorderChosen(Position(dlg.m_pasteBorder, "0.000 mm"));
  EXPECT_EQ(p->GetSlot(19).GetWidth(), 85000);
  dlg.OnPasteClicked(false);
  EXPECT_FALSE(p->GetSlot(19).HasShape());
  dlg.OnMaskClicked(false);
  EXPECT_FALSE(p->GetSlot(17).HasShape());
  EXPECT_FALSE(dlg.m_maskBorder.enabled);

  // NPTH: no sizes offered, a 2.50 mm hole.
  dlg.SelectType(CPadStack::kTypeNpth);
  EXPECT_EQ(p->GetPadType(), CPadStack::kTypeNpth);
  EXPECT_EQ(p->GetHoleSize(), 250000);
  EXPECT_FALSE(dlg.m_sizeX.enabled);
  EXPECT_EQ(dlg.m_sizeX.sel, -1);
  // Bottom connector: the pad on slot 2.
  dlg.SelectType(CPadStack::kTypeConnBot);
  EXPECT_EQ(dlg.ShownSlot(), 2);
  EXPECT_EQ(p->GetSlot(2).GetWidth(), 80000);
  EXPECT_EQ(p->GetSlot(2).GetHeight(), 750000);
  EXPECT_FALSE(p->GetSlot(1).HasShape());
}

TEST_F(PadStackEditTest, EditOpensOnTheOwnValuesSoOkChangesNothing) {
  CPadStack tht;
  tht.SetShapePad();
  tht.MakeThroughHole(PAD_ROUND, Square(60000), 50000, 30000, 7000);
  CPadStack smt;
  smt.SetShapePad();
  smt.MakeSmt(PAD_RECTANGLE, CRect{-40000, -25000, 40000, 25000}, 0, 3000);
  for (const CPadStack& original : {tht, smt}) {
    const int s = Add(original);
    const auto before = Stacks().GetPadStack(s)->GetPadImages();
    const std::string name = Stacks().GetPadStackName(s);
    CEditPadStackDlg dlg(*doc, s);
    dlg.OnInitDialog();
    EXPECT_EQ(Stacks().GetPadStack(s)->GetPadImages(), before) << name;
    // A rebuild without a real change gives the same padstack back.
    dlg.OnMaskClicked(true);
    EXPECT_EQ(Stacks().GetPadStack(s)->GetPadImages(), before) << name;
    doc->MarkSaved();
    dlg.OnOK();
    EXPECT_EQ(Stacks().GetPadStack(s)->GetPadImages(), before) << name;
    EXPECT_EQ(Stacks().GetPadStackName(s), name);
    EXPECT_TRUE(doc->IsModified());
  }
}

TEST_F(PadStackEditTest, EditTypeSwitchShowsTheTypesSlot) {
  CPadStack tht;
  tht.MakeThroughHole(PAD_ROUND, Square(60000), 50000, 20000, 10000);
  const int s = Add(tht);
  CEditPadStackDlg dlg(*doc, s);
  dlg.OnInitDialog();
  EXPECT_FALSE(dlg.m_layer.enabled);
  EXPECT_EQ(dlg.m_kind.Text(), "Round");
  dlg.SelectType(CPadStack::kTypeConnBot);
  EXPECT_EQ(dlg.ShownSlot(), 2);
  EXPECT_EQ(dlg.m_layer.Text(), doc->GetLayerArray().GetLayerName(2));
  EXPECT_FALSE(dlg.m_layer.enabled);
  const CPadStack* p = Stacks().GetPadStack(s);
  EXPECT_EQ(p->GetPadType(), CPadStack::kTypeConnBot);
  EXPECT_EQ(p->GetPadKind(2), PAD_RECTANGLE);
  EXPECT_EQ(p->GetPadKind(1), 0);
  EXPECT_EQ(dlg.m_strName, p->GetName());
}

TEST_F(PadStackEditTest, EditTypeSwitchSetsWhatEachTypeOffers) {
  CPadStack tht;
  tht.MakeThroughHole(PAD_ROUND, Square(60000), 50000, 20000, 10000);
  const int s = Add(tht);
  const struct {
    int type;
    int slot;
    bool kind, hole, ring, mask, paste, sizeX;
    const char* maskBorder;
  } cases[] = {
      {CPadStack::kTypeSmt, 1, true, false, false, true, true, true, "0.100 mm"},
      {CPadStack::kTypeFiducial, 1, false, false, false, true, false, true, "0.500 mm"},
      {CPadStack::kTypeNpth, 1, false, true, false, true, false, false, "0.200 mm"},
      {CPadStack::kTypeConn, 1, true, false, false, true, false, true, "0.100 mm"},
      {CPadStack::kTypeTht, 1, true, true, true, true, false, true, "0.100 mm"},
      {CPadStack::kTypeNone, 1, true, true, false, false, false, true, ""},
  };
  CEditPadStackDlg dlg(*doc, s);
  dlg.OnInitDialog();
  for (const auto& c : cases) {
    dlg.SelectType(c.type);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(dlg.ShownSlot(), c.slot);
    EXPECT_EQ(dlg.m_kind.enabled, c.kind);
    EXPECT_EQ(dlg.m_hole.enabled, c.hole);
    EXPECT_EQ(dlg.m_ring.enabled, c.ring);
    EXPECT_EQ(dlg.m_mask.checked, c.mask);
    EXPECT_EQ(dlg.m_paste.checked, c.paste);
    EXPECT_EQ(dlg.m_sizeX.enabled, c.sizeX);
    EXPECT_EQ(dlg.m_maskBorder.Text(), c.maskBorder);
    EXPECT_EQ(Stacks().GetPadStack(s)->GetPadType(), c.type);
  }
}

TEST_F(PadStackEditTest, ComplexModeEditsOneSlotAtATime) {
  CPadStack tht;
  tht.MakeThroughHole(PAD_ROUND, Square(60000), 50000, 20000, 10000);
  const int s = Add(tht);
  CEditPadStackDlg dlg(*doc, s);
  dlg.OnInitDialog();
  dlg.SelectType(CPadStack::kTypeNone);
  EXPECT_TRUE(dlg.m_layer.enabled);
  EXPECT_EQ(Stacks().GetPadStack(s)->GetPadType(), CPadStack::kTypeNone);
  const std::string sizeX = dlg.m_sizeX.Text();

  // A layer without a pad: "Undefined", offsets 0, the sizes as they were; a size changes nothing.
  dlg.OnLayerChosen(20);  // layer 21
  EXPECT_EQ(dlg.ShownSlot(), 21);
  EXPECT_EQ(dlg.m_kind.Text(), "Undefined");
  EXPECT_EQ(dlg.m_offX.Text(), "0.000 mm");
  EXPECT_EQ(dlg.m_sizeX.Text(), sizeX);
  dlg.OnSizeXChosen(Position(dlg.m_sizeX, "2.000 mm"));
  EXPECT_FALSE(Stacks().GetPadStack(s)->GetSlot(21).HasShape());
  // Once it has a kind, the slot takes sizes.
  dlg.OnKindChosen(PAD_SQUARE);
  dlg.OnSizeXChosen(Position(dlg.m_sizeX, "2.000 mm"));
  EXPECT_EQ(Stacks().GetPadStack(s)->GetSlot(21).GetWidth(), 200000);
  EXPECT_EQ(dlg.m_sizeY.Text(), "2.000 mm");

  // Another hole is undone at once while the drill slot has its pad.
  dlg.OnHoleChosen(0);
  EXPECT_EQ(dlg.m_hole.Text(), "0.500 mm");
  EXPECT_EQ(Stacks().GetPadStack(s)->GetHoleSize(), 50000);
}

}  // namespace pad_stack_edit_test
