#pragma once
// The quicksort on the middle element that the program's sorted lists come from. It is not
// stable: entries that compare equal end up where this exact sequence of exchanges leaves them,
// so every list keeps the order it always had.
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
