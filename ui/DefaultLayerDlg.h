#pragma once
// "Select Default Layer" over the dialogs/ model; OK is disabled until a layer is chosen.
#include <wx/dialog.h>

#include "dialogs/SmallDialogs.h"

class wxButton;
class wxListBox;

class DefaultLayerDlg : public wxDialog {
 public:
  DefaultLayerDlg(wxWindow* parent, CKyraxDoc& doc);
  CDefaultLayer& Model() { return model_; }
  wxListBox* List() const { return list_; }
  wxButton* OkButton() const { return ok_; }
  void Choose(int item);
  // OK or a double click; false (the dialog stays) without a chosen layer.
  bool Ok();

 private:
  CDefaultLayer model_;
  wxListBox* list_ = nullptr;
  wxButton* ok_ = nullptr;
};
