#pragma once
// The contents of the two list panes of a design window: the bottom view (message lines, or the
// design-rule violations whenever there are some) and the left pane's component list. Standard
// C++: the GUI draws the visible rows and passes clicks down.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

class CKyraxDoc;
class DrawContext;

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
  // The violation table printed: errors / 68 + 1 pages; 0 while the pane shows messages, which do
  // not print.
  int GetPrintPageCount() const;
  // Page `page` (1-based) of the violation table on a sheet of width x height pixels at ppi: the
  // titles, then 68 rows. False for a page the table does not have.
  bool PrintPage(DrawContext& dc, int page, int ppi, int width, int height) const;
  // A click on the pane's line `line` (0 the title line in mode 2): picks the row and, in mode 2,
  // visits the violation. Whether a violation was visited.
  bool OnClickLine(int line);
  // The violation at the cursor row: Edit Track tool, its layer and net, cursor on its first object,
  // zoom at most 4000, centred. A row outside the list visits nothing.
  bool GoToError();
  // Page Up, Page Down, End, Home, Up and Down move the cursor row over the message lines or the
  // violations (with at least two rows); whether it moved.
  bool OnKeyDown(int vk, int pageRows);
  // Releasing one of the keys 33 to 40 visits the violation at the cursor row; whether one was.
  bool OnKeyUp(int vk);

 private:
  CKyraxDoc& doc_;
  int m_nCurRow = 0;
  int m_nPrevRow = 0;
};

// The left pane: the component list (mode 1), or the routing to-do list (mode 2) while a track
// tool is current.
// Where a text of a pane line goes: its left edge at x, or its right edge when right-aligned.
struct PaneColumn {
  int x = 0;
  bool right = false;
  friend bool operator==(const PaneColumn&, const PaneColumn&) = default;
};

class CLeftPane {
 public:
  static constexpr int kEditPicked = 0x40000400;  // a picked component waits for the board view
  explicit CLeftPane(CKyraxDoc& doc) : doc_(doc) {}

  int GetMode() const;
  int GetRowCount() const;
  // Mode 1: outside-the-board mark ("+=" or empty), reference, type, shape. Mode 2: connections to
  // route, net name, pins. Empty for a row that does not exist.
  std::vector<std::string> GetRow(int row) const;
  // Where the cells of a row go, in the current mode; the titles stand above them.
  std::vector<PaneColumn> GetColumns() const;
  // The titles of the current mode, one per column.
  std::vector<std::string> GetTitles() const;
  // The line below the to-do list: "Total: n" with the net list's to-do total.
  std::string GetTotalLine() const;
  int GetCurRow() const { return m_nCurRow; }
  void SetCurRow(int row) { m_nCurRow = row; }
  // A click on line `line` (0 the title line): the row, clamped to the list, is picked.
  void OnClickLine(int line);
  // Enter: the component at the cursor row is picked for the Move/Rotate tool.
  void PickCurComponent();
  // Double click: the board centres on the component at the cursor row (Move/Rotate tool only).
  bool CenterOnCurComponent();
  void SelectCurComponent();
  void SelectCurToDoLine();
  // A key pressed (Windows key codes): Page Up/Down by the rows a page shows, End, Home, Up and
  // Down move the cursor row within the list. Whether the row changed.
  bool OnKeyDown(int vk, int pageRows);
  // A key released: Enter picks the component; the movement keys act on the new row.
  void OnKeyUp(int vk);
  int GetPrevRow() const { return m_nPrevRow; }
  // "Show ratsnest" of the component at the cursor row (component list only).
  bool IsCurRowShowingRatsnest() const;
  bool RowShowsRatsnest(int row) const;
  void ToggleCurRowRatsnest();

  // ---- The placing list printed from the component list ----
  static constexpr int kRowsPerPage = 68;
  // Pages of the placing list: components / 68 + 1 (a multiple of 68 gives a last page with only
  // header and footer); 0 for the to-do list, which does not print.
  int GetPlacingPageCount() const;
  // The cells of component k's line: number, reference, type, shape, x, y, rotation, mirror.
  std::vector<std::string> GetPlacingRow(int k) const;
  // Page `page` (1-based) on a sheet of width x height pixels at ppi pixels per inch: header with the
  // design's file name and "Page n of m", the column titles, the rows, and the footer with the
  // time stamp and the program's version. False for a page the list does not have.
  bool PrintPlacingPage(DrawContext& dc, int page, int ppi, int width, int height, const std::string& now,
                        const std::string& version) const;

 private:
  bool SelectRowComponent();

  CKyraxDoc& doc_;
  int m_nCurRow = 0;
  int m_nPrevRow = 0;
};

class RasterSurface;

// The overview of the whole board at the top of the left column.
class CMiniView {
 public:
  static constexpr int kMinSize = 25;   // below this the pane ignores painting and clicks
  static constexpr int kDragSlop = 4;
  static constexpr COLORREF kBoardColor = 0x004000;  // RGB(0, 64, 0)
  static constexpr COLORREF kWindowColor = 0xC4C4C4;
  explicit CMiniView(CKyraxDoc& doc) : doc_(doc) {}

  // The smallest whole scale from 100 up at which the board's width fits the client width (and,
  // with heightToo, its height the client height), computed directly.
  static int64_t Scale(int64_t boardW, int64_t boardH, int clientW, int clientH, bool heightToo);
  // The pane height that keeps the board's proportions at this width, never below the minimum.
  int WantedHeight(int clientW) const;
  // Board area, the board view's window, a dot per pin, via and free pad. False below the minimum.
  bool Paint(RasterSurface& surface, int boardViewW, int boardViewH) const;
  // The button went up at `up` after going down at `down`: centres the board (a click) or zooms onto
  // the dragged rectangle. False when the pane is too small.
  bool OnButtonUp(CPoint down, CPoint up, int clientW, int clientH);

 private:
  CKyraxDoc& doc_;
};
