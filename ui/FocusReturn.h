// Keys go back to the board view when a modal dialog that it opened closes, and to the active design's board
// view when the window that had them went with a dialog closed before. Dialogs end without
// telling their opener where the focus was; this hook sees every one of them, native ones too.
#pragma once

#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <vector>

class wxWindow;

class FocusReturn : public wxModalDialogHook {
 public:
  FocusReturn() { Register(); }
  ~FocusReturn() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  // One entry per open modal dialog: the dialog and the board view to give the focus back to. A dialog another hook
  // answered without showing never comes back to Exit.
  struct Opener {
    const wxDialog* dialog;
    wxWeakRef<wxWindow> back;
    // False when the keys were in a window that is still there (another dialog, a table): they stay with it.
    bool toBoard;
  };
  std::vector<Opener> openers_;
};
