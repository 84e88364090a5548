#pragma once
// Printing through the toolkit's print dialog, whose "Print to File" writes a file of the user's choosing (written by
// the toolkit). Each call is a file of its own holding it alone, so that nothing else can write a file in its company.
class wxPrinter;
class wxPrintout;
class wxPrintPreview;
class wxWindow;

// The printer's own print, the dialog first; the outcome in wxPrinter::GetLastError.
bool PrintWithDialog(wxPrinter& printer, wxWindow* parent, wxPrintout* printout);

// The print of the preview's Print button, as the preview itself does it.
bool PrintFromPreview(wxPrintPreview& preview, bool interactive);
