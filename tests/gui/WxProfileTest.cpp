// The settings file: what is written comes back, after a restart too, byte for byte.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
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

// A file edited by hand or damaged in part: what the mend keeps, by file. Each (group, name, value) of `kept` reads
// back from the clean file, and none of `absent` (group, name) reads back with the value given; the box names the
// cause, and says whether any setting was left out. The clean file draws no second box.
TEST_F(WxProfileTest, MendKeepsEveryGoodSettingAndNamesWhatWasWrong) {
  std::string junk;
  uint32_t seed = 77;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk += static_cast<char>((seed >> 16) & 0xFF);
  }
  using Setting = std::tuple<std::string, std::string, std::string>;
  const struct {
    const char* what;
    std::string text;
    std::vector<Setting> kept;
    std::vector<Setting> absent;  // a value that must not be read there
    std::string cause;
    bool everyKept;
  } cases[] = {
      {"a group given twice, nothing else wrong",
       "[Files]\nBackup Max. Files=4\n[Start-up]\nToolbar=FALSE\n[Files]\nBackup Interval Time=17\n",
       {{"Files", "Backup Max. Files", "4"}, {"Files", "Backup Interval Time", "17"}, {"Start-up", "Toolbar", "FALSE"}},
       {},
       "line 5: the group [Files] given a second time (first at line 1)",
       true},
      {"a group given twice, the second naming a setting again: the later value, as the store reads it",
       "[Files]\nBackup Max. Files=4\nLibrary V10=/a.SHP\n[Files]\nBackup Max. Files=6\n",
       {{"Files", "Backup Max. Files", "6"}, {"Files", "Library V10", "/a.SHP"}},
       {},
       "line 4: the group [Files] given a second time (first at line 1)",
       true},
      {"a group given twice, the second giving a number and a switch values that do not read: the first ones stay",
       "[Files]\nBackup Max. Files=4\nBackups Automatic=TRUE\nBackup Directory=/b\n[Start-up]\nToolbar=FALSE\n"
       "[Files]\nBackup Max. Files=abc\nBackups Automatic=ja\nBackup Directory=/c\n",
       {{"Files", "Backup Max. Files", "4"},
        {"Files", "Backups Automatic", "TRUE"},
        {"Files", "Backup Directory", "/c"},
        {"Start-up", "Toolbar", "FALSE"}},
       {{"Files", "Backup Max. Files", "abc"}, {"Files", "Backups Automatic", "ja"}},
       "line 7: the group [Files] given a second time (first at line 1)",
       true},
      {"a group given twice, the second giving a switch in another word the program reads: the later value",
       "[Start-up]\nToolbar=FALSE\nSnap=TRUE\n[Start-up]\nToolbar=true\nSnap=No\n",
       {{"Start-up", "Toolbar", "true"}, {"Start-up", "Snap", "No"}},
       {},
       "line 4: the group [Start-up] given a second time (first at line 1)",
       true},
      {"good lines, random bytes, a later group given again",
       "[Files]\nBackup Max. Files=4\n[Recent File List]\nFile1=/home/u/a.PCB\n" + junk +
           "\n[Files]\nBackup Interval Time=17\n",
       {{"Files", "Backup Max. Files", "4"},
        {"Files", "Backup Interval Time", "17"},
        {"Recent File List", "File1", "/home/u/a.PCB"}},
       {},
       "line 5: ",
       false},
      {"a header with a comment after it, in a file damaged below",
       "[Files]\nBackup Max. Files=4\n[Recent File List] ; mine\nFile1=/home/u/a.PCB\nBackup Max. Files=9\n\x01\x02\n",
       {{"Files", "Backup Max. Files", "4"},
        {"Recent File List", "File1", "/home/u/a.PCB"},
        {"Recent File List", "Backup Max. Files", "9"}},
       {{"Files", "File1", "/home/u/a.PCB"}},
       "line 6: bytes that are not text",
       false},
      {"a header with a control byte, in a file damaged below: its settings land nowhere",
       "[Files]\nBackup Max. Files=4\n[Recent\x01 File List]\nFile1=/home/u/a.PCB\nBackup Max. Files=9\n"
       "[Start-up]\nToolbar=FALSE\n\x02\x03\n",
       {{"Files", "Backup Max. Files", "4"}, {"Start-up", "Toolbar", "FALSE"}},
       {{"Files", "File1", "/home/u/a.PCB"}, {"Files", "Backup Max. Files", "9"}},
       "line 3: a group header that cannot be read",
       false},
      {"text after a header: the group stays",
       "[Files] junk\nBackup Max. Files=4\n",
       {{"Files", "Backup Max. Files", "4"}},
       {},
       "line 1: text after the group header [Files]",
       true},
  };
  ScriptedShell shell;
  ShellScope scope(shell);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wxFileName::Rmdir(dir_, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(dir_ + "/sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(path_, std::ios::binary) << c.text;
    shell.messages.clear();
    {
      WxProfile profile(path_);
      ASSERT_EQ(shell.messages.size(), 1u);
      const std::string& said = shell.messages[0].text;
      EXPECT_NE(said.find("(" + c.cause), std::string::npos) << said;
      EXPECT_EQ(said.find("names no setting"), std::string::npos) << said;
      EXPECT_EQ(said.find("every setting in it is kept") != std::string::npos, c.everyKept) << said;
    }
    EXPECT_FALSE(FileText().empty());
    WxProfile profile(path_);
    EXPECT_EQ(shell.messages.size(), 1u) << "the clean file was mended again";
    for (const auto& [group, name, value] : c.kept) EXPECT_EQ(profile.GetString(group, name, "-"), value) << group << "/" << name;
    for (const auto& [group, name, value] : c.absent) EXPECT_NE(profile.GetString(group, name, "-"), value) << group << "/" << name;
  }
}

// Files of good settings under headers of every form, some groups given twice, damaged by random bytes, lines with
// no '=', names given twice and headers that cannot be read, at random. Every setting under a good header reads
// back with its last value, from the group it was written in, unless a line starting with '[' that is no header
// stands between them (its settings belong to a group nobody knows); none of a lost group's lands in another.
TEST_F(WxProfileTest, RandomlyDamagedFilesKeepEveryGoodSetting) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const char* const groupNames[] = {"Files", "Start-up", "Recent File List", "Bar State"};
  for (uint32_t walk = 1; walk <= 150; ++walk) {
    SCOPED_TRACE("walk " + std::to_string(walk));
    uint32_t seed = walk * 2654435761u;
    const auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    std::string file;
    std::map<std::pair<std::string, std::string>, std::string> expected;  // group and name: the last good value
    // A setting under a header that cannot be read: the group before it, its name and value.
    std::vector<std::tuple<std::string, std::string, std::string>> orphans;
    std::string group;  // "" for a lost one
    bool fresh = true;  // nothing before the first header
    int made = 0;
    const auto startsLost = [](const std::string& bytes) {
      for (size_t start = 0; start <= bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const size_t at = bytes.find_first_not_of(" \t\v\f\r", start);
        if (at < end && bytes[at] == '[') return true;
        start = end + 1;
      }
      return false;
    };
    std::string previous;  // the group before a lost header
    const int steps = 10 + static_cast<int>(next(40));
    for (int step = 0; step < steps; ++step) {
      const uint32_t kind = next(20);
      if (kind < 4 || fresh) {  // a good header, of one of several forms
        group = groupNames[next(4)];
        const char* forms[] = {"[%s]", "[%s] ; kept by hand", "  [%s]\t# note", "[%s]\r"};
        char line[80];
        std::snprintf(line, sizeof line, forms[next(4)], group.c_str());
        file += std::string(line) + "\n";
        fresh = false;
      } else if (kind < 12) {  // a setting, now and then a name given again, some numbers and switches
        const bool again = kind == 11 && made > 0;
        const std::string name = "Entry " + std::to_string(again ? next(static_cast<uint32_t>(made)) : made++);
        const uint32_t form = next(6);
        std::string value = form == 0 ? std::to_string(next(100000))
                            : form == 1
                                ? (next(2) ? "TRUE" : "FALSE")
                                : "v" + std::to_string(next(100000)) + (next(3) == 0 ? " with blanks in it" : "");
        // A number or a switch given again, in the same group or a second one of its name, as a value that does
        // not read as one ("abc" for a number): the one that reads stays.
        const auto known = group.empty() ? expected.end() : expected.find({group, name});
        const auto isSwitch = [](const std::string& v) { return v == "TRUE" || v == "FALSE"; };
        if (again && known != expected.end() && next(2) == 0) value = next(2) ? "abc" : "1,5";
        const bool unreadable =
            known != expected.end() && ((IsWholeNumberSetting(known->second) && !IsWholeNumberSetting(value)) ||
                                        (isSwitch(known->second) && !isSwitch(value)));
        file += name + "=" + value + "\n";
        if (unreadable) {
          // the earlier value stays
        } else if (!group.empty()) {
          expected[{group, name}] = value;
        } else if (!previous.empty()) {
          orphans.emplace_back(previous, name, value);
        }
      } else if (kind < 14) {  // random bytes, as lines of their own
        std::string bytes;
        for (uint32_t n = next(kind == 12 ? 300 : 4000); n > 0; --n) bytes += static_cast<char>(next(256));
        file += bytes + "\n";
        if (startsLost(bytes)) {
          if (!group.empty()) previous = group;
          group.clear();
        }
      } else if (kind < 16) {  // a header that cannot be read, and under it a name the group before has
        if (!group.empty()) previous = group;
        file += std::string("[") + groupNames[next(4)] + (next(2) ? "\x01" : "\x7F") + "]\n";
        group.clear();
        for (const auto& [at, value] : expected) {
          if (at.first == previous) {
            file += at.second + "=lost " + value + "\n";
            orphans.emplace_back(previous, at.second, "lost " + value);
            break;
          }
        }
      } else if (kind < 18) {
        file += next(2) ? "a line typed without equals\n" : "=a value without a name\n";
      } else {
        file += next(2) ? "\n" : "; a comment\n";
      }
    }
    wxFileName::Rmdir(dir_, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(dir_ + "/sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(path_, std::ios::binary) << file;
    shell.messages.clear();
    { WxProfile profile(path_); }
    const size_t said = shell.messages.size();
    ASSERT_LE(said, 1u);
    if (said) {
      EXPECT_NE(shell.messages[0].text.find("(line "), std::string::npos) << shell.messages[0].text;
    }
    WxProfile profile(path_);
    EXPECT_EQ(shell.messages.size(), said) << "the clean file was mended again";
    for (const auto& [at, value] : expected) {
      EXPECT_EQ(profile.GetString(at.first, at.second, "(none)"), value) << at.first << "/" << at.second;
    }
    for (const auto& [at, name, value] : orphans) {
      EXPECT_NE(profile.GetString(at, name, "(none)"), value) << at << "/" << name << " took a lost group's value";
    }
  }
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
