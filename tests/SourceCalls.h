#pragma once
// For the tests that list the callers of a function from the program's own sources: how often a pattern stands in
// each source file of the program, by the file's path from the source root, and the check that a table of walks
// covers every file that calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "TestPaths.h"

// Every folder of the source root but tests, benchmarks, build trees and hidden ones; text after "//" on a line is
// left out, and so is a line that matches definition (the function's own, when given). Files whose path starts
// with skipPrefix are left out (the function itself); headers count with includeHeaders.
inline std::map<std::string, int> CallsPerSourceFile(const std::regex& call, const std::string& skipPrefix,
                                                     bool includeHeaders, const std::regex* definition = nullptr) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  std::map<std::string, int> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name.starts_with(".") || name.starts_with("build") || name == "tests" || name == "bench")
        it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && !(includeHeaders && ext == ".h")) continue;
    const std::string file = fs::relative(it->path(), root).generic_string();
    if (!skipPrefix.empty() && file.rfind(skipPrefix, 0) == 0) continue;
    std::ifstream in(it->path());
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find("//"));
      if (definition && std::regex_search(line, *definition)) continue;
      const auto n = std::distance(std::sregex_iterator(line.begin(), line.end(), call), std::sregex_iterator());
      if (n > 0) found[file] += static_cast<int>(n);
    }
  }
  return found;
}

// Each file that calls has a walk written for as many calls as it has (walks maps a file to an entry with `calls`),
// and each walk's file still calls. `what` says what the calls do.
template <class Walks>
void ExpectEveryCallerWalked(const std::map<std::string, int>& calls, const Walks& walks, const std::string& what) {
  for (const auto& [file, count] : calls) {
    const auto it = walks.find(file);
    if (it == walks.end()) {
      ADD_FAILURE() << file << " " << what << " (" << count << " calls) and is not walked here";
    } else {
      EXPECT_EQ(it->second.calls, count) << file << ": calls added or gone since the walk was written";
    }
  }
  for (const auto& entry : walks) EXPECT_EQ(calls.count(entry.first), 1u) << entry.first << ": no longer " << what;
}
