// The settings file: what is written comes back, after a restart too, byte for byte.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Shell.h"
#include "platform/wx/WxProfile.h"

namespace wx_profile_test {

class WxProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/kyrax-profile");
    wxRemoveFile(dir_);
    path_ = (dir_ + "/sub/settings.conf").ToStdString();
  }
  void TearDown() override { wxFileName::Rmdir(dir_, wxPATH_RMDIR_RECURSIVE); }

  std::string FileText() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  wxString dir_;
  std::string path_;
};

TEST_F(WxProfileTest, ValuesComeBackAfterReopening) {
  // Texts the store must not alter: Windows-1252 letters, blanks at the ends, what looks like a
  // variable, quotes and backslashes, separators, an empty value.
  const std::pair<std::string, std::string> values[] = {
      {"Schematic App. Path", "C:\\Program Files\\Sch\\sch.exe"},
      {"Language 031", "TRUE"},
      {"Name", "Gr\xF6\xDF" "e \x80 \xB5m"},
      {"Padded", "  two blanks  "},
      {"Dollar", "$HOME/${USER}"},
      {"Quotes", "\"quoted\" and 'single'"},
      {"Separators", "a=b;c#d[e]"},
      {"Empty", ""},
      {"Lines", "one\ntwo\ttab"},
  };
  {
    WxProfile profile(path_);
    for (const auto& [entry, value] : values) profile.WriteString("Start-up", entry, value);
    profile.WriteInt("Files", "Count", -42);
    profile.WriteBool("Files", "Backup", true);
    profile.Flush();
  }
  ASSERT_TRUE(wxFileName::FileExists(path_));

  WxProfile profile(path_);
  for (const auto& [entry, value] : values) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(profile.HasEntry("Start-up", entry));
    EXPECT_EQ(profile.GetString("Start-up", entry, "default"), value);
  }
  EXPECT_EQ(profile.GetInt("Files", "Count", 0), -42);
  EXPECT_TRUE(profile.GetBool("Files", "Backup", false));

  std::vector<std::string> entries = profile.GetEntries("Start-up");
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> expected;
  for (const auto& [entry, value] : values) expected.push_back(entry);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

TEST_F(WxProfileTest, MissingEntriesGiveTheDefault) {
  WxProfile profile(path_);  // no file yet
  EXPECT_EQ(profile.GetString("Start-up", "Language 031", "none"), "none");
  EXPECT_FALSE(profile.HasEntry("Start-up", "Language 031"));
  EXPECT_TRUE(profile.GetEntries("Start-up").empty());
  profile.WriteString("Start-up", "Language 031", "TRUE");
  // Same entry name in another section is another entry.
  EXPECT_FALSE(profile.HasEntry("Files", "Language 031"));
}

TEST_F(WxProfileTest, SectionsAreGroupsOfTheFileAndValuesAreUtf8) {
  {
    WxProfile profile(path_);
    profile.WriteString("Start-up", "Name", "Gr\xF6\xDF" "e");
    profile.Flush();
  }
  const std::string text = FileText();
  EXPECT_NE(text.find("[Start-up]"), std::string::npos) << text;
  EXPECT_NE(text.find("Gr\xC3\xB6\xC3\x9F" "e"), std::string::npos) << text;
}

TEST_F(WxProfileTest, DeletedEntriesStayDeleted) {
  {
    WxProfile profile(path_);
    profile.WriteString("Files", "A", "1");
    profile.WriteString("Files", "B", "2");
    profile.Flush();
    profile.DeleteEntry("Files", "A");
    profile.DeleteEntry("Files", "Missing");  // nothing to delete is no error
    EXPECT_FALSE(profile.HasEntry("Files", "A"));
    profile.Flush();
  }
  WxProfile profile(path_);
  EXPECT_FALSE(profile.HasEntry("Files", "A"));
  EXPECT_EQ(profile.GetEntries("Files"), std::vector<std::string>{"B"});
}

// A settings file damaged by random bytes, at the program's own place in a config folder of its own: the first start
// keeps it aside under a name of its own and says so in one message, the entries before the damage stay, and no
// later start, after a write or not, says it again. A second damaged file never replaces the first one kept.
TEST_F(WxProfileTest, DamagedFileIsKeptAsideOnceAndReplacedByACleanOne) {
  wxString saved;
  const bool had = wxGetEnv("XDG_CONFIG_HOME", &saved);
  wxSetEnv("XDG_CONFIG_HOME", dir_);
  wxFileName::Mkdir(dir_, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const std::string path = WxProfile::DefaultPath();
  ScriptedShell shell;
  ShellScope scope(shell);
  uint32_t seed = 72;
  const auto damaged = [&seed](const std::string& good) {
    std::string bytes = good;
    for (int i = 0; i < 4000; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes += static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
  };
  const auto read = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string first = damaged("[Files]\nBackup Interval Time=17\n");
  std::ofstream(path, std::ios::binary) << first;
  {
    WxProfile profile;
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("damaged"), std::string::npos) << shell.messages[0].text;
    EXPECT_NE(shell.messages[0].text.find(path + ".damaged"), std::string::npos) << shell.messages[0].text;
    EXPECT_EQ(profile.GetString("Files", "Backup Interval Time", ""), "17");
    profile.WriteString("Files", "Backup Max. Files", "3");  // User Configuration, OK
    profile.Flush();
  }
  EXPECT_EQ(read(path + ".damaged"), first);
  for (int start = 0; start < 2; ++start) {
    WxProfile profile;
    EXPECT_EQ(profile.GetString("Files", "Backup Max. Files", ""), "3");
    EXPECT_EQ(profile.GetString("Files", "Backup Interval Time", ""), "17");
  }
  EXPECT_EQ(shell.messages.size(), 1u);

  const std::string second = damaged("");
  std::ofstream(path, std::ios::binary) << second;
  { WxProfile profile; }
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_NE(shell.messages[1].text.find(path + ".damaged.1"), std::string::npos) << shell.messages[1].text;
  EXPECT_EQ(read(path + ".damaged"), first);
  EXPECT_EQ(read(path + ".damaged.1"), second);
  { WxProfile profile; }
  EXPECT_EQ(shell.messages.size(), 2u);

  // A line mistyped by hand goes alone: the settings on either side of it stay.
  const std::string typed = "[Files]\nBackup Max. Files=4\nBackup Directory /tmp\nBackups Automatic=FALSE\n";
  std::ofstream(path, std::ios::binary) << typed;
  {
    WxProfile profile;
    ASSERT_EQ(shell.messages.size(), 3u);
    EXPECT_NE(shell.messages[2].text.find("line 3: '=' expected"), std::string::npos) << shell.messages[2].text;
    EXPECT_EQ(profile.GetString("Files", "Backup Max. Files", ""), "4");
    EXPECT_EQ(profile.GetString("Files", "Backups Automatic", ""), "FALSE");
  }
  EXPECT_EQ(read(path + ".damaged.2"), typed);

  // A name given twice keeps its last value, as the store read it; the clean file gives it once.
  std::ofstream(path, std::ios::binary) << "[Files]\nBackup Max. Files=4\nBackup Max. Files=6\n";
  {
    WxProfile profile;
    ASSERT_EQ(shell.messages.size(), 4u);
    EXPECT_EQ(profile.GetString("Files", "Backup Max. Files", ""), "6");
  }
  EXPECT_EQ(read(path), "[Files]\nBackup Max. Files=6\n");
  { WxProfile profile; }
  EXPECT_EQ(shell.messages.size(), 4u);
  if (had) wxSetEnv("XDG_CONFIG_HOME", saved); else wxUnsetEnv("XDG_CONFIG_HOME");
}

TEST_F(WxProfileTest, DefaultFileIsInTheDesktopConfigFolder) {
  wxString saved;
  const bool had = wxGetEnv("XDG_CONFIG_HOME", &saved);
  wxSetEnv("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(WxProfile::DefaultPath(), "/somewhere/config/kyrax-pcb.conf");
  // A relative value is not a valid setting and is ignored.
  wxSetEnv("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(WxProfile::DefaultPath(), (wxGetHomeDir() + "/.config/kyrax-pcb.conf").ToStdString());
  if (had) wxSetEnv("XDG_CONFIG_HOME", saved); else wxUnsetEnv("XDG_CONFIG_HOME");
}

}  // namespace wx_profile_test
