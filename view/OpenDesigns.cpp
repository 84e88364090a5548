#include "view/OpenDesigns.h"

#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "Open Designs";

std::string EntryName(size_t i) { return "Design" + std::to_string(i + 1); }

}  // namespace

void WriteOpenDesigns(Profile& profile, const std::vector<std::string>& paths) {
  if (ReadOpenDesigns(profile) == paths) return;
  for (size_t i = 0; i < paths.size(); ++i) profile.WriteString(kSection, EntryName(i), paths[i]);
  for (size_t i = paths.size(); profile.HasEntry(kSection, EntryName(i)); ++i) profile.DeleteEntry(kSection, EntryName(i));
  profile.Flush();
}

std::vector<std::string> ReadOpenDesigns(const Profile& profile) {
  std::vector<std::string> paths;
  for (size_t i = 0; profile.HasEntry(kSection, EntryName(i)); ++i) {
    std::string path = profile.GetString(kSection, EntryName(i), "");
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}
