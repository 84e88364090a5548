#pragma once
// Designs a later start of the program hands to this one. They open as from the command line once no dialog of
// this copy waits for an answer, file choosers and message boxes included (a design opened under a dialog would
// change what the dialog works on); then the frame comes to the front.
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

class HandedDesigns : public wxEvtHandler {
 public:
  HandedDesigns(wxFrame* frame, std::function<void(const std::string&)> open);

  // Paths as they arrive: they open from the event loop, at once or when the last dialog has closed.
  void Receive(const std::vector<std::string>& paths);
  // Paths received and not opened yet.
  const std::vector<std::string>& Waiting() const { return waiting_; }

 private:
  void OpenWaiting();

  wxWeakRef<wxFrame> frame_;
  std::function<void(const std::string&)> open_;
  std::vector<std::string> waiting_;
  wxTimer retry_;
};
