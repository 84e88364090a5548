#include "core/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/Dir.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"

namespace utility_test {

std::tm MakeTm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}


TEST(NaturalCompare, Table) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"R10", "R9", 1},
      {"R9", "R10", -1},
      {"R1a", "R1b", -1},
      {"C2", "R1", -1},   // different prefixes: plain order
      {"C10", "R1", -1},
      {"abc", "1", -1},   // both prefixes empty; atoi("abc") is 0
      {"10", "9", 1},
      {"NET10", "NET10", 0},
      {"R01", "R1", -1},  // equal numbers: the rests decide ("01" < "1")
      {"U2", "U2A", -1},
      {"abc", "abd", -1},
      {"a", "B", 1},      // byte order: upper case first
      {"", "", 0},
      {"", "R1", -1},
      {"R99999999999", "R2", 1},  // a number too long for an int still orders above
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NaturalCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(NaturalCompare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

// Names that NaturalCompare puts in circles: no digits, leading digits (zeros too), prefixes that are prefixes of
// others, bytes below '0' and above 'z', numbers past the int range.
const std::vector<std::string> kTrickyNames = {
    "", "0", "00", "0A", "05", "0805", "8", "10", "99999999999", "1206X", "CAP", "C", "C0", "C0805", "C08",
    "CA", "CAP0", "R", "R1", "R01", "R10", "R9A", "RES", "-", "-5", " 1", "!X", "a", "a1", "\xE9", "\xE9" "1", "Z9",
};

TEST(NaturalOrder, IsAStrictWeakOrderOverTrickyNames) {
  // The order depends on the list only through its last name without digits: each one of the table, and none.
  std::vector<std::vector<std::string_view>> lists = {{"R1", "0805"}};
  for (const std::string& n : kTrickyNames)
    if (n.find_first_of("0123456789") == std::string::npos) lists.push_back({n, "R1"});
  for (const auto& list : lists) {
    SCOPED_TRACE(std::string(list[0]));
    const NaturalOrder less(list);
    for (const std::string& a : kTrickyNames) {
      ASSERT_FALSE(less(a, a)) << a;
      for (const std::string& b : kTrickyNames) {
        ASSERT_FALSE(less(a, b) && less(b, a)) << a << " / " << b;
        if (a != b) {
          ASSERT_TRUE(less(a, b) || less(b, a)) << a << " / " << b;  // only equal names tie
        }
        for (const std::string& c : kTrickyNames) {
          if (less(a, b) && less(b, c)) {
            ASSERT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
          }
        }
      }
    }
  }
}

// Where NaturalCompare is consistent over a list, the order answers as it does for every pair; where the list
// holds a circle, only a name that starts with a number and one below the last name without digits that starts
// above '9' are taken the other way.
TEST(NaturalOrder, AnswersAsNaturalCompareWhereTheListIsConsistent) {
  const auto view = [](const std::vector<std::string>& names) {
    return std::vector<std::string_view>(names.begin(), names.end());
  };
  // A digit first, and one other than 0 before anything else.
  const auto startsWithNumber = [](const std::string& s) {
    const size_t d = s.find_first_not_of('0');
    return !s.empty() && s[0] >= '0' && s[0] <= '9' && d < s.size() && s[d] >= '1' && s[d] <= '9';
  };
  std::mt19937 rng(11);
  int consistent = 0, circles = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k) names.push_back(kTrickyNames[rng() % kTrickyNames.size()]);
    bool circle = false;
    for (const std::string& a : names)
      for (const std::string& b : names)
        for (const std::string& c : names)
          circle = circle || (NaturalCompare(a, b) < 0 && NaturalCompare(b, c) < 0 && NaturalCompare(c, a) < 0);
    const NaturalOrder less(view(names));
    std::string last;
    for (const std::string& n : names)
      if (n.find_first_of("0123456789") == std::string::npos && n > last) last = n;
    for (const std::string& a : names) {
      for (const std::string& b : names) {
        if (less(a, b) == (NaturalCompare(a, b) < 0)) continue;
        ASSERT_TRUE(circle) << ::testing::PrintToString(names) << ": " << a << " / " << b;
        const std::string& number = startsWithNumber(a) ? a : b;
        const std::string& other = startsWithNumber(a) ? b : a;
        EXPECT_TRUE(startsWithNumber(number) && !startsWithNumber(other)) << a << " / " << b;
        EXPECT_TRUE(static_cast<unsigned char>(other[0]) > '9' && other <= last) << a << " / " << b;
      }
    }
    ++(circle ? circles : consistent);
  }
  EXPECT_GT(consistent, 50);
  EXPECT_GT(circles, 50);

  // The circle of the comment, and how it is broken.
  const std::vector<std::string> circle = {"CAP", "0805", "C0805"};
  const NaturalOrder less(view(circle));
  EXPECT_TRUE(less("C0805", "CAP"));
  EXPECT_TRUE(less("CAP", "0805"));
  EXPECT_TRUE(less("C0805", "0805"));  // NaturalCompare: "0805" first
  // Without "CAP" the list is consistent: "0805" comes first again.
  const std::vector<std::string> pair = {"0805", "C0805"};
  EXPECT_TRUE(NaturalOrder(view(pair))("0805", "C0805"));
  // As the table of NaturalCompare has it: no digits counts as 0.
  const std::vector<std::string> words = {"abc", "1"};
  EXPECT_TRUE(NaturalOrder(view(words))("abc", "1"));
}

TEST(QuickSortStrings, SortsTheRangeInByteOrder) {
  std::vector<std::string> v = {"a", "B", "c", "A", "b"};
  QuickSortStrings(&v, 0, 4);
  EXPECT_EQ(v, (std::vector<std::string>{"A", "B", "a", "b", "c"}));

  // Entries outside lo..hi stay where they are.
  std::vector<std::string> w = {"z", "d", "c", "b", "a", "y"};
  QuickSortStrings(&w, 1, 4);
  EXPECT_EQ(w, (std::vector<std::string>{"z", "a", "b", "c", "d", "y"}));

  // A range reaching past the array is held to it; empty and reversed ranges do nothing.
  std::vector<std::string> x = {"b", "a"};
  QuickSortStrings(&x, 0, 10);
  EXPECT_EQ(x, (std::vector<std::string>{"a", "b"}));
  QuickSortStrings(&x, 1, 0);
  std::vector<std::string> empty;
  QuickSortStrings(&empty, 0, -1);
  QuickSortStrings(nullptr, 0, 3);
}

TEST(QuickSortStrings, AgreesWithStdSortOnGeneratedInput) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> v(rng() % 60);
    for (auto& s : v) {
      s.resize(rng() % 4);
      for (char& ch : s) ch = static_cast<char>("aAbB\xE9 1"[rng() % 7]);  // also a byte above 127
    }
    std::vector<std::string> expected = v;
    std::sort(expected.begin(), expected.end());
    QuickSortStrings(&v, 0, static_cast<int>(v.size()) - 1);
    EXPECT_EQ(v, expected);
  }
  // Sorted and all-equal input: no deep recursion, no overrun.
  std::vector<std::string> many(20000, "x");
  for (size_t i = 0; i < many.size(); i += 2) many[i] = std::to_string(i);
  QuickSortStrings(&many, 0, static_cast<int>(many.size()) - 1);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

TEST(Utility, YesNoAndDeviceNames) {
  EXPECT_EQ(YesNoText(true), "YES");
  EXPECT_EQ(YesNoText(false), "NO");
  EXPECT_EQ(GetDeviceName(0), "DISPLAY");
  EXPECT_EQ(GetDeviceName(1), "DXF");
  EXPECT_EQ(GetDeviceName(2), "GERBER RS-274X, Inch, 2.4, Single File, Leading Zero");
  EXPECT_EQ(GetDeviceName(3), "GERBER RS-274X, Inch, 2.3, Leading Zero");
  EXPECT_EQ(GetDeviceName(4), "GERBER RS-274X, Inch, 2.4, Leading Zero");
  EXPECT_EQ(GetDeviceName(5), "BARCO DPF Inch, 2.4");
  EXPECT_EQ(GetDeviceName(6), "EXCELLON, Inch, 2.4, Leading Zero");
  EXPECT_EQ(GetDeviceName(7), "WINDOWS");
  EXPECT_EQ(GetDeviceName(8), "");
  EXPECT_EQ(GetDeviceName(-1), "");
}

TEST(DaysSince, WholeDaysFromMidnightTruncated) {
  const std::tm lateMarch2 = MakeTm(2024, 3, 2, 23, 59, 59);
  EXPECT_EQ(DaysSince(2, 3, 2024, lateMarch2), 0);
  EXPECT_EQ(DaysSince(1, 3, 2024, lateMarch2), 1);
  EXPECT_EQ(DaysSince(28, 2, 2024, MakeTm(2024, 3, 1)), 2);  // across a leap day
  EXPECT_EQ(DaysSince(31, 12, 2023, MakeTm(2024, 1, 1, 0, 0, 1)), 1);
  EXPECT_EQ(DaysSince(1, 1, 2000, MakeTm(2024, 1, 1)), 8766);
  // Future dates: tomorrow is less than a day ahead of now, so it truncates to 0.
  EXPECT_EQ(DaysSince(3, 3, 2024, lateMarch2), 0);
  EXPECT_EQ(DaysSince(5, 3, 2024, MakeTm(2024, 3, 2, 12)), -2);
  // A date that does not exist (a corrupted settings file) counts as long ago.
  EXPECT_EQ(DaysSince(29, 2, 2023, lateMarch2), INT32_MAX);
  EXPECT_EQ(DaysSince(0, 0, 0, lateMarch2), INT32_MAX);
  EXPECT_EQ(DaysSince(1, 13, 2024, lateMarch2), INT32_MAX);
}

TEST(DaysSince, TodayAndYesterdayByTheClock) {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  EXPECT_EQ(DaysSince(now.tm_mday, now.tm_mon + 1, now.tm_year + 1900), 0);
  std::tm yesterday = now;
  yesterday.tm_mday -= 1;
  yesterday.tm_hour = 12;  // away from a daylight-saving change
  std::mktime(&yesterday);
  EXPECT_EQ(DaysSince(yesterday.tm_mday, yesterday.tm_mon + 1, yesterday.tm_year + 1900), 1);
}

TEST(Utility, DateTimeTextInEnglish) {
  EXPECT_EQ(FormatDateTime(MakeTm(2024, 3, 4, 13, 5, 9)), "Monday, March 04, 2024  13:05:09");
  EXPECT_EQ(FormatDateTime(MakeTm(2000, 1, 1, 0, 0, 0)), "Saturday, January 01, 2000  00:00:00");
  EXPECT_EQ(FormatDateTime(MakeTm(1999, 12, 31, 23, 59, 59)), "Friday, December 31, 1999  23:59:59");
  const std::string now = GetNowText();
  EXPECT_NE(now.find(", "), std::string::npos);
  EXPECT_NE(now.find("  "), std::string::npos);
}

TEST(Utility, FormatElapsed) {
  EXPECT_EQ(FormatElapsedMs(1234, "DRC Test All"), "Elapsed =  1.234 sec. DRC Test All");
  EXPECT_EQ(FormatElapsedMs(123456, "x"), "Elapsed = 123.456 sec. x");
  const std::string s = FormatElapsed(ElapsedClockMs(), "DRC Test All");
  EXPECT_EQ(s.rfind("Elapsed = ", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 18), " sec. DRC Test All");
}

TEST(Utility, ProgramFileFacts) {
  const std::string folder = GetExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(CDir::FileExists(PathName::FromDesktop(folder + "/test_core")));

  const std::string version = GetVersionInfoValue("ProductVersion");
  EXPECT_NE(version, "ProductVersion");
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(GetVersionInfoValue("NoSuchKey"), "NoSuchKey");

  EXPECT_EQ(HelpFilePath, "/help/DUREDAVU044.ZAV");
}

TEST(Utility, FileReadable) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string file = (dir / ("kyrax_readable_" + std::to_string(::getpid()))).string();
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(FileReadable(file));
  std::remove(file.c_str());
  EXPECT_FALSE(FileReadable(file));
  EXPECT_FALSE(FileReadable(dir.string()));  // a folder is no file
}

TEST(Utility, RunInternetExplorerStartsTheBrowserWithTheAddressAsOneArgument) {
  ScriptedShell shell;
  ShellScope scope(shell);
  RunInternetExplorer("http://example.com/a b;rm -rf x");
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "xdg-open");
  EXPECT_EQ(shell.started[0].second, (std::vector<std::string>{"http://example.com/a b;rm -rf x"}));
}

}  // namespace utility_test
