/*
 * Builds the wx windows for choosing, adding and editing padstacks on top of the models in
 * dialogs/. The edit window mirrors a CPadStackForm: each control change calls the form, then
 * ShowModel rewrites every control from it. The form's m_onChanged callback redraws the preview
 * and, when set, the board; OnOK and the destructor clear it. Length lists also take typed text,
 * marked in typing_ so a redraw keeps it until it is taken on leaving the field or at OK. The
 * select window lists the cache and runs the editor through replaceable runners for New and Edit,
 * refreshing its list after each.
 */
#include "ui/PadStackDlgs.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/NumberField.h"
#include "ui/DesignTextFields.h"
#include "ui/PreviewPanel.h"

namespace {

// The items are replaced only when the count or a string differs, so showing the model after every
// change does not rebuild a long list. The selection and enabled state are set every time.
void SetItems(wxOwnerDrawnComboBox* choice, const PadFormList& list) {
  wxArrayString items;
  for (const std::string& s : list.items) items.Add(DesignTextToWx(s));
  bool same = choice->GetCount() == items.size();
  for (unsigned i = 0; same && i < items.size(); ++i) same = choice->GetString(i) == items[i];
  if (!same) choice->Set(items);
  choice->SetSelection(list.sel);
  choice->Enable(list.enabled);
}

// Indexed by the list enum in the header, from kKind to kLayer, so the order must match it.
// ReadTyped drops the trailing colon to name the field in a refusal.
const char* const kListLabels[] = {"Pad type:",
                                   "Hole diameter:",
                                   "Minimal border around hole:",
                                   "Border for soldermask:",
                                   "Border for solderpaste:",
                                   "Size X:",
                                   "Size Y:",
                                   "Offset X:",
                                   "Offset Y:",
                                   "Layer:"};

}  // namespace

// ---------------- Add and Edit Padstack ----------------

KYRAX_DIALOG_CLASS(WxEditPadStackDlg);
// The form must already have run OnInitDialog. With edit set, the layer list and the radio for
// type code 5 are added.
WxEditPadStackDlg::WxEditPadStackDlg(wxWindow* parent, CPadStackForm& form, bool edit)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(form.m_strCaption)), form_(form), edit_(edit) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  name_ = new wxTextCtrl(this, wxID_ANY);
  MarkField(name_, FieldKind::kText);
  // A name the design cannot hold stays as typed; OK refuses it by name.
  name_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    if (const std::optional<std::string> name = DesignTextReader().Read(name_->GetValue()))
      form_.OnNameKillFocus(*name);
    e.Skip();
  });
  nameRow->Add(name_, 1);
  left->Add(nameRow, 0, wxEXPAND | wxALL, 5);

  typeBox_ = new wxStaticBox(this, wxID_ANY, "Padstack type");
  auto* types = new wxStaticBoxSizer(typeBox_, wxVERTICAL);
  bool first = true;
  // Code 5 is skipped when adding. The first radio actually created starts the group, so that
  // group flag cannot sit on a code that was skipped.
  for (int code : CPadStackForm::kTypeCodes) {
    if (code == 5 && !edit) continue;
    radios_[code] = new wxRadioButton(typeBox_, wxID_ANY, CPadStackForm::TypeCaption(code), wxDefaultPosition,
                                      wxDefaultSize, first ? wxRB_GROUP : 0);
    first = false;
    radios_[code]->Bind(wxEVT_RADIOBUTTON, [this, code](wxCommandEvent&) {
      form_.SelectType(code);
      ShowModel();
    });
    types->Add(radios_[code], 0, wxALL, 2);
  }
  left->Add(types, 0, wxEXPAND | wxALL, 5);

  // Two columns, each label beside its list. A checkbox row fills its second cell with a spacer so
  // the rows below stay aligned.
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  auto addList = [&](int which) {
    grid->Add(new wxStaticText(this, wxID_ANY, kListLabels[which]), 0, wxALIGN_CENTER_VERTICAL);
    // The size lists hold some 1,400 rows: a native choice has the toolkit measure every row of
    // every list each time the dialog is laid out (seconds), this one draws the rows in view only.
    lists_[which] = new wxOwnerDrawnComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                             nullptr, TakesTypedLength(which) ? 0 : wxCB_READONLY);
    SizeFieldForChars(lists_[which], 14);
    grid->Add(lists_[which], 0, wxEXPAND);
    lists_[which]->Bind(wxEVT_COMBOBOX, [this, which](wxCommandEvent& e) { Choose(which, e.GetSelection()); });
    // kKind and kLayer are read-only choices; every other list also accepts a typed length.
    if (TakesTypedLength(which)) {
      MarkField(lists_[which], FieldKind::kLength);
      lists_[which]->Bind(wxEVT_TEXT, [this, which](wxCommandEvent& e) {
        // showing_ is true while ShowModel rewrites the lists, so the text events it causes are
        // not taken for typing.
        if (!showing_) typing_[which] = true;
        e.Skip();
      });
      // A good length is taken as the field is left, so the view shows it; a bad one waits for OK to be refused.
      if (wxTextCtrl* text = lists_[which]->GetTextCtrl()) {
        text->Bind(wxEVT_KILL_FOCUS, [this, which](wxFocusEvent& e) {
          // The take is deferred with CallAfter. When it runs, the dialog may have closed, or an
          // entry may have been chosen from the drop-down, which clears typing_. Both are checked
          // again before anything is chosen.
          e.Skip();
          FieldReader reader(1);
          const std::optional<int> units = ReadTyped(which, reader);
          if (units && reader.Ok())
            CallAfter([this, which, v = *units] {
              if (IsModal() && typing_[which]) Choose(which, ModelList(which).SelectLength(v));
            });
        });
      }
    }
  };
  // Added first, so in the edit dialog the layer list heads the grid.
  if (edit) addList(kLayer);
  addList(kKind);
  addList(kHole);
  addList(kRing);
  mask_ = new wxCheckBox(this, wxID_ANY, "Soldermask");
  grid->Add(mask_);
  grid->AddSpacer(0);
  addList(kMaskBorder);
  paste_ = new wxCheckBox(this, wxID_ANY, "Solderpaste");
  grid->Add(paste_);
  grid->AddSpacer(0);
  addList(kPasteBorder);
  for (int which : {kSizeX, kSizeY, kOffX, kOffY}) addList(which);
  mask_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    form_.OnMaskClicked(mask_->GetValue());
    ShowModel();
  });
  paste_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    form_.OnPasteClicked(paste_->GetValue());
    ShowModel();
  });
  left->Add(grid, 0, wxALL, 5);
  top->Add(left, 0);

  auto* right = new wxStaticBoxSizer(wxVERTICAL, this, "View");
  preview_ =
      new PreviewPanel(this, wxSize(240, 240), [this](DrawContext& dc, int w, int h) { form_.DrawPreview(dc, w, h); });
  right->Add(preview_, 1, wxEXPAND | wxALL, 5);
  top->Add(right, 1, wxEXPAND | wxALL, 5);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top, 1, wxEXPAND);
  outer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(outer);
  // OK is routed to OnOK instead of the default handler. A refused field therefore leaves the
  // dialog open.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // Escape in an open list closes the list, as Enter does; only then does it cancel the dialog.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // Any other key, or Escape with no list open, is skipped and handled as usual.
    if (e.GetKeyCode() == WXK_ESCAPE) {
      for (wxOwnerDrawnComboBox* list : lists_) {
        if (list && list->IsPopupShown()) {
          list->Dismiss();
          return;
        }
      }
    }
    e.Skip();
  });

  // The callback captures this; the destructor clears it because the form outlives the window.
  form_.m_onChanged = [this] {
    if (preview_) preview_->Redraw();
    if (m_onRedrawBoard) m_onRedrawBoard();
  };
  ShowModel();
}

WxEditPadStackDlg::~WxEditPadStackDlg() { form_.m_onChanged = nullptr; }

// Clearing typing_ first lets ShowModel replace the typed text with the chosen entry. kLayer
// exists only in the edit dialog, where form_ is a CEditPadStackDlg.
void WxEditPadStackDlg::Choose(int which, int position) {
  typing_[which] = false;
  switch (which) {
    case kKind:
      form_.OnKindChosen(position);
      break;
    case kHole:
      form_.OnHoleChosen(position);
      break;
    case kRing:
      form_.OnRingChosen(position);
      break;
    case kMaskBorder:
      form_.OnMaskBorderChosen(position);
      break;
    case kPasteBorder:
      form_.OnPasteBorderChosen(position);
      break;
    case kSizeX:
      form_.OnSizeXChosen(position);
      break;
    case kSizeY:
      form_.OnSizeYChosen(position);
      break;
    case kOffX:
      form_.OnOffsetXChosen(position);
      break;
    case kOffY:
      form_.OnOffsetYChosen(position);
      break;
    case kLayer:
      static_cast<CEditPadStackDlg&>(form_).OnLayerChosen(position);
      break;
    default:
      break;
  }
  ShowModel();
}

// Returns nullopt for a list without typing, a disabled list, or text equal to the model's current
// entry, so an untouched field is never re-read. Offsets range from -kInch to kInch, and the
// others from 0 to kInch. For example, "Size X:" becomes the label "Size X", and the size flag is
// set for it.
std::optional<int> WxEditPadStackDlg::ReadTyped(int which, FieldReader& reader) {
  wxOwnerDrawnComboBox* list = lists_[which];
  if (!list || !TakesTypedLength(which) || !list->IsEnabled()) return std::nullopt;
  const std::string text = DesignTextWhileTyping(list->GetValue());
  if (text == ModelList(which).Text()) return std::nullopt;
  // Holes and pads have a size; rings, borders and offsets may be none.
  constexpr int kInch = 2540000;
  const bool size = which == kHole || which == kSizeX || which == kSizeY;
  const bool offset = which == kOffX || which == kOffY;
  std::string label = kListLabels[which];
  label.pop_back();
  return reader.Length(label, text, offset ? -kInch : 0, kInch, size);
}

// Every value that is not a named list falls to the layer list, which only the edit form has.
PadFormList& WxEditPadStackDlg::ModelList(int which) {
  switch (which) {
    case kKind:
      return form_.m_kind;
    case kHole:
      return form_.m_hole;
    case kRing:
      return form_.m_ring;
    case kMaskBorder:
      return form_.m_maskBorder;
    case kPasteBorder:
      return form_.m_pasteBorder;
    case kSizeX:
      return form_.m_sizeX;
    case kSizeY:
      return form_.m_sizeY;
    case kOffX:
      return form_.m_offX;
    case kOffY:
      return form_.m_offY;
    default:
      return static_cast<CEditPadStackDlg&>(form_).m_layer;
  }
}

// Each list's shown text is saved before SetItems overwrites it with the selected entry. The saved
// text is then put back where typing is pending and the list is enabled.
void WxEditPadStackDlg::ShowModel() {
  showing_ = true;
  for (int which = 0; which < kListCount; ++which) {
    if (!lists_[which]) continue;
    const wxString typed = lists_[which]->GetValue();
    SetItems(lists_[which], ModelList(which));
    if (typing_[which] && lists_[which]->IsEnabled()) lists_[which]->ChangeValue(typed);
  }
  showing_ = false;
  // The 7 matches the size of radios_. Codes without a radio, such as 5 when adding, are skipped.
  for (int code = 0; code < 7; ++code) {
    if (!radios_[code]) continue;
    radios_[code]->SetValue(code == form_.m_nType);
    radios_[code]->Enable(form_.m_bTypeEnabled[code]);
  }
  // A disabled box would grey the radio still on offer with it: only the other radios go grey.
  mask_->SetValue(form_.m_mask.checked);
  mask_->Enable(form_.m_mask.enabled);
  paste_->SetValue(form_.m_paste.checked);
  paste_->Enable(form_.m_paste.enabled);
  // The field is rewritten only when its text can be read and differs from the model. A name the
  // design cannot hold is left as typed.
  if (const std::optional<std::string> name = DesignTextReader().Read(name_->GetValue());
      name && *name != form_.m_strName)
    name_->ChangeValue(DesignTextToWx(form_.m_strName));
  preview_->Redraw();
}

// The first refusal report returns with the dialog still open and nothing yet taken.
void WxEditPadStackDlg::OnOK() {
  // Every typed length is read before any is taken: taking one redraws the lists.
  FieldReader reader(1);
  std::optional<int> typed[kListCount];
  for (int which = 0; which < kListCount; ++which) typed[which] = ReadTyped(which, reader);
  if (!reader.Report(GetTitle().utf8_string())) return;
  // The padstack's name is design text: a letter the design cannot hold is refused by name.
  if (!DesignTextReader(GetTitle().utf8_string()).Read(name_->GetValue())) return;
  // Choose calls ShowModel, which keeps the pending typed texts because their typing_ flags are
  // still set.
  for (int which = 0; which < kListCount; ++which)
    if (typed[which]) Choose(which, ModelList(which).SelectLength(*typed[which]));
  // A name typed last has not lost the focus yet; a size chosen above may have named the padstack anew.
  form_.OnNameKillFocus(DesignTextWhileTyping(name_->GetValue()));
  // Only the edit form has its own OnOK. The add form's new padstack is read afterwards by
  // WxSelectPadDlg::OnNew.
  if (edit_) static_cast<CEditPadStackDlg&>(form_).OnOK();
  form_.m_onChanged = nullptr;
  EndModal(wxID_OK);
}

// ---------------- Select Pad ----------------

KYRAX_DIALOG_CLASS(WxSelectPadDlg);
// Lists the padstacks from the model with a preview of the selected one. New, Edit and Delete go
// to the model, and the list is refilled afterwards.
WxSelectPadDlg::WxSelectPadDlg(wxWindow* parent, CSelectPad& model)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(model.Caption())), model_(model) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, "Pads in Cache:"), 0, wxALL, 3);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(260, 260), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
  left->Add(list_, 1, wxEXPAND | wxALL, 3);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* add = new wxButton(this, wxID_ANY, "New");
  auto* edit = new wxButton(this, wxID_ANY, "Edit");
  delete_ = new wxButton(this, wxID_ANY, "Delete");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  for (wxButton* b : {ok, add, edit, delete_, cancel}) buttons->Add(b, 0, wxALL, 2);
  left->Add(buttons, 0, wxALL, 3);
  top->Add(left, 1, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(new wxStaticText(this, wxID_ANY, "Preview:"), 0, wxALL, 3);
  preview_ =
      new PreviewPanel(this, wxSize(240, 240), [this](DrawContext& dc, int w, int h) { model_.DrawPreview(dc, w, h); });
  right->Add(preview_, 0, wxALL, 3);
  top->Add(right, 0);
  SetSizerAndFit(top);

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChange(); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
  edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });

  // By default each editor opens modally. The edit runner also passes on the board redraw, because
  // editing previews reach the board.
  m_runAdd = [](wxWindow* p, CEditPadStackAddNewDlg& form) {
    WxEditPadStackDlg dlg(p, form, false);
    return dlg.ShowModal();
  };
  m_runEdit = [this](wxWindow* p, CEditPadStackDlg& form) {
    WxEditPadStackDlg dlg(p, form, true);
    dlg.m_onRedrawBoard = m_onRedrawBoard;
    return dlg.ShowModal();
  };
  // The model is opened before the first ShowModel, which reads its entries and selection.
  model_.OnInitDialog();
  ShowModel();
}

void WxSelectPadDlg::ShowModel() {
  wxArrayString items;
  for (const std::string& s : model_.GetEntries()) items.Add(DesignTextToWx(s));
  list_->Set(items);
  // A negative selection leaves the list with nothing selected.
  if (model_.GetSelection() >= 0) list_->SetSelection(model_.GetSelection());
  delete_->Enable(model_.IsDeleteEnabled());
  preview_->Redraw();
}

void WxSelectPadDlg::OnSelChange() {
  model_.SetSelection(list_->GetSelection());
  preview_->Redraw();
}

// A fresh form is built on each call. The model gets a padstack only on OK and only when the form
// produced one.
void WxSelectPadDlg::OnNew() {
  CEditPadStackAddNewDlg form(model_.GetDoc(), model_.GetUsage());
  form.OnInitDialog();
  if (m_runAdd(this, form) == wxID_OK && form.GetNewPadStack()) model_.AddNew(*form.GetNewPadStack());
  ShowModel();
  list_->SetFocus();
}

// BeginEdit returns the padstack index, or a negative value when there is nothing to edit. EndEdit
// receives whether OK was pressed. The board is redrawn either way, since previews may have
// changed it.
void WxSelectPadDlg::OnEdit() {
  const int s = model_.BeginEdit();
  if (s < 0) return;
  CEditPadStackDlg form(model_.GetDoc(), s);
  form.OnInitDialog();
  const bool ok = m_runEdit(this, form) == wxID_OK;
  model_.EndEdit(ok);
  ShowModel();
  list_->SetFocus();
  if (m_onRedrawBoard) m_onRedrawBoard();
}

void WxSelectPadDlg::OnDelete() {
  // The list's selection is passed to the model first, so the delete acts on the row shown.
  model_.SetSelection(list_->GetSelection());
  model_.OnDelete();
  ShowModel();
  list_->SetFocus();
}

// The model is given the list's current selection before its OnOK.
void WxSelectPadDlg::Accept() {
  model_.SetSelection(list_->GetSelection());
  model_.OnOK();
}

void WxSelectPadDlg::OnOK() {
  Accept();
  EndModal(wxID_OK);
}

// The model lives only for this call. Returns the dialog's end code, such as wxID_OK.
int RunSelectPad(wxWindow* parent, CKyraxDoc& doc, int usage, std::function<void()> redrawBoard) {
  CSelectPad model(doc, usage);
  WxSelectPadDlg dlg(parent, model);
  dlg.m_onRedrawBoard = std::move(redrawBoard);
  return dlg.ShowModal();
}
