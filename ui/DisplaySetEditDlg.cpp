/*
 * Edits one display set through a CFileDisplayEditRecordDlg model. The dialog has a name field and
 * a work-layer combo, two layer lists with move buttons between them, and text and drill options.
 * Every move, from a button or a double click, goes through Move: the controls' values go into the
 * model, the model's handler runs, and the model is shown again, so unsaved field edits survive
 * the lists being rebuilt. OK checks the name as design text first. RunDisplaySetEditor marks the
 * document modified only when the dialog ends with OK.
 */
#include "ui/DisplaySetEditDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

KYRAX_DIALOG_CLASS(WxDisplaySetEditDlg);
WxDisplaySetEditDlg::WxDisplaySetEditDlg(wxWindow* parent, COutputArray& sets, const CLayerArray& layers,
                                         int displayUnit)
    : wxDialog(parent, wxID_ANY, "Edit Item"), model_(sets, layers, displayUnit) {
  name_ = new wxTextCtrl(this, 1323, wxString(), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(name_, 25);
  work_ = new wxComboBox(this, 1326, wxString(), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(work_, 25);
  MarkField(name_, FieldKind::kText);
  MarkField(work_, FieldKind::kText);
  mirrored_ = new wxCheckBox(this, 1314, "Mirrored");
  reference_ = new wxCheckBox(this, 1315, "Reference");
  type_ = new wxCheckBox(this, 1317, "Type");
  shape_ = new wxCheckBox(this, 1316, "Shape");
  const wxString npth[] = {"Include NPTH", "Exclude NPTH", "Only NPTH"};
  npth_ = new wxChoice(this, 1312, wxDefaultPosition, wxDefaultSize, 3, npth);
  holeSize_ = new wxChoice(this, 1313);
  minHole_ = new wxChoice(this, 1311);
  available_ = new wxListBox(this, 1320, wxDefaultPosition, wxSize(180, 300));
  visible_ = new wxListBox(this, 1321, wxDefaultPosition, wxSize(180, 300));

  auto* head = new wxFlexGridSizer(2, wxSize(10, 6));
  head->Add(new wxStaticText(this, wxID_ANY, "Display Name:"), 0, wxALIGN_CENTER_VERTICAL);
  head->Add(name_);
  head->Add(new wxStaticText(this, wxID_ANY, "Work layer"), 0, wxALIGN_CENTER_VERTICAL);
  head->Add(work_);

  auto* moves = new wxBoxSizer(wxVERTICAL);
  // Each row pairs a button id and label with the model handler it runs; the table's order is the
  // buttons' order from top to bottom.
  const struct {
    int id;
    const char* label;
    void (CFileDisplayEditRecordDlg::*move)();
  } buttons[] = {{1310, "-->", &CFileDisplayEditRecordDlg::OnAdd},
                 {1325, "<--", &CFileDisplayEditRecordDlg::OnRemove},
                 {1309, "==>>", &CFileDisplayEditRecordDlg::OnAddAll},
                 {1324, "<<==", &CFileDisplayEditRecordDlg::OnRemoveAll},
                 {1322, "Move Up", &CFileDisplayEditRecordDlg::OnMoveUp},
                 {1319, "Move Down", &CFileDisplayEditRecordDlg::OnMoveDown}};
  for (const auto& b : buttons) {
    moves->Add(new wxButton(this, b.id, b.label), 0, wxEXPAND | wxBOTTOM, 4);
    // The member pointer is captured by value because the table is local and ends with the
    // constructor.
    Bind(wxEVT_BUTTON, [this, move = b.move](wxCommandEvent&) { Move(move); }, b.id);
  }
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  // Stacks a label above its list, with the list taking the column's extra height.
  auto column = [this](const char* label, wxWindow* list) {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxStaticText(this, wxID_ANY, label));
    s->Add(list, 1, wxEXPAND);
    return s;
  };
  lists->Add(column("Available Layers", available_), 1, wxEXPAND);
  lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
  lists->Add(column("Visible Layers", visible_), 1, wxEXPAND);

  auto* options = new wxFlexGridSizer(2, wxSize(10, 6));
  options->Add(mirrored_);
  // The empty cell keeps the two-column grid aligned: "Mirrored" sits alone in the first column.
  options->AddSpacer(0);
  options->Add(new wxStaticText(this, wxID_ANY, "Component Text"));
  auto* texts = new wxBoxSizer(wxHORIZONTAL);
  texts->Add(reference_);
  texts->Add(type_);
  texts->Add(shape_);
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
  top->Add(options, 0, wxALL, 10);
  // Cancel is left to wxDialog's default handling. OK is bound below, and that handler does not
  // skip the event.
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelWorkLayer(); }, 1326);
  available_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Move(&CFileDisplayEditRecordDlg::OnAdd); });
  // A double click moves the row the other way: from available to visible, or back.
  visible_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Move(&CFileDisplayEditRecordDlg::OnRemove); });
  BindHelpKey(this, [] { return kHelpContext; });

  // The choice lists are filled only here; ShowModel does not refill them. If OnShowWindow returns
  // false, the title stays "Edit Item" and the controls stay empty.
  if (model_.OnShowWindow()) {
    SetTitle(DesignTextToWx(model_.m_strTitle));
    for (const std::string& s : model_.m_holeSizes) holeSize_->Append(DesignTextToWx(s));
    for (const std::string& s : model_.m_minHoles) minHole_->Append(DesignTextToWx(s));
    name_->SetValue(DesignTextToWx(model_.m_strName));
    mirrored_->SetValue(model_.m_bMirrored != 0);
    ShowModel();
  }
}

RecordControls WxDisplaySetEditDlg::Controls() const {
  // TakeValues and ShowModel both use this one set of controls.
  return {name_, mirrored_, reference_, type_, shape_, npth_, holeSize_, minHole_, available_, visible_};
}

void WxDisplaySetEditDlg::TakeValues() { Controls().Take(model_); }

void WxDisplaySetEditDlg::ShowModel() {
  // The enabling flags come from the model, so the text and drill options follow its state after
  // each move.
  Controls().Show(model_, model_.m_bTextEnabled, model_.m_bHoleOptionsEnabled, model_.m_bHoleOptionsEnabled);
  // The work-layer list can change after a move, so the combo is rebuilt each time. A negative
  // index leaves it with no selection.
  work_->Clear();
  for (const std::string& s : model_.m_workLayers) work_->Append(DesignTextToWx(s));
  if (model_.m_nWorkLayerSel >= 0) work_->SetSelection(model_.m_nWorkLayerSel);
}

void WxDisplaySetEditDlg::Move(void (CFileDisplayEditRecordDlg::*move)()) {
  // Taken first, so values typed or ticked since the last move are not overwritten by ShowModel.
  TakeValues();
  (model_.*move)();
  ShowModel();
}

void WxDisplaySetEditDlg::OnSelWorkLayer() { model_.OnSelWorkLayer(work_->GetSelection()); }

void WxDisplaySetEditDlg::OnOK() {
  // The set's name is design text: a letter the design cannot hold is refused by name, nothing changes.
  const std::optional<std::string> name = DesignTextReader("Edit Display Set").Read(name_->GetValue());
  // A refused name keeps the dialog open, with the model untouched.
  if (!name) return;
  TakeValues();
  // Set after TakeValues, so the checked name stands whatever TakeValues copied.
  model_.m_strName = *name;
  model_.OnOK();
  EndModal(wxID_OK);
}

bool RunDisplaySetEditor(wxWindow* parent, CKyraxDoc& doc) {
  // The model works on the document's own display-set array. Cancel returns false without marking
  // the document modified.
  WxDisplaySetEditDlg dlg(parent, *doc.m_pDisplaySets, doc.GetLayerArray(), doc.GetDisplayUnit());
  if (dlg.ShowModal() != wxID_OK) return false;
  doc.SetModified();
  return true;
}
