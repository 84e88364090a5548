// HTML printed through wx's easy printing, whose dialog may print to a file.
#include <wx/html/htmprint.h>

bool Print(wxHtmlEasyPrinting& printing, const wxString& html) { return printing.PrintText(html); }
