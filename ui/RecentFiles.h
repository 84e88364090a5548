#pragma once
// The File menu's recent files, kept in the settings as they change, not only at a clean exit: a
// program that is killed still finds its last designs, and the one to reopen, at the next start.
#include <wx/filehistory.h>

#include <cstddef>
#include <string>

class Profile;

class RecentFiles : public wxFileHistory {
 public:
  RecentFiles(Profile& profile, size_t maxFiles, wxWindowID firstId);

  // The list as the settings hold it.
  void LoadFromSettings();
  // A path offered by a design that opened or was saved: taken when it names a design file that can be read.
  void Offer(const std::string& path);

  void AddFileToHistory(const wxString& file) override;
  void RemoveFileFromHistory(size_t i) override;

 private:
  void WriteToSettings();

  Profile& profile_;
};
