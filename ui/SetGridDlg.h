#pragma once
// "Set Grid" over the dialogs/ model; the grids change only on OK.
#include <wx/dialog.h>

#include "dialogs/SetGrid.h"

class wxCheckBox;
class wxTextCtrl;

class SetGridDlg : public wxDialog {
 public:
  SetGridDlg(wxWindow* parent, CKyraxDoc& doc);

  CSetGridDlg& Model() { return model_; }
  wxTextCtrl* SizeX() const { return x_; }
  wxTextCtrl* SizeY() const { return y_; }
  wxCheckBox* Linked() const { return linked_; }
  wxCheckBox* Snap() const { return snap_; }
  // What leaving a size field and the "Y = X" click do.
  void LeaveX();
  void LeaveY();
  void ToggleLinked();
  // OK: a size field with the focus is left first; false: a refused size was reported and the
  // dialog stays.
  bool Ok();

 private:
  void Take();
  // The model's values into the controls.
  void ShowModel();

  CSetGridDlg model_;
  wxTextCtrl* x_ = nullptr;
  wxTextCtrl* y_ = nullptr;
  wxCheckBox* snap_ = nullptr;
  wxCheckBox* linked_ = nullptr;
};
