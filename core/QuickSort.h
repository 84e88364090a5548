#pragma once
// The quicksort on the middle element that the program's sorted lists come from. It is not
// stable: entries that compare equal end up where this exact sequence of exchanges leaves them,
// so every list keeps the order it always had.
#include <algorithm>
#include <cstddef>
#include <type_traits>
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

// Compares a quicksort on the middle element needs for n entries when no order drives it
// towards n²: ordinary orders stay far below.
inline size_t CompareBudget(size_t n) {
  size_t log2 = 1;
  while ((size_t{1} << log2) < n) ++log2;
  return 8 * n * log2 + 64;
}

// MiddleQuickSort replayed on a tree over the range that holds, for every span of places, its
// largest and smallest key: each scan of a partition jumps to where it stops instead of stepping
// there. Exchanges are done one by one, as the quicksort does them; a partition exchanges no more
// entries than its smaller part holds, so the whole sort takes O(n log² n) compares, whatever the
// order of the list. Needs a less that orders consistently.
template <class T, class K, class Less>
class QuickSortReplay {
 public:
  QuickSortReplay(std::vector<T>& a, int lo, std::vector<K> keys, Less less)
      : m_a(a), m_lo(lo), m_n(static_cast<int>(keys.size())), m_keys(std::move(keys)), m_less(less) {
    m_max.resize(4 * static_cast<size_t>(m_n));
    m_min.resize(4 * static_cast<size_t>(m_n));
    Build(1, 0, m_n - 1);
  }

  // Sorts places lo..hi of the range (0 is its first).
  void Sort(int lo, int hi) {
    while (lo < hi) {
      const K pivot = m_keys[static_cast<size_t>((lo + hi) / 2)];
      int i = lo, j = hi;
      do {
        // while (i < hi && key(i) < pivot) ++i
        if (i < hi) {
          const int stop = FirstNotBelow(1, 0, m_n - 1, i, hi - 1, pivot);
          i = stop < 0 ? hi : stop;
        }
        // while (j > lo && pivot < key(j)) --j
        if (j > lo) {
          const int stop = LastNotAbove(1, 0, m_n - 1, lo + 1, j, pivot);
          j = stop < 0 ? lo : stop;
        }
        if (i <= j) {
          Exchange(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - lo < hi - i) {
        if (lo < j) Sort(lo, j);
        lo = i;
      } else {
        if (i < hi) Sort(i, hi);
        hi = j;
      }
    }
  }

 private:
  const K& Larger(const K& x, const K& y) const { return m_less(x, y) ? y : x; }
  const K& Smaller(const K& x, const K& y) const { return m_less(y, x) ? y : x; }

  void Build(size_t node, int l, int r) {
    if (l == r) {
      m_max[node] = m_min[node] = m_keys[static_cast<size_t>(l)];
      return;
    }
    const int mid = (l + r) / 2;
    Build(2 * node, l, mid);
    Build(2 * node + 1, mid + 1, r);
    m_max[node] = Larger(m_max[2 * node], m_max[2 * node + 1]);
    m_min[node] = Smaller(m_min[2 * node], m_min[2 * node + 1]);
  }

  void Update(size_t node, int l, int r, int at) {
    if (l == r) {
      m_max[node] = m_min[node] = m_keys[static_cast<size_t>(at)];
      return;
    }
    const int mid = (l + r) / 2;
    if (at <= mid) {
      Update(2 * node, l, mid, at);
    } else {
      Update(2 * node + 1, mid + 1, r, at);
    }
    m_max[node] = Larger(m_max[2 * node], m_max[2 * node + 1]);
    m_min[node] = Smaller(m_min[2 * node], m_min[2 * node + 1]);
  }

  // The first place in from..to whose key is not below the pivot; -1 when none.
  int FirstNotBelow(size_t node, int l, int r, int from, int to, const K& pivot) const {
    if (r < from || l > to || m_less(m_max[node], pivot)) return -1;
    if (l == r) return l;
    const int mid = (l + r) / 2;
    const int left = FirstNotBelow(2 * node, l, mid, from, to, pivot);
    return left >= 0 ? left : FirstNotBelow(2 * node + 1, mid + 1, r, from, to, pivot);
  }

  // The last place in from..to whose key is not above the pivot; -1 when none.
  int LastNotAbove(size_t node, int l, int r, int from, int to, const K& pivot) const {
    if (r < from || l > to || m_less(pivot, m_min[node])) return -1;
    if (l == r) return l;
    const int mid = (l + r) / 2;
    const int right = LastNotAbove(2 * node + 1, mid + 1, r, from, to, pivot);
    return right >= 0 ? right : LastNotAbove(2 * node, l, mid, from, to, pivot);
  }

  void Exchange(int i, int j) {
    std::swap(m_a[static_cast<size_t>(m_lo + i)], m_a[static_cast<size_t>(m_lo + j)]);
    if (i == j) return;
    std::swap(m_keys[static_cast<size_t>(i)], m_keys[static_cast<size_t>(j)]);
    Update(1, 0, m_n - 1, i);
    Update(1, 0, m_n - 1, j);
  }

  std::vector<T>& m_a;
  int m_lo;
  int m_n;
  std::vector<K> m_keys;  // by place in the range, moved with the entries
  std::vector<K> m_max, m_min;
  Less m_less;
};

// The quicksort itself while its compares stay within a budget that no ordinary order comes near.
// Past it, false, with the range put back as it was.
template <class T, class Key, class Less>
bool SortWithinBudget(std::vector<T>& a, int lo, int hi, Key key, Less less) {
  const std::vector<T> before(a.begin() + lo, a.begin() + hi + 1);
  size_t budget = CompareBudget(before.size());
  const auto counted = [&budget, &less](const auto& x, const auto& y) {
    if (budget == 0) throw OverBudget{};
    --budget;
    return less(x, y);
  };
  try {
    MiddleQuickSort(a, lo, hi, key, counted);
    return true;
  } catch (const OverBudget&) {
  }
  std::copy(before.begin(), before.end(), a.begin() + lo);
  return false;
}
}  // namespace quick_sort_detail

// MiddleQuickSort's order exactly, every entry where it puts it, equal keys included, in
// O(n log² n) compares for any list order, when less orders the keys consistently (a strict weak
// order: areas, numbers). Ordinary orders take the quicksort itself; one that drives it towards n²
// compares is put back and replayed on a tree of the keys.
template <class T, class Key, class Less>
void ExactMiddleQuickSort(std::vector<T>& a, int lo, int hi, Key key, Less less) {
  if (hi <= lo) return;
  if (quick_sort_detail::SortWithinBudget(a, lo, hi, key, less)) return;
  using K = std::decay_t<decltype(key(a[static_cast<size_t>(lo)]))>;
  std::vector<K> keys;
  keys.reserve(static_cast<size_t>(hi - lo + 1));
  for (int i = lo; i <= hi; ++i) keys.push_back(key(a[static_cast<size_t>(i)]));
  quick_sort_detail::QuickSortReplay<T, K, Less> replay(a, lo, std::move(keys), less);
  replay.Sort(0, hi - lo);
}

// MiddleQuickSort's order in at most about n log n compares. The quicksort runs as it always has
// while its compares stay within a budget that no ordinary order comes near; an order that drives
// it towards n² compares (keys rising, then falling) is put back and merge-sorted instead, which
// gives the same order wherever keys are distinct and consistently ordered. T is copied (sort
// indexes, not owners). Like MiddleQuickSort, it stays inside the range for any order.
template <class T, class Key, class Less>
void BoundedMiddleQuickSort(std::vector<T>& a, int lo, int hi, Key key, Less less) {
  if (hi <= lo) return;
  if (quick_sort_detail::SortWithinBudget(a, lo, hi, key, less)) return;
  const auto first = a.begin() + lo;
  const size_t n = static_cast<size_t>(hi - lo + 1);
  // A bottom-up merge sort: std::merge checks both ends itself, so no order can lead it astray.
  std::vector<T> from(first, first + static_cast<std::ptrdiff_t>(n)), to(n);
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
