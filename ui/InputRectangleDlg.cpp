/*
 * Builds and runs the "Create Rectangle" dialog over a kept copy of an InputRectangleData. The
 * four length fields start with the data's texts; Read turns their current texts into a new
 * InputRectangleData without touching the kept copy, and Run hands that back to the caller only on
 * OK. OK closes only when the read data passes its Check, while the Window button ends the dialog
 * at once with kInputRectangleWindow, without reading the fields.
 */
#include "ui/InputRectangleDlg.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

KYRAX_DIALOG_CLASS(InputRectangleDlg);
InputRectangleDlg::InputRectangleDlg(wxWindow* parent, const InputRectangleData& data)
    : wxDialog(parent, wxID_ANY, data.caption.empty() ? wxString("Create Rectangle") : ToWx(data.caption)),
      data_(data) {
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  const auto field = [&](const char* label, const std::string& value) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* text = new wxTextCtrl(this, wxID_ANY, ToWx(value), wxDefaultPosition, wxDefaultSize);
    SizeFieldForChars(text, 18);
    MarkField(text, FieldKind::kLength);
    grid->Add(text, 1, wxEXPAND);
    return text;
  };
  x_ = field("Position X", data.x);
  y_ = field("Position Y", data.y);
  width_ = field("Width", data.width);
  height_ = field("Height", data.height);
  height_->Enable(!data.circle);
  const wxString choices[] = {"Upper Left", "Center"};
  reference_ = new wxRadioBox(this, wxID_ANY, "Reference", wxDefaultPosition, wxDefaultSize, 2, choices, 1);
  // Any reference value other than 0 selects Center, so Read gives back 1 for it even if the
  // caller passed some other non-zero value.
  reference_->SetSelection(data.reference == 0 ? 0 : 1);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
  auto* window = new wxButton(this, kWindowButton, "Window");
  buttons->Add(window, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  // Bound on the button itself and ending with no Check, so Window closes the dialog whatever the
  // fields hold and their texts are dropped.
  window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kInputRectangleWindow); });
  // A refused number was reported; the dialog stays for the user to correct it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Read().Check()) EndModal(wxID_OK);
  }, wxID_OK);

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxEXPAND | wxALL, 8);
  col->Add(reference_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
  SetSizerAndFit(col);
}

InputRectangleData InputRectangleDlg::Read() const {
  InputRectangleData d = data_;
  d.x = DesignTextWhileTyping(x_->GetValue());
  d.y = DesignTextWhileTyping(y_->GetValue());
  d.width = DesignTextWhileTyping(width_->GetValue());
  d.height = data_.circle ? d.width : DesignTextWhileTyping(height_->GetValue());
  d.reference = reference_->GetSelection() == 0 ? 0 : 1;
  return d;
}

// Maps wx results to IDOK and IDCANCEL: any end other than OK or Window, such as Escape or the
// close box, counts as cancel, and data is overwritten only on OK.
int InputRectangleDlg::Run(InputRectangleData& data) {
  const int result = ShowModal();
  if (result == kInputRectangleWindow) return kInputRectangleWindow;
  if (result != wxID_OK) return IDCANCEL;
  data = Read();
  return IDOK;
}
