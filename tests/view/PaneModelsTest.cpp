// The bottom view's two modes and its visit of a violation; the left pane's component list.
#include "view/PaneModels.h"

#include <gtest/gtest.h>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"

namespace {

class PaneModelsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB"));
    doc->m_nClientWidth = 400;
    doc->m_nClientHeight = 300;
    doc->m_bShowBottomPane = true;
    doc->m_aBottomLines = {"first", "second"};
    doc->m_nUnits = 1;
  }
  void AddError(CPoint pos, int layer = 1) {
    CNetErrorRec e;
    e.layer = layer;
    e.objectA = "Track";
    e.posA = pos;
    e.objectB = "Via";
    doc->m_pNets->NetErrArrAdd(e);
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PaneModelsTest, BottomViewShowsViolationsWheneverThereAreSome) {
  CBottomView pane(*doc);
  EXPECT_EQ(pane.GetMode(), 1);
  EXPECT_EQ(pane.GetRow(1), std::vector<std::string>{"second"});
  EXPECT_FALSE(pane.OnClickLine(2));
  EXPECT_EQ(pane.GetCurRow(), 1);
  AddError(CPoint(100000, 200000));
  EXPECT_EQ(pane.GetMode(), 2);
  ASSERT_EQ(pane.GetRowCount(), 1);
  const auto row = pane.GetRow(0);
  ASSERT_EQ(row.size(), 10u);
  EXPECT_EQ(row[0], "1");
  EXPECT_EQ(row[3], "Track");
  EXPECT_EQ(row[4], "1.000 mm");
  EXPECT_TRUE(pane.GetRow(5).empty());
}

TEST_F(PaneModelsTest, ClickVisitsAViolation) {
  CBottomView pane(*doc);
  AddError(CPoint(100000, 200000));
  AddError(CPoint(300000, 400000));
  struct Case {
    int line;
    int zoomBefore, zoomAfter;
    int row;
  } cases[] = {
      {0, 6000, 4000, 0},  // the title line visits the first
      {2, 2000, 2000, 1},
      {9, 3000, 3000, 1},  // below the last: the last
  };
  for (const Case& c : cases) {
    doc->SetZoom(c.zoomBefore);
    ASSERT_TRUE(pane.OnClickLine(c.line));
    EXPECT_EQ(pane.GetCurRow(), c.row);
    EXPECT_EQ(doc->m_nZoom, c.zoomAfter);
    EXPECT_EQ(doc->GetTool(), ID_TRACKS_EDIT);
    EXPECT_EQ(doc->m_ptCursor, doc->m_pNets->GetError(c.row).posA);
    EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  }
  // A row left over from the message list visits nothing.
  pane.SetCurRow(7);
  EXPECT_FALSE(pane.GoToError());
  doc->m_bShowBottomPane = false;
  EXPECT_FALSE(pane.OnClickLine(1));
}

TEST_F(PaneModelsTest, LeftPaneCentresOnAComponent) {
  CLeftPane pane(*doc);
  ASSERT_GT(pane.GetRowCount(), 0);
  EXPECT_EQ(pane.GetRow(0), doc->GetComponentReference(0));
  ASSERT_TRUE(pane.OnClickRow(0));
  EXPECT_EQ(doc->m_ptCursor, doc->GetComponentPlacement(0).pos);
  EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  EXPECT_TRUE(doc->m_pComponents->GetComponent(0)->IsSelected());
  EXPECT_FALSE(pane.OnClickRow(pane.GetRowCount()));
}

}  // namespace
