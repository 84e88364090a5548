#pragma once
// The board view's plane commands: choosing the plane tools (whose clicks, keys and End Mode the
// document handles) and the one-shot commands (properties, select, delete, refill).
#include "view/KyraxView.h"

class CKyraxDoc;
class CPour;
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
  // The plane a command on one plane acts on (the document's target plane); null when there is none.
  CPour* TargetPlane() const;
  // Asks the prompt about the target plane, naming it; the plane when the answer is Yes, null without
  // one to ask about or on No. Every command that asks about a plane asks through here.
  CPour* ConfirmTargetPlane(unsigned prompt);

  CKyraxView& view_;
  CKyraxDoc& doc_;
  PlaneCommandHost& host_;
};
