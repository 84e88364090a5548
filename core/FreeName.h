#pragma once
// Free names of a numbered sequence: the stem itself, then the stem with the numbers 2, 3, ... in a
// fixed form ("R5_2", "COPY OF A (2)"). Every place that makes up a name for a copy finds it here, so
// the names are alike and a batch of copies of one stem does not try the same taken names again.
#include <climits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class FreeNames {
 public:
  // The k-th name (k >= 2) is stem + before + k + after; numbers past last are not given.
  FreeNames(std::string before, std::string after, int last = INT_MAX)
      : m_before(std::move(before)), m_after(std::move(after)), m_last(last < 1 ? 1 : last) {}

  // The k-th name of the sequence of stem: the stem itself for k <= 1.
  std::string Name(const std::string& stem, int k) const {
    return k <= 1 ? stem : stem + m_before + std::to_string(k) + m_after;
  }

  // The first name of stem's sequence that taken(name) does not claim; none when every number up
  // to the last is claimed.
  template <class Taken>
  std::optional<std::string> First(const std::string& stem, Taken&& taken) const {
    int k = 1;
    return Search(stem, k, taken);
  }

  // The same, starting where the last search under key ended: the numbers before it were all
  // claimed then. key is the stem as taken() compares names (folded to one case where taken()
  // ignores case). Holds while claimed names stay claimed: Freed() tells of one that is not.
  template <class Taken>
  std::optional<std::string> FirstRemembered(const std::string& stem, const std::string& key, Taken&& taken) {
    int& k = m_searched.try_emplace(key, 1).first->second;
    return Search(stem, k, taken);
  }

  // A name (as a key) is free again: the searches that went past it start from it next time. It is
  // the stem itself of one sequence, and may be a numbered name of another.
  void Freed(const std::string& name) {
    Restart(name, 1);
    if (name.size() <= m_before.size() + m_after.size() ||
        name.compare(name.size() - m_after.size(), std::string::npos, m_after) != 0)
      return;
    const size_t end = name.size() - m_after.size();
    size_t begin = end;
    while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
    // Name() writes numbers from 2 on, without leading zeros.
    if (begin == end || end - begin > 10 || name[begin] == '0' || begin < m_before.size() ||
        name.compare(begin - m_before.size(), m_before.size(), m_before) != 0)
      return;
    const long long k = std::stoll(name.substr(begin, end - begin));
    if (k >= 2 && k <= m_last) Restart(name.substr(0, begin - m_before.size()), static_cast<int>(k));
  }

 private:
  template <class Taken>
  std::optional<std::string> Search(const std::string& stem, int& k, Taken& taken) const {
    for (;; ++k) {
      std::string name = Name(stem, k);
      if (!taken(name)) return name;
      if (k >= m_last) return std::nullopt;
    }
  }

  void Restart(const std::string& key, int k) {
    const auto it = m_searched.find(key);
    if (it != m_searched.end() && it->second > k) it->second = k;
  }

  std::string m_before;
  std::string m_after;
  int m_last;
  std::unordered_map<std::string, int> m_searched;  // key -> the first number not known to be claimed
};
