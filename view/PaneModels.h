#pragma once
// The contents of the two list panes of a design window: the bottom view (message lines, or the
// design-rule violations whenever there are some) and the left pane's component list. Standard
// C++: the GUI draws the visible rows and passes clicks down.
#include <string>
#include <vector>

class CKyraxDoc;

class CBottomView {
 public:
  static constexpr int kTitleColumns = 10;
  explicit CBottomView(CKyraxDoc& doc) : doc_(doc) {}

  // 1 message lines, 2 the violation table; chosen anew from the document on every call.
  int GetMode() const;
  // Rows below the title line (mode 2) or from the top (mode 1).
  int GetRowCount() const;
  // The cells of a row: one text in mode 1; in mode 2 number, layer, net, object, x, y, net,
  // object, x, y. Empty for a row that does not exist.
  std::vector<std::string> GetRow(int row) const;
  static const std::vector<std::string>& GetTitles();
  int GetCurRow() const { return m_nCurRow; }
  void SetCurRow(int row) { m_nCurRow = row; }
  // A click on the pane's line `line` (0 the title line in mode 2): picks the row and, in mode 2,
  // visits the violation. Whether a violation was visited.
  bool OnClickLine(int line);
  // The violation at the cursor row: Edit Track tool, its layer and net, cursor on its first object,
  // zoom at most 4000, centred. A row outside the list visits nothing.
  bool GoToError();

 private:
  CKyraxDoc& doc_;
  int m_nCurRow = 0;
};

// The left pane's component list: references in component order.
class CLeftPane {
 public:
  explicit CLeftPane(CKyraxDoc& doc) : doc_(doc) {}
  int GetRowCount() const;
  std::string GetRow(int row) const;
  // Selects component `row` alone, puts the cursor on it and centres the board view there.
  bool OnClickRow(int row);

 private:
  CKyraxDoc& doc_;
};
