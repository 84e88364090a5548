// F9: the ten fixed sizes, unrounded, into the grid the tool snaps with.
#include "view/QuickGrid.h"

#include <gtest/gtest.h>

#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/MyList.h"

TEST(QuickGridTest, TheToolChoosesTheGridAndTheSizeIsExact) {
  struct Case {
    unsigned tool;
    int grid;
  } cases[] = {{33069, 2}, {32860, 2}, {32858, 1}, {33059, 1}, {33070, 0}, {33199, 0}};
  for (const Case& c : cases) {
    CGridArr grids;
    // Each grid's step is recorded first, so the loop below can show that Apply changed only the
    // grid the tool picks.
    double before[3][2];
    for (int g = 0; g < 3; ++g) grids.GetSnapStep(g, &before[g][0], &before[g][1]);
    quick_grid::Apply(2, c.tool, grids);  // 1/30 inch
    for (int g = 0; g < 3; ++g) {
      double x = 0, y = 0;
      grids.GetSnapStep(g, &x, &y);
      if (g == c.grid) {
        // An inch is 2540000 units here, so 1/30 inch is 84666.67 units; EXPECT_DOUBLE_EQ checks
        // that the size stays unrounded rather than cut to whole units.
        EXPECT_DOUBLE_EQ(x, 2540000.0 / 30) << c.tool;
        EXPECT_DOUBLE_EQ(y, 2540000.0 / 30) << c.tool;
      } else {
        // Grids the tool does not pick must keep their earlier x step exactly.
        EXPECT_EQ(x, before[g][0]) << c.tool << " grid " << g;
      }
    }
  }
}

TEST(QuickGridTest, ListShowsTenSizesInTheDisplayUnitAndPreselectsTheCurrentStep) {
  CGridArr grids;
  grids.SetSnapStep(grids.GetCurGrid(), InchToUnitsD(0.025), InchToUnitsD(0.025));
  CMyList list;
  quick_grid::FillList(list, 0, grids);
  ASSERT_EQ(list.m_arrItems.size(), 10u);
  EXPECT_EQ(list.m_strCaption, "Quick snap to grid");
  EXPECT_EQ(list.m_arrItems[0], "0.\t1/10 inch  \t0.1 inch");
  EXPECT_EQ(list.m_strPreselect, "0.025 inch");
  // The preselected text "0.025 inch" matches the fourth of the ten entries, index 3.
  EXPECT_EQ(list.ChoosePreselection(), 3);
  quick_grid::Apply(-1, 33199, grids);  // Cancel-like out-of-range choice changes nothing
  // With ten sizes the valid choices run from 0 to 9, so 10 is out of range, like -1.
  quick_grid::Apply(10, 33199, grids);
  double x = 0, y = 0;
  grids.GetCurSnapStep(&x, &y);
  EXPECT_DOUBLE_EQ(x, InchToUnitsD(0.025));
}
