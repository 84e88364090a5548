#pragma once
// "Set border size" over the dialogs/ model: OK only, and only with a border from 0 to maxBorder;
// Esc and the close box cancel, so the caller adds no plane.
#include <wx/dialog.h>

#include <optional>

#include "dialogs/SmallDialogs.h"

class wxComboBox;

class SetBorderSizeDlg : public wxDialog {
 public:
  SetBorderSizeDlg(wxWindow* parent, int maxBorder);
  wxComboBox* Combo() const { return combo_; }
  // Runs modally; the border in units on OK, none otherwise.
  std::optional<int> Run();
  // The border for how the dialog ended.
  std::optional<int> Result(bool endedWithOk);

 private:
  CEditPlaneSetBorderSizeDlg model_;
  wxComboBox* combo_ = nullptr;
};
