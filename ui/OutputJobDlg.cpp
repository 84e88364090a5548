/*
 * Builds the "Output job" dialog on a caller-owned CNewOutputJobDlg, which is edited in place
 * through a pointer. When the model has no print setup, one is installed that runs the system
 * print dialog and brings back the printer name and orientation. The device choice, the "..."
 * button and the default-printer check each take the fields into the model, run a model step and
 * show the model again. OK takes the fields with refusals named, then lets the model's OnOK decide
 * whether the dialog ends.
 */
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

#include "platform/wx/WxDesktopText.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

// The job's name and Directory are kept in the design (Windows-1252) and cross as design text; the printer is
// the desktop's own name for it (UTF-8).

KYRAX_DIALOG_CLASS(WxOutputJobDlg);
WxOutputJobDlg::WxOutputJobDlg(wxWindow* parent, CNewOutputJobDlg& model)
    : wxDialog(parent, wxID_ANY, "Output job"), model_(&model) {
  // A print setup already in the model is kept.
  if (!model_->m_printSetup) {
    // Returns false on Cancel, leaving printer and landscape as they were.
    model_->m_printSetup = [this](std::string& printer, int& landscape) {
      wxPrintDialogData data;
      data.GetPrintData().SetPrinterName(DesktopTextToWx(DesktopText::FromUtf8(printer)));
      data.GetPrintData().SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT);
      wxPrintDialog dlg(this, &data);
      if (dlg.ShowModal() != wxID_OK) return false;
      // The chosen printer comes back as UTF-8, and landscape as 1 or 0.
      printer = DesktopTextFromWx(dlg.GetPrintDialogData().GetPrintData().GetPrinterName()).Utf8();
      landscape = dlg.GetPrintDialogData().GetPrintData().GetOrientation() == wxLANDSCAPE ? 1 : 0;
      return true;
    };
  }
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  // Adds a label and a 32-character text field as the next grid row and returns the field.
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
  // An empty cell in the label column puts the printer row under the fields.
  grid->AddSpacer(0);
  grid->Add(printerRow);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  // OK runs OnOK instead of the dialog's default handler, so the dialog ends only through EndModal
  // there.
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

  // The model prepares its devices and values before the controls are filled; the device list is
  // filled only here.
  model_->OnShowWindow();
  for (const std::string& d : model_->m_devices) device_->Append(DesignTextToWx(d));
  name_->SetValue(DesignTextToWx(model_->m_strName));
  directory_->SetValue(DesignTextToWx(model_->m_strDirectory));
  offsetX_->SetValue(DesignTextToWx(model_->m_strOffsetX));
  offsetY_->SetValue(DesignTextToWx(model_->m_strOffsetY));
  scale_->SetValue(DesignTextToWx(model_->m_strScale));
  ShowModel();
}

bool WxOutputJobDlg::TakeValues(bool atOk) {
  // On the way (a device chosen, the printer set up) a refused name is left to OK to name.
  DesignTextReader design(atOk ? "Output job" : "");
  design.Take(name_->GetValue(), model_->m_strName);
  design.Take(directory_->GetValue(), model_->m_strDirectory);
  // Offsets and scale are taken as typed; refusing a bad number is left to the model's OnOK.
  model_->m_strOffsetX = DesignTextWhileTyping(offsetX_->GetValue());
  model_->m_strOffsetY = DesignTextWhileTyping(offsetY_->GetValue());
  model_->m_strScale = DesignTextWhileTyping(scale_->GetValue());
  // The printer is desktop text kept as UTF-8, not design text.
  model_->m_strPrinter = DesktopTextFromWx(printer_->GetValue()).Utf8();
  model_->m_bLandscape = landscape_->GetValue() ? 1 : 0;
  model_->m_bUseDefaultPrinter = useDefault_->GetValue() ? 1 : 0;
  // False only when the reader refused the name or the directory.
  return !design.Refused();
}

// Only the device, the printer and the checks are rewritten, along with the enables; name,
// directory, offsets and scale keep what was typed.
void WxOutputJobDlg::ShowModel() {
  device_->SetSelection(model_->m_nDeviceSel);
  printer_->SetValue(DesktopTextToWx(DesktopText::FromUtf8(model_->m_strPrinter)));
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

// The new selection index goes to the model, whose flags then decide the enables that ShowModel
// applies.
void WxOutputJobDlg::OnSelDevice() {
  TakeValues();
  model_->OnSelDevice(device_->GetSelection());
  ShowModel();
}

void WxOutputJobDlg::OnOK() {
  // A refused name or directory is reported, and the dialog stays open.
  if (!TakeValues(true)) return;
  // A refused number was reported; the dialog stays for the user to correct it.
  if (model_->OnOK()) EndModal(wxID_OK);
}
