#pragma once
// The program's own sources as the tests that read them see them: every file the build compiles (its list is
// written by the build, tests/CMakeLists.txt), every header in a folder that holds one and every file of the
// checkout they include, with their comments blanked. Read once per test program.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace source_tree {

// Comments become spaces, so that line numbers stay; strings, characters and raw strings are kept as they stand
// and a "//" inside one ("file://") cuts nothing.
inline std::string WithoutComments(const std::string& text) {
  std::string out = text;
  const size_t n = text.size();
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < n) {
    const char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      size_t end = i;
      // A line comment goes on past a backslash at the line's end.
      while (end < n && !(text[end] == '\n' && (end == 0 || text[end - 1] != '\\'))) ++end;
      blank(i, end);
      i = end;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      const size_t end = close == std::string::npos ? n : close + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_') ||
                text[i - 1] == 'u' || text[i - 1] == 'U' || text[i - 1] == 'L' || text[i - 1] == '8')) {
      const size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open + 1);
      i = end == std::string::npos ? n : end + close.size();
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      // A quote after a digit is a digit separator (1'000), not a character.
      size_t k = i + 1;
      while (k < n && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// By path from the source root, with comments blanked.
using Sources = std::map<std::string, std::string>;

// A file the build made (a folder between it and the root holds the CMakeCache.txt of a build tree), whatever the
// folder is called.
inline bool InBuildOutput(const std::filesystem::path& file, const std::filesystem::path& root) {
  for (std::filesystem::path folder = file.parent_path(); folder != root && folder.has_relative_path();
       folder = folder.parent_path())
    if (std::filesystem::exists(folder / "CMakeCache.txt")) return true;
  return false;
}

inline Sources ReadProgramSources() {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  std::set<fs::path> files;
  std::set<fs::path> folders;
  std::ifstream list(KYRAX_COMPILED_SOURCES);
  for (std::string line; std::getline(list, line);) {
    if (line.empty()) continue;
    fs::path file = fs::path(line);
    if (file.is_relative()) file = root / file;
    file = file.lexically_normal();
    if (!fs::is_regular_file(file)) continue;
    files.insert(file);
    folders.insert(file.parent_path());
  }
  static const std::set<std::string> headers = {".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp"};
  for (const fs::path& folder : folders)
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file() && headers.count(e.path().extension().string())) files.insert(e.path());
  // And every file of the checkout they include, wherever it stands: a header-only folder too.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  Sources sources;
  std::vector<fs::path> pending(files.begin(), files.end());
  while (!pending.empty()) {
    const fs::path file = pending.back();
    pending.pop_back();
    const std::string key = fs::relative(file, root).generic_string();
    if (sources.count(key) || InBuildOutput(file, root)) continue;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (line.find("include") == std::string::npos || !std::regex_search(line, m, include)) continue;
      for (const fs::path& base : {file.parent_path(), root}) {
        const fs::path found = (base / m[1].str()).lexically_normal();
        if (fs::is_regular_file(found) && !fs::relative(found, root).empty() &&
            *fs::relative(found, root).begin() != "..") {
          pending.push_back(found);
          break;
        }
      }
    }
    sources[key] = WithoutComments(text.str());
  }
  return sources;
}

// Reading the sources as text finds nothing more under the sanitizers and takes many times longer: the tests that
// do it run in the plain build only.
#ifdef KYRAX_SANITIZED
inline constexpr bool kScansRun = false;
#else
inline constexpr bool kScansRun = true;
#endif

// The same, read once.
inline const Sources& ProgramSources() {
  static const Sources sources = ReadProgramSources();
  return sources;
}

}  // namespace source_tree
