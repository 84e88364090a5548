// wx's own single-instance check, which writes its lock file in the home folder.
#include <wx/defs.h>
#include <wx/snglinst.h>

bool First(wxSingleInstanceChecker& checker) { return checker.Create("kyrax") && !checker.IsAnotherRunning(); }
