#pragma once
// "Move User Offset" on wx: shows a CMoveUserOffsetDlg model on a design.
#include <wx/dialog.h>

#include "dialogs/MoveUserOffset.h"

class wxButton;
class wxComboBox;
class wxTextCtrl;

class WxMoveUserOffsetDlg : public wxDialog {
 public:
  static constexpr int kIdComponent = 1537;
  static constexpr int kIdPin = 1538;
  static constexpr int kIdX = 1539;
  static constexpr int kIdY = 1540;
  // Window ids stay below 32767, so the two buttons have ids of their own.
  static constexpr int kIdCenter = 1541;
  static constexpr int kIdReset = 1542;

  // Opens onto the design: its components listed, the first one's pins filled.
  WxMoveUserOffsetDlg(wxWindow* parent, CKyraxDoc& doc);

  wxComboBox* ComponentCombo() const { return component_; }
  wxComboBox* PinCombo() const { return pin_; }
  wxTextCtrl* XText() const { return x_; }
  wxTextCtrl* YText() const { return y_; }

  // The dialog's commands as its controls run them.
  void OnSelComponent();
  void OnSelPin();
  void OnOK();
  void OnResetOrigin();
  void OnCenterOfBoard();
  void OnUseCursor();

 private:
  void ShowModel();  // the model's lists, selections and texts into the controls

  CMoveUserOffsetDlg model_;
  wxComboBox* component_ = nullptr;
  wxComboBox* pin_ = nullptr;
  wxTextCtrl* x_ = nullptr;
  wxTextCtrl* y_ = nullptr;
};

// Runs the dialog modally: wxID_OK when the grid origin was set, wxID_CANCEL for "Use cursor".
int RunMoveUserOffset(wxWindow* parent, CKyraxDoc& doc);
