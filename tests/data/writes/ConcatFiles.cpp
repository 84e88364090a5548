// Two files joined into a third.
#include <wx/filefn.h>

bool Join(const wxString& a, const wxString& b, const wxString& to) { return wxConcatFiles(a, b, to); }
