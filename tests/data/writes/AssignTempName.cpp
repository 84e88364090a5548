// A temporary file made while a name is given one.
#include <wx/filename.h>

wxString Scratch(const wxString& prefix) {
  wxFileName name;
  name.AssignTempFileName(prefix);
  return name.GetFullPath();
}
