/*
 * WxToolDialogs opens the tools' dialogs as modal wx dialogs over parent_. Each Run method returns
 * true only when its dialog ends with OK. The selector and the line edit write the caller's value
 * only then, and the coil dialog puts its values back on Cancel. RunEditText hands the caller's
 * model to WxTextDlg, which writes it on OK.
 */
#include "ui/ToolDialogs.h"
#include "ui/FieldKind.h"
#include "ui/FieldSize.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "dialogs/TextDialogs.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/TextDlgs.h"

namespace {

wxTextCtrl* Field(wxDialog* dlg, wxFlexGridSizer* grid, const char* label, const std::string& value) {
  grid->Add(new wxStaticText(dlg, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* t = new wxTextCtrl(dlg, wxID_ANY, ToWx(value));
  SizeFieldForChars(t, 16);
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
  // At least 30 characters wide, or the text plus 2: a 40-character text gets 42.
  SizeEntryDialogField(&dlg, std::max<int>(30, static_cast<int>(dlg.GetValue().length()) + 2));
  const std::optional<std::string> typed = ShowDesignTextEntry(dlg, title);
  // An empty result leaves the caller's text as it was.
  if (!typed) return false;
  text = *typed;
  return true;
}

bool WxToolDialogs::RunCoilDialog(CoilDialogData& data) {
  wxDialog dlg(parent_, wxID_ANY, "Create Coil");
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
  wxTextCtrl* inner = Field(&dlg, grid, "Inner diameter", data.inner);
  wxTextCtrl* outer = Field(&dlg, grid, "Outer diameter", data.outer);
  wxTextCtrl* windings = Field(&dlg, grid, "Windings", data.windings);
  MarkField(inner, FieldKind::kLength);
  MarkField(outer, FieldKind::kLength);
  MarkField(windings, FieldKind::kNumber);
  auto* ccw = new wxCheckBox(&dlg, wxID_ANY, "Counter-clockwise");
  ccw->SetValue(data.counterClockwise);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 10);
  top->Add(ccw, 0, wxLEFT | wxRIGHT, 10);
  top->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dlg.SetSizerAndFit(top);
  // The values are written into data before Check, because Check judges data itself.
  auto take = [&] {
    data.inner = DesignTextWhileTyping(inner->GetValue());
    data.outer = DesignTextWhileTyping(outer->GetValue());
    data.windings = DesignTextWhileTyping(windings->GetValue());
    data.counterClockwise = ccw->GetValue();
  };
  // A refused number was reported; the dialog stays for the user to correct it.
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    take();
    if (data.Check()) dlg.EndModal(wxID_OK);
  }, wxID_OK);
  // Every OK press writes data, refused or not, so this copy lets a later Cancel restore the
  // values the dialog was shown with.
  const CoilDialogData shown = data;
  if (dlg.ShowModal() != wxID_OK) {
    data = shown;
    return false;
  }
  return true;
}

bool WxToolDialogs::RunEditText(CTextDlg& model) {
  WxTextDlg dlg(parent_, model);
  return dlg.ShowModal() == wxID_OK;
}
