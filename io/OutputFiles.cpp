#include "io/OutputFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "platform/Text.h"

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

std::string JobOutputFolder(const std::string& directory, const std::string& defaultFolder,
                            const std::string& designPath, std::string& error) {
  std::string folder = ResolveOutputFolder(directory, defaultFolder, designPath);
  if (folder.empty()) error = LoadResString(621) + directory;
  return folder;
}

std::string RecordTitle(const std::string& designPath, const std::string& recordName) {
  std::string title = CDir::GetFileTitle(designPath);
  const size_t a = title.find_first_not_of(" \t\r\n");
  title = a == std::string::npos ? std::string() : title.substr(a, title.find_last_not_of(" \t\r\n") - a + 1);
  title += "_" + recordName;
  for (char& c : title)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return title;
}

std::string FormatInchDigits(double v, int decimals, bool negative) {
  const std::string s = StrFormat("%*.*f", decimals + 3, decimals, v < 0 ? -v : v);
  const size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  whole.erase(0, whole.find_first_not_of(' '));
  if (whole == "0") whole.clear();
  return (negative ? "-" : "") + whole + s.substr(dot + 1);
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

namespace {

bool WriteBytes(const std::string& path, std::string_view bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok && error) *error = LoadResString(621) + path;
  return ok;
}

bool MakeFolderOf(const std::string& path, std::string* error) {
  const std::string folder = fs::path(path).parent_path().string();
  if (!folder.empty() && !MakeOutputFolder(folder)) {
    if (error) *error = LoadResString(621) + path;
    return false;
  }
  return true;
}

}  // namespace

bool WriteTextFile(const std::string& path, std::string_view text, std::string* error) {
  return WriteBytes(path, ToCrLf(text), error);
}

bool WriteOutputFile(const std::string& path, std::string_view text, std::string* error) {
  return MakeFolderOf(path, error) && WriteTextFile(path, text, error);
}

bool WriteOutputBytes(const std::string& path, std::string_view bytes, std::string* error) {
  return MakeFolderOf(path, error) && WriteBytes(path, bytes, error);
}
