/*
 * A uniform grid over the router's obstacle boxes, kept in flat arrays. Reset and Add only record
 * boxes and mark the grid stale, and the next Query rebuilds it. Build counts each box into every
 * cell its box covers, turns the counts into start offsets, then fills the entries in box order.
 * Query walks the cells under the query box, skips boxes already seen through a per-box stamp,
 * keeps those whose box meets the query, and sorts the result.
 */
#include "engines/router/ObstacleIndex.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxCellsPerSide = 64;
constexpr int64_t kMinCell = 50000;  // 0.5 mm
}  // namespace

void ObstacleIndex::Reset(const ObstacleBox& area) {
  m_area = area;
  m_boxes.clear();
  m_built = false;
}

void ObstacleIndex::Add(const ObstacleBox& box) {
  m_boxes.push_back(box);
  m_built = false;
}

int ObstacleIndex::CellX(int64_t x) const {
  return static_cast<int>(std::clamp<int64_t>((x - m_area.left) / m_cell, 0, m_nx - 1));
}

int ObstacleIndex::CellY(int64_t y) const {
  return static_cast<int>(std::clamp<int64_t>((y - m_area.bottom) / m_cell, 0, m_ny - 1));
}

void ObstacleIndex::Build() {
  m_built = true;
  const int64_t w = std::max<int64_t>(1, m_area.right - m_area.left);
  const int64_t h = std::max<int64_t>(1, m_area.top - m_area.bottom);
  // About one obstacle a cell.
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m_boxes.size()))) + 1, 1, kMaxCellsPerSide);
  m_cell = std::max(kMinCell, (std::max(w, h) + side - 1) / side);
  m_nx = static_cast<int>(std::min<int64_t>(side, w / m_cell + 1));
  m_ny = static_cast<int>(std::min<int64_t>(side, h / m_cell + 1));
  const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
  m_start.assign(cells + 1, 0);
  auto each = [&](const ObstacleBox& b, auto&& visit) {
    const int x0 = CellX(b.left), x1 = CellX(b.right);
    for (int cy = CellY(b.bottom); cy <= CellY(b.top); ++cy) {
      for (int cx = x0; cx <= x1; ++cx) visit(static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx));
    }
  };
  for (const ObstacleBox& b : m_boxes) each(b, [&](size_t c) { ++m_start[c + 1]; });
  for (size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
  m_entries.resize(static_cast<size_t>(m_start[cells]));
  // fill starts as each cell's first slot; boxes go in by index, so every cell lists them
  // ascending.
  std::vector<int> fill(m_start.begin(), m_start.end() - 1);
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    each(m_boxes[i], [&](size_t c) { m_entries[static_cast<size_t>(fill[c]++)] = static_cast<int>(i); });
  }
  m_stamps.assign(m_boxes.size(), 0);
  m_stamp = 0;
}

void ObstacleIndex::Query(const ObstacleBox& query, std::vector<int>& out) {
  out.clear();
  if (m_boxes.empty()) return;
  if (!m_built) Build();
  // A wrapped stamp would match stale marks, so every mark is cleared first.
  if (++m_stamp == 0) {
    std::fill(m_stamps.begin(), m_stamps.end(), 0);
    m_stamp = 1;
  }
  const int x0 = CellX(query.left), x1 = CellX(query.right);
  for (int cy = CellY(query.bottom); cy <= CellY(query.top); ++cy) {
    for (int cx = x0; cx <= x1; ++cx) {
      const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx);
      for (int e = m_start[c]; e < m_start[c + 1]; ++e) {
        const int i = m_entries[static_cast<size_t>(e)];
        uint32_t& stamp = m_stamps[static_cast<size_t>(i)];
        if (stamp == m_stamp) continue;
        stamp = m_stamp;
        if (m_boxes[static_cast<size_t>(i)].Meets(query)) out.push_back(i);
      }
    }
  }
  // A box can first turn up in any cell it covers, so the result is sorted back into list order.
  std::sort(out.begin(), out.end());
}
