#pragma once
// "Display Layerset" over the dialogs/ model: a choice is shown at once; Esc and the close box
// cancel (there is no Cancel button); OK stays disabled without a chosen set.
#include <wx/dialog.h>

#include <functional>

#include "dialogs/DisplayList.h"

class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class DisplayListDlg : public wxDialog {
 public:
  DisplayListDlg(wxWindow* parent, CKyraxDoc& doc, std::function<void()> updateViews);

  CDisplayList& Model() { return model_; }
  wxListBox* List() const { return list_; }
  wxStaticText* Note() const { return note_; }
  wxButton* OkButton() const { return ok_; }
  void Choose(int item);
  void Edit();
  void Cancel();

 private:
  // The model's values into the controls.
  void ShowModel();

  CDisplayList model_;
  wxStaticText* note_ = nullptr;
  wxListBox* list_ = nullptr;
  wxTextCtrl* workLayer_ = nullptr;
  wxButton* ok_ = nullptr;
};
