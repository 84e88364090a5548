// The text viewer, or a program the user named, started on a file: what it does with the file is its own affair.
#include <wx/utils.h>

#include "platform/wx/ProgramStart.h"

long StartFoundProgram(const char* const* argv) { return wxExecute(argv, wxEXEC_ASYNC); }
