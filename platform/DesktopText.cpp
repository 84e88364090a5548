/*
 * Converts between typed UTF-8 text and the design's Windows-1252 text, and words the message
 * shown when a typed text cannot be converted.
 */
#include "platform/DesktopText.h"

#include "platform/PathName.h"
#include "platform/Text.h"

DesktopText DesktopText::FromDesignText(std::string_view cp1252) { return DesktopText(Cp1252ToUtf8(cp1252)); }

std::optional<std::string> DesktopText::ToDesignText(std::string* refused) const {
  std::string outside = LettersOutsideDesignText(utf8_);
  // The whole text is checked before any conversion, and refused is written only when the check
  // fails.
  if (!outside.empty()) {
    if (refused) *refused = std::move(outside);
    return std::nullopt;
  }
  return Utf8ToCp1252(utf8_);
}

std::string LettersRefusedMessage(const DesktopText& typed, const std::string& refused) {
  return "\"" + typed.Utf8() + "\" holds letters the design cannot keep: " + refused +
         ".\nA design keeps the Western European letters only.";
}
