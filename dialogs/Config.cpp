#include "dialogs/Config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/DataFile.h"
#include "core/Dir.h"
#include "core/Utility.h"
#include "dialogs/ProfileIo.h"

namespace fs = std::filesystem;

namespace {

bool HasDrive(const std::string& s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// The first file matching pattern in the first folder that has one; names sorted so that the
// choice does not depend on the file system's listing order.
std::string FirstMatch(const std::vector<std::string>& folders, const std::string& pattern) {
  for (const std::string& folder : folders) {
    if (!CDir::DirectoryExists(folder)) continue;
    CDir dir;
    dir.SetKeepExtension(true);
    std::vector<std::string> found;
    if (!dir.ListFiles((fs::path(folder) / pattern).string(), &found)) continue;
    std::vector<std::string> files;
    for (const std::string& f : found) {
      const std::string path = (fs::path(folder) / fs::path(f).filename()).string();
      if (CDir::FileExists(path)) files.push_back(path);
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
  if (!stored.empty() && CDir::FileExists(resolved)) return resolved;
  std::vector<std::string> look;
  if (!folders.programFolder.empty()) look.push_back((fs::path(folders.programFolder) / sub).string());
  for (const std::string& d : folders.dataFolders) look.push_back((fs::path(d) / sub).string());
  if (dataFolderItself)
    for (const std::string& d : folders.dataFolders) look.push_back(d);
  const std::string first = FirstMatch(look, pattern);
  return first.empty() ? stored : first;
}

}  // namespace

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "kyrax-pcb").string();
  const char* home = std::getenv("HOME");
  const fs::path base = (home != nullptr && home[0] != '\0') ? fs::path(home) : fs::temp_directory_path();
  return (base / ".local" / "share" / "kyrax-pcb").string();
}

std::string SettingsPathToNative(const std::string& stored, const std::string& userData) {
  if (!HasDrive(stored)) return CDir::NativePath(stored);
  std::string rest = CDir::NativePath(stored.substr(2));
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
  ReadProfileString(profile, kSectionFiles, "PCB Directory", m_strPcbDirectory);
  ReadProfileString(profile, kSectionFiles, "Default Temlate", m_strDefaultTemplate);
  ReadProfileString(profile, kSectionFiles, "Netilst Directory", m_strNetlistDirectory);
  ReadProfileString(profile, kSectionFiles, "Library V10", m_strLibrary);
  ReadProfileBool(profile, kSectionFiles, "Backups Automatic", m_bBackupsAutomatic);
  ReadProfileString(profile, kSectionFiles, "Backup Directory", m_strBackupDirectory);
  ReadProfileInt(profile, kSectionFiles, "Backup Interval Time", m_nBackupIntervalTime, kMinBackupInterval,
                 kMaxBackupInterval);
  ReadProfileInt(profile, kSectionFiles, "Backup Max. Files", m_nBackupMaxFiles, kMinBackupFiles, kMaxBackupFiles);
  m_strBackupDirectory = SettingsPathToNative(m_strBackupDirectory, folders.userData);
  Repair(folders);
  m_strPrevLibrary = m_strLibrary;
}

void CConfigFiles::Repair(const ConfigFolders& folders) {
  // The design and netlist folders fall back to "Project" in the user's data folder: the
  // program's own folder is usually not the user's to write in. Nothing is made here, and the
  // process's current folder is left alone.
  const std::string project = (fs::path(folders.userData) / "Project").string();
  for (std::string* folder : {&m_strPcbDirectory, &m_strNetlistDirectory}) {
    const std::string resolved = ResolveSettingsPath(*folder, folders.userData);
    *folder = (!folder->empty() && CDir::DirectoryExists(resolved)) ? resolved : project;
  }
  m_strDefaultTemplate = RepairFile(m_strDefaultTemplate, folders, "Template", "*.PCB", false);
  m_strLibrary = RepairFile(m_strLibrary, folders, "Library", "*.SHP", true);
}

void CConfigFiles::Save(Profile& profile) const {
  if (!m_bWriteRegistry) return;
  WriteProfileString(profile, kSectionFiles, "PCB Directory", m_strPcbDirectory);
  WriteProfileString(profile, kSectionFiles, "Default Temlate", m_strDefaultTemplate);
  WriteProfileString(profile, kSectionFiles, "Netilst Directory", m_strNetlistDirectory);
  WriteProfileString(profile, kSectionFiles, "Library V10", m_strLibrary);
  WriteProfileBool(profile, kSectionFiles, "Backups Automatic", m_bBackupsAutomatic);
  WriteProfileString(profile, kSectionFiles, "Backup Directory", m_strBackupDirectory);
  WriteProfileInt(profile, kSectionFiles, "Backup Interval Time", m_nBackupIntervalTime);
  WriteProfileInt(profile, kSectionFiles, "Backup Max. Files", m_nBackupMaxFiles);
}

bool CConfigFiles::ApplyLibrary() {
  if (m_strLibrary == m_strPrevLibrary) return false;
  m_strPrevLibrary = m_strLibrary;
  return true;
}

void CConfigFiles::CancelLibrary() { m_strLibrary = m_strPrevLibrary; }

void CConfigStartUp::Load(const Profile& profile) {
  ReadProfileBool(profile, kSectionStartUp, "Load Design", m_bLoadDesign);
  ReadProfileBool(profile, kSectionStartUp, "Load Schematic Application", m_bLoadSchematicApp);
  ReadProfileString(profile, kSectionStartUp, "Schematic App. Path", m_strSchematicAppPath);
  ReadProfileString(profile, kSectionStartUp, "Schematic App. Extension", m_strSchematicAppExtension);
  ReadProfileBool(profile, kSectionStartUp, "Toolbar", m_bToolbar);
  ReadProfileBool(profile, kSectionStartUp, "Statusbar", m_bStatusbar);
  ReadProfileBool(profile, kSectionStartUp, "Scrollbars", m_bScrollbars);
  ReadProfileBool(profile, kSectionStartUp, "Left Pane", m_bLeftPane);
  ReadProfileBool(profile, kSectionStartUp, "Bottom Pane", m_bBottomPane);
  ReadProfileBool(profile, kSectionStartUp, "Language 031", m_bLanguage031);
  ReadProfileBool(profile, kSectionStartUp, "Language 033", m_bLanguage033);
  ReadProfileBool(profile, kSectionStartUp, "Language 044", m_bLanguage044);
  ReadProfileBool(profile, kSectionStartUp, "Language 049", m_bLanguage049);
}

void CConfigStartUp::Save(Profile& profile) const {
  if (!m_bWriteRegistry) return;
  WriteProfileBool(profile, kSectionStartUp, "Load Design", m_bLoadDesign);
  WriteProfileBool(profile, kSectionStartUp, "Load Schematic Application", m_bLoadSchematicApp);
  WriteProfileString(profile, kSectionStartUp, "Schematic App. Path", m_strSchematicAppPath);
  WriteProfileString(profile, kSectionStartUp, "Schematic App. Extension", m_strSchematicAppExtension);
  WriteProfileBool(profile, kSectionStartUp, "Toolbar", m_bToolbar);
  WriteProfileBool(profile, kSectionStartUp, "Statusbar", m_bStatusbar);
  WriteProfileBool(profile, kSectionStartUp, "Scrollbars", m_bScrollbars);
  WriteProfileBool(profile, kSectionStartUp, "Left Pane", m_bLeftPane);
  WriteProfileBool(profile, kSectionStartUp, "Bottom Pane", m_bBottomPane);
  WriteProfileBool(profile, kSectionStartUp, "Language 031", m_bLanguage031);
  WriteProfileBool(profile, kSectionStartUp, "Language 033", m_bLanguage033);
  WriteProfileBool(profile, kSectionStartUp, "Language 044", m_bLanguage044);
  WriteProfileBool(profile, kSectionStartUp, "Language 049", m_bLanguage049);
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
