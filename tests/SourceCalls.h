#pragma once
// For the tests that list the callers of a function from the program's own sources: how often a pattern stands in
// each source file of the program's folders, by the file's path from the source root.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "TestPaths.h"

// Files whose path starts with skipPrefix are left out (the function itself); headers count with includeHeaders.
inline std::map<std::string, int> CallsPerSourceFile(const std::regex& call, const std::string& skipPrefix,
                                                     bool includeHeaders) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  std::map<std::string, int> found;
  for (const char* folder :
       {"app", "core", "dialogs", "document", "edit", "engines", "io", "model", "nets", "platform", "ui", "view"}) {
    if (!fs::is_directory(root / folder)) {
      found[std::string(folder) + "/ (missing)"] = -1;
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && !(includeHeaders && ext == ".h")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (!skipPrefix.empty() && file.rfind(skipPrefix, 0) == 0) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      const auto n = std::distance(std::sregex_iterator(s.begin(), s.end(), call), std::sregex_iterator());
      if (n > 0) found[file] = static_cast<int>(n);
    }
  }
  return found;
}
