#pragma once
// The message box of a text too long for the desktop's own box, which grows with its text until its buttons are
// off the screen: the same icon, caption, buttons and answers, the text in a read-only box that scrolls, the whole
// within the screen.
#include <wx/dialog.h>

class wxTextCtrl;

class LongMessageDlg : public wxDialog {
 public:
  // text as the box shows it; style the MB_* buttons and icon. ShowModal ends with the wx id of the button pressed
  // (MessageBoxAnswer turns it into the box's answer).
  LongMessageDlg(wxWindow* parent, const wxString& text, const wxString& caption, unsigned style);

  wxTextCtrl* TextCtrl() const { return text_; }

 private:
  wxTextCtrl* text_ = nullptr;
};

// The rows a text takes in the desktop's message box, which wraps lines at about `columns` characters (a line break
// place or blank to wrap at is always near, see WithLineBreakPlaces).
int MessageBoxRows(const wxString& text, int columns);
// Whether the desktop's message box of the text would stand taller than the screen's free height (pixels), its
// lines `lineHeight` pixels high: then LongMessageDlg shows it.
bool MessageTooTallForScreen(const wxString& text, int lineHeight, int screenHeight);
