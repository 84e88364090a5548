#include "view/QuickGrid.h"

#include <array>

#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/MyList.h"

namespace quick_grid {
namespace {
constexpr std::array<int, 10> kDivisors = {10, 20, 30, 40, 60, 80, 120, 160, 240, 320};

// The line is not range-checked here: FillList only loops over 0 to 9, and Apply rejects anything
// else before calling.
double Size(int line) { return InchToUnitsD(1.0 / kDivisors[static_cast<size_t>(line)]); }
}  // namespace

// A fixed set of tool ids maps to grid 1, another set maps to grid 2, and every other tool maps to
// grid 0.
int GridForTool(unsigned tool) {
  switch (tool) {
    case 32853: case 32854: case 32857: case 32858: case 32861: case 32862:
    case 32863: case 32864: case 32865: case 32866: case 33059:
      return 1;
    case 32860: case 32907: case 33069:
      return 2;
    default:
      return 0;
  }
}

void FillList(CMyList& list, int unitCode, CGridArr& grids) {
  list.m_strCaption = "Quick snap to grid";
  list.m_arrItems.clear();
  for (size_t i = 0; i < kDivisors.size(); ++i) {
    list.m_arrItems.push_back(std::to_string(i) + ".\t1/" + std::to_string(kDivisors[i]) + " inch  \t" +
                              FormatLengthTrimmed(unitCode, Size(static_cast<int>(i))));
  }
  double x = 0, y = 0;
  // Only the x step sets the preselect text, so a grid whose steps differ is matched by its x
  // step.
  grids.GetCurSnapStep(&x, &y);
  list.m_strPreselect = FormatLengthTrimmed(unitCode, x);
  list.m_nHelpId = 33074;
}

void Apply(int line, unsigned tool, CGridArr& grids) {
  // A line outside 0 to 9 leaves every grid unchanged.
  if (line < 0 || line >= static_cast<int>(kDivisors.size())) return;
  grids.SetSnapStep(GridForTool(tool), Size(line), Size(line));
}
}  // namespace quick_grid
