#pragma once
// The GUI boundary: the core keeps Windows-1252 bytes, wx speaks Unicode.
// File paths are the exception: Linux names files with bytes (UTF-8 on any current system), so a
// path travels as those bytes in a std::string and is converted with the file-name conversion.
#include <wx/string.h>

#include <string>
#include <string_view>

#include "platform/PathName.h"

wxString ToWx(std::string_view cp1252);

wxString PathToWx(const std::string& path);
// For what is only shown, never read back: a program text that may carry file names (MixedTextToUtf8).
wxString ShownTextToWx(std::string_view text);
// The text of a message box: as ShownTextToWx, with places to wrap a long path, so that no box is
// wider than the screen.
wxString MessageTextToWx(std::string_view text);
std::string PathFromWx(const wxString& path);
// A name typed or chosen by the user becomes a file or folder name as the desktop writes it (UTF-8), and back.
PathName PathNameFromWx(const wxString& text);
wxString PathToWx(const PathName& path);
