/*
 * Tests CComponentArray: where placed components, their outlines and pads land, how netlist parts
 * are moved into place, and how references are made, compared and sorted. It also covers how pins
 * are registered in nets, how layer use is counted, and the byte layout Serialize reads and
 * writes. ComponentListTest attaches the list to a FakeComponentDoc whose cache holds the pad
 * stacks and a two-pin shape, so the list can look shapes up through the document; Place and
 * BoundsShape add components and shapes. Several tests run a plain procedure beside the list (a
 * twin moved by hand, a list searched per lookup, a recursive quicksort) and require the same
 * results. Body, Header and OldLibrary build archive images byte by byte for the file tests.
 */
#include "model/ComponentArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/Units.h"
#include "model/ComponentFixture.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "platform/Archive.h"

using compfixture::Bytes;
using compfixture::FakeComponentDoc;

namespace component_array_test {

class ComponentListTest : public ::testing::Test {
 protected:
  // Stacks come first because the two-pin shape refers to them; SetDocument must come before any
  // Place so the list can find shapes in doc.cache.
  void SetUp() override {
    stacks = compfixture::AddStacks(doc.cache);
    shape = compfixture::AddTwoPinShape(doc.cache, stacks);
    list.SetDocument(&doc);
  }

  // Appends a component and brings its outline up to date; its number.
  int Place(const std::string& ref, int shapeIndex, int x = 0, int y = 0, int rotation = 0, bool mirrored = false) {
    list.AddNewWithShape(shapeIndex);
    // The new component is the last index.
    const int n = list.GetSize() - 1;
    list.SetText(n, 0, ref);
    list.SetMirror(n, mirrored);
    list.SetRotation(n, rotation);
    list.SetPos(n, x, y);
    return n;
  }

  // A shape with the given bounds and no records.
  int BoundsShape(const CRect& bounds) {
    // Named after the current shape count, so each call gives a new name: B1 when the cache holds
    // only the two-pin shape.
    const int i = doc.cache.AddShape("B" + std::to_string(doc.cache.GetShapeCount())).value();
    doc.cache.GetShape(i)->SetBounds(bounds);
    return i;
  }

  FakeComponentDoc doc;
  compfixture::Stacks stacks;
  int shape = -1;
  // The list under test, attached to doc in SetUp.
  CComponentArray list;
};

// --- Construction, outline rectangles, pads ---

TEST_F(ComponentListTest, CopyIsDeepAndHasNothingSelected) {
  Place("R1", shape);
  Place("R2", shape, 5000, 0);
  list.Select(1, true);
  list.SetTextWidth(1, 33000);
  list.SetRefStep(3);
  // The copy keeps texts, text widths, rectangles and the reference step but drops the selection,
  // while the original keeps its own.
  const CComponentArray copy(list);
  ASSERT_EQ(copy.GetSize(), 2);
  EXPECT_FALSE(copy.IsSelected(1));
  EXPECT_EQ(copy.GetSelCount(), 0);
  EXPECT_TRUE(list.IsSelected(1));
  EXPECT_EQ(copy.GetReference(1), "R2");
  EXPECT_EQ(copy.GetRect(1), list.GetRect(1));
  EXPECT_EQ(copy.GetTextWidth(1), 33000);
  EXPECT_EQ(copy.GetRefStep(), 3);
  // Different component pointers show that the copy holds its own components.
  EXPECT_NE(copy.GetComponent(0), list.GetComponent(0));
}

TEST_F(ComponentListTest, OutlineRectangleIsTheTurnedMirroredAndPlacedShapeBounds) {
  const int asym = BoundsShape(CRect(-150000, -60000, 250000, 60000));
  struct Case {
    int rotation;
    bool mirrored;
    CRect expected;
  };
  // Traced: bounds (-150000, -60000)..(250000, 60000) moved by (1000, 2000) give (-149000,
  // -58000)..(251000, 62000). A turn of 90000 maps (x, y) to (y, -x), so x spans -60000..60000 and
  // y spans -250000..150000 before the offset. Mirroring negates x, and because the bounds are
  // symmetric in y, the half turn gives the same rectangle as the mirror.
  const Case cases[] = {
      {0, false, CRect(-149000, -58000, 251000, 62000)},
      {90000, false, CRect(-59000, -248000, 61000, 152000)},
      {0, true, CRect(-249000, -58000, 151000, 62000)},
      {90000, true, CRect(-59000, -148000, 61000, 252000)},
      {180000, false, CRect(-249000, -58000, 151000, 62000)},
  };
  for (const Case& k : cases) {
    const int n = Place("X", asym, 1000, 2000, k.rotation, k.mirrored);
    EXPECT_EQ(list.GetRect(n), k.expected) << k.rotation << " " << k.mirrored;
  }
  // A shape the library does not have leaves an empty rectangle at the placement point.
  const int n = Place("Y", 99, 1000, 2000);
  EXPECT_EQ(list.GetRect(n), CRect(1000, 2000, 1000, 2000));
  // Centre of the first case's rectangle: (-149000 + 251000) / 2 = 51000 and (-58000 + 62000) / 2
  // = 2000.
  EXPECT_EQ(list.GetRectCenter(0), CPoint(51000, 2000));
}

TEST_F(ComponentListTest, PadPositionsAnglesAndPadstacks) {
  const int n = Place("U1", shape, 1000000, 2000000, 270000, true);
  // Mirrored: the pin's x is negated, then turned by 270000 ((x, y) -> (-y, x)).
  EXPECT_EQ(list.GetPadPos(n, 1), CPoint(1000000 - 50000, 2000000 - 100000));
  EXPECT_EQ(list.GetPadPos(n, 0), CPoint(1000000, 2000000 + 100000));
  EXPECT_EQ(list.GetPadAngle(n, 1), 270000 + 90000);  // not normalised
  EXPECT_EQ(list.GetPadCount(n), 2);
  EXPECT_EQ(list.GetPadStack(n, 1), stacks.smd);
  // Pad 2 is past the shape's two pads, so there is no pad stack.
  EXPECT_EQ(list.GetPadStack(n, 2), -1);
  EXPECT_EQ(list.GetShapeName(n), "R0805");

  // Shape -1 means no shape: no pads and an empty name.
  const int bad = Place("U2", -1);
  EXPECT_EQ(list.GetPadCount(bad), 0);
  EXPECT_EQ(list.GetPadStack(bad, 0), -1);
  EXPECT_EQ(list.GetShapeName(bad), "");
  // Component numbers outside the list answer harmlessly.
  EXPECT_EQ(list.GetPadCount(-1), 0);
  EXPECT_EQ(list.GetReference(7), "");
}

// --- Netlist components ---

TEST_F(ComponentListTest, NetlistComponentIsMovedUnderAndRightOfTheOrigin) {
  const int tall = BoundsShape(CRect(0, 0, 300000, 500000));
  // Traced: the bottom starts at 500000 and drops 254000 per step, to 246000 and then -8000, so
  // two steps bring y to -508000. The left edge is already 0, so x stays put. The return value 1
  // means the part was added.
  EXPECT_EQ(list.AddFromNetlist("10k", "R1", tall, 0, 0, 0, 0), 1);
  EXPECT_EQ(list.GetPos(0), CPoint(0, -508000));  // two steps of 0.1 inch
  EXPECT_EQ(list.GetRect(0), CRect(0, -508000, 300000, -8000));
  EXPECT_TRUE(list.GetComponent(0)->TestFlag(CComponent::kFlagFromNetlist));
  EXPECT_EQ(list.GetType(0), "10k");
  // With no font the texts measure nothing and land on the outline's centre.
  EXPECT_EQ(list.GetComponent(0)->GetTextPos(0), CPoint(150000, -258000));

  const int left = BoundsShape(CRect(-300000, -100000, 0, -10000));
  // For a rotated and mirrored part only the end conditions are checked: the outline lies right of
  // x = 0 and not above y = 0.
  EXPECT_EQ(list.AddFromNetlist("", "R2", left, 0, 0, 90000, 1), 1);
  EXPECT_EQ(list.GetRotation(1), 90000);
  EXPECT_TRUE(list.IsMirrored(1));
  EXPECT_GE(list.GetRect(1).left, 0);
  EXPECT_LE(list.GetRect(1).bottom, 0);

  // A reference already in the list returns 0 and adds nothing.
  EXPECT_EQ(list.AddFromNetlist("other", "R1", tall, 0, 0, 0, 0), 0);
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.AddFromNetlist("other", "r1", tall, 0, 0, 0, 0), 1);  // references compare exactly
}

TEST_F(ComponentListTest, NetlistPlacementEqualsSteppingATenthOfAnInchAtATime) {
  // The seed is fixed, so a failing trial can be repeated from its number t.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-5000000, 5000000);
  std::uniform_int_distribution<int> size(0, 900000);
  for (int t = 0; t < 200; ++t) {
    const int x = coord(rng), y = coord(rng);
    const int s = BoundsShape(CRect(-size(rng), -size(rng), size(rng), size(rng)));
    const int rotation = 90000 * (t % 4);
    const std::string ref = "N" + std::to_string(t);
    // t % 2 alternates mirroring and t % 4 walks the four quarter turns.
    list.AddFromNetlist("", ref, s, x, y, rotation, t % 2);
    const int n = list.GetSize() - 1;
    // The plain procedure on a twin.
    CComponentArray twin;
    twin.SetDocument(&doc);
    twin.AddNewWithShape(s);
    twin.SetMirror(0, t % 2);
    twin.SetRotation(0, rotation);
    twin.SetPos(0, x, y);
    while (twin.GetRect(0).bottom > 0) twin.MoveBy(0, 0, -254000);
    while (twin.GetRect(0).left < 0) twin.MoveBy(0, 254000, 0);
    // The twin steps down first and then right, 254000 at a time; the list must end at the same
    // position and outline, however it gets there.
    ASSERT_EQ(list.GetPos(n), twin.GetPos(0)) << t;
    ASSERT_EQ(list.GetRect(n), twin.GetRect(0)) << t;
  }
}

// --- References ---

TEST_F(ComponentListTest, MakeNewRef) {
  for (const char* ref : {"R1", "R2", "R12", "C3", "X", "IC01"}) Place(ref, shape);
  struct Case {
    const char* ref;
    int step;
    const char* expected;
  };
  // The list holds R1, R2, R12, C3, X and IC01. With step 0 the result is the prefix's highest
  // number plus one: R7 gives R13, C gives C4, and IC9 gives IC2 because IC01 counts as 1. A
  // prefix with no number, or with no component, starts at 1 (X1, Q1). A nonzero step is added to
  // the given number instead: R7 + 10 is R17, R5 - 10 is R-5, and R3B + 2 is R5.
  const Case cases[] = {
      {"R7", 0, "R13"},  {"R7", 10, "R17"}, {"X", 0, "X1"},   {"C", 0, "C4"},    {"Q5", 0, "Q1"},
      {"ABC", 3, "3"},   {"R5", -10, "R-5"}, {"IC9", 0, "IC2"}, {"R3B", 2, "R5"},
      {"R2147483640", 5, "R2147483645"},
      // Past the int range the lowest free number of the prefix, never the repeated limit.
      {"R2147483647", 5, "R3"}, {"R99999999999", 1, "R3"}, {"Q2147483647", 1, "Q1"},
  };
  for (const Case& k : cases) EXPECT_EQ(list.MakeNewRef(k.ref, k.step), k.expected) << k.ref << " " << k.step;

  // A component at the limit: the next reference must still be new.
  Place("R2147483647", shape);
  // With R2147483647 in the list, the highest number plus one no longer fits an int; R1 and R2 are
  // taken, so R3 is the lowest free number.
  EXPECT_EQ(list.MakeNewRef("R1", 0), "R3");
  Place("R3", shape);
  EXPECT_EQ(list.MakeNewRef("R2147483647", 0), "R4");
  // Whatever is made must not already be a reference in the list.
  EXPECT_LT(list.FindRef(list.MakeNewRef("R9", 0)), 0);
}

// Many parts arriving under references that may clash, as a paste brings them: the index must rename and find
// exactly as the list's own lookups do, one scan per part.
TEST_F(ComponentListTest, ReferenceIndexRenamesAndFindsAsTheListsOwnLookups) {
  // The pool mixes exact and case-only duplicates, leading zeros, signs, an empty reference,
  // numbers at and past the int limit, and references without a prefix, so renames reach the clash
  // and overflow paths.
  const std::vector<std::string> pool = {"R1",  "R2",          "R10", "R2147483646", "R2147483647", "C1", "C01",
                                         "X",   "",            "IC9", "R3B",         "r1",          "R",  "U-5",
                                         "Q0",  "R99999999999", "R3",  "R4",          "R03",         "R+5", "X1",
                                         "X2147483647", "2147483647", "7", "R2147483647", "X2147483647"};
  std::mt19937 random(4711);
  const auto pick = [&] { return pool[random() % pool.size()]; };
  for (int round = 0; round < 200; ++round) {
    CComponentArray walked, indexed;
    // Both lists start with the same zero to five references.
    for (int i = static_cast<int>(random() % 6); i > 0; --i) {
      const std::string ref = pick();
      for (CComponentArray* l : {&walked, &indexed}) {
        l->AddNew();
        l->SetText(l->GetSize() - 1, 0, ref);
      }
    }
    // Built once over the starting list; each part added afterwards is registered with Add, so
    // later lookups see it just as FindRef does on walked.
    ReferenceIndex refs(indexed);
    for (int i = static_cast<int>(random() % 12); i > 0; --i) {
      const std::string incoming = pick();
      // The loop as it was: a scan of the list per lookup.
      std::string old = incoming;
      if (walked.FindRef(old) >= 0) old = walked.MakeNewRef(old, 0);
      walked.AddNew();
      walked.SetText(walked.GetSize() - 1, 0, old);

      std::string now = incoming;
      // Same rule as the walked list: rename only on a clash, with the walked side using step 0.
      if (refs.Find(now) >= 0) now = refs.MakeNewRef(now);
      indexed.AddNew();
      indexed.SetText(indexed.GetSize() - 1, 0, now);
      refs.Add(indexed.GetReference(indexed.GetSize() - 1), indexed.GetSize() - 1);
      ASSERT_EQ(now, old) << "round " << round << " " << incoming;

      const std::string query = pick();
      // A random query also checks Find against FindRef, including names that were never added.
      ASSERT_EQ(refs.Find(query), walked.FindRef(query)) << "round " << round << " " << query;
    }
  }
}

TEST_F(ComponentListTest, NextReferenceSuggestions) {
  // An empty list suggests U1.
  EXPECT_EQ(list.GetNextRef(0), "U1");
  for (const char* ref : {"R1", "R2", "R7", "C1"}) Place(ref, shape);
  list.BuildNextRefList();
  // Each prefix, in the order first met, gets the count of its references plus one: three R parts
  // give R4, one C part gives C2.
  EXPECT_EQ(list.GetNextRefList(), (std::vector<std::string>{"R4", "C2"}));
  EXPECT_EQ(list.GetNextRef(1), "C2");
  // A number past the suggestion list falls back to U1.
  EXPECT_EQ(list.GetNextRef(2), "U1");

  CComponentArray other;
  other.SetDocument(&doc);
  other.AddNew();
  other.SetText(0, 0, "R1");
  other.AddNew();
  other.SetText(1, 0, "R3");
  other.AddNew();
  other.SetText(2, 0, "TP");
  other.BuildNextRefList();
  // By the same count rule, two R parts give R3, and TP's one part, which has no number, gives
  // TP2.
  EXPECT_EQ(other.GetNextRefList(), (std::vector<std::string>{"R3", "TP2"}));
}

TEST(ComponentRefs, CompareRef) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Prefixes compare as text and case matters, so C5 comes before R1 and r1 after R1. Numbers then
  // compare by value (R2 before R10), a leading zero sorts first (IC01 before IC1), a bare prefix
  // sorts before a numbered one (R before R1), and a tail sorts after its bare form (R10 before
  // R10A).
  const Case cases[] = {
      {"R1", "R2", -1},  {"R2", "R10", -1}, {"R10", "R10A", -1}, {"IC01", "IC1", -1}, {"R01", "R1", -1},
      {"C5", "R1", -1},  {"R1", "R1", 0},   {"R10", "R2", 1},    {"", "", 0},         {"A", "B", -1},
      {"B", "9", -1},    {"r1", "R1", 1},   {"R1", "R", 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CComponentArray::CompareRef(k.a, k.b), k.expected) << k.a << " " << k.b;
    // Each case is also checked reversed, so CompareRef must be antisymmetric on these pairs.
    EXPECT_EQ(CComponentArray::CompareRef(k.b, k.a), -k.expected) << k.b << " " << k.a;
  }
}

// The sort as plain recursion, for comparison.
void ReferenceSort(std::vector<std::string>& v, int low, int high) {
  // The middle element is the pivot, copied so that swaps do not move it.
  const std::string pivot = v[static_cast<size_t>((low + high) >> 1)];
  int i = low, j = high;
  // Hoare partition: i stops at the first element not below the pivot and j at the first not above
  // it; the pair is swapped and both move on until they cross, leaving low..j and i..high to sort.
  while (j >= i) {
    while (CComponentArray::CompareRef(v[static_cast<size_t>(i)], pivot) < 0) ++i;
    while (CComponentArray::CompareRef(pivot, v[static_cast<size_t>(j)]) < 0) --j;
    // With references that order in a circle, the outcome depends on this exact sequence of
    // comparisons and swaps, so a different sorting method could give a different list.
    if (i <= j) std::swap(v[static_cast<size_t>(i++)], v[static_cast<size_t>(j--)]);
  }
  if (low < j) ReferenceSort(v, low, j);
  if (i < high) ReferenceSort(v, i, high);
}

std::vector<std::string> Refs(const CComponentArray& list) {
  std::vector<std::string> v;
  for (int n = 0; n < list.GetSize(); ++n) v.push_back(list.GetReference(n));
  return v;
}

TEST_F(ComponentListTest, SortByRefOrdersLikeThePlainQuicksort) {
  for (const char* ref : {"R10", "C2", "R2", "R1", "IC1"}) Place(ref, shape);
  // Group 10 is set on R10, which the sort moves to the end.
  list.GetComponent(0)->SetGroup(10);
  list.SortByRef();
  EXPECT_EQ(Refs(list), (std::vector<std::string>{"C2", "IC1", "R1", "R2", "R10"}));
  EXPECT_EQ(list.GetGroup(4), 10);  // the components move, not just their texts

  std::mt19937 rng(11);
  const char* prefixes[] = {"R", "C", "IC", "U", "TP"};
  const char* tails[] = {"", "", "A", "B"};
  for (int t = 0; t < 50; ++t) {
    CComponentArray l;
    std::vector<std::string> v;
    // Two to 61 references such as IC17B, built from five prefixes, numbers 0..29 and an optional
    // tail; repeats are likely.
    const int count = 2 + static_cast<int>(rng() % 60);
    for (int i = 0; i < count; ++i) {
      const std::string ref = std::string(prefixes[rng() % 5]) + std::to_string(rng() % 30) + tails[rng() % 4];
      v.push_back(ref);
      l.AddNew();
      l.SetText(i, 0, ref);
    }
    ReferenceSort(v, 0, count - 1);
    l.SortByRef();
    ASSERT_EQ(Refs(l), v) << t;
  }
}

// Long lists in the orders netlists come in, one of them (rising, then falling) driving the plain
// quicksort towards n² compares: the order is the plain quicksort's all the same.
TEST_F(ComponentListTest, SortByRefOrdersLikeThePlainQuicksortInEveryListOrder) {
  // The prefix is chosen by k mod 3: refOf(1) is C1, refOf(2) is U2, refOf(3) is R3.
  const auto refOf = [](int k) { return std::string(k % 3 == 0 ? "R" : k % 3 == 1 ? "C" : "U") + std::to_string(k); };
  struct Case {
    const char* name;
    std::vector<int> numbers;
  };
  std::vector<int> rising(1000);
  for (int k = 0; k < 1000; ++k) rising[static_cast<size_t>(k)] = k + 1;
  std::vector<int> byText = rising;
  // Sorted as plain strings, so C10 comes before C2.
  std::sort(byText.begin(), byText.end(), [&](int a, int b) { return refOf(a) < refOf(b); });
  std::vector<int> falling(rising.rbegin(), rising.rend());
  std::vector<int> risingThenFalling;
  for (int k = 0; k < 500; ++k) risingThenFalling.push_back(3 * (2 * k + 1));  // R3, R9, ...: one prefix
  // Second half: R3000, R2994 and so on down to R6, falling after the rising odd multiples of 3.
  for (int k = 500; k > 0; --k) risingThenFalling.push_back(3 * (2 * k));
  std::vector<int> withRepeats = byText;
  // k % 40 + 1 keeps 1..40, so each reference appears 25 times.
  for (int& k : withRepeats) k = k % 40 + 1;
  const Case cases[] = {{"rising", rising},
                        {"by text", byText},
                        {"falling", falling},
                        {"rising then falling", risingThenFalling},
                        {"repeated references", withRepeats}};
  for (const Case& c : cases) {
    CComponentArray l;
    std::vector<std::string> v;
    for (int k : c.numbers) {
      v.push_back(refOf(k));
      l.AddNew();
      l.SetText(l.GetSize() - 1, 0, v.back());
    }
    ReferenceSort(v, 0, static_cast<int>(v.size()) - 1);
    l.SortByRef();
    EXPECT_EQ(Refs(l), v) << c.name;
  }
}

TEST_F(ComponentListTest, SortByRefSurvivesReferencesThatOrderInACircle) {
  // "B" < "9" (same empty prefix, 0 < 9), "9" < "A1" and "A1" < "B" (text order).
  std::vector<std::string> refs;
  for (int i = 0; i < 40; ++i) refs.push_back(i % 3 == 0 ? "B" : i % 3 == 1 ? "9" : "A1");
  for (const std::string& r : refs) Place(r, shape);
  list.SortByRef();
  std::vector<std::string> got = Refs(list);
  // The order is not checked here, only that the sort ends and keeps every reference exactly once;
  // both sides are sorted as text before comparing.
  std::sort(got.begin(), got.end());
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(got, refs);
}

// --- Pins and nets ---

class ComponentPinsTest : public ComponentListTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the nets are added after the stacks and the shape.
    ComponentListTest::SetUp();
    doc.nets.AddNet("GND");  // 1
    doc.nets.AddNet("VCC");  // 2
  }

  const CNet& Net(int i) { return *doc.nets.GetNet(i); }
  static std::vector<std::pair<int, int>> PinsOf(const CNet& net) {
    std::vector<std::pair<int, int>> v;
    for (const CmpPadRec& p : net.GetPins()) v.emplace_back(p.component, p.pad);
    return v;
  }
};

TEST_F(ComponentPinsTest, RebuildRegistersEveryPadInItsNet) {
  const int a = Place("U1", shape, 1000000, 2000000, 90000, true);
  // The pad-net list is sized by hand, because a new component has none until a rebuild.
  list.GetComponent(a)->ResizePadNets(2);
  list.SetPadNet(a, 0, 1);
  list.SetPadNet(a, 1, 2);
  const int b = Place("U2", shape, 3000000, 0);
  CComponent* cb = list.GetComponent(b);
  cb->ResizePadNets(5);
  for (int p = 0; p < 5; ++p) cb->SetPadNet(p, 1);
  cb->SetPadNet(0, 2);
  // Net 9 does not exist, so the rebuild puts this pad in net 0 while 9 stays stored.
  cb->SetPadNet(1, 9);  // past the net list
  const int c = Place("U3", -1);
  list.GetComponent(c)->ResizePadNets(3);
  const int d = Place("U4", shape);  // no pad-net entries yet

  list.RebuildNetPins();
  list.RebuildNetPins();  // a second rebuild starts from empty pin lists

  EXPECT_EQ(PinsOf(Net(1)), (std::vector<std::pair<int, int>>{{a, 0}}));
  EXPECT_EQ(PinsOf(Net(2)), (std::vector<std::pair<int, int>>{{a, 1}, {b, 0}}));
  EXPECT_EQ(PinsOf(Net(0)), (std::vector<std::pair<int, int>>{{b, 1}, {d, 0}, {d, 1}}));
  // Traced: a has pads in nets 1 and 2; b's five entries shrink to its shape's two, {2, 9}, with
  // pad 1 going to net 0; c has no shape and so no pads; d gets {0, 0} and both its pads go to net
  // 0. That makes 2 + 2 + 0 + 2 = 6 pins.
  EXPECT_EQ(list.GetTotalPins(), 6);
  // Pad-net lists follow the shapes; the stale entry is kept as stored.
  EXPECT_EQ(cb->GetPadNets(), (std::vector<uint16_t>{2, 9}));
  EXPECT_EQ(list.GetPadNet(b, 1), 0);
  EXPECT_EQ(list.GetPadNet(b, 0), 2);
  EXPECT_EQ(list.GetComponent(c)->GetPadNetCount(), 0);
  EXPECT_EQ(list.GetComponent(d)->GetPadNets(), (std::vector<uint16_t>{0, 0}));

  const CmpPadRec& pin = Net(2).GetPin(0);
  EXPECT_EQ(CPoint(pin.x, pin.y), list.GetPadPos(a, 1));
  EXPECT_EQ(pin.padStack, stacks.smd);
  // The pad's own 90000 plus the component's 90000.
  EXPECT_EQ(pin.rotation, 180000);
  EXPECT_TRUE(pin.IsMirrored());
  // Mirrored components take the stack's bottom-side mask, which includes bottom copper.
  EXPECT_EQ(pin.layerMask, static_cast<uint32_t>(doc.cache.GetPadStacks().GetLayerMask(stacks.smd, true)));
  EXPECT_EQ(pin.layerMask & LayerBitMask[2], static_cast<uint32_t>(LayerBitMask[2]));  // bottom copper
  // The nets' boxes take in their pins.
  EXPECT_TRUE(Net(1).GetBox().PtInRect(list.GetPadPos(a, 0)));
}

TEST_F(ComponentPinsTest, RebuildingPinsLeavesNoBoxAroundPinsThatMoved) {
  const int a = Place("U1", shape, 0, 0);
  list.GetComponent(a)->ResizePadNets(2);
  list.SetPadNet(a, 0, 1);
  list.RebuildNetPins();
  ASSERT_TRUE(Net(1).GetBox().PtInRect(list.GetPadPos(a, 0)));
  list.SetPadNet(a, 0, 2);
  list.RebuildNetPins();
  EXPECT_TRUE(Net(1).GetPins().empty());
  // With no pins left, the box is reset to this fixed 1 x 1 rectangle rather than kept around the
  // old pin.
  EXPECT_EQ(Net(1).GetBox(), CRect(0, 0, 1, 1));
  EXPECT_TRUE(Net(2).GetBox().PtInRect(list.GetPadPos(a, 0)));
}

// Pins rebuilt where they were keep the sub-net numbers of their net; pins that moved leave the net to be numbered
// and joined again, so that no stale number reaches the ratsnest or the file.
TEST_F(ComponentPinsTest, RebuildingPinsKeepsTheNumbersOfPinsThatStayedAndDirtiesNetsWhosePinsMoved) {
  const int a = Place("U1", shape, 0, 0);
  list.GetComponent(a)->ResizePadNets(2);
  list.SetPadNet(a, 0, 1);
  list.SetPadNet(a, 1, 1);
  list.RebuildNetPins();
  CNet& net = *doc.nets.GetNet(1);
  net.SetSubNetsDirty(false);
  net.SetRatsnestDirty(false);
  net.SetPinSubNet(0, 7);
  net.SetPinSubNet(1, 7);
  // Pins that did not move: the rebuild keeps their sub-net numbers and leaves the net clean.
  list.RebuildNetPins();
  EXPECT_FALSE(net.IsSubNetsDirty());
  EXPECT_EQ(net.GetPinSubNet(0), 7);
  EXPECT_EQ(net.GetPinSubNet(1), 7);
  list.SetPos(a, 500000, 0);  // the pins are not told
  list.RebuildNetPins();
  // Pins rebuilt at new positions mark the sub-nets and the ratsnest dirty, so both get computed
  // again.
  EXPECT_TRUE(net.IsSubNetsDirty());
  EXPECT_TRUE(net.IsRatsnestDirty());
}

TEST_F(ComponentPinsTest, UpdatePinsRewritesThePinsOfRealNetsOnly) {
  const int a = Place("U1", shape, 0, 0);
  list.GetComponent(a)->ResizePadNets(2);
  list.SetPadNet(a, 1, 2);
  list.RebuildNetPins();
  list.SetPos(a, 500000, 0);
  list.SetRotation(a, 90000);
  EXPECT_EQ(list.UpdatePins(a, doc.nets), 2);
  const CmpPadRec& moved = Net(2).GetPin(0);
  EXPECT_EQ(CPoint(moved.x, moved.y), list.GetPadPos(a, 1));
  EXPECT_EQ(moved.rotation, 180000);
  // Net 0's pin keeps the position it had before the move, because only pins of nets above 0 are
  // rewritten.
  const CmpPadRec& kept = Net(0).GetPin(0);  // pad 0 is in net 0
  EXPECT_EQ(CPoint(kept.x, kept.y), CPoint(-100000, 0));
}

TEST_F(ComponentPinsTest, MoveByCarriesPinsUnlessMoveLocked) {
  const int a = Place("U1", shape, 0, 0);
  list.GetComponent(a)->ResizePadNets(2);
  list.SetPadNet(a, 0, 1);
  list.GetComponent(a)->SetTextPos(0, CPoint(7, 8));
  list.RebuildNetPins();
  doc.nets.GetNet(1)->SetSubNetsDirty(false);
  list.MoveBy(a, 1000, -2000);
  EXPECT_EQ(list.GetPos(a), CPoint(1000, -2000));
  // Text positions move with the component: (7, 8) + (1000, -2000).
  EXPECT_EQ(list.GetComponent(a)->GetTextPos(0), CPoint(1007, -1992));
  EXPECT_EQ(list.GetRect(a), CRect(-149000, -62000, 151000, 58000));
  EXPECT_EQ(Net(1).GetPin(0).x, -100000 + 1000);
  // The move marks the net's sub-nets dirty again.
  EXPECT_TRUE(Net(1).IsSubNetsDirty());

  // A move-locked component ignores MoveBy; it stays where the first move left it.
  list.SetFlags(a, CComponent::kLockMove, true);
  list.MoveBy(a, 1000, 0);
  EXPECT_EQ(list.GetPos(a), CPoint(1000, -2000));
}

TEST_F(ComponentPinsTest, PadNetsByNumberAndReference) {
  Place("R1", shape);
  Place("r1", shape);
  // Sizes each component's pad-net list to its pads, all set to 0.
  list.ResetPadNets();
  EXPECT_EQ(list.GetComponent(1)->GetPadNets(), (std::vector<uint16_t>{0, 0}));
  // FindRef is exact: r1 and R1 are different parts.
  EXPECT_EQ(list.FindRef("r1"), 1);
  EXPECT_EQ(list.FindRef("R2"), -1);
  EXPECT_TRUE(list.SetPadNetByRef("r1", 1, 2));
  EXPECT_EQ(list.GetPadNet(1, 1), 2);
  EXPECT_FALSE(list.SetPadNetByRef("R9", 0, 1));
  // Bad component or pad numbers are refused with false, and reading a pad past the end gives 0.
  EXPECT_FALSE(list.SetPadNet(-1, 0, 1));
  EXPECT_FALSE(list.SetPadNet(0, 2, 1));
  EXPECT_FALSE(list.SetPadNet(0, -1, 1));
  EXPECT_EQ(list.GetPadNet(0, 5), 0);
}

TEST_F(ComponentListTest, CountLayerUseTakesBottomComponentsToTheOtherSide) {
  Place("U1", shape);
  Place("U2", shape, 0, 0, 0, true);
  Place("U3", 42);  // no shape: nothing to count
  EXPECT_EQ(list.CountLayerUse(), 3);
  struct Case {
    int layer;
    int pads;
  };
  // Per component: THT on 1, 2, the inner rings 3..16, masks 17, 18 and the hole 26; SMD on 1,
  // paste 19 and mask 17.
  const Case pads[] = {{1, 3}, {2, 3}, {3, 2}, {16, 2}, {17, 3}, {18, 3}, {19, 1}, {20, 1}, {26, 2}, {21, 0}};
  // Traced for layers 1, 17 and 18: U1 has both its THT and SMD pads on layer 1, while the
  // mirrored U2 has only its THT pad there, giving 3. U2's SMD mask moves from 17 to 18, giving 2
  // + 1 on 17 and 1 + 2 on 18. U3 has no shape and adds nothing.
  for (const Case& k : pads) EXPECT_EQ(list.GetPadLayerUse(k.layer), k.pads) << k.layer;
  const Case outlines[] = {{21, 5}, {22, 5}, {23, 2}, {24, 2}, {1, 0}};
  for (const Case& k : outlines) EXPECT_EQ(list.GetOutlineLayerUse(k.layer), k.pads) << k.layer;
}

// --- File form ---

// A component body with the given texts; everything else plain.
Bytes Body(int x, int y, uint32_t rotation, uint32_t flags, int shapeIndex, const std::vector<std::string>& texts,
           CPoint textPos = CPoint(), std::vector<uint16_t> padNets = {}) {
  Bytes e;
  // Fields in the order Serialize reads them: position, rotation, flags, shape index and two
  // 16-bit fields, then three text positions, three zero ints, the pad nets, the texts and an
  // empty trailing count. StoresTheDocumentedLayout compares these bytes exactly.
  e.I32(x).I32(y).U32(rotation).U32(flags).I32(shapeIndex).U16(0).U16(0);
  // The same text position is used for all three texts.
  for (int k = 0; k < 3; ++k) e.I32(textPos.x).I32(textPos.y);
  e.I32(0).I32(0).I32(0);
  e.Count(static_cast<uint16_t>(padNets.size()));
  for (uint16_t n : padNets) e.U16(n);
  e.Count(static_cast<uint16_t>(texts.size()));
  for (const std::string& t : texts) e.Str(t);
  e.Count(0);
  return e;
}

Bytes Header(int32_t width, int32_t height) {
  Bytes e;
  // Three widths and then three heights, one of each per text, followed by 24 zero bytes: 48 bytes
  // in all.
  e.I32(width).I32(width).I32(width).I32(height).I32(height).I32(height).Zeros(24);
  return e;
}

class ComponentListFileTest : public ComponentListTest {
 protected:
  void Load(const std::vector<uint8_t>& bytes) {
    Archive ar = Archive::ForLoading(bytes);
    list.Serialize(ar);
    // The archive must be read to its last byte.
    EXPECT_TRUE(ar.AtEnd());
  }
};

TEST_F(ComponentListFileTest, StoresTheDocumentedLayout) {
  Place("R10", shape, 100, 200, 90000, true);
  Place("C1", shape, -5, 6);
  list.Select(0, true);
  list.GetComponent(1)->ResizePadNets(2);
  list.SetPadNet(1, 1, 3);
  for (int k = 0; k < 3; ++k) {
    list.SetTextWidth(k, 25000);
    list.SetTextHeight(k, 150000);
  }
  Archive ar = Archive::ForStoring();
  list.Serialize(ar);

  Bytes e = Header(25000, 150000);
  // The first element introduces the CComponent class and the second refers back to it with
  // ClassRef(1). Selection is not stored: both flag words are 0.
  e.Count(2).NewClass("CComponent", 0).Append(Body(100, 200, 0x100000 | 90000, 0, shape, {"R10", "type"}));
  // Only C1 has pad nets, stored as {0, 3}; R10 has none.
  e.ClassRef(1).Append(Body(-5, 6, 0, 0, shape, {"C1", "type"}, CPoint(), {0, 3}));
  EXPECT_EQ(ar.Bytes(), e.b);

  // Read back in order, unselected, with the suggestions rebuilt.
  CComponentArray back;
  back.SetDocument(&doc);
  Archive in = Archive::ForLoading(ar.Bytes());
  back.Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(Refs(back), (std::vector<std::string>{"R10", "C1"}));
  EXPECT_FALSE(back.IsSelected(0));
  EXPECT_EQ(back.GetSelCount(), 0);
  // Rebuilt on load by the count rule: one R gives R2, one C gives C2.
  EXPECT_EQ(back.GetNextRefList(), (std::vector<std::string>{"R2", "C2"}));
  EXPECT_EQ(back.GetTextHeight(2), 150000);
  EXPECT_TRUE(back.GetLoadRepairs().empty());
  Archive again = Archive::ForStoring();
  back.Serialize(again);
  // Storing what was loaded gives the same bytes again.
  EXPECT_EQ(again.Bytes(), e.b);
}

TEST_F(ComponentListFileTest, DesignsBefore8036AreConvertedFromTheOldUnit) {
  doc.version = 8035;
  Bytes e = Header(2016, 10079);
  // Lengths in the old unit: width 2016, position (256000, -128000), text position (2560, 25600).
  e.Count(1).NewClass("CComponent", 0).Append(Body(256000, -128000, 0, 0, shape, {"R1", "1k"}, CPoint(2560, 25600)));
  Load(e.b);
  EXPECT_EQ(list.GetTextWidth(0), OldCoordToUnits(2016));
  EXPECT_EQ(list.GetTextWidth(0), 20000);  // 0.2 mm
  EXPECT_EQ(list.GetTextHeight(2), OldCoordToUnits(10079));
  EXPECT_EQ(list.GetPos(0), CPoint(2540000, -1270000));  // one inch, half an inch
  EXPECT_EQ(list.GetComponent(0)->GetTextPos(1), CPoint(25000, 254000));  // 0.254 mm reads as 0.25

  doc.version = 8036;  // from here on lengths are units
  Load(e.b);
  EXPECT_EQ(list.GetTextWidth(0), 2016);
  EXPECT_EQ(list.GetPos(0), CPoint(256000, -128000));
}

// A library body as designs before 8034 hold it after the components, in the library version
// 8035 (16-bit pens in the old unit). Map numbers continue after the `before` already given.
Bytes OldLibrary(uint16_t before) {
  Bytes e;
  e.I32(8035).Str("Parts").I32(1);
  e.Count(2).U16(0).U16(2016);
  e.I32(821).I32(0).Count(1).NewClass("CPadStack", 1);  // class before + 1, object before + 2
  e.I32(CPadStack::kUsageGeneral).Str("P1").Zeros(CPadStack::kImageBytes);
  e.Count(2).NewClass("CShape", 0);  // class before + 3
  for (const char* name : {"Z9", "A1"}) {
    // Only the second shape refers back to the class; archive numbers continue across the whole
    // file, so the reference depends on before.
    if (std::string(name) == "A1") e.ClassRef(static_cast<uint16_t>(before + 3));
    e.Str(name).I32(-1000).I32(-1000).I32(1000).I32(1000);
    e.Count(1).U16(0).U16(0).I32(0).I32(2560).I32(0);  // one pin on padstack 0
    e.Count(0);
  }
  return e;
}

TEST_F(ComponentListFileTest, Design8033HoldsItsLibraryAfterTheComponents) {
  doc.version = 8033;
  Bytes e = Header(2016, 10079);
  e.Count(2).NewClass("CComponent", 0).Append(Body(0, 0, 0, 0, 1, {"R1", "x"}));
  e.ClassRef(1).Append(Body(0, 0, 0, 0, 0, {"R2", "y"}));
  e.Append(OldLibrary(3));  // the component class and its two objects came first
  Load(e.b);

  const CShapeLib& lib = doc.cache;
  // The library read after the components is renamed Cache.
  EXPECT_EQ(lib.GetName(), "Cache");
  // Stored order and usages kept: component 0 still gets "A1", component 1 "Z9".
  ASSERT_EQ(lib.GetShapeCount(), 2);
  EXPECT_EQ(list.GetShapeName(0), "A1");
  EXPECT_EQ(list.GetShapeName(1), "Z9");
  const int p1 = lib.GetPadStacks().FindPadStack("P1");
  ASSERT_GE(p1, 0);
  EXPECT_TRUE(lib.GetPadStacks().IsGeneralPad(p1));
  // Pen 1 of the old library is converted from the old unit, like the other lengths.
  EXPECT_EQ(lib.GetPenWidth(1), static_cast<uint32_t>(OldCoordToUnits(2016)));
  EXPECT_EQ(list.GetTextWidth(0), 20000);
  EXPECT_TRUE(list.GetLoadRepairs().empty());

  // The same body read as a library of the library file is sorted and made shape pads.
  CShapeLib plain;
  Archive ar = Archive::ForLoading(OldLibrary(0).b);
  // Read on its own, the archive numbers start at 0, hence OldLibrary(0).
  plain.Serialize(ar);
  EXPECT_EQ(plain.GetShapeName(0), "A1");
  EXPECT_FALSE(plain.GetPadStacks().IsGeneralPad(plain.GetPadStacks().FindPadStack("P1")));
}

TEST_F(ComponentListFileTest, Design8034HasNoLibraryAfterTheComponents) {
  doc.version = 8034;
  Bytes e = Header(2016, 10079);
  e.Count(1).NewClass("CComponent", 0).Append(Body(0, 0, 0, 0, shape, {"R1", "x"}));
  Load(e.b);
  // Nothing follows the component, so the cache keeps its single shape.
  EXPECT_EQ(doc.cache.GetShapeCount(), 1);
  EXPECT_EQ(list.GetShapeName(0), "R0805");
}

TEST_F(ComponentListFileTest, ShapeIndexesPastTheLibraryAreDropped) {
  Bytes e = Header(1, 1);
  e.Count(4).NewClass("CComponent", 0).Append(Body(0, 0, 0, 0, 1, {"U1", ""}));
  e.ClassRef(1).Append(Body(0, 0, 0, 0, -1, {"U2", ""}));
  e.ClassRef(1).Append(Body(0, 0, 0, 0, -7, {"U3", ""}));
  e.ClassRef(1).Append(Body(0, 0, 0, 0, 0, {"U4", ""}));
  Load(e.b);
  // Index 1 is past the single-shape library and -7 is negative; both become -1, like the -1
  // already stored.
  EXPECT_EQ(list.GetShapeIndex(0), -1);
  EXPECT_EQ(list.GetShapeIndex(1), -1);
  EXPECT_EQ(list.GetShapeIndex(2), -1);
  EXPECT_EQ(list.GetShapeIndex(3), 0);
  EXPECT_EQ(list.GetLoadRepairs().size(), 1u);
  // Adding a shape later gives the first component nothing.
  compfixture::AddTwoPinShape(doc.cache, stacks, "NEW");
  EXPECT_EQ(list.GetPadCount(0), 0);
}

TEST_F(ComponentListFileTest, DamagedListThrowsAndLeavesTheList) {
  Place("KEEP", shape);
  CShape::GetClass();  // registered, so only the array's own check refuses it
  const Bytes good = Body(0, 0, 0, 0, 0, {"U1", ""});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // 30 bytes fall short of the 48-byte header.
  cases.push_back({"truncated header", Bytes().Zeros(30)});
  {
    Bytes e = Header(1, 1);
    e.Count(1).NewClass("CShape", 0).Str("S").Zeros(16).Count(0).Count(0);
    cases.push_back({"another class in the array", e});
  }
  {
    Bytes e = Header(1, 1);
    e.Count(2).NewClass("CComponent", 0).Append(good).U16(2);  // back to object 2
    cases.push_back({"back reference", e});
  }
  {
    Bytes e = Header(1, 1);
    e.Count(1).U16(0);
    cases.push_back({"null element", e});
  }
  {
    Bytes e = Header(1, 1);
    // Claims 5000 elements but carries data for one.
    e.Count(5000).NewClass("CComponent", 0).Append(good);
    cases.push_back({"count past the data", e});
  }
  {
    Bytes e = Header(1, 1);
    e.Count(1).NewClass("CNoSuchThing", 0).Append(good);
    cases.push_back({"unknown class", e});
  }
  {
    Bytes e = Header(1, 1);
    e.Count(1).NewClass("CComponent", 0).Append(good);
    // Cuts the last three bytes off the only component.
    e.b.resize(e.b.size() - 3);
    cases.push_back({"truncated component", e});
  }
  for (const Case& k : cases) {
    Archive ar = Archive::ForLoading(k.bytes.b);
    // Each damaged image throws and the list still holds only KEEP, so nothing partly read is
    // kept.
    EXPECT_THROW(list.Serialize(ar), ArchiveError) << k.what;
    ASSERT_EQ(list.GetSize(), 1) << k.what;
    EXPECT_EQ(list.GetReference(0), "KEEP") << k.what;
  }
  // An old design whose library after the components is broken leaves the list and the library.
  doc.version = 8033;
  Bytes e = Header(1, 1);
  // A component followed by a library body that stops after its version and name.
  e.Count(1).NewClass("CComponent", 0).Append(good).I32(8035).Str("Parts");
  Archive ar = Archive::ForLoading(e.b);
  EXPECT_THROW(list.Serialize(ar), ArchiveError);
  EXPECT_EQ(list.GetReference(0), "KEEP");
  // The cache keeps its shape: the failed library read changes nothing.
  EXPECT_EQ(doc.cache.GetShapeName(0), "R0805");
}

}  // namespace component_array_test
