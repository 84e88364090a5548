// "Pens": which widths a net's limits list, what New and Change accept, what a line stands for
// when widths are hidden, and what is never deleted.
#include "dialogs/PenDialog.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/DrawRecArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace pen_dialog_test {

// The work layer of the current display set decides which pen table the dialog shows: layer 21
// gives the line pens, layer 1 the current net's pens.
class PenDialogTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  void SetWorkLayer(int layer) { doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = layer; }
  CNet& Net0() { return *doc->m_pNets->GetNet(0); }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PenDialogTest, NewAcceptsWidthsFromPointZeroFiveToTenMillimetres) {
  SetWorkLayer(21);
  // Both ends of the range are accepted, as the 0.05 and 10 rows show.
  const std::string range = "Pen width must lie between 0.050 mm and 10.000 mm.";
  struct Case {
    const char* typed;
    bool added;
    std::string message;
  } cases[] = {{"0.04", false, range},
               {"10.5", false, range},
               {"abc", false, "Pen width: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in."},
               {"0.05", true, ""},
               {"10", true, ""}};
  for (const Case& c : cases) {
    // Each case gets a fresh document, so pens added earlier cannot make "10" a duplicate or fill
    // the table.
    doc = MakeDoc();
    SetWorkLayer(21);
    CPenDlg dlg(*doc, false);
    dlg.OnInitDialog();
    const size_t before = dlg.Lines().size();
    const size_t messages = shell.messages.size();
    dlg.OnNew(c.typed);
    EXPECT_EQ(dlg.Lines().size(), before + (c.added ? 1 : 0)) << c.typed;
    ASSERT_EQ(shell.messages.size(), messages + (c.added ? 0 : 1)) << c.typed;
    if (!c.added) {
      // A refused width adds no line and shows exactly one message with this text.
      EXPECT_EQ(shell.messages.back().text, c.message);
    }
  }
}

TEST_F(PenDialogTest, CopperListsOnlyWidthsWithinTheNetsLimitsAndLinesKeepTheirPen) {
  SetWorkLayer(1);
  // The net's width limits are 0.3 mm and 0.47 mm; the dialog lists only widths between them.
  doc->m_pNets->AddNetWithRules("SIG", MmToUnits(0.3), MmToUnits(0.47), MmToUnits(0.2));
  doc->m_pNets->SetCurNet(doc->m_pNets->GetSize() - 1);
  CPenDlg dlg(*doc, false);
  dlg.OnInitDialog();
  ASSERT_FALSE(dlg.Lines().empty());
  for (const auto& line : dlg.Lines()) {
    EXPECT_GE(line.width, MmToUnits(0.3));
    EXPECT_LE(line.width, MmToUnits(0.47));
    // A line keeps its pen number in net 0's table, whose width matches the line's width.
    EXPECT_EQ(Net0().GetPenWidth(line.pen), line.width);
  }
  // Widths below 0.3 mm are hidden, so the first line is not pen 1: picking it must draw with its
  // own width, not with net 0's pen 1.
  dlg.OnSelChange(0);
  EXPECT_EQ(doc->m_pNets->GetCurNet()->GetCurPenWidth(), dlg.Lines()[0].width);
  // A typed width is clamped into the limits; delete is refused outside net 0.
  dlg.OnNew("2");
  // A typed 2 mm is clamped down to the 0.47 mm upper limit.
  EXPECT_EQ(dlg.CurWidth(), MmToUnits(0.47));
  EXPECT_FALSE(dlg.CanDelete());
}

TEST_F(PenDialogTest, NewIsDisabledWithFifteenPensAndDeleteNeverRemovesAWidthInUse) {
  SetWorkLayer(21);
  CDrawRecArray& lines = *doc->m_pLines;
  std::vector<uint32_t> pens{0};
  // Pen 0 has width 0; pens 1 onward get 0.1, 0.2, ... mm until the table holds kMaxTable entries.
  for (int i = 1; i < CPenDlg::kMaxTable; ++i) pens.push_back(static_cast<uint32_t>(MmToUnits(0.1 * i)));
  lines.SetPens(pens);
  CPenDlg dlg(*doc, false);
  dlg.OnInitDialog();
  EXPECT_FALSE(dlg.CanNew());

  // A point on layer 21 with pen 3 puts that pen in use.
  doc->m_pLines->AddPoint(0, 0, 21, 3, 0);  // pen 3 in use
  dlg.OnInitDialog();
  dlg.OnSelChange(2);
  EXPECT_FALSE(dlg.CanDelete());
  // OnDelete obeys CanDelete: the table keeps all kMaxTable pens.
  dlg.OnDelete();
  EXPECT_EQ(lines.GetPenCount(), CPenDlg::kMaxTable);
  dlg.OnSelChange(4);
  EXPECT_TRUE(dlg.CanDelete());
  dlg.OnDelete();
  EXPECT_EQ(lines.GetPenCount(), CPenDlg::kMaxTable - 1);
  EXPECT_TRUE(dlg.CanNew());
}

TEST_F(PenDialogTest, ChangingAWidthInUseOnNetZeroAsksAndCancelKeepsIt) {
  SetWorkLayer(1);
  doc->m_pNets->SetCurNet(0);
  const int old = Net0().GetPenWidth(1);
  // A track on net 0 puts one of its widths in use, so a change has to ask.
  Net0().AddTrack(0, 0, 100000, 0, 1, 1);
  CPenDlg dlg(*doc, true);
  dlg.OnInitDialog();
  int at = -1;
  for (size_t i = 0; i < dlg.Lines().size(); ++i)
    if (dlg.Lines()[i].pen == 1) at = static_cast<int>(i);
  ASSERT_GE(at, 0);
  dlg.OnSelChange(at);
  std::vector<std::string> asked;
  // The callback gets the question and returns the answer; false cancels, leaving the old width in
  // net 0's table.
  dlg.OnChange("0.27", [&](const std::string& q) {
    asked.push_back(q);
    return false;
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Change Pen diameter on all Nets?");
  EXPECT_NE(Net0().FindPen(old), 0);
  dlg.OnChange("0.27", [](const std::string&) { return true; });
  EXPECT_GT(Net0().FindPen(MmToUnits(0.27)), 0);
  EXPECT_GT(Net0().CountPenUse(MmToUnits(0.27)), 0);
  // Once confirmed, the new width is in the table and used, and no track still uses the old width.
  EXPECT_EQ(Net0().CountPenUse(old), 0);
}

}  // namespace pen_dialog_test
