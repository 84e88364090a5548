/*
 * Keeps the paths of open designs in the "Open Designs" settings section as entries named "Design"
 * plus a decimal number, read back in number order. WriteOpenDesigns swaps in a whole list at once
 * and flushes. OpenDesignsRecord instead writes, rewrites or deletes one entry per design and
 * leaves the flush to flushSoon. Its first Set clears the entries a former run left, through
 * ForgetFormerRun, before numbering its own from 1.
 */
#include "view/OpenDesigns.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/PathName.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "Open Designs";
constexpr const char* kPrefix = "Design";

std::string EntryName(uint64_t number) { return kPrefix + std::to_string(number); }

// The number of an entry "Design<n>"; none for another name.
bool EntryNumber(const std::string& name, uint64_t* number) {
  const size_t prefix = std::char_traits<char>::length(kPrefix);
  // A name of only the prefix, or with more than 18 digits, is refused, so the value always fits
  // in uint64_t: 18 nines is below 2^64. "Design12" gives 12, while "Design" and "Design1x" give
  // false.
  if (name.size() <= prefix || name.size() > prefix + 18 || name.compare(0, prefix, kPrefix) != 0) return false;
  uint64_t n = 0;
  for (size_t i = prefix; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  *number = n;
  return true;
}

// The section's entries by their numbers, in order.
std::vector<std::pair<uint64_t, std::string>> Entries(const Profile& profile) {
  std::vector<std::pair<uint64_t, std::string>> entries;
  for (const std::string& name : profile.GetEntries(kSection)) {
    uint64_t number = 0;
    if (EntryNumber(name, &number)) entries.emplace_back(number, name);
  }
  // Pairs sort by number first, so "Design10" follows "Design9", which plain text order would not
  // do.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

void WriteOpenDesigns(Profile& profile, const std::vector<std::string>& paths) {
  // An unchanged list skips the deletes, the writes and the flush.
  if (ReadOpenDesigns(profile) == paths) return;
  // Every numbered entry goes first, so a shorter list leaves no stale higher numbers; the new
  // entries are numbered 1 to n in list order.
  for (const auto& [number, name] : Entries(profile)) profile.DeleteEntry(kSection, name);
  for (size_t i = 0; i < paths.size(); ++i) profile.WritePath(kSection, EntryName(i + 1), PathName::FromDesktop(paths[i]));
  profile.Flush();
}

std::vector<std::string> ReadOpenDesigns(const Profile& profile) {
  std::vector<std::string> paths;
  for (const auto& [number, name] : Entries(profile)) {
    const std::optional<PathName> path = profile.GetPath(kSection, name);
    // Entries with no path, or an empty one, are skipped.
    if (path && !path->empty()) paths.push_back(path->Bytes());
  }
  return paths;
}

OpenDesignsRecord::OpenDesignsRecord(Profile& profile, std::function<void()> flushSoon)
    : profile_(profile), flushSoon_(std::move(flushSoon)) {}

void OpenDesignsRecord::ForgetFormerRun() {
  if (started_) return;
  started_ = true;
  const auto former = Entries(profile_);
  for (const auto& [number, name] : former) profile_.DeleteEntry(kSection, name);
  // The flush is asked for only when a former entry was actually deleted.
  if (!former.empty() && flushSoon_) flushSoon_();
}

void OpenDesignsRecord::Set(const void* design, const std::string& path) {
  if (path.empty()) {
    Remove(design);
    return;
  }
  ForgetFormerRun();
  // The Entry is built only for a new design, and next_ grows only then, so a number is never
  // reused after Remove: A gets 1, B gets 2, A closes, and C gets 3.
  const auto [at, added] = entries_.try_emplace(design, Entry{next_ + 1, path});
  if (added) {
    ++next_;
  } else if (at->second.path == path) {
    return;
  } else {
    at->second.path = path;
  }
  profile_.WritePath(kSection, EntryName(at->second.number), PathName::FromDesktop(path));
  if (flushSoon_) flushSoon_();
}

void OpenDesignsRecord::Remove(const void* design) {
  const auto at = entries_.find(design);
  if (at == entries_.end()) return;
  profile_.DeleteEntry(kSection, EntryName(at->second.number));
  entries_.erase(at);
  if (flushSoon_) flushSoon_();
}
