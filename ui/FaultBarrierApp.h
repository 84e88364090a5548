#pragma once
// The program's application class as far as faults go: an exception from an event handler outside any command (a
// dialog's control, a timer, a paint) is told and backed up by the main frame as one from a command is, and the
// program goes on instead of ending with every unsaved design.
#include <wx/app.h>

class CMainFrame;

class FaultBarrierApp : public wxApp {
 public:
  bool OnExceptionInMainLoop() override;
  // The main frame that stands, not being deleted; null before it stands and once it goes.
  static CMainFrame* StandingMainFrame();
};
