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

// Plays the user's part on the next modal dialog of type D while it runs: play is called from
// inside the dialog's own modal loop, so its buttons work as they do for the user and the dialog
// ends only when they (or play) end it. Any other modal dialog is cancelled.
template <class D>
class LiveDialogScript : public wxModalDialogHook {
 public:
  explicit LiveDialogScript(std::function<void(D&)> play) : play_(std::move(play)) { Register(); }
  ~LiveDialogScript() override { Unregister(); }
  int Entered() const { return entered_; }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* dlg = dynamic_cast<D*>(dialog);
    if (!dlg) return wxID_CANCEL;
    ++entered_;
    dlg->CallAfter([this, dlg] { play_(*dlg); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(D&)> play_;
  int entered_ = 0;
};
