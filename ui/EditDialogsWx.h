#pragma once
// The dialogs of the component tool and the object editing commands in windows: "Rotation" and
// "Position" here, "Select Default Layer" and "Component Text" from their own files. A dialog this
// program has no window for yet answers Cancel.
#include <wx/dialog.h>

#include "edit/EditDialogs.h"

class CMainFrame;
class wxCheckBox;
class wxTextCtrl;

class RotationDlg : public wxDialog {
 public:
  RotationDlg(wxWindow* parent, const RotationRequest& request);
  wxTextCtrl* Degrees() const { return degrees_; }
  wxCheckBox* Absolute() const { return absolute_; }
  // The request as the fields show it.
  RotationRequest Result() const;

 private:
  RotationRequest request_;
  wxTextCtrl* degrees_ = nullptr;
  wxCheckBox* absolute_ = nullptr;
};

class PositionDlg : public wxDialog {
 public:
  PositionDlg(wxWindow* parent, const PositionRequest& request);
  // X Absolute, Y Absolute, X Relative, Y Relative.
  wxTextCtrl* Field(int i) const { return fields_[i]; }
  // Absolute plus relative, each read as a length in the request's unit.
  PositionRequest Result() const;

 private:
  PositionRequest request_;
  wxTextCtrl* fields_[4] = {};
};

class WxEditDialogs : public EditDialogs {
 public:
  WxEditDialogs(wxWindow* parent, CMainFrame* frame) : parent_(parent), frame_(frame) {}
  CShapeLibArray* GetShapeLibraries() override;
  bool Rotation(RotationRequest& request) override;
  bool InputPosition(PositionRequest& request) override;
  bool DefaultLayer(CKyraxDoc& doc, int& layer) override;
  bool ComponentTextOptions(CKyraxDoc& doc) override;

 private:
  wxWindow* parent_;
  CMainFrame* frame_;
};
