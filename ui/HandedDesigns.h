#pragma once
// Designs a later start of the program hands to this one. They open as from the command line once no dialog of
// this copy waits for an answer, file choosers and message boxes included (a design opened under a dialog would
// change what the dialog works on); then the frame comes to the front.
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstddef>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

class HandedDesigns : public wxEvtHandler {
 public:
  HandedDesigns(wxFrame* frame, std::function<void(const std::string&)> open);

  // Paths as they arrive: they open from the event loop, at once or when the last dialog has closed.
  void Receive(const std::vector<std::string>& paths);
  // Paths received and not opened yet.
  std::vector<std::string> Waiting() const {
    return {waiting_.begin() + static_cast<std::ptrdiff_t>(next_), waiting_.end()};
  }

 private:
  void OpenWaiting();
  void ReportProblems();

  wxWeakRef<wxFrame> frame_;
  std::function<void(const std::string&)> open_;
  std::vector<std::string> waiting_;
  size_t next_ = 0;
  // What the designs of this hand-over had to say, told in one box once the last has been tried.
  std::vector<std::string> problems_;
  wxTimer retry_;
};

// The one message for what the designs of a hand-over said: each text once, the first few in full.
std::string HandedDesignsMessage(const std::vector<std::string>& problems);
