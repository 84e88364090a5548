#include "ui/OutputJobDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/HelpViewer.h"

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string S(const wxString& s) { return s.utf8_string(); }
}  // namespace

KYRAX_DIALOG_CLASS(WxOutputJobDlg);
WxOutputJobDlg::WxOutputJobDlg(wxWindow* parent, CNewOutputJobDlg& model)
    : wxDialog(parent, wxID_ANY, "Output job"), model_(&model) {
  if (!model_->m_printSetup) {
    model_->m_printSetup = [this](std::string& printer, int& landscape) {
      wxPrintDialogData data;
      data.GetPrintData().SetPrinterName(W(printer));
      data.GetPrintData().SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT);
      wxPrintDialog dlg(this, &data);
      if (dlg.ShowModal() != wxID_OK) return false;
      printer = S(dlg.GetPrintDialogData().GetPrintData().GetPrinterName());
      landscape = dlg.GetPrintDialogData().GetPrintData().GetOrientation() == wxLANDSCAPE ? 1 : 0;
      return true;
    };
  }
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  auto field = [&](int id, const char* label) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* t = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize);
    SizeFieldForChars(t, 32);
    grid->Add(t, 1, wxEXPAND);
    return t;
  };
  name_ = field(1349, "Name");
  directory_ = field(1347, "Directory    (leave empty to store under project folder)");
  grid->Add(new wxStaticText(this, wxID_ANY, "Device:"), 0, wxALIGN_CENTER_VERTICAL);
  device_ = new wxChoice(this, 1343);
  grid->Add(device_, 1, wxEXPAND);
  offsetX_ = field(1350, "Offset X:");
  offsetY_ = field(1351, "Offset Y:");
  scale_ = field(1353, "Scale:");
  printer_ = field(1356, "Windows Printer");
  for (wxWindow* text : {name_, directory_, printer_}) MarkField(text, FieldKind::kText);
  MarkField(offsetX_, FieldKind::kLength);
  MarkField(offsetY_, FieldKind::kLength);
  MarkField(scale_, FieldKind::kNumber);
  setup_ = new wxButton(this, 1354, "...");
  landscape_ = new wxCheckBox(this, 1352, "Landscape");
  useDefault_ = new wxCheckBox(this, 1355, "Use Default Printer");
  auto* printerRow = new wxBoxSizer(wxHORIZONTAL);
  printerRow->Add(setup_);
  printerRow->Add(landscape_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  printerRow->Add(useDefault_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  grid->AddSpacer(0);
  grid->Add(printerRow);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelDevice(); }, 1343);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    TakeValues();
    model_->OnPrintSetup();
    ShowModel();
  }, 1354);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeValues();
    model_->OnUseDefaultPrinter(useDefault_->GetValue());
    ShowModel();
  }, 1355);
  BindHelpKey(this, [] { return kHelpContext; });

  model_->OnShowWindow();
  for (const std::string& d : model_->m_devices) device_->Append(W(d));
  name_->SetValue(W(model_->m_strName));
  directory_->SetValue(W(model_->m_strDirectory));
  offsetX_->SetValue(W(model_->m_strOffsetX));
  offsetY_->SetValue(W(model_->m_strOffsetY));
  scale_->SetValue(W(model_->m_strScale));
  ShowModel();
}

void WxOutputJobDlg::TakeValues() {
  model_->m_strName = S(name_->GetValue());
  model_->m_strDirectory = S(directory_->GetValue());
  model_->m_strOffsetX = S(offsetX_->GetValue());
  model_->m_strOffsetY = S(offsetY_->GetValue());
  model_->m_strScale = S(scale_->GetValue());
  model_->m_strPrinter = S(printer_->GetValue());
  model_->m_bLandscape = landscape_->GetValue() ? 1 : 0;
  model_->m_bUseDefaultPrinter = useDefault_->GetValue() ? 1 : 0;
}

void WxOutputJobDlg::ShowModel() {
  device_->SetSelection(model_->m_nDeviceSel);
  printer_->SetValue(W(model_->m_strPrinter));
  landscape_->SetValue(model_->m_bLandscape != 0);
  useDefault_->SetValue(model_->m_bUseDefaultPrinter != 0);
  directory_->Enable(model_->m_bDirectoryEnabled);
  for (wxWindow* w : std::initializer_list<wxWindow*>{offsetX_, offsetY_, scale_, useDefault_}) {
    w->Enable(model_->m_bPageEnabled);
  }
  for (wxWindow* w : std::initializer_list<wxWindow*>{setup_, printer_, landscape_}) {
    w->Enable(model_->m_bPrinterEnabled);
  }
}

void WxOutputJobDlg::OnSelDevice() {
  TakeValues();
  model_->OnSelDevice(device_->GetSelection());
  ShowModel();
}

void WxOutputJobDlg::OnOK() {
  TakeValues();
  // A refused number was reported; the dialog stays for the user to correct it.
  if (model_->OnOK()) EndModal(wxID_OK);
}
