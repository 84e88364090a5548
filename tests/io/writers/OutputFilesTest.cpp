// Where the writers put their files, how names are made safe, and the coordinate digits of the
// Gerber and drill files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <vector>

#include "PreviousGerber.h"
#include "core/Units.h"
#include "io/OutputFiles.h"
#include "io/excellon/Excellon.h"
#include "io/gerber/Gerber.h"

namespace output_files_test {

TEST(OutputFiles, TheJobsDirectoryIsResolvedAgainstTheDesignsFolder) {
  const struct {
    const char* directory;
    const char* design;
    const char* folder;
  } cases[] = {
      {"", "/work/b/Board.PCB", "/work/b/OUTPUT"},
      {"films", "/work/b/Board.PCB", "/work/b/films"},
      {"sub\\films", "/work/b/Board.PCB", "/work/b/sub/films"},
      {"/srv/out", "/work/b/Board.PCB", "/srv/out"},
      {"A:\\", "/work/b/Board.PCB", "/work/b/OUTPUT"},  // the old default: no drives here
      {"", "", ""},  // never saved: no folder rather than the current or root folder
      {"films", "Board.PCB", ""},
      // The Directory is design text (Windows-1252); the folder is named as the desktop names it (UTF-8).
      {"F\xDCR M\xDCLLER", "/home/J\xC3\xBCrgen/Board.PCB", "/home/J\xC3\xBCrgen/F\xC3\x9CR M\xC3\x9CLLER"},
      {"/srv/\x80uro", "/work/b/Board.PCB", "/srv/\xE2\x82\xACuro"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveOutputFolder(c.directory, "OUTPUT", PathName::FromDesktop(c.design)), c.folder) << c.directory << " " << c.design;
}

TEST(OutputFiles, NamesCannotLeaveTheFolder) {
  EXPECT_EQ(SafeFileNamePart("SIGNAL TOP"), "SIGNAL TOP");
  EXPECT_EQ(SafeFileNamePart("../x"), "._x");
  EXPECT_EQ(SafeFileNamePart(".."), "_");
  EXPECT_EQ(SafeFileNamePart("a\\b\tc"), "a_b_c");
  EXPECT_EQ(ToCrLf("a\nb\n"), "a\r\nb\r\n");
}

// The digits are made without the C library, but digit for digit as it printed them, at every
// precision: zero, both signs, the ends of the range, 100 inches and more, each side of every
// rounding tie (half a step of the last digit) near zero and far out, and random values. The two
// writers' own coordinates are these digits: the films at 6 places, drill files at 6 or 5.
TEST(OutputFiles, CoordinateDigitsAreThoseTheCLibraryPrinted) {
  std::mt19937 rng(11);
  std::vector<int> values = {0, 1, -1, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 254000000, -254000000,
                             253999999, 2032000000};
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<int>(rng() % 60000000) - 30000000);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<int>(rng()));
  for (int decimals = 1; decimals <= 6; ++decimals) {
    SCOPED_TRACE(testing::Message() << decimals << " places");
    int step = 254;
    for (int d = decimals; d < 6; ++d) step *= 10;
    std::vector<int> near = values;
    for (int64_t k = -1500; k <= 1500; ++k) {
      for (int64_t base : {int64_t{0}, int64_t{2000000000} / step * step}) {
        for (int d = -1; d <= 1; ++d) {
          const int64_t v = base + k * step / 2 + d;
          if (v >= INT_MIN && v <= INT_MAX) near.push_back(static_cast<int>(v));
        }
      }
    }
    for (int v : near) {
      ASSERT_EQ(FormatInchDigits(v, decimals), previous_gerber::FormatCoordinate(v, decimals)) << v;
    }
  }
  for (int v : values) {
    ASSERT_EQ(CGerber::FormatCoordinate(v), previous_gerber::FormatCoordinate(v, 6)) << v;
    ASSERT_EQ(CExcellon::FormatCoordinate(v, false), previous_gerber::FormatCoordinate(v, 6)) << v;
    ASSERT_EQ(CExcellon::FormatCoordinate(v, true), previous_gerber::FormatCoordinate(v, 5)) << v;
  }
}

// The sizes in a film's aperture listing and macros, as printf gave them ("%5.4f", "%8.4f",
// "%8.3f"): from board units in inches and mm, both signs, the ends of the range, and random sizes.
TEST(OutputFiles, FixedDecimalsAreThoseTheCLibraryPrinted) {
  std::mt19937 rng(3);
  std::vector<int> units = {0, 1, -1, 127, 254, 635, 2540, INT_MAX, INT_MIN, 999999, -254000};
  for (int i = 0; i < 20000; ++i) units.push_back(static_cast<int>(rng() % 4000000) - 2000000);
  for (int i = 0; i < 2000; ++i) units.push_back(static_cast<int>(rng()));
  const struct {
    int decimals, width;
    const char* format;
  } kinds[] = {{4, 5, "%5.4f"}, {4, 8, "%8.4f"}, {3, 8, "%8.3f"}, {4, 0, "%.4f"}};
  for (const auto& kind : kinds) {
    for (int u : units) {
      for (double v : {UnitsToInch(u), UnitsToMm(u)}) {
        char expected[512];
        std::snprintf(expected, sizeof expected, kind.format, v);
        ASSERT_EQ(FormatFixed(v, kind.decimals, kind.width), expected) << kind.format << " of " << u;
      }
    }
  }
}

}  // namespace output_files_test
