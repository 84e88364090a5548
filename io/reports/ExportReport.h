#pragma once
// What an export wrote, told in one message once it is done: every file written with its full
// path, and apart from them each file that could not be written with the reason. A file that
// failed is never counted as written.
#include <string>
#include <string_view>
#include <vector>

#include "io/OutputFiles.h"

class ExportReport {
 public:
  // Writes the text file (design text, CR LF line ends) in the encoding its readers expect, and notes how that
  // went. Whether it was written.
  bool Write(const std::string& path, std::string_view designText, TextFileEncoding encoding);
  // The same for a text built in UTF-8 already (names as the desktop gave them beside design text made UTF-8).
  bool WriteUtf8(const std::string& path, std::string_view utf8Text);

  bool AllWritten() const { return m_failed.empty(); }
  const std::vector<std::string>& Written() const { return m_written; }
  const std::vector<std::string>& Failed() const { return m_failed; }  // one message naming the path each
  std::string Text() const;
  // The message box: information when everything was written, a warning when anything was not.
  // Nothing when nothing was tried.
  void Tell() const;

 private:
  std::vector<std::string> m_written;
  std::vector<std::string> m_failed;
};
