#pragma once
// The two text tools: Place Text puts a new free text at the cursor (a copy of the last one, edited
// in the Edit Text dialog) and Edit Text picks texts up by their insertion point to move, turn,
// edit or delete them.
#include "edit/ToolHandler.h"

class CTextDlg;

class TextToolDialogs {
 public:
  virtual ~TextToolDialogs() = default;
  // The Edit Text dialog on a filled model; true on OK (the model then holds the answers).
  virtual bool RunEditText(CTextDlg& dlg) = 0;
};

class TextTool : public ToolHandler {
 public:
  explicit TextTool(TextToolDialogs* dialogs = nullptr) : dialogs_(dialogs) {}

  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void OnKeyDown(ToolView& view, int vk, KeyMods mods) override;
  void OnChar(ToolView& view, int c) override;
  void OnContextMenu(ToolView& view, ToolMenu& menu) override;
  void EndMode(ToolView& view) override;
  bool FollowsThePointer(ToolView& view) override;

  // Escape while dragging: a new text goes, moved texts go back to where the drag began.
  void CancelMove(ToolView& view);
  // The Edit Text dialog for the current text while one is being dragged; true when it was changed.
  bool EditCurText(ToolView& view);

 private:
  TextToolDialogs* dialogs_;
};
