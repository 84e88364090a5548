#pragma once
// Plays the user's part on the next modal dialog of type D and ends it with the id play returns;
// any other modal dialog is cancelled.
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>

template <class D>
class DialogScript : public wxModalDialogHook {
 public:
  explicit DialogScript(std::function<int(D&)> play) : play_(std::move(play)) { Register(); }
  ~DialogScript() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* dlg = dynamic_cast<D*>(dialog);
    return dlg ? play_(*dlg) : wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<int(D&)> play_;
};
