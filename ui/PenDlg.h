#pragma once
// "Pens" over the dialogs/ model, with "Edit Pen width" for New and Change. Every change is made on
// the design at once; the opener undoes them on Cancel.
#include <functional>

#include <wx/dialog.h>

#include "dialogs/PenDialog.h"

class wxButton;
class wxListBox;
class wxTextCtrl;

// "Edit Pen width": OK refuses a width the pens cannot take with the field's message, keeping the
// text and the dialog open.
class PenWidthDlg : public wxDialog {
 public:
  PenWidthDlg(wxWindow* parent, const wxString& caption, const std::string& start, const CPenDlg& model);
  wxTextCtrl* Field() const { return field_; }

 private:
  wxTextCtrl* field_ = nullptr;
};

class PenDlg : public wxDialog {
 public:
  PenDlg(wxWindow* parent, CKyraxDoc& doc, bool defaultMode, std::function<void()> redraw);

  CPenDlg& Model() { return model_; }
  wxListBox* List() const { return list_; }
  // What the list and the buttons do (the widths typed in "Edit Pen width").
  void Pick(int line);
  void New(const std::string& typed);
  void Change(const std::string& typed);
  void Delete();

 private:
  void Refill();

  CPenDlg model_;
  wxListBox* list_ = nullptr;
  wxButton* new_ = nullptr;
  wxButton* change_ = nullptr;
  wxButton* delete_ = nullptr;
};

// Command 32836 (defaultMode) or 33115: undo snapshot, the dialog, Undo on Cancel.
void RunPenDialog(wxWindow* parent, CKyraxDoc& doc, bool defaultMode, const std::function<void()>& redraw);
