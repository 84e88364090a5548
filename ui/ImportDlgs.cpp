/*
 * Two import dialogs over model objects. LayerMapDlg shows a CDlgImportKyraxLayerMap: a name combo
 * per layer, pen and layer diameters, the configuration path and a check box. ShowModel copies the
 * model into the controls and ReadControls copies them back; Browse and OK both read the controls
 * before calling into the model. ImportDxfDlg does the same for a file name and the library, shape
 * and layer names of a DXF import. On OK, each dialog first checks its names as design text and
 * stays open on any refusal.
 */
#include "ui/ImportDlgs.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "platform/wx/WxShell.h"

namespace {

// An editable drop-down 21 characters of its font wide. A sortStyle of 0 keeps the model's list
// order, while wxCB_SORT sorts it.
wxComboBox* MakeCombo(wxWindow* parent, int id, long sortStyle) {
  auto* combo = new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                        wxCB_DROPDOWN | sortStyle);
  SizeFieldForChars(combo, 21);
  MarkField(combo, FieldKind::kText);
  return combo;
}

// The grids have two columns, so each call fills one row: the label centred with a 6-pixel gap,
// then the control filling its cell.
void AddLabelled(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  grid->Add(control, 1, wxEXPAND);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Import Layermap

KYRAX_DIALOG_CLASS(LayerMapDlg);
LayerMapDlg::LayerMapDlg(wxWindow* parent, CDlgImportKyraxLayerMap& model)
    : wxDialog(parent, wxID_ANY, "Import Layermap"), model_(model) {
  using Map = CDlgImportKyraxLayerMap;
  auto* columns = new wxBoxSizer(wxHORIZONTAL);

  auto* mapBox = new wxStaticBoxSizer(wxVERTICAL, this, "Layer mapping");
  auto* mapGrid = new wxFlexGridSizer(2, 3, 6);
  // combos_ is indexed from 1, so that combos_[k] pairs with model_.comboLists[k] and
  // comboTexts[k]; the control ids run kIdFirstCombo .. kIdFirstCombo + kDosLayers - 1.
  for (int k = 1; k <= Map::kDosLayers; ++k) {
    combos_[static_cast<size_t>(k)] = MakeCombo(mapBox->GetStaticBox(), kIdFirstCombo + k - 1, 0);
    AddLabelled(mapGrid, mapBox->GetStaticBox(), wxString::Format("Layer %d", k), combos_[static_cast<size_t>(k)]);
  }
  mapBox->Add(mapGrid, 0, wxALL, 4);
  columns->Add(mapBox, 0, wxALL, 6);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(new wxStaticText(this, wxID_ANY, "Configuration File for PAD, PEN and DRILL Information (*.CNF)"), 0,
             wxLEFT | wxRIGHT | wxTOP, 6);
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  // Read-only: the path changes only through Browse, which sets model_.configPath before ShowModel
  // shows it.
  path_ = new wxTextCtrl(this, kIdConfigPath, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  SizeFieldForChars(path_, 38);
  pathRow->Add(path_, 1, wxRIGHT, 6);
  auto* browse = new wxButton(this, kIdBrowse, "Browse...");
  pathRow->Add(browse);
  right->Add(pathRow, 0, wxEXPAND | wxALL, 6);

  auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
  auto* penBox = new wxStaticBoxSizer(wxVERTICAL, this, "Pen diameters");
  auto* penGrid = new wxFlexGridSizer(2, 3, 6);
  for (int pen = 1; pen <= 7; ++pen) {
    // A slot is the control id less kFirstWidthControl: pens 1..7 take slots 0..6. WidthText(id)
    // then returns the field just stored.
    const int id = Map::kFirstWidthControl + pen - 1;
    widths_[static_cast<size_t>(id - Map::kFirstWidthControl)] = new wxTextCtrl(penBox->GetStaticBox(), id);
    MarkField(widths_[static_cast<size_t>(id - Map::kFirstWidthControl)], FieldKind::kLength);
    SizeFieldForChars(widths_[static_cast<size_t>(id - Map::kFirstWidthControl)], 11);
    AddLabelled(penGrid, penBox->GetStaticBox(), wxString::Format("Pen %d", pen), WidthText(id));
  }
  penBox->Add(penGrid, 0, wxALL, 4);
  widthRow->Add(penBox, 0, wxRIGHT, 6);
  auto* layerBox = new wxStaticBoxSizer(wxVERTICAL, this, "Pen diameters for Layer 8..15");
  auto* layerGrid = new wxFlexGridSizer(2, 3, 6);
  for (int k = 8; k <= Map::kDosLayers; ++k) {
    // The layer diameters take their slots from LayerWidthControl(k), in the same widths_ array as
    // the pens.
    const int id = Map::LayerWidthControl(k);
    widths_[static_cast<size_t>(id - Map::kFirstWidthControl)] = new wxTextCtrl(layerBox->GetStaticBox(), id);
    MarkField(widths_[static_cast<size_t>(id - Map::kFirstWidthControl)], FieldKind::kLength);
    SizeFieldForChars(widths_[static_cast<size_t>(id - Map::kFirstWidthControl)], 11);
    AddLabelled(layerGrid, layerBox->GetStaticBox(), wxString::Format("Layer %d", k), WidthText(id));
  }
  layerBox->Add(layerGrid, 0, wxALL, 4);
  // The box is kept at least as wide as its caption plus 30 pixels, as its fields of 11 characters
  // are narrower than the caption.
  layerBox->SetMinSize(wxSize(layerBox->GetStaticBox()->GetTextExtent("Pen diameters for Layer 8..15").x + 30, -1));
  widthRow->Add(layerBox);
  right->Add(widthRow, 0, wxALL, 6);

  libraryCheck_ = new wxCheckBox(this, kIdLibraryCheck, "Import without use of Default.shp library");
  right->Add(libraryCheck_, 0, wxALL, 6);
  right->AddStretchSpacer();
  right->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 6);
  columns->Add(right, 1, wxEXPAND);
  SetSizerAndFit(columns);

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  // Bound to wxID_OK, this replaces the dialog's own OK handling: returning without EndModal keeps
  // the dialog open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // A layer name with a letter no layer can hold, or a diameter that is no length, is named; the dialog stays
    // for the user to correct it.
    DesignTextReader names(GetTitle().utf8_string());
    for (int k = 1; k <= Map::kDosLayers; ++k) names.Read(combos_[static_cast<size_t>(k)]->GetValue());
    if (names.Refused()) return;
    // The names passed, so the texts reach the model before the diameters are checked against it.
    ReadControls();
    FieldReader fields(1);
    // Field i is labelled "Pen i+1" up to i = 6 and "Layer i+1" after it (i = 7 gives "Layer 8").
    // Each must be a length from 0 to 10 mm in design units.
    for (int i = 0; i < Map::kWidthTexts; ++i)
      fields.Length(std::string(i < 7 ? "Pen " : "Layer ") + std::to_string(i + 1),
                    model_.WidthText(Map::kFirstWidthControl + i), 0, MmToUnits(10));
    if (!fields.Report(GetTitle().utf8_string())) return;
    ApplyOk();
    EndModal(wxID_OK);
  }, wxID_OK);
  ShowModel();
}

// Maps a control id to its diameter field. Ids outside the kWidthTexts slots give null; the
// callers here pass only ids inside them.
wxTextCtrl* LayerMapDlg::WidthText(int control) const {
  const int i = control - CDlgImportKyraxLayerMap::kFirstWidthControl;
  if (i < 0 || i >= CDlgImportKyraxLayerMap::kWidthTexts) return nullptr;
  return widths_[static_cast<size_t>(i)];
}

// Each combo's list is rebuilt from the model before its text is set, so a list the model changed
// (after Browse) replaces the old one. ChangeValue sets the text fields without a text-change
// event.
void LayerMapDlg::ShowModel() {
  for (int k = 1; k <= CDlgImportKyraxLayerMap::kDosLayers; ++k) {
    wxComboBox* combo = combos_[static_cast<size_t>(k)];
    combo->Clear();
    for (const std::string& name : model_.comboLists[static_cast<size_t>(k)]) combo->Append(ToWx(name));
    combo->SetValue(ToWx(model_.comboTexts[static_cast<size_t>(k)]));
  }
  for (int i = 0; i < CDlgImportKyraxLayerMap::kWidthTexts; ++i) {
    const int id = CDlgImportKyraxLayerMap::kFirstWidthControl + i;
    WidthText(id)->ChangeValue(ToWx(model_.WidthText(id)));
  }
  path_->ChangeValue(PathToWx(model_.configPath));
  libraryCheck_->SetValue(model_.libraryCheck != 0);
  FindWindow(kIdBrowse)->Enable(model_.browseEnabled);
}

// Copies every control back into the model; the check box is stored as 1 or 0.
void LayerMapDlg::ReadControls() {
  for (int k = 1; k <= CDlgImportKyraxLayerMap::kDosLayers; ++k)
    model_.comboTexts[static_cast<size_t>(k)] = DesignTextWhileTyping(combos_[static_cast<size_t>(k)]->GetValue());
  for (int i = 0; i < CDlgImportKyraxLayerMap::kWidthTexts; ++i) {
    const int id = CDlgImportKyraxLayerMap::kFirstWidthControl + i;
    model_.SetWidthText(id, DesignTextWhileTyping(WidthText(id)->GetValue()));
  }
  model_.libraryCheck = libraryCheck_->GetValue() ? 1 : 0;
}

void LayerMapDlg::OnBrowse() {
  // Read first, so that Browse works on what the user typed and not on what the dialog last
  // showed.
  ReadControls();
  // A name the chosen file leaves as it was stays as typed, so that OK names a letter no layer can hold rather than
  // taking the '?' it was read as.
  std::array<std::pair<std::string, wxString>, CDlgImportKyraxLayerMap::kDosLayers + 1> typed;
  // Slot 0 stays empty, as the layers count from 1. Example: if Browse leaves comboTexts[3] as it
  // was, combo 3 shows its typed text again instead of what ShowModel put there.
  for (size_t k = 1; k < typed.size(); ++k) typed[k] = {model_.comboTexts[k], combos_[k]->GetValue()};
  model_.Browse();
  ShowModel();
  for (size_t k = 1; k < typed.size(); ++k)
    if (model_.comboTexts[k] == typed[k].first) combos_[k]->SetValue(typed[k].second);
}

void LayerMapDlg::ApplyOk() {
  // Read again, as ApplyOk runs only after the checks and the model's OnOK needs the final values.
  ReadControls();
  model_.OnOK();
}

// OnShow runs before the dialog is built, because the constructor's ShowModel already reads the
// model. Any end but OK, the window's close box included, gives IDCANCEL.
int WxDosImportUi::DoModal(CDlgImportKyraxLayerMap& model) {
  model.OnShow();
  LayerMapDlg dlg(parent_ ? parent_() : nullptr, model);
  return dlg.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

// Several existing files may be chosen; a cancelled chooser gives an empty list.
std::vector<std::string> WxDosImportUi::ChooseFiles(const FileDialogRequest& request) {
  wxFileDialog dialog(parent_ ? parent_() : nullptr, ToWx(FileDialogTitle(request)),
                      PathToWx(request.initialPath.Bytes()), wxEmptyString, ToWx(FileDialogWildcard(request.filter)),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  std::vector<std::string> chosen;
  if (dialog.ShowModal() != wxID_OK) return chosen;
  wxArrayString paths;
  dialog.GetPaths(paths);
  for (const wxString& p : paths) chosen.push_back(PathFromWx(p));
  return chosen;
}

// ---------------------------------------------------------------------------------------------
// Import DXF to Shape Library

KYRAX_DIALOG_CLASS(ImportDxfDlg);
ImportDxfDlg::ImportDxfDlg(wxWindow* parent, CShapeLibArray& libs, const CLayerArray& layers)
    : wxDialog(parent, wxID_ANY, "Import DXF to Shape Library"), libs_(libs), layers_(layers) {
  // Two columns with gaps of 6 pixels; the second grows, so the fields widen with the dialog.
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->AddGrowableCol(1);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  file_ = new wxTextCtrl(this, kIdFileName, wxEmptyString, wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(file_, 32);
  MarkField(file_, FieldKind::kText);
  // wxBU_EXACTFIT keeps the button only as wide as its "...".
  auto* browse = new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  fileRow->Add(file_, 1, wxRIGHT, 4);
  fileRow->Add(browse);
  grid->Add(new wxStaticText(this, wxID_ANY, "Import Filename:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(fileRow, 1, wxEXPAND);
  library_ = MakeCombo(this, kIdLibrary, wxCB_SORT);
  AddLabelled(grid, this, "Add to Group in Library:", library_);
  shape_ = new wxTextCtrl(this, kIdShapeName);
  MarkField(shape_, FieldKind::kText);
  AddLabelled(grid, this, "Shape name:", shape_);
  layer_ = MakeCombo(this, kIdLayer, wxCB_SORT);
  AddLabelled(grid, this, "Select Layer:", layer_);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 1, wxEXPAND | wxALL, 8);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizerAndFit(col);

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  // Filled now: GTK does not open an empty list, so filling on opening would never happen.
  model_.FillLists(libs_, layers_);
  for (const std::string& name : model_.libraryList) library_->Append(ToWx(name));
  for (const std::string& name : model_.layerList) layer_->Append(ToWx(name));
  ShowModel();
  // The dialog ends only when Import succeeds; otherwise it stays for the user to correct.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Import()) EndModal(wxID_OK);
  }, wxID_OK);
}

void ImportDxfDlg::ReadControls() {
  model_.fileName = PathFromWx(file_->GetValue());
  model_.libraryName = DesignTextWhileTyping(library_->GetValue());
  model_.shapeName = DesignTextWhileTyping(shape_->GetValue());
  model_.layerText = DesignTextWhileTyping(layer_->GetValue());
}

void ImportDxfDlg::ShowModel() {
  file_->ChangeValue(PathToWx(model_.fileName));
  library_->SetValue(ToWx(model_.libraryName));
  shape_->ChangeValue(ToWx(model_.shapeName));
  layer_->SetValue(ToWx(model_.layerText));
}

void ImportDxfDlg::OnBrowse() {
  // Only what the chooser changes is shown again: a typed name stays as typed, for OK to read (or refuse).
  model_.fileName = PathFromWx(file_->GetValue());
  // Cleared, so a shape name present after Browse can only have come from the chosen file; only
  // then is the shape field overwritten.
  model_.shapeName.clear();
  model_.Browse();
  file_->ChangeValue(PathToWx(model_.fileName));
  if (!model_.shapeName.empty()) shape_->ChangeValue(ToWx(model_.shapeName));
}

bool ImportDxfDlg::Import() {
  // The library's, the shape's and the layer's names are design text: a letter the design cannot hold is refused
  // by name.
  DesignTextReader design("Import DXF");
  // Each name is read only if the one before it was accepted, so a refused library name stops the
  // shape and layer from being read, and only the first refusal is reported.
  const std::optional<std::string> library = design.Read(library_->GetValue());
  const std::optional<std::string> shape = library ? design.Read(shape_->GetValue()) : std::nullopt;
  const std::optional<std::string> layer = shape ? design.Read(layer_->GetValue()) : std::nullopt;
  if (!layer) return false;
  // ReadControls stores the raw texts; the checked values then overwrite the three names.
  ReadControls();
  model_.libraryName = *library;
  model_.shapeName = *shape;
  model_.layerText = *layer;
  if (model_.OnOK(libs_)) return true;
  // A shape name already in use gets the focus with its text selected, ready to be retyped.
  if (model_.NameTaken()) {
    shape_->SetFocus();
    shape_->SelectAll();
  }
  return false;
}

// The dialog's result is not used: an import changes libs through the model's OnOK.
void RunImportDxfToShape(wxWindow* parent, CShapeLibArray& libs, const CLayerArray& layers) {
  ImportDxfDlg dlg(parent, libs, layers);
  dlg.ShowModal();
}
