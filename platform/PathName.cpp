/*
 * Converts and splits desktop file names held as UTF-8 bytes, and finds the folders where settings
 * live. Design text comes in through Cp1252ToUtf8 and goes out only through DesktopText's check.
 * FileName, Folder and operator/ work on '/' bytes alone and never touch the filesystem.
 * HomeFolder and ConfigFolder read the environment through PathFromEnvironment and fall back when
 * a value is missing or not absolute.
 */
#include "platform/PathName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/DesktopText.h"
#include "platform/Text.h"

PathName PathName::FromDesignText(std::string_view cp1252) { return PathName(Cp1252ToUtf8(cp1252)); }

std::optional<std::string> PathName::ToDesignText(std::string* refused) const {
  return DesktopText::FromUtf8(bytes_).ToDesignText(refused);
}

PathName PathName::FileName() const {
  const size_t slash = bytes_.rfind('/');
  // A name with no '/' is its own file name; one ending in '/' gives an empty name, so "a/b/"
  // gives "".
  return slash == std::string::npos ? *this : PathName(bytes_.substr(slash + 1));
}

PathName PathName::Folder() const {
  const size_t slash = bytes_.rfind('/');
  if (slash == std::string::npos) return {};
  // A slash at index 0 keeps the root: "/x" gives "/", while "a/x" gives "a".
  return PathName(slash == 0 ? std::string("/") : bytes_.substr(0, slash));
}

PathName PathName::operator/(const PathName& name) const {
  if (bytes_.empty()) return name;
  if (name.bytes_.empty()) return *this;
  const bool left = bytes_.back() == '/', right = name.bytes_.front() == '/';
  // When both sides carry a separator, one is dropped: "a/" and "/b" make "a/b". Only that single
  // doubled slash is removed.
  if (left && right) return PathName(bytes_ + name.bytes_.substr(1));
  return PathName(left || right ? bytes_ + name.bytes_ : bytes_ + "/" + name.bytes_);
}

PathName PathName::WithSuffix(std::string_view ascii) const { return PathName(bytes_ + std::string(ascii)); }

std::string LettersOutsideDesignText(std::string_view utf8) {
  std::vector<std::string> met;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length, 1 to 4; 0 marks a byte that cannot start one, such
    // as a stray continuation byte.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    std::string letter;
    if (n == 0 || i + n > utf8.size() || !IsUtf8(utf8.substr(i, n))) {
      letter = StrFormat("\\x%02X", b);
      n = 1;
    } else if (n > 1 && Utf8ToCp1252(utf8.substr(i, n), '\0') == std::string(1, '\0')) {
      // Reached only for a whole letter of two or more bytes whose conversion comes back as the
      // lone '\0' replacement. ASCII letters are never listed.
      letter = std::string(utf8.substr(i, n));
    }
    if (!letter.empty()) {
      bool seen = false;
      // A linear search keeps the letters in the order first met, which sorting into a set would
      // lose.
      for (const std::string& m : met) seen = seen || m == letter;
      if (!seen) met.push_back(letter);
    }
    i += n;
  }
  std::string out;
  for (const std::string& m : met) out += (out.empty() ? "" : ", ") + m;
  return out;
}

std::optional<PathName> PathFromEnvironment(const char* variable) {
  // getenv hands over the bytes as they are; a wide-character reading would decode them in the locale the
  // program runs in, which need not be the desktop's.
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  return PathName::FromDesktop(value);
}

PathName HomeFolder() {
  // A $HOME that is empty or relative is passed over in favour of the password file's entry.
  if (const std::optional<PathName> home = PathFromEnvironment("HOME"); home && !home->empty() && home->Bytes()[0] == '/')
    return *home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return PathName::FromDesktop(pw->pw_dir);
  // With neither $HOME nor a password entry, the root stands in so that callers still get a
  // folder.
  return PathName::FromDesktop("/");
}

PathName ConfigFolder() {
  if (const std::optional<PathName> xdg = PathFromEnvironment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->Bytes()[0] == '/')
    return *xdg;
  return HomeFolder() / PathName::FromDesktop(".config");
}
