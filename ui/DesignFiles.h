#pragma once
// The program's ways to a design window: File/New, File/Open, the recent files, a design named on the command line
// and files dropped on the frame. Every open by path comes here, so each way ends the same: one window per file,
// its board view holding the keys and its planes filled.
#include <string>
#include <vector>

class CKyraxDoc;
class CMainFrame;
class CommandTarget;
class wxFileHistory;
struct DocEnvironment;

class DesignFiles {
 public:
  DesignFiles(CMainFrame& frame, const DocEnvironment& env, wxFileHistory& recentFiles)
      : frame_(frame), env_(env), recentFiles_(recentFiles) {}

  // A design file in a window of its own; one already open comes to the front. Null when it could not be read
  // (the user has been told why).
  CKyraxDoc* OpenDocumentFile(const std::string& path);
  // File/New, File/Open and the recent-file entries.
  void RegisterCommands(CommandTarget& target);
  // The start after a crash: of the designs then open (as the settings kept them, ReadOpenDesigns, read before any
  // design opens), those whose newest backup is newer than their file are named in one box, and the backups of
  // those the user ticks open. The designs named, whatever the answer: the box has asked about them.
  std::vector<std::string> OpenDesignsOfACrash(const std::vector<std::string>& openAtCrash);

 private:
  void ReportOpenFailure(const std::string& path);
  // The question at the open of a design (path) whose backup newer is newer than it: true to open the backup.
  bool OfferNewerBackup(const CKyraxDoc& doc, const std::string& path, const std::string& newer);

  CMainFrame& frame_;
  const DocEnvironment& env_;
  wxFileHistory& recentFiles_;
};
