// A folder taken away through wx's function.
#include <wx/filefn.h>

bool Drop(const wxString& folder) { return wxRmdir(folder); }
