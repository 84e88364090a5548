// A program started and waited for, its output kept.
#include <wx/arrstr.h>
#include <wx/utils.h>

long RunFor(const wxString& command, wxArrayString& output) { return wxExecute(command, output, wxEXEC_SYNC); }
