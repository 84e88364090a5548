#pragma once
// The windows of the array commands: rectangular and circular pad arrays, the coil, and the
// "Copy Rectangular Array..." dialog the document asks for. Each shows its texts from the
// dialogs/ model; OK checks them there and stays open after a refusal's message.
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "dialogs/PadArrays.h"

class wxCheckBox;
class wxComboBox;
class wxFlexGridSizer;
class wxTextCtrl;

// A dialog of labelled text fields over strings of a model, and OK/Cancel.
class ArrayTextsDlg : public wxDialog {
 public:
  ArrayTextsDlg(wxWindow* parent, const wxString& title);
  // The field of the string, in the order they were added.
  wxTextCtrl* Field(size_t i) const { return m_fields[i].ctrl; }
  wxCheckBox* Check() const { return m_check; }
  // Reads the fields into their strings and runs the dialog's own OK; true when accepted.
  bool Apply();
  // Apply, and the dialog closes with OK when it was accepted.
  void OnOK();

 protected:
  void AddField(int id, const wxString& label, std::string* text);
  void AddCheck(int id, const wxString& label, bool* value);
  void Finish();
  // True when the texts are accepted (the dialog then closes with OK).
  virtual bool Accept() = 0;

 private:
  struct Bound {
    wxTextCtrl* ctrl;
    std::string* text;
  };
  std::vector<Bound> m_fields;
  wxCheckBox* m_check = nullptr;
  bool* m_checkValue = nullptr;
  wxFlexGridSizer* m_grid = nullptr;
};

class WxAddPadArrayDlg : public ArrayTextsDlg {
 public:
  WxAddPadArrayDlg(wxWindow* parent, CDlgAddPadArray& model);

 private:
  bool Accept() override { return m_model->OnOK(); }
  CDlgAddPadArray* m_model;
};

class WxAddPadArrayCircularDlg : public ArrayTextsDlg {
 public:
  WxAddPadArrayCircularDlg(wxWindow* parent, CDlgAddPadArrayCircular& model, const CKyraxDoc& doc);

 private:
  bool Accept() override;
  CDlgAddPadArrayCircular* m_model;
  const CKyraxDoc* m_pDoc;
};

class WxPlaceCoilDlg : public ArrayTextsDlg {
 public:
  WxPlaceCoilDlg(wxWindow* parent, CPlaceCoilDlg& model, const CKyraxDoc& doc);

 private:
  bool Accept() override;
  CPlaceCoilDlg* m_model;
  const CKyraxDoc* m_pDoc;
};

class WxCopySelectedDlg : public ArrayTextsDlg {
 public:
  WxCopySelectedDlg(wxWindow* parent, CopyArrayRequest& request);
  wxComboBox* Increment() const { return m_increment; }

 private:
  bool Accept() override;
  CopyArrayRequest* m_request;
  wxComboBox* m_increment = nullptr;
};

// What the document asks for "Copy Rectangular Array...".
class WxCopyArrayDialog : public CopyArrayDialog {
 public:
  explicit WxCopyArrayDialog(wxWindow* parent = nullptr) : m_parent(parent) {}
  bool Run(CopyArrayRequest& request) override;

 private:
  wxWindow* m_parent;
};

// The commands. Each keeps the document's cursor as it was and answers true when the board
// changed (the caller then redraws).
bool RunAddPadArray(wxWindow* parent, CKyraxDoc& doc);
bool RunAddPadArrayCircular(wxWindow* parent, CKyraxDoc& doc);
bool RunPlaceCoil(wxWindow* parent, CKyraxDoc& doc);
