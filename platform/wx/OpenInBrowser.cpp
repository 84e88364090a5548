// The help pages, opened in the desktop's browser.
#include <wx/utils.h>

#include "platform/wx/ProgramStart.h"

bool OpenInBrowser(const wxString& url) { return wxLaunchDefaultBrowser(url); }
