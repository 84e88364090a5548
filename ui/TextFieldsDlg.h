#pragma once
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "ui/FieldKind.h"

class wxCheckBox;
class wxFlexGridSizer;
class wxTextCtrl;

// A dialog of labelled text fields over strings of a model, an optional check box, and
// OK/Cancel. OK reads the fields into their strings and closes only when the dialog accepts them.
class TextFieldsDlg : public wxDialog {
 public:
  TextFieldsDlg(wxWindow* parent, const wxString& title);
  // The field of the string, in the order they were added.
  wxTextCtrl* Field(size_t i) const { return m_fields[i].ctrl; }
  wxCheckBox* Check() const { return m_check; }
  // Reads the fields into their strings and runs the dialog's own OK; true when accepted.
  bool Apply();
  // Apply, and the dialog closes with OK when it was accepted.
  void OnOK();

 protected:
  void AddField(int id, const wxString& label, std::string* text, FieldKind kind);
  void AddCheck(int id, const wxString& label, bool* value);
  void Finish();
  // True when the texts are accepted (the dialog then closes with OK).
  virtual bool Accept() { return true; }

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
