// The orders of the table columns: natural references, numbers at the start of a cell, texts with
// empty cells last, and the heading-click state.
#include "dialogs/TableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace table_sort_test {

TEST(NaturalOrder, ReferencesSortAsPeopleCountThem) {
  std::vector<std::string> refs{"U10", "U2", "U1B", "U1A", "R1", "C5", "R10", "R9"};
  std::sort(refs.begin(), refs.end(), [](const std::string& a, const std::string& b) { return NaturalOrder(a, b) < 0; });
  EXPECT_EQ(refs, (std::vector<std::string>{"C5", "R1", "R9", "R10", "U1A", "U1B", "U2", "U10"}));
  EXPECT_EQ(NaturalOrder("R07", "R7"), -1);  // equal numbers: byte order decides
  EXPECT_EQ(NaturalOrder("R7", "R7"), 0);
}

// Three texts a digit-free text, one starting with a digit and one with letters before a digit
// used to order themselves in a circle; every triple must be consistent now.
TEST(NaturalOrder, IsAStrictWeakOrderingOnMixedTexts) {
  std::vector<std::string> texts{"", "B", "A", "1", "10", "2", "A1", "A-1", "A10", "A2B", "B1", "B-2", "AB1", "A",
                                 "R1A", "R1", "R01", "-", "~1", "Z"};
  std::mt19937 rng(7);
  const std::string alphabet = "AB1-0~9";
  for (int i = 0; i < 150; ++i) {
    std::string t;
    for (int n = static_cast<int>(rng() % 5); n > 0; --n) t += alphabet[rng() % alphabet.size()];
    texts.push_back(t);
  }
  for (const auto& a : texts) {
    EXPECT_EQ(NaturalOrder(a, a), 0) << a;
    for (const auto& b : texts) {
      ASSERT_EQ(NaturalOrder(a, b), -NaturalOrder(b, a)) << a << " " << b;
      for (const auto& c : texts) {
        if (NaturalOrder(a, b) < 0 && NaturalOrder(b, c) < 0) {
          ASSERT_LT(NaturalOrder(a, c), 0) << a << " " << b << " " << c;
        }
      }
    }
  }
  // The old circle: B, 1 and A1.
  EXPECT_LT(NaturalOrder("1", "A1"), 0);
  EXPECT_LT(NaturalOrder("A1", "B"), 0);
  EXPECT_LT(NaturalOrder("1", "B"), 0);
}

TEST(TableCells, NumbersByTheirLeadingValueAndTextsWithEmptyLast) {
  struct Case {
    std::string a, b;
    int numbers, texts;
  };
  const Case cases[] = {
      {"5.080 mm", "12.700 mm", -1, 1},
      {"  10", "9", 1, -1},
      {"-1.5", "", -1, -1},  // no text reads as 0 for numbers, and sorts last as text
      {"", "", 0, 0},
      {"YES", "NO", 0, 1},
      {"abc", "ABC", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNumbers(c.a, c.b), c.numbers) << c.a << " / " << c.b;
    EXPECT_EQ(CompareTexts(c.a, c.b), c.texts) << c.a << " / " << c.b;
  }
}

TEST(TableSortState, SameHeadingTurnsOtherHeadingStartsAscendingAndOffDoesNothing) {
  TableSortState s;
  EXPECT_TRUE(s.Click(0));
  EXPECT_FALSE(s.ascending);
  EXPECT_TRUE(s.Click(3));
  EXPECT_EQ(s.col, 3);
  EXPECT_TRUE(s.ascending);
  s.ascending = false;
  s.Click(5);
  EXPECT_TRUE(s.ascending);
  s.enabled = false;
  EXPECT_FALSE(s.Click(1));
  EXPECT_EQ(s.col, 5);
}

}  // namespace table_sort_test
