// A printer's device context made from print data, which may name a file to print to.
#include <wx/cmndata.h>
#include <wx/dcprint.h>

bool Start(const wxPrintData& data) {
  wxPrinterDC dc(data);
  return dc.StartDoc("x");
}
