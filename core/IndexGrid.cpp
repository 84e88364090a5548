#include "core/IndexGrid.h"

#include <algorithm>
#include <utility>

#include "core/Units.h"

namespace {

// A board this many cells a side is over 5 m wide; beyond it the far items share the last column
// or row, which keeps one huge item from reaching an unbounded number of cells.
constexpr int kMaxCellsPerSide = 256;

int CellsFor(int boardSize) {
  const double cells = std::max(boardSize, 0) * CIndexGrid::kScale;
  return std::min(static_cast<int>(cells) + 2, kMaxCellsPerSide);
}

}  // namespace

void CIndexGrid::Size(int boardWidth, int boardHeight) {
  m_columns = CellsFor(boardWidth);
  m_rows = CellsFor(boardHeight);
  m_entries.clear();
  m_cellKeys.clear();
  m_cellStart.clear();
  m_items.clear();
  m_result.clear();
  m_stamp.clear();
  m_queryStamp = 0;
  m_built = false;
}

int CIndexGrid::Column(double x) const {
  const double c = x * kScale;
  if (c <= 0) return 0;
  return c >= m_columns - 1 ? m_columns - 1 : static_cast<int>(c);
}

int CIndexGrid::Row(double y) const {
  const double r = y * kScale;
  if (r <= 0) return 0;
  return r >= m_rows - 1 ? m_rows - 1 : static_cast<int>(r);
}

void CIndexGrid::CellRange(int64_t left, int64_t top, int64_t right, int64_t bottom, int& c1, int& r1, int& c2,
                           int& r2) const {
  c1 = Column(static_cast<double>(left));
  r1 = Row(static_cast<double>(top));
  c2 = std::max(Column(static_cast<double>(right)), c1);
  r2 = std::max(Row(static_cast<double>(bottom)), r1);
}

void CIndexGrid::Enter(int64_t left, int64_t top, int64_t right, int64_t bottom, int index) {
  Entry e;
  e.index = index;
  CellRange(left, top, right, bottom, e.c1, e.r1, e.c2, e.r2);
  m_entries.push_back(e);
}

void CIndexGrid::EnterCell(int c, int r, int index) { m_entries.push_back(Entry{c, r, c, r, index}); }

void CIndexGrid::Finish() {
  // Only cells that hold something are kept: their keys sorted, an offset each into one index
  // array. Within a cell the indexes keep the order in which they were entered.
  std::vector<std::pair<int, int>> cellItems;  // (key, index)
  int maxIndex = -1;
  for (const Entry& e : m_entries) {
    for (int c = e.c1; c <= e.c2; ++c) {
      for (int r = e.r1; r <= e.r2; ++r) cellItems.emplace_back(Key(c, r), e.index);
    }
    maxIndex = std::max(maxIndex, e.index);
  }
  m_entries.clear();
  m_entries.shrink_to_fit();
  std::stable_sort(cellItems.begin(), cellItems.end(),
                   [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  m_items.reserve(cellItems.size());
  for (size_t k = 0; k < cellItems.size(); ++k) {
    if (k == 0 || cellItems[k].first != cellItems[k - 1].first) {
      m_cellKeys.push_back(cellItems[k].first);
      m_cellStart.push_back(static_cast<int>(k));
    }
    m_items.push_back(cellItems[k].second);
  }
  m_cellStart.push_back(static_cast<int>(m_items.size()));
  m_stamp.assign(static_cast<size_t>(maxIndex + 1), 0);
  m_built = true;
}

std::span<const int> CIndexGrid::GetCell(int x, int y) const {
  if (!m_built) return {};
  const int key = Key(Column(x), Row(y));
  const auto it = std::lower_bound(m_cellKeys.begin(), m_cellKeys.end(), key);
  if (it == m_cellKeys.end() || *it != key) return {};
  const size_t cell = static_cast<size_t>(it - m_cellKeys.begin());
  return std::span<const int>(m_items.data() + m_cellStart[cell], m_items.data() + m_cellStart[cell + 1]);
}

const std::vector<int>& CIndexGrid::Query(int x1, int y1, int x2, int y2) {
  m_result.clear();
  if (!m_built) return m_result;
  if (++m_queryStamp == 0) {
    // The stamps wrapped: forget them all once.
    std::fill(m_stamp.begin(), m_stamp.end(), 0);
    m_queryStamp = 1;
  }
  int c1, r1, c2, r2;
  CellRange(static_cast<int64_t>(std::min(x1, x2)) - kQueryMargin, static_cast<int64_t>(std::min(y1, y2)) - kQueryMargin,
            static_cast<int64_t>(std::max(x1, x2)) + kQueryMargin, static_cast<int64_t>(std::max(y1, y2)) + kQueryMargin,
            c1, r1, c2, r2);
  for (int c = c1; c <= c2; ++c) {
    // Keys run down a column, so the rows of one column are one stretch of the key list.
    auto it = std::lower_bound(m_cellKeys.begin(), m_cellKeys.end(), Key(c, r1));
    const int lastKey = Key(c, r2);
    for (; it != m_cellKeys.end() && *it <= lastKey; ++it) {
      const size_t cell = static_cast<size_t>(it - m_cellKeys.begin());
      for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const int index = m_items[k];
        if (m_stamp[index] == m_queryStamp) continue;
        m_stamp[index] = m_queryStamp;
        m_result.push_back(index);
      }
    }
  }
  return m_result;
}

const std::vector<int>& CIndexGrid::Query(const CRect& box, int grow) {
  const int64_t g = std::max(grow, 0);
  return Query(ClampToInt32(static_cast<int64_t>(std::min(box.left, box.right)) - g),
               ClampToInt32(static_cast<int64_t>(std::min(box.top, box.bottom)) - g),
               ClampToInt32(static_cast<int64_t>(std::max(box.left, box.right)) + g),
               ClampToInt32(static_cast<int64_t>(std::max(box.top, box.bottom)) + g));
}
