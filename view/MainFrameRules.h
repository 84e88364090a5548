#pragma once
// The main frame's rules that need no window: its status panes, its title, the file dialogs of
// its commands and the addresses its Help entries open.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Shell.h"

struct StatusPane {
  unsigned id;             // 0: the message pane, which stretches
  const char* sizingText;  // sizes the pane; the board view writes the live value
};
inline constexpr int kStatusPaneCount = 8;
const std::array<StatusPane, kStatusPaneCount>& GetStatusPanes();

// "Kyrax PCB" with no design active, else "Kyrax PCB - [" + the document's title + "]".
std::string FrameTitle(const std::string& appName, const std::string* activeDocTitle);

// What a design window's tab is made from: the design file ("" before it has one), the file an imported
// design came from, and whether the design has changes.
struct DesignTabSource {
  PathName path;
  PathName importedFrom;
  bool modified = false;
};
// The tabs' texts, as file-system bytes: the design's file name, else the title of the file it was
// imported from, else "Untitled"; where two tabs would read the same, each is followed by as much of its
// folder as tells them apart ("board.PCB (rev a)"); a changed design's tab ends in "*".
std::vector<std::string> DesignTabTexts(const std::vector<DesignTabSource>& tabs);
// A tab text (UTF-8) no wider than maxWidth as `width` measures it: a longer one loses its middle to an ellipsis,
// so that its start and its end (the extension, the changed mark) stay readable; never a character cut in two.
std::string FitTabText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& width);

// A fixed folder that named a drive ("C:\KYRAX\PROJ") as a folder under the user's data folder
// (which stands for drive C:), letter case kept ("<userData>/KYRAX/PROJ").
std::string DriveFolderUnder(const std::string& drivePath, const std::string& userData);

// The frame's open-a-file commands: the three DOS imports and Open Backup; false for any other id.
bool FrameFileRequest(unsigned id, const std::string& backupDirectory, const std::string& userData,
                      FileDialogRequest* request);

// Where the DOS imports look for the DOS program's configuration file "DOS_700.CNF", first match
// wins: the program folder, the program's data folders (core/DataFile.h), the user's data folder.
std::vector<std::string> DosConfigFolders(const std::string& programFolder, const std::string& userData);
// The folder the DOS component imports start in.
std::string DosSymbolFolder(const std::string& userData);

// The product's web site and the update history on the download server (server without a
// trailing slash; empty: the maker's server).
extern const char* const kWebsiteAddress;
extern const char* const kDownloadServer;
std::string UpdateHistoryAddress(const std::string& server);

// What Remote Help says instead of starting a remote-support program.
extern const char* const kRemoteHelpUnavailable;

// What the user is told when a file did not open; empty when nothing is said (a design file and a
// DOS import that could read its file have said why themselves, or the user cancelled them).
std::string OpenFailureMessage(const std::string& path, bool readable);
