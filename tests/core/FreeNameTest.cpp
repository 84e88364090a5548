#include "core/FreeName.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/Text.h"

namespace free_name_test {

// taken() as the callers have it: names compared without case.
struct TakenSet {
  std::set<std::string> names;  // lower case
  int asked = 0;
  bool operator()(const std::string& name) {
    ++asked;
    return names.count(MakeLower1252(name)) > 0;
  }
};

TEST(FreeNames, FirstFreeNameOfTheSequence) {
  const struct {
    const char* stem;
    std::set<std::string> taken;
    int last;
    std::optional<std::string> expected;
  } cases[] = {
      {"R1", {}, INT_MAX, "R1"},
      {"R1", {"r1"}, INT_MAX, "R1_2"},                        // another case is the same name
      {"R1", {"r1", "r1_2", "r1_4"}, INT_MAX, "R1_3"},        // the first gap
      {"R1", {"r1_2", "r1_3"}, INT_MAX, "R1"},                // the stem itself when it is free
      {"R1", {"r1", "r1_1", "r1_2"}, INT_MAX, "R1_3"},        // no name with number 1
      {"R1", {"r1", "r1_02"}, INT_MAX, "R1_2"},               // numbers are written without leading zeros
      {"", {""}, INT_MAX, "_2"},
      {"R1", {"r1", "r1_2", "r1_3"}, 3, std::nullopt},        // every number up to the last is taken
      {"R1", {"r1", "r1_2"}, 3, "R1_3"},                      // the last number itself is given
      {"R1", {"r1"}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stem) + " last " + std::to_string(c.last));
    FreeNames names("_", "", c.last);
    TakenSet taken{c.taken};
    EXPECT_EQ(names.First(c.stem, taken), c.expected);
    FreeNames remembering("_", "", c.last);
    EXPECT_EQ(remembering.FirstRemembered(c.stem, MakeLower1252(c.stem), taken), c.expected);
  }
  EXPECT_EQ(FreeNames(" (", ")").First("COPY OF A", TakenSet{{"copy of a", "copy of a (2)"}}), "COPY OF A (3)");
  EXPECT_EQ(FreeNames(" (", ")").Name("COPY OF A", 12), "COPY OF A (12)");
}

// A batch of names of one stem: each is taken as it is given, and the next search goes on from there.
TEST(FreeNames, ABatchOfOneStemAsksOnceForEachNumber) {
  FreeNames names("_", "");
  TakenSet taken{{"x", "x_3"}};
  for (int k = 0; k < 100; ++k) {
    const std::optional<std::string> name = names.FirstRemembered(k % 2 ? "X" : "x", "x", taken);
    ASSERT_TRUE(name);
    taken.names.insert(MakeLower1252(*name));
  }
  // x_3 was taken already: x_2, x_4, ..., x_102.
  EXPECT_TRUE(taken.names.count("x_2") && taken.names.count("x_102"));
  EXPECT_FALSE(taken.names.count("x_103"));
  EXPECT_LE(taken.asked, 2 * 102);

  // A name said to be free is found again; without that the search would go on past it.
  taken.names.erase("x_7");
  names.Freed("x_7");
  EXPECT_EQ(names.FirstRemembered("x", "x", taken), "x_7");
  // Another stem keeps its own place.
  EXPECT_EQ(names.FirstRemembered("Y", "y", taken), "Y");
}

// A freed name restarts the sequences it belongs to: as a stem, and as a numbered name when it has the form.
TEST(FreeNames, AFreedNameRestartsEverySequenceItBelongsTo) {
  const struct {
    const char* freed;
    int x;   // where the search of stem "x" starts next
    int x2;  // of stem "x_2"
  } cases[] = {
      {"x_7", 7, 20}, {"x_2", 2, 1}, {"x", 1, 20}, {"x_07", 20, 20}, {"x_1", 20, 20}, {"x_", 20, 20},
      {"_7", 20, 20}, {"x_99999999999", 20, 20}, {"y_3", 20, 20}, {"x_2_5", 20, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freed);
    FreeNames names("_", "");
    TakenSet taken;
    for (int k = 1; k < 20; ++k) taken.names.insert(names.Name("x", k));
    for (int k = 1; k < 20; ++k) taken.names.insert(names.Name("x_2", k));
    ASSERT_EQ(names.FirstRemembered("x", "x", taken), "x_20");
    ASSERT_EQ(names.FirstRemembered("x_2", "x_2", taken), "x_2_20");
    names.Freed(c.freed);
    // Nothing is really freed: the names a search asks about show where it started.
    taken.asked = 0;
    names.FirstRemembered("x", "x", taken);
    EXPECT_EQ(taken.asked, 20 - c.x + 1);
    taken.asked = 0;
    names.FirstRemembered("x_2", "x_2", taken);
    EXPECT_EQ(taken.asked, 20 - c.x2 + 1);
  }
  FreeNames copies(" (", ")");
  TakenSet taken{{"a", "a (2)", "a (3)"}};
  ASSERT_EQ(copies.FirstRemembered("A", "a", taken), "A (4)");
  taken.names.erase("a (2)");
  copies.Freed("a (2)");
  EXPECT_EQ(copies.FirstRemembered("A", "a", taken), "A (2)");
}

}  // namespace free_name_test
