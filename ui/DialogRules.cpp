#include "ui/DialogRules.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include "ui/DialogTitle.h"

namespace {

wxButton* OkWithoutDefault(wxDialog& dialog) {
  if (dialog.GetDefaultItem() != nullptr || dialog.GetAffirmativeId() == wxID_NONE) return nullptr;
  return dynamic_cast<wxButton*>(dialog.FindWindow(dialog.GetAffirmativeId()));
}

// wx asks the dialog layout adapter about every dialog just before it is shown: the one place all
// of them pass, the plain wxDialogs built inside a function included.
class DialogRulesAdapter : public wxDialogLayoutAdapter {
 public:
  bool CanDoLayoutAdaptation(wxDialog* dialog) override {
    return dialog->GetSize().x < TitleBarWidth(*dialog) || OkWithoutDefault(*dialog) != nullptr;
  }
  bool DoLayoutAdaptation(wxDialog* dialog) override {
    // Not marked as done: a dialog shown again may have a longer title by then.
    FitTitleWidth(*dialog);
    if (wxButton* ok = OkWithoutDefault(*dialog)) ok->SetDefault();
    return true;
  }
};

}  // namespace

void InstallDialogRules() {
  // wx owns the adapter from here and deletes it at exit; the one replaced (scrolling dialogs
  // taller than the screen) was never enabled.
  delete wxDialog::SetLayoutAdapter(new DialogRulesAdapter);
  wxDialog::EnableLayoutAdaptation(true);
}
