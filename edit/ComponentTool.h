#pragma once
// The component tool: what a click, a mouse move, a key, the context menu and End Mode do while a
// Components menu command is the document's current tool. The edit state is the document's: 1
// ready, 2 a component (or its copy, or a held text) follows the cursor. Every handler changes the
// design through the document and the component list, so undo and the modified flag hold.
#include <optional>

#include "edit/ToolHandler.h"

class CKyraxDoc;
class ToolView;
class ToolMenu;
struct ShapeChoice;

class ComponentTool {
 public:
  // Whether the tool id is one of the component tools this class answers for.
  static bool Owns(unsigned tool);

  // The chosen shape's index in the design's "Cache", copied there under its own name when it
  // comes from a library of the set (a shape of that name there is used as it is); none when the
  // library has no such shape or the copy is refused.
  static std::optional<int> ShapeIntoCache(CKyraxDoc& doc, const ShapeChoice& choice);
  // Replace Shape's choice, asked when the tool is chosen: the shape in "Cache"; false on Cancel
  // or when the shape cannot be had.
  static bool ChooseReplaceShape(ToolView& view, int& shape);

  // A click or the space bar. shift: Shift was held (the next component under the cursor).
  static void OnSpaceBarDown(ToolView& view, bool shift = false);
  static void OnMouseMove(ToolView& view);
  // Windows virtual-key codes.
  static void OnKeyDown(ToolView& view, int key);
  static void OnChar(ToolView& view, int ch);
  static void OnContextMenu(ToolView& view, ToolMenu& menu);
  // End Mode: a move or text move is finished, a copy still following the cursor is dropped.
  static void EndMode(ToolView& view);
  // Esc while not ready: everything goes back to where it was when the drag began.
  static void CancelMove(ToolView& view);

  // The board view's own component commands (Shift+F2, F2 and Rotate... of the context menu).
  static void MirrorSelected(ToolView& view);
  static void RotateSelected(ToolView& view);
  static void RotateDialog(ToolView& view);
};

// The component tools as the board view's family of tools.
class ComponentToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override { ComponentTool::OnSpaceBarDown(view, view.GetEventMods().shift); }
  void OnMouseMove(ToolView& view, KeyMods) override { ComponentTool::OnMouseMove(view); }
  void OnKeyDown(ToolView& view, int vk, KeyMods) override { ComponentTool::OnKeyDown(view, vk); }
  void OnChar(ToolView& view, int c) override { ComponentTool::OnChar(view, c); }
  void OnContextMenu(ToolView& view, ToolMenu& menu) override { ComponentTool::OnContextMenu(view, menu); }
  void EndMode(ToolView& view) override { ComponentTool::EndMode(view); }
  bool FollowsThePointer(ToolView& view) override;
  // The held text of Move/Rotate Text and its component.
  void DrawOverlay(ToolView& view, DrawContext& dc) override;
};
