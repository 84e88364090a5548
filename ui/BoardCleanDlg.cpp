/*
 * Is the wx face of the board-clean model m_model. The constructor lets the model initialise,
 * builds four check boxes and a border combo box, and copies the model's flags into them. On OK,
 * Apply copies the controls back and the model's OnOK decides whether the dialog may close.
 * RunBoardClean shows the dialog modally and redraws all views only after OK.
 */
#include "ui/BoardCleanDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/KyraxDoc.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

KYRAX_DIALOG_CLASS(WxBoardCleanDlg);
WxBoardCleanDlg::WxBoardCleanDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Clean"), m_model(doc) {
  // The model is initialised first so that its flags and BorderChoices are ready before the
  // controls are filled.
  m_model.OnInitDialog();
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_shapes = new wxCheckBox(this, 1022, "Remove unused shapes");
  m_nets = new wxCheckBox(this, 1020, "Remove unused nets");
  col->Add(m_shapes, 0, wxALL, 6);
  col->Add(m_nets, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Pads");
  m_pads = new wxCheckBox(box->GetStaticBox(), 1021, "Remove unused pads");
  m_padSize = new wxCheckBox(box->GetStaticBox(), 1023, "Check and set minimal padsize");
  box->Add(m_pads, 0, wxALL, 4);
  box->Add(m_padSize, 0, wxALL, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Minimal border around holes:"), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // wxCB_SORT keeps the choices sorted, so the index kDefaultBorderItem selects within the sorted
  // list.
  m_border = new wxComboBox(box->GetStaticBox(), 1019, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_DROPDOWN | wxCB_SORT);
  SizeFieldForChars(m_border, 16);
  MarkField(m_border, FieldKind::kLength);
  for (const std::string& s : m_model.BorderChoices()) m_border->Append(ToWx(s));
  row->Add(m_border, 0);
  box->Add(row, 0, wxALL, 4);
  col->Add(box, 0, wxEXPAND | wxALL, 6);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  col->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(col);

  m_shapes->SetValue(m_model.m_bRemoveShapes);
  m_nets->SetValue(m_model.m_bRemoveNets);
  m_pads->SetValue(m_model.m_bRemovePads);
  m_padSize->SetValue(m_model.m_bCheckPadSize);
  m_border->SetSelection(CBoardCleanDlg::kDefaultBorderItem);
  // This handler takes wxID_OK's clicks and ends the dialog only through OnOK, so a refused border
  // keeps it open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void WxBoardCleanDlg::OnOK() {
  // A refused border was reported; the dialog stays for the user to correct it.
  if (Apply()) EndModal(wxID_OK);
}

bool WxBoardCleanDlg::Apply() {
  m_model.m_bRemoveShapes = m_shapes->GetValue();
  m_model.m_bRemoveNets = m_nets->GetValue();
  m_model.m_bRemovePads = m_pads->GetValue();
  m_model.m_bCheckPadSize = m_padSize->GetValue();
  // The combo box's text is used, not its selection, so a typed value counts as well as a listed
  // one.
  m_model.m_strBorder = DesignTextWhileTyping(m_border->GetValue());
  // The model's OnOK validates the values and returns whether they were accepted.
  return m_model.OnOK();
}

// Cancel returns false and leaves the views untouched; UpdateAllViews runs only after OK.
bool RunBoardClean(wxWindow* parent, CKyraxDoc& doc) {
  WxBoardCleanDlg dlg(parent, doc);
  if (dlg.ShowModal() != wxID_OK) return false;
  doc.UpdateAllViews(0);
  return true;
}
