#pragma once
// The file a print to a file writes, as the toolkit's print dialog keeps it beside the print data, and why that file
// cannot be written: a print that failed there says only that it failed.
#include <string>

class wxPrintData;

// The file chosen for "Print to File" in the print dialog; empty when the print goes to a printer or none was chosen.
std::string PrintOutputFile(const wxPrintData& data);
// Chooses that file, as the dialog does.
void SetPrintOutputFile(wxPrintData& data, const std::string& path);
// Why the file cannot be written ("Permission denied"); empty when it can. Nothing is written to find out.
std::string WhyNotWritable(const std::string& path);
