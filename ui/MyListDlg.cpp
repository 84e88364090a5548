/*
 * Shows a CMyList model as a resizable single-choice list with OK and Cancel. The caption and
 * items come from the model, which also picks the row to preselect. Every way of closing hands the
 * list's current selection, or the cancel, back to the model before ending the modal loop. Typed
 * characters move the selection through the model's items.
 */
#include "ui/MyListDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/HelpViewer.h"

KYRAX_DIALOG_CLASS(WxMyListDlg);
WxMyListDlg::WxMyListDlg(wxWindow* parent, CMyList& list)
    : wxDialog(parent, wxID_ANY, ToWx(list.m_strCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(list) {
  list_ = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(320, 240), 0, nullptr, wxLB_SINGLE);
  for (const std::string& item : model_.m_arrItems) list_->Append(ToWx(item));
  // A negative result means nothing is preselected.
  const int selection = model_.ChoosePreselection();
  if (selection >= 0) {
    list_->SetSelection(selection);
    list_->EnsureVisible(selection);
  }

  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(list_, 1, wxEXPAND | wxALL, 10);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  // The focus goes to the list so that arrows and typed characters reach it at once.
  list_->SetFocus();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnDblclkList(); });
  // The list box's own character handling is the model's; characters reaching the dialog are ignored.
  list_->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
    const int c = event.GetKeyCode();
    // Only codes 33 to 255 without modifiers are searched. For example, 'R' (82) moves the
    // selection, while space, arrows and Ctrl keys fall through to the list's default handling.
    if (c > 32 && c < 256 && !event.HasAnyModifiers()) OnListChar(c);
    else event.Skip();
  });
  BindHelpKey(this, [this] { return model_.HelpContext(); });
}

void WxMyListDlg::OnOK() {
  // If nothing is selected, GetSelection gives wxNOT_FOUND (-1), and the model receives that value
  // as it is.
  model_.OnOK(list_->GetSelection());
  EndModal(wxID_OK);
}

void WxMyListDlg::OnCancel() {
  model_.OnCancel();
  EndModal(wxID_CANCEL);
}

void WxMyListDlg::OnDblclkList() {
  model_.OnDblclkList(list_->GetSelection());
  EndModal(wxID_OK);
}

void WxMyListDlg::OnListChar(int character) {
  // A negative result or the current row leaves the list untouched; otherwise the found row is
  // selected and scrolled into view.
  const int next = ListBoxSelectionForChar(model_.m_arrItems, list_->GetSelection(), static_cast<char>(character));
  if (next >= 0 && next != list_->GetSelection()) {
    list_->SetSelection(next);
    list_->EnsureVisible(next);
  }
}

int RunMyList(wxWindow* parent, CMyList& model) {
  WxMyListDlg dlg(parent, model);
  return dlg.ShowModal();
}
