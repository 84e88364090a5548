#pragma once
// "New PCB Design" on wx over the dialogs/ model, and the document's NewDesignDialog on it.
#include <wx/dialog.h>

#include "dialogs/NewDesign.h"
#include "document/DocHost.h"

class CMainFrame;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class NewDesignDlg : public wxDialog {
 public:
  NewDesignDlg(wxWindow* parent, CKyraxDoc& doc, CMainFrame* frame);

  CNewProjectDlg& Model() { return model_; }
  wxTextCtrl* Name() const { return name_; }
  wxCheckBox* SizeFromTemplate() const { return fromTemplate_; }
  wxChoice* Units() const { return units_; }
  wxTextCtrl* SizeX() const { return sizeX_; }
  wxTextCtrl* SizeY() const { return sizeY_; }
  wxListBox* TemplateList() const { return templates_; }
  wxCheckBox* LinkNetlist() const { return link_; }
  wxTextCtrl* NetlistName() const { return netlistName_; }
  // What the controls do, as their events run them.
  void LeaveName();
  void LeaveSize(bool x);
  void ChooseUnits();
  void ToggleChecks();
  // OK: true when the design is written and the dialog ends.
  bool Ok();

 private:
  void Take();
  void ShowModel();
  void Browse(int which);

  CNewProjectDlg model_;
  CMainFrame* frame_;
  wxStaticText* designDir_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxCheckBox* fromTemplate_ = nullptr;
  wxChoice* units_ = nullptr;
  wxTextCtrl* sizeX_ = nullptr;
  wxTextCtrl* sizeY_ = nullptr;
  wxStaticText* templateDir_ = nullptr;
  wxListBox* templates_ = nullptr;
  wxCheckBox* link_ = nullptr;
  wxStaticText* netlistDir_ = nullptr;
  wxTextCtrl* netlistName_ = nullptr;
  wxWindow* netlistBrowse_ = nullptr;
};

class WxNewDesignDialog : public NewDesignDialog {
 public:
  explicit WxNewDesignDialog(CMainFrame* frame) : frame_(frame) {}
  bool Run(CKyraxDoc& doc) override;

 private:
  CMainFrame* frame_;
};
