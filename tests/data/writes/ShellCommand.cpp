// A command line given to the shell through wx.
#include <wx/utils.h>

bool Copy(const wxString& command) { return wxShell(command); }
