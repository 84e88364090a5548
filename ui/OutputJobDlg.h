#pragma once
// "Output job" on wx: shows a CNewOutputJobDlg; the opener reads its values after OK.
#include <wx/dialog.h>

#include "dialogs/OutputJobEdit.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class WxOutputJobDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 98490;
  // Edits `model` in place; its print setup defaults to the system's page setup.
  WxOutputJobDlg(wxWindow* parent, CNewOutputJobDlg& model);

  wxChoice* Device() const { return device_; }
  wxTextCtrl* NameField() const { return name_; }
  wxTextCtrl* Directory() const { return directory_; }
  wxTextCtrl* Printer() const { return printer_; }
  void OnSelDevice();
  void OnOK();

 private:
  // The fields into the model; false when a name was refused (named only at OK).
  bool TakeValues(bool atOk = false);
  void ShowModel();

  CNewOutputJobDlg* model_;
  wxTextCtrl* name_ = nullptr;
  wxTextCtrl* directory_ = nullptr;
  wxChoice* device_ = nullptr;
  wxTextCtrl* offsetX_ = nullptr;
  wxTextCtrl* offsetY_ = nullptr;
  wxTextCtrl* scale_ = nullptr;
  wxTextCtrl* printer_ = nullptr;
  wxCheckBox* landscape_ = nullptr;
  wxCheckBox* useDefault_ = nullptr;
  wxButton* setup_ = nullptr;
};
