// A file opened in the desktop's program for its type through wx.
#include <wx/utils.h>

bool Open(const wxString& path) { return wxLaunchDefaultApplication(path); }
