#pragma once
// "Component Table": a read-only snapshot of the design's components, one row each in list order,
// sortable by any column. Each row keeps the index of the component it shows.
#include <functional>
#include <string>

#include "dialogs/TableSort.h"

class CKyraxDoc;
class GridModel;

class CCompTable {
 public:
  // Opened by the Components menu's "Component Table"; F1 shows its topic.
  static constexpr unsigned kCommand = 33233;
  static constexpr unsigned kHelpContext = 0x10000 + kCommand;
  static constexpr int kColumns = 11;

  explicit CCompTable(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Headings and one row per component; the sort state starts on Nr, ascending.
  void Fill(GridModel& grid, const std::function<int(const std::string&)>& measure);
  // The row line of component i: Nr, Reference, Type, Shape, X, Y, Rotate, Mirror, Template,
  // Placed, Schematic. Texts holding a comma or quote are quoted so they stay one cell.
  std::string BuildRowLine(int i) const;

  // The order of two cells of a column for an ascending sort.
  static int Compare(int col, const std::string& a, const std::string& b);
  // A heading click sorts the grid by that column; false when nothing was sorted.
  bool OnHeadingClick(GridModel& grid, int col);
  // The display unit changed since the table was filled: the rows are made again in the new one, in the order the
  // user sorted them; false when nothing changed.
  bool FollowUnit(GridModel& grid);

  TableSortState m_sort;

 private:
  CKyraxDoc* m_pDoc;  // not owned
  int m_nUnit = -1;   // the unit the rows were made in
  std::function<int(const std::string&)> m_measure;
};
