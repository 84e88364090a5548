#include "ui/FocusReturn.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <iterator>

#include "platform/wx/FocusHome.h"
#include "ui/BoardViewWindow.h"

int FocusReturn::Enter(wxDialog* dialog) {
  wxWindow* focus = wxWindow::FindFocus();
  wxWindow* back = dynamic_cast<CBoardViewWindow*>(focus) ? focus : nullptr;
  // The keys were nowhere, or in a window gone with a dialog that closed just before this one came up: they go
  // to the board, when this dialog stands over the board's own window and not over another dialog.
  if (!back && !FocusHome::CanTakeFocus(focus)) {
    wxWindow* home = FocusHome::Home();
    wxWindow* over = dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
    if (home && (!over || over == wxGetTopLevelParent(home))) back = home;
  }
  openers_.push_back({dialog, back, back != nullptr});
  return wxID_NONE;
}

void FocusReturn::Exit(wxDialog* dialog) {
  auto it = openers_.end();
  while (it != openers_.begin() && std::prev(it)->dialog != dialog) --it;
  if (it == openers_.begin()) return;
  const Opener opener = *std::prev(it);
  openers_.erase(std::prev(it), openers_.end());
  // A box answered inside a dialog leaves the keys there: given to the board, they would activate the main window,
  // which the window manager then raises over the dialog that still holds the input.
  if (!opener.toBoard) return;
  // Once the dialog is gone and its parent active again; home if the board view went meanwhile.
  FocusHome::GiveFocus(FocusHome::For(opener.back.get()));
}
