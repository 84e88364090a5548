#pragma once
// The track, pad and via tools as the board view's tool families: each event goes on to the
// tools' own handlers.
#include "edit/ToolHandler.h"

class TrackToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void OnKeyDown(ToolView& view, int vk, KeyMods mods) override;
  // The drawing and editing track tools take their characters before the view's shortcuts.
  bool OnCharFirst(ToolView& view, int c) override;
  void OnContextMenu(ToolView& view, ToolMenu& menu) override;
  void EndMode(ToolView& view) override;
  // The floating track of the drawing tools.
  void DrawOverlay(ToolView& view, DrawContext& dc) override;
};

class PadToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void OnKeyDown(ToolView& view, int vk, KeyMods mods) override;
  bool OnCharFirst(ToolView& view, int c) override;
  void OnContextMenu(ToolView& view, ToolMenu& menu) override;
  void EndMode(ToolView& view) override;
  // The pad that would be placed follows the cursor.
  void DrawOverlay(ToolView& view, DrawContext& dc) override;
};

class ViaToolHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override;
  void OnMouseMove(ToolView& view, KeyMods mods) override;
  void EndMode(ToolView& view) override;
};
