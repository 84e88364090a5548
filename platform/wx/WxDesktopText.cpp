#include "platform/wx/WxDesktopText.h"

DesktopText DesktopTextFromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return DesktopText::FromUtf8(std::string(utf8.data(), utf8.length()));
}

wxString DesktopTextToWx(const DesktopText& text) { return wxString::FromUTF8(text.Utf8()); }
