/*
 * A base for dialogs of labelled text fields. A subclass's constructor adds its fields and at most
 * one check box, then calls Finish, which lays out the grid with OK and Cancel and fits the
 * window, so every field must be added before it. Each field keeps a pointer to its model string,
 * which must outlive the dialog. On OK, Apply runs the fields through the design text reader, and
 * the subclass's Accept decides whether the dialog closes.
 */
#include "ui/TextFieldsDlg.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

KYRAX_DIALOG_CLASS(TextFieldsDlg);
TextFieldsDlg::TextFieldsDlg(wxWindow* parent, const wxString& title) : wxDialog(parent, wxID_ANY, title) {
  m_grid = new wxFlexGridSizer(2, 6, 8);
  // Only the field column grows, so a wider window widens the fields, not the labels.
  m_grid->AddGrowableCol(1);
}

void TextFieldsDlg::AddField(int id, const wxString& label, std::string* text, FieldKind kind) {
  m_grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* ctrl = new wxTextCtrl(this, id, ToWx(*text), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(ctrl, 18);
  MarkField(ctrl, kind);
  m_grid->Add(ctrl, 1, wxEXPAND);
  m_fields.push_back({ctrl, text});
}

void TextFieldsDlg::AddCheck(int id, const wxString& label, bool* value) {
  m_check = new wxCheckBox(this, id, label);
  m_check->SetValue(*value);
  m_checkValue = value;
  m_grid->AddSpacer(0);
  m_grid->Add(m_check);
}

void TextFieldsDlg::Finish() {
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(m_grid, 1, wxEXPAND | wxALL, 10);
  auto* buttons = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(col);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

bool TextFieldsDlg::Apply() {
  // Each field is taken as design text: a letter the design cannot hold is refused by name.
  DesignTextReader fields(GetTitle().utf8_string());
  for (const Bound& b : m_fields) fields.Take(b.ctrl->GetValue(), *b.text);
  // On a refusal the check box's value is not stored and Accept does not run.
  if (fields.Refused()) return false;
  if (m_check) *m_checkValue = m_check->GetValue();
  return Accept();
}

void TextFieldsDlg::OnOK() {
  if (Apply()) EndModal(wxID_OK);
}
