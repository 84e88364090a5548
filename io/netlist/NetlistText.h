#pragma once
// Reading the text files of a schematic netlist: bounded lines, CR LF taken as one line end, the
// file names a netlist is made of, and file names matched without regard to letter case (the
// schematic tools wrote for a file system that ignored it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputFile.h"

// One netlist text file, read line by line. A line ends at LF; a CR before it is dropped. A line
// longer than kMaxLine keeps its first kMaxLine bytes; reading stops after kMaxBytes, so a file
// that never ends (a pipe, a device) cannot keep the import busy for ever.
class NetlistFile {
 public:
  static constexpr size_t kMaxLine = 64 * 1024;
  static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

  bool Open(const std::string& path);
  bool IsOpen() const { return m_in.is_open(); }
  void Close() { m_in.close(); }
  // False at the end of the file (line then empty).
  bool ReadLine(std::string& line);
  // Back to the start for a second pass.
  void Rewind();

 private:
  InputFile m_in;
  uint64_t m_read = 0;
};

namespace netlist_text {

// The path up to the last '.' of its file name; the whole path without one. A dot in a folder
// name never counts.
std::string StemOf(const std::string& path);
// The file that goes with path: the path with the extension of its file name replaced by ext
// (".CMP"), or ext appended to a name without one. "amp.v2.net" goes with "amp.v2.CMP".
std::string WithExtension(const std::string& path, const std::string& ext);
// The folder part ("" for a bare name) and the file-name part of a path ('/' or '\').
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// The last modification time in seconds since 1970; 0 when unknown.
int64_t ModifiedTime(const std::string& path);

}  // namespace netlist_text
