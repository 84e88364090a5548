/*
 * Converts core byte texts into wxString through UTF-8. Paths go through the file-name conversion,
 * so their bytes come back unchanged. A PathName travels as UTF-8.
 */
#include "platform/wx/WxConvert.h"

#include "platform/ShownText.h"
#include "platform/Text.h"

wxString ToWx(std::string_view cp1252) { return wxString::FromUTF8(Cp1252ToUtf8(cp1252)); }

wxString ShownTextToWx(std::string_view text) { return wxString::FromUTF8(MixedTextToUtf8(text)); }

wxString MessageTextToWx(std::string_view text) {
  // Break places every 48 characters keep a long path within the message box's width.
  return wxString::FromUTF8(WithLineBreakPlaces(MixedTextToUtf8(text), 48));
}

wxString PathToWx(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

std::string PathFromWx(const wxString& path) {
  const wxScopedCharBuffer bytes = path.mb_str(*wxConvFileName);
  // The buffer's length is used, not a terminating null.
  return std::string(bytes.data(), bytes.length());
}

PathName PathNameFromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return PathName::FromDesktop(std::string(utf8.data(), utf8.length()));
}

wxString PathToWx(const PathName& path) { return wxString::FromUTF8(path.Bytes()); }
