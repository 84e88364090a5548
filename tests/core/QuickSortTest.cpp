#include "core/QuickSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/QuickSortAdversary.h"

namespace quick_sort_test {

// Keys 0..n-1 (some repeated when `repeats`) in the list orders that lists come in.
struct ListOrder {
  const char* name;
  std::vector<int> (*make)(int n);
};

std::vector<int> Rising(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}
std::vector<int> Falling(int n) {
  std::vector<int> v = Rising(n);
  std::reverse(v.begin(), v.end());
  return v;
}
// As schematic tools list references: 1, 10, 100, 1000, 1001, ..., 2, 20, ...
std::vector<int> ByText(int n) {
  std::vector<int> v = Rising(n);
  std::sort(v.begin(), v.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
  return v;
}
std::vector<int> Shuffled(int n) {
  std::vector<int> v = Rising(n);
  std::shuffle(v.begin(), v.end(), std::mt19937(7));
  return v;
}
// Rising, then falling: each middle key is the largest left, and the plain quicksort takes n²/4 compares.
std::vector<int> RisingThenFalling(int n) {
  std::vector<int> v;
  for (int k = 0; k < n / 2; ++k) v.push_back(2 * k);
  for (int k = n - n / 2; k > 0; --k) v.push_back(2 * k - 1);
  return v;
}
std::vector<int> FewKeys(int n) {
  std::vector<int> v = Shuffled(n);
  for (int& k : v) k %= 5;
  return v;
}

constexpr ListOrder kOrders[] = {{"rising", Rising},     {"falling", Falling},
                                 {"by text", ByText},    {"shuffled", Shuffled},
                                 {"rising then falling", RisingThenFalling}, {"five keys, many times", FewKeys}};

enum class Sort { kPlain, kBounded, kExact };

// Sorts the places 0..n-1 of keys with the plain, the bounded or the exact sort; how many compares it took.
long SortPlaces(const std::vector<int>& keys, std::vector<int>& places, Sort sort) {
  places.resize(keys.size());
  std::iota(places.begin(), places.end(), 0);
  long compares = 0;
  const auto key = [&keys](int k) { return keys[static_cast<size_t>(k)]; };
  const auto less = [&compares](int a, int b) {
    ++compares;
    return a < b;
  };
  const int hi = static_cast<int>(places.size()) - 1;
  if (sort == Sort::kBounded) {
    BoundedMiddleQuickSort(places, 0, hi, key, less);
  } else if (sort == Sort::kExact) {
    ExactMiddleQuickSort(places, 0, hi, key, less);
  } else {
    MiddleQuickSort(places, 0, hi, key, less);
  }
  return compares;
}

long NLogN(int n) { return static_cast<long>(n) * static_cast<long>(std::ceil(std::log2(n))); }

TEST(BoundedMiddleQuickSort, GivesThePlainQuicksortsOrderInAboutNLogNCompares) {
  for (const ListOrder& order : kOrders) {
    for (int n : {1, 2, 3, 17, 1000, 4000}) {
      SCOPED_TRACE(std::string(order.name) + ", " + std::to_string(n) + " entries");
      const std::vector<int> keys = order.make(n);
      std::vector<int> plain, bounded;
      const long plainCompares = SortPlaces(keys, plain, Sort::kPlain);
      const long boundedCompares = SortPlaces(keys, bounded, Sort::kBounded);
      // Every entry, equal keys included, ends where the plain sort puts it: the orders that would drive the
      // plain sort towards n² compares have distinct keys here, which any sort puts alike.
      EXPECT_EQ(bounded, plain);
      EXPECT_LE(boundedCompares, 10 * NLogN(n) + 64) << "the plain sort took " << plainCompares;
    }
  }
  // The order that makes the plain sort slow is still there to be caught.
  std::vector<int> places;
  EXPECT_GT(SortPlaces(RisingThenFalling(4000), places, Sort::kPlain), 1000000);
}

// The orders the plain sort finds worst, with their keys repeated in runs and spread out so that equal keys
// are many: every entry, each of equal keys included, must end where the plain sort puts it.
std::vector<int> Killer(int n) { return quick_sort_adversary::KillerKeys(n); }
std::vector<int> KillerInRuns(int n) {
  std::vector<int> v = Killer(n);
  for (int& k : v) k /= 3;
  return v;
}
std::vector<int> KillerFolded(int n) {
  std::vector<int> v = Killer(n);
  for (int& k : v) k %= n / 4 + 1;
  return v;
}
std::vector<int> OrganPipeInPairs(int n) {
  std::vector<int> v = quick_sort_adversary::OrganPipeKeys(n);
  for (int& k : v) k /= 2;
  return v;
}
std::vector<int> AllEqual(int n) { return std::vector<int>(static_cast<size_t>(n), 7); }

constexpr ListOrder kUnluckyOrders[] = {{"killer", Killer},
                                        {"killer, keys in runs of three", KillerInRuns},
                                        {"killer, keys folded", KillerFolded},
                                        {"organ pipe", quick_sort_adversary::OrganPipeKeys},
                                        {"organ pipe, keys in pairs", OrganPipeInPairs},
                                        {"all equal", AllEqual}};

TEST(ExactMiddleQuickSort, PutsEveryEntryWhereThePlainQuicksortDoesInAboutNLogSquaredNCompares) {
  std::vector<ListOrder> orders(std::begin(kOrders), std::end(kOrders));
  orders.insert(orders.end(), std::begin(kUnluckyOrders), std::end(kUnluckyOrders));
  for (const ListOrder& order : orders) {
    for (int n : {1, 2, 3, 17, 1000, 3000}) {
      SCOPED_TRACE(std::string(order.name) + ", " + std::to_string(n) + " entries");
      const std::vector<int> keys = order.make(n);
      std::vector<int> plain, exact;
      const long plainCompares = SortPlaces(keys, plain, Sort::kPlain);
      const long exactCompares = SortPlaces(keys, exact, Sort::kExact);
      ASSERT_EQ(exact, plain);
      const long logN = static_cast<long>(std::ceil(std::log2(n + 1)));
      EXPECT_LE(exactCompares, 16 * NLogN(n) * logN + 64) << "the plain sort took " << plainCompares;
    }
  }
  // The adversary still finds the plain sort's worst order, with keys repeated too.
  for (const auto make : {Killer, KillerInRuns}) {
    std::vector<int> places;
    EXPECT_GT(SortPlaces(make(3000), places, Sort::kPlain), 1000000);
  }
}

TEST(ExactMiddleQuickSort, SortsASubRangeOnlyAndMovesTheEntriesNotJustTheirKeys) {
  // Entries are their places in a list of keys, as the hit order sorts component numbers by area.
  const std::vector<int> keys = KillerInRuns(2000);
  std::vector<int> plain(keys.size() + 2), exact;
  std::iota(plain.begin(), plain.end(), -1);
  exact = plain;
  const auto key = [&keys](int k) { return k < 0 || k >= static_cast<int>(keys.size()) ? -5 : keys[static_cast<size_t>(k)]; };
  const auto less = [](int a, int b) { return a < b; };
  const int last = static_cast<int>(keys.size());
  MiddleQuickSort(plain, 1, last, key, less);
  ExactMiddleQuickSort(exact, 1, last, key, less);
  EXPECT_EQ(exact, plain);
  EXPECT_EQ(exact.front(), -1);
  EXPECT_EQ(exact.back(), last);
}

TEST(BoundedMiddleQuickSort, SortsASubRangeAndStaysInsideItForAnyAnswers) {
  std::mt19937 rng(3);
  for (int n : {2, 50, 3000}) {
    SCOPED_TRACE(n);
    std::vector<int> v = RisingThenFalling(n);
    v.insert(v.begin(), -1);
    v.push_back(-2);
    const std::vector<int> before = v;
    // A compare that answers at random orders nothing consistently: the range keeps its entries, the rest of
    // the list is untouched.
    BoundedMiddleQuickSort(v, 1, n, [](int k) { return k; }, [&rng](int, int) { return rng() % 2 == 0; });
    EXPECT_EQ(v.front(), -1);
    EXPECT_EQ(v.back(), -2);
    EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), before.begin()));
    v = before;
    BoundedMiddleQuickSort(v, 1, n, [](int k) { return k; }, [](int a, int b) { return a < b; });
    EXPECT_TRUE(std::is_sorted(v.begin() + 1, v.end() - 1));
    EXPECT_EQ(v.back(), -2);
  }
}

}  // namespace quick_sort_test
