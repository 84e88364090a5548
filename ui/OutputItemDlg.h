/*
 * Declares the wx "Edit Item" dialog. It owns its model, exposes the lists, the border check and
 * the model to callers, and runs any argument-free OutputRecordEdit step through Move.
 */
#pragma once
// "Edit OutputItem" on wx: shows a COutputEditRecordDlg on the current record of the current
// output job; OK writes it, Cancel writes nothing.
#include <wx/dialog.h>

#include "dialogs/OutputItemEdit.h"
#include "ui/RecordControls.h"

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

class WxOutputItemDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 98490;
  WxOutputItemDlg(wxWindow* parent, COutputArray& jobs, const CLayerArray& layers, int displayUnit);

  COutputEditRecordDlg& Model() { return model_; }
  wxListBox* Available() const { return available_; }
  wxListBox* Output() const { return output_; }
  wxCheckBox* DrawBorder() const { return border_; }
  // Any OutputRecordEdit step taking no arguments, run between taking and showing the controls.
  void Move(void (OutputRecordEdit::*move)());
  void OnOK();

 private:
  // Built anew on each call from the control pointers below.
  RecordControls Controls() const;
  void TakeValues();
  void ShowModel();

  COutputEditRecordDlg model_;
  wxTextCtrl* name_ = nullptr;
  wxCheckBox* output_box_ = nullptr;
  wxCheckBox* color_ = nullptr;
  wxCheckBox* mirrored_ = nullptr;
  wxCheckBox* border_ = nullptr;
  wxCheckBox* reference_ = nullptr;
  wxCheckBox* type_ = nullptr;
  wxCheckBox* shape_ = nullptr;
  wxChoice* npth_ = nullptr;
  wxChoice* holeSize_ = nullptr;
  wxChoice* minHole_ = nullptr;
  wxListBox* available_ = nullptr;
  wxListBox* output_ = nullptr;
};
