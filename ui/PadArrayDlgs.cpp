/*
 * Four TextFieldsDlg dialogs bind labelled fields and checks to the string and flag members of
 * their models. The Run functions build a model and a dialog, keep the document's cursor for the
 * whole command and, after OK, let the model place its result. The circular array, coil and copy
 * dialogs override Accept to check the input when OK is pressed: a failure shows a warning and the
 * dialog stays open. The rectangular array has no Accept of its own here. The copy dialog adds a
 * reference increment combo that its Accept reads itself.
 */
#include "ui/PadArrayDlgs.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/KyraxDoc.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/Shell.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

namespace {

// Warnings go through the shell's message box under the application's title.
void Warn(const std::string& text) { Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING); }

// Keeps the document's cursor over a command that moves it.
class CursorKeeper {
 public:
  // The cursor is saved on construction and put back on destruction, so each Run function restores
  // it on return, after OK or Cancel.
  explicit CursorKeeper(CKyraxDoc& doc) : m_doc(doc), m_cursor(doc.GetCursor()) {}
  ~CursorKeeper() { m_doc.SetCursor(m_cursor); }
  // Not copyable, so the cursor is restored only once.
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  CKyraxDoc& m_doc;
  CPoint m_cursor;
};

}  // namespace

KYRAX_DIALOG_CLASS(WxAddPadArrayDlg);
WxAddPadArrayDlg::WxAddPadArrayDlg(wxWindow* parent, CDlgAddPadArray& model)
    : TextFieldsDlg(parent, "Place a Rectangular Array of Pads"), m_model(&model) {
  AddField(1013, "X Start:", &model.m_strXStart, FieldKind::kLength);
  AddField(1016, "Y Start:", &model.m_strYStart, FieldKind::kLength);
  AddField(1015, "X Distance:", &model.m_strXDistance, FieldKind::kLength);
  AddField(1018, "Y Distance:", &model.m_strYDistance, FieldKind::kLength);
  AddField(1014, "X Number of Pads", &model.m_strXCount, FieldKind::kNumber);
  AddField(1017, "Y Number of Pads", &model.m_strYCount, FieldKind::kNumber);
  AddField(1011, "Rotation Array", &model.m_strArrayRotation, FieldKind::kNumber);
  AddField(1012, "Rotation Pads", &model.m_strPadRotation, FieldKind::kNumber);
  // Finish comes after every field and check has been added.
  Finish();
  BindHelpKey(this, [] { return static_cast<unsigned long>(CDlgAddPadArray::kHelpContext); });
}

KYRAX_DIALOG_CLASS(WxAddPadArrayCircularDlg);
// The document is kept for Accept, which computes against it.
WxAddPadArrayCircularDlg::WxAddPadArrayCircularDlg(wxWindow* parent, CDlgAddPadArrayCircular& model,
                                                   const CKyraxDoc& doc)
    : TextFieldsDlg(parent, "Place a Circular Array of Pads"), m_model(&model), m_pDoc(&doc) {
  AddField(1009, "Center X", &model.m_strCenterX, FieldKind::kLength);
  AddField(1010, "Center Y", &model.m_strCenterY, FieldKind::kLength);
  AddField(1008, "Radius", &model.m_strRadius, FieldKind::kLength);
  AddField(1003, "Angle First Pad", &model.m_strFirstAngle, FieldKind::kNumber);
  AddField(1004, "Angle Last Pad", &model.m_strLastAngle, FieldKind::kNumber);
  AddField(1007, "Rotation First Pad", &model.m_strFirstRotation, FieldKind::kNumber);
  AddField(1005, "Number of Pads", &model.m_strCount, FieldKind::kNumber);
  AddCheck(1006, "Increment Pad Rotation", &model.m_bIncrementRotation);
  Finish();
  BindHelpKey(this, [] { return static_cast<unsigned long>(CDlgAddPadArrayCircular::kHelpContext); });
}

bool WxAddPadArrayCircularDlg::Accept() {
  std::string error;
  // Compute fills error when it fails, and that text is shown as it is.
  if (m_model->Compute(*m_pDoc, &error)) return true;
  Warn(error);
  return false;
}

KYRAX_DIALOG_CLASS(WxPlaceCoilDlg);
WxPlaceCoilDlg::WxPlaceCoilDlg(wxWindow* parent, CPlaceCoilDlg& model, const CKyraxDoc& doc)
    : TextFieldsDlg(parent, "Place Coil"), m_model(&model), m_pDoc(&doc) {
  AddField(1265, "Inner Diameter:", &model.m_strInner, FieldKind::kLength);
  AddField(1266, "Outer Diameter:", &model.m_strOuter, FieldKind::kLength);
  AddField(1267, "Number of Windings:", &model.m_strWindings, FieldKind::kNumber);
  AddCheck(1036, "Counter Clockwise", &model.m_bCounterClockwise);
  Finish();
}

bool WxPlaceCoilDlg::Accept() {
  const std::string error = m_model->Check(*m_pDoc);
  // An empty text from Check means the input is accepted.
  if (error.empty()) return true;
  Warn(error);
  return false;
}

KYRAX_DIALOG_CLASS(WxCopySelectedDlg);
WxCopySelectedDlg::WxCopySelectedDlg(wxWindow* parent, CopyArrayRequest& request)
    : TextFieldsDlg(parent, "Copy Rectangular Array..."), m_request(&request) {
  // Init fills the request before the fields are bound, so they show its starting values.
  CCopySelectedDlg::Init(request);
  AddField(1203, "Columns (X)", &request.columns, FieldKind::kNumber);
  AddField(1205, "Rows (Y)", &request.rows, FieldKind::kNumber);
  AddField(1204, "X Distance", &request.xDistance, FieldKind::kLength);
  AddField(1206, "Y Distance", &request.yDistance, FieldKind::kLength);
  Finish();
  // The increment is a combo of its own below the fields.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Incr. References:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // A drop-down combo that takes either a listed choice or typed text.
  m_increment = new wxComboBox(this, 1202, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
  SizeFieldForChars(m_increment, 15);
  for (const std::string& s : CCopySelectedDlg::IncrementChoices()) m_increment->Append(ToWx(s));
  MarkField(m_increment, FieldKind::kText);  // "Default" or a step, as the reference numbering takes it
  // The model's default item is selected at the start.
  m_increment->SetSelection(CCopySelectedDlg::kDefaultIncrementItem);
  row->Add(m_increment, 1);
  // The row is inserted at position 1 of the sizer that Finish set, and the size hints are then
  // recomputed to include it.
  GetSizer()->Insert(1, row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  GetSizer()->SetSizeHints(this);
}

bool WxCopySelectedDlg::Accept() {
  // The combo is outside the bound fields, so its text reaches the request only here, before the
  // check.
  m_request->increment = DesignTextWhileTyping(m_increment->GetValue());
  const std::string error = CCopySelectedDlg::Check(*m_request, m_request->unit);
  if (error.empty()) return true;
  Warn(error);
  return false;
}

// True only when OK closed the dialog; the request then holds the values.
bool WxCopyArrayDialog::Run(CopyArrayRequest& request) {
  WxCopySelectedDlg dlg(m_parent, request);
  return dlg.ShowModal() == wxID_OK;
}

// Here the result is only whether OK closed the dialog; no placing step follows, unlike the two
// functions below.
bool RunAddPadArray(wxWindow* parent, CKyraxDoc& doc) {
  CursorKeeper keep(doc);
  CDlgAddPadArray model(doc);
  WxAddPadArrayDlg dlg(parent, model);
  return dlg.ShowModal() == wxID_OK;
}

bool RunAddPadArrayCircular(wxWindow* parent, CKyraxDoc& doc) {
  CursorKeeper keep(doc);
  CDlgAddPadArrayCircular model;
  model.Init(doc);
  WxAddPadArrayCircularDlg dlg(parent, model, doc);
  // Placing runs only after OK, and its result is returned.
  if (dlg.ShowModal() != wxID_OK) return false;
  return model.Place(doc);
}

bool RunPlaceCoil(wxWindow* parent, CKyraxDoc& doc) {
  CursorKeeper keep(doc);
  CPlaceCoilDlg model;
  model.Init(doc);
  WxPlaceCoilDlg dlg(parent, model, doc);
  if (dlg.ShowModal() != wxID_OK) return false;
  // The coil is added only after OK, and false from the model is returned as it is.
  return model.AddCoil(doc);
}
