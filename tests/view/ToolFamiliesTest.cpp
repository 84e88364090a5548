// The board view hands the component tools and pin swapping to their handlers: clicks, moves and
// keys of the view reach the component tool, and the document's pin-swap tool takes the clicks.
#include <gtest/gtest.h>

#include "core/CommandIds.h"
#include "edit/PinSwap.h"
#include "edit/ToolFixture.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace tool_families_test {

using namespace tooltest;

class QuietHost : public QuietViewHost {
 public:
  explicit QuietHost(EditDialogs* dialogs) : dialogs_(dialogs) {}
  void Report(const std::string& m) override { reports.push_back(m); }
  EditDialogs* GetEditDialogs() override { return dialogs_; }
  std::vector<std::string> reports;

 private:
  EditDialogs* dialogs_;
};

class ToolFamiliesTest : public ToolTest {
 protected:
  ToolFamiliesTest() : host(&dialogs), boardView(*doc, host) { doc->m_pGrids->SetCurSnap(false); }
  void PressAt(CPoint board) {
    const CPoint px = doc->BoardToPixel(board);
    boardView.OnMouseMove(px.x, px.y, {});
    boardView.OnLButtonDown(px.x, px.y, {});
    boardView.OnLButtonUp(px.x, px.y, {});
  }
  QuietHost host;
  CKyraxView boardView;
};

TEST_F(ToolFamiliesTest, TheViewsEventsMoveAComponentAndF2TurnsIt) {
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  boardView.SetMode(ID_COMP_MOVE_ROTATE);
  doc->m_pGrids->SetCurSnap(false);
  PressAt(CPoint(21 * kMm, 20 * kMm));
  ASSERT_TRUE(doc->IsEditState(2));
  const CPoint to = doc->BoardToPixel(CPoint(40 * kMm, 30 * kMm));
  boardView.OnMouseMove(to.x, to.y, {});
  boardView.OnKeyDown(113, {});  // F2: a quarter turn about the cursor
  EXPECT_EQ(Comps().GetRotation(c), 90000);
  boardView.OnLButtonDown(to.x, to.y, {});
  boardView.OnLButtonUp(to.x, to.y, {});
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(Comps().GetPos(c), doc->m_ptCursor);
  EXPECT_NE(Comps().GetPos(c), CPoint(20 * kMm, 20 * kMm));
}

TEST_F(ToolFamiliesTest, ClicksOfThePinSwapToolReachTheDocumentsSwap) {
  const int a = doc->m_pNets->AddNet("A");
  const int b = doc->m_pNets->AddNet("B");
  const int u1 = Place("U1", 20 * kMm, 20 * kMm, {a, b});
  Comps().SetText(u1, 1, "74HC00");
  doc->SetPathName(PathName::FromDesktop((TestDir() / "board.PCB").string()), false);
  WriteText(TestDir() / "ProjectInfo.txt", "<PINSWAP\n<TYPE 74HC00>\n<PINLIST\n1\n2\n/>\n");
  boardView.SetMode(CKyraxDoc::kToolPinSwap);
  doc->m_pSwap = MakePinSwapTool(*doc);  // what the program's engines give the document
  PressAt(CPoint(18 * kMm, 20 * kMm));
  PressAt(CPoint(22 * kMm, 20 * kMm));
  EXPECT_EQ(Comps().GetPadNet(u1, 0), b);
  EXPECT_EQ(Comps().GetPadNet(u1, 1), a);
  EXPECT_TRUE(host.reports.empty());
}

}  // namespace tool_families_test
