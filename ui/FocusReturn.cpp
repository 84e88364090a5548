#include "ui/FocusReturn.h"

#include <wx/dialog.h>
#include <wx/window.h>

#include <iterator>

#include "ui/BoardViewWindow.h"

int FocusReturn::Enter(wxDialog* dialog) {
  wxWindow* focus = wxWindow::FindFocus();
  openers_.emplace_back(dialog, dynamic_cast<CBoardViewWindow*>(focus) ? focus : nullptr);
  return wxID_NONE;
}

void FocusReturn::Exit(wxDialog* dialog) {
  auto it = openers_.end();
  while (it != openers_.begin() && std::prev(it)->first != dialog) --it;
  if (it == openers_.begin()) return;
  wxWindow* view = std::prev(it)->second.get();
  openers_.erase(std::prev(it), openers_.end());
  if (!view) return;
  // Once the dialog is gone and its parent active again; the call dies with the view.
  view->SetFocus();
  view->CallAfter([view] {
    if (wxWindow::FindFocus() != view) view->SetFocus();
  });
}
