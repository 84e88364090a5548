/*
 * Builds the "Import Properties from Template" dialog over a CImportTemplate model and runs the
 * Board/Import from Template command. Two static tables pair each check box's control id and label
 * with a bool member of the model, so building, showing and reading the boxes all walk the same
 * tables instead of naming each box. Every command first copies the list selection and all boxes
 * into the model (ReadModel), lets the model act, then copies the flags it may have changed back.
 * The run functions resolve the default template path from the settings, show the dialog modally
 * and update the design's views only after an import.
 */
#include "ui/ImportTemplateDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/HelpViewer.h"

// Each table's order is the order of its boxes on screen; the last entry of each is the box whose
// click is bound to the model's group command.
const WxImportTemplateDlg::BoxField WxImportTemplateDlg::kDefinitions[8] = {
    {kIdLayers, "Layers (Replace)", &CImportTemplate::m_bLayers},
    {kIdColors, "Colors (Replace)", &CImportTemplate::m_bColors},
    {kIdDisplays, "Displays (Replace)", &CImportTemplate::m_bDisplays},
    {kIdOutputs, "Outputs (Replace)", &CImportTemplate::m_bOutputs},
    {kIdShapes, "Shapes (Add)", &CImportTemplate::m_bShapes},
    {kIdPads, "Pads (Add)", &CImportTemplate::m_bPads},
    {kIdPens, "Pens (Add)", &CImportTemplate::m_bPens},
    {kIdAllDefinitions, "All Definitions", &CImportTemplate::m_bAllDefinitions},
};

const WxImportTemplateDlg::BoxField WxImportTemplateDlg::kData[8] = {
    {kIdBoard, "Board outline (Replace)", &CImportTemplate::m_bBoard},
    {kIdLines, "Lines (Add)", &CImportTemplate::m_bLines},
    {kIdGenericPads, "Generic Pads (Add)", &CImportTemplate::m_bGenericPads},
    {kIdPlanes, "Planes (Add)", &CImportTemplate::m_bPlanes},
    {kIdText, "Text (Add)", &CImportTemplate::m_bText},
    {kIdTracks, "Tracks/Via's (Add)", &CImportTemplate::m_bTracks},
    {kIdComponents, "Components (Add)", &CImportTemplate::m_bComponents},
    {kIdAllData, "All Data", &CImportTemplate::m_bAllData},
};

KYRAX_DIALOG_CLASS(WxImportTemplateDlg);
WxImportTemplateDlg::WxImportTemplateDlg(wxWindow* parent, CKyraxDoc& doc, const std::string& defaultTemplatePath)
    : wxDialog(parent, wxID_ANY, "Import Properties from Template"), model_(&doc, defaultTemplatePath) {
  // The model keeps the list sorted; the control shows it in that order.
  list_ = new wxListBox(this, kIdTemplates, wxDefaultPosition, wxSize(220, 110), 0, nullptr, wxLB_SINGLE);

  // Makes one titled column of a table's eight boxes; the boxes are children of the sizer's static
  // box and carry the table's ids, so Box can find them later by id.
  const auto group = [this](const char* title, const BoxField (&boxes)[8]) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    for (const BoxField& b : boxes) {
      box->Add(new wxCheckBox(box->GetStaticBox(), b.id, b.label), 0, wxALL, 3);
    }
    return box;
  };
  auto* groups = new wxBoxSizer(wxHORIZONTAL);
  groups->Add(group("Definitions", kDefinitions), 1, wxEXPAND | wxRIGHT, 8);
  groups->Add(group("Data", kData), 1, wxEXPAND);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, "Templates:"), 0, wxBOTTOM, 4);
  left->Add(list_, 0, wxEXPAND | wxBOTTOM, 10);
  left->Add(groups, 1, wxEXPAND);

  auto* import = new wxButton(this, wxID_OK, "Import");
  import->SetDefault();
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(import, 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 1, wxEXPAND | wxALL, 12);
  top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);

  // Only the two group boxes and Import reach the model at once; the other boxes are read into the
  // model when one of these runs.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAllData(); }, kIdAllData);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAllDefinitions(); }, kIdAllDefinitions);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  BindHelpKey(this, [] { return kHelpContext; });

  // ShowModel copies the model into the controls, so the model's own initialisation has to run
  // first.
  model_.OnInitDialog();
  ShowModel();
}

// An id is looked up in the two tables before any window search, so an id outside them gives null
// even if another control of the dialog has it; FindWindow then searches the dialog's descendants,
// which include the boxes inside the static boxes.
wxCheckBox* WxImportTemplateDlg::Box(int id) const {
  for (const auto* group : {&kDefinitions, &kData}) {
    for (const BoxField& b : *group) {
      if (b.id == id) return wxDynamicCast(FindWindow(id), wxCheckBox);
    }
  }
  return nullptr;
}

void WxImportTemplateDlg::ShowModel() {
  list_->Clear();
  // The templates are file names: their bytes are the file system's, not the design's code page.
  for (const std::string& name : model_.m_aTemplates) list_->Append(PathToWx(name));
  // The selection is found by matching the model's template name in its list: with the list {a, b,
  // c} and template "b" the index is 1; an empty name or one not in the list leaves nothing
  // selected.
  const auto at = std::find(model_.m_aTemplates.begin(), model_.m_aTemplates.end(), model_.m_strTemplate);
  const int selected =
      model_.m_strTemplate.empty() || at == model_.m_aTemplates.end() ? wxNOT_FOUND : static_cast<int>(at - model_.m_aTemplates.begin());
  list_->SetSelection(selected);
  for (const auto* group : {&kDefinitions, &kData}) {
    // Each flag is reached through its member pointer, model_.*b.field, so this loop serves every
    // box of both tables.
    for (const BoxField& b : *group) Box(b.id)->SetValue(model_.*b.field);
  }
}

void WxImportTemplateDlg::ReadModel() {
  // No selection, or an index past the end of the model's list, gives an empty template name
  // rather than an out-of-range read.
  const int selected = list_->GetSelection();
  model_.m_strTemplate = selected == wxNOT_FOUND || selected >= static_cast<int>(model_.m_aTemplates.size())
                             ? std::string()
                             : model_.m_aTemplates[static_cast<size_t>(selected)];
  for (const auto* group : {&kDefinitions, &kData}) {
    for (const BoxField& b : *group) model_.*b.field = Box(b.id)->GetValue();
  }
}

void WxImportTemplateDlg::OnAllData() {
  ReadModel();
  model_.OnAllData();
  // Only the Data boxes are refreshed from the model after its command; the Definitions boxes keep
  // what was just read from them.
  for (const BoxField& b : kData) Box(b.id)->SetValue(model_.*b.field);
}

void WxImportTemplateDlg::OnAllDefinitions() {
  ReadModel();
  model_.OnAllDefinitions();
  for (const BoxField& b : kDefinitions) Box(b.id)->SetValue(model_.*b.field);
}

void WxImportTemplateDlg::OnOK() {
  ReadModel();
  // The model decides the outcome: kOk and kCancel end the modal loop with the matching wx id,
  // while kStayOpen keeps the dialog up so the user can change the choice and press Import again.
  switch (model_.OnOK()) {
    case CImportTemplate::End::kOk:
      EndModal(wxID_OK);
      break;
    case CImportTemplate::End::kCancel:
      EndModal(wxID_CANCEL);
      break;
    case CImportTemplate::End::kStayOpen:
      break;
  }
}

std::string DefaultTemplatePath(const CConfig& config) {
  return ResolveSettingsPath(config.m_files.m_strDefaultTemplate, UserDataFolder());
}

int RunImportTemplateDialog(wxWindow* parent, CKyraxDoc& doc, const CConfig& config) {
  WxImportTemplateDlg dlg(parent, doc, DefaultTemplatePath(config));
  return dlg.ShowModal();
}

bool RunImportFromTemplateCommand(wxWindow* parent, CKyraxDoc& doc, const CConfig& config) {
  if (Shell::Get().MessageBox(LoadResString(kIdsUnderConstruction), LoadResString(kIdsAppTitle), MB_OKCANCEL) !=
      IDOK) {
    return false;
  }
  if (RunImportTemplateDialog(parent, doc, config) != wxID_OK) return false;
  // Reached only on wxID_OK, so a refused warning or a cancelled dialog leaves the views as they
  // were.
  doc.UpdateAllViews(0);
  return true;
}
