#pragma once
// What the plane tools of the document ask of the board view: repaints, the mouse pointer, the
// tool the view selects, the border dialog of a full-board plane and the context menu's items.
#include <string>
#include <vector>

class PlaneToolView {
 public:
  virtual ~PlaneToolView() = default;
  // rebuild: the back buffer is drawn again first.
  virtual void Redraw(bool rebuild) = 0;
  // The mouse pointer is put on the document's cursor.
  virtual void MoveMouseToCursor() = 0;
  // The view selects a tool (its command), as the toolbar would.
  virtual void SelectTool(unsigned id) = 0;
  // "Set border size": the choices, the one preselected; the chosen text, empty when cancelled.
  virtual std::string RunBorderSizeDialog(const std::vector<std::string>& choices, int preselected) = 0;
};

// The context menu being built for a plane tool.
class PlaneContextMenu {
 public:
  virtual ~PlaneContextMenu() = default;
  // The item at the position becomes the command.
  virtual void ModifyItem(int position, unsigned id) = 0;
  // id 0 appends a separator.
  virtual void AppendItem(unsigned id) = 0;
};
