#include "ui/RecentFiles.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "platform/Profile.h"
#include "platform/wx/WxConvert.h"
#include "view/Startup.h"

namespace {

constexpr const char* kRecentSection = "Recent File List";

std::string EntryName(size_t i) { return "File" + std::to_string(i + 1); }

}  // namespace

RecentFiles::RecentFiles(Profile& profile, size_t maxFiles, wxWindowID firstId)
    : wxFileHistory(maxFiles, firstId), profile_(profile) {
  // Every entry with its folder: two designs of one name in two folders are told apart, and the first entry reads
  // as the others do.
  SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
}

void RecentFiles::LoadFromSettings() {
  // The oldest first, so that File1 ends on top; nothing is written back while reading.
  for (size_t i = static_cast<size_t>(GetMaxFiles()); i-- > 0;) {
    const std::optional<PathName> path = profile_.GetPath(kRecentSection, EntryName(i));
    if (path && !path->empty()) wxFileHistory::AddFileToHistory(PathToWx(*path));
  }
}

void RecentFiles::Offer(const PathName& path) {
  if (AcceptForRecentFiles(path.Bytes())) AddFileToHistory(PathToWx(path.Bytes()));
}

void RecentFiles::AddFileToHistory(const wxString& file) {
  // Gone before the first file comes, which would otherwise put a separator under it.
  for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext()) {
    auto* menu = static_cast<wxMenu*>(node->GetData());
    if (menu->FindItem(EmptyEntryId())) menu->Destroy(EmptyEntryId());
  }
  // A file already listed is taken out and put back on top: an empty list in between is no list to show.
  adding_ = true;
  wxFileHistory::AddFileToHistory(file);
  adding_ = false;
  WriteToSettings();
}

void RecentFiles::RemoveFileFromHistory(size_t i) {
  wxFileHistory::RemoveFileFromHistory(i);
  if (adding_) return;
  for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext())
    ShowEmptyEntry(static_cast<wxMenu*>(node->GetData()));
  WriteToSettings();
}

void RecentFiles::AddFilesToMenu() {
  for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext())
    AddFilesToMenu(static_cast<wxMenu*>(node->GetData()));
}

void RecentFiles::AddFilesToMenu(wxMenu* menu) {
  wxFileHistory::AddFilesToMenu(menu);
  ShowEmptyEntry(menu);
}

wxWindowID RecentFiles::EmptyEntryId() {
  // Outside the program's commands: the frame leaves its state alone.
  static const wxWindowID id = wxWindow::NewControlId();
  return id;
}

void RecentFiles::ShowEmptyEntry(wxMenu* menu) {
  const bool shown = menu->FindItem(EmptyEntryId()) != nullptr;
  if (GetCount() == 0 && !shown) {
    menu->Append(EmptyEntryId(), "(no recent files)")->Enable(false);
  } else if (GetCount() > 0 && shown) {
    menu->Destroy(EmptyEntryId());
  }
}

void RecentFiles::WriteToSettings() {
  for (size_t i = 0; i < static_cast<size_t>(GetMaxFiles()); ++i) {
    const std::string entry = EntryName(i);
    if (i < GetCount())
      profile_.WritePath(kRecentSection, entry, PathNameFromWx(GetHistoryFile(i)));
    else if (profile_.HasEntry(kRecentSection, entry))
      profile_.DeleteEntry(kRecentSection, entry);
  }
  profile_.Flush();
}
