#pragma once
// The display set editor on wx: shows a CFileDisplayEditRecordDlg on the design's display sets.
#include <wx/dialog.h>

#include "dialogs/DisplaySetEdit.h"
#include "ui/RecordControls.h"

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxTextCtrl;
class CKyraxDoc;

class WxDisplaySetEditDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 98490;
  WxDisplaySetEditDlg(wxWindow* parent, COutputArray& sets, const CLayerArray& layers, int displayUnit);

  CFileDisplayEditRecordDlg& Model() { return model_; }
  wxListBox* Available() const { return available_; }
  wxListBox* Visible() const { return visible_; }
  wxComboBox* WorkLayer() const { return work_; }
  wxCheckBox* Reference() const { return reference_; }
  wxTextCtrl* Name() const { return name_; }
  wxChoice* HoleSize() const { return holeSize_; }

  // A button's move, as its click runs it.
  void Move(void (CFileDisplayEditRecordDlg::*move)());
  void OnSelWorkLayer();
  void OnOK();

 private:
  RecordControls Controls() const;
  void TakeValues();  // controls into the model
  void ShowModel();   // model into the controls

  CFileDisplayEditRecordDlg model_;
  wxTextCtrl* name_ = nullptr;
  wxComboBox* work_ = nullptr;
  wxCheckBox* mirrored_ = nullptr;
  wxCheckBox* reference_ = nullptr;
  wxCheckBox* type_ = nullptr;
  wxCheckBox* shape_ = nullptr;
  wxChoice* npth_ = nullptr;
  wxChoice* holeSize_ = nullptr;
  wxChoice* minHole_ = nullptr;
  wxListBox* available_ = nullptr;
  wxListBox* visible_ = nullptr;
};

// The design sheet's Add and Edit of a display set: the editor on the design's current set, the design modified
// on OK; false for Cancel.
bool RunDisplaySetEditor(wxWindow* parent, CKyraxDoc& doc);
