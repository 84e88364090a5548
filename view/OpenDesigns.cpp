#include "view/OpenDesigns.h"

#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "Open Designs";

std::string EntryName(size_t i) { return "Design" + std::to_string(i + 1); }

}  // namespace

void WriteOpenDesigns(Profile& profile, const std::vector<std::string>& paths) {
  if (ReadOpenDesigns(profile) == paths) return;
  for (size_t i = 0; i < paths.size(); ++i) profile.WritePath(kSection, EntryName(i), PathName::FromDesktop(paths[i]));
  for (size_t i = paths.size(); profile.HasEntry(kSection, EntryName(i)); ++i) profile.DeleteEntry(kSection, EntryName(i));
  profile.Flush();
}

std::vector<std::string> ReadOpenDesigns(const Profile& profile) {
  std::vector<std::string> paths;
  for (size_t i = 0; profile.HasEntry(kSection, EntryName(i)); ++i) {
    const std::optional<PathName> path = profile.GetPath(kSection, EntryName(i));
    if (path && !path->empty()) paths.push_back(path->Bytes());
  }
  return paths;
}
