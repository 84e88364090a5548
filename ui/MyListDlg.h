#pragma once
// The pick-one-from-a-list dialog "Select" on wx: shows a CMyList and writes the choice back.
#include <wx/dialog.h>

#include "dialogs/MyList.h"

class wxListBox;

class WxMyListDlg : public wxDialog {
 public:
  static constexpr int kIdList = 1250;

  // Fills the caption and the items and selects the preselected item, as the opening does.
  WxMyListDlg(wxWindow* parent, CMyList& list);

  wxListBox* ListBox() const { return list_; }
  // The dialog's own commands, as the buttons, a double-click and a typed character run them
  // (F1 shows the help of the command that opened the list).
  void OnOK();
  void OnCancel();
  void OnDblclkList();
  void OnListChar(int character);

 private:
  CMyList& model_;
  wxListBox* list_ = nullptr;
};

// Runs the dialog modally; wxID_OK (model.m_nResult holds the choice) or wxID_CANCEL.
int RunMyList(wxWindow* parent, CMyList& model);
