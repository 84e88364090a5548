// Set Grid: the texts in the display unit, "Y = X", exact steps kept when a field is only passed
// through, and which grids OK changes.
#include "dialogs/SetGrid.h"

#include <gtest/gtest.h>

#include "core/GridArr.h"
#include "core/Units.h"
#include "document/DocFixture.h"

namespace set_grid_test {

class SetGridTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    doc->m_nUnits = 1;  // mm
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(SetGridTest, TypedSizeIsNormalisedAndYFollowsXWhenLinked) {
  CGridArr& grids = doc->GetGrids();
  grids.SetCurGrid(1);
  grids.SetSnapStep(1, MmToUnits(0.5), MmToUnits(0.5));
  CSetGridDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_strX, "0.5 mm.");
  dlg.m_bLinked = 1;
  dlg.m_strX = "0.0254";
  dlg.OnKillFocusX();
  EXPECT_EQ(dlg.m_strX, "0.0254 mm");  // shown to the decimals that read back as the same step
  EXPECT_EQ(dlg.m_strY, "0.0254 mm");
  EXPECT_FALSE(dlg.SizeYEnabled());
  dlg.OnOK();
  double x = 0, y = 0;
  grids.GetSnapStep(1, &x, &y);
  EXPECT_DOUBLE_EQ(x, 2540.0);  // 0.0254 mm read again from the field: whole units
  EXPECT_DOUBLE_EQ(y, 2540.0);
  grids.GetSnapStep(0, &x, &y);
  EXPECT_NE(x, 2540.0);  // a design changes the current grid only
}

TEST_F(SetGridTest, PassingThroughKeepsTheExactStepAndAShapeChangesAllGrids) {
  doc->m_bShapeEdit = true;
  CGridArr& grids = doc->GetGrids();
  grids.SetCurGrid(0);
  grids.SetSnapStep(0, 1234.56789, 2222.5);
  CSetGridDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_bLinked = 0;
  dlg.m_bSnap = 1;
  dlg.OnKillFocusX();
  dlg.OnKillFocusY();
  dlg.OnOK();
  for (int g = 0; g < CGridArr::kGridCount; ++g) {
    double x = 0, y = 0;
    grids.GetSnapStep(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1234.56789) << g;
    EXPECT_DOUBLE_EQ(y, 2222.5) << g;
    EXPECT_TRUE(grids.GetSnap(g)) << g;
  }
}

// A bad X while linked is not copied into Y: unlinked and with X mended, Y is still its own step.
TEST_F(SetGridTest, ABadLinkedXLeavesYAsItWas) {
  CGridArr& grids = doc->GetGrids();
  grids.SetCurGrid(1);
  grids.SetSnapStep(1, MmToUnits(0.5), MmToUnits(0.7));
  CSetGridDlg dlg(*doc);
  dlg.OnInitDialog();
  const std::string y0 = dlg.m_strY;
  dlg.m_bLinked = 1;
  dlg.m_strX = "abc";
  dlg.OnKillFocusX();
  EXPECT_EQ(dlg.m_strX, "abc");
  EXPECT_EQ(dlg.m_strY, y0);
  dlg.m_bLinked = 0;
  dlg.OnLinked();
  dlg.m_strX = "1";
  dlg.OnKillFocusX();
  dlg.OnKillFocusY();
  EXPECT_EQ(dlg.m_strY, y0);
  ASSERT_TRUE(dlg.OnOK());
  double x = 0, y = 0;
  grids.GetSnapStep(1, &x, &y);
  EXPECT_DOUBLE_EQ(x, MmToUnits(1));
  EXPECT_DOUBLE_EQ(y, MmToUnits(0.7));
}

}  // namespace set_grid_test
