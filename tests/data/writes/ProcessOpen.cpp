// A program started through wx's process class, its input and output taken.
#include <wx/process.h>

wxProcess* Run(const wxString& command) { return wxProcess::Open(command); }
