// A folder taken away through wx's folder class.
#include <wx/dir.h>
#include <wx/filename.h>

bool Drop(const wxString& folder) { return wxDir::Remove(folder, wxPATH_RMDIR_RECURSIVE); }
