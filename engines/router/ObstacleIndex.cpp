#include "engines/router/ObstacleIndex.h"

#include <algorithm>

namespace {
constexpr int kMaxCellsPerSide = 96;
constexpr int64_t kMinCell = 50000;  // 0.5 mm
}  // namespace

void ObstacleIndex::Reset(const ObstacleBox& area) {
  m_area = area;
  const int64_t w = std::max<int64_t>(1, area.right - area.left);
  const int64_t h = std::max<int64_t>(1, area.top - area.bottom);
  m_cell = std::max(kMinCell, (std::max(w, h) + kMaxCellsPerSide - 1) / kMaxCellsPerSide);
  m_nx = static_cast<int>(std::min<int64_t>(kMaxCellsPerSide, w / m_cell + 1));
  m_ny = static_cast<int>(std::min<int64_t>(kMaxCellsPerSide, h / m_cell + 1));
  m_cells.assign(static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny), {});
  m_boxes.clear();
  m_stamps.clear();
  m_stamp = 0;
}

int ObstacleIndex::CellX(int64_t x) const {
  return static_cast<int>(std::clamp<int64_t>((x - m_area.left) / m_cell, 0, m_nx - 1));
}

int ObstacleIndex::CellY(int64_t y) const {
  return static_cast<int>(std::clamp<int64_t>((y - m_area.bottom) / m_cell, 0, m_ny - 1));
}

void ObstacleIndex::Add(int index, const ObstacleBox& box) {
  if (static_cast<int>(m_boxes.size()) <= index) {
    m_boxes.resize(static_cast<size_t>(index) + 1);
    m_stamps.resize(static_cast<size_t>(index) + 1, 0);
  }
  m_boxes[static_cast<size_t>(index)] = box;
  for (int cy = CellY(box.bottom); cy <= CellY(box.top); ++cy) {
    for (int cx = CellX(box.left); cx <= CellX(box.right); ++cx) {
      m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx)].push_back(index);
    }
  }
}

void ObstacleIndex::Query(const ObstacleBox& query, std::vector<int>& out) {
  out.clear();
  if (++m_stamp == 0) {
    std::fill(m_stamps.begin(), m_stamps.end(), 0);
    m_stamp = 1;
  }
  for (int cy = CellY(query.bottom); cy <= CellY(query.top); ++cy) {
    for (int cx = CellX(query.left); cx <= CellX(query.right); ++cx) {
      for (int i : m_cells[static_cast<size_t>(cy) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx)]) {
        uint32_t& stamp = m_stamps[static_cast<size_t>(i)];
        if (stamp == m_stamp) continue;
        stamp = m_stamp;
        if (m_boxes[static_cast<size_t>(i)].Meets(query)) out.push_back(i);
      }
    }
  }
  std::sort(out.begin(), out.end());
}
