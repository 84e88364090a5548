/*
 * Tests the main frame's pure rules, with no window: the title and status panes, the texts of the
 * design tabs, the folders and filters the frame's file dialogs start with, the message a failed
 * open shows, and how a long tab text is shortened. Each rule is a free function that takes plain
 * values and returns text or fills a request, so every case is a direct call and a compared
 * result. The tab texts take the whole list of open tabs at once, because whether two tabs need
 * their folders shown depends on every other tab.
 */
#include "view/MainFrameRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/CommandIds.h"
#include "core/DataFile.h"
#include "platform/Text.h"

namespace main_frame_rules_test {

TEST(MainFrameRules, TitleAndStatusPanes) {
  EXPECT_EQ(FrameTitle("Kyrax PCB", nullptr), "Kyrax PCB");
  const std::string doc = "Design] - [AMP ->View*";
  // The document text is put between " - [" and "]" as it is: the brackets already inside it are
  // not escaped or removed.
  EXPECT_EQ(FrameTitle("Kyrax PCB", &doc), "Kyrax PCB - [Design] - [AMP ->View*]");
  const auto& panes = GetStatusPanes();
  EXPECT_EQ(panes[0].id, 0u);
  EXPECT_EQ(panes[3].id, ID_INDICATOR_LOCK);
  EXPECT_STREQ(panes[7].sizingText, "HK:0000.000");
}

TEST(MainFrameRules, TabsNameTheDesignAndTellTwoOfOneNameApartByTheirFolders) {
  struct Tab {
    const char* path;
    const char* importedFrom;
    bool modified;
  };
  struct Case {
    const char* what;
    std::vector<Tab> tabs;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a design file, changed", {{"/p/a/board.PCB", "", true}}, {"board.PCB*"}},
      {"an import, named by its source's title", {{"", "/dos/MY PROJ.PLY", true}}, {"MY PROJ*"}},
      {"neither", {{"", "", false}}, {"Untitled"}},
      {"one name in two folders",
       {{"/p/rev a/board.PCB", "", false}, {"/p/rev b/board.PCB", "", true}, {"/p/rev a/other.PCB", "", false}},
       {"board.PCB (rev a)", "board.PCB (rev b)*", "other.PCB"}},
      {"folders of one name: as much of the path as tells them apart",
       {{"/x/work/board.PCB", "", false}, {"/y/work/board.PCB", "", false}, {"/y/old/board.PCB", "", false}},
       {"board.PCB (/x/work)", "board.PCB (/y/work)", "board.PCB (old)"}},
      {"a design at the top and a relative path",
       {{"/board.PCB", "", false}, {"board.PCB", "", false}, {"sub/board.PCB", "", false}},
       {"board.PCB (/)", "board.PCB", "board.PCB (sub)"}},
      {"an import beside the design saved from it",
       {{"", "/dos/PROJ.PLY", false}, {"/dos/PROJ.PCB", "", false}},
       {"PROJ", "PROJ.PCB"}},
      {"letter case tells apart", {{"/a/B.PCB", "", false}, {"/b/b.PCB", "", false}}, {"B.PCB", "b.PCB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DesignTabSource> tabs;
    // An empty path gives a tab with no design file; an empty importedFrom gives a tab that was
    // not imported.
    for (const Tab& t : c.tabs)
      tabs.push_back({PathName::FromDesktop(t.path), PathName::FromDesktop(t.importedFrom), t.modified});
    // The texts come back in tab order, one for each tab. In the case with "/x/work", "/y/work"
    // and "/y/old", "work" is shared by two folders, so those two show their full folder, while
    // "old" is unique and stands alone.
    EXPECT_EQ(DesignTabTexts(tabs), c.texts);
  }
}

TEST(MainFrameRules, DialogsOfTheFrameCommandsStartInUserFolders) {
  const std::string data = "/data/u/kyrax-pcb";
  // The drive letter is dropped and the backslashes become slashes under the data folder, keeping
  // the letter case.
  EXPECT_EQ(DriveFolderUnder("C:\\KYRAX\\PROJ", data), "/data/u/kyrax-pcb/KYRAX/PROJ");
  EXPECT_EQ(DosSymbolFolder(data), "/data/u/kyrax-pcb/kyrax/kyraxp/lmc/");
  // The configuration file: the program folder, then the data folders, then the user's folder.
  const std::vector<std::string> config = DosConfigFolders("/opt/Kyrax/", data);
  // The program folder loses its trailing slash; the data folders follow without repeats, and the
  // user's folder comes last.
  std::vector<std::string> expected{"/opt/Kyrax"};
  for (const std::string& folder : DataFolders())
    if (std::find(expected.begin(), expected.end(), folder) == expected.end()) expected.push_back(folder);
  expected.push_back(data);
  EXPECT_EQ(config, expected);
  // With no program folder, the list starts at the first data folder.
  EXPECT_EQ(DosConfigFolders("", data).front(), DataFolders().front());

  struct Row {
    unsigned id;
    const char* ext;
    const char* filter;
    const char* initial;
  } rows[] = {
      {ID_FILE_IMPORT_DOS_PROJECT, "PLY", "Kyrax for Dos(*.PLY)|*.PLY||", "/data/u/kyrax-pcb/KYRAX/PROJ/"},
      {ID_FILE_IMPORT_LMC_DRAWING, "LMC", "Kyrax for Dos(*.LMC)|*.LMC||", "/data/u/kyrax-pcb/KYRAX/KYRAXP/LMC/"},
      {ID_FILE_IMPORT_DOS_LAY, "LAY", "Kyrax for Dos(*.LAY)|*.LAY||", "/data/u/kyrax-pcb/KYRAX/LAY/"},
      {ID_FILE_OPEN_BACKUP_FRAME, "PCB", "Kyrax PCB Design|*.PCB||", "/home/u/Backups/*.PCB"},
  };
  for (const Row& row : rows) {
    FileDialogRequest r;
    // Each of these frame commands fills a request and returns true. The imports start in a folder
    // that ends in a slash, while the backup request starts at a "*.PCB" pattern inside the
    // backups folder.
    ASSERT_TRUE(FrameFileRequest(row.id, "/home/u/Backups", data, &r)) << row.id;
    EXPECT_EQ(r.defaultExt, row.ext);
    EXPECT_EQ(r.filter, row.filter);
    EXPECT_EQ(r.initialPath.Bytes(), row.initial);
    EXPECT_FALSE(r.save);
  }
  FileDialogRequest r;
  // A command that the frame does not handle returns false.
  EXPECT_FALSE(FrameFileRequest(ID_FILE_OPEN, "", data, &r));

  EXPECT_EQ(UpdateHistoryAddress("http://127.0.0.1:8080"), "http://127.0.0.1:8080/download/KyraxPCB_History.txt");
}

TEST(MainFrameRules, AFailedOpenSaysWhatWentWrongOnlyWhenNothingElseDid) {
  const struct {
    const char* path;
    bool readable;
    const char* text;
  } cases[] = {
      {"/d/a.PCB", true, ""},  // the design reader has spoken
      {"/d/a.ply", true, ""},  // the import said why, or the user cancelled it
      {"/d/a.LAY", false, "Error. Can't Open file: /d/a.LAY"},
      {"/d/a.txt", true, "Not supported fileformat:\n/d/a.txt"},
  };
  // An empty text means that something else has already told the user why the open failed.
  for (const auto& c : cases) EXPECT_EQ(OpenFailureMessage(c.path, c.readable), c.text) << c.path;
}

// One unit a character: a long tab text keeps its start and end around an ellipsis and fits, a short one is left.
TEST(MainFrameRules, ALongTabTextLosesItsMiddle) {
  // Measuring in letters rather than bytes makes the width a count of characters.
  const auto chars = [](const std::string& text) { return static_cast<int>(Utf8LetterCount(text)); };
  const std::string e = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    int width;
    std::string fitted;
  } const cases[] = {
      {"board.PCB", 9, "board.PCB"},
      {"board.PCB", 40, "board.PCB"},
      {"abcdefghij.PCB*", 9, "abcd" + e + "PCB*"},
      {"abcdefghij.PCB*", 10, "abcde" + e + "PCB*"},
      {"M\xC3\xBC\xC3\xBC\xC3\xBCller.PCB", 6, "M\xC3\xBC\xC3\xBC" + e + "CB"},  // never half an \xC3\xBC
      {"abcdef", 1, e},
      {"abcdef", 0, e},  // nothing fits: the ellipsis alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    // For "abcdefghij.PCB*" at width 9, four letters of the start, the ellipsis and four of the
    // end give 4 + 1 + 4 = 9; width 10 keeps a fifth letter at the start.
    const std::string fitted = FitTabText(c.text, c.width, chars);
    EXPECT_EQ(fitted, c.fitted);
  }
  // A name of 200 characters in a row of 300 pixels at 7 a character.
  const std::string longName = std::string(196, 'x') + ".PCB";
  const auto pixels = [&chars](const std::string& text) { return 7 * chars(text); };
  const std::string fitted = FitTabText(longName, 300, pixels);
  EXPECT_LE(pixels(fitted), 300);
  EXPECT_GE(pixels(fitted), 300 - 7);
  EXPECT_TRUE(fitted.ends_with(".PCB"));
}

}  // namespace main_frame_rules_test
