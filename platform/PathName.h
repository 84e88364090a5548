#pragma once
// A file or folder name as the desktop names files: UTF-8 bytes, whatever the C library's locale.
// The design keeps its text in Windows-1252; that text becomes a name only through FromDesignText, and a
// name becomes design text only through ToDesignText, which refuses a letter the design cannot hold. Neither
// converts from a bare std::string on its own, so the compiler refuses the one where the other is wanted.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class PathName {
 public:
  PathName() = default;
  // Bytes the desktop gave: a file chooser, a folder listing, the environment, the command line, a setting
  // written as a name.
  static PathName FromDesktop(std::string bytes) { return PathName(std::move(bytes)); }
  static PathName FromFs(const std::filesystem::path& path) { return PathName(path.string()); }
  // Design text (Windows-1252) becoming a name: the one crossing.
  static PathName FromDesignText(std::string_view cp1252);

  const std::string& Bytes() const { return bytes_; }
  std::filesystem::path Fs() const { return std::filesystem::path(bytes_); }
  bool empty() const { return bytes_.empty(); }

  // The name as design text; nullopt when it holds a letter the code page has not (or bytes that are no
  // UTF-8), and then *refused, when given, names those letters (UTF-8, as LettersOutsideDesignText).
  std::optional<std::string> ToDesignText(std::string* refused = nullptr) const;
  // The last part (after the last '/').
  PathName FileName() const;
  // The folder part, before the last '/'; empty for a bare name.
  PathName Folder() const;
  // folder "/" name, without a doubled separator.
  PathName operator/(const PathName& name) const;
  // A text appended as it is (an extension such as ".PCB": ASCII reads the same in both).
  PathName WithSuffix(std::string_view ascii) const;

  friend bool operator==(const PathName&, const PathName&) = default;

 private:
  explicit PathName(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

// The letters of a UTF-8 text that Windows-1252 does not hold, each once in the order met, joined by ", "
// (bytes that are no UTF-8 are named as "\xNN"); empty when the design can hold the whole text.
std::string LettersOutsideDesignText(std::string_view utf8);

// The value of an environment variable as the desktop wrote it (UTF-8 bytes, never decoded in the C library's
// locale); nullopt when it is not set.
std::optional<PathName> PathFromEnvironment(const char* variable);
// The user's home folder: $HOME when set to an absolute path, else the password file's.
PathName HomeFolder();
// The desktop's config folder: $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
PathName ConfigFolder();
