// A temporary file made by its name alone.
#include <wx/filename.h>

wxString Scratch(const wxString& prefix) { return wxFileName::CreateTempFileName(prefix); }
