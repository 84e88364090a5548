// A folder taken away with all it holds.
#include <wx/filename.h>

bool Clear(const wxString& folder) { return wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }
