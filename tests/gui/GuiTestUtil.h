#pragma once
// Helpers shared by the GUI tests.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/stopwatch.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/WxIds.h"

// One pass of the loop as the program's main loop makes it: the window system's events first, and only when it
// has none (its layout and drawing done), the calls and events queued in wx; then the idle work. The queue is run
// here because wx's own idle source that runs it is not always in place while a test drives the loop.
inline void RunOnePass(wxEventLoop& loop, int timeoutMs) {
  if (!loop.Pending() && wxTheApp->HasPendingEvents())
    wxTheApp->ProcessPendingEvents();
  else
    loop.DispatchTimeout(timeoutMs);
  loop.ProcessIdle();
}

// Runs the event loop until done() holds or the time limit passes; true when done() held.
// Waits for events, never sleeps: the limit only guards against a window that never appears.
inline bool RunEventsUntil(const std::function<bool()>& done, long limitMs = 20000) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  wxStopWatch watch;
  while (!done()) {
    if (watch.Time() > limitMs) return false;
    RunOnePass(loop, 50);
  }
  return true;
}

// Runs the event loop until neither the window system nor wx holds an event: what was shown, resized or queued
// has been laid out, drawn and done. Only for waits with no timer running, which keeps events coming: a wait that
// runs to its limit fails the test where it was called, and that test should wait for its own condition instead.
// The caller's file and line come as defaults (clang 14's library has no std::source_location).
inline bool RunEventsUntilQuiet(long limitMs = 10000, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  wxStopWatch watch;
  for (;;) {
    while (loop.Pending() && watch.Time() <= limitMs) loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
    loop.ProcessIdle();
    if (!loop.Pending() && !wxTheApp->HasPendingEvents()) return true;
    if (watch.Time() > limitMs) {
      ADD_FAILURE_AT(file, line)
          << "events kept coming for " << limitMs << " ms: wait for a condition instead";
      return false;
    }
  }
}

// The program's commands in a menu bar, submenus walked, in menu order; keep() chooses among them.
inline std::vector<unsigned> MenuBarCommands(const wxMenuBar* bar, const std::function<bool(unsigned)>& keep) {
  std::vector<unsigned> ids;
  std::function<void(const wxMenu*)> walk = [&](const wxMenu* menu) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) walk(item->GetSubMenu());
      if (item->IsSeparator() || item->IsSubMenu() || item->GetId() < 0 || item->GetId() >= 0x7000) continue;
      const unsigned id = CommandOfWxId(item->GetId());
      if (keep(id)) ids.push_back(id);
    }
  };
  if (bar)
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));
  return ids;
}

// An item chosen in a list, choice or combo box as a click chooses it: the control changes its selection and
// sends its own notice with the item's index and text.
inline wxEventType ChosenEvent(const wxListBox*) { return wxEVT_LISTBOX; }
inline wxEventType ChosenEvent(const wxChoice*) { return wxEVT_CHOICE; }
inline wxEventType ChosenEvent(const wxComboBox*) { return wxEVT_COMBOBOX; }
inline wxEventType ChosenEvent(const wxOwnerDrawnComboBox*) { return wxEVT_COMBOBOX; }
template <class Control>
void ChooseItem(Control* control, int item) {
  control->SetSelection(item);
  wxCommandEvent e(ChosenEvent(control), control->GetId());
  e.SetEventObject(control);
  e.SetInt(item);
  e.SetString(control->GetString(static_cast<unsigned>(item)));
  control->GetEventHandler()->ProcessEvent(e);
}
// The item of this text, which the control must hold.
template <class Control>
void ChooseItem(Control* control, const wxString& text) {
  const int item = control->FindString(text);
  ASSERT_NE(item, wxNOT_FOUND) << text;
  ChooseItem(control, item);
}

// A button pressed as a click presses it: its own notice, through its handlers.
inline void PressButton(wxButton* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

// The dialog's affirmative button pressed, as a click presses it.
inline void PressOk(wxDialog& dialog) {
  wxCommandEvent press(wxEVT_BUTTON, dialog.GetAffirmativeId());
  press.SetEventObject(dialog.FindWindow(dialog.GetAffirmativeId()));
  dialog.ProcessWindowEvent(press);
}

// A check box flipped as a click flips it: the new state, then its own notice.
inline void ClickBox(wxCheckBox* box) {
  box->SetValue(!box->GetValue());
  wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
  click.SetEventObject(box);
  click.SetInt(box->GetValue() ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(click);
}

// Shows the dialog modally and presses Esc in it, through the dialog's own key handling; returns
// how it ended, or kStillOpenAfterEsc when Esc left it open (the test then ends it).
constexpr int kStillOpenAfterEsc = 4242;
inline int ShowAndPressEsc(wxDialog& dlg) {
  dlg.CallAfter([&dlg] {
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = WXK_ESCAPE;
    e.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(e);
  });
  dlg.CallAfter([&dlg] {
    if (dlg.IsModal()) dlg.EndModal(kStillOpenAfterEsc);
  });
  return dlg.ShowModal();
}

// Points HOME and the XDG config and data folders at a test's own folder while it lives, so no
// test reads or writes the user's settings; each variable gets back what it had, or goes.
class RedirectedUserFolders {
 public:
  explicit RedirectedUserFolders(const std::string& folder) {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = getenv(var);
      saved_.push_back({var, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(var, folder.c_str(), 1);
    }
  }
  ~RedirectedUserFolders() {
    for (const auto& [var, value] : saved_) {
      if (value)
        setenv(var.c_str(), value->c_str(), 1);
      else
        unsetenv(var.c_str());
    }
  }
  RedirectedUserFolders(const RedirectedUserFolders&) = delete;
  RedirectedUserFolders& operator=(const RedirectedUserFolders&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
