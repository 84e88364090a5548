/*
 * Moves DesktopText between wx and UTF-8, and checks typed text against the design's letters.
 */
#include "platform/wx/WxDesktopText.h"

#include "platform/Shell.h"

DesktopText DesktopTextFromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return DesktopText::FromUtf8(std::string(utf8.data(), utf8.length()));
}

wxString DesktopTextToWx(const DesktopText& text) { return wxString::FromUTF8(text.Utf8()); }

std::optional<std::string> DesignTextFromWx(const wxString& typed, const std::string& caption) {
  const DesktopText text = DesktopTextFromWx(typed);
  std::string letters;
  std::optional<std::string> design = text.ToDesignText(&letters);
  // An empty caption leaves the refusal unannounced; nullopt is returned either way.
  if (!design && !caption.empty())
    Shell::Get().MessageBox(LettersRefusedMessage(text, letters), caption, MB_OK | MB_ICONWARNING);
  return design;
}
