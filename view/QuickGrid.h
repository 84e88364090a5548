#pragma once
// "Quick snap to grid" (F9): ten fixed snap steps; the grid it changes follows the tool.
#include <string>

class CGridArr;
class CMyList;

namespace quick_grid {
// The grid a tool snaps with: 1 "Block" for the component tools, 2 "Text" for the text tools,
// else 0 "Default".
int GridForTool(unsigned tool);
// The list's caption, lines (sizes in the display unit) and preselect text.
void FillList(CMyList& list, int unitCode, CGridArr& grids);
// The chosen line's size becomes both snap steps of the tool's grid.
void Apply(int line, unsigned tool, CGridArr& grids);
}  // namespace quick_grid
