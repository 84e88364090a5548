/*
 * Hands each board view event of the track, pad and via tool families on to the TrackTool and
 * PadTool handlers, taking Shift from the view's event modifiers where the track tool needs it.
 * Pad End Mode also puts the document back to ready. The via tool only adds or removes a via on a
 * click and redraws on a move.
 */
#include "edit/CopperToolHandlers.h"

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "edit/PadTool.h"
#include "edit/TrackTool.h"

void TrackToolHandler::OnSpaceBarDown(ToolView& view) { TrackTool::EditTrackOnSpaceBarDown(view, view.GetEventMods().shift); }
void TrackToolHandler::OnMouseMove(ToolView& view, KeyMods) { TrackTool::EditTrackOnMouseMove(view); }
void TrackToolHandler::OnKeyDown(ToolView& view, int vk, KeyMods mods) { TrackTool::EditTrackOnKeyDown(view, vk, mods.shift); }
bool TrackToolHandler::OnCharFirst(ToolView& view, int c) {
  return TrackTool::EditTrackOnChar(view, c, view.GetEventMods().shift);
}
void TrackToolHandler::OnContextMenu(ToolView& view, ToolMenu& menu) { TrackTool::EditTrackOnContextMenu(view, menu); }
void TrackToolHandler::EndMode(ToolView& view) { TrackTool::EditTrackEndMode(view, false); }
void TrackToolHandler::DrawOverlay(ToolView& view, DrawContext& dc) {
  // The floating track is drawn only while a drawing tool is current.
  if (TrackTool::IsDrawingTool(view.GetDocument().GetTool())) TrackTool::EditTrackDrawXor(view, dc);
}

void PadToolHandler::OnSpaceBarDown(ToolView& view) { PadTool::EditPadOnSpaceBarDown(view); }
void PadToolHandler::OnMouseMove(ToolView& view, KeyMods) { PadTool::EditPadOnMouseMove(view); }
void PadToolHandler::OnKeyDown(ToolView& view, int vk, KeyMods) { PadTool::EditPadOnKeyDown(view, vk); }
bool PadToolHandler::OnCharFirst(ToolView& view, int c) { return PadTool::EditPadOnChar(view, c); }
void PadToolHandler::OnContextMenu(ToolView& view, ToolMenu& menu) { PadTool::EditPadOnContextMenu(view, menu); }
void PadToolHandler::EndMode(ToolView& view) {
  PadTool::EditPadEndMode(view);
  // After the pad tool's own End Mode: nothing selected, rubber band off, edit state 1 (ready),
  // full redraw.
  CKyraxDoc& doc = view.GetDocument();
  doc.SelectAll(false);
  doc.SetRubberBandOn(false);
  doc.SetEditState(1);
  view.Redraw(true);
}
void PadToolHandler::DrawOverlay(ToolView& view, DrawContext& dc) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // Add and Replace always show the pad at the cursor; Copy shows it only in edit state 2.
  if (tool == ID_PADS_ADD_MANUALLY || tool == ID_PADS_REPLACE || (tool == ID_PADS_COPY && doc.IsEditState(2)))
    doc.DrawPadAtCursor(dc, false, true);
}

void ViaToolHandler::OnSpaceBarDown(ToolView& view) { PadTool::AddOrRemoveVia(view); }
void ViaToolHandler::OnMouseMove(ToolView& view, KeyMods) { view.Redraw(false); }
void ViaToolHandler::EndMode(ToolView&) {}
