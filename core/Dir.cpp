#include "core/Dir.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/QuickSort.h"
#include "platform/AtomicFile.h"
#include "platform/OtherWrites.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnsafeChars = "#$%^&;=?'\"<>/|][}{`~";

// The last part of a native path and where it starts.
size_t LastPartStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// A last part that names a file: it holds a dot and is not "." or "..".
bool LooksLikeFileName(std::string_view part) {
  return part.find('.') != std::string_view::npos && part != "." && part != "..";
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run of characters, '?' any one; ASCII letters match either case.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

PathName CDir::NativePath(const PathName& path) {
  std::string bytes = path.Bytes();
  std::replace(bytes.begin(), bytes.end(), '\\', '/');
  return PathName::FromDesktop(std::move(bytes));
}

bool CDir::FileExists(const PathName& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(NativePath(file).Fs(), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool CDir::DirectoryExists(const PathName& folder) {
  std::error_code ec;
  return fs::is_directory(NativePath(folder).Fs(), ec);
}

PathName CDir::FindFileAnyCase(const PathName& file) {
  std::error_code ec;
  const std::string native = NativePath(file).Bytes();
  if (file.empty() || fs::exists(native, ec)) return file;
  const size_t start = LastPartStart(native);
  const std::string folder = native.substr(0, start);
  // Letter case by character, as the names are UTF-8: byte by byte, "Ú" would match "Ê" and "ö" miss "Ö".
  const std::string wanted = native.substr(start);
  const std::string name = MakeUpperUtf8(wanted);
  std::string best;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // A name that is no UTF-8 (Windows-1252 bytes from an old archive) is matched by the byte rule as well.
    const bool same = MakeUpperUtf8(candidate) == name || (CompareNoCase1252(candidate, wanted) == 0 &&
                                                           (!IsUtf8(candidate) || !IsUtf8(wanted)));
    if (same && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? file : PathName::FromDesktop(folder + best);
}

bool CDir::IsSameFile(const PathName& a, const PathName& b) {
  if (a.empty() || b.empty()) return false;
  const fs::path pa = NativePath(a).Fs(), pb = NativePath(b).Fs();
  std::error_code ec;
  if (fs::equivalent(pa, pb, ec) && !ec) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(pa, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(pb, ec), ec);
  return ca == cb;
}

bool CDir::RenameFile(const PathName& from, const PathName& to) {
  if (!FileExists(from)) return false;
  return RenameWithoutReplacing(NativePath(from).Bytes(), NativePath(to).Bytes());
}

bool CDir::MakeDirectory(const PathName& path) {
  const std::string folder = NewFolderPath(GetFolder(NativePath(path))).Bytes();
  if (folder.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  return !ec && fs::is_directory(folder, ec);
}

PathName CDir::NewFolderPath(const PathName& wanted) {
  // Only the names it makes are cleaned: a folder that is there ("R&D") is used as it is named, not
  // beside it as "R D".
  const std::string native = NativePath(wanted).Bytes();
  std::string made;
  bool existing = true;
  size_t start = 0;
  while (true) {
    const size_t slash = native.find('/', start);
    const std::string part = native.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (existing && !part.empty() && part != "." && part != "..") {
      std::error_code ec;
      existing = fs::exists(made + part, ec);
    }
    made += existing ? part : CleanFileName(PathName::FromDesktop(part), true).Bytes();
    if (slash == std::string::npos) break;
    made += '/';
    start = slash + 1;
  }
  return PathName::FromDesktop(std::move(made));
}

PathName CDir::CleanFileName(const PathName& name, bool keepColon) {
  std::string s = name.Bytes();
  for (char& c : s)
    if (kUnsafeChars.find(c) != std::string_view::npos || (c == ':' && !keepColon)) c = ' ';
  return PathName::FromDesktop(std::move(s));
}

PathName CDir::GetFolder(const PathName& path) {
  std::string p = NativePath(path).Bytes();
  const size_t start = LastPartStart(p);
  if (LooksLikeFileName(std::string_view(p).substr(start)) && start > 0) {
    if (start == 1)
      p = "/";  // a file in the root folder
    else
      p.resize(start - 1);
  }
  // Else a bare name (nothing before it) or a folder itself.
  return PathName::FromDesktop(std::move(p));
}

PathName CDir::GetFolderName(const PathName& path) {
  const std::string folder = GetFolder(path).Bytes();
  return PathName::FromDesktop(folder.substr(LastPartStart(folder)));
}

PathName CDir::GetFileTitle(const PathName& path) {
  const std::string p = NativePath(path).Bytes();
  std::string title = p.substr(LastPartStart(p));
  // A drive letter only counts at the very start ("C:Board.pcb"); ':' is an ordinary character
  // in a Linux file name.
  if (LastPartStart(p) == 0 && title.size() >= 2 && title[1] == ':' &&
      ((title[0] >= 'A' && title[0] <= 'Z') || (title[0] >= 'a' && title[0] <= 'z')))
    title.erase(0, 2);
  const size_t dot = title.rfind('.');
  if (dot != std::string::npos) title.resize(dot);
  return PathName::FromDesktop(std::move(title));
}

std::string CDir::GetExtension(const PathName& path) {
  const std::string p = NativePath(path).Bytes();
  const size_t start = LastPartStart(p);
  const size_t dot = p.rfind('.');
  return dot == std::string::npos || dot < start ? std::string() : p.substr(dot);
}

void CDir::SetDirectory(const std::string& path) {
  directory_ = path;
  std::error_code ec;
  fs::current_path(NativePath(PathName::FromDesktop(path)).Fs(), ec);
}

bool CDir::ListFiles(const std::string& pattern, std::vector<std::string>* out) const {
  if (out) out->clear();
  const std::string native = NativePath(PathName::FromDesktop(pattern)).Bytes();
  const size_t start = LastPartStart(native);
  std::string namePattern = native.substr(start);
  if (namePattern.empty()) return false;
  if (namePattern == "*.*") namePattern = "*";  // also names without a dot, as the pattern always meant

  fs::path folder = start == 0 ? fs::path(".") : fs::path(start == 1 ? std::string("/") : native.substr(0, start - 1));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  std::string prefix;
  if (fullPath_) {
    prefix = fs::absolute(folder, ec).lexically_normal().string();
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
  }

  // The search lists "." and ".." first, as the program's listings always had them (not in the
  // root folder).
  std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
  const fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
  if (ec || canonicalFolder != canonicalFolder.root_path()) {
    entries.emplace_back(".", true);
    entries.emplace_back("..", true);
  }
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    entries.emplace_back(it->path().filename().string(), it->is_directory(typeError));
  }

  bool found = false;
  for (const auto& [name, isFolder] : entries) {
    if (!WildcardMatch(namePattern, name)) continue;
    found = true;
    if (name == ".") continue;
    if (isFolder && !includeFolders_) continue;
    // The name is cut before its last '.' (a dot in the folder is no extension), except "..": cut,
    // it would name this folder instead of its parent. A name that is all extension (".hidden")
    // leaves nothing and is not listed, with or without its folder.
    std::string title = name;
    if (!keepExtension_ && name != "..") title.resize(std::min(title.size(), name.rfind('.')));
    if (!title.empty() && out) out->push_back(prefix + title);
  }
  return found;
}

void CDir::SortStrings(std::vector<std::string>* array, int lo, int hi) {
  if (!array || array->empty()) return;
  lo = std::max(lo, 0);
  hi = std::min(hi, static_cast<int>(array->size()) - 1);
  MiddleQuickSort(
      *array, lo, hi, [](const std::string& s) -> const std::string& { return s; },
      [](const std::string& x, const std::string& y) { return x < y; });
}

bool CDir::DeleteFileIfExists(const PathName& path) {
  if (!FileExists(path)) return true;
  std::error_code ec;
  return DeleteFileByName(NativePath(path).Bytes(), ec) && !ec;
}
