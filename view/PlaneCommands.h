#pragma once
// The board view's plane commands: choosing the plane tools (whose clicks, keys and End Mode the
// document handles) and the one-shot commands (properties, select, delete, refill).
#include "view/KyraxView.h"

class CKyraxDoc;
class CommandTarget;

// What these commands need of the window around the view.
class PlaneCommandHost {
 public:
  virtual ~PlaneCommandHost() = default;
  // The "Plane Properties" dialog on the current plane.
  virtual void RunPlaneProperties(CKyraxDoc& /*doc*/) {}
  virtual void SetWaitCursor(bool /*on*/) {}
  // The entry chosen in a toolbar combo box; false without one.
  virtual bool GetComboChoice(ComboKind /*kind*/, ComboEntry& /*entry*/) const { return false; }
};

class PlaneCommands {
 public:
  static constexpr unsigned kEndEdit = 32925;
  static constexpr unsigned kToolMoveSeed = 32945;
  static constexpr unsigned kSeedPointPrompt = 344;
  static constexpr unsigned kDeleteAllPrompt = 332;

  PlaneCommands(CKyraxView& view, PlaneCommandHost& host);
  void Register(CommandTarget& target);

 private:
  bool HasPlanes() const;

  CKyraxView& view_;
  CKyraxDoc& doc_;
  PlaneCommandHost& host_;
};
