#pragma once
// The track tools of the Tracks menu: drawing new tracks (Add), continuing or reshaping existing
// ones (Edit), changing their width, copying them, deleting tracks and segments, and placing
// circle, ellipse and rectangle tracks. The tools keep no state of their own: the edit lives in
// the current net (edit cursor, points that follow the mouse) and the net list (edit copy, to-do
// count at the start), the step in the document's edit state (1 ready, 2 drawing or dragging,
// kEditShapeBand dragging the band of a shape).
//
// The board view calls these for every event while one of the tools is current; each takes the
// view it was given the event by, and the Shift state of that event.
#include "edit/ToolHandler.h"

class DrawContext;
class ToolMenu;
class ToolView;

namespace TrackTool {

constexpr int kEditReady = 1;
constexpr int kEditDrawing = 2;
constexpr int kEditShapeBand = 0x40000080;

// The tools of this family (Tracks menu, Add or Remove Via excepted).
bool IsTrackTool(unsigned id);
// Add and Edit: the tools whose edit draws a floating track.
bool IsDrawingTool(unsigned id);

// A click or the space bar.
void EditTrackOnSpaceBarDown(ToolView& view, bool shift);
void EditTrackOnMouseMove(ToolView& view);
// Windows key codes (Enter 13, Esc 27, Delete 46).
void EditTrackOnKeyDown(ToolView& view, int key, bool shift);
// False when the character is none of the tools' own (the view then handles it).
bool EditTrackOnChar(ToolView& view, int ch, bool shift);
void EditTrackOnContextMenu(ToolView& view, ToolMenu& menu);
// End Mode, Enter while drawing, and a click that fixes no corner.
void EditTrackEndMode(ToolView& view, bool shift);
// The floating track and the guide to the nearest unconnected copper, over the board picture.
void EditTrackDrawXor(ToolView& view, DrawContext& dc);

// Edit in the ready state: picks a track point, or starts a new track at a pin, via or pad.
bool EditTrackBegin(ToolView& view);
// Add in the ready state: a new track at the cursor, on the object under it unless Shift is held.
void AddTrackBegin(ToolView& view, bool shift);
// Esc while drawing: the net as it was before the edit.
void EditTrackCancel(ToolView& view);
// Delete while drawing: the whole track goes.
void EditTrackDeleteTrack(ToolView& view);

}  // namespace TrackTool

// The family as the board view sees it; the Shift state comes from the view's event.
class TrackToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void OnKeyDown(ToolView& view, int vk, KeyMods mods) override;
  // The drawing tools see their characters before the view's shortcuts.
  bool OnCharFirst(ToolView& view, int c) override;
  void OnContextMenu(ToolView& view, ToolMenu& menu) override;
  // While ready nothing is being edited: only the selection goes.
  void EndMode(ToolView& view) override;
  // A copy or a placed shape; not the track being drawn or edited.
  bool FollowsThePointer(ToolView& view) override;
  void DrawOverlay(ToolView& view, DrawContext& dc) override;
};
