/*
 * Builds typed settings (integers, booleans, paths) on the text calls each store provides. Every
 * typed read goes through GetString and every write through WriteString, so each store keeps the
 * same text: "%d", "TRUE"/"FALSE" and raw path bytes. MemoryProfile keeps a std::map of sections
 * to entries, so GetEntries lists names sorted by byte value rather than in the order they were
 * written.
 */
#include "platform/Profile.h"

#include "platform/Text.h"

bool IsWholeNumberSetting(const std::string& s) {
  const std::string t = Trim(s);
  // A lone sign is skipped before the digit check, so "+" or "-" alone reaches i == t.size() and
  // is refused, as are empty and all-blank values.
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

int Profile::GetInt(const std::string& section, const std::string& entry, int def) const {
  const std::string value = GetString(section, entry, std::string());
  if (!IsWholeNumberSetting(value)) return def;
  return AtoI(value);  // saturates when out of range
}

void Profile::WriteInt(const std::string& section, const std::string& entry, int value) {
  WriteString(section, entry, StrFormat("%d", value));
}

bool Profile::GetBool(const std::string& section, const std::string& entry, bool def) const {
  const std::string value = GetString(section, entry, std::string());
  // The match is exact and case-sensitive: "true" or " TRUE" gives the default.
  if (value == "TRUE") return true;
  if (value == "FALSE") return false;
  return def;
}

void Profile::WriteBool(const std::string& section, const std::string& entry, bool value) {
  WriteString(section, entry, value ? "TRUE" : "FALSE");
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& entry,
                                     const std::string& def) const {
  const auto s = values_.find(section);
  if (s == values_.end()) return def;
  const auto e = s->second.find(entry);
  return e == s->second.end() ? def : e->second;
}

void MemoryProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  values_[section][entry] = value;
}

bool MemoryProfile::HasEntry(const std::string& section, const std::string& entry) const {
  const auto s = values_.find(section);
  return s != values_.end() && s->second.count(entry) != 0;
}

void MemoryProfile::DeleteEntry(const std::string& section, const std::string& entry) {
  const auto s = values_.find(section);
  if (s == values_.end()) return;
  s->second.erase(entry);
  // A section left with no entries is removed too, so its name no longer appears in values_.
  if (s->second.empty()) values_.erase(s);
}

std::vector<std::string> MemoryProfile::GetEntries(const std::string& section) const {
  std::vector<std::string> names;
  const auto s = values_.find(section);
  if (s == values_.end()) return names;
  names.reserve(s->second.size());
  for (const auto& [name, value] : s->second) names.push_back(name);
  return names;
}

std::optional<PathName> Profile::GetPath(const std::string& section, const std::string& entry) const {
  // HasEntry is asked first because GetString's empty default cannot tell a missing entry from one
  // holding an empty path.
  if (!HasEntry(section, entry)) return std::nullopt;
  return PathName::FromDesktop(GetString(section, entry, std::string()));
}

void Profile::WritePath(const std::string& section, const std::string& entry, const PathName& path) {
  WriteString(section, entry, path.Bytes());
}
