// Print and Print Direct: the dialog always opens, so any file printed to is one the user chose there.
#include <wx/print.h>

#include "ui/ToolkitPrint.h"

bool PrintWithDialog(wxPrinter& printer, wxWindow* parent, wxPrintout* printout) {
  return printer.wxPrinter::Print(parent, printout, true);
}
