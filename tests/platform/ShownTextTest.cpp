#include "platform/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace shown_text_test {

TEST(MixedTextToUtf8, FileNamesStayUtf8AndTheProgramsWordsAreWindows1252) {
  const struct {
    std::string text, utf8;
  } cases[] = {
      // A title around a file name in another script, with a Windows-1252 word after it.
      {"Kyrax PCB - [Design] - [\xE6\x97\xA5\xE6\x9C\xAC ->Gr\xF6\xDF" "e]",
       "Kyrax PCB - [Design] - [\xE6\x97\xA5\xE6\x9C\xAC ->Gr\xC3\xB6\xC3\x9F" "e]"},
      {"\x80 5", "\xE2\x82\xAC 5"},                         // the euro sign of the program's words
      {"/home/r\xC3\xA9mi/a.PCB", "/home/r\xC3\xA9mi/a.PCB"},  // an accent in a UTF-8 folder name
      {"Caf\xE9.PCB", "Caf\xC3\xA9.PCB"},                  // a Latin-1 file name is shown, not dropped
      {"\xE6\x97", "\xC3\xA6\xE2\x80\x94"},                 // a cut sequence is two Windows-1252 bytes
      {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                 // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},     // nor is a surrogate
      {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},           // four bytes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MixedTextToUtf8(c.text), c.utf8) << c.text;
}

// A message box wraps only where the text lets it: a long path gets places to break after its
// folders and within a run of characters too long for a line, counted in characters, never
// splitting one; short words and the text itself stay as they were.
TEST(WithLineBreakPlaces, LongRunsAndPathsGetPlacesToBreak) {
  const std::string z = "\xE2\x80\x8B";
  const std::string e = "\xC3\xA9";
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Save the design?", "Save the design?"},
      {"abcdefgh abcdefgh", "abcdefgh abcdefgh"},
      {"abcdefghij", "abcdefgh" + z + "ij"},
      {e + e + e + e + e + e + e + e + e, e + e + e + e + e + e + e + e + z + e},
      {"\"/tmp/ab/c.PCB\"", "\"/" + z + "tmp/" + z + "ab/" + z + "c.PCB\""},
      {"a / b", "a / b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithLineBreakPlaces(c.text, 8), c.shown) << c.text;
}

}  // namespace shown_text_test
