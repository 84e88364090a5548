#pragma once
// The File menu's recent files, kept in the settings as they change, not only at a clean exit: a
// program that is killed still finds its last designs, and the one to reopen, at the next start.
#include <wx/filehistory.h>

#include <cstddef>
#include <string>

class PathName;
class Profile;

class RecentFiles : public wxFileHistory {
 public:
  RecentFiles(Profile& profile, size_t maxFiles, wxWindowID firstId);

  // The list as the settings hold it.
  void LoadFromSettings();
  // A path offered by a design that opened or was saved: taken when it names a design file that can be read.
  void Offer(const PathName& path);

  void AddFileToHistory(const wxString& file) override;
  void RemoveFileFromHistory(size_t i) override;
  // A menu with no recent file shows a disabled "(no recent files)" instead of an empty box.
  void AddFilesToMenu() override;
  void AddFilesToMenu(wxMenu* menu) override;

  // The id of the disabled entry of an empty list.
  static wxWindowID EmptyEntryId();

 private:
  void WriteToSettings();
  // The entry of an empty list in each menu while the list is empty, and in none once it is not.
  void ShowEmptyEntry(wxMenu* menu);

  Profile& profile_;
  bool adding_ = false;
};
