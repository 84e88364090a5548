#pragma once
// "Edit Netgroups" over the dialogs/ model: every chosen space is stored at once; OK only closes.
#include <wx/dialog.h>

#include "dialogs/EditNetGroups.h"

class wxChoice;

class EditNetGroupsDlg : public wxDialog {
 public:
  EditNetGroupsDlg(wxWindow* parent, CKyraxDoc& doc);

  CEditNetGroupsDlg& Model() { return model_; }
  void ChooseGroup(int item);
  void ChooseSpace(int item);
  wxChoice* Groups() const { return groups_; }
  wxChoice* Spaces() const { return spaces_; }

 private:
  CEditNetGroupsDlg model_;
  wxChoice* groups_ = nullptr;
  wxChoice* spaces_ = nullptr;
};
