#include "io/OutputFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Dir.h"
#include "core/StringTable.h"

namespace fs = std::filesystem;

std::string SafeFileNamePart(std::string_view name) {
  std::string s;
  s.reserve(name.size());
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') {
      s += '_';
    } else {
      s += ch;
    }
  }
  // No "..": a run of dots becomes one.
  std::string out;
  for (char ch : s) {
    if (ch == '.' && !out.empty() && out.back() == '.') continue;
    out += ch;
  }
  if (out == ".") out = "_";
  return out;
}

std::string GerberSafeText(std::string_view text) {
  std::string s = SafeFileNamePart(text);
  for (char& c : s)
    if (c == '*' || c == '%') c = '_';
  return s;
}

std::string ResolveOutputFolder(const std::string& directory, const std::string& defaultFolder,
                                const std::string& designPath) {
  // A drive path ("A:\", the old default) names no folder here: such a job writes where an
  // empty one does.
  const bool drive = directory.size() >= 2 && directory[1] == ':' &&
                     ((directory[0] >= 'A' && directory[0] <= 'Z') || (directory[0] >= 'a' && directory[0] <= 'z'));
  const std::string dir = CDir::NativePath(directory.empty() || drive ? defaultFolder : directory);
  if (!dir.empty() && dir[0] == '/') return dir;
  const std::string design = CDir::NativePath(designPath);
  const size_t slash = design.rfind('/');
  if (slash == std::string::npos) return {};
  return design.substr(0, slash + 1) + dir;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool MakeOutputFolder(const std::string& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string* error) {
  const std::string bytes = ToCrLf(text);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok && error) *error = LoadResString(621) + path;
  return ok;
}
