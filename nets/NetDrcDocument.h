#pragma once
// What the net list's design-rule tests need of the document beyond nets/NetListDocument.h: the
// clearances of the net groups, the bottom pane with its message lines, and the component list's
// services that bring the pins up to date before a test. The document implements it; tests script
// it.
#include <string>

class INetDrcDocument {
 public:
  virtual ~INetDrcDocument() = default;

  // The clearance between a net of the group (0..255) and nets of other groups; 0 none.
  virtual int GetNetGroupMinSpace(int group) const = 0;

  // --- Bottom pane ---
  virtual void ClearMessageLines() = 0;
  virtual void AddMessageLine(const std::string& line) = 0;
  // Shows or hides the bottom pane (its message lines or the error list); false when there is
  // no pane to show.
  virtual bool ShowBottomPane(bool show) = 0;

  // --- Components, before the test of all nets ---
  // Every component's outline rectangle recomputed.
  virtual void UpdateComponentRects() = 0;
  // Everything in the document deselected (its SelectAll with false).
  virtual void DeselectAll() = 0;
  // The components register the pins of every net again, from each pad's net number.
  virtual void RebuildNetPins() = 0;
  // The net number of one pad of a component (a wire joining a pin in a schematic or panel).
  virtual void SetComponentPadNet(int component, int pad, int net) = 0;
};
