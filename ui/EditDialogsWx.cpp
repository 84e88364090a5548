/*
 * Builds the "Rotation" and "Position" dialogs and the WxEditDialogs host that runs them modally
 * on its parent window. Each dialog keeps a copy of its request, shows the request's values in
 * marked fields, and checks the typed text when OK is pressed before it closes. Result() then
 * reads the fields back into a copy of that request. The host copies a dialog's result into the
 * caller's request or layer only when the dialog ends with OK, and leaves it untouched on Cancel.
 */
#include "ui/EditDialogsWx.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/HelpViewer.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "edit/EditRules.h"
#include "model/ShapeLibArray.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/DefaultLayerDlg.h"
#include "ui/InputRectangleDlg.h"
#include "ui/MainFrame.h"
#include "ui/TextDlgs.h"

KYRAX_DIALOG_CLASS(RotationDlg);
RotationDlg::RotationDlg(wxWindow* parent, const RotationRequest& request)
    : wxDialog(parent, wxID_ANY, "Rotation"), request_(request) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Degrees"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  degrees_ = new wxTextCtrl(this, 1662, ToWx(request.degrees));
  MarkField(degrees_, FieldKind::kNumber);
  SizeFieldForChars(degrees_, 12);
  row->Add(degrees_, 1);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  absolute_ = new wxCheckBox(this, 1663, "&Absolute");
  absolute_->SetValue(request.absolute);
  col->Add(absolute_, 0, wxLEFT | wxRIGHT, 8);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(col);
  // F1 asks for the request's helpId offset by 0x10000ul, so each command that opens this dialog
  // keeps its own help page.
  BindHelpKey(this, [id = request.helpId] { return 0x10000ul + id; });
  // A refused angle was reported; the dialog stays for the user to correct it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (CheckTypedRotation(DesignTextWhileTyping(degrees_->GetValue()))) EndModal(wxID_OK);
  }, wxID_OK);
  // The degrees field takes the focus with its text selected, so typing replaces the preset angle
  // rather than adding to it.
  degrees_->SetFocus();
  degrees_->SelectAll();
}

RotationRequest RotationDlg::Result() const {
  RotationRequest r = request_;
  r.degrees = DesignTextWhileTyping(degrees_->GetValue());
  r.absolute = absolute_->GetValue();
  return r;
}

namespace {
// The labels serve both the dialog's captions and the names the field reader reports. Their order
// matches fields_ and the read(0..3) calls in Result().
constexpr const char* kLabels[] = {"X Absolute", "Y Absolute", "X Relative", "Y Relative"};
}  // namespace

KYRAX_DIALOG_CLASS(PositionDlg);
PositionDlg::PositionDlg(wxWindow* parent, const PositionRequest& request)
    : wxDialog(parent, wxID_ANY, request.title.empty() ? wxString("Position") : ToWx(request.title)),
      request_(request) {
  static constexpr int kIds[] = {1447, 1448, 1450, 1451};
  // The relative fields start at zero, so an OK with only the absolute fields touched gives
  // exactly the absolute position.
  const int64_t values[] = {request.presetX, request.presetY, 0, 0};
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  for (int i = 0; i < 4; ++i) {
    grid->Add(new wxStaticText(this, wxID_ANY, kLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
    // The presets are int64 but the field is formatted from a 32-bit value, so a preset outside
    // the int32 range shows clamped.
    fields_[i] = new wxTextCtrl(this, kIds[i], ToWx(FormatLengthField(request.unit, ClampToInt32(values[i]))));
    MarkField(fields_[i], FieldKind::kLength);
    grid->Add(fields_[i], 1, wxEXPAND);
  }
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxEXPAND | wxALL, 8);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(col);
  // A text that is no length, or one out of range, is named; the dialog stays for the user to correct it.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The absolute fields must lie within plus or minus kCoordRange, while the relative ones may
    // be any int32, because they are offsets.
    constexpr int range = static_cast<int>(kCoordRange);
    FieldReader fields(request_.unit);
    for (int i = 0; i < 4; ++i)
      fields.Length(kLabels[i], DesignTextWhileTyping(fields_[i]->GetValue()), i < 2 ? -range : INT32_MIN,
                    i < 2 ? range : INT32_MAX);
    if (fields.Report(GetTitle().utf8_string())) EndModal(wxID_OK);
  }, wxID_OK);
}

PositionRequest PositionDlg::Result() const {
  PositionRequest r = request_;
  const auto read = [this](int i) {
    // Text that does not parse counts as 0. Widening to int64 keeps the sum of two int32 values
    // from overflowing.
    return int64_t{TryParseLength(request_.unit, DesignTextWhileTyping(fields_[i]->GetValue())).value_or(0)};
  };
  // For example, X Absolute 1000 and X Relative 250 give x = 1250.
  r.x = read(0) + read(2);
  r.y = read(1) + read(3);
  return r;
}

// Null when the host has no main frame.
CShapeLibArray* WxEditDialogs::GetShapeLibraries() { return frame_ ? frame_->m_pShapeLibs.get() : nullptr; }

bool WxEditDialogs::Rotation(RotationRequest& request) {
  RotationDlg dlg(parent_, request);
  if (dlg.ShowModal() != wxID_OK) return false;
  request = dlg.Result();
  return true;
}

bool WxEditDialogs::InputPosition(PositionRequest& request) {
  PositionDlg dlg(parent_, request);
  if (dlg.ShowModal() != wxID_OK) return false;
  request = dlg.Result();
  return true;
}

bool WxEditDialogs::DefaultLayer(CKyraxDoc& doc, int& layer) {
  DefaultLayerDlg dlg(parent_, doc);
  if (dlg.ShowModal() != wxID_OK) return false;
  // Only the chosen layer number is taken from the dialog's model.
  layer = dlg.Model().m_nLayer;
  return true;
}

bool WxEditDialogs::ComponentTextOptions(CKyraxDoc& doc) {
  WxTextCompDlg dlg(parent_, doc);
  return dlg.ShowModal() == wxID_OK;
}

int WxEditDialogs::InputRectangle(InputRectangleData& data) {
  InputRectangleDlg dlg(parent_, data);
  return dlg.Run(data);
}
