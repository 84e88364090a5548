#pragma once
// A uniform bucket grid over the board holding item indexes of one net (its points or its pins),
// so that the design-rule test looks only at the items near a place. Cells
// are 20 mm square; the board's origin is the grid's origin; coordinates outside the board fall
// into the first or last column and row.
//
// Every item is entered in all cells its copper can reach: pins and pad points with the extent of
// the largest pad of their padstack, track segments with their rectangle grown by the pen width and
// 3 mm. A search therefore looks up the box of the searching object grown by the clearance
// (Query), and finds every neighbour even across a cell border.
//
// A grid is filled once by BuildTracks or BuildPins and then only read. Only the cells that hold
// something are kept: their keys in order and an offset each into a single index array.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

class CNet;
class INetDocument;

class CIndexGrid {
 public:
  static constexpr double kScale = 5e-7;      // cells per unit: 2,000,000 units = 20 mm a cell
  static constexpr int kQueryMargin = 100;    // every query rectangle is grown by this
  static constexpr int kSegmentMargin = 300000;  // 3 mm added to a segment's pen width

  CIndexGrid() = default;

  // The builds from a net live beside the nets (nets/IndexGridBuild.cpp); the grid itself knows
  // nothing of them.
  // Enters the net's pad points (by their extent) and track segments; the index of a segment is
  // its end point, and a track's start point is entered once in the first cell of its first
  // segment.
  void BuildTracks(const INetDocument* doc, const CNet& net);
  // Enters every pin of the net by the extent of its padstack.
  void BuildPins(const INetDocument* doc, const CNet& net);

  bool IsBuilt() const { return m_built; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }

  // The indexes of the one cell holding the point, in the order entered; empty for a grid that was
  // never built.
  std::span<const int> GetCell(int x, int y) const;
  // Every index entered in the cells under the rectangle grown by kQueryMargin, each once, in the
  // order first met (columns outer, rows inner, then cell order). Valid until the next query.
  const std::vector<int>& Query(int x1, int y1, int x2, int y2);
  // The same for a box grown by `grow` on every side (an object's outline box and the clearance).
  const std::vector<int>& Query(const CRect& box, int grow);

 private:
  struct Entry {
    int c1, r1, c2, r2;
    int index;
  };

  // Empties the grid and sizes it for a board of that many units (0 for none).
  void Size(int boardWidth, int boardHeight);
  // The cells of the rectangle (first from left/top, last from right/bottom, never below first).
  void CellRange(int64_t left, int64_t top, int64_t right, int64_t bottom, int& c1, int& r1, int& c2,
                 int& r2) const;
  int Column(double x) const;
  // Column by column, so the rows of one column follow each other.
  int Key(int c, int r) const { return c * m_rows + r; }
  int Row(double y) const;
  void Enter(int64_t left, int64_t top, int64_t right, int64_t bottom, int index);
  void EnterCell(int c, int r, int index);
  // Lays the entered indexes out cell by cell.
  void Finish();

  int m_columns = 10;
  int m_rows = 10;
  std::vector<Entry> m_entries;  // only while building
  bool m_built = false;
  std::vector<int> m_cellKeys;   // the cells that hold indexes, ascending
  std::vector<int> m_cellStart;  // per kept cell its first index in m_items, then the end
  std::vector<int> m_items;
  std::vector<int> m_result;
  // Query de-duplication: an index is taken when its stamp is not the current query's.
  std::vector<uint32_t> m_stamp;
  uint32_t m_queryStamp = 0;
};
