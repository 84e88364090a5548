// The preview's Print button: the toolkit's dialog as for Print.
#include <wx/print.h>

#include "ui/ToolkitPrint.h"

bool PrintFromPreview(wxPrintPreview& preview, bool interactive) { return preview.wxPrintPreview::Print(interactive); }
