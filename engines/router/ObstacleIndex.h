#pragma once
// A uniform grid over the obstacle window that hands the router, for one candidate segment, the
// obstacles of one list whose box comes near the segment, in list order. Every obstacle left out
// answers every touch test with false, so the first hit among those handed out is the first hit of
// the whole list. The grid is built at the first query after the obstacles were added, in flat
// arrays that keep their memory from one connection to the next.
#include <cstdint>
#include <vector>

// A box in the y-up frame, bounds included.
struct ObstacleBox {
  int64_t left = 0, bottom = 0, right = 0, top = 0;
  bool Meets(const ObstacleBox& o) const {
    return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
  }
};

class ObstacleIndex {
 public:
  // The grid covers the box; boxes reaching past it are kept in its border cells.
  void Reset(const ObstacleBox& area);
  // The next obstacle (0, 1, ... in list order) with its box.
  void Add(const ObstacleBox& box);
  // The obstacles whose box meets `query`, ascending.
  void Query(const ObstacleBox& query, std::vector<int>& out);
  int GetCount() const { return static_cast<int>(m_boxes.size()); }

 private:
  void Build();
  int CellX(int64_t x) const;
  int CellY(int64_t y) const;

  ObstacleBox m_area;
  int64_t m_cell = 1;
  int m_nx = 1;
  int m_ny = 1;
  bool m_built = false;
  std::vector<ObstacleBox> m_boxes;
  std::vector<int> m_start;    // per cell: its first entry in m_entries; one more at the end
  std::vector<int> m_entries;  // obstacle indexes, cell by cell, ascending within a cell
  std::vector<uint32_t> m_stamps;
  uint32_t m_stamp = 0;
};
