/*
 * Builds the wx "Plane Properties" dialog over a CPlanePropertiesDlg model and moves values
 * between the model and the controls. The constructor lays out the text fields from the kTexts
 * table, the layer and net combos, the fill-style radios and the thermal checkboxes, then lets the
 * model load the plane, fills the combos and shows the model. ShowModel copies the model into the
 * controls, and ReadModel copies them back, passing the name, layer and net through a
 * DesignTextReader that may refuse them. The fill-style, layer, Default and OK handlers each
 * update the model and then rewrite only the controls they change, so text typed elsewhere stays
 * as typed until OK reads it.
 */
#include "ui/PlanePropertiesDlg.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "document/KyraxDoc.h"
#include "platform/wx/WxConvert.h"
#include "ui/HelpViewer.h"

namespace {

// One text field of the dialog: its control id, its label and the model string it shows, held as a
// pointer-to-member so that one loop serves every field in ShowModel and ReadModel.
struct TextField {
  int id;
  const char* label;
  std::string CPlanePropertiesDlg::*member;
};

// The constructor places entry 0 above the Layer and Net combos and every later entry below them,
// so the Name entry must stay first.
constexpr TextField kTexts[] = {
    {WxPlanePropertiesDlg::kIdName, "Name:", &CPlanePropertiesDlg::m_strName},
    {WxPlanePropertiesDlg::kIdMinSpace, "Minimal Space", &CPlanePropertiesDlg::m_strMinSpace},
    {WxPlanePropertiesDlg::kIdPenWidth, "Pen Width", &CPlanePropertiesDlg::m_strPenWidth},
    {WxPlanePropertiesDlg::kIdHatchGrid, "Hatch Grid", &CPlanePropertiesDlg::m_strHatchGrid},
    {WxPlanePropertiesDlg::kIdHatchRotation, "Hatch Rotation", &CPlanePropertiesDlg::m_strHatchRotation},
    {WxPlanePropertiesDlg::kIdSeedX, "Start X", &CPlanePropertiesDlg::m_strSeedX},
    {WxPlanePropertiesDlg::kIdSeedY, "Start Y", &CPlanePropertiesDlg::m_strSeedY},
};

}  // namespace

KYRAX_DIALOG_CLASS(WxPlanePropertiesDlg);
WxPlanePropertiesDlg::WxPlanePropertiesDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Plane Properties"), model_(doc) {
  // Two columns: each call of `row` adds a label on the left and its control on the right.
  auto* fields = new wxFlexGridSizer(2, wxSize(10, 6));
  const auto row = [this, fields](const char* label, wxWindow* control) {
    fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(control, 1, wxEXPAND);
  };
  const auto text = [this](int id) {
    auto* field = new wxTextCtrl(this, id, wxString());
    // A plane's name holds its layer's: "Plane 1 - Signal Bottom".
    SizeFieldForChars(field, id == kIdName ? 28 : 20);
    // The name takes any text, the hatch rotation a plain number, and every other field a length.
    MarkField(field, id == kIdName ? FieldKind::kText : id == kIdHatchRotation ? FieldKind::kNumber : FieldKind::kLength);
    return field;
  };
  row(kTexts[0].label, text(kIdName));
  // Editable drop-downs, so the user may pick a listed layer or net or type one; their lists are
  // filled from the model once OnInitDialog has run.
  layer_ = new wxComboBox(this, kIdLayer, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
  SizeFieldForChars(layer_, 20);
  row("Layer", layer_);
  net_ = new wxComboBox(this, kIdNet, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
  SizeFieldForChars(net_, 20);
  row("Net", net_);
  MarkField(layer_, FieldKind::kText);
  MarkField(net_, FieldKind::kText);
  // Entry 0, the name, was added above the combos; this adds the rest in table order.
  for (size_t i = 1; i < std::size(kTexts); ++i) row(kTexts[i].label, text(kTexts[i].id));

  auto* fillBox = new wxStaticBoxSizer(wxVERTICAL, this, "Fill Style");
  const int fillIds[3] = {kIdSolid, kIdLine, kIdCross};
  const char* fillNames[3] = {"Solid", "Line", "Cross"};
  for (int i = 0; i < 3; ++i) {
    // The buttons are children of the static box, and wxRB_GROUP on the first starts a group, so
    // the three exclude only each other.
    fill_[i] = new wxRadioButton(fillBox->GetStaticBox(), fillIds[i], fillNames[i], wxDefaultPosition,
                                 wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    fillBox->Add(fill_[i], 0, wxALL, 3);
    // `i` is captured by value, so each button reports its own index, which is also the model's
    // m_nFillStyle value.
    fill_[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnFillStyle(i); });
  }
  const int checkIds[3] = {kIdThermalPads, kIdExcludeNet0, kIdExcludeVias};
  const char* checkNames[3] = {"Thermal reliefs (pads)", "Thermal reliefs (exclude Net 0)",
                               "Thermal reliefs (exclude vias and single pads)"};
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(fillBox, 0, wxEXPAND | wxBOTTOM, 8);
  for (int i = 0; i < 3; ++i) {
    // The index order (pads, exclude Net 0, exclude vias) is the one ShowModel and ReadModel use
    // for the three model flags.
    thermal_[i] = new wxCheckBox(this, checkIds[i], checkNames[i]);
    right->Add(thermal_[i], 0, wxBOTTOM, 4);
  }
  auto* ok = new wxButton(this, wxID_OK);
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdDefault, "Default"), 0);
  right->AddStretchSpacer();
  right->Add(buttons, 0, wxALIGN_RIGHT);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(fields, 1, wxALL, 12);
  top->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);

  // OK goes through OnOK instead of the dialog's default handling, so the dialog closes only once
  // the model accepts the values.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, kIdDefault);
  layer_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { OnSelLayer(e.GetString()); });
  // After the model deletes the plane, the dialog ends with Cancel so that nothing more is applied
  // to it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnDeletePlane();
    EndModal(wxID_CANCEL);
  }, CPlanePropertiesDlg::kIdDelete);
  BindHelpKey(this, [] { return CPlanePropertiesDlg::kHelpContext; });

  // The model must load the plane before the combos are filled from its name lists and the
  // controls from its values.
  model_.OnInitDialog();
  for (const std::string& name : model_.m_layerNames) layer_->Append(ToWx(name));
  for (const std::string& name : model_.m_netNames) net_->Append(ToWx(name));
  ShowModel();
}

// Yields null for an id that is not a text control in this dialog; the callers here pass only
// kTexts ids.
wxTextCtrl* WxPlanePropertiesDlg::Text(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }

void WxPlanePropertiesDlg::ShowModel() {
  // ChangeValue, not SetValue, so filling the fields raises no text events; the hatch fields are
  // enabled only when the model says the fill style uses them.
  for (const TextField& f : kTexts) Text(f.id)->ChangeValue(ToWx(model_.*f.member));
  layer_->SetValue(ToWx(model_.m_strLayer));
  net_->SetValue(ToWx(model_.m_strNet));
  for (int i = 0; i < 3; ++i) fill_[i]->SetValue(model_.m_nFillStyle == i);
  thermal_[0]->SetValue(model_.m_bThermalPads);
  thermal_[1]->SetValue(model_.m_bExcludeNet0);
  thermal_[2]->SetValue(model_.m_bExcludeVias);
  Text(kIdHatchGrid)->Enable(model_.AreHatchFieldsEnabled());
  Text(kIdHatchRotation)->Enable(model_.AreHatchFieldsEnabled());
}

void WxPlanePropertiesDlg::ReadModel(DesignTextReader& names) {
  // Only the name, layer and net pass through `names`; every other text is always assigned,
  // converted by DesignTextWhileTyping.
  for (const TextField& f : kTexts) {
    if (f.id == kIdName)
      names.Take(Text(f.id)->GetValue(), model_.*f.member);
    else
      model_.*f.member = DesignTextWhileTyping(Text(f.id)->GetValue());
  }
  names.Take(layer_->GetValue(), model_.m_strLayer);
  names.Take(net_->GetValue(), model_.m_strNet);
  // The radios form one group, so this takes the checked one's index; with none checked the style
  // is left unchanged.
  for (int i = 0; i < 3; ++i) {
    if (fill_[i]->GetValue()) model_.m_nFillStyle = i;
  }
  model_.m_bThermalPads = thermal_[0]->GetValue();
  model_.m_bExcludeNet0 = thermal_[1]->GetValue();
  model_.m_bExcludeVias = thermal_[2]->GetValue();
}

void WxPlanePropertiesDlg::OnFillStyle(int index) {
  // Only what the style changes: a typed text stays as typed (a name OK would refuse included) until OK reads it.
  model_.m_nFillStyle = index;
  // The radios are set from the model too, so a call from OnDefault shows the default style as
  // well as a click does.
  for (int i = 0; i < 3; ++i) fill_[i]->SetValue(model_.m_nFillStyle == i);
  Text(kIdHatchGrid)->Enable(model_.AreHatchFieldsEnabled());
  Text(kIdHatchRotation)->Enable(model_.AreHatchFieldsEnabled());
}

void WxPlanePropertiesDlg::OnSelLayer(const wxString& layer) {
  // A quiet reader takes everything typed so far, so the model's layer change works on the current
  // values; a refused name is simply not taken.
  ReadModel();
  model_.m_strLayer = DesignTextWhileTyping(layer);  // a name from the list
  // A typed name with a letter no name can hold stays as typed for OK to name, rather than being replaced unseen;
  // nor does it follow the layer, which it may not name.
  if (!DesignTextReader().Read(Text(kIdName)->GetValue())) return;
  // Only reached when the typed name reads cleanly, so the model may replace it to match the new
  // layer.
  model_.OnSelLayer();
  // Only the name: the combo is still handling its own choice.
  Text(kIdName)->ChangeValue(ToWx(model_.m_strName));
}

void WxPlanePropertiesDlg::OnDefault() {
  // The defaults are the pen, the hatch and the style: the names stay as typed until OK reads them.
  model_.OnDefault();
  // For each of the three defaulted fields, its table entry is looked up to find the model string
  // to show.
  for (const int id : {kIdPenWidth, kIdHatchGrid, kIdHatchRotation}) {
    for (const TextField& f : kTexts)
      if (f.id == id) Text(id)->ChangeValue(ToWx(model_.*f.member));
  }
  // Shows the default fill style and enables or disables the hatch fields to match it.
  OnFillStyle(model_.m_nFillStyle);
}

void WxPlanePropertiesDlg::OnOK() {
  DesignTextReader names("Plane Properties");
  ReadModel(names);
  // A refused name has been reported by `names` already, so OK returns and leaves the dialog open
  // with the text as typed.
  if (names.Refused()) return;
  bool ok = false;
  {
    // The busy cursor lasts only while the model applies the values.
    wxBusyCursor wait;
    ok = model_.OnOK();
  }
  // A refused value was reported; the user corrects it in the open dialog.
  if (ok) EndModal(wxID_OK);
}

int RunPlaneProperties(wxWindow* parent, CKyraxDoc& doc) {
  int result = wxID_CANCEL;
  // With no target plane, no dialog is built and the result stays Cancel, which keeps the
  // constructor's precondition; the combo is refilled in either case, a deleted plane included.
  if (doc.TargetPlane()) {
    WxPlanePropertiesDlg dialog(parent, doc);
    result = dialog.ShowModal();
  }
  doc.UpdatePlaneCombo();
  return result;
}
