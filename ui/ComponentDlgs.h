#pragma once
// The component dialogs on wx: Component Properties, Set Position, Center All Text and Move Array
// Circular, each over its model in dialogs/ComponentDialogs.h.
#include <wx/dialog.h>

#include <functional>

#include "dialogs/ComponentDialogs.h"

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;

class WxComponentPropertiesDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 32861;
  WxComponentPropertiesDlg(wxWindow* parent, CComponentPropertiesDlg& model);
  // Applies the fields through the model; false when it refused them.
  bool Accept();
  // Accept, and the dialog ends unless refused.
  void OnOK();
  wxTextCtrl* Field(int i) const { return fields_[i]; }
  enum { kReference, kType, kShape, kPosX, kPosY, kRotation, kGroup, kCluster, kFieldCount };
  wxCheckBox* LockBox(int i) const { return locks_[i]; }

 private:
  CComponentPropertiesDlg& model_;
  wxTextCtrl* fields_[kFieldCount] = {};
  wxCheckBox* mirrored_ = nullptr;
  wxCheckBox* locks_[CComponentPropertiesDlg::kLockCount] = {};
  wxCheckBox* oppositeText_ = nullptr;
  wxCheckBox* oppositeSilk_ = nullptr;
};

class WxCompSetPosDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 32866;
  WxCompSetPosDlg(wxWindow* parent, CCompSetPosDlg& model);
  void ShowModel();
  // An edit left (0 X absolute, 1 Y absolute, 2 X relative, 3 Y relative).
  void LeaveField(int i);
  void TakeText(int i, const std::string& text);
  void OnOK();
  wxTextCtrl* Field(int i) const { return fields_[i]; }
  wxRadioButton* Choice(int c) const { return radios_[c]; }
  wxChoice* Pins() const { return pins_; }

 private:
  CCompSetPosDlg& model_;
  wxTextCtrl* fields_[4] = {};
  wxRadioButton* radios_[3] = {};
  wxChoice* pins_ = nullptr;
};

class WxCompCenterTextDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 32829;
  WxCompCenterTextDlg(wxWindow* parent, CCompCenterTextDlg& model);
  void OnOK();

 private:
  CCompCenterTextDlg& model_;
  wxCheckBox* boxes_[3] = {};
};

class WxCompMoveCircularDlg : public wxDialog {
 public:
  WxCompMoveCircularDlg(wxWindow* parent, CCompMoveCircularDlg& model);
  void ShowModel();
  void OnRight();
  void OnLeft();
  void OnUp();
  void OnDown();
  void OnOK();
  wxListBox* Available() const { return available_; }
  wxListBox* InCircle() const { return inCircle_; }
  wxTextCtrl* Field(int i) const { return fields_[i]; }
  enum { kTotal, kEnd, kBegin, kPerComp, kFirst, kCenterX, kCenterY, kRadius, kFieldCount };

 private:
  void Take();
  // The current item of "Move in circle" one place up or down, and still current.
  void Shift(bool up);
  // The model's text of each field, in field order.
  std::string* ModelText(int field);
  CCompMoveCircularDlg& model_;
  wxListBox* available_ = nullptr;
  wxListBox* inCircle_ = nullptr;
  wxTextCtrl* fields_[kFieldCount] = {};
  bool showing_ = false;
};

// The commands, the design changed only on OK; redraw is the board view's.
int RunComponentProperties(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw);
int RunCompSetPosition(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw);
int RunCenterAllText(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw);
int RunMoveArrayCircular(wxWindow* parent, CKyraxDoc& doc, const std::function<void()>& redraw);
