#pragma once
// "Move User Offset" on wx: shows a CMoveUserOffsetDlg model on a design.
#include <wx/dialog.h>

#include "dialogs/MoveUserOffset.h"
#include "ui/WxIds.h"

class wxButton;
class wxComboBox;
class wxTextCtrl;

class WxMoveUserOffsetDlg : public wxDialog {
 public:
  static constexpr int kIdComponent = 1537;
  static constexpr int kIdPin = 1538;
  static constexpr int kIdX = 1539;
  static constexpr int kIdY = 1540;
  // The buttons' commands, as wx takes them.
  static constexpr int kIdCenter = WxId(33021);
  static constexpr int kIdReset = WxId(33022);
  // Opened by Settings/Set Grid Offset, whose help F1 shows.
  static constexpr unsigned long kHelpContext = 0x10000 + 33119;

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
