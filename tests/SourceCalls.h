#pragma once
// For the tests that list the callers of a function from the program's own sources: how often a pattern stands in
// each source file the build compiles (and each header beside one), by the file's path from the source root, and the
// check that a table of walks covers every file that calls. Comments are left out; strings are not cut at "//".
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "SourceTree.h"

// A line that matches definition (the function's own, when given) is left out, and so are files whose path starts
// with skipPrefix (the function itself); headers count with includeHeaders. Empty in the sanitizer build, where
// ExpectEveryCallerWalked checks nothing: the walks still run there.
inline std::map<std::string, int> CallsPerSourceFile(const std::regex& call, const std::string& skipPrefix,
                                                     bool includeHeaders, const std::regex* definition = nullptr) {
  std::map<std::string, int> found;
  if (!source_tree::kScansRun) return found;
  for (const auto& [file, text] : source_tree::ProgramSources()) {
    const bool header = !file.ends_with(".cpp") && !file.ends_with(".cc") && !file.ends_with(".cxx") &&
                        !file.ends_with(".c");
    if (header && !includeHeaders) continue;
    if (!skipPrefix.empty() && file.rfind(skipPrefix, 0) == 0) continue;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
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
  if (!source_tree::kScansRun) return;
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
