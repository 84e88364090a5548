/*
 * Keeps a uniform bucket grid of guide indices and answers box queries from it. BuildAll fixes the
 * origin and cell counts from the bounds and files each guide into every cell its widened box
 * covers. Query and QueryCells then gather the indices of a cell range into m_result; Query keeps
 * m_result untouched when its range equals the last one it answered, while QueryCells always
 * gathers and drops that cache. In unique mode a stamp per guide, compared with a running query
 * number, lets a guide enter each answer once.
 */
#include "engines/fill/PlaneBuildGrid.h"

#include <algorithm>

#include "engines/fill/PlaneBuild.h"

void CPlaneBuildGrid::BuildAll(const CRect& bounds, const DLine3* guides, int count, bool unique) {
  m_pGuides = guides;
  m_nGuides = count;
  m_unique = unique;
  // The grid sits on the plane's own bounds, so planes left of or above the origin get cells too.
  m_origin = CPoint(bounds.left, bounds.top);
  // Two extra cells cover the part-cell at the far edge and the widening: a span of 1,200,000
  // gives 1,200,000 / 500,000 + 2 = 4 columns.
  m_nCols = static_cast<int>((static_cast<int64_t>(bounds.right) - bounds.left) / kCellSize + 2);
  m_nRows = static_cast<int>((static_cast<int64_t>(bounds.bottom) - bounds.top) / kCellSize + 2);
  m_cells.assign(static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows), {});
  // Insert reads m_pGuides, m_origin and the cell counts, so these are set before it runs.
  for (int k = 0; k < count; ++k) Insert(k);
  m_seen.assign(static_cast<size_t>(count), 0);
  m_queryNo = 0;
  m_cacheValid = false;
}

CRect CPlaneBuildGrid::CellRange(int x1, int y1, int x2, int y2) const {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  auto cell = [](int64_t v, int origin) { return static_cast<int>((v - origin) / kCellSize); };
  // Widened in 64 bits, so an extreme coordinate cannot overflow; the clamps below bring any
  // result into the grid.
  int left = cell(static_cast<int64_t>(r.left) - kWiden, m_origin.x);
  int top = cell(static_cast<int64_t>(r.top) - kWiden, m_origin.y);
  int right = cell(static_cast<int64_t>(r.right) + kWiden, m_origin.x);
  int bottom = cell(static_cast<int64_t>(r.bottom) + kWiden, m_origin.y);
  left = std::max(left, 0);
  top = std::max(top, 0);
  left = std::min(left, m_nCols - 1);
  top = std::min(top, m_nRows - 1);
  // A box wholly left of or above the grid still yields one edge cell instead of an empty range.
  right = std::max(right, left);
  bottom = std::max(bottom, top);
  right = std::min(right, m_nCols - 1);
  bottom = std::min(bottom, m_nRows - 1);
  return CRect(left, top, right, bottom);
}

void CPlaneBuildGrid::Insert(int k) {
  const DLine3& g = m_pGuides[k];
  const CRect range = CellRange(g.x1, g.y1, g.x2, g.y2);
  for (int c = range.left; c <= range.right; ++c) {
    for (int r = range.top; r <= range.bottom; ++r) m_cells[static_cast<size_t>(c + r * m_nCols)].push_back(k);
  }
}

bool CPlaneBuildGrid::Query(int x1, int y1, int x2, int y2) {
  const CRect range = CellRange(x1, y1, x2, y2);
  if (m_cacheValid && range == m_rcLastQuery) return false;
  m_rcLastQuery = range;
  m_cacheValid = true;
  Collect(range);
  return true;
}

void CPlaneBuildGrid::QueryCells(const CRect& range) {
  m_cacheValid = false;
  Collect(range);
}

void CPlaneBuildGrid::Collect(const CRect& range) {
  m_result.clear();
  ++m_queryNo;
  if (m_queryNo == 0) {  // wrapped: forget every stamp
    std::fill(m_seen.begin(), m_seen.end(), 0);
    // Numbering restarts at 1, not 0, because 0 is the stamp of a guide no query has listed.
    m_queryNo = 1;
  }
  for (int c = range.left; c <= range.right; ++c) {
    for (int r = range.top; r <= range.bottom; ++r) {
      const std::vector<int>& cell = m_cells[static_cast<size_t>(c + r * m_nCols)];
      // Counts every entry scanned, duplicates included, in both modes.
      m_queryEntries += static_cast<int64_t>(cell.size());
      if (!m_unique) {
        m_result.insert(m_result.end(), cell.begin(), cell.end());
        continue;
      }
      for (int k : cell) {
        if (m_seen[static_cast<size_t>(k)] == m_queryNo) continue;
        m_seen[static_cast<size_t>(k)] = m_queryNo;
        m_result.push_back(k);
      }
    }
  }
}
