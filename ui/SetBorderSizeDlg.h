#pragma once
// "Set border size" over the dialogs/ model: OK only; Esc and the close box cancel, so the caller
// adds no plane.
#include <wx/dialog.h>

#include <optional>

#include "dialogs/SmallDialogs.h"

class wxComboBox;

class SetBorderSizeDlg : public wxDialog {
 public:
  explicit SetBorderSizeDlg(wxWindow* parent);
  wxComboBox* Combo() const { return combo_; }
  // Runs modally; the border in units on OK, none otherwise.
  std::optional<int> Run();
  // The border for how the dialog ended.
  std::optional<int> Result(bool endedWithOk);

 private:
  CEditPlaneSetBorderSizeDlg model_;
  wxComboBox* combo_ = nullptr;
};
