/*
 * Builds the "Set border size" dialog over a CEditPlaneSetBorderSizeDlg model. The constructor
 * gives the model its default choices and the caller's maximum, lets it prepare its text, and
 * shows that text in a sorted drop-down combo. OK copies the combo's text into the model and
 * closes only when the model accepts it. Run and Result copy the text again and ask the model for
 * the border, so the combo is read however the dialog ended.
 */
#include "ui/SetBorderSizeDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

KYRAX_DIALOG_CLASS(SetBorderSizeDlg);
SetBorderSizeDlg::SetBorderSizeDlg(wxWindow* parent, int maxBorder) : wxDialog(parent, wxID_ANY, "Set border size") {
  model_.m_choices = CEditPlaneSetBorderSizeDlg::DefaultChoices();
  model_.m_nMaxBorder = maxBorder;
  // The model prepares m_strText before the combo is created, because the combo starts out showing
  // that text.
  model_.OnInitDialog();
  auto* col = new wxBoxSizer(wxVERTICAL);
  combo_ = new wxComboBox(this, 1306, ToWx(model_.m_strText), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                          wxCB_DROPDOWN | wxCB_SORT);
  SizeFieldForChars(combo_, 20);
  MarkField(combo_, FieldKind::kLength);
  for (const std::string& s : model_.m_choices) combo_->Append(ToWx(s));
  combo_->SetValue(ToWx(model_.m_strText));
  col->Add(combo_, 0, wxEXPAND | wxALL, 6);
  col->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizerAndFit(col);
  // A refused border was reported; the dialog stays for the user to correct it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.m_strText = DesignTextWhileTyping(combo_->GetValue());
    // When the model refuses the text, the dialog stays open with the combo as typed.
    if (model_.OnOK()) EndModal(wxID_OK);
  }, wxID_OK);
  // Esc cancels, but with no Cancel button to click the dialog has to catch the key itself.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // IsModal is checked because EndModal is only valid during ShowModal; every other key is
    // skipped so it reaches the combo.
    if (e.GetKeyCode() == WXK_ESCAPE && IsModal())
      EndModal(wxID_CANCEL);
    else
      e.Skip();
  });
}

std::optional<int> SetBorderSizeDlg::Result(bool endedWithOk) {
  model_.m_strText = DesignTextWhileTyping(combo_->GetValue());
  return model_.Result(endedWithOk);
}

// Any end code other than wxID_OK reaches the model's Result as false.
std::optional<int> SetBorderSizeDlg::Run() { return Result(ShowModal() == wxID_OK); }
