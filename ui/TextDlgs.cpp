/*
 * Three wx dialogs that show a text model and write it back: WxTextDlg edits one board text,
 * WxTextCompDlg sets the size and pen of the components' reference, type and shape texts, and
 * WxSelectCompTextDlg picks one of those three kinds. Each constructor fills its controls from the
 * model and ends with AddButtons, which ties the OK button to the class's OnOK. The first two OnOK
 * methods copy the fields into the model and end the dialog only when the model's own OnOK accepts
 * them. The selector stores the choice and always ends with OK.
 */
#include "ui/TextDlgs.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

namespace {

// OK and Cancel under the body; OK runs `ok`.
void AddButtons(wxDialog* dlg, wxSizer* top, std::function<void()> ok) {
  top->Add(dlg->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  // Binding OK to `ok` takes the place of the dialog's own OK handling, so the dialog ends only
  // when `ok` calls EndModal. Cancel keeps wx's default and ends without touching the model.
  dlg->Bind(wxEVT_BUTTON, [ok](wxCommandEvent&) { ok(); }, wxID_OK);
  // Fitted last, once the body and the buttons are both in the sizer, so the window's size holds
  // them.
  dlg->SetSizerAndFit(top);
}
}  // namespace

KYRAX_DIALOG_CLASS(WxTextDlg);
WxTextDlg::WxTextDlg(wxWindow* parent, CTextDlg& model) : wxDialog(parent, wxID_ANY, "Edit Text"), model_(&model) {
  // Runs before any control is built, so the fields show the model as OnShowWindow leaves it.
  model_->OnShowWindow();
  // Two columns, a label and then its control, 10 pixels apart across and 6 down.
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  auto field = [&](const char* label, const std::string& value) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* t = new wxTextCtrl(this, wxID_ANY, DesignTextToWx(value), wxDefaultPosition, wxDefaultSize);
    SizeFieldForChars(t, 25);
    grid->Add(t, 1, wxEXPAND);
    return t;
  };
  text_ = field("Text", model_->m_strText);
  grid->Add(new wxStaticText(this, wxID_ANY, "Layer"), 0, wxALIGN_CENTER_VERTICAL);
  layer_ = new wxComboBox(this, 1627, DesignTextToWx(model_->m_strLayer), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(layer_, 25);
  for (const std::string& name : model_->m_layerList) layer_->Append(DesignTextToWx(name));
  // Picking a list entry replaces the layer text with that entry's text; a negative index leaves
  // m_strLayer as it is shown.
  if (model_->m_nLayerSel >= 0) layer_->SetSelection(model_->m_nLayerSel);
  grid->Add(layer_, 1, wxEXPAND);
  rotation_ = field("Rotation", model_->m_strRotation);
  size_ = field("Size", model_->m_strSize);
  width_ = field("Width", model_->m_strWidth);
  MarkField(text_, FieldKind::kText);
  MarkField(layer_, FieldKind::kText);
  MarkField(rotation_, FieldKind::kNumber);
  MarkField(size_, FieldKind::kLength);
  MarkField(width_, FieldKind::kLength);
  mirror_ = new wxCheckBox(this, 1628, "Mirror");
  mirror_->SetValue(model_->m_bMirror != 0);
  // The empty label cell puts the check box under the fields.
  grid->AddSpacer(0);
  grid->Add(mirror_);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  AddButtons(this, top, [this] { OnOK(); });
  BindHelpKey(this, [] { return kHelpContext; });
  text_->SetFocus();
}

void WxTextDlg::OnOK() {
  // The text goes onto the board as design text: a letter it cannot hold is refused by name, nothing changes.
  DesignTextReader design("Edit Text");
  // Both are read before either is checked. A refusal returns before the model is written, so the
  // model and the open dialog stay as they were.
  const std::optional<std::string> text = design.Read(text_->GetValue());
  const std::optional<std::string> layer = design.Read(layer_->GetValue());
  if (!text || !layer) return;
  model_->m_strText = *text;
  model_->m_strLayer = *layer;
  // The number fields are not refused here: their text goes over as typed, and the model's OnOK
  // judges it.
  model_->m_strRotation = DesignTextWhileTyping(rotation_->GetValue());
  model_->m_strSize = DesignTextWhileTyping(size_->GetValue());
  model_->m_strWidth = DesignTextWhileTyping(width_->GetValue());
  model_->m_bMirror = mirror_->GetValue() ? 1 : 0;
  // A refused number was reported; the dialog stays for the user to correct it.
  if (model_->OnOK()) EndModal(wxID_OK);
}

KYRAX_DIALOG_CLASS(WxTextCompDlg);
WxTextCompDlg::WxTextCompDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Component Text"), model_(doc) {
  model_.OnInitDialog();
  // Three columns (row name, size, pen) under a header row whose first cell is empty.
  auto* grid = new wxFlexGridSizer(3, wxSize(10, 6));
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Size"));
  grid->Add(new wxStaticText(this, wxID_ANY, "Pen (width)"));
  const char* rows[3] = {"Reference", "Type", "Shape"};
  for (int kind = 0; kind < 3; ++kind) {
    grid->Add(new wxStaticText(this, wxID_ANY, rows[kind]), 0, wxALIGN_CENTER_VERTICAL);
    size_[kind] = new wxTextCtrl(this, 1713 + kind, DesignTextToWx(model_.m_strSize[kind]));
    pen_[kind] = new wxTextCtrl(this, 1719 + kind, DesignTextToWx(model_.m_strPen[kind]));
    MarkField(size_[kind], FieldKind::kLength);
    MarkField(pen_[kind], FieldKind::kLength);
    for (wxTextCtrl* field : {size_[kind], pen_[kind]})
      SizeFieldForChars(field, std::max<int>(12, static_cast<int>(field->GetValue().length()) + 2));
    grid->Add(size_[kind]);
    grid->Add(pen_[kind]);
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  AddButtons(this, top, [this] { OnOK(); });
  BindHelpKey(this, [] { return kHelpContext; });
}

void WxTextCompDlg::OnOK() {
  for (int kind = 0; kind < 3; ++kind) {
    model_.m_strSize[kind] = DesignTextWhileTyping(size_[kind]->GetValue());
    model_.m_strPen[kind] = DesignTextWhileTyping(pen_[kind]->GetValue());
  }
  if (model_.OnOK()) EndModal(wxID_OK);
}

KYRAX_DIALOG_CLASS(WxSelectCompTextDlg);
WxSelectCompTextDlg::WxSelectCompTextDlg(wxWindow* parent, CSelectCompTextDlg& model)
    : wxDialog(parent, wxID_ANY, "Components Text Selector"), model_(&model) {
  const wxString choices[3] = {"Referencenames", "Typenames", "Shapenames"};
  choice_ = new wxRadioBox(this, 1653, "Choose", wxDefaultPosition, wxDefaultSize, 3, choices, 1);
  // An index outside 0 to 2 leaves the radio box on its first item.
  if (model_->m_nChoice >= 0 && model_->m_nChoice < 3) choice_->SetSelection(model_->m_nChoice);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(choice_, 1, wxEXPAND | wxALL, 10);
  AddButtons(this, top, [this] { OnOK(); });
}

void WxSelectCompTextDlg::OnOK() {
  // Nothing is checked here: the dialog always closes with OK and the selection.
  model_->m_nChoice = choice_->GetSelection();
  EndModal(wxID_OK);
}
