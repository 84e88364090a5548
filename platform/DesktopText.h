#pragma once
// Text as the desktop shows it and the user types it: UTF-8. The design keeps its text (names of groups and
// shapes, references, types) in Windows-1252; typed text becomes design text only through ToDesignText, which
// refuses a letter the design cannot hold, and design text is shown only through FromDesignText. Neither is made
// from a bare std::string on its own, so the compiler refuses the one where the other is wanted.
#include <optional>
#include <string>
#include <string_view>

class DesktopText {
 public:
  DesktopText() = default;
  static DesktopText FromUtf8(std::string utf8) { return DesktopText(std::move(utf8)); }
  static DesktopText FromDesignText(std::string_view cp1252);

  const std::string& Utf8() const { return utf8_; }
  // The text as design text; nullopt when it holds a letter the code page has not (or bytes that are no UTF-8),
  // and then *refused, when given, names those letters (UTF-8, as LettersOutsideDesignText).
  std::optional<std::string> ToDesignText(std::string* refused = nullptr) const;

  friend bool operator==(const DesktopText&, const DesktopText&) = default;

 private:
  explicit DesktopText(std::string utf8) : utf8_(std::move(utf8)) {}
  std::string utf8_;
};

// The words that refuse a typed text holding letters the design cannot keep (refused as ToDesignText names them);
// shown text (UTF-8).
std::string LettersRefusedMessage(const DesktopText& typed, const std::string& refused);
