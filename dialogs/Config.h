#pragma once
// The user's settings: the pages "Files" and "Start-up" of the settings sheet, kept for the whole
// run by the main frame and read directly by the rest of the program. The pages read the settings
// store once, when the program starts, and write it only when the user confirms the sheet.
//
// Stored paths written for another system ("C:\TEMP", "Template\Template1.PCB") are taken as
// paths under the user's data folder, which stands for the root of drive C:. Paths keep their case.
#include <string>
#include <vector>

#include "platform/Profile.h"

inline constexpr const char* kSectionFiles = "Files";
inline constexpr const char* kSectionStartUp = "Start-up";

// $XDG_DATA_HOME/kyrax-pcb, or ~/.local/share/kyrax-pcb.
std::string UserDataFolder();
// The user's own copy of a library file the program ships (core/DataFile.h), in the "Library"
// folder of the user's data folder: the library's changes and state are written there. Empty for
// a library that is not shipped, which is written where it is.
std::string LibraryCopyPath(const std::string& library, const std::string& userData);
// A stored path as a native one: a drive ("C:\", "d:/") becomes userData, '\' becomes '/'.
std::string SettingsPathToNative(const std::string& stored, const std::string& userData);
// As SettingsPathToNative; a relative path is taken from userData too, as it was taken from the
// root of drive C:.
std::string ResolveSettingsPath(const std::string& stored, const std::string& userData);

// Where the repair of missing folders and files looks.
struct ConfigFolders {
  std::string programFolder;            // the folder of the program file
  std::string userData;                 // stands for drive C:
  std::vector<std::string> dataFolders;  // the program's data folders, first match wins
  // The running program's folders: GetExeFolder, UserDataFolder and the data folders of
  // FindDataFile.
  static ConfigFolders Default();
};

class CConfigFiles {
 public:
  static constexpr int kMinBackupFiles = 0, kMaxBackupFiles = 20;
  static constexpr int kMinBackupInterval = 1, kMaxBackupInterval = 60;

  // The defaults, with the backup folder under userData.
  explicit CConfigFiles(const std::string& userData = UserDataFolder());

  // Reads section "Files" (missing entries keep the defaults, numbers are clamped), repairs the
  // folders and files that do not exist, and remembers the library as the previous one.
  void Load(const Profile& profile, const ConfigFolders& folders);
  // Writes the eight entries of section "Files" (when the write flag is set).
  void Save(Profile& profile) const;

  // OK or Apply: true when the library entry differs from the previous one, which the caller then
  // loads (the main frame's library reload); the entry becomes the previous one.
  bool ApplyLibrary();
  // Cancel: sets the library entry back to the previous one. The library already loaded stays.
  void CancelLibrary();
  // Where a design's backups may lie: the backup folder set (empty: the design's own folder), and the fallback a run
  // wrote into when that folder was not there at its start (a drive mounted later).
  std::vector<std::string> BackupFoldersSearched() const;

  std::string m_strProgramFolder;  // given by the sheet
  std::string m_strPrevLibrary;    // the library entry when loaded or last applied
  bool m_bWriteRegistry = true;

  bool m_bBackupsAutomatic = true;        // "Backups Automatic"
  std::string m_strBackupDirectory;       // "Backup Directory", by default <userData>/TEMP
  int m_nBackupMaxFiles = 10;             // "Backup Max. Files", 0..20
  int m_nBackupIntervalTime = 5;          // "Backup Interval Time", minutes, 1..60
  std::string m_strPcbDirectory = "Project";                  // "PCB Directory"
  std::string m_strNetlistDirectory = "Project";              // "Netilst Directory"
  std::string m_strDefaultTemplate = "Template\\Template1.PCB";  // "Default Temlate"
  std::string m_strLibrary;                                   // "Library V10"

 private:
  void Repair(const ConfigFolders& folders);
  // A folder stored in the settings that was not there at the start (a drive not mounted yet): the run uses its
  // fallback, and the settings keep the folder stored unless the user chooses another.
  struct FallenBack {
    std::string CConfigFiles::*folder;
    std::string stored;
    std::string fallback;
  };
  std::vector<FallenBack> m_fallenBack;
  std::string m_strBackupFallback;
};

class CConfigStartUp {
 public:
  // Reads section "Start-up"; missing or unreadable entries keep the defaults.
  void Load(const Profile& profile);
  // Writes the thirteen entries of section "Start-up" (when the write flag is set).
  void Save(Profile& profile) const;

  bool m_bWriteRegistry = true;

  bool m_bLoadDesign = true;             // "Load Design"
  bool m_bBottomPane = false;            // "Bottom Pane"
  bool m_bLeftPane = false;              // "Left Pane"
  bool m_bScrollbars = true;             // "Scrollbars"
  bool m_bStatusbar = true;              // "Statusbar"
  bool m_bToolbar = true;                // "Toolbar"
  bool m_bLoadSchematicApp = false;      // "Load Schematic Application"
  std::string m_strSchematicAppPath;     // "Schematic App. Path"
  std::string m_strSchematicAppExtension;  // "Schematic App. Extension"
  bool m_bLanguage031 = false;           // "Language 031", Dutch
  bool m_bLanguage033 = false;           // "Language 033", French
  bool m_bLanguage044 = true;            // "Language 044", English
  bool m_bLanguage049 = false;           // "Language 049", German
};

class CConfig {
 public:
  CConfig() = default;
  explicit CConfig(const ConfigFolders& folders) : m_files(folders.userData) {}

  // Builds both pages from the settings store: Files first, then Start-up; the program folder
  // from the running program.
  void Load(Profile& profile);
  void Load(const Profile& profile, const ConfigFolders& folders);
  // Writes both sections. The sheet writes a page only when that page was shown.
  void Save(Profile& profile) const;

  CConfigFiles m_files;
  CConfigStartUp m_startUp;
  std::string m_strProgramFolder;  // the folder of the program file, case kept
};
