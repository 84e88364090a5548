/*
 * Builds the "Edit Item" dialog over a COutputEditRecordDlg model made from the jobs, layers and
 * display unit. The dialog holds a name, two layer lists with buttons between them, print checks,
 * and text and drill options. Every move button and double click runs Move, which takes the
 * controls into the model, calls one model step through a member pointer and shows the model
 * again. RecordControls covers the shared record controls, while the output, color and border
 * checks are handled here. OK reads the name as design text first, and only an accepted name lets
 * the model write the record and the dialog end.
 */
#include "ui/OutputItemDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

KYRAX_DIALOG_CLASS(WxOutputItemDlg);
WxOutputItemDlg::WxOutputItemDlg(wxWindow* parent, COutputArray& jobs, const CLayerArray& layers, int displayUnit)
    : wxDialog(parent, wxID_ANY, "Edit Item"), model_(jobs, layers, displayUnit) {
  name_ = new wxTextCtrl(this, 1394, wxString(), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(name_, 25);
  MarkField(name_, FieldKind::kText);
  output_box_ = new wxCheckBox(this, 1380, "Output");
  color_ = new wxCheckBox(this, 1375, "Color");
  mirrored_ = new wxCheckBox(this, 1379, "Mirrored");
  border_ = new wxCheckBox(this, 1374, "Draw Border");
  reference_ = new wxCheckBox(this, 1381, "Reference");
  type_ = new wxCheckBox(this, 1383, "Type");
  shape_ = new wxCheckBox(this, 1382, "Shape");
  const wxString npth[] = {"Include NPTH", "Exclude NPTH", "Only NPTH"};
  npth_ = new wxChoice(this, 1377, wxDefaultPosition, wxDefaultSize, 3, npth);
  holeSize_ = new wxChoice(this, 1378);
  minHole_ = new wxChoice(this, 1376);
  available_ = new wxListBox(this, 1390, wxDefaultPosition, wxSize(180, 300));
  output_ = new wxListBox(this, 1391, wxDefaultPosition, wxSize(180, 300));

  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(new wxStaticText(this, wxID_ANY, "Display Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  head->Add(name_);

  auto* moves = new wxBoxSizer(wxVERTICAL);
  // Each move button's id, its label and the model step it runs.
  const struct {
    int id;
    const char* label;
    void (OutputRecordEdit::*move)();
  } buttons[] = {{1373, "-->", &OutputRecordEdit::OnAdd},         {1396, "<--", &OutputRecordEdit::OnRemove},
                 {1372, "==>>", &OutputRecordEdit::OnAddAll},     {1395, "<<==", &OutputRecordEdit::OnRemoveAll},
                 {1393, "Move Up", &OutputRecordEdit::OnMoveUp}, {1387, "Move Down", &OutputRecordEdit::OnMoveDown}};
  for (const auto& b : buttons) {
    moves->Add(new wxButton(this, b.id, b.label), 0, wxEXPAND | wxBOTTOM, 4);
    // The step pointer is captured per button, so one lambda shape serves all six buttons.
    Bind(wxEVT_BUTTON, [this, move = b.move](wxCommandEvent&) { Move(move); }, b.id);
  }
  auto column = [this](const char* label, wxWindow* list) {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxStaticText(this, wxID_ANY, label));
    s->Add(list, 1, wxEXPAND);
    return s;
  };
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(column("Available Layers", available_), 1, wxEXPAND);
  lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
  lists->Add(column("Output Layers", output_), 1, wxEXPAND);

  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  for (wxCheckBox* box : {output_box_, color_, mirrored_, border_}) checks->Add(box, 0, wxRIGHT, 10);
  auto* options = new wxFlexGridSizer(2, wxSize(10, 6));
  options->Add(new wxStaticText(this, wxID_ANY, "Component Text"));
  auto* texts = new wxBoxSizer(wxHORIZONTAL);
  for (wxCheckBox* box : {reference_, type_, shape_}) texts->Add(box, 0, wxRIGHT, 6);
  options->Add(texts);
  options->Add(new wxStaticText(this, wxID_ANY, "Drill options NPTH"), 0, wxALIGN_CENTER_VERTICAL);
  options->Add(npth_);
  options->Add(new wxStaticText(this, wxID_ANY, "Percent of Diam."), 0, wxALIGN_CENTER_VERTICAL);
  options->Add(holeSize_);
  options->Add(new wxStaticText(this, wxID_ANY, "Minimal diameter"), 0, wxALIGN_CENTER_VERTICAL);
  options->Add(minHole_);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(head, 0, wxALL, 10);
  top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(checks, 0, wxALL, 10);
  top->Add(options, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // A double click moves the selection on the clicked side, as the --> and <-- buttons do.
  available_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Move(&OutputRecordEdit::OnAdd); });
  output_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Move(&OutputRecordEdit::OnRemove); });
  // Toggling the border only takes the values; no ShowModel follows.
  border_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { TakeValues(); });
  BindHelpKey(this, [] { return kHelpContext; });

  // The title, the choice lists, the name and the rest are set only when OnShowWindow returns
  // true.
  if (model_.OnShowWindow()) {
    SetTitle(ToWx(model_.m_strTitle));
    // The hole choices are filled once, here.
    for (const std::string& s : model_.m_holeSizes) holeSize_->Append(ToWx(s));
    for (const std::string& s : model_.m_minHoles) minHole_->Append(ToWx(s));
    name_->SetValue(ToWx(model_.m_strName));
    ShowModel();
  }
}

// A fresh RecordControls over the same pointers on each call; the output, color and border checks
// are not among them.
RecordControls WxOutputItemDlg::Controls() const {
  return {name_, mirrored_, reference_, type_, shape_, npth_, holeSize_, minHole_, available_, output_};
}

// The three checks outside RecordControls are taken here as 0 or 1.
void WxOutputItemDlg::TakeValues() {
  Controls().Take(model_);
  model_.m_bOutput = output_box_->GetValue() ? 1 : 0;
  model_.m_bColor = color_->GetValue() ? 1 : 0;
  model_.m_bDrawBorder = border_->GetValue() ? 1 : 0;
}

void WxOutputItemDlg::ShowModel() {
  // The model's flags decide which groups of the shared controls are enabled.
  Controls().Show(model_, model_.m_bTextEnabled, model_.m_bNpthEnabled, model_.m_bHoleOptionsEnabled);
  output_box_->SetValue(model_.m_bOutput != 0);
  color_->SetValue(model_.m_bColor != 0);
  mirrored_->SetValue(model_.m_bMirrored != 0);
  // Output, color and mirrored are enabled together by the printer options flag.
  for (wxCheckBox* box : {output_box_, color_, mirrored_}) box->Enable(model_.m_bPrinterOptionsEnabled);
  border_->SetValue(model_.m_bDrawBorder != 0);
  border_->Enable(model_.m_bBorderEnabled);
}

// Take, step, show: the step works on the current selections, and the lists are shown as the step
// left them.
void WxOutputItemDlg::Move(void (OutputRecordEdit::*move)()) {
  TakeValues();
  (model_.*move)();
  ShowModel();
}

void WxOutputItemDlg::OnOK() {
  // The item's name is design text: a letter the design cannot hold is refused by name, nothing changes.
  const std::optional<std::string> name = DesignTextReader("Edit OutputItem").Read(name_->GetValue());
  // A refused name returns before TakeValues, so the model is untouched and the dialog stays open.
  if (!name) return;
  TakeValues();
  // Set after TakeValues, so the checked name is the one the model keeps, whatever Take stored.
  model_.m_strName = *name;
  model_.OnOK();
  EndModal(wxID_OK);
}
