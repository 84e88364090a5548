#pragma once
// "Select Pad", "Add new padstack" and "Edit Padstack" on wx. Each shows its model from dialogs/
// and passes every control change down; the models hold the rules.
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>

#include "dialogs/PadStackEdit.h"
#include "dialogs/SelectPad.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxOwnerDrawnComboBox;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;
class FieldReader;
class PreviewPanel;

class WxEditPadStackDlg : public wxDialog {
 public:
  // form: a CEditPadStackAddNewDlg or a CEditPadStackDlg, already opened (OnInitDialog run).
  // edit: the edit dialog's layer list and complex type are shown.
  WxEditPadStackDlg(wxWindow* parent, CPadStackForm& form, bool edit);
  // The form outlives the window: it stops reporting to it.
  ~WxEditPadStackDlg() override;

  // The controls as the model has them now.
  void ShowModel();
  void OnOK();

  wxOwnerDrawnComboBox* List(int which) const { return lists_[which]; }
  // The lists of lengths, whose fields also take a typed length.
  static bool TakesTypedLength(int which) { return which != kKind && which != kLayer; }
  wxRadioButton* TypeRadio(int code) const { return radios_[code]; }
  wxTextCtrl* NameField() const { return name_; }
  PreviewPanel* Preview() const { return preview_; }
  // Lists in List(): kind, hole, ring, mask border, paste border, size x, size y, offset x, offset y,
  // layer (edit only).
  enum { kKind, kHole, kRing, kMaskBorder, kPasteBorder, kSizeX, kSizeY, kOffX, kOffY, kLayer, kListCount };

  // After each preview the board is redrawn (edit dialog); set by the opener.
  std::function<void()> m_onRedrawBoard;

 private:
  PadFormList& ModelList(int which);
  // An entry of list `which` chosen, from its drop-down or typed.
  void Choose(int which, int position);
  // The length typed in list `which`, read by `reader`; nullopt where the field shows its entry.
  std::optional<int> ReadTyped(int which, FieldReader& reader);
  // Typed texts not yet taken, which a redraw of the lists keeps.
  bool typing_[kListCount] = {};
  bool showing_ = false;
  CPadStackForm& form_;
  bool edit_;
  wxOwnerDrawnComboBox* lists_[kListCount] = {};
  wxRadioButton* radios_[7] = {};
  wxCheckBox* mask_ = nullptr;
  wxCheckBox* paste_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxStaticBox* typeBox_ = nullptr;
  PreviewPanel* preview_ = nullptr;
};

class WxSelectPadDlg : public wxDialog {
 public:
  // Runs the padstack editors for New and Edit; tests replace them. Each returns the wx end code.
  using AddRunner = std::function<int(wxWindow*, CEditPadStackAddNewDlg&)>;
  using EditRunner = std::function<int(wxWindow*, CEditPadStackDlg&)>;

  WxSelectPadDlg(wxWindow* parent, CSelectPad& model);

  void ShowModel();
  void OnSelChange();
  void OnNew();
  void OnEdit();
  void OnDelete();
  // What OK does to the design (the chosen default), without ending the dialog; OnOK ends it too.
  void Accept();
  void OnOK();

  wxListBox* ListBox() const { return list_; }
  wxButton* DeleteButton() const { return delete_; }

  AddRunner m_runAdd;
  EditRunner m_runEdit;
  // The board view's redraw after an edit.
  std::function<void()> m_onRedrawBoard;

 private:
  CSelectPad& model_;
  wxListBox* list_ = nullptr;
  wxButton* delete_ = nullptr;
  PreviewPanel* preview_ = nullptr;
};

// The view's Select Pad, Select Shape Pad and Select Via commands (usage 1, 2, 4).
int RunSelectPad(wxWindow* parent, CKyraxDoc& doc, int usage, std::function<void()> redrawBoard);
