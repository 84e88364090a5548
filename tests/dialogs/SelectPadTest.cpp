// Select Pad: the usage's padstacks with their use counts, what Delete refuses, the default OK
// sets, New and Edit (Cancel puts the padstack back), and the preview's scale.
#include "dialogs/SelectPad.h"

#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/RecordingDC.h"

namespace select_pad_test {

CRect Square(int half) { return CRect{-half, -half, half, half}; }

class SelectPadTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  CPadStackArray& Stacks() { return doc->GetCacheLibrary().GetPadStacks(); }
  int AddVia(const std::string& name) {
    return Stacks().AddPadStack(name, PAD_ROUND, Square(40000), 40000, 0, CPadStack::kUsageVia,
                                CPadStack::kTypeBitsTht);
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(SelectPadTest, ListsTheUsageWithCountsAndDeletesOnlyUnusedPadstacks) {
  const int b = AddVia("b");
  const int a = AddVia("A");
  AddVia("PAD (X)");
  for (int i = 0; i < 3; ++i) doc->GetNetList().AddViaToCurNet(i * 100000, 0, a, 0, false);
  Stacks().SetDefaultPadStack(CPadStack::kUsageVia, b);

  CSelectPad dlg(*doc, CPadStack::kUsageVia);
  EXPECT_EQ(dlg.Caption(), "Select Via");
  dlg.OnInitDialog();
  // Sorted as the list box sorts, letter case ignored; the default selected.
  EXPECT_EQ(dlg.GetEntries(), (std::vector<std::string>{"A (3)", "b (0)", "PAD (X) (0)"}));
  EXPECT_EQ(dlg.GetSelection(), 1);
  EXPECT_EQ(CSelectPad::NameOfEntry("PAD (X) (0)"), "PAD (X)");
  EXPECT_TRUE(dlg.IsDeleteEnabled());

  dlg.SetSelection(0);  // A is used
  EXPECT_FALSE(dlg.OnDelete());
  EXPECT_EQ(dlg.GetEntries().size(), 3u);
  dlg.SetSelection(2);  // the last one: the selection stays at the end
  EXPECT_TRUE(dlg.OnDelete());
  EXPECT_EQ(dlg.GetEntries(), (std::vector<std::string>{"A (3)", "b (0)"}));
  EXPECT_EQ(dlg.GetSelection(), 1);
  EXPECT_TRUE(dlg.OnDelete());
  EXPECT_EQ(dlg.GetEntries(), (std::vector<std::string>{"A (3)"}));
  EXPECT_FALSE(dlg.IsDeleteEnabled());
  EXPECT_FALSE(dlg.OnDelete());
}

TEST_F(SelectPadTest, AnUnknownDefaultSelectsTheSecondEntryAndOkSetsTheDefault) {
  AddVia("V1");
  const int v2 = AddVia("V2");
  Stacks().AddPadStack("V2", PAD_ROUND, Square(1000), 0, 1, CPadStack::kUsageGeneral, CPadStack::kTypeBitsSmt);
  CSelectPad dlg(*doc, CPadStack::kUsageVia);
  dlg.FillList("NONE");
  EXPECT_EQ(dlg.GetSelection(), 1);
  dlg.OnOK();
  EXPECT_EQ(Stacks().GetDefaultPadStack(CPadStack::kUsageVia), v2);
  // Nothing selected: the default stays, the toolbar is still refreshed.
  const size_t rebuilds = frame.toolbarRebuilds.size();
  dlg.SetSelection(-1);
  dlg.OnOK();
  EXPECT_EQ(Stacks().GetDefaultPadStack(CPadStack::kUsageVia), v2);
  EXPECT_EQ(frame.toolbarRebuilds.size(), rebuilds + 1);

  // A single entry is selected whatever the name.
  CSelectPad general(*doc, CPadStack::kUsageGeneral);
  general.FillList("");
  EXPECT_EQ(general.GetEntries().size(), 1u);
  EXPECT_EQ(general.GetSelection(), 0);
}

TEST_F(SelectPadTest, NewAppendsUnderAUniqueNameAndCancelledEditPutsThePadstackBack) {
  const int v = AddVia("V1");
  CSelectPad dlg(*doc, CPadStack::kUsageVia);
  dlg.OnInitDialog();
  CPadStack made = *Stacks().GetPadStack(v);
  dlg.AddNew(made);
  EXPECT_EQ(Stacks().GetPadStackName(Stacks().GetCount() - 1), "V1__A");
  EXPECT_EQ(CSelectPad::NameOfEntry(dlg.GetEntries()[static_cast<size_t>(dlg.GetSelection())]), "V1__A");

  dlg.FillList("V1");
  const int s = dlg.BeginEdit();
  ASSERT_EQ(s, v);
  Stacks().GetPadStack(s)->MakeSmt(PAD_RECTANGLE, Square(5000), 1000, 0);
  EXPECT_TRUE(dlg.EndEdit(false));
  EXPECT_EQ(Stacks().GetPadStackName(v), "V1");
  EXPECT_EQ(Stacks().GetPadStack(v)->GetPadType(), CPadStack::kTypeTht);
  // OK keeps the change and lists the padstack under its new name.
  ASSERT_EQ(dlg.BeginEdit(), v);
  Stacks().GetPadStack(v)->SetName("V9");
  EXPECT_FALSE(dlg.EndEdit(true));
  EXPECT_EQ(CSelectPad::NameOfEntry(dlg.GetEntries()[static_cast<size_t>(dlg.GetSelection())]), "V9");
}

TEST(PadPreviewTest, DivisorGrowsBy50UntilThePadFits) {
  const struct {
    int half;
    int divisor;
  } cases[] = {{500000, 4150}, {50000, 450}, {5000, 200}, {24000, 200}, {24200, 250}};
  for (const auto& c : cases) EXPECT_EQ(PreviewDivisor({Square(c.half)}, 240, 240), c.divisor) << c.half;
  // The widest of pad and hole counts; an off-centre pad is measured by its far edge.
  EXPECT_EQ(PreviewDivisor({Square(5000), Square(50000)}, 240, 240), 450);
  EXPECT_EQ(PreviewDivisor({CRect{0, -10, 60000, 10}}, 240, 240), 500);
  // A huge pad ends at once at the divisor a step-by-step walk reaches.
  const int d = PreviewDivisor({Square(2000000000)}, 240, 240);
  EXPECT_LE(2000000000 / d, 120);
  EXPECT_GT(2000000000 / (d - 50), 120);
  EXPECT_EQ((d - 200) % 50, 0);
  // No divisor fits a pad wider than a zero-sized preview: the largest divisor, not a wrapped one.
  const int widest = PreviewDivisor({CRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, 0, 0);
  EXPECT_GT(widest, INT32_MAX - 50);
}

TEST_F(SelectPadTest, PreviewShowsAShapedSlotAndNothingWithoutSelection) {
  CPadStack holeOnly;
  holeOnly.SetName("H");
  holeOnly.SetVia();
  holeOnly.GetSlot(CPadStack::kDrillSlot).SetShape(PAD_ROUND, Square(20000));
  const int h = Stacks().AppendCopy(holeOnly);
  CSelectPad dlg(*doc, CPadStack::kUsageVia);
  EXPECT_EQ(dlg.PreviewSlot(h), CPadStack::kDrillSlot);
  RecordingDC dc;
  EXPECT_EQ(dlg.DrawPreview(dc, 240, 240), 0);  // nothing selected yet
  dlg.FillList("H");
  EXPECT_EQ(dlg.DrawPreview(dc, 240, 240), 200);
}

}  // namespace select_pad_test
