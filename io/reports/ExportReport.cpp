/*
 * Collects the outcome of each file write into a written list and a failed list, which Text turns
 * into one message and Tell shows once.
 */
#include "io/reports/ExportReport.h"

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "io/OutputFiles.h"
#include "platform/Shell.h"

bool ExportReport::Write(const std::string& path, std::string_view designText, TextFileEncoding encoding) {
  return WriteUtf8(path, EncodeTextFile(designText, encoding));
}

bool ExportReport::WriteUtf8(const std::string& path, std::string_view utf8Text) {
  std::string error;
  if (WriteTextFile(path, utf8Text, &error)) {
    m_written.push_back(path);
    return true;
  }
  // A failure keeps the writer's error text, or the bare path when the writer gave none.
  m_failed.push_back(error.empty() ? path : error);
  return false;
}

std::string ExportReport::Text() const {
  std::string text;
  if (!m_written.empty()) {
    text += "Files written:\n";
    for (const std::string& path : m_written) text += "  " + path + "\n";
  }
  if (!m_failed.empty()) {
    // A blank line separates the failures from the written files when both are present.
    if (!text.empty()) text += "\n";
    text += "Not written:\n";
    for (const std::string& message : m_failed) text += "  " + message + "\n";
  }
  return text;
}

void ExportReport::Tell() const {
  if (m_written.empty() && m_failed.empty()) return;
  Shell::Get().MessageBox(Text(), LoadResString(kIdsAppTitle),
                          MB_OK | (AllWritten() ? MB_ICONINFORMATION : MB_ICONWARNING));
}
