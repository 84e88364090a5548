/*
 * Keeps one process-wide function that names the home window. Home asks it on every call and
 * refuses an answer that cannot take focus, so For falls back only to a usable window or to null.
 */
#include "platform/wx/FocusHome.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>

namespace {

std::function<wxWindow*()>& HomeFn() {
  static std::function<wxWindow*()> home;
  return home;
}

}  // namespace

void FocusHome::SetHome(std::function<wxWindow*()> home) { HomeFn() = std::move(home); }

wxWindow* FocusHome::Home() {
  wxWindow* home = HomeFn() ? HomeFn()() : nullptr;
  return CanTakeFocus(home) ? home : nullptr;
}

bool FocusHome::CanTakeFocus(const wxWindow* window) {
  if (!window || window->IsBeingDeleted() || !window->IsShownOnScreen()) return false;
  const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
  return top && !top->IsBeingDeleted() && top->IsShown();
}

wxWindow* FocusHome::For(wxWindow* was) { return CanTakeFocus(was) ? was : Home(); }

void FocusHome::GiveFocus(wxWindow* window) {
  if (!window) return;
  window->SetFocus();
  // The call dies with the window.
  window->CallAfter([window] {
    // Runs from the window's queue after activation; skipped when focus has already landed there
    // or the window has since been hidden.
    if (wxWindow::FindFocus() != window && CanTakeFocus(window)) window->SetFocus();
  });
}
