// A text control that saves its text to a file.
#include <wx/textctrl.h>

bool KeepLog(wxTextCtrl& log, const wxString& path) { return log.SaveFile(path); }
