#pragma once
// The text dialogs on wx: each shows its model from dialogs/TextDialogs.h and writes it back on OK.
#include <wx/dialog.h>

#include "dialogs/TextDialogs.h"

class wxCheckBox;
class wxComboBox;
class wxRadioBox;
class wxTextCtrl;

class WxTextDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 33069;
  // Edits `model` in place on OK; the caller filled it.
  WxTextDlg(wxWindow* parent, CTextDlg& model);

  wxComboBox* LayerCombo() const { return layer_; }
  wxTextCtrl* TextField() const { return text_; }
  void OnOK();

 private:
  CTextDlg* model_;
  wxComboBox* layer_ = nullptr;
  wxCheckBox* mirror_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  wxTextCtrl* rotation_ = nullptr;
  wxTextCtrl* size_ = nullptr;
  wxTextCtrl* width_ = nullptr;
};

class WxTextCompDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 33137;
  WxTextCompDlg(wxWindow* parent, CKyraxDoc& doc);

  // Reference, type, shape: size and pen fields.
  wxTextCtrl* SizeField(int kind) const { return size_[kind]; }
  wxTextCtrl* PenField(int kind) const { return pen_[kind]; }
  // Stores the fields and ends the dialog; a refused field keeps it open.
  void OnOK();

 private:
  CTextCompDlg model_;
  wxTextCtrl* size_[3] = {};
  wxTextCtrl* pen_[3] = {};
};

class WxSelectCompTextDlg : public wxDialog {
 public:
  WxSelectCompTextDlg(wxWindow* parent, CSelectCompTextDlg& model);
  wxRadioBox* Choice() const { return choice_; }
  void OnOK();

 private:
  CSelectCompTextDlg* model_;
  wxRadioBox* choice_ = nullptr;
};
