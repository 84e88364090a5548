#include "dialogs/Config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/DataFile.h"
#include "core/Dir.h"
#include "core/Utility.h"
#include "dialogs/ProfileIo.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// The first file matching pattern in the first folder that has one; names sorted so that the
// choice does not depend on the file system's listing order.
std::string FirstMatch(const std::vector<std::string>& folders, const std::string& pattern) {
  for (const std::string& folder : folders) {
    if (!CDir::DirectoryExists(PathName::FromDesktop(folder))) continue;
    CDir dir;
    dir.SetKeepExtension(true);
    std::vector<std::string> found;
    if (!dir.ListFiles((fs::path(folder) / pattern).string(), &found)) continue;
    std::vector<std::string> files;
    for (const std::string& f : found) {
      const std::string path = (fs::path(folder) / fs::path(f).filename()).string();
      if (CDir::FileExists(PathName::FromDesktop(path))) files.push_back(path);
    }
    if (files.empty()) continue;
    std::sort(files.begin(), files.end());
    return files.front();
  }
  return std::string();
}

// The file setting when it names an existing file; otherwise the first match in the program's
// sub folder (under the program folder, then under each data folder, then the data folders
// themselves when allowed); otherwise the setting as it was.
std::string RepairFile(const std::string& stored, const ConfigFolders& folders, const std::string& sub,
                       const std::string& pattern, bool dataFolderItself) {
  const std::string resolved = ResolveSettingsPath(stored, folders.userData);
  if (!stored.empty() && CDir::FileExists(PathName::FromDesktop(resolved))) return resolved;
  std::vector<std::string> look;
  if (!folders.programFolder.empty()) look.push_back((fs::path(folders.programFolder) / sub).string());
  for (const std::string& d : folders.dataFolders) look.push_back((fs::path(d) / sub).string());
  if (dataFolderItself)
    for (const std::string& d : folders.dataFolders) look.push_back(d);
  const std::string first = FirstMatch(look, pattern);
  return first.empty() ? stored : first;
}

// The entries of each page in the order they are read and written; each names one member.
struct FilesEntry {
  const char* entry;
  std::string CConfigFiles::*text;
  bool CConfigFiles::*flag;
  int CConfigFiles::*number;
  int lo, hi;
};
const FilesEntry kFilesEntries[] = {
    {"PCB Directory", &CConfigFiles::m_strPcbDirectory, nullptr, nullptr, 0, 0},
    {"Default Temlate", &CConfigFiles::m_strDefaultTemplate, nullptr, nullptr, 0, 0},
    {"Netilst Directory", &CConfigFiles::m_strNetlistDirectory, nullptr, nullptr, 0, 0},
    {"Library V10", &CConfigFiles::m_strLibrary, nullptr, nullptr, 0, 0},
    {"Backups Automatic", nullptr, &CConfigFiles::m_bBackupsAutomatic, nullptr, 0, 0},
    {"Backup Directory", &CConfigFiles::m_strBackupDirectory, nullptr, nullptr, 0, 0},
    {"Backup Interval Time", nullptr, nullptr, &CConfigFiles::m_nBackupIntervalTime, CConfigFiles::kMinBackupInterval,
     CConfigFiles::kMaxBackupInterval},
    {"Backup Max. Files", nullptr, nullptr, &CConfigFiles::m_nBackupMaxFiles, CConfigFiles::kMinBackupFiles,
     CConfigFiles::kMaxBackupFiles},
};

struct StartUpEntry {
  const char* entry;
  std::string CConfigStartUp::*text;
  bool CConfigStartUp::*flag;
  bool path = false;  // the text names a file
};
const StartUpEntry kStartUpEntries[] = {
    {"Load Design", nullptr, &CConfigStartUp::m_bLoadDesign},
    {"Load Schematic Application", nullptr, &CConfigStartUp::m_bLoadSchematicApp},
    {"Schematic App. Path", &CConfigStartUp::m_strSchematicAppPath, nullptr, true},
    // A part of a file name: the netlist's name with it is handed to the schematic program.
    {"Schematic App. Extension", &CConfigStartUp::m_strSchematicAppExtension, nullptr, true},
    {"Toolbar", nullptr, &CConfigStartUp::m_bToolbar},
    {"Statusbar", nullptr, &CConfigStartUp::m_bStatusbar},
    {"Scrollbars", nullptr, &CConfigStartUp::m_bScrollbars},
    {"Left Pane", nullptr, &CConfigStartUp::m_bLeftPane},
    {"Bottom Pane", nullptr, &CConfigStartUp::m_bBottomPane},
    {"Language 031", nullptr, &CConfigStartUp::m_bLanguage031},
    {"Language 033", nullptr, &CConfigStartUp::m_bLanguage033},
    {"Language 044", nullptr, &CConfigStartUp::m_bLanguage044},
    {"Language 049", nullptr, &CConfigStartUp::m_bLanguage049},
};

}  // namespace

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "kyrax-pcb").string();
  const char* home = std::getenv("HOME");
  const fs::path base = (home != nullptr && home[0] != '\0') ? fs::path(home) : fs::temp_directory_path();
  return (base / ".local" / "share" / "kyrax-pcb").string();
}

std::string LibraryCopyPath(const std::string& library, const std::string& userData) {
  if (!IsShippedFile(library)) return std::string();
  return (fs::path(userData) / "Library" / fs::path(library).filename()).string();
}

std::string SettingsPathToNative(const std::string& stored, const std::string& userData) {
  if (!HasDrive(stored)) return CDir::NativePath(PathName::FromDesktop(stored)).Bytes();
  std::string rest = CDir::NativePath(PathName::FromDesktop(stored.substr(2))).Bytes();
  while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
  return rest.empty() ? userData : (fs::path(userData) / rest).string();
}

std::string ResolveSettingsPath(const std::string& stored, const std::string& userData) {
  const std::string native = SettingsPathToNative(stored, userData);
  if (native.empty() || native.front() == '/') return native;
  return (fs::path(userData) / native).string();
}

ConfigFolders ConfigFolders::Default() {
  ConfigFolders f;
  f.programFolder = GetExeFolder();
  f.userData = UserDataFolder();
  f.dataFolders = DataFolders();
  return f;
}

CConfigFiles::CConfigFiles(const std::string& userData)
    : m_strBackupDirectory(SettingsPathToNative("C:\\TEMP", userData)) {}

void CConfigFiles::Load(const Profile& profile, const ConfigFolders& folders) {
  for (const FilesEntry& e : kFilesEntries) {
    // Every text of this page names a file or folder.
    if (e.text)
      if (const std::optional<PathName> path = profile.GetPath(kSectionFiles, e.entry)) this->*e.text = path->Bytes();
    if (e.flag) ReadProfileBool(profile, kSectionFiles, e.entry, this->*e.flag);
    if (e.number) ReadProfileInt(profile, kSectionFiles, e.entry, this->*e.number, e.lo, e.hi);
  }
  Repair(folders);
  m_strPrevLibrary = m_strLibrary;
}

void CConfigFiles::Repair(const ConfigFolders& folders) {
  // A stored folder that does not exist (settings brought from another home or machine) falls back
  // to its default in the user's data folder: "Project" for designs and netlists, as the program's
  // own folder is usually not the user's to write in, and "TEMP" for backups, which would otherwise
  // fail at every tick. An empty backup folder means the design's own folder and stays; one the first
  // backup will make (a new folder in a folder that is there) stays too. Nothing is made here, and the
  // process's current folder is left alone.
  const std::string project = (fs::path(folders.userData) / "Project").string();
  const std::string backups = SettingsPathToNative("C:\\TEMP", folders.userData);
  m_strBackupFallback = backups;
  const struct {
    std::string CConfigFiles::*folder;
    const std::string& fallback;
    bool emptyMeansDesignFolder;
  } stored[] = {
      {&CConfigFiles::m_strPcbDirectory, project, false},
      {&CConfigFiles::m_strNetlistDirectory, project, false},
      {&CConfigFiles::m_strBackupDirectory, backups, true},
  };
  m_fallenBack.clear();
  for (const auto& s : stored) {
    std::string& folder = this->*s.folder;
    if (s.emptyMeansDesignFolder && Trim(folder).empty()) continue;
    const std::string resolved = ResolveSettingsPath(folder, folders.userData);
    const bool there = !folder.empty() && CDir::DirectoryExists(PathName::FromDesktop(resolved));
    const bool madeWhenUsed =
        s.emptyMeansDesignFolder && !folder.empty() &&
        CDir::DirectoryExists(PathName::FromDesktop(fs::path(resolved).lexically_normal().parent_path().string()));
    // The fallback serves this run only: the folder may be there next time (a drive mounted later).
    if (!there && !madeWhenUsed && !folder.empty() && resolved != s.fallback)
      m_fallenBack.push_back({s.folder, folder, s.fallback});
    folder = there || madeWhenUsed ? resolved : s.fallback;
  }
  m_strDefaultTemplate = RepairFile(m_strDefaultTemplate, folders, "Template", "*.PCB", false);
  m_strLibrary = RepairFile(m_strLibrary, folders, "Library", "*.SHP", true);
}

void CConfigFiles::Save(Profile& profile) const {
  if (!m_bWriteRegistry) return;
  for (const FilesEntry& e : kFilesEntries) {
    if (e.text) {
      const std::string* value = &(this->*e.text);
      // Still the fallback of a folder that was not there at the start: the folder the user stored stays.
      for (const FallenBack& f : m_fallenBack)
        if (f.folder == e.text && *value == f.fallback) value = &f.stored;
      profile.WritePath(kSectionFiles, e.entry, PathName::FromDesktop(*value));
    }
    if (e.flag) WriteProfileBool(profile, kSectionFiles, e.entry, this->*e.flag);
    if (e.number) WriteProfileInt(profile, kSectionFiles, e.entry, this->*e.number);
  }
}

bool CConfigFiles::ApplyLibrary() {
  if (m_strLibrary == m_strPrevLibrary) return false;
  m_strPrevLibrary = m_strLibrary;
  return true;
}

void CConfigFiles::CancelLibrary() { m_strLibrary = m_strPrevLibrary; }

std::vector<std::string> CConfigFiles::BackupFoldersSearched() const {
  std::vector<std::string> folders{m_strBackupDirectory};
  if (!m_strBackupFallback.empty() && Trim(m_strBackupDirectory) != m_strBackupFallback)
    folders.push_back(m_strBackupFallback);
  return folders;
}

void CConfigStartUp::Load(const Profile& profile) {
  for (const StartUpEntry& e : kStartUpEntries) {
    if (e.text && e.path) {
      if (const std::optional<PathName> path = profile.GetPath(kSectionStartUp, e.entry)) this->*e.text = path->Bytes();
    } else if (e.text) {
      ReadProfileString(profile, kSectionStartUp, e.entry, this->*e.text);
    }
    if (e.flag) ReadProfileBool(profile, kSectionStartUp, e.entry, this->*e.flag);
  }
}

void CConfigStartUp::Save(Profile& profile) const {
  if (!m_bWriteRegistry) return;
  for (const StartUpEntry& e : kStartUpEntries) {
    if (e.text && e.path) profile.WritePath(kSectionStartUp, e.entry, PathName::FromDesktop(this->*e.text));
    else if (e.text) WriteProfileString(profile, kSectionStartUp, e.entry, this->*e.text);
    if (e.flag) WriteProfileBool(profile, kSectionStartUp, e.entry, this->*e.flag);
  }
}

void CConfig::Load(Profile& profile) { Load(profile, ConfigFolders::Default()); }

void CConfig::Load(const Profile& profile, const ConfigFolders& folders) {
  m_files = CConfigFiles(folders.userData);
  m_startUp = CConfigStartUp();
  m_strProgramFolder = folders.programFolder;
  m_files.m_strProgramFolder = m_strProgramFolder;
  m_files.Load(profile, folders);
  m_startUp.Load(profile);
}

void CConfig::Save(Profile& profile) const {
  m_startUp.Save(profile);
  m_files.Save(profile);
}
