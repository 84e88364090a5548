#include "ui/FaultBarrierApp.h"

#include <wx/toplevel.h>

#include <exception>

#include "ui/MainFrame.h"

bool FaultBarrierApp::OnExceptionInMainLoop() {
  CMainFrame* frame = StandingMainFrame();
  // With no frame to tell it and keep the designs, wx's own answer: the exception ends the program.
  if (!frame) return wxApp::OnExceptionInMainLoop();
  frame->ReportFault(std::current_exception());
  return true;
}

CMainFrame* FaultBarrierApp::StandingMainFrame() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<CMainFrame*>(window); frame && !frame->IsBeingDeleted()) return frame;
  return nullptr;
}
