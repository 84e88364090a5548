// Context help: help contexts to topics and pages, the shipped book holding a page for every
// topic, and the language's book chosen over the English one only where it exists.
#include "view/HelpTopics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "TempDir.h"

namespace help_topics_test {

const std::filesystem::path kHelpFolder = std::filesystem::path(KYRAX_SOURCE_DATA_DIR) / "help";

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HelpTopics, ContextsGiveTheirTopics) {
  struct Case {
    unsigned long context;
    const char* topic;
  } const cases[] = {
      {33070, "Tracks Add"},                                  // board view F1 with the tool Tracks/Add
      {33199, "Hotkeys"},                                     // the idle tool has no page
      {0x10000 + 32904, "Components Edit Shape Library"},     // a dialog opened by that command
      {0x10000 + 57665, "File Exit"},                         // F1 on the highlighted File/Exit
      {0, "Hotkeys"},                                         // Help/Help Index
      {32780, "Hotkeys"},                                     // just outside the table
      {0x10000, "Hotkeys"},                                   // command context of id 0
      {0x1FFFF, "Hotkeys"},
      {0x20000 + 32775, "Hotkeys"},                           // a resource context is no command
      {0x20000 + 128, "Hotkeys"},
      {32775, "Tracks Add or Remove Via"},                    // first entry
      {59393, "View Status Bar"},                             // last entry
      {0x10000 + 59392, "View Toolbar"},
      {32786, "Board Boardsize"},                             // irregular names stay as stored
      {33074, "Settings Quik Select Grid Sizes"},
      {32931, "Planes Add Add Full Board"},
      {57667, "Help Help Contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    EXPECT_EQ(HelpTopicForContext(c.context), c.topic);
  }
}

TEST(HelpTopics, PageAddressIsTheHelpFileAndTheTopicPage) {
  EXPECT_EQ(HelpPagePath("/opt/kyrax/help/KYRAXPCB049.CHM", 33070), "/opt/kyrax/help/KYRAXPCB049.CHM::/Tracks Add.htm");
  EXPECT_EQ(HelpPagePath("/opt/kyrax/help/KYRAXPCB049.CHM", 0x10000 + 32967),
            "/opt/kyrax/help/KYRAXPCB049.CHM::/File Output.htm");
  EXPECT_EQ(HelpPagePath("/x/help/DUREDAVU044.ZAV", 0x20001), "/x/help/DUREDAVU044.ZAV::/Hotkeys.htm");
}

TEST(HelpTopics, EveryCommandOfTheTableHasItsPageInTheBook) {
  const auto table = HelpTopicTable();
  EXPECT_EQ(table.size(), 167u);
  const std::string contents = ReadFile(kHelpFolder / "kyrax.hhc");
  const std::string index = ReadFile(kHelpFolder / "kyrax.hhk");
  ASSERT_FALSE(contents.empty());
  ASSERT_FALSE(index.empty());
  std::set<unsigned> ids;
  std::set<std::string> topics;
  for (const HelpTopic& t : table) {
    SCOPED_TRACE(t.id);
    EXPECT_TRUE(ids.insert(t.id).second) << "id listed twice";
    EXPECT_TRUE(topics.insert(t.topic).second) << "topic listed twice";
    EXPECT_NE(std::string(t.topic), "Hotkeys");
    EXPECT_EQ(HelpTopicForCommand(t.id), t.topic);
    EXPECT_EQ(HelpTopicForContext(0x10000 + t.id), t.topic);
    const std::string page = HelpPageName(t.topic);
    const std::string html = ReadFile(kHelpFolder / page);
    EXPECT_NE(html.find(std::string("<title>") + t.topic + "</title>"), std::string::npos) << page;
    const std::string ref = "<param name=\"Local\" value=\"" + page + "\">";
    EXPECT_NE(contents.find(ref), std::string::npos) << page << " missing from the contents";
    EXPECT_NE(index.find(ref), std::string::npos) << page << " missing from the index";
  }
  EXPECT_NE(ReadFile(kHelpFolder / "Hotkeys.htm").find("<title>Hotkeys</title>"), std::string::npos);
  EXPECT_NE(ReadFile(kHelpFolder / "kyrax.hhp").find("Default topic=Hotkeys.htm"), std::string::npos);
}

// Pinswapping is on no menu of the menu bar, only in the track tools' context menu: the book's index leads to a page
// that says so, in the contents and the book's files, and the track tools' pages lead there too.
TEST(HelpTopics, TheBookSaysWherePinswappingIs) {
  const std::string index = ReadFile(kHelpFolder / "kyrax.hhk");
  const std::string entry = "<param name=\"Name\" value=\"Pinswapping\">\n  <param name=\"Local\" value=\"";
  const size_t at = index.find(entry);
  ASSERT_NE(at, std::string::npos);
  const size_t from = at + entry.size();
  const std::string page = index.substr(from, index.find('"', from) - from);
  std::string html = ReadFile(kHelpFolder / page);
  ASSERT_FALSE(html.empty()) << page;
  std::replace(html.begin(), html.end(), '\n', ' ');
  EXPECT_NE(html.find("context menu"), std::string::npos) << page;
  EXPECT_NE(html.find("Tracks &gt; Add"), std::string::npos) << page;
  EXPECT_NE(ReadFile(kHelpFolder / "kyrax.hhc").find("value=\"" + page + "\""), std::string::npos);
  EXPECT_NE(ReadFile(kHelpFolder / "kyrax.hhp").find("\n" + page + "\n"), std::string::npos);
  for (const char* tool : {"Tracks Add.htm", "Tracks Edit.htm"})
    EXPECT_NE(ReadFile(kHelpFolder / tool).find("href=\"" + page + "\""), std::string::npos) << tool;
}

TEST(HelpTopics, BookOfTheLanguageWhereItExistsElseTheEnglishBook) {
  TempDir exe;
  ASSERT_TRUE(exe.Create("kyrax_help"));
  const std::string english = HelpBookLocation(exe.Path().string(), kHelpFileEnglish);
  EXPECT_TRUE(english.ends_with("help/kyrax.hhp")) << english;
  EXPECT_TRUE(std::filesystem::exists(english));

  // German chosen, its book not there: the English book stands in.
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "/help/KYRAXPCB049.CHM"), english);

  std::filesystem::create_directories(exe.Path() / "help");
  std::ofstream(exe.File("help/KYRAXPCB049.CHM")) << "zip";
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "/help/KYRAXPCB049.CHM"), exe.File("help/KYRAXPCB049.CHM"));
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "\\help\\KYRAXPCB049.CHM"), exe.File("help/KYRAXPCB049.CHM"));
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "\\help\\DUREDAVU044.ZAV"), english);
  // Dutch still falls back; the file name keeps its letter case.
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "/help/KYRAXPCB031.CHM"), english);
  std::ofstream(exe.File("help/kyraxpcb031.chm")) << "zip";
  EXPECT_EQ(HelpBookLocation(exe.Path().string(), "/help/KYRAXPCB031.CHM"), english);
}

}  // namespace help_topics_test
