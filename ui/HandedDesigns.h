#pragma once
// Designs a later start of the program hands to this one. They open as from the command line, one at a time from
// the frame's idle time: never while a dialog waits for an answer (file choosers and message boxes included), a
// progress window runs or another loop of events pumps (a design opened there would change what that work works
// on), and each only once the one before has done its work (its planes filled) and been drawn, with the user's
// clicks and keys of meanwhile handled in between. Then the frame comes to the front and one box tells what the
// designs that did not open said.
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class HandedDesigns : public wxEvtHandler {
 public:
  // open: opens the design at a path; true when a design window came up or came to the front.
  HandedDesigns(wxFrame* frame, std::function<bool(const std::string&)> open);
  ~HandedDesigns() override;
  HandedDesigns(const HandedDesigns&) = delete;
  HandedDesigns& operator=(const HandedDesigns&) = delete;

  // Paths as they arrive: they open from the event loop as described above.
  void Receive(const std::vector<std::string>& paths);
  // Paths received and not opened yet.
  std::vector<std::string> Waiting() const {
    return {waiting_.begin() + static_cast<std::ptrdiff_t>(next_), waiting_.end()};
  }
  // Designs still to open, or their summary still to tell.
  bool Running() const { return finishDue_; }

 private:
  void OnIdle(wxIdleEvent& event);
  // Whatever must end before the next design opens.
  bool ProgramBusy() const;
  // Opens the next path; true when a design window came of it.
  bool OpenNext();
  void Finish();

  wxWeakRef<wxFrame> frame_;
  std::function<bool(const std::string&)> open_;
  std::vector<std::string> waiting_;
  size_t next_ = 0;
  // A design has opened and is not drawn yet.
  bool settling_ = false;
  // Received and not all done: the frame comes to the front and the summary is told once the last has opened.
  bool finishDue_ = false;
  // Within an open: a question it asks runs a loop of its own, whose idle time must not open the next.
  bool opening_ = false;
  // Idle passes the summary has waited for input still queued.
  int reportDelays_ = 0;
  // What the designs of this hand-over had to say, told in one box once the last has been tried.
  std::vector<std::string> problems_;
  // Wakes the idle time while something else runs: idle time may not come by itself once that has ended.
  wxTimer retry_;
};

// The one message for what the designs of a hand-over said: the first few, each line of them no longer than a
// message box shows on the screen (a long path loses its middle), the rest counted.
std::string HandedDesignsMessage(const std::vector<std::string>& problems);
