#pragma once
// "Netlist Table": every net of the design with its counts and rules, net 0 included. Name,
// widths, clearance, ratsnest and group are edited in the cells; a drop list picks the current
// width; "Find and Replace..." changes one width or clearance in every net that has it; a click
// on a row makes that net current. Each row keeps the number of the net it shows and the name it
// had, and every change first checks that the net is still there under that name: the board may
// have been edited while the table stayed open.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/TableSort.h"

class CKyraxDoc;
class CNet;
class GridModel;

class CNetlistTable {
 public:
  static constexpr unsigned kCommand = 33235;
  static constexpr unsigned kHelpContext = 0x10000 + kCommand;
  static constexpr unsigned kFindReplaceCommand = 33129;

  enum Column {
    kColNr = 0, kColName = 1, kColPads = 2, kColToDo = 3, kColVias = 4, kColSegments = 5,
    kColCurrentWidth = 6, kColMinWidth = 7, kColMaxWidth = 8, kColMinSpace = 9, kColRatsLines = 10, kColGroup = 11,
  };

  // What became of a change.
  enum class Result {
    kApplied,
    kRefused,  // the value was refused; the cells show the net's own values again
    kRebuilt,  // the row's net is gone or renamed: nothing changed, the table was read anew
  };

  explicit CNetlistTable(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Headings and one row per net in list order; sorting starts as ToDo, descending, unsorted.
  void Fill(GridModel& grid, const std::function<int(const std::string&)>& measure);
  std::string BuildRowLine(int net) const;
  // The drop list of the CurrentWidth cell: net 0's widths from pen 1 on within the net's rules.
  std::vector<std::string> WidthChoices(int net) const;

  static int Compare(int col, const std::string& a, const std::string& b);
  bool OnHeadingClick(GridModel& grid, int col);

  static bool IsEditable(int col) { return col == kColName || (col >= kColMinWidth && col <= kColGroup); }
  // The pop-up menu with "Find and Replace..." belongs to the width and clearance columns.
  static bool HasFindReplace(int col) { return col >= kColCurrentWidth && col <= kColMinSpace; }
  // The item text of the pop-up menu.
  static std::string FindReplaceText();

  // The net a row shows while it still exists under the row's name; -1 otherwise.
  int NetOfRow(const GridModel& grid, int row) const;

  // A click on a cell: in the ready state, the row's net becomes current (not from the
  // CurrentWidth column, whose click opens the drop list).
  Result OnClick(GridModel& grid, int col, int row);
  // A typed cell text (already in the cell) applied to the row's net.
  Result ApplyEdit(GridModel& grid, int col, int row, const std::string& text);
  // A width chosen in the row's drop list: that pen becomes current, appended when missing.
  Result ChooseWidth(GridModel& grid, int row, const std::string& text);
  // Every row whose cell in col reads `find` (as a length written back) takes `replace`.
  // Returns the number of nets changed; rebuilt set when the table had to be read anew instead.
  int FindAndReplace(GridModel& grid, int col, const std::string& find, const std::string& replace,
                     bool* rebuilt = nullptr);
  // The texts of Find and Replace on col read as lengths in the shown unit: false, with the first refusal shown,
  // when either is no length or the replacement is out of the column's range.
  bool ReadFindReplace(int col, const std::string& find, const std::string& replace, int* found = nullptr,
                       int* value = nullptr) const;

  // After a change of the design's display unit, or of the design by anything but the table (Undo, Redo, the board),
  // the table is read anew; true when it was. Until then the cells are read in the unit they show.
  bool FollowDesign(GridModel& grid);

  // The board view redraws (a ratsnest shown or hidden, a net made current).
  std::function<void()> m_onRedraw;

  TableSortState m_sort;

 private:
  Result ApplyEditStep(GridModel& grid, int col, int row, const std::string& text);
  Result ChooseWidthStep(GridModel& grid, int row, const std::string& text);
  int FindAndReplaceStep(GridModel& grid, int col, const std::string& find, const std::string& replace, bool* rebuilt);
  // Reads the table anew after a stale row was met.
  void Rebuild(GridModel& grid);
  // The unit the cells are written and read in: the design's until the table is filled.
  int ShownUnit() const;
  void ShowNet(GridModel& grid, int row, int net, std::initializer_list<int> cols) const;
  std::string CellText(int col, int net) const;
  // The limits stay ordered whichever of them is set.
  static void SetMinWidth(CNet& net, int width);
  static void SetMaxWidth(CNet& net, int width);

  CKyraxDoc* m_pDoc;  // not owned
  std::vector<std::string> m_names;  // by net: the name each row was read with
  std::function<int(const std::string&)> m_measure;
  int m_nUnit = -1;  // the display unit the cells were written in; -1 before the first fill
  // Where the undo list stood when the cells were read: a step taken, undone or redone since moves it; a scroll or a
  // zoom does not.
  std::tuple<uint64_t, int, int> UndoPlace() const;
  std::tuple<uint64_t, int, int> m_undoPlaceShown{};
};
