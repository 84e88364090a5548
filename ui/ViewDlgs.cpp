#include "ui/ViewDlgs.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

#include "dialogs/ViewDialogs.h"

namespace {
constexpr int kBorder = 8;
}

bool RunCompTextDialog(wxWindow* parent, CDisplayCompTextDlg& model) {
  wxDialog dlg(parent, wxID_ANY, "Display componentstext");
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* reference = new wxCheckBox(&dlg, 1252, "Referencenames");
  auto* type = new wxCheckBox(&dlg, 1254, "Typenames");
  auto* shape = new wxCheckBox(&dlg, 1253, "Shapenames");
  reference->SetValue(model.m_bReference != 0);
  type->SetValue(model.m_bType != 0);
  shape->SetValue(model.m_bShape != 0);
  for (wxCheckBox* box : {reference, type, shape}) col->Add(box, 0, wxALL, kBorder);
  col->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  dlg.SetSizerAndFit(col);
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
  if (model.m_nMode >= 0 && model.m_nMode < 7) box->SetSelection(model.m_nMode);
  auto* markers = new wxCheckBox(&dlg, 1586, "Show markers for not connected pins");
  markers->SetValue(model.m_bMarkers != 0);
  col->Add(box, 0, wxEXPAND | wxALL, kBorder);
  col->Add(markers, 0, wxALL, kBorder);
  col->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  dlg.SetSizerAndFit(col);
  if (dlg.ShowModal() != wxID_OK) return false;
  model.m_nMode = box->GetSelection();
  model.m_bMarkers = markers->GetValue() ? 1 : 0;
  return true;
}
