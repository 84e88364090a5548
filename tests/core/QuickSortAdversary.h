#pragma once
// Lists in the order that drives MiddleQuickSort to about n² compares, for tests and benchmarks.
#include <numeric>
#include <vector>

#include "core/QuickSort.h"

namespace quick_sort_adversary {

// The keys 0..n-1 in the order the quicksort finds worst, made by sorting with an adversary that fixes
// each entry's key only when a compare needs it and always lets the pivot candidate come out smallest
// (McIlroy's "killer adversary for quicksort"). Deterministic; its own run costs n² compares.
inline std::vector<int> KillerKeys(int n) {
  const int unset = n;  // above every key given out
  std::vector<int> key(static_cast<size_t>(n), unset);
  int given = 0;
  int candidate = 0;
  const auto less = [&](int x, int y) {
    int& kx = key[static_cast<size_t>(x)];
    int& ky = key[static_cast<size_t>(y)];
    if (kx == unset && ky == unset) {
      if (x == candidate) {
        kx = given++;
      } else {
        ky = given++;
      }
    }
    if (kx == unset) {
      candidate = x;
    } else if (ky == unset) {
      candidate = y;
    }
    return kx < ky;
  };
  std::vector<int> places(static_cast<size_t>(n));
  std::iota(places.begin(), places.end(), 0);
  if (n > 1) MiddleQuickSort(places, 0, n - 1, [](int k) { return k; }, less);
  for (int& k : key) {
    if (k == unset) k = given++;
  }
  return key;
}

// Rising, then falling (organ pipe): each middle key is the largest left.
inline std::vector<int> OrganPipeKeys(int n) {
  std::vector<int> v;
  for (int k = 0; k < n / 2; ++k) v.push_back(2 * k);
  for (int k = n - n / 2; k > 0; --k) v.push_back(2 * k - 1);
  return v;
}

}  // namespace quick_sort_adversary
