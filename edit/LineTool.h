#pragma once
// The graphic line tools: drawing and editing polylines vertex by vertex, changing a polyline's
// width, placing circles, ellipses, rectangles and coils, copying and deleting lines and single
// segments. The step in progress lives in the document's edit state and the line array's current
// vertex; this class keeps nothing else.
#include <string>

#include "edit/ToolHandler.h"

class CKyraxDoc;
class CDrawRecArray;

struct CoilDialogData {
  std::string inner, outer;
  std::string windings;
  bool counterClockwise = false;
  int unit = 1;  // the display unit the diameters are typed in

  // OK of the dialog: diameters from the smallest coil's to 10 m and 1 to 1000 windings, else a
  // message naming the field and its range, and false keeps the dialog open.
  bool Check() const;
};

// The coil dialog; the circle, ellipse and rectangle tools use the view's "Create Rectangle".
class LineToolDialogs {
 public:
  virtual ~LineToolDialogs() = default;
  virtual bool RunCoilDialog(CoilDialogData& data) = 0;
};

class LineTool : public ToolHandler {
 public:
  // Bounds of what a user may type into the coil dialog.
  static constexpr int kMaxWindings = 1000;

  explicit LineTool(LineToolDialogs* dialogs = nullptr) : dialogs_(dialogs) {}
  void SetDialogs(LineToolDialogs* dialogs) { dialogs_ = dialogs; }

  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void OnKeyDown(ToolView& view, int vk, KeyMods mods) override;
  void OnChar(ToolView& view, int c) override;
  void OnContextMenu(ToolView& view, ToolMenu& menu) override;
  void EndMode(ToolView& view) override;
  bool FollowsThePointer(ToolView& view) override;

  bool BeginEdit(ToolView& view);
  void AddNextPoint(ToolView& view);

 private:
  void PlaceShapeFromDialog(ToolView& view, unsigned tool);
  void PlaceCoilFromDialog(ToolView& view);
  void StepVertex(ToolView& view, bool forward);

  LineToolDialogs* dialogs_;
};
