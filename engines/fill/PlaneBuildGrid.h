#pragma once
// The bucket grid of the plane fill: square cells of 5 mm over the plane's bounds, each listing
// the guides whose slightly widened box touches it. A query answers every guide listed in the
// cells a segment's box covers, and keeps its answer while the next query covers the same cells.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

struct DLine3;

class CPlaneBuildGrid {
 public:
  static constexpr int kCellSize = 500000;  // 5 mm
  static constexpr int kWiden = 100;

  CPlaneBuildGrid() = default;
  CPlaneBuildGrid(const CPlaneBuildGrid&) = delete;
  CPlaneBuildGrid& operator=(const CPlaneBuildGrid&) = delete;

  // Rebuilds the grid over the bounds for the guides. unique: a query lists each guide once
  // (where it is first met); otherwise once per cell, as the cells hold it.
  void BuildAll(const CRect& bounds, const DLine3* guides, int count, bool unique);
  void Insert(int k);
  // Inclusive range of cell columns (left, right) and rows (top, bottom) of the segment's box.
  CRect CellRange(int x1, int y1, int x2, int y2) const;
  // Fills the result; false when the cached answer of the last query was kept.
  bool Query(int x1, int y1, int x2, int y2);
  // The same for a range of cells, with no cache.
  void QueryCells(const CRect& range);

  const std::vector<int>& Result() const { return m_result; }
  int GetCols() const { return m_nCols; }
  int GetRows() const { return m_nRows; }
  CPoint GetOrigin() const { return m_origin; }
  const std::vector<int>& Cell(int c, int r) const { return m_cells[static_cast<size_t>(c + r * m_nCols)]; }
  // Index entries copied into query answers.
  int64_t GetQueryEntries() const { return m_queryEntries; }

 private:
  void Collect(const CRect& range);

  const DLine3* m_pGuides = nullptr;
  int m_nGuides = 0;
  int m_nCols = 10;
  int m_nRows = 10;
  CPoint m_origin;
  bool m_unique = false;
  std::vector<std::vector<int>> m_cells;
  std::vector<int> m_result;
  std::vector<uint32_t> m_seen;  // per guide: the number of the query that last listed it
  uint32_t m_queryNo = 0;
  CRect m_rcLastQuery{0, 0, 1, 1};
  bool m_cacheValid = false;
  int64_t m_queryEntries = 0;
};
