/*
 * Checks the text conversions and the section storage of the profile classes through
 * MemoryProfile, which keeps its entries in memory. Each parsing case writes a raw string with
 * WriteString and reads it back through a typed getter, so the parsing rules are tested apart from
 * storage. The typed writers are checked the other way round, by reading their text back with
 * GetString.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <climits>

namespace profile_test {

// GetInt accepts an optional sign and surrounding spaces. Trailing junk, a fraction, empty text or
// a word all return the default 99, while out-of-range numbers clamp to INT_MAX or INT_MIN instead
// of falling back.
TEST(Profile, GetIntTakesWholeNumbersOnly) {
  const struct {
    const char* stored;
    int value;
  } cases[] = {
      {"42", 42},        {" -7 ", -7},        {"+3", 3},          {"12abc", 99},
      {"1.5", 99},       {"", 99},            {"TRUE", 99},       {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    MemoryProfile p;
    p.WriteString("Start-up", "Value", c.stored);
    EXPECT_EQ(p.GetInt("Start-up", "Value", 99), c.value) << '"' << c.stored << '"';
  }
  // A missing entry also yields the passed default.
  MemoryProfile empty;
  EXPECT_EQ(empty.GetInt("Start-up", "Missing", -4), -4);
}

// Each stored word is read with both defaults. Only exact upper-case TRUE and FALSE give the same
// answer in both columns; lower case, 1, empty text or a leading space just return the default.
TEST(Profile, GetBoolAcceptsOnlyTheWrittenWords) {
  const struct {
    const char* stored;
    bool ifTrueDefault, ifFalseDefault;
  } cases[] = {
      {"TRUE", true, true}, {"FALSE", false, false}, {"true", true, false},
      {"1", true, false},   {"", true, false},       {" TRUE", true, false},
  };
  for (const auto& c : cases) {
    MemoryProfile p;
    p.WriteString("Files", "Flag", c.stored);
    EXPECT_EQ(p.GetBool("Files", "Flag", true), c.ifTrueDefault) << '"' << c.stored << '"';
    EXPECT_EQ(p.GetBool("Files", "Flag", false), c.ifFalseDefault) << '"' << c.stored << '"';
  }
  MemoryProfile empty;
  EXPECT_TRUE(empty.GetBool("Files", "Missing", true));
}

TEST(Profile, WritesTextAsTheRegistryKeptIt) {
  MemoryProfile p;
  // INT_MIN is the one int whose negation overflows, so these lines check that its text is written
  // and parsed exactly.
  p.WriteInt("S", "neg", -5);
  p.WriteInt("S", "min", INT_MIN);
  p.WriteBool("S", "on", true);
  p.WriteBool("S", "off", false);
  EXPECT_EQ(p.GetString("S", "neg", ""), "-5");
  EXPECT_EQ(p.GetString("S", "min", ""), "-2147483648");
  EXPECT_EQ(p.GetInt("S", "min", 0), INT_MIN);
  EXPECT_EQ(p.GetString("S", "on", ""), "TRUE");
  EXPECT_EQ(p.GetString("S", "off", ""), "FALSE");
}

TEST(MemoryProfile, SectionsAndEntries) {
  MemoryProfile p;
  EXPECT_EQ(p.GetString("Files", "Last", "none"), "none");
  p.WriteString("Files", "Last", "A.PCB");
  p.WriteString("Files", "First", "B.PCB");
  p.WriteString("Start-up", "Last", "other section");
  p.WriteString("Files", "Last", "C.PCB");  // overwrites

  EXPECT_EQ(p.GetString("Files", "Last", ""), "C.PCB");
  EXPECT_EQ(p.GetString("Start-up", "Last", ""), "other section");
  EXPECT_TRUE(p.HasEntry("Files", "First"));
  EXPECT_FALSE(p.HasEntry("Files", "Other"));
  EXPECT_FALSE(p.HasEntry("Nowhere", "Last"));
  // Names come back in name order, not write order, and only from the section asked for.
  EXPECT_EQ(p.GetEntries("Files"), (std::vector<std::string>{"First", "Last"}));
  EXPECT_TRUE(p.GetEntries("Nowhere").empty());

  p.DeleteEntry("Files", "Last");
  // Deleting an absent entry or an absent section does nothing and leaves every other entry in
  // place.
  p.DeleteEntry("Files", "Never");
  p.DeleteEntry("Nowhere", "Last");
  EXPECT_FALSE(p.HasEntry("Files", "Last"));
  EXPECT_EQ(p.GetString("Files", "Last", "gone"), "gone");
  EXPECT_EQ(p.GetEntries("Files"), (std::vector<std::string>{"First"}));
  EXPECT_TRUE(p.HasEntry("Start-up", "Last"));
}

}  // namespace profile_test
