#pragma once
// Names of a list (component references, net names) looked up by hash instead of a scan, with the
// answers of the scans: the first entry of that exact name, and the first whose name equals it
// ignoring letter case as CompareNoCase1252 does. Entries are added in the list's order; an import
// keeps the index beside the list it grows, so a netlist of n names loads in time growing with n.
#include <string>
#include <unordered_map>

#include "platform/Text.h"

class NameIndex {
 public:
  // The entry at index, the list's last so far: earlier entries of the same name keep their place.
  void Add(const std::string& name, int index) {
    m_exact.emplace(name, index);
    m_folded.emplace(MakeLower1252(name), index);
  }
  void Clear() {
    m_exact.clear();
    m_folded.clear();
  }
  // The first entry of exactly this name, or -1.
  int FindExact(const std::string& name) const {
    const auto found = m_exact.find(name);
    return found == m_exact.end() ? -1 : found->second;
  }
  // The first entry of exactly this name, else the first of this name in any letter case, or -1.
  int FindAnyCase(const std::string& name) const {
    const int exact = FindExact(name);
    if (exact >= 0) return exact;
    const auto found = m_folded.find(MakeLower1252(name));
    return found == m_folded.end() ? -1 : found->second;
  }

 private:
  std::unordered_map<std::string, int> m_exact;
  std::unordered_map<std::string, int> m_folded;  // CharLower1252 of every character: CompareNoCase1252's rule
};
