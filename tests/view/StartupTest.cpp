/*
 * Checks the start-up decisions as plain functions fed by an in-memory profile and stub callbacks:
 * which language catalog and help file are used, what the command line asks to open, whether a
 * second running copy stops first, when the last design is reopened, which files may join the
 * recent list, and what a later start says after handing designs over. The language tests reach
 * the file system only through the locate and load lambdas, so each case decides which catalogs
 * exist and which of them load.
 */
#include "view/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "TempDir.h"
#include "core/SingleInstanceGuard.h"

namespace startup_test {

// One row of the language table: the profile entries written under "Start-up", the catalog names
// locate finds, the subset load accepts, and the code and help file expected.
struct LanguageCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> settings;  // entry, text
  std::set<std::string> files;                                // language files that exist
  std::set<std::string> loads;                                // of those, the ones that load
  const char* code;
  const char* helpFile;
};

TEST(StartupTest, LanguageFollowsTheOrderAndTheFilesThatExist) {
  // "TRUE" and "True" both switch a language on but "yes" does not, and the first entry that loads
  // wins, so Dutch beats German; when a catalog fails alone the code stays 044 while the help file
  // still follows the entry.
  const LanguageCase cases[] = {
      {"none", {}, {"PCB031.mo"}, {"PCB031.mo"}, "044", "/help/DUREDAVU044.ZAV"},
      {"Dutch before German",
       {{"Language 031", "TRUE"}, {"Language 049", "TRUE"}},
       {"PCB031.mo", "PCB049.mo"},
       {"PCB031.mo", "PCB049.mo"},
       "031",
       "/help/KYRAXPCB031.CHM"},
      {"French missing", {{"Language 033", "TRUE"}}, {"PCB049.mo"}, {"PCB049.mo"}, "044", "/help/DUREDAVU044.ZAV"},
      {"French fails, German loads",
       {{"Language 033", "TRUE"}, {"Language 049", "True"}},
       {"PCB033.mo", "PCB049.mo"},
       {"PCB049.mo"},
       "049",
       "/help/KYRAXPCB049.CHM"},
      {"French fails alone: help switched all the same",
       {{"Language 033", "TRUE"}},
       {"PCB033.mo"},
       {},
       "044",
       "/help/KYRAXPCB033.CHM"},
      {"lower-case yes is false", {{"Language 031", "yes"}}, {"PCB031.mo"}, {"PCB031.mo"}, "044", kEnglishHelpFile},
      {"English entry not read", {{"Language 044", "FALSE"}}, {}, {}, "044", kEnglishHelpFile},
  };
  for (const LanguageCase& c : cases) {
    MemoryProfile p;
    for (const auto& [entry, text] : c.settings) p.WriteString("Start-up", entry, text);
    std::vector<std::string> tried;
    // A file that exists is found under "/lang/"; any other name gets an empty path.
    const auto locate = [&](const std::string& name) { return c.files.count(name) ? "/lang/" + name : ""; };
    const auto load = [&](const std::string& path) {
      tried.push_back(path);
      // substr(6) drops the six characters of "/lang/", so "/lang/PCB049.mo" is compared as
      // "PCB049.mo".
      return c.loads.count(path.substr(6)) != 0;
    };
    const LanguageChoice choice = ChooseLanguage(p, locate, load);
    EXPECT_EQ(choice.code, c.code) << c.name;
    EXPECT_EQ(choice.helpFile, c.helpFile) << c.name;
    // A catalog is chosen exactly when the code is not 044; in "French fails alone" nothing loads,
    // so the catalog stays empty.
    EXPECT_EQ(choice.catalog.empty(), std::string(c.code) == "044") << c.name;
    if (!choice.catalog.empty()) {
      // No load is tried after the one that succeeded: in "French fails, German loads" tried ends
      // with /lang/PCB049.mo, the chosen catalog.
      EXPECT_EQ(tried.back(), choice.catalog) << c.name;
    }
  }
}

TEST(StartupTest, CommandLineNamesOneDesignOrNothing) {
  const CommandLineInfo none = ParseCommandLine({});
  EXPECT_EQ(none.m_nShellCommand, CommandLineInfo::FileNothing);
  EXPECT_TRUE(none.m_strFileName.empty());

  // Only the first argument counts, and it is made absolute against the working directory with
  // ".." folded away, so "boards/../design.pcb" becomes design.pcb in the current directory.
  const CommandLineInfo rel = ParseCommandLine({"boards/../design.pcb", "other.pcb"});
  EXPECT_EQ(rel.m_nShellCommand, CommandLineInfo::FileOpen);
  EXPECT_EQ(rel.m_strFileName, (std::filesystem::current_path() / "design.pcb").string());

  // An absolute path keeps its spaces and case as given.
  EXPECT_EQ(ParseCommandLine({"/Data/My Board.PCB"}).m_strFileName, "/Data/My Board.PCB");
}

TEST(StartupTest, SecondCopyEndsBeforeAnythingElse) {
  MemoryProfile p;
  p.WriteString("Start-up", "Language 031", "TRUE");
  int loads = 0;
  // Both stubs succeed on every call; the load stub also counts its calls, so loads staying 0
  // shows that no catalog is loaded before the plan ends.
  const StartupPlan plan = PlanStartup(true, p, {"/tmp/x.PCB"}, [](const std::string& n) { return "/l/" + n; },
                                       [&](const std::string&) { return ++loads > 0; });
  EXPECT_TRUE(plan.endAtOnce);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(plan.command.m_nShellCommand, CommandLineInfo::FileNothing);

  const StartupPlan first = PlanStartup(false, p, {"/tmp/x.PCB"}, [](const std::string& n) { return "/l/" + n; },
                                        [&](const std::string&) { return ++loads > 0; });
  EXPECT_FALSE(first.endAtOnce);
  EXPECT_EQ(first.language.code, "031");
  EXPECT_EQ(first.command.m_strFileName, "/tmp/x.PCB");
}

TEST(StartupTest, LastDesignIsReopenedOnlyOnAPlainStart) {
  CommandLineInfo plain;
  CommandLineInfo named = ParseCommandLine({"/a/b.PCB"});
  // Each later call changes one input of this one; any single change turns the answer to false.
  EXPECT_TRUE(ShouldReopenLastDesign(plain, false, true, "/a/last.PCB"));
  EXPECT_FALSE(ShouldReopenLastDesign(named, false, true, "/a/last.PCB"));
  EXPECT_FALSE(ShouldReopenLastDesign(plain, true, true, "/a/last.PCB"));
  EXPECT_FALSE(ShouldReopenLastDesign(plain, false, false, "/a/last.PCB"));
  EXPECT_FALSE(ShouldReopenLastDesign(plain, false, true, ""));
}

TEST(StartupTest, RecentFilesTakeOnlyReadableDesigns) {
  TempDir tmp;
  ASSERT_TRUE(tmp.Create("kyrax_recent"));
  // "design.PCB.bak" is accepted because ".PCB" may appear anywhere in the name, and "Board.pcb"
  // shows that case does not matter.
  for (const char* name : {"Board.pcb", "Old.PLY", "design.PCB.bak"}) std::ofstream(tmp.File(name)) << "x";
  std::filesystem::create_directory(tmp.File("Folder.PCB"));
  EXPECT_TRUE(AcceptForRecentFiles(tmp.File("Board.pcb")));
  EXPECT_TRUE(AcceptForRecentFiles(tmp.File("design.PCB.bak")));  // ".PCB" anywhere
  EXPECT_FALSE(AcceptForRecentFiles(tmp.File("Old.PLY")));
  EXPECT_FALSE(AcceptForRecentFiles(tmp.File("Gone.PCB")));
  // A folder is refused even with a design's name, and so is a path that does not exist.
  EXPECT_FALSE(AcceptForRecentFiles(tmp.File("Folder.PCB")));
}

}  // namespace startup_test

namespace startup_test {

// A later start says only what it knows: nothing when the running copy has the designs, a refusal only when it
// did not take them, and for a copy that has not answered, that it may still open them.
TEST(StartupTest, TheHandOverMessageSaysWhatTheLaterStartKnows) {
  const std::vector<std::string> one = {"/home/u/A.PCB"};
  const std::vector<std::string> three = {"/home/u/A.PCB", "/home/u/B.PCB", "/home/u/C.PCB"};
  const struct {
    HandOver result;
    // A reference to one or three, which outlive the table.
    const std::vector<std::string>& paths;
    std::string text;
  } cases[] = {
      {HandOver::kTaken, one, ""},
      {HandOver::kTaken, three, ""},
      {HandOver::kNotTaken, one, "Another copy of the program runs but did not take /home/u/A.PCB."},
      {HandOver::kNotTaken, three,
       "Another copy of the program runs but did not take the 3 designs given, the first /home/u/A.PCB."},
      {HandOver::kNoAnswer, one,
       "Another copy of the program runs and has not answered yet: it is busy, and once it is free it may still open "
       "/home/u/A.PCB."},
      {HandOver::kNoAnswer, three,
       "Another copy of the program runs and has not answered yet: it is busy, and once it is free it may still open "
       "the 3 designs given, the first /home/u/A.PCB."},
  };
  for (const auto& c : cases) EXPECT_EQ(HandOverMessage(c.result, c.paths), c.text);
  // With no paths, even the busy case has nothing to say.
  EXPECT_EQ(HandOverMessage(HandOver::kNoAnswer, {}), "");
}

}  // namespace startup_test
