/*
 * Shows the layerset list model (CDisplayList) in a modal dialog. Each user action calls the
 * matching model handler, and ShowModel then copies the model back into the list, the empty-list
 * note, the work-layer field and the OK button's state. OK and a double-clicked row end the dialog
 * only when the model's OnOK agrees. Esc, the close box and wxID_CANCEL all go through Cancel.
 */
#include "ui/DisplayListDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/DialogClasses.h"
#include "ui/HelpViewer.h"
#include "core/Utility.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxListBox.h"

namespace {
constexpr int kBorder = 6;
constexpr unsigned kHelpContext = 0x10000 + 33212;  // View/Select Layerset
}  // namespace

KYRAX_DIALOG_CLASS(DisplayListDlg);
DisplayListDlg::DisplayListDlg(wxWindow* parent, CKyraxDoc& doc, std::function<void()> updateViews)
    : wxDialog(parent, wxID_ANY, "Display Layerset"), model_(doc, std::move(updateViews)) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  // Shown only while the list is empty: an empty white box says nothing.
  note_ = new wxStaticText(this, wxID_ANY, "");
  // Hidden until ShowModel finds a non-empty note, so a list with rows shows no blank line above
  // it.
  note_->Hide();
  col->Add(note_, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
  list_ = new wxListBox(this, 1250, wxDefaultPosition, wxSize(220, 220), 0, nullptr, wxLB_SINGLE);
  col->Add(list_, 1, wxEXPAND | wxALL, kBorder);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Work layer"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  workLayer_ = new wxTextCtrl(this, 1251, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  row->Add(workLayer_, 1);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  ok_ = new wxButton(this, wxID_OK, "OK");
  buttons->Add(ok_, 0, wxRIGHT, kBorder);
  buttons->Add(new wxButton(this, 1249, "Edit..."));
  col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
  SetSizerAndFit(col);
  // Esc cancels, but with no Cancel button to click the dialog has to catch the key itself.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      Cancel();
    else
      e.Skip();
  });

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { Choose(e.GetSelection()); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
    // A double click counts as OK and needs the same consent from the model.
    if (model_.OnOK()) EndModal(wxID_OK);
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.OnOK()) EndModal(wxID_OK);
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); }, 1249);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
  // The close event is not skipped, so wx's default close handling does not run; Cancel ends the
  // modal loop instead.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
  BindHelpRequest(this, [] { Shell::Get().ShowHelpTopic(HelpFilePath, kHelpContext); });
  // The model is initialised before the first ShowModel, so the controls start with its values.
  model_.OnInitDialog();
  ShowModel();
}

void DisplayListDlg::ShowModel() {
  ShowListLines(list_, model_.m_list, model_.m_nSel);
  const std::string note = model_.EmptyListNote();
  // The layout is redone only when the note's text changes. SetSizeHints then grows or shrinks the
  // dialog as the note is shown or hidden.
  if (note_->GetLabel() != ToWx(note)) {
    note_->SetLabel(ToWx(note));
    note_->Show(!note.empty());
    if (GetSizer()) {
      Layout();
      GetSizer()->SetSizeHints(this);
    }
  }
  // ChangeValue sends no text event, unlike SetValue.
  workLayer_->ChangeValue(ToWx(model_.m_strWorkLayer));
  ok_->Enable(model_.CanOk());
}

void DisplayListDlg::Choose(int item) {
  model_.OnSelChange(item);
  ShowModel();
}

void DisplayListDlg::Edit() {
  model_.OnEdit();
  ShowModel();
}

void DisplayListDlg::Cancel() {
  model_.OnCancel();
  // EndModal applies only while ShowModal runs; otherwise only the model is told.
  if (IsModal()) EndModal(wxID_CANCEL);
}
