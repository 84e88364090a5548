#pragma once
// The frame as the window system treats it while a message box or a file chooser of the program is up: the box
// takes the focus from the frame, runs the event loop and gives the focus back when it closes, so the frame's
// focus handlers (the document-just-loaded step) run around every question.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <optional>
#include <string>

#include "GuiTestUtil.h"
#include "platform/Shell.h"

// The frame gains or loses the focus, as the window system tells it.
inline void FrameFocus(wxWindow* frame, bool active) {
  wxActivateEvent event(wxEVT_ACTIVATE, active, frame->GetId());
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

// A message box takes the focus from the frame, runs the event loop while it is up and gives the focus back
// when it closes; so does the file dialog.
class ModalShell : public ScriptedShell {
 public:
  wxWindow* frame = nullptr;
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    Shown();
    const int answer = ScriptedShell::MessageBox(text, caption, style);
    Closed();
    return answer;
  }
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override {
    if (realChooser) {
      // The desktop's chooser stands over the frame with the keys in it, and the user ends it with Return.
      wxDialog chooser(frame, wxID_ANY, "Print to PDF File");
      auto* ok = new wxButton(&chooser, wxID_OK, "Save");
      ok->SetDefault();
      auto* sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(ok, 0, wxALL, 20);
      chooser.SetSizerAndFit(sizer);
      if (chooser.ShowModal() != wxID_OK) return std::nullopt;
      return ScriptedShell::ChooseFile(request);
    }
    Shown();
    auto answer = ScriptedShell::ChooseFile(request);
    Closed();
    return answer;
  }
  bool realChooser = false;
  int Asked(const std::string& text) const {
    int n = 0;
    for (const Message& m : messages) n += m.text == text;
    return n;
  }

 private:
  void Shown() {
    if (!frame) return;
    FrameFocus(frame, false);
    RunEventsUntilQuiet(3000);
  }
  void Closed() {
    if (frame) FrameFocus(frame, true);
  }
};
