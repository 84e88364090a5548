#pragma once
// The quicksort on the middle element that the program's sorted lists come from. It is not
// stable: entries that compare equal end up where this exact sequence of exchanges leaves them,
// so every list keeps the order it always had.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Sorts a[lo..hi] (indexes inside a) by key(a[k]), compared with less. The scans stop at the
// range ends, which a consistent order never reaches. The smaller part is sorted by recursion and
// the larger by the loop: the stack stays shallow, and the order is that of recursing on both,
// since the parts do not overlap.
template <class T, class Key, class Less>
void MiddleQuickSort(std::vector<T>& a, int lo, int hi, Key key, Less less) {
  auto at = [&a](int k) -> T& { return a[static_cast<size_t>(k)]; };
  while (lo < hi) {
    const auto pivot = key(at((lo + hi) / 2));  // a copy: the pivot's entry may move
    int i = lo, j = hi;
    do {
      while (i < hi && less(key(at(i)), pivot)) ++i;
      while (j > lo && less(pivot, key(at(j)))) --j;
      if (i <= j) {
        std::swap(at(i), at(j));
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) MiddleQuickSort(a, lo, j, key, less);
      lo = i;
    } else {
      if (i < hi) MiddleQuickSort(a, i, hi, key, less);
      hi = j;
    }
  }
}

namespace quick_sort_detail {
struct OverBudget {};
}  // namespace quick_sort_detail

// MiddleQuickSort's order in at most about n log n compares. The quicksort runs as it always has
// while its compares stay within a budget that no ordinary order comes near; an order that drives
// it towards n² compares (keys rising, then falling) is put back and merge-sorted instead, which
// gives the same order wherever keys are distinct and consistently ordered. T is copied (sort
// indexes, not owners). Like MiddleQuickSort, it stays inside the range for any order.
template <class T, class Key, class Less>
void BoundedMiddleQuickSort(std::vector<T>& a, int lo, int hi, Key key, Less less) {
  if (hi <= lo) return;
  const auto first = a.begin() + lo;
  const auto last = a.begin() + hi + 1;
  const std::vector<T> before(first, last);
  const size_t n = before.size();
  size_t log2 = 1;
  while ((size_t{1} << log2) < n) ++log2;
  size_t budget = 8 * n * log2 + 64;
  const auto counted = [&budget, &less](const auto& x, const auto& y) {
    if (budget == 0) throw quick_sort_detail::OverBudget{};
    --budget;
    return less(x, y);
  };
  try {
    MiddleQuickSort(a, lo, hi, key, counted);
    return;
  } catch (const quick_sort_detail::OverBudget&) {
  }
  // A bottom-up merge sort: std::merge checks both ends itself, so no order can lead it astray.
  std::vector<T> from(before), to(n);
  const auto byKey = [&key, &less](const T& x, const T& y) { return less(key(x), key(y)); };
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t mid = std::min(left + width, n);
      const size_t right = std::min(left + 2 * width, n);
      std::merge(from.begin() + static_cast<std::ptrdiff_t>(left), from.begin() + static_cast<std::ptrdiff_t>(mid),
                 from.begin() + static_cast<std::ptrdiff_t>(mid), from.begin() + static_cast<std::ptrdiff_t>(right),
                 to.begin() + static_cast<std::ptrdiff_t>(left), byKey);
    }
    std::swap(from, to);
  }
  std::copy(from.begin(), from.end(), first);
}
