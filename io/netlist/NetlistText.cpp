/*
 * Reads a netlist's text through a byte-counted line reader and splits paths into folder, name and
 * stem. Open and Rewind both reset the count and skip a byte-order mark, so a second pass sees the
 * same lines as the first.
 */
#include "io/netlist/NetlistText.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/Text.h"

bool NetlistFile::Open(const std::string& path) {
  // Closing and clearing first lets one object open a second file, with its byte count back at
  // zero.
  m_in.close();
  m_in.clear();
  m_read = 0;
  std::error_code ec;
  // A folder opens as a stream on some systems; it is no netlist.
  if (std::filesystem::is_directory(path, ec)) return false;
  m_in.open(path);
  if (!m_in.is_open()) return false;
  SkipByteOrderMark(m_in);
  return true;
}

bool NetlistFile::ReadLine(std::string& line) {
  line.clear();
  if (!m_in.is_open() || m_read >= kMaxBytes) return false;
  bool any = false;
  std::streambuf* buf = m_in.rdbuf();
  for (;;) {
    // Every byte read, the LF included, counts toward kMaxBytes; bytes past kMaxLine are dropped
    // while the rest of the line is still consumed.
    const int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof()) break;
    any = true;
    if (++m_read >= kMaxBytes) break;
    if (ch == '\n') break;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(ch));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // True when any byte was read: a last line without LF is still returned, and a blank line gives
  // true with an empty string.
  return any;
}

void NetlistFile::Rewind() {
  if (!m_in.is_open()) return;
  m_in.clear();
  m_in.seekg(0);
  SkipByteOrderMark(m_in);
  m_read = 0;
}

namespace netlist_text {

namespace {
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

std::string StemOf(const std::string& path) {
  const size_t start = NameStart(path);
  const size_t dot = path.rfind('.');
  // A dot before start lies in a folder name, so "v1.0/amp" stays whole, while "a/amp.v2.net"
  // gives "a/amp.v2".
  return dot == std::string::npos || dot < start ? path : path.substr(0, dot);
}

std::string WithExtension(const std::string& path, const std::string& ext) { return StemOf(path) + ext; }

std::string FolderOf(const std::string& path) {
  const size_t start = NameStart(path);
  return start == 0 ? std::string() : path.substr(0, start - 1);
}

std::string NameOf(const std::string& path) { return path.substr(NameStart(path)); }

int64_t ModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

}  // namespace netlist_text
