/*
 * Provides the wx dialogs for shape libraries: a name prompt, a New Shape dialog and the Get Shape
 * browser, each a view over a model from dialogs/. Also here are the host the browser's model
 * calls to open the two small dialogs and a list picker, and the two functions that run the
 * browser. Fields holding design names are turned into capitals by the design's code page rule. In
 * the browser, each control event passes its change to the model, and then ShowModel rebuilds the
 * lists, combos, checkboxes, button states and preview from the model, with showing_ set so the
 * text handlers ignore its own writes.
 */
#include "ui/ShapeLibDlgs.h"
#include "ui/FieldSize.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/CommandIds.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "dialogs/MyList.h"
#include "document/KyraxDoc.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/wx/WxDesktopText.h"
#include "platform/wx/WxShell.h"
#include "platform/wx/WxListBox.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"
#include "ui/MyListDlg.h"
#include "ui/PreviewPanel.h"

namespace {

// The capitals a field shows: the design's rule for every letter its code page holds, whatever the C library's
// locale would make of them (in the C locale it leaves "ü" as it is).
wxString UpperAsTheDesign(const wxString& typed) {
  wxString upper;
  for (const wxUniChar c : typed) {
    // Each character is mapped into the design's code page. A negative result means the page
    // cannot hold the character, so it is kept exactly as typed.
    const int b = CodePointToCp1252(static_cast<char32_t>(c.GetValue()));
    if (b < 0) {
      upper += c;
      continue;
    }
    // A character that fits is uppercased by the code page rule and mapped back, one character in,
    // one out, so the length never changes.
    const auto capital = static_cast<unsigned char>(CharUpper1252(static_cast<char>(b)));
    upper += wxUniChar(static_cast<wxUint32>(Cp1252ToCodePoint(capital)));
  }
  return upper;
}

void SetComboItems(wxComboBox* box, const std::vector<std::string>& items, const std::string& text) {
  // The list is cleared before it is filled again, so the items always match the vector.
  // ChangeValue then sets the text without sending a text event.
  box->Clear();
  for (const std::string& s : items) box->Append(DesignTextToWx(s));
  box->ChangeValue(DesignTextToWx(text));
}

}  // namespace

void BindUpperCase(wxTextCtrl* field) {
  field->Bind(wxEVT_TEXT, [field](wxCommandEvent& e) {
    const wxString now = field->GetValue();
    const wxString upper = UpperAsTheDesign(now);
    // The field is only rewritten when capitals change something, and ChangeValue sends no text
    // event, so the handler never calls itself.
    if (upper != now) {
      // The caret position is saved because replacing the text would move it. Since the length is
      // unchanged, the same position still marks the user's place.
      const long at = field->GetInsertionPoint();
      field->ChangeValue(upper);
      field->SetInsertionPoint(at);
    }
    // Skip lets later handlers for the same text event see the typed value.
    e.Skip();
  });
}

// ---------------- Name input ----------------

KYRAX_DIALOG_CLASS(WxEditDlg);
// The caption comes from the model, and the preset text is shown already in capitals through
// CEditDlg::Upper.
WxEditDlg::WxEditDlg(wxWindow* parent, CEditDlg& model)
    : wxDialog(parent, wxID_ANY, DesignTextToWx(model.m_strCaption)), model_(model) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  text_ = new wxTextCtrl(this, wxID_ANY, DesignTextToWx(CEditDlg::Upper(model.m_strText)), wxDefaultPosition,
                         wxDefaultSize);
  SizeFieldForChars(text_, 32);
  MarkField(text_, FieldKind::kText);
  BindUpperCase(text_);
  sizer->Add(text_, 0, wxEXPAND | wxALL, 8);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  BindHelpKey(this, [] { return kHelpContext; });
  // Typing goes into the name at once, replacing the preset.
  text_->SetFocus();
  text_->SelectAll();
}

void WxEditDlg::OnOK() {
  // The model checks and keeps the desktop text. When it refuses, the focus goes back to the field
  // and the dialog stays open.
  if (model_.OnOK(DesktopTextFromWx(text_->GetValue()))) {
    EndModal(wxID_OK);
  } else {
    text_->SetFocus();
  }
}

// ---------------- New Shape ----------------

KYRAX_DIALOG_CLASS(WxEditNewShapeDlg);
WxEditNewShapeDlg::WxEditNewShapeDlg(wxWindow* parent, CEditNewShapeDlg& model)
    : wxDialog(parent, wxID_ANY, "New Shape"), model_(model) {
  // The model initialises first because the name, unit, outline and sizes read below come from it.
  model_.OnInitDialog();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  name_ = new wxTextCtrl(this, wxID_ANY, DesignTextToWx(model_.m_strName), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(name_, 25);
  MarkField(name_, FieldKind::kText);
  BindUpperCase(name_);
  nameRow->Add(name_, 1);
  sizer->Add(nameRow, 0, wxEXPAND | wxALL, 6);
  auto* boxes = new wxBoxSizer(wxHORIZONTAL);
  auto* unitBox = new wxStaticBoxSizer(wxVERTICAL, this, "Units");
  const struct {
    int unit;
    const char* label;
  } units[] = {{1, "Metric"}, {0, "Inch"}, {2, "Mil"}};
  bool first = true;
  for (const auto& u : units) {
    units_[u.unit] = new wxRadioButton(unitBox->GetStaticBox(), wxID_ANY, u.label, wxDefaultPosition, wxDefaultSize,
                                       first ? wxRB_GROUP : 0);
    first = false;
    // The button whose code matches the model's unit starts checked; with no match, none of them
    // does.
    units_[u.unit]->SetValue(model_.m_nUnit == u.unit);
    const int unit = u.unit;
    units_[u.unit]->Bind(wxEVT_RADIOBUTTON, [this, unit](wxCommandEvent&) { OnUnit(unit); });
    unitBox->Add(units_[u.unit], 0, wxALL, 2);
  }
  boxes->Add(unitBox, 0, wxALL, 4);
  auto* outlineBox = new wxStaticBoxSizer(wxVERTICAL, this, "Outline");
  outlines_[0] = new wxRadioButton(outlineBox->GetStaticBox(), wxID_ANY, "Rectangle", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
  outlines_[1] = new wxRadioButton(outlineBox->GetStaticBox(), wxID_ANY, "Circle");
  // Any outline other than kCircle shows as Rectangle.
  outlines_[model_.m_nOutline == CEditNewShapeDlg::kCircle ? 1 : 0]->SetValue(true);
  outlineBox->Add(outlines_[0], 0, wxALL, 2);
  outlineBox->Add(outlines_[1], 0, wxALL, 2);
  boxes->Add(outlineBox, 0, wxALL, 4);
  sizer->Add(boxes);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL);
  width_ = new wxTextCtrl(this, wxID_ANY);
  MarkField(width_, FieldKind::kLength);
  grid->Add(width_);
  grid->Add(new wxStaticText(this, wxID_ANY, "Height:"), 0, wxALIGN_CENTER_VERTICAL);
  height_ = new wxTextCtrl(this, wxID_ANY);
  MarkField(height_, FieldKind::kLength);
  grid->Add(height_);
  sizer->Add(grid, 0, wxALL, 6);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // The sizes are written last, once the model's initialisation has filled them.
  ShowSizes();
}

void WxEditNewShapeDlg::ShowSizes() {
  width_->ChangeValue(DesignTextToWx(model_.m_strWidth));
  height_->ChangeValue(DesignTextToWx(model_.m_strHeight));
}

void WxEditNewShapeDlg::OnUnit(int unit) {
  // The button is checked explicitly, so a call that did not come from a click leaves the same
  // state.
  units_[unit]->SetValue(true);
  // What was typed is converted, so it is read before the unit changes.
  model_.m_strWidth = DesignTextWhileTyping(width_->GetValue());
  model_.m_strHeight = DesignTextWhileTyping(height_->GetValue());
  model_.OnUnitClicked(unit);
  ShowSizes();
}

void WxEditNewShapeDlg::OnOK() {
  // The outline is read only here, because clicking an outline button has no handler.
  model_.m_nOutline = outlines_[1]->GetValue() ? CEditNewShapeDlg::kCircle : CEditNewShapeDlg::kRectangle;
  model_.m_strWidth = DesignTextWhileTyping(width_->GetValue());
  model_.m_strHeight = DesignTextWhileTyping(height_->GetValue());
  // A refused size or name was reported; the dialog stays for the user to correct it.
  if (model_.OnOK(DesktopTextFromWx(name_->GetValue()))) {
    EndModal(wxID_OK);
  } else if (model_.NameRefused()) {
    name_->SetFocus();
    name_->SelectAll();
  }
}

// ---------------- The browser's host ----------------

bool WxShapeBrowserHost::InputName(std::string& text) {
  // A fresh model on the stack carries the text in and out, and the caller's text changes only on
  // OK.
  CEditDlg model;
  model.m_strCaption = "Input Name";
  model.m_strText = text;
  WxEditDlg dlg(parent_, model);
  if (dlg.ShowModal() != wxID_OK) return false;
  text = model.m_strText;
  return true;
}

bool WxShapeBrowserHost::NewShape(std::string& name, const std::function<bool(const std::string&)>& taken) {
  // taken lets the model refuse a name that already exists; the result only reaches name on OK.
  CEditNewShapeDlg model(*settings_);
  model.m_strName = name;
  model.m_nameTaken = taken;
  WxEditNewShapeDlg dlg(parent_, model);
  if (dlg.ShowModal() != wxID_OK) return false;
  name = model.m_strName;
  return true;
}

// Returns -1 on cancel. Otherwise it returns the list's m_nResult, which starts at preselected.
int WxShapeBrowserHost::PickCopyTarget(const std::vector<std::string>& items, int preselected) {
  CMyList list;
  list.m_strCaption = "Copy Shape";
  list.m_arrItems = items;
  list.m_nResult = preselected;
  list.m_nHelpId = static_cast<int>(ID_COMP_EDIT_SHAPE_LIBRARY);
  if (RunMyList(parent_, list) != wxID_OK) return -1;
  return list.m_nResult;
}

// ---------------- The browser ----------------

KYRAX_DIALOG_CLASS(WxEditShapeLibDlg);
WxEditShapeLibDlg::WxEditShapeLibDlg(wxWindow* parent, CEditShapeLibDlg& model)
    : wxDialog(parent, wxID_ANY, "Get Shape", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
  filterRow->Add(new wxStaticText(this, wxID_ANY, "Filter"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  filter_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  SizeFieldForChars(filter_, 20);
  MarkField(filter_, FieldKind::kText);
  filterRow->Add(filter_, 1);
  useFilter_ = new wxCheckBox(this, wxID_ANY, "Use Filter");
  filterRow->Add(useFilter_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  left->Add(filterRow, 0, wxEXPAND | wxALL, 4);

  // The labels are indexed by button number, so their order has to follow the model's button
  // constants up to kButtonCount.
  const char* labels[] = {"New...", "Copy",    "Rename...", "Delete",    "Up",     "Down",
                          "New...", "Edit...", "Copy...",   "Rename...", "Delete", "Copy to Cache"};
  for (int b = 0; b < CEditShapeLibDlg::kButtonCount; ++b) buttons_[b] = new wxButton(this, wxID_ANY, labels[b]);

  auto* groupBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Group");
  groups_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
  groupBox->Add(groups_, 1, wxEXPAND | wxALL, 3);
  auto* groupButtons = new wxBoxSizer(wxVERTICAL);
  for (int b : {CEditShapeLibDlg::kGroupNew, CEditShapeLibDlg::kGroupCopy, CEditShapeLibDlg::kGroupRename,
                CEditShapeLibDlg::kGroupDelete, CEditShapeLibDlg::kGroupUp, CEditShapeLibDlg::kGroupDown}) {
    groupButtons->Add(buttons_[b], 0, wxEXPAND | wxALL, 1);
  }
  groupBox->Add(groupButtons);
  left->Add(groupBox, 1, wxEXPAND | wxALL, 4);

  auto* shapeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Shape");
  shapes_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 180));
  // A copy or a rename changes one row of lists that may hold thousands.
  groupRows_ = std::make_unique<ShownListLines>(groups_, DesignTextToWx);
  shapeRows_ = std::make_unique<ShownListLines>(shapes_, DesignTextToWx);
  shapeBox->Add(shapes_, 1, wxEXPAND | wxALL, 3);
  auto* shapeButtons = new wxBoxSizer(wxVERTICAL);
  for (int b : {CEditShapeLibDlg::kShapeNew, CEditShapeLibDlg::kShapeEdit, CEditShapeLibDlg::kShapeCopy,
                CEditShapeLibDlg::kShapeRename, CEditShapeLibDlg::kShapeDelete, CEditShapeLibDlg::kCopyToCache}) {
    shapeButtons->Add(buttons_[b], 0, wxEXPAND | wxALL, 1);
  }
  shapeBox->Add(shapeButtons);
  left->Add(shapeBox, 1, wxEXPAND | wxALL, 4);
  top->Add(left, 0, wxEXPAND);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, "Reference"), 0, wxALIGN_CENTER_VERTICAL);
  reference_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  SizeFieldForChars(reference_, 19);
  MarkField(reference_, FieldKind::kText);
  grid->Add(reference_);
  grid->Add(new wxStaticText(this, wxID_ANY, "Type"), 0, wxALIGN_CENTER_VERTICAL);
  type_ = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  SizeFieldForChars(type_, 19);
  MarkField(type_, FieldKind::kText);
  grid->Add(type_);
  right->Add(grid, 0, wxALL, 4);
  auto* view = new wxStaticBoxSizer(wxVERTICAL, this, "View");
  // The preview draws through the model at the panel's current size, and ShowModel asks it to
  // redraw.
  preview_ = new PreviewPanel(this, wxSize(320, 320),
                              [this](DrawContext& dc, int w, int h) { model_.DrawShapePreview(dc, w, h); });
  view->Add(preview_, 1, wxEXPAND | wxALL, 3);
  right->Add(view, 1, wxEXPAND | wxALL, 4);
  right->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  top->Add(right, 1, wxEXPAND);
  SetSizerAndFit(top);

  // The three combos get the same capitals rule as BindUpperCase, with the caret kept in place the
  // same way.
  for (wxComboBox* upper : {filter_, reference_, type_}) {
    upper->Bind(wxEVT_TEXT, [upper](wxCommandEvent& e) {
      const wxString now = upper->GetValue();
      if (UpperAsTheDesign(now) != now) {
        const long at = upper->GetInsertionPoint();
        upper->ChangeValue(UpperAsTheDesign(now));
        upper->SetInsertionPoint(at);
      }
      e.Skip();
    });
  }
  filter_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    // Bound last, this runs first: the capitals come after it, so it takes them itself and lets them follow.
    e.Skip();
    if (showing_) return;
    // The model gets the capitalised text, because the field itself is rewritten only afterwards.
    model_.OnFilterEdited(DesignTextWhileTyping(UpperAsTheDesign(filter_->GetValue())));
    // Any edit to the filter unchecks Use Filter, so a changed filter has to be applied again by
    // hand.
    useFilter_->SetValue(false);
    useFilter_->Enable(model_.m_bUseFilterEnabled);
  });
  filter_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    const std::string text = DesignTextWhileTyping(filter_->GetStringSelection());
    const auto& items = model_.m_filterItems;
    // The chosen entry is found by its text in the model's filter items. When it is not found, the
    // model is not told, but Use Filter is still unchecked.
    const auto it = std::find(items.begin(), items.end(), text);
    if (it != items.end()) model_.OnFilterChosen(static_cast<int>(it - items.begin()));
    useFilter_->SetValue(false);
    useFilter_->Enable(model_.m_bUseFilterEnabled);
  });
  useFilter_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // A filter the design's names cannot hold matches none, and the filter list keeps no such text.
    const std::optional<std::string> filter = DesignTextFromWx(filter_->GetValue(), model_.m_strCaption);
    if (!filter) {
      useFilter_->SetValue(false);
      filter_->SetFocus();
      return;
    }
    model_.m_strFilter = *filter;
    // The model applies or drops the filter, and ShowModel then shows the lists it produces.
    model_.OnUseFilterClicked(useFilter_->GetValue());
    ShowModel();
  });
  groups_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    model_.OnGroupSelected(groups_->GetSelection());
    ShowModel();
  });
  shapes_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    model_.OnShapeSelected(shapes_->GetSelection());
    ShowModel();
  });
  // A double-click on a shape acts as OK, including the same checks.
  shapes_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
  reference_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    // Reference and type go into the model as they are typed, except during ShowModel's own
    // writes.
    if (!showing_) model_.m_strReference = DesignTextWhileTyping(reference_->GetValue());
    e.Skip();
  });
  type_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    if (!showing_) model_.m_strType = DesignTextWhileTyping(type_->GetValue());
    e.Skip();
  });
  auto on = [this](int b, std::function<void()> action) {
    // Every button runs its model action and then rebuilds the whole view from the model.
    buttons_[b]->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
      action();
      ShowModel();
    });
  };
  on(CEditShapeLibDlg::kGroupNew, [this] { model_.OnGroupNew(); });
  on(CEditShapeLibDlg::kGroupCopy, [this] { model_.OnGroupCopy(); });
  on(CEditShapeLibDlg::kGroupRename, [this] { model_.OnGroupRename(); });
  on(CEditShapeLibDlg::kGroupDelete, [this] { model_.OnGroupDelete(); });
  on(CEditShapeLibDlg::kGroupUp, [this] { model_.OnGroupUp(); });
  on(CEditShapeLibDlg::kGroupDown, [this] { model_.OnGroupDown(); });
  // New and Edit close the browser only when the model returns kEditShape. ShowModel still runs
  // afterwards because EndModal does not destroy the window.
  on(CEditShapeLibDlg::kShapeNew, [this] { EndIfEditing(model_.OnShapeNew()); });
  on(CEditShapeLibDlg::kShapeEdit, [this] { EndIfEditing(model_.OnShapeEdit()); });
  on(CEditShapeLibDlg::kShapeCopy, [this] { model_.OnShapeCopy(); });
  on(CEditShapeLibDlg::kShapeRename, [this] { model_.OnShapeRename(); });
  on(CEditShapeLibDlg::kShapeDelete, [this] { model_.OnShapeDelete(); });
  on(CEditShapeLibDlg::kCopyToCache, [this] { model_.OnCopyToCache(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // Escape and the window's close come here as a click on Cancel.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // The help context depends on whether the browser is editing the library or adding a component.
  BindHelpKey(this, [this] { return 0x10000ul + (model_.m_bEditFlag ? ID_COMP_EDIT_SHAPE_LIBRARY : ID_COMP_ADD); });

  // The model fills itself before the title and the first display, and the title is taken from its
  // caption.
  model_.OnShowWindow();
  SetTitle(DesignTextToWx(model_.m_strCaption));
  ShowModel();
}

void WxEditShapeLibDlg::ShowModel() {
  showing_ = true;
  groupRows_->Show(model_.m_groups.items, model_.m_groups.sel);
  shapeRows_->Show(model_.m_shapes.items, model_.m_shapes.sel);
  // Text typed in the filter survives the refill; the model's filter is used only when the field
  // is empty.
  const wxString filter = filter_->GetValue();
  filter_->Clear();
  for (const std::string& s : model_.m_filterItems) filter_->Append(DesignTextToWx(s));
  filter_->ChangeValue(filter.empty() ? DesignTextToWx(model_.m_strFilter) : filter);
  useFilter_->SetValue(model_.m_bUseFilter);
  // Use Filter stays enabled while it is checked, even when the model would disable it, so it can
  // always be unchecked.
  useFilter_->Enable(model_.m_bUseFilterEnabled || model_.m_bUseFilter);
  SetComboItems(reference_, model_.m_referenceItems, model_.m_strReference);
  SetComboItems(type_, model_.m_typeItems, model_.m_strType);
  reference_->Enable(model_.m_bRefTypeEnabled);
  type_->Enable(model_.m_bRefTypeEnabled);
  for (int b = 0; b < CEditShapeLibDlg::kButtonCount; ++b) buttons_[b]->Enable(model_.m_bEnabled[b]);
  showing_ = false;
  // The redraw comes last, after showing_ is cleared, so the preview shows the selection just set.
  preview_->Redraw();
}

void WxEditShapeLibDlg::EndIfEditing(int code) {
  // Any other code, such as kOk from New, leaves the browser open.
  if (code == CEditShapeLibDlg::kEditShape) EndModal(code);
}

void WxEditShapeLibDlg::OnOK() {
  // A reference or type the design cannot hold is refused by name before anything is taken.
  for (wxComboBox* field : {reference_, type_}) {
    // A disabled field is skipped, because its text is not taken.
    if (!field->IsEnabled()) continue;
    if (!DesignTextFromWx(field->GetValue(), "Get Shape")) {
      field->SetFocus();
      return;
    }
  }
  CEditShapeLibDlg::Missing missing = CEditShapeLibDlg::Missing::kNone;
  // The model reports through missing which field keeps OK from succeeding; when nothing is
  // missing, only the return applies.
  if (model_.OnOK(&missing) != CEditShapeLibDlg::kOk) {
    // The user learns which field holds OK back, then types into it.
    if (missing == CEditShapeLibDlg::Missing::kReference) {
      Shell::Get().MessageBox("Enter a reference for the new component.", "Get Shape", MB_OK | MB_ICONWARNING);
      reference_->SetFocus();
    }
    if (missing == CEditShapeLibDlg::Missing::kType) {
      Shell::Get().MessageBox("Enter a type for the new component.", "Get Shape", MB_OK | MB_ICONWARNING);
      type_->SetFocus();
    }
    return;
  }
  EndModal(wxID_OK);
}

void WxEditShapeLibDlg::OnCancel() {
  // The model can refuse the cancel, and then the browser stays open.
  if (model_.OnCancel()) EndModal(wxID_CANCEL);
}

bool LibraryFileLeftUnread(const CShapeLibArray& libs) {
  // A library that is already loaded, or that has no path, is never counted as unread.
  if (libs.IsLoaded() || libs.GetPath().empty()) return false;
  std::error_code ec;
  // A path to a file that does not exist, with no shipped path, counts as a new library rather
  // than an unread one. The error_code keeps exists from throwing.
  return !libs.GetShippedPath().empty() || std::filesystem::exists(libs.GetPath(), ec);
}

int RunEditShapeLibrary(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray& libs, NewShapeSettings& settings,
                        std::function<bool()> isEditing, std::function<void(std::unique_ptr<CShapeLib>)> hold) {
  auto report = [](const std::string& error) {
    if (!error.empty()) Shell::Get().MessageBox(error, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  };
  std::string error;
  // A file that was not read is read once more and, still unreadable, said once: the browser would show an empty
  // set that could be saved nowhere, and its Save and the reload on Cancel would each say the same again.
  if (LibraryFileLeftUnread(libs) && !libs.Reload(&error)) {
    report(error);
    return wxID_CANCEL;
  }
  // A library backed by a file is saved before browsing. A failed save is reported, but the
  // browser still opens.
  if (!libs.GetPath().empty() && !libs.SaveFile(&error)) report(error);
  WxShapeBrowserHost host(parent, settings);
  host.m_isEditing = std::move(isEditing);
  host.m_hold = std::move(hold);
  CEditShapeLibDlg model(doc, libs, host);
  model.m_bEditFlag = true;
  // Cancel discards changes only when a file backs the library, because only then can it be
  // reloaded.
  model.m_bCancelDiscards = !libs.GetPath().empty();
  // The design's steps taken from here on are the browser's (Cache changes): Cancel takes them back with the
  // libraries' changes, and the mark with them.
  const bool atRest = !doc.HoldsAnEditStep();
  WxEditShapeLibDlg dlg(parent, model);
  const int code = dlg.ShowModal();
  error.clear();
  // Ended by the program's end: the libraries and the design stay as the browser left them.
  if (code == kEndedByTheProgramsEnd) return code;
  // Leaving to edit a shape saves the library, just as OK does.
  if (code == wxID_OK || code == CEditShapeLibDlg::kEditShape) {
    if (!libs.GetPath().empty() && !libs.SaveFile(&error)) report(error);
  } else if (model.m_bCancelDiscards) {
    if (!libs.Reload(&error)) report(error);
    // The design is reverted only if it held no edit step before the browser opened, so older
    // steps are kept.
    if (atRest) doc.RevertHeldEdit();
  }
  return code;
}

int RunGetShape(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray& libs, bool replace, NewShapeSettings& settings,
                ChosenShape& chosen) {
  WxShapeBrowserHost host(parent, settings);
  CEditShapeLibDlg model(doc, libs, host);
  // Only the replace flag is set here, so the browser runs in add mode, not edit mode.
  model.m_bReplaceFlag = replace;
  WxEditShapeLibDlg dlg(parent, model);
  if (dlg.ShowModal() != wxID_OK) return wxID_CANCEL;
  // The shape is copied into the cache only after OK. An empty cache index turns the result into
  // wxID_CANCEL even though the user clicked OK.
  chosen.cacheIndex = model.TakeChosenShapeIntoCache();
  chosen.reference = model.m_strReference;
  chosen.type = model.m_strType;
  return chosen.cacheIndex ? wxID_OK : wxID_CANCEL;
}
