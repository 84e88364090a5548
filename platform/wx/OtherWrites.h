#pragma once
// Every way the GUI changes a file by name, starts a program or prints besides the safe write; those below the GUI
// line are in platform/OtherWrites.h, held to their purposes in the same way.
#include <memory>
#include <string>

class wxFileConfig;
class wxPrinter;
class wxPrintout;
class wxPrintPreview;
class wxString;
class wxWindow;

// A program the shell has found (the text viewer, or one the user named), started in the background on its
// arguments (argv ends in a null): what it does with the file is its own affair. Its process id, 0 when it could not
// start.
long StartFoundProgram(const char* const* argv);

// An address opened in the desktop's browser (the help pages).
bool OpenInBrowser(const wxString& url);

// The desktop's own launcher: the default program the desktop has registered for the file's type, started at once.
// Unlike a handler run in the background, a type that has no program fails here.
bool LaunchDefaultProgram(const std::string& path);

// The settings store as read from the file at path (absolute), complaints logged through wx. Values are the
// program's own text, a '$' a character and no variable; defaults read are not written back. The store is written
// out only by WxProfile::Flush, to memory and then through the safe write: wx finds nothing left to write itself.
std::unique_ptr<wxFileConfig> ReadSettingsFile(const wxString& path);

// A settings store of text alone, tied to no file.
std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& text);

// Print and Print Direct through the toolkit's print dialog, whose "Print to File" writes a file of the user's
// choosing (written by the toolkit): the dialog always opens. The outcome in wxPrinter::GetLastError.
bool PrintWithDialog(wxPrinter& printer, wxWindow* parent, wxPrintout* printout);

// The print of the preview's Print button, as the preview itself does it: the toolkit's dialog as for Print.
bool PrintFromPreview(wxPrintPreview& preview, bool interactive);
