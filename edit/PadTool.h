#pragma once
// The tools of the Pads menu (add, copy, delete, move, replace and rotate free pads, set the pad
// order) and Add or Remove Via of the Tracks menu. Free pads and vias are pad points of a net; a
// new one must pass the placement test of the net list (drills apart, clearance to other nets,
// with the online check a via must join a net), and it joins the net whose copper it touches.
//
// The board view calls these for every event while one of the tools is current. The tools keep no
// state of their own: the pad being moved is the net list's, the step the document's edit state.
#include "edit/ToolHandler.h"

class CKyraxDoc;
class DrawContext;
class ToolMenu;
class ToolView;

namespace PadTool {

// The Pads menu's tools (not Add or Remove Via, which has only its click).
bool IsPadTool(unsigned id);

void EditPadOnSpaceBarDown(ToolView& view);
void EditPadOnMouseMove(ToolView& view);
// Windows key codes (Enter 13, Esc 27, F2 113).
void EditPadOnKeyDown(ToolView& view, int key);
// False when the character is none of the tools' own.
bool EditPadOnChar(ToolView& view, int ch);
void EditPadOnContextMenu(ToolView& view, ToolMenu& menu);
void EditPadEndMode(ToolView& view);

// A click of Add or Remove Via, and 'V' of the track tools when ready: the via under the mouse
// goes, or a new one is placed at the cursor. Whether anything changed.
bool AddOrRemoveVia(ToolView& view);
// The current padstack as a free pad at the cursor, when the placement test allows it.
bool AddPadAtCursor(CKyraxDoc& doc);
// The default via at the cursor, when the placement test allows it.
bool AddViaAtCursor(ToolView& view);
bool CanPlaceViaAtCursor(ToolView& view);

// F2: the next multiple of 90 degrees (thousandths), wrapping at a full turn.
int NextQuarterTurn(int rotation);

}  // namespace PadTool

// The Pads menu's family as the board view sees it.
class PadToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override { PadTool::EditPadOnSpaceBarDown(view); }
  void OnMouseMove(ToolView& view, KeyMods) override { PadTool::EditPadOnMouseMove(view); }
  void OnKeyDown(ToolView& view, int vk, KeyMods) override { PadTool::EditPadOnKeyDown(view, vk); }
  // The pad tools see their characters before the view's shortcuts.
  bool OnCharFirst(ToolView& view, int c) override { return PadTool::EditPadOnChar(view, c); }
  void OnContextMenu(ToolView& view, ToolMenu& menu) override { PadTool::EditPadOnContextMenu(view, menu); }
  void EndMode(ToolView& view) override { PadTool::EditPadEndMode(view); }
  bool FollowsThePointer(ToolView& view) override;
  // The pad that a click would place follows the cursor.
  void DrawOverlay(ToolView& view, DrawContext& dc) override;
};

// Add or Remove Via: its click only.
class ViaToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override { PadTool::AddOrRemoveVia(view); }
  void EndMode(ToolView&) override {}
};
