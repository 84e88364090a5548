/*
 * Checks how CConfig reads its Files and Start-up settings from a MemoryProfile, replaces stored
 * folders and files that do not exist using the folders given in ConfigFolders, and writes each
 * page back through its own Save. The fixture builds a temporary program folder, data folders and
 * user data folder, and Loaded constructs and loads a CConfig against them. Most tests write a few
 * profile entries, load, and compare the resulting CConfigFiles or CConfigStartUp fields. The path
 * helpers, the profile boolean words, and the ApplyLibrary/CancelLibrary pair are also checked on
 * their own.
 */
#include "dialogs/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "TempDir.h"
#include "dialogs/ProfileIo.h"

namespace fs = std::filesystem;

namespace config_test {

// Parent folders are made first so any depth works. The temporary stream writes one byte and
// closes at the end of the statement, so the file exists on disk before the next line.
void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// A program folder with two templates, a data folder with the starter library and an empty user
// data folder.
class ConfigTest : public ::testing::Test {
 protected:
  // The template names differ in case and are created out of order; the expected default is
  // "a.pcb". The first data folder is never created, so the expected library (Kyrax.SHP) comes
  // from the second.
  void SetUp() override {
    ASSERT_TRUE(tmp_.Create("kyrax_config"));
    folders_.programFolder = tmp_.File("prog");
    folders_.userData = tmp_.File("user");
    folders_.dataFolders = {tmp_.File("nodata"), tmp_.File("data")};
    fs::create_directories(folders_.userData);
    Touch(fs::path(folders_.programFolder) / "Template" / "b.PCB");
    Touch(fs::path(folders_.programFolder) / "Template" / "a.pcb");
    Touch(fs::path(tmp_.File("data")) / "Kyrax.SHP");
  }

  // Loading needs the same folders the CConfig was constructed with.
  CConfig Loaded(const Profile& profile) {
    CConfig config(folders_);
    config.Load(profile, folders_);
    return config;
  }

  TempDir tmp_;
  ConfigFolders folders_;
};

TEST_F(ConfigTest, FirstStartTakesDefaultsAndRepairsFolders) {
  MemoryProfile empty;
  const CConfig config = Loaded(empty);
  const CConfigFiles& f = config.m_files;
  EXPECT_EQ(config.m_strProgramFolder, folders_.programFolder);
  // Both directories default to the Project folder under the user data folder.
  EXPECT_EQ(f.m_strPcbDirectory, folders_.userData + "/Project");
  EXPECT_EQ(f.m_strNetlistDirectory, folders_.userData + "/Project");
  EXPECT_EQ(f.m_strDefaultTemplate, folders_.programFolder + "/Template/a.pcb");
  EXPECT_EQ(f.m_strLibrary, tmp_.File("data") + "/Kyrax.SHP");
  EXPECT_EQ(f.m_strPrevLibrary, f.m_strLibrary);
  EXPECT_EQ(f.m_strBackupDirectory, folders_.userData + "/TEMP");
  EXPECT_TRUE(f.m_bBackupsAutomatic);
  // These are also the values that unreadable numbers fall back to further below.
  EXPECT_EQ(f.m_nBackupIntervalTime, 5);
  EXPECT_EQ(f.m_nBackupMaxFiles, 10);
  const CConfigStartUp& s = config.m_startUp;
  EXPECT_TRUE(s.m_bLoadDesign && s.m_bScrollbars && s.m_bStatusbar && s.m_bToolbar && s.m_bLanguage044);
  EXPECT_FALSE(s.m_bBottomPane || s.m_bLeftPane || s.m_bLoadSchematicApp || s.m_bLanguage031 ||
               s.m_bLanguage033 || s.m_bLanguage049);
  // Reading never writes: the store stays empty until the sheet is confirmed.
  EXPECT_TRUE(empty.GetEntries(kSectionFiles).empty());
}

TEST_F(ConfigTest, StoredPathsMapDrivesToTheUserDataFolderAndKeepCase) {
  fs::create_directories(fs::path(folders_.userData) / "Project");
  fs::create_directories(fs::path(folders_.userData) / "Boards" / "MyDesigns");
  Touch(fs::path(folders_.userData) / "Template" / "Template1.PCB");
  Touch(tmp_.File("Libs/Mine.SHP"));
  MemoryProfile p;
  // A relative path counts from the root of drive C:, and C: maps to the user data folder, giving
  // userData/Project. The entry name "Netilst Directory" must match the key Save writes.
  p.WriteString("Files", "PCB Directory", "Project");  // relative: from the root of drive C:
  p.WriteString("Files", "Netilst Directory", "C:\\Boards\\MyDesigns");
  p.WriteString("Files", "Library V10", tmp_.File("Libs/Mine.SHP"));
  fs::create_directories(fs::path(folders_.userData) / "Old" / "BAK");
  // A lower-case drive letter other than C: maps to the user data folder as well.
  p.WriteString("Files", "Backup Directory", "d:\\Old\\BAK");
  const CConfigFiles f = Loaded(p).m_files;
  EXPECT_EQ(f.m_strPcbDirectory, folders_.userData + "/Project");
  EXPECT_EQ(f.m_strNetlistDirectory, folders_.userData + "/Boards/MyDesigns");
  // No template is stored here, so the relative default Template\Template1.PCB resolves under the
  // user data folder, where SetUp's sibling touched it.
  EXPECT_EQ(f.m_strDefaultTemplate, folders_.userData + "/Template/Template1.PCB");  // the default exists
  EXPECT_EQ(f.m_strLibrary, tmp_.File("Libs/Mine.SHP"));
  EXPECT_EQ(f.m_strBackupDirectory, folders_.userData + "/Old/BAK");
}

// With no data folders and no templates there is nothing to replace the stored library or the
// default template, so both keep their texts. A missing PCB directory still falls back to
// userData/Project.
TEST_F(ConfigTest, MissingFilesWithNothingToTakeStayAsStored) {
  folders_.dataFolders.clear();
  fs::remove_all(fs::path(folders_.programFolder) / "Template");
  MemoryProfile p;
  p.WriteString("Files", "Library V10", "C:\\KYRAX\\Gone.SHP");
  p.WriteString("Files", "PCB Directory", "/no/such/folder");
  const CConfigFiles f = Loaded(p).m_files;
  EXPECT_EQ(f.m_strLibrary, "C:\\KYRAX\\Gone.SHP");
  EXPECT_EQ(f.m_strDefaultTemplate, "Template\\Template1.PCB");
  EXPECT_EQ(f.m_strPcbDirectory, folders_.userData + "/Project");
}

// Settings brought from another home: every stored folder that does not exist falls back to its default in the
// user's own data folder, one that exists is kept, and an empty backup folder (the design's own) stays empty.
TEST_F(ConfigTest, EveryStoredFolderOfAnotherHomeFallsBackToItsDefault) {
  // The process id keeps the home path from matching a real folder.
  const std::string gone = "/home/nobody-here-" + std::to_string(::getpid()) + "/.local/share/kyrax-pcb";
  const std::string own = tmp_.File("own/Boards");
  fs::create_directories(own);
  struct Case {
    const char* entry;
    // A pointer to member lets one loop check any of the three folder fields.
    std::string CConfigFiles::*member;
    std::string stored;
    std::string want;
  };
  const std::string project = folders_.userData + "/Project", backups = folders_.userData + "/TEMP";
  // A missing PCB or netlist folder falls back, and so does an empty PCB entry. An empty backup
  // entry stays empty. A missing backup folder is kept only when its parent exists, while a PCB
  // folder in the same situation falls back.
  const Case cases[] = {
      {"PCB Directory", &CConfigFiles::m_strPcbDirectory, gone + "/Project", project},
      {"Netilst Directory", &CConfigFiles::m_strNetlistDirectory, gone + "/Project", project},
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, gone + "/TEMP", backups},
      {"PCB Directory", &CConfigFiles::m_strPcbDirectory, own, own},
      {"Netilst Directory", &CConfigFiles::m_strNetlistDirectory, own, own},
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, own, own},
      {"PCB Directory", &CConfigFiles::m_strPcbDirectory, "", project},
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, "", ""},
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, "C:\\NoSuch\\BAK", backups},
      // A new folder the first backup makes, in a folder that is there, is the user's choice.
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, own + "/New backups", own + "/New backups"},
      {"PCB Directory", &CConfigFiles::m_strPcbDirectory, own + "/New boards", project},
  };
  for (const Case& c : cases) {
    MemoryProfile p;
    p.WriteString("Files", c.entry, c.stored);
    // The entry and stored text name the failing case.
    EXPECT_EQ(Loaded(p).m_files.*c.member, c.want) << c.entry << " = " << c.stored;
  }
}

TEST_F(ConfigTest, NumbersAreClampedAndBadValuesGiveTheDefault) {
  struct Case {
    const char* interval;
    const char* maxFiles;
    int wantInterval;
    int wantMax;
  };
  // The interval is clamped to 1..60 ("0" gives 1, "61" gives 60) and max files to 0..20 ("25"
  // gives 20, "-1" gives 0). Text with anything but a number and surrounding spaces, an empty
  // text, or a number too large to read gives the defaults 5 and 10; "99999999999" gives 5, not
  // 60.
  const Case cases[] = {
      {"30", "3", 30, 3},       {"0", "25", 1, 20},     {"61", "-1", 60, 0},   {"abc", "", 5, 10},
      {"5 min", "1e3", 5, 10},  {" 12 ", "+7", 12, 7},  {"99999999999", "0", 5, 0},
  };
  for (const Case& c : cases) {
    MemoryProfile p;
    p.WriteString("Files", "Backup Interval Time", c.interval);
    p.WriteString("Files", "Backup Max. Files", c.maxFiles);
    const CConfigFiles f = Loaded(p).m_files;
    EXPECT_EQ(f.m_nBackupIntervalTime, c.wantInterval) << c.interval;
    EXPECT_EQ(f.m_nBackupMaxFiles, c.wantMax) << c.maxFiles;
  }
}

TEST_F(ConfigTest, BooleansFollowTheProfileWords) {
  struct Case {
    const char* text;
    bool want;
  };
  // "true" counts in any case, "YES" only in capitals, and "1" does not count.
  const Case cases[] = {{"TRUE", true}, {"true", true}, {"True", true}, {"YES", true},  {"yes", false},
                        {"Yes", false}, {"NO", false},  {"1", false},   {"", false},    {"FALSE", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseProfileBool(c.text), c.want) << c.text;
    MemoryProfile p;
    p.WriteString("Start-up", "Toolbar", c.text);
    p.WriteString("Files", "Backups Automatic", c.text);
    // The same word is stored for one Start-up and one Files entry, so both pages must read it
    // alike.
    const CConfig config = Loaded(p);
    EXPECT_EQ(config.m_startUp.m_bToolbar, c.want) << c.text;
    EXPECT_EQ(config.m_files.m_bBackupsAutomatic, c.want) << c.text;
  }
  // A missing entry keeps the value in hand for ReadProfileBool, reads false for GetProfileBool.
  MemoryProfile empty;
  bool on = true;
  ReadProfileBool(empty, "Start-up", "Toolbar", on);
  EXPECT_TRUE(on);
  EXPECT_FALSE(GetProfileBool(empty, "Start-up", "Toolbar"));
}

// A stored folder not there at the start (on a drive not mounted yet) serves the run through its fallback; saving the
// settings (OK in User Configuration) keeps the folder the user stored, so that a later start uses it once it is
// there. A folder the user chooses instead is written.
TEST_F(ConfigTest, AFolderMissingAtTheStartKeepsItsSettingForTheNextStart) {
  // The folder is never created up front, so every stored path below it is missing at load.
  const std::string drive = tmp_.File("media/usb");
  const std::string chosen = tmp_.File("chosen");
  fs::create_directories(chosen);
  struct Case {
    const char* entry;
    std::string CConfigFiles::*member;
    std::string stored;
    std::string fallback;
  };
  const Case cases[] = {
      {"Backup Directory", &CConfigFiles::m_strBackupDirectory, drive + "/BAK", folders_.userData + "/TEMP"},
      {"PCB Directory", &CConfigFiles::m_strPcbDirectory, drive + "/Boards", folders_.userData + "/Project"},
      {"Netilst Directory", &CConfigFiles::m_strNetlistDirectory, drive + "/Nets", folders_.userData + "/Project"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The media folder is removed at the start of each case, including the folder the previous
    // case created.
    fs::remove_all(tmp_.File("media"));
    MemoryProfile p;
    p.WriteString("Files", c.entry, c.stored);
    CConfig config = Loaded(p);
    EXPECT_EQ(config.m_files.*c.member, c.fallback) << "the run has no folder to use";
    // Save writes the stored text back, not the fallback the run is using.
    config.m_files.Save(p);
    EXPECT_EQ(p.GetString("Files", c.entry, ""), c.stored) << "the fallback was written over the setting";
    // Mounted by the next start, the folder is the one used.
    fs::create_directories(c.stored);
    CConfig later = Loaded(p);
    EXPECT_EQ(later.m_files.*c.member, c.stored);
    // Chosen in the dialog while the drive was away: the choice is the setting.
    fs::remove_all(tmp_.File("media"));
    CConfig again = Loaded(p);
    // A value different from the fallback is a user choice, so Save writes it over the old
    // setting.
    again.m_files.*c.member = chosen;
    again.m_files.Save(p);
    EXPECT_EQ(p.GetString("Files", c.entry, ""), chosen);
  }
}

TEST_F(ConfigTest, SaveWritesEachSectionAndReadsBackTheSame) {
  MemoryProfile p;
  CConfig config = Loaded(p);
  config.m_startUp.m_bLanguage049 = true;
  config.m_startUp.m_bLanguage044 = false;
  config.m_startUp.m_strSchematicAppPath = "/opt/Schematic/Bin/sch";
  config.m_startUp.m_strSchematicAppExtension = ".SCH";
  // Saving one page writes only that page's section.
  config.m_startUp.Save(p);
  // Only the Start-up page was shown: its thirteen entries and nothing of "Files".
  EXPECT_EQ(p.GetEntries(kSectionStartUp).size(), 13u);
  EXPECT_TRUE(p.GetEntries(kSectionFiles).empty());
  // Booleans are written as TRUE and FALSE, which ParseProfileBool reads back as true and false.
  EXPECT_EQ(p.GetString("Start-up", "Language 049", ""), "TRUE");
  EXPECT_EQ(p.GetString("Start-up", "Language 044", ""), "FALSE");

  config.m_files.m_nBackupIntervalTime = 42;
  config.m_files.m_bBackupsAutomatic = false;
  config.m_files.Save(p);
  // The netlist default is written as the native path under the user data folder.
  EXPECT_EQ(p.GetEntries(kSectionFiles).size(), 8u);
  EXPECT_EQ(p.GetString("Files", "Backup Interval Time", ""), "42");
  EXPECT_EQ(p.GetString("Files", "Netilst Directory", ""), folders_.userData + "/Project");

  // Reloading the same profile gives back every value that was changed.
  const CConfig again = Loaded(p);
  EXPECT_EQ(again.m_files.m_nBackupIntervalTime, 42);
  EXPECT_FALSE(again.m_files.m_bBackupsAutomatic);
  EXPECT_EQ(again.m_files.m_strLibrary, config.m_files.m_strLibrary);
  EXPECT_TRUE(again.m_startUp.m_bLanguage049);
  EXPECT_EQ(again.m_startUp.m_strSchematicAppPath, "/opt/Schematic/Bin/sch");
}

TEST_F(ConfigTest, LibraryChangeIsAppliedOnceAndCancelSetsItBack) {
  MemoryProfile p;
  CConfigFiles f = Loaded(p).m_files;
  const std::string first = f.m_strLibrary;
  // ApplyLibrary reports false while the library equals the previous one.
  EXPECT_FALSE(f.ApplyLibrary());
  f.m_strLibrary = "/x/New.SHP";  // chosen with Browse (loaded there at once)
  // CancelLibrary restores the previous library.
  f.CancelLibrary();
  EXPECT_EQ(f.m_strLibrary, first);
  f.m_strLibrary = "/x/New.SHP";
  // A true apply makes the new library the previous one, so a second apply is false and a cancel
  // keeps it.
  EXPECT_TRUE(f.ApplyLibrary());  // OK loads it once more
  EXPECT_FALSE(f.ApplyLibrary());
  f.CancelLibrary();
  EXPECT_EQ(f.m_strLibrary, "/x/New.SHP");
}

TEST(SettingsPathTest, DrivesBecomeTheUserDataFolder) {
  // A drive letter in either case, with either slash, maps under the user data folder, and a bare
  // drive root maps to the folder itself. An absolute POSIX path is unchanged. A relative path
  // resolves under the folder with its backslashes turned into slashes, and an empty path stays
  // empty.
  EXPECT_EQ(SettingsPathToNative("C:\\TEMP", "/home/u/d"), "/home/u/d/TEMP");
  EXPECT_EQ(SettingsPathToNative("c:/Kyrax/Proj", "/home/u/d"), "/home/u/d/Kyrax/Proj");
  EXPECT_EQ(SettingsPathToNative("C:\\", "/home/u/d"), "/home/u/d");
  EXPECT_EQ(SettingsPathToNative("/srv/Boards", "/home/u/d"), "/srv/Boards");
  EXPECT_EQ(ResolveSettingsPath("Template\\T1.PCB", "/home/u/d"), "/home/u/d/Template/T1.PCB");
  EXPECT_EQ(ResolveSettingsPath("", "/home/u/d"), "");
}

TEST_F(ConfigTest, OnlyShippedLibrariesAreWrittenToACopyInTheUserDataFolder) {
  const std::string data = tmp_.File("data");
  // The variable is saved before being overwritten so it can be restored afterwards. EXPECT
  // failures do not return early, so the restore always runs.
  const char* old = std::getenv("KYRAX_DATA_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("KYRAX_DATA_DIR", data.c_str(), 1);
  // A library directly in the data folder, in its Library subfolder, or in the build tree's source
  // data folder maps to userData/Library/<name>. A path that climbs out with "..", one already in
  // the user folder, or an empty path gives an empty copy path.
  const struct {
    std::string library;
    std::string copy;
  } cases[] = {
      {data + "/Kyrax.SHP", "/home/u/d/Library/Kyrax.SHP"},
      {data + "/Library/Parts.SHP", "/home/u/d/Library/Parts.SHP"},
      {std::string(KYRAX_SOURCE_DATA_DIR) + "/Kyrax.SHP", "/home/u/d/Library/Kyrax.SHP"},  // a build tree's
      {data + "/../user/Kyrax.SHP", ""},  // climbs out of the data folder
      {tmp_.File("user") + "/Library/Kyrax.SHP", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryCopyPath(c.library, "/home/u/d"), c.copy) << c.library;
  // The original value is put back, or the variable is removed, so later tests see the environment
  // as it was.
  if (saved) ::setenv("KYRAX_DATA_DIR", saved->c_str(), 1);
  else ::unsetenv("KYRAX_DATA_DIR");
}

}  // namespace config_test
