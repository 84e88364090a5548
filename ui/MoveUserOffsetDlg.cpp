/*
 * Shows the Move User Offset model in a dialog with two editable drop-downs for component and pin,
 * two length fields for X and Y, and a column of four buttons. OnInitDialog fills the model, and
 * ShowModel copies it into the controls. Each pick in a combo goes to the model, and the controls
 * are refreshed from what it recomputed. OK writes the controls back into the model before the
 * model checks them. Reset and Center of PCB end with wxID_OK unconditionally, and Use cursor ends
 * with wxID_CANCEL.
 */
#include "ui/MoveUserOffsetDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

KYRAX_DIALOG_CLASS(WxMoveUserOffsetDlg);
WxMoveUserOffsetDlg::WxMoveUserOffsetDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Move User Offset"), model_(doc) {
  component_ = new wxComboBox(this, kIdComponent, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_DROPDOWN);
  SizeFieldForChars(component_, 22);
  pin_ = new wxComboBox(this, kIdPin, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
  SizeFieldForChars(pin_, 22);
  x_ = new wxTextCtrl(this, kIdX, wxString(), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(x_, 22);
  y_ = new wxTextCtrl(this, kIdY, wxString(), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(y_, 22);
  MarkField(component_, FieldKind::kText);
  MarkField(pin_, FieldKind::kText);
  MarkField(x_, FieldKind::kLength);
  MarkField(y_, FieldKind::kLength);

  auto* fields = new wxFlexGridSizer(2, wxSize(10, 8));
  // Adds one grid row: the label is centred vertically in the first column and the control
  // stretches in the second, so the order of the calls below is the order of the rows.
  const auto row = [this, fields](const char* label, wxWindow* control) {
    fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(control, 1, wxEXPAND);
  };
  row("Component Reference:", component_);
  row("Pinnumber:", pin_);
  row("X Relative to Pin:", x_);
  row("Y Relative to Pin:", y_);

  auto* ok = new wxButton(this, wxID_OK);
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, kIdReset, "Reset (0,0)"), 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, kIdCenter, "Center of PCB"), 0, wxEXPAND | wxBOTTOM, 6);
  // Because this button carries the wxID_CANCEL id, wx also runs it for Escape, so Escape reaches
  // OnUseCursor too.
  buttons->Add(new wxButton(this, wxID_CANCEL, "Use cursor"), 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(fields, 1, wxALL, 12);
  top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);

  component_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelComponent(); });
  pin_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelPin(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetOrigin(); }, kIdReset);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCenterOfBoard(); }, kIdCenter);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUseCursor(); }, wxID_CANCEL);

  BindHelpKey(this, [] { return kHelpContext; });

  // The model must be filled first, or ShowModel would find empty lists.
  model_.OnInitDialog();
  ShowModel();
}

// Both combos are rebuilt from scratch. An index below zero leaves no selection, and ChangeValue
// updates the texts without raising a text-change event.
void WxMoveUserOffsetDlg::ShowModel() {
  component_->Clear();
  for (const std::string& ref : model_.m_components) component_->Append(ToWx(ref));
  if (model_.m_nComponent >= 0) component_->SetSelection(model_.m_nComponent);
  pin_->Clear();
  for (const std::string& pin : model_.m_pins) pin_->Append(ToWx(pin));
  if (model_.m_nPin >= 0) pin_->SetSelection(model_.m_nPin);
  x_->ChangeValue(ToWx(model_.m_strX));
  y_->ChangeValue(ToWx(model_.m_strY));
}

void WxMoveUserOffsetDlg::OnSelComponent() {
  // A new component changes the pin list, so everything is shown again.
  model_.OnSelComponent(component_->GetSelection());
  ShowModel();
}

void WxMoveUserOffsetDlg::OnSelPin() {
  model_.OnSelPin(pin_->GetSelection());
  // Only the offsets are refreshed, which keeps the pin list and the user's pick as they are.
  x_->ChangeValue(ToWx(model_.m_strX));
  y_->ChangeValue(ToWx(model_.m_strY));
}

void WxMoveUserOffsetDlg::OnOK() {
  // Everything is copied into the model before it is validated; a combo with nothing picked passes
  // -1.
  model_.m_nComponent = component_->GetSelection();
  model_.m_nPin = pin_->GetSelection();
  model_.m_strX = DesignTextWhileTyping(x_->GetValue());
  model_.m_strY = DesignTextWhileTyping(y_->GetValue());
  // A refused offset was reported; the dialog stays for the user to correct it.
  if (model_.OnOK()) EndModal(wxID_OK);
}

void WxMoveUserOffsetDlg::OnResetOrigin() {
  // No check is made here: the model's action always ends the dialog with wxID_OK.
  model_.OnResetOrigin();
  EndModal(wxID_OK);
}

void WxMoveUserOffsetDlg::OnCenterOfBoard() {
  model_.OnCenterOfBoard();
  EndModal(wxID_OK);
}

void WxMoveUserOffsetDlg::OnUseCursor() { EndModal(wxID_CANCEL); }

int RunMoveUserOffset(wxWindow* parent, CKyraxDoc& doc) {
  // The dialog lives on the stack and is destroyed once ShowModal returns its code.
  WxMoveUserOffsetDlg dlg(parent, doc);
  return dlg.ShowModal();
}
