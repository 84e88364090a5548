/*
 * Runs "Edit Netgroups" on the model's lists of groups and minimal spaces, shown as two choices.
 * Each pick goes to the model first, and the choice then shows the model's own selection, so the
 * controls follow what the model decided rather than what was clicked.
 */
#include "ui/EditNetGroupsDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"

namespace {
constexpr int kBorder = 6;
}

KYRAX_DIALOG_CLASS(EditNetGroupsDlg);
EditNetGroupsDlg::EditNetGroupsDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Edit Netgroups"), model_(doc) {
  // The model is initialised before its lists and indices are read into the controls below.
  model_.OnInitDialog();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, wxID_ANY, "Select Group"), 0, wxLEFT | wxTOP, kBorder);
  groups_ = new wxChoice(this, 1075);
  for (const std::string& s : model_.m_groups) groups_->Append(ToWx(s));
  col->Add(groups_, 0, wxEXPAND | wxALL, kBorder);
  col->Add(new wxStaticText(this, wxID_ANY, "Select Minimal Space"), 0, wxLEFT, kBorder);
  spaces_ = new wxChoice(this, 1074);
  for (const std::string& s : model_.m_spaces) spaces_->Append(ToWx(s));
  col->Add(spaces_, 0, wxEXPAND | wxALL, kBorder);
  col->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, kBorder);
  SetSizerAndFit(col);
  groups_->SetSelection(model_.m_nGroup);
  spaces_->SetSelection(model_.m_nSpace);
  groups_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseGroup(e.GetSelection()); });
  spaces_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseSpace(e.GetSelection()); });
}

void EditNetGroupsDlg::ChooseGroup(int item) {
  model_.OnSelGroup(item);
  // Both choices are reselected, because the model may change its space index along with the
  // group.
  groups_->SetSelection(model_.m_nGroup);
  spaces_->SetSelection(model_.m_nSpace);
}

void EditNetGroupsDlg::ChooseSpace(int item) {
  model_.OnSelSpace(item);
  // The choice shows the model's index, which may differ from the item clicked.
  spaces_->SetSelection(model_.m_nSpace);
}
