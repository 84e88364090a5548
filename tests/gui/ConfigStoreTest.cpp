// The settings pages over the real settings file: every key survives a write and a new read, and
// a file edited by hand with bad values still gives usable settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiTestUtil.h"
#include "ProcessLocale.h"
#include "TempDir.h"
#include "dialogs/Config.h"
#include "platform/Text.h"
#include "platform/wx/WxProfile.h"

namespace config_store_test {

TEST(ConfigStore, EveryKeyRoundTripsThroughTheSettingsFile) {
  TempDir tmp;
  ASSERT_TRUE(tmp.Create("kyrax_store"));
  ConfigFolders folders{tmp.File("prog"), tmp.File("user"), {}};
  CConfig config(folders);
  config.m_files.m_strDefaultTemplate = "Template\\My Template #1.PCB";
  config.m_files.m_strLibrary = tmp.File("Libs/Ä Lib.SHP");
  config.m_files.m_strBackupDirectory = tmp.File("Back Ups");
  std::filesystem::create_directories(config.m_files.m_strBackupDirectory);  // a folder that is gone is repaired
  config.m_files.m_nBackupIntervalTime = 17;
  config.m_files.m_nBackupMaxFiles = 0;
  config.m_files.m_bBackupsAutomatic = false;
  config.m_startUp.m_bLoadDesign = false;
  config.m_startUp.m_bBottomPane = true;
  config.m_startUp.m_bLanguage033 = true;
  config.m_startUp.m_bLanguage044 = false;
  config.m_startUp.m_strSchematicAppPath = "/opt/sch/bin/sch=1";
  config.m_startUp.m_strSchematicAppExtension = ".SCH";
  {
    WxProfile file(tmp.File("kyrax-pcb.conf"));
    config.Save(file);
  }
  WxProfile file(tmp.File("kyrax-pcb.conf"));
  EXPECT_EQ(file.GetEntries("Files").size(), 8u);
  EXPECT_EQ(file.GetEntries("Start-up").size(), 13u);
  EXPECT_EQ(file.GetString("Files", "Default Temlate", ""), "Template\\My Template #1.PCB");
  CConfig again(folders);
  again.Load(file, folders);
  EXPECT_EQ(again.m_files.m_strLibrary, config.m_files.m_strLibrary);  // stays as stored: no such file
  EXPECT_EQ(again.m_files.m_strBackupDirectory, config.m_files.m_strBackupDirectory);
  EXPECT_EQ(again.m_files.m_nBackupIntervalTime, 17);
  EXPECT_EQ(again.m_files.m_nBackupMaxFiles, 0);
  EXPECT_FALSE(again.m_files.m_bBackupsAutomatic);
  EXPECT_FALSE(again.m_startUp.m_bLoadDesign);
  EXPECT_TRUE(again.m_startUp.m_bBottomPane);
  EXPECT_TRUE(again.m_startUp.m_bLanguage033);
  EXPECT_FALSE(again.m_startUp.m_bLanguage044);
  EXPECT_EQ(again.m_startUp.m_strSchematicAppPath, "/opt/sch/bin/sch=1");
  EXPECT_EQ(again.m_startUp.m_strSchematicAppExtension, ".SCH");
}

TEST(ConfigStore, HandEditedFileWithBadValuesGivesDefaults) {
  TempDir tmp;
  ASSERT_TRUE(tmp.Create("kyrax_store"));
  std::ofstream(tmp.File("kyrax-pcb.conf")) << "[Files]\n"
                                               "Backup Interval Time=every hour\n"
                                               "Backup Max. Files=99\n"
                                               "Backups Automatic=maybe\n"
                                               "Backup Directory=C:\\\\TEMP\\\\Kyrax\n"  // the file escapes '\\'
                                               "[Start-up]\n"
                                               "Toolbar=yes\n"
                                               "Statusbar=YES\n"
                                               "Load Design=\n";
  std::filesystem::create_directories(tmp.File("user/TEMP/Kyrax"));
  WxProfile file(tmp.File("kyrax-pcb.conf"));
  ConfigFolders folders{tmp.File("prog"), tmp.File("user"), {}};
  CConfig config(folders);
  config.Load(file, folders);
  EXPECT_EQ(config.m_files.m_nBackupIntervalTime, 5);
  EXPECT_EQ(config.m_files.m_nBackupMaxFiles, 20);
  EXPECT_FALSE(config.m_files.m_bBackupsAutomatic);
  EXPECT_EQ(config.m_files.m_strBackupDirectory, tmp.File("user") + "/TEMP/Kyrax");
  EXPECT_FALSE(config.m_startUp.m_bToolbar);
  EXPECT_TRUE(config.m_startUp.m_bStatusbar);
  EXPECT_FALSE(config.m_startUp.m_bLoadDesign);
}

// The settings file lies where the desktop's environment says, and the names in it are written as the desktop
// names files, whatever locale the program runs in: a home or config folder with umlauts is found, and a folder or
// recent file comes back as the same name. A value an earlier version encoded twice is read as the name it was.
TEST(ConfigStore, FoldersAndNamesAreTheDesktopsWhateverTheLocale) {
  TempDir tmp;
  ASSERT_TRUE(tmp.Create("kyrax_store"));
  const std::string home = tmp.File("Jürgen Müller");
  const std::string project = home + "/Projekte/Netzteil Ü2";
  std::filesystem::create_directories(project);
  RedirectedUserFolders redirected(home);
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    ProcessLocale scope;
    if (!scope.Set(locale)) continue;  // scripts/setup makes the German one
    // HOME alone, then XDG_CONFIG_HOME.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(WxProfile::DefaultPath(), home + "/.config/kyrax-pcb.conf");
    const std::string config = tmp.File("Ärger ß/config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(WxProfile::DefaultPath(), config + "/kyrax-pcb.conf");

    ConfigFolders folders{tmp.File("prog"), home + "/data", {}};
    CConfig settings(folders);
    settings.m_files.m_strPcbDirectory = project;
    settings.m_startUp.m_strSchematicAppPath = home + "/bin/Schaltplan-Editor";
    {
      WxProfile file(WxProfile::DefaultPath());
      settings.Save(file);
      file.WritePath("Recent File List", "File1", PathName::FromDesktop(project + "/Netzteil Ü2.PCB"));
    }
    std::ifstream in(WxProfile::DefaultPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(IsUtf8(bytes));
    EXPECT_NE(bytes.find("PCB\\ Directory=" + project + "\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("File1=" + project + "/Netzteil Ü2.PCB\n"), std::string::npos) << bytes;
    WxProfile file(WxProfile::DefaultPath());
    CConfig again(folders);
    again.Load(file, folders);
    EXPECT_EQ(again.m_files.m_strPcbDirectory, project);
    EXPECT_EQ(again.m_startUp.m_strSchematicAppPath, home + "/bin/Schaltplan-Editor");
    EXPECT_EQ(file.GetPath("Recent File List", "File1")->Bytes(), project + "/Netzteil Ü2.PCB");
    std::filesystem::remove_all(config);
  }
  // As an earlier version wrote it: each byte of the name taken for a Windows-1252 letter.
  const std::string older = tmp.File("older.conf");
  std::ofstream(older, std::ios::binary) << "[Files]\nPCB Directory=" << Cp1252ToUtf8(project) << "\n";
  WxProfile file(older);
  EXPECT_EQ(file.GetPath("Files", "PCB Directory")->Bytes(), project);
}

}  // namespace config_store_test
