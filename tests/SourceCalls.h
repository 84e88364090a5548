#pragma once
// For the tests that list the callers of a function from the program's own sources: how often a function is named in
// each source file the build compiles and each header (SourceTree.h), by the file's path from the source root, and
// the check that a table of walks covers every file that names it. Comments are left out; strings are not cut at
// "//". Such a scan sees names, not what the calls do: a wrapper's callers, or a call replaced by another in a file
// that keeps its count, pass it. The tests that use it skip it in the sanitizer build (source_tree::kScansRun).
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "SourceTree.h"

// Every mention of the function's name counts, called or not (std::transform(..., F), &F, a macro). A line that
// matches declaration (the function's own declarations and definition) is left out; nothing else is.
inline std::map<std::string, int> CallsPerSourceFile(const std::string& name, const std::regex& declaration) {
  const std::regex mention("\\b" + name + "\\b");
  std::map<std::string, int> found;
  for (const auto& [file, text] : source_tree::ProgramSources()) {
    if (text.find(name) == std::string::npos) continue;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.find(name) == std::string::npos || std::regex_search(line, declaration)) continue;
      const auto n = std::distance(std::sregex_iterator(line.begin(), line.end(), mention), std::sregex_iterator());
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
