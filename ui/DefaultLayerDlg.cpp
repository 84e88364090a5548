/*
 * Lists the model's layer names for a single pick and mirrors the model's selection; each pick
 * writes m_nSel back and asks CanOk again for the OK button.
 */
#include "ui/DefaultLayerDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"

KYRAX_DIALOG_CLASS(DefaultLayerDlg);
DefaultLayerDlg::DefaultLayerDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Select Default Layer"), model_(doc) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  list_ = new wxListBox(this, 1207, wxDefaultPosition, wxSize(200, 260), 0, nullptr, wxLB_SINGLE);
  col->Add(list_, 1, wxEXPAND | wxALL, 6);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(col);
  ok_ = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
  // Runs before the list is built, since the list and its selection are read from m_list and
  // m_nSel.
  model_.OnShowWindow();
  for (const std::string& s : model_.m_list) list_->Append(ToWx(s));
  if (model_.m_nSel >= 0) list_->SetSelection(model_.m_nSel);
  if (ok_) ok_->Enable(model_.CanOk());
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { Choose(e.GetSelection()); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
    if (Ok()) EndModal(wxID_OK);
  });
  // A handler on OK that does not skip replaces the dialog's own close, so a refused OnOK keeps it
  // open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Ok()) EndModal(wxID_OK);
  }, wxID_OK);
  if (parent) CentreOnParent();
}

void DefaultLayerDlg::Choose(int item) {
  model_.m_nSel = item;
  if (ok_) ok_->Enable(model_.CanOk());
}

bool DefaultLayerDlg::Ok() { return model_.OnOK(); }
