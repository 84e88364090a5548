#include "ui/RecentFiles.h"

#include "platform/Profile.h"
#include "platform/wx/WxConvert.h"
#include "view/Startup.h"

namespace {

constexpr const char* kRecentSection = "Recent File List";

std::string EntryName(size_t i) { return "File" + std::to_string(i + 1); }

}  // namespace

RecentFiles::RecentFiles(Profile& profile, size_t maxFiles, wxWindowID firstId)
    : wxFileHistory(maxFiles, firstId), profile_(profile) {}

void RecentFiles::LoadFromSettings() {
  // The oldest first, so that File1 ends on top; nothing is written back while reading.
  for (size_t i = static_cast<size_t>(GetMaxFiles()); i-- > 0;) {
    const std::string path = profile_.GetString(kRecentSection, EntryName(i), "");
    if (!path.empty()) wxFileHistory::AddFileToHistory(PathToWx(path));
  }
}

void RecentFiles::Offer(const std::string& path) {
  if (AcceptForRecentFiles(path)) AddFileToHistory(PathToWx(path));
}

void RecentFiles::AddFileToHistory(const wxString& file) {
  wxFileHistory::AddFileToHistory(file);
  WriteToSettings();
}

void RecentFiles::RemoveFileFromHistory(size_t i) {
  wxFileHistory::RemoveFileFromHistory(i);
  WriteToSettings();
}

void RecentFiles::WriteToSettings() {
  for (size_t i = 0; i < static_cast<size_t>(GetMaxFiles()); ++i) {
    const std::string entry = EntryName(i);
    if (i < GetCount())
      profile_.WriteString(kRecentSection, entry, PathFromWx(GetHistoryFile(i)));
    else if (profile_.HasEntry(kRecentSection, entry))
      profile_.DeleteEntry(kRecentSection, entry);
  }
  profile_.Flush();
}
