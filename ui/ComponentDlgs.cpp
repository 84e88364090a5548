/*
 * Wraps model objects in wx dialogs for the component commands: properties, set position, center
 * all text and move circular. Each dialog builds its controls from the model's fields, copies
 * control values back into the model, and lets the model's OnOK judge them, so a refused value
 * keeps the dialog open. Set Position and Move Circular push each edit into the model at once and
 * redraw every control from it through ShowModel. The Run functions at the end build the model,
 * show the dialog modally, and on OK apply the result and call the caller's redraw.
 */
#include "ui/ComponentDlgs.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"

namespace {

// A number field as the model reads it (a letter the design cannot hold as '?', which no number reads).
std::string NumberText(const wxTextCtrl* t) { return DesignTextWhileTyping(t->GetValue()); }

// Each call fills one row of a two-column flex grid, the label on the left and the field on the
// right, so the order of calls is the order of rows; the field is returned so the caller can keep
// it in fields_.
wxTextCtrl* AddField(wxWindow* parent, wxFlexGridSizer* grid, const char* label, const std::string& value,
                     FieldKind kind, long style = 0) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* field = new wxTextCtrl(parent, wxID_ANY, DesignTextToWx(value), wxDefaultPosition, wxDefaultSize, style);
  SizeFieldForChars(field, 20);
  MarkField(field, kind);
  grid->Add(field, 0, wxEXPAND);
  return field;
}

}  // namespace

// ---------------- Component Properties ----------------

KYRAX_DIALOG_CLASS(WxComponentPropertiesDlg);
WxComponentPropertiesDlg::WxComponentPropertiesDlg(wxWindow* parent, CComponentPropertiesDlg& model)
    : wxDialog(parent, wxID_ANY, "Component Properties"), model_(model) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  // Two columns, 4 pixels between rows and 8 between columns, which pairs each label with its
  // field.
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  fields_[kReference] = AddField(this, grid, "Reference:", model_.m_strReference, FieldKind::kText);
  fields_[kType] = AddField(this, grid, "Type:", model_.m_strType, FieldKind::kText);
  fields_[kShape] = AddField(this, grid, "Shape:", model_.m_strShape, FieldKind::kText, wxTE_READONLY);
  fields_[kPosX] = AddField(this, grid, "Position X:", model_.m_strPosX, FieldKind::kLength);
  fields_[kPosY] = AddField(this, grid, "Position Y:", model_.m_strPosY, FieldKind::kLength);
  fields_[kRotation] = AddField(this, grid, "Rotation:", model_.m_strRotation, FieldKind::kNumber);
  // The empty cell takes the label column so Mirrored lines up under the fields and the pairs
  // after it stay in step.
  grid->AddSpacer(0);
  mirrored_ = new wxCheckBox(this, wxID_ANY, "Mirrored");
  mirrored_->SetValue(model_.m_bMirrored);
  grid->Add(mirrored_);
  fields_[kGroup] = AddField(this, grid, "Group:", model_.m_strGroup, FieldKind::kNumber);
  fields_[kCluster] = AddField(this, grid, "Cluster:", model_.m_strCluster, FieldKind::kNumber);
  top->Add(grid, 0, wxALL, 8);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* lockBox = new wxStaticBoxSizer(wxVERTICAL, this, "Enabled for Editing");
  auto* lockGrid = new wxGridSizer(2, 2, 8);
  // The lock boxes are children of the static box and fill a two-column grid, one per entry of
  // kLocks, with their states copied from m_bLockBox.
  for (int i = 0; i < CComponentPropertiesDlg::kLockCount; ++i) {
    locks_[i] = new wxCheckBox(lockBox->GetStaticBox(), wxID_ANY, CComponentPropertiesDlg::kLocks[i].label);
    locks_[i]->SetValue(model_.m_bLockBox[i]);
    lockGrid->Add(locks_[i]);
  }
  lockBox->Add(lockGrid, 0, wxALL, 4);
  right->Add(lockBox, 0, wxEXPAND | wxALL, 4);
  oppositeText_ = new wxCheckBox(this, wxID_ANY, "Opposite Text");
  oppositeText_->SetValue(model_.m_bOppositeText);
  oppositeSilk_ = new wxCheckBox(this, wxID_ANY, "Opposite Silk");
  oppositeSilk_->SetValue(model_.m_bOppositeSilk);
  right->Add(oppositeText_, 0, wxALL, 4);
  right->Add(oppositeSilk_, 0, wxALL, 4);
  auto* infoBox = new wxStaticBoxSizer(wxVERTICAL, this, "Info:");
  // The info boxes are disabled: they show the model's first four m_bInfo states, and Accept never
  // reads them back.
  for (int i = 0; i < 4; ++i) {
    auto* box = new wxCheckBox(infoBox->GetStaticBox(), wxID_ANY, CComponentPropertiesDlg::kInfo[i].label);
    box->SetValue(model_.m_bInfo[i]);
    box->Disable();
    infoBox->Add(box, 0, wxALL, 2);
  }
  right->Add(infoBox, 0, wxEXPAND | wxALL, 4);
  top->Add(right, 0);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top);
  outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(outer);
  // OK goes to OnOK instead of wx's default handler, so the dialog ends only when Accept succeeds.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  BindHelpKey(this, [] { return kHelpContext; });
}

void WxComponentPropertiesDlg::OnOK() {
  if (Accept()) EndModal(wxID_OK);
}

bool WxComponentPropertiesDlg::Accept() {
  // The reference and the value are the part's design text: a letter the design cannot hold is refused by name
  // and nothing changes.
  DesignTextReader design("Component Properties");
  const std::optional<std::string> reference = design.Read(fields_[kReference]->GetValue());
  const std::optional<std::string> type = design.Read(fields_[kType]->GetValue());
  // Both texts are read before either is refused, so the user hears about each bad field at once;
  // returning here leaves the dialog open.
  if (!reference || !type) return false;
  model_.m_strReference = *reference;
  model_.m_strType = *type;
  // Numbers are handed over as text; the model parses them in its OnOK, where a '?' makes the
  // number fail.
  model_.m_strPosX = NumberText(fields_[kPosX]);
  model_.m_strPosY = NumberText(fields_[kPosY]);
  model_.m_strRotation = NumberText(fields_[kRotation]);
  model_.m_strGroup = NumberText(fields_[kGroup]);
  model_.m_strCluster = NumberText(fields_[kCluster]);
  model_.m_bMirrored = mirrored_->GetValue();
  for (int i = 0; i < CComponentPropertiesDlg::kLockCount; ++i) model_.m_bLockBox[i] = locks_[i]->GetValue();
  model_.m_bOppositeText = oppositeText_->GetValue();
  model_.m_bOppositeSilk = oppositeSilk_->GetValue();
  const bool done = model_.OnOK();
  // The reference field shows whatever the model holds after OnOK, whether or not it accepted the
  // input.
  fields_[kReference]->ChangeValue(DesignTextToWx(model_.m_strReference));
  return done;
}

// ---------------- Set Position ----------------

KYRAX_DIALOG_CLASS(WxCompSetPosDlg);
WxCompSetPosDlg::WxCompSetPosDlg(wxWindow* parent, CCompSetPosDlg& model)
    : wxDialog(parent, wxID_ANY, "Edit Component Set Position"), model_(model) {
  // OnInitDialog runs first because the caption, the pin list and the starting texts all come from
  // the model.
  model_.OnInitDialog();
  SetTitle(DesignTextToWx(model_.Caption()));
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  const char* labels[] = {"X Absolute", "Y Absolute", "X Relative", "Y Relative"};
  for (int i = 0; i < 4; ++i) {
    fields_[i] = AddField(this, grid, labels[i], "", FieldKind::kLength);
    // Leaving a field hands its text to the model, which may recompute the others; Skip lets wx
    // finish its own focus handling.
    fields_[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& e) {
      LeaveField(i);
      e.Skip();
    });
  }
  top->Add(grid, 0, wxALL, 8);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Reference point");
  const char* choices[] = {"Mouse position", "Center", "Pin Number"};
  for (int c = 0; c < 3; ++c) {
    // wxRB_GROUP on the first button starts the group, so the three buttons exclude one another.
    radios_[c] = new wxRadioButton(box->GetStaticBox(), wxID_ANY, choices[c], wxDefaultPosition, wxDefaultSize,
                                   c == 0 ? wxRB_GROUP : 0);
    radios_[c]->Bind(wxEVT_RADIOBUTTON, [this, c](wxCommandEvent&) {
      // Choosing a reference point can change the coordinates the model shows, so every control is
      // redrawn from it.
      model_.OnChoice(c);
      ShowModel();
    });
    box->Add(radios_[c], 0, wxALL, 3);
  }
  pins_ = new wxChoice(box->GetStaticBox(), wxID_ANY);
  for (const std::string& p : model_.m_pins) pins_->Append(DesignTextToWx(p));
  pins_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    model_.OnPinChosen(e.GetSelection());
    ShowModel();
  });
  box->Add(pins_, 0, wxALL, 3);
  top->Add(box, 0, wxALL, 8);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top);
  outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(outer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  BindHelpKey(this, [] { return kHelpContext; });
  ShowModel();
}

// ChangeValue sets the texts without sending text events; the pin button and list are enabled only
// when the model allows pins, and the list gets a selection only then.
void WxCompSetPosDlg::ShowModel() {
  const std::string* texts[] = {&model_.m_strAbsX, &model_.m_strAbsY, &model_.m_strRelX, &model_.m_strRelY};
  for (int i = 0; i < 4; ++i) fields_[i]->ChangeValue(DesignTextToWx(*texts[i]));
  for (int c = 0; c < 3; ++c) radios_[c]->SetValue(model_.m_nChoice == c);
  radios_[CCompSetPosDlg::kPinNumber]->Enable(model_.m_bPinChoiceEnabled);
  pins_->Enable(model_.m_bPinChoiceEnabled);
  if (model_.m_bPinChoiceEnabled) pins_->SetSelection(model_.m_nPin);
}

void WxCompSetPosDlg::LeaveField(int i) {
  TakeText(i, NumberText(fields_[i]));
  ShowModel();
}

// Index 0 to 3 is absolute X, absolute Y, relative X, relative Y, matching the texts arrays in
// ShowModel and OnOK; any index above 2 goes to relative Y.
void WxCompSetPosDlg::TakeText(int i, const std::string& text) {
  switch (i) {
    case 0:
      model_.OnAbsoluteX(text);
      break;
    case 1:
      model_.OnAbsoluteY(text);
      break;
    case 2:
      model_.OnRelativeX(text);
      break;
    default:
      model_.OnRelativeY(text);
      break;
  }
}

void WxCompSetPosDlg::OnOK() {
  // A field typed last may not have lost the focus yet: every field whose text the model does not hold yet is read.
  // All are read before the model shows its values again.
  const std::string* texts[] = {&model_.m_strAbsX, &model_.m_strAbsY, &model_.m_strRelX, &model_.m_strRelY};
  // Which were typed is decided before any is taken: taking an absolute value recomputes the relative one, which
  // then differs from its field without having been typed.
  std::string typed[4];
  bool changed[4];
  for (int i = 0; i < 4; ++i) {
    typed[i] = NumberText(fields_[i]);
    changed[i] = typed[i] != *texts[i];
  }
  // Example: the user types 100 into absolute X and presses Enter without leaving it. Only
  // changed[0] is true; OnAbsoluteX may rewrite m_strRelX, but changed[2] was already fixed as
  // false, so the stale relative X field is not taken over it.
  for (int i = 0; i < 4; ++i) {
    if (changed[i]) TakeText(i, typed[i]);
  }
  ShowModel();
  // A refused position was reported; the dialog stays for the user to correct it.
  if (model_.OnOK()) EndModal(wxID_OK);
}

// ---------------- Center All Text ----------------

KYRAX_DIALOG_CLASS(WxCompCenterTextDlg);
// The three check boxes are copied into the model only on OK; the model is applied to the document
// by RunCenterAllText.
WxCompCenterTextDlg::WxCompCenterTextDlg(wxWindow* parent, CCompCenterTextDlg& model)
    : wxDialog(parent, wxID_ANY, "Center All Text"), model_(model) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const char* labels[] = {"Reference", "Type", "Shape"};
  const bool values[] = {model_.m_bReference, model_.m_bType, model_.m_bShape};
  for (int i = 0; i < 3; ++i) {
    boxes_[i] = new wxCheckBox(this, wxID_ANY, labels[i]);
    boxes_[i]->SetValue(values[i]);
    sizer->Add(boxes_[i], 0, wxALL, 5);
  }
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  BindHelpKey(this, [] { return kHelpContext; });
}

// Nothing here can be refused, so OK always ends the dialog.
void WxCompCenterTextDlg::OnOK() {
  model_.m_bReference = boxes_[0]->GetValue();
  model_.m_bType = boxes_[1]->GetValue();
  model_.m_bShape = boxes_[2]->GetValue();
  EndModal(wxID_OK);
}

// ---------------- Move Array Circular ----------------

KYRAX_DIALOG_CLASS(WxCompMoveCircularDlg);
WxCompMoveCircularDlg::WxCompMoveCircularDlg(wxWindow* parent, CCompMoveCircularDlg& model)
    : wxDialog(parent, wxID_ANY, "Move component array circular BETA 0.1"), model_(model) {
  // OnInitDialog fills the model's lists and texts before the controls are built from them.
  model_.OnInitDialog();
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  // Three columns: a heading row, then the available list, the move buttons and the circle list.
  auto* lists = new wxFlexGridSizer(3, 4, 4);
  lists->Add(new wxStaticText(this, wxID_ANY, "Available"));
  lists->AddSpacer(0);
  lists->Add(new wxStaticText(this, wxID_ANY, "Move in circle"));
  available_ =
      new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(120, 220), 0, nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB);
  inCircle_ =
      new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(120, 220), 0, nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB);
  auto* moves = new wxBoxSizer(wxVERTICAL);
  auto* right = new wxButton(this, wxID_ANY, "-->");
  auto* left = new wxButton(this, wxID_ANY, "<--");
  auto* up = new wxButton(this, wxID_ANY, "Up");
  auto* down = new wxButton(this, wxID_ANY, "Down");
  for (wxButton* b : {right, left, up, down}) moves->Add(b, 0, wxALL, 2);
  lists->Add(available_, 1, wxEXPAND);
  lists->Add(moves);
  lists->Add(inCircle_, 1, wxEXPAND);
  top->Add(lists, 0, wxALL, 6);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  const char* labels[] = {"Angle total",      "Angle end", "Angle begin", "Angle per Comp",
                          "Angle First Comp", "Center X",  "Center Y",    "Radius"};
  // The fields before kCenterX are angles and the rest are lengths; the label order must match
  // ModelText's order.
  for (int i = 0; i < kFieldCount; ++i) fields_[i] = AddField(this, grid, labels[i], "", i < kCenterX ? FieldKind::kNumber : FieldKind::kLength);
  top->Add(grid, 0, wxALL, 6);
  right->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRight(); });
  left->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLeft(); });
  up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
  down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
  for (int i : {kBegin, kEnd}) {
    // A change to begin or end takes every field and recomputes, telling the model whether total
    // holds the focus; showing_ skips text events raised while ShowModel is running.
    fields_[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (showing_) return;
      Take();
      model_.Recompute(wxWindow::FindFocus() == fields_[kTotal]);
      ShowModel();
    });
  }
  fields_[kTotal]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Total reacts only to the user's own typing in it, that is, only while it has the focus.
    if (showing_ || wxWindow::FindFocus() != fields_[kTotal]) return;
    Take();
    model_.OnTotalChanged();
    ShowModel();
  });
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top);
  outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(outer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  ShowModel();
}

// The field index must lie in 0 to kFieldCount - 1 and indexes the same order as the labels in the
// constructor.
std::string* WxCompMoveCircularDlg::ModelText(int field) {
  std::string* texts[] = {&model_.m_strTotal, &model_.m_strEnd,     &model_.m_strBegin,   &model_.m_strPerComp,
                          &model_.m_strFirst, &model_.m_strCenterX, &model_.m_strCenterY, &model_.m_strRadius};
  return texts[field];
}

void WxCompMoveCircularDlg::Take() {
  // Every field is taken, not only the one changed, so the model works from all the current text
  // before any recompute or move.
  for (int i = 0; i < kFieldCount; ++i) *ModelText(i) = NumberText(fields_[i]);
}

void WxCompMoveCircularDlg::ShowModel() {
  showing_ = true;
  for (int i = 0; i < kFieldCount; ++i) {
    // The field being typed in keeps its own text.
    const std::string& text = *ModelText(i);
    // A field is rewritten only when its text no longer reads as the model's text and the user is
    // not typing in it, so the caret and the typed form are left alone.
    if (wxWindow::FindFocus() != fields_[i] && NumberText(fields_[i]) != text) fields_[i]->ChangeValue(DesignTextToWx(text));
  }
  auto fill = [](wxListBox* box, const std::vector<std::string>& items) {
    wxArrayString a;
    for (const std::string& s : items) a.Add(DesignTextToWx(s));
    // Set rebuilds each list from the model, which drops any selection the user had.
    box->Set(a);
  };
  fill(available_, model_.m_available);
  fill(inCircle_, model_.m_inCircle);
  showing_ = false;
}

namespace {
std::vector<int> Selected(wxListBox* box) {
  wxArrayInt sel;
  box->GetSelections(sel);
  return std::vector<int>(sel.begin(), sel.end());
}
}  // namespace

void WxCompMoveCircularDlg::OnRight() {
  // The fields are taken first so the move does not lose anything typed; the selected available
  // rows go to the circle.
  Take();
  model_.MoveToCircle(Selected(available_));
  ShowModel();
}

void WxCompMoveCircularDlg::OnLeft() {
  Take();
  model_.MoveToAvailable(Selected(inCircle_));
  ShowModel();
}

void WxCompMoveCircularDlg::OnUp() { Shift(true); }
void WxCompMoveCircularDlg::OnDown() { Shift(false); }

void WxCompMoveCircularDlg::Shift(bool up) {
  // Only the first selected row moves. Since ShowModel rebuilds the list and drops its selection,
  // the row is selected again at the index the model returns.
  const std::vector<int> sel = Selected(inCircle_);
  if (sel.empty()) return;
  const int now = up ? model_.Up(sel.front()) : model_.Down(sel.front());
  ShowModel();
  inCircle_->SetSelection(now);
}

void WxCompMoveCircularDlg::OnOK() {
  // Fields are taken here as well, since the last one typed may not have raised a text event the
  // model used.
  Take();
  // A refused number was reported; the dialog stays for the user to correct it.
  if (model_.OnOK()) EndModal(wxID_OK);
}

// ---------------- The commands ----------------

int RunComponentProperties(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw) {
  CComponentArray& comps = doc.GetComponentArray();
  // With no current component the command returns cancel without showing the dialog.
  if (!comps.GetComponent(comps.GetCurComp())) return wxID_CANCEL;
  // Every component is deselected before the dialog opens.
  comps.SelectAll(false);
  CComponentPropertiesDlg model(doc, comps.GetCurComp());
  model.OnInitDialog();
  WxComponentPropertiesDlg dlg(parent, model);
  const int code = dlg.ShowModal();
  if (code == wxID_OK && redraw) redraw();
  return code;
}

int RunCompSetPosition(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw) {
  if (!CCompSetPosDlg::CanRun(doc)) return wxID_CANCEL;
  CCompSetPosDlg model(doc);
  WxCompSetPosDlg dlg(parent, model);
  const int code = dlg.ShowModal();
  // Apply runs only after OK, and the redraw happens only when Apply reports success.
  if (code == wxID_OK && model.Apply() && redraw) redraw();
  return code;
}

int RunCenterAllText(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw) {
  CCompCenterTextDlg model;
  WxCompCenterTextDlg dlg(parent, model);
  const int code = dlg.ShowModal();
  if (code == wxID_OK) {
    // After OK the model is always applied, and the redraw follows whether or not anything
    // changed.
    model.Apply(doc);
    if (redraw) redraw();
  }
  return code;
}

int RunMoveArrayCircular(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw) {
  CCompMoveCircularDlg model(doc);
  WxCompMoveCircularDlg dlg(parent, model);
  const int code = dlg.ShowModal();
  // Nothing is applied here after OK; the only follow-up is the redraw.
  if (code == wxID_OK && redraw) redraw();
  return code;
}
