#pragma once
// One family of interactive tools (components, tracks, graphic lines, pads, texts, ...) as the
// board view sees it: the view looks up the family that owns the current tool on every event and
// hands the event over. A family keeps only the state of the step in progress; the design itself
// changes through the document.
#include "edit/ToolView.h"

class DrawContext;

// Who owns a tool. The board view maps every tool id to one of these.
enum class ToolFamily {
  kNone,           // the idle tool and the tools the view handles itself
  kComponents,
  kTracks,         // drawing and editing tracks, the track shapes included
  kLines,          // graphic lines
  kPads,
  kTexts,
  kPlanes,         // the document's plane editing
  kPlaneBands,     // a plane drawn as a rubber band (circle, rectangle)
  kVia,            // add or remove a via at the cursor
  kSwap,           // pin swapping
  kConnectPins,    // connect pins to nets
  kRouteManual,    // route the ratsnest line at the cursor
  kCount
};

class ToolHandler {
 public:
  virtual ~ToolHandler() = default;
  // The click action (left button down, or the space bar where a tool takes it).
  virtual void OnSpaceBarDown(ToolView& view) = 0;
  // The cursor moved to a new snapped position.
  virtual void OnMouseMove(ToolView& view, KeyMods mods) {
    (void)view;
    (void)mods;
  }
  // A key the view did not take itself (Windows virtual-key code).
  virtual void OnKeyDown(ToolView& view, int vk, KeyMods mods) {
    (void)view;
    (void)vk;
    (void)mods;
  }
  // A character the view did not take as a shortcut.
  virtual void OnChar(ToolView& view, int c) {
    (void)view;
    (void)c;
  }
  // A character offered before the view's own shortcuts; true when the tool took it.
  virtual bool OnCharFirst(ToolView& view, int c) {
    (void)view;
    (void)c;
    return false;
  }
  // Fills the board context menu (End Mode at position 0 on entry).
  virtual void OnContextMenu(ToolView& view, ToolMenu& menu) {
    (void)view;
    (void)menu;
  }
  // End Mode: the step in progress is completed or dropped, never left half made.
  virtual void EndMode(ToolView& view) = 0;
  // Something picked up or placed by the step in progress moves with the pointer (a part, pad, text or copy):
  // Escape takes it back. A track or line built corner by corner is an edit of the user's, not held.
  virtual bool FollowsThePointer(ToolView& view) {
    (void)view;
    return false;
  }
  // What the tool shows on top of the board picture (the object being drawn or dragged).
  virtual void DrawOverlay(ToolView& view, DrawContext& dc) {
    (void)view;
    (void)dc;
  }
};
