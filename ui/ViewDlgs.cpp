/*
 * Runs three small modal dialogs built on the stack. Two copy a model's int flags and mode into
 * controls, show the dialog and write the choices back only on OK; the third shows design figures
 * read only. Each one stacks its controls in a vertical sizer with the standard button sizer below
 * and kBorder pixels around them.
 */
#include "ui/ViewDlgs.h"
#include "ui/FieldSize.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/SmallDialogs.h"
#include "dialogs/ViewDialogs.h"
#include "platform/wx/WxConvert.h"

namespace {
constexpr int kBorder = 8;
}

bool RunCompTextDialog(wxWindow* parent, CDisplayCompTextDlg& model) {
  wxDialog dlg(parent, wxID_ANY, "Display componentstext");
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* reference = new wxCheckBox(&dlg, 1252, "Referencenames");
  auto* type = new wxCheckBox(&dlg, 1254, "Typenames");
  auto* shape = new wxCheckBox(&dlg, 1253, "Shapenames");
  // The model keeps these values as ints. Any nonzero value checks the box, and OK writes back
  // exactly 0 or 1.
  reference->SetValue(model.m_bReference != 0);
  type->SetValue(model.m_bType != 0);
  shape->SetValue(model.m_bShape != 0);
  for (wxCheckBox* box : {reference, type, shape}) col->Add(box, 0, wxALL, kBorder);
  col->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  dlg.SetSizerAndFit(col);
  // Cancel returns before any write, so the model keeps its previous values.
  if (dlg.ShowModal() != wxID_OK) return false;
  model.m_bReference = reference->GetValue() ? 1 : 0;
  model.m_bType = type->GetValue() ? 1 : 0;
  model.m_bShape = shape->GetValue() ? 1 : 0;
  return true;
}

bool RunPadInfoDialog(wxWindow* parent, CPadInfoDlg& model) {
  wxDialog dlg(parent, wxID_ANY, "Padinfo");
  auto* col = new wxBoxSizer(wxVERTICAL);
  const wxString modes[] = {"Nothing",         "Pinnumbers", "Hole diameters", "Padstack names",
                            "Padstack indexes", "Net names",  "Net indexes"};
  auto* box = new wxRadioBox(&dlg, 1579, "Show padinfo", wxDefaultPosition, wxDefaultSize, 7, modes, 1,
                             wxRA_SPECIFY_COLS);
  // A mode outside 0..6 leaves the radio box on its first entry, Nothing. OK then writes that
  // choice back as 0.
  if (model.m_nMode >= 0 && model.m_nMode < 7) box->SetSelection(model.m_nMode);
  auto* markers = new wxCheckBox(&dlg, 1586, "Show markers for not connected pins");
  markers->SetValue(model.m_bMarkers != 0);
  col->Add(box, 0, wxEXPAND | wxALL, kBorder);
  col->Add(markers, 0, wxALL, kBorder);
  col->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  dlg.SetSizerAndFit(col);
  if (dlg.ShowModal() != wxID_OK) return false;
  // GetSelection is the index into modes, so the model's mode follows that order: 0 is Nothing and
  // 6 is Net indexes.
  model.m_nMode = box->GetSelection();
  model.m_bMarkers = markers->GetValue() ? 1 : 0;
  return true;
}

void ShowDesignInfoDialog(wxWindow* parent, const CPCBDesignInfoDlg& info) {
  wxDialog dlg(parent, wxID_ANY, "PCB-design Info");
  auto* grid = new wxFlexGridSizer(2, kBorder, kBorder);
  // These are pointers into info, so the strings are not copied; they live as long as the caller's
  // reference.
  const std::pair<const char*, const std::string*> rows[] = {{"Board X-size:", &info.m_strSizeX},
                                                             {"Board Y-size:", &info.m_strSizeY},
                                                             {"Components:", &info.m_strComponents},
                                                             {"Component pins:", &info.m_strPins},
                                                             {"Nets:", &info.m_strNets}};
  for (const auto& [label, value] : rows) {
    grid->Add(new wxStaticText(&dlg, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(&dlg, wxID_ANY, ToWx(*value), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // Width is in characters: at least 16, otherwise the value's length plus 2. For example, a
    // 20-character value gets a 22-character field.
    SizeFieldForChars(field, std::max<int>(16, static_cast<int>(value->size()) + 2));
    grid->Add(field);
  }
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxALL, kBorder);
  col->Add(dlg.CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, kBorder);
  dlg.SetSizerAndFit(col);
  // The result is ignored because there is only an OK button and nothing to write back.
  dlg.ShowModal();
}
