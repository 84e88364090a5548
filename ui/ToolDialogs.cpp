#include "ui/ToolDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "dialogs/TextDialogs.h"
#include "platform/wx/WxConvert.h"
#include "ui/TextDlgs.h"

namespace {

// The result id of the rectangle dialog's "Window" button.
constexpr int kWindowButton = 1728;

wxTextCtrl* Field(wxDialog* dlg, wxFlexGridSizer* grid, const char* label, const std::string& value) {
  grid->Add(new wxStaticText(dlg, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* t = new wxTextCtrl(dlg, wxID_ANY, ToWx(value), wxDefaultPosition, wxSize(140, -1));
  grid->Add(t, 1, wxEXPAND);
  return t;
}

}  // namespace

bool WxToolDialogs::RunSelectCompText(int& choice) {
  CSelectCompTextDlg model;
  model.m_nChoice = choice;
  WxSelectCompTextDlg dlg(parent_, model);
  if (dlg.ShowModal() != wxID_OK) return false;
  choice = model.m_nChoice;
  return true;
}

bool WxToolDialogs::RunEditLine(const std::string& title, std::string& text) {
  wxTextEntryDialog dlg(parent_, wxString(), ToWx(title), ToWx(text));
  if (dlg.ShowModal() != wxID_OK) return false;
  text = FromWx(dlg.GetValue());
  return true;
}

LineToolDialogs::End WxToolDialogs::RunShapeRectDialog(ShapeRectDialogData& data) {
  wxDialog dlg(parent_, wxID_ANY, ToWx(data.caption));
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  wxTextCtrl* x = Field(&dlg, grid, "Position X", data.x);
  wxTextCtrl* y = Field(&dlg, grid, "Position Y", data.y);
  wxTextCtrl* w = Field(&dlg, grid, data.circle ? "Diameter" : "Width", data.width);
  wxTextCtrl* h = data.circle ? nullptr : Field(&dlg, grid, "Height", data.height);
  const wxString refs[] = {"Center", "Lower Left"};
  auto* ref = new wxRadioBox(&dlg, wxID_ANY, "Reference", wxDefaultPosition, wxDefaultSize, 2, refs);
  ref->SetSelection(data.center ? 0 : 1);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(&dlg, wxID_OK, "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(&dlg, kWindowButton, "Window"), 0, wxALL, 4);
  buttons->Add(new wxButton(&dlg, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  dlg.Bind(wxEVT_BUTTON, [&dlg](wxCommandEvent&) { dlg.EndModal(kWindowButton); }, kWindowButton);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 10);
  top->Add(ref, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
  dlg.SetSizerAndFit(top);
  const int result = dlg.ShowModal();
  if (result == kWindowButton) return End::kWindow;
  if (result != wxID_OK) return End::kCancel;
  data.x = FromWx(x->GetValue());
  data.y = FromWx(y->GetValue());
  data.width = FromWx(w->GetValue());
  data.height = h ? FromWx(h->GetValue()) : data.width;
  data.center = ref->GetSelection() == 0;
  return End::kOk;
}

bool WxToolDialogs::RunCoilDialog(CoilDialogData& data) {
  wxDialog dlg(parent_, wxID_ANY, "Create Coil");
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  wxTextCtrl* inner = Field(&dlg, grid, "Inner diameter", data.inner);
  wxTextCtrl* outer = Field(&dlg, grid, "Outer diameter", data.outer);
  wxTextCtrl* windings = Field(&dlg, grid, "Windings", data.windings);
  auto* ccw = new wxCheckBox(&dlg, wxID_ANY, "Counter-clockwise");
  ccw->SetValue(data.counterClockwise);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 10);
  top->Add(ccw, 0, wxLEFT | wxRIGHT, 10);
  top->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dlg.SetSizerAndFit(top);
  if (dlg.ShowModal() != wxID_OK) return false;
  data.inner = FromWx(inner->GetValue());
  data.outer = FromWx(outer->GetValue());
  data.windings = FromWx(windings->GetValue());
  data.counterClockwise = ccw->GetValue();
  return true;
}

bool WxToolDialogs::RunEditText(CTextDlg& model) {
  WxTextDlg dlg(parent_, model);
  return dlg.ShowModal() == wxID_OK;
}
