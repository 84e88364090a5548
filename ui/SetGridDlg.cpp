/*
 * Builds the "Set Grid" dialog over a CSetGridDlg model and treats the model as the one holder of
 * the values. Each user action first copies all four controls into the model (Take), lets the
 * model react, and then writes the model back into the controls (ShowModel). Leaving either size
 * field and clicking "Y = X" follow that sequence, so the model can rewrite the sizes and decide
 * whether Size Y stays enabled. OK first runs the leave step for a focused size field, so its text
 * gets the same handling as tabbing away, and closes only if the model accepts.
 */
#include "ui/SetGridDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

namespace {
constexpr int kBorder = 6;
}

KYRAX_DIALOG_CLASS(SetGridDlg);
SetGridDlg::SetGridDlg(wxWindow* parent, CKyraxDoc& doc) : wxDialog(parent, wxID_ANY, "Set Grid"), model_(doc) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, kBorder, kBorder);
  x_ = new wxTextCtrl(this, 1419, "", wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(x_, 19);
  y_ = new wxTextCtrl(this, 1420, "", wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(y_, 19);
  MarkField(x_, FieldKind::kLength);
  MarkField(y_, FieldKind::kLength);
  grid->Add(new wxStaticText(this, wxID_ANY, "Size X:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(x_);
  grid->Add(new wxStaticText(this, wxID_ANY, "Size Y:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(y_);
  col->Add(grid, 0, wxALL, kBorder);
  snap_ = new wxCheckBox(this, 1672, "Snap to grid");
  linked_ = new wxCheckBox(this, 1673, "Y = X");
  col->Add(snap_, 0, wxLEFT | wxRIGHT, kBorder);
  col->Add(linked_, 0, wxALL, kBorder);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  SetSizerAndFit(col);

  x_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    LeaveX();
    // Skip lets the default focus handling run after the model has reacted.
    e.Skip();
  });
  y_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    LeaveY();
    e.Skip();
  });
  linked_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToggleLinked(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // When Ok returns false the dialog stays open, so the refused size can be corrected.
    if (Ok()) EndModal(wxID_OK);
  }, wxID_OK);
  // The model initialises after the handlers are bound and before ShowModel, so the controls open
  // with its values.
  model_.OnInitDialog();
  ShowModel();
  // Typing starts in Size X, over what it shows.
  x_->SetFocus();
  x_->SelectAll();
}

void SetGridDlg::Take() {
  model_.m_strX = DesignTextWhileTyping(x_->GetValue());
  model_.m_strY = DesignTextWhileTyping(y_->GetValue());
  model_.m_bSnap = snap_->GetValue() ? 1 : 0;
  model_.m_bLinked = linked_->GetValue() ? 1 : 0;
}

void SetGridDlg::ShowModel() {
  // ChangeValue sends no text event, so writing the model back triggers no further handlers.
  x_->ChangeValue(ToWx(model_.m_strX));
  y_->ChangeValue(ToWx(model_.m_strY));
  snap_->SetValue(model_.m_bSnap != 0);
  linked_->SetValue(model_.m_bLinked != 0);
  // Size Y follows the model's rule, which depends on the linked flag shown just above.
  y_->Enable(model_.SizeYEnabled());
}

void SetGridDlg::LeaveX() {
  Take();
  model_.OnKillFocusX();
  ShowModel();
}

void SetGridDlg::LeaveY() {
  Take();
  model_.OnKillFocusY();
  ShowModel();
}

void SetGridDlg::ToggleLinked() {
  Take();
  model_.OnLinked();
  ShowModel();
}

bool SetGridDlg::Ok() {
  // Each leave step runs only for the field that holds the focus, so a size that is already final
  // is not processed twice.
  if (FindFocus() == x_) LeaveX();
  if (FindFocus() == y_) LeaveY();
  // Take runs again here so the checkboxes are read even when no size field had the focus.
  Take();
  return model_.OnOK();
}
