#include "model/ShapeLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/QuickSortAdversary.h"
#include "core/Utility.h"
#include "platform/Archive.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace shape_lib_test {

uint16_t Word(int pen, int layer = 21) { return static_cast<uint16_t>(pen | (layer << 4)); }

// A library whose padstack 1 has a drill (through-hole) and padstack 2 has none.
CShapeLib MakeLib(const std::string& name = "LIB") {
  CShapeLib lib(name);
  CPadStackArray& t = lib.GetPadStacks();
  t.AddPadStack("THT", 1, -50000, -50000, 50000, 50000, 60000, 0, 1, 16);
  t.AddPadStack("SMT", 4, -50000, -20000, 50000, 20000, 0, 1, 1, 32);
  return lib;
}

std::vector<uint8_t> StoreLib(CShapeLib& lib) {
  Archive ar = Archive::ForStoring();
  lib.Serialize(ar);
  return ar.TakeBytes();
}

void LoadLib(CShapeLib& lib, std::vector<uint8_t> bytes) {
  CShapeLib::GetClass();
  Archive ar = Archive::ForLoading(std::move(bytes));
  lib.Serialize(ar);
  EXPECT_TRUE(ar.AtEnd());
}

std::vector<std::string> Names(const CShapeLib& lib) {
  std::vector<std::string> names;
  for (int i = 0; i < lib.GetShapeCount(); ++i) names.push_back(lib.GetShapeName(i));
  return names;
}

TEST(ShapeLib, NewLibraryDefaults) {
  const CShapeLib lib;
  EXPECT_EQ(lib.GetName(), "NoName");
  EXPECT_EQ(lib.GetPens(), (std::vector<uint32_t>{0, 20000}));
  EXPECT_EQ(lib.GetCurrentPen(), 1);
  EXPECT_EQ(lib.GetCurrentShape(), 0);
  ASSERT_EQ(lib.GetPadStacks().GetCount(), 1);
  EXPECT_EQ(lib.GetPadStacks().GetPadStackName(0), "Dummy");
  EXPECT_EQ(lib.GetShape(0), nullptr);
  EXPECT_EQ(lib.GetPenWidth(2), 0u);
}

TEST(ShapeLib, BoundsFromPinsAndOutline) {
  CShapeLib lib = MakeLib();
  const int empty = lib.AddShape("EMPTY").value();
  const int onePin = lib.AddShape("ONE").value();
  lib.AddShapePad(onePin, 7000, -3000, 2, 0);
  const int mixed = lib.AddShape("MIXED").value();
  lib.AddShapeLine(mixed, -5000, 200, Word(0));
  lib.AddShapeLine(mixed, 100, 9000, Word(1));
  lib.AddShapePad(mixed, 300, 400, 2, 0);  // the seed, though added last
  for (int i = 0; i < lib.GetShapeCount(); ++i) lib.UpdateShapeRect(i);
  EXPECT_EQ(lib.GetShapeRect(empty), CRect(-10, -10, 10, 10));
  EXPECT_EQ(lib.GetShapeRect(onePin), CRect(6000, -4000, 8000, -2000));
  EXPECT_EQ(lib.GetShapeRect(mixed), CRect(-5000, -600, 1300, 9000));
}

TEST(ShapeLib, ReferencePointAndCentring) {
  CShapeLib lib = MakeLib();
  // Through-hole: pin 0 comes to the origin, whatever the box.
  const int tht = lib.AddShape("THT").value();
  lib.AddShapePad(tht, 100000, 50000, 1, 0);
  lib.AddShapePad(tht, 354000, 50000, 1, 0);
  lib.AddShapeLine(tht, 0, 0, Word(0));
  lib.AddShapeLine(tht, 500000, 0, Word(1));
  EXPECT_EQ(lib.GetShapeRefPoint(tht), CPoint(100000, 50000));
  // Surface pins at -3 and 2: the half span 5 / 2 truncates, so the centre is -1.
  const int smt = lib.AddShape("SMT").value();
  lib.AddShapePad(smt, -3, 0, 2, 0);
  lib.AddShapePad(smt, 2, 0, 2, 0);
  EXPECT_EQ(lib.GetShapeRefPoint(smt), CPoint(-1, 0));
  // Outline only.
  const int outline = lib.AddShape("OUTLINE").value();
  lib.AddShapeLine(outline, 10000, 10000, Word(0));
  lib.AddShapeLine(outline, 50000, 31000, Word(1));
  EXPECT_EQ(lib.GetShapeCentre(outline), CPoint(30000, 20500));
  // A pin on a padstack past the table counts as without drill.
  const int stray = lib.AddShape("STRAY").value();
  lib.AddShapePad(stray, 10, 10, 400, 0);
  lib.AddShapePad(stray, 30, 10, 1, 0);
  EXPECT_EQ(lib.GetShapeRefPoint(stray), CPoint(20, 10));

  lib.CenterAllShapes();
  EXPECT_EQ(lib.GetShape(tht)->GetPadPos(0), CPoint(0, 0));
  EXPECT_EQ(lib.GetShape(tht)->GetPadPos(1), CPoint(254000, 0));
  EXPECT_EQ(lib.GetShapeRect(tht), CRect(-100000, -50000, 400000, 1000));
  EXPECT_EQ(lib.GetShape(smt)->GetPadPos(0), CPoint(-2, 0));
  EXPECT_EQ(lib.GetShape(smt)->GetPadPos(1), CPoint(3, 0));
  EXPECT_EQ(lib.GetShape(outline)->GetLinePoint(0), CPoint(-20000, -10500));
  // Centring again moves nothing.
  const CShape before = *lib.GetShape(smt);
  lib.CenterShape(smt);
  EXPECT_EQ(lib.GetShape(smt)->GetPins(), before.GetPins());
}

TEST(ShapeLib, CentringPointsAtTheIntLimitsDoesNotOverflow) {
  CShapeLib lib = MakeLib();
  const int i = lib.AddShape("WIDE").value();
  lib.AddShapePad(i, INT_MIN + 1, INT_MIN + 1, 2, 0);
  lib.AddShapePad(i, INT_MAX, INT_MAX, 2, 0);
  EXPECT_EQ(lib.GetShapeCentre(i), CPoint(0, 0));
  lib.CenterShape(i);
  EXPECT_EQ(lib.GetShape(i)->GetPadPos(1), CPoint(INT_MAX, INT_MAX));
  EXPECT_EQ(lib.GetShapeRect(i), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

TEST(ShapeLib, LookupsAndClamps) {
  CShapeLib lib = MakeLib();
  EXPECT_TRUE(lib.AddShape("R1"));
  EXPECT_TRUE(lib.AddShape("SO-8"));
  EXPECT_TRUE(lib.AddShape("R2"));
  EXPECT_EQ(lib.FindShape("so-8"), 1);
  EXPECT_EQ(lib.FindShape("SO-9"), -1);
  // A name is one shape in its library, in any letter case.
  EXPECT_EQ(lib.AddShape("so-8"), std::nullopt);
  EXPECT_EQ(lib.GetShapeCount(), 3);

  const struct {
    int set;
    int expected;
  } cases[] = {{-5, 0}, {99, 2}, {1, 1}};
  for (const auto& c : cases) {
    lib.SetCurrentShape(c.set);
    EXPECT_EQ(lib.GetCurrentShape(), c.expected) << c.set;
  }
  lib.RemoveShape(0);
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"SO-8", "R2"}));
  EXPECT_EQ(lib.GetShapeName(5), "");
  EXPECT_EQ(lib.GetPinCount(-1), 0);
}

TEST(ShapeLib, CopiesAreDeepAndStartWithoutUsageCounts) {
  CShapeLib a = MakeLib("A");
  a.AddShapePad(a.AddShape("X").value(), 1, 2, 1, 0);
  a.SetScale(50);
  a.GetUsageCounts() = {1, 2, 3};
  CShapeLib b(a);
  b.GetShape(0)->SetPadAngle(0, 7);
  b.GetPadStacks().SetVia(1);
  EXPECT_EQ(b.GetScale(), 50);
  EXPECT_EQ(b.GetName(), "A");
  EXPECT_TRUE(b.GetUsageCounts().empty());
  EXPECT_EQ(a.GetShape(0)->GetPadAngle(0), 0);
  EXPECT_FALSE(a.GetPadStacks().IsVia(1));
}

// Shape k of a test library carries k pins, so it can be told from a shape of the same name.
// A shape under any name, one already there too: as a library file written elsewhere may hold them.
int AddAnyName(CShapeLib& lib, const std::string& name) {
  const int s = lib.AddShape("\x01" + std::to_string(lib.GetShapeCount())).value();
  lib.GetShape(s)->SetName(name);
  return s;
}

void AddTagged(CShapeLib& lib, const std::string& name, int k) {
  const int s = AddAnyName(lib, name);
  for (int p = 0; p < k; ++p) lib.AddShapePad(s, p * 100000, 0, 1, 0);
}

std::vector<int> Tags(const CShapeLib& lib) {
  std::vector<int> tags;
  for (int i = 0; i < lib.GetShapeCount(); ++i) tags.push_back(lib.GetPinCount(i));
  return tags;
}

bool EqualNamesInStoredOrder(const CShapeLib& lib) {
  for (int i = 0; i < lib.GetShapeCount(); ++i)
    for (int j = i + 1; j < lib.GetShapeCount(); ++j)
      if (lib.GetShapeName(i) == lib.GetShapeName(j) && lib.GetPinCount(i) > lib.GetPinCount(j)) return false;
  return true;
}

// The sort as first written: recursion on both parts, scans without end guards (at() only makes a
// scan past the end fail the test instead of reading wild memory).
void TranscribedSort(std::vector<std::string>& a, int first, int last) {
  const std::string pivot = a.at(static_cast<size_t>((first + last) >> 1));
  int i = first, j = last;
  do {
    while (NaturalCompare(a.at(static_cast<size_t>(i)), pivot) < 0) ++i;
    while (NaturalCompare(pivot, a.at(static_cast<size_t>(j))) < 0) --j;
    if (i <= j) std::swap(a.at(static_cast<size_t>(i++)), a.at(static_cast<size_t>(j--)));
  } while (i <= j);
  if (first < j) TranscribedSort(a, first, j);
  if (i < last) TranscribedSort(a, i, last);
}

// Whether NaturalCompare goes round in a circle over the names.
bool HasCircle(const std::vector<std::string>& names) {
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return a < b; });
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // A tournament with a cycle has one of three.
  for (const std::string& a : sorted)
    for (const std::string& b : sorted)
      if (NaturalCompare(a, b) < 0)
        for (const std::string& c : sorted)
          if (NaturalCompare(b, c) < 0 && NaturalCompare(c, a) < 0) return true;
  return false;
}

bool StartsWithNumber(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9' && AtoI(s) > 0; }

// Sorted names of a list with circles: every pair in NaturalCompare's order but a name that starts with a number
// and one that starts above '9' and is not after every name without digits.
void ExpectNaturalOrderButForCircles(const std::vector<std::string>& sorted) {
  std::string last;
  for (const std::string& n : sorted)
    if (n.find_first_of("0123456789") == std::string::npos && n > last) last = n;
  for (size_t i = 0; i < sorted.size(); ++i) {
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      const std::string& a = sorted[i];
      const std::string& b = sorted[j];
      if (NaturalCompare(a, b) <= 0) continue;
      ASSERT_TRUE(StartsWithNumber(b) && !StartsWithNumber(a)) << a << " before " << b;
      ASSERT_TRUE(static_cast<unsigned char>(a[0]) > '9' && a <= last) << a << " before " << b;
    }
  }
}

// The user sees no blanks around a name: "c0402 " beside "C0402" would be two shapes no one could tell apart. Both
// look-ups (a scan for a few shapes, the index for many) see names alike.
TEST(ShapeLib, NamesDifferingOnlyInLetterCaseOrBlanksAroundThemAreOneName) {
  const struct {
    const char* name;
    bool taken;  // as "C0402" there
  } cases[] = {{"C0402", true},  {"c0402 ", true},  {" C0402", true},   {"\tc0402  ", true},
               {"C 0402", false}, {"C0402_", false}, {"C04 02", false}, {"", false}};
  for (const int fillers : {2, 40}) {
    CShapeLib lib = MakeLib();
    for (int k = 0; k < fillers; ++k) ASSERT_TRUE(lib.AddShape("F" + std::to_string(k)));
    const int c0402 = lib.AddShape("C0402").value();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(fillers) + " \"" + c.name + "\"");
      EXPECT_EQ(lib.FindShape(c.name), c.taken ? c0402 : -1);
      CShapeLib copy(lib);
      const std::optional<int> added = copy.AddShape(c.name);
      EXPECT_EQ(added.has_value(), !c.taken);
      EXPECT_EQ(copy.GetShapeCount(), lib.GetShapeCount() + (c.taken ? 0 : 1));
    }
    // A name the program makes for a part has no blanks around it either.
    EXPECT_EQ(lib.FreeShapeName(" c0402 "), std::optional<std::string>("c0402_2"));
    EXPECT_EQ(lib.FreeShapeName(" R1 "), std::optional<std::string>("R1"));
  }

  // A library file keeps its names as it stores them, twins by blanks among them: reading rewrites nothing.
  CShapeLib stored = MakeLib();
  AddAnyName(stored, "R1 ");
  AddAnyName(stored, "R1");
  CShapeLib back;
  LoadLib(back, StoreLib(stored));
  std::vector<std::string> names = Names(back);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"R1", "R1 "}));
  EXPECT_FALSE(back.AddShape(" r1"));
}

TEST(ShapeLib, SortGivesTheOrderOfTheTranscribedQuicksort) {
  {
    CShapeLib lib = MakeLib();
    for (const char* n : {"R10", "R2", "R1"}) EXPECT_TRUE(lib.AddShape(n));
    lib.SortAllShapes();
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"R1", "R2", "R10"}));
  }
  std::mt19937 rng(12345);
  // Names without digits and names that start with one order in circles ("CAP" < "0805" <
  // "C0805" < "CAP"): there the order is NaturalOrder's.
  int circles = 0;
  const std::vector<std::string> stems = {"R", "C", "SO-", "", "r", "R1-", "CAP", "RES", "C0"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names;
    const int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) {
      std::string s = stems[rng() % stems.size()];
      if (rng() % 3 != 0) s += std::to_string(rng() % 30);
      if (rng() % 4 == 0) s += static_cast<char>('A' + rng() % 3);
      names.push_back(s);
    }
    CShapeLib lib = MakeLib();
    for (int k = 0; k < n; ++k) AddTagged(lib, names[static_cast<size_t>(k)], k);
    lib.SortAllShapes();
    ASSERT_TRUE(EqualNamesInStoredOrder(lib)) << "round " << round;
    if (HasCircle(names)) {
      ++circles;
      ExpectNaturalOrderButForCircles(Names(lib));
      continue;
    }
    if (n >= 2) TranscribedSort(names, 0, n - 1);
    ASSERT_EQ(Names(lib), names) << "round " << round;
  }
  EXPECT_GT(circles, 30);
}

// Long lists in the orders the plain quicksort finds worst: names that order consistently, of one prefix or
// several, repeated or not, and the same with names that go round in a circle mixed in (those in NaturalOrder's).
TEST(ShapeLib, SortOfLongListsInTheQuicksortsWorstOrdersGivesTheTranscribedOrder) {
  constexpr int kCount = 1200;
  const std::vector<int> killer = quick_sort_adversary::KillerKeys(kCount);
  const std::vector<int> organPipe = quick_sort_adversary::OrganPipeKeys(kCount);
  const auto named = [](const std::vector<int>& keys, const std::function<std::string(int)>& name) {
    std::vector<std::string> names;
    for (int k : keys) names.push_back(name(k));
    return names;
  };
  const auto withCircles = [](std::vector<std::string> names) {
    const char* circle[] = {"CAP", "0805", "C0805", "8", "", "C08"};
    for (size_t k = 0; k < names.size(); k += 97) names[k] = circle[k % 6];
    return names;
  };
  struct Case {
    const char* name;
    std::vector<std::string> names;
    bool circles = false;
  };
  const std::vector<Case> cases = {
      {"killer", named(killer, [](int k) { return "S" + std::to_string(k); })},
      {"killer, names in threes", named(killer, [](int k) { return "S" + std::to_string(k / 3); })},
      {"killer, prefixes by key", named(killer, [](int k) { return std::string(1, "CRU"[k * 3 / kCount]) + std::to_string(k); })},
      {"killer, numbers and words", named(killer, [](int k) { return k < 5 ? std::string("CAP") + char('A' + k) : std::to_string(k); })},
      {"organ pipe", named(organPipe, [](int k) { return "R" + std::to_string(k); })},
      {"killer with circles", withCircles(named(killer, [](int k) { return "S" + std::to_string(k); })), true},
      {"killer, prefixes by key, with circles",
       withCircles(named(killer, [](int k) { return std::string(1, "CRU"[k * 3 / kCount]) + std::to_string(k); })),
       true},
      // The smallest six go round in a circle (CAP* < 08* < C08* < CAP*): the order stays unlucky.
      {"killer, a circle among the smallest",
       named(killer,
             [](int k) {
               if (k >= 6) return "X" + std::to_string(k);
               const std::string tail = std::to_string(10 + k / 3);
               return k % 3 == 0 ? "CAP" + std::string(1, static_cast<char>('A' + k / 3))
                                 : (k % 3 == 1 ? "08" : "C08") + tail;
             }),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CShapeLib lib = MakeLib();
    // Shapes of one name are told apart by their pins, one more for each.
    std::map<std::string, int> seen;
    for (const std::string& name : c.names) AddTagged(lib, name, seen[name]++);
    lib.SortAllShapes();
    EXPECT_TRUE(EqualNamesInStoredOrder(lib));
    if (c.circles) {
      ExpectNaturalOrderButForCircles(Names(lib));
      continue;
    }
    std::vector<std::string> expected = c.names;
    TranscribedSort(expected, 0, kCount - 1);
    ASSERT_EQ(Names(lib), expected);
  }
}

// Names in a circle get one order, whatever order they were stored in: a name that starts with a number comes
// after the last name without digits.
TEST(ShapeLib, SortOfNamesWithoutAConsistentOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{"CAP", "C0805", "0805"}, {"C0805", "CAP", "0805"}},
      {{"CAP", "0805", "CAP", "C0805", "CAP"}, {"C0805", "CAP", "CAP", "CAP", "0805"}},
      {{"0805", "0805", "CAP", "C0805", "DIP8", "RES", "SOT23", "R1206", "8"},
       {"C0805", "CAP", "DIP8", "R1206", "RES", "8", "0805", "0805", "SOT23"}},
      {{"DIP", "SO8", "DIP", "A", "C1", "DIP"}, {"A", "C1", "DIP", "DIP", "DIP", "SO8"}},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    for (int round = 0; round < 8; ++round) {
      std::vector<std::string> stored = c.names;
      std::shuffle(stored.begin(), stored.end(), rng);
      SCOPED_TRACE(::testing::PrintToString(stored));
      CShapeLib lib = MakeLib();
      for (size_t k = 0; k < stored.size(); ++k) AddTagged(lib, stored[k], static_cast<int>(k));
      lib.SortAllShapes();
      EXPECT_EQ(Names(lib), c.sorted);
      EXPECT_TRUE(EqualNamesInStoredOrder(lib)) << ::testing::PrintToString(Tags(lib));
    }
  }
}

// In a group of many shapes a look-up by name goes through an index: after every way a shape or
// its name can change, it answers as a scan of the names does.
TEST(ShapeLib, ALookUpByNameFollowsEveryChangeOfTheShapes) {
  const auto scan = [](const CShapeLib& lib, const std::string& name) {
    for (int i = 0; i < lib.GetShapeCount(); ++i)
      if (CompareNoCase1252(lib.GetShapeName(i), name) == 0) return i;
    return -1;
  };
  const auto many = [](const std::string& libName) {
    CShapeLib lib = MakeLib(libName);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(lib.AddShape("S" + std::to_string(i * 7 % 40)));
    return lib;
  };
  const CShapeLib other = [&many] {
    CShapeLib lib = many("OTHER");
    EXPECT_TRUE(lib.AddShape("FROM OTHER"));
    return lib;
  }();
  struct Case {
    const char* what;
    std::function<void(CShapeLib&)> change;
  };
  const Case cases[] = {
      {"a shape renamed", [](CShapeLib& lib) { lib.GetShape(3)->SetName("NEW"); }},
      {"a shape renamed to another's name in other letters", [](CShapeLib& lib) { lib.GetShape(30)->SetName("s5"); }},
      {"a shape given another's contents", [](CShapeLib& lib) { *lib.GetShape(4) = *lib.GetShape(20); }},
      {"a shape read over",
       [](CShapeLib& lib) {
         CShape read("READ");
         Archive out = Archive::ForStoring();
         read.Serialize(out);
         Archive in = Archive::ForLoading(out.TakeBytes());
         lib.GetShape(2)->Serialize(in);
       }},
      {"a shape removed", [](CShapeLib& lib) { lib.RemoveShape(0); }},
      {"the last shape removed", [](CShapeLib& lib) { lib.RemoveShape(lib.GetShapeCount() - 1); }},
      {"the last shape renamed and removed",
       [](CShapeLib& lib) {
         lib.GetShape(lib.GetShapeCount() - 1)->SetName("NEW");
         lib.RemoveShape(lib.GetShapeCount() - 1);
       }},
      {"a shape copied in", [&other](CShapeLib& lib) { EXPECT_TRUE(lib.CopyShape(other, other.FindShape("FROM OTHER"), "")); }},
      {"a shape replaced by another group's",
       [&other](CShapeLib& lib) { lib.ReplaceShape(other, lib.GetShapeName(7)); }},
      {"a shape added", [](CShapeLib& lib) { EXPECT_TRUE(lib.AddShape("ADDED")); }},
      {"a shape removed and one added",
       [](CShapeLib& lib) {
         lib.RemoveShape(5);
         EXPECT_TRUE(lib.AddShape("ADDED"));
       }},
      {"sorted", [](CShapeLib& lib) { lib.SortAllShapes(); }},
      {"the group read", [&other](CShapeLib& lib) { LoadLib(lib, StoreLib(const_cast<CShapeLib&>(other))); }},
      {"the group assigned", [&other](CShapeLib& lib) { lib = other; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShapeLib lib = many("LIB");
    ASSERT_EQ(lib.FindShape("s14"), 2);  // the index is made
    c.change(lib);
    std::vector<std::string> names = {"NEW", "s5", "READ", "ADDED", "FROM OTHER", "S99", ""};
    for (int i = 0; i < 40; ++i) names.push_back("s" + std::to_string(i));
    for (int i = 0; i < lib.GetShapeCount(); ++i) names.push_back(lib.GetShapeName(i));
    for (const std::string& name : names) EXPECT_EQ(lib.FindShape(name), scan(lib, name)) << name;
    EXPECT_EQ(lib.AddShape("S1"), std::nullopt);
  }
}

// Shapes made one by one for parts of one reference: the search goes on where the last ended, yet
// finds again a name that a removal or renaming freed, in a small group and in one looked up by index.
TEST(ShapeLib, FreeShapeNameFindsNamesFreedByAnyChange) {
  struct Case {
    const char* what;
    std::function<void(CShapeLib&, int count)> change;
    std::function<int(int count)> expected;  // the number of the free name; 1 for the stem itself
  };
  const Case cases[] = {
      {"nothing", [](CShapeLib&, int) {}, [](int n) { return n + 1; }},
      {"the last removed", [](CShapeLib& lib, int n) { lib.RemoveShape(n - 1); }, [](int n) { return n; }},
      {"one removed", [](CShapeLib& lib, int) { lib.RemoveShape(4); }, [](int) { return 5; }},
      {"the first renamed", [](CShapeLib& lib, int) { lib.GetShape(0)->SetName("OTHER"); }, [](int) { return 1; }},
      {"one renamed in other letters", [](CShapeLib& lib, int) { lib.GetShape(1)->SetName("s_R1_2"); },
       [](int n) { return n + 1; }},
      {"sorted", [](CShapeLib& lib, int) { lib.SortAllShapes(); }, [](int n) { return n + 1; }},
      {"one added under the next name",
       [](CShapeLib& lib, int n) { EXPECT_TRUE(lib.AddShape("S_R1_" + std::to_string(n + 1))); }, [](int n) { return n + 2; }},
  };
  for (const int count : {5, 40}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " shapes");
      CShapeLib lib = MakeLib();
      for (int k = 0; k < count; ++k) {
        const std::optional<std::string> name = lib.FreeShapeName(k % 2 ? "S_R1" : "s_r1");
        ASSERT_TRUE(name);
        ASSERT_GE(lib.AddShape(*name), 0) << *name;
      }
      ASSERT_EQ(lib.GetShapeName(count - 1), (count % 2 ? "s_r1_" : "S_R1_") + std::to_string(count));
      c.change(lib, count);
      const int k = c.expected(count);
      EXPECT_EQ(lib.FreeShapeName("s_r1"), k == 1 ? "s_r1" : "s_r1_" + std::to_string(k));
    }
  }
}

// The walk above covers the ways the group has today. One added later cannot leave the index behind: the list of
// shapes hands out no shape's owner, so a shape can be put in, swapped, reordered or dropped only through the
// list's own changes, which keep the index or forget it. A plain vector of shapes lets every such change through.
template <typename List>
concept ChangesAShapeUnseen =
    requires(List& list, std::unique_ptr<CShape> shape) { list[0] = std::move(shape); } ||
    requires(List& list) { list[0].reset(); } || requires(List& list) { list[0].release(); } ||
    requires(List& list) { std::swap(list[0], list[1]); } || requires(List& list) { std::ranges::sort(list); } ||
    requires(List& list) { std::ranges::rotate(list, list.begin()); } ||
    requires(List& list) { std::ranges::reverse(list); } || requires(List& list) { *list.begin() = nullptr; } ||
    requires(List& list, List& other) { list = std::move(other); } ||
    requires(List& list) { list.push_back(nullptr); } || requires(List& list) { list.erase(list.begin()); } ||
    requires(List& list) { list.clear(); };

TEST(ShapeLib, NoChangeOfTheListOfShapesPassesTheNameIndex) {
  static_assert(ChangesAShapeUnseen<CShapeLib::ShapeList::Items>);
  static_assert(!ChangesAShapeUnseen<CShapeLib::ShapeList>);
}

TEST(ShapeLibSerialize, CacheKeepsOrderAndUsageOtherLibrariesAreSortedAndShapePads) {
  for (const std::string name : {"Cache", "cache"}) {
    CShapeLib lib = MakeLib(name);
    for (const char* n : {"R10", "R2", "R1"}) lib.AddShapePad(lib.AddShape(n).value(), 0, 0, 1, 0);
    lib.SetCurrentShape(2);
    CShapeLib back;
    LoadLib(back, StoreLib(lib));
    EXPECT_EQ(back.GetName(), name);
    EXPECT_EQ(back.GetCurrentShape(), 2);
    EXPECT_EQ(back.GetPens(), lib.GetPens());
    ASSERT_EQ(back.GetPadStacks().GetCount(), 3);
    if (name == "Cache") {
      EXPECT_EQ(Names(back), (std::vector<std::string>{"R10", "R2", "R1"}));
      EXPECT_TRUE(back.GetPadStacks().IsGeneralPad(1));
    } else {
      EXPECT_EQ(Names(back), (std::vector<std::string>{"R1", "R2", "R10"}));
      for (int s = 0; s < 3; ++s) EXPECT_TRUE(back.GetPadStacks().IsShapePad(s)) << s;
    }
    EXPECT_TRUE(back.GetLoadRepairs().empty());
  }
}

TEST(ShapeLibSerialize, ShapesOfOneNameKeepTheirStoredOrderThroughEveryLoad) {
  // Two footprints named alike (one pin and three pins) among others, stored out of order.
  CShapeLib lib = MakeLib("TWINS");
  const auto add = [&lib](const std::string& name, int pins) {
    const int s = AddAnyName(lib, name);
    for (int p = 0; p < pins; ++p) lib.AddShapePad(s, p * 100000, 0, 1, 0);
  };
  add("SO8", 8);
  add("DIP", 1);
  add("C1", 2);
  add("DIP", 3);
  add("A", 4);
  add("DIP", 5);
  std::vector<uint8_t> bytes = StoreLib(lib);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    CShapeLib back;
    LoadLib(back, bytes);
    ASSERT_EQ(Names(back), (std::vector<std::string>{"A", "C1", "DIP", "DIP", "DIP", "SO8"}));
    EXPECT_EQ(back.GetPinCount(2), 1);
    EXPECT_EQ(back.GetPinCount(3), 3);
    EXPECT_EQ(back.GetPinCount(4), 5);
    EXPECT_EQ(back.GetPinCount(back.FindShape("DIP")), 1);
    const std::vector<uint8_t> again = StoreLib(back);
    // The first load sorts; from then on, load and save change nothing.
    if (round > 0) {
      EXPECT_EQ(again, bytes);
    }
    bytes = again;
  }
}

TEST(ShapeLibSerialize, NamesWithoutAConsistentOrderSettleAfterTheFirstLoad) {
  CShapeLib lib = MakeLib("PASSIVE");
  const std::vector<std::string> stored = {"C0805", "CAP", "0805", "CAP", "C0805"};
  for (size_t k = 0; k < stored.size(); ++k) AddTagged(lib, stored[k], static_cast<int>(k));
  const std::vector<uint8_t> first = StoreLib(lib);
  CShapeLib once;
  LoadLib(once, first);
  EXPECT_EQ(Names(once), (std::vector<std::string>{"C0805", "C0805", "CAP", "CAP", "0805"}));
  EXPECT_EQ(Tags(once), (std::vector<int>{0, 4, 1, 3, 2}));
  const std::vector<uint8_t> saved = StoreLib(once);
  CShapeLib twice;
  LoadLib(twice, saved);
  EXPECT_EQ(StoreLib(twice), saved);
}

TEST(ShapeLibSerialize, ABrokenBodyLeavesTheLibraryAsItWas) {
  CShapeLib lib = MakeLib("SRC");
  lib.AddShapePad(lib.AddShape("X").value(), 0, 0, 1, 0);
  std::vector<uint8_t> bytes = StoreLib(lib);
  bytes.resize(bytes.size() - 3);
  CShapeLib target = MakeLib("KEPT");
  EXPECT_TRUE(target.AddShape("Y"));
  EXPECT_THROW(LoadLib(target, bytes), ArchiveError);
  EXPECT_EQ(target.GetName(), "KEPT");
  EXPECT_EQ(Names(target), (std::vector<std::string>{"Y"}));
  EXPECT_EQ(target.GetPadStacks().GetCount(), 3);
}

}  // namespace shape_lib_test
