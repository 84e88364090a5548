#pragma once
// The rows and columns behind every table window: headings and rows read from comma-separated
// lines, each row keeping the index of the object it shows (so nothing is looked up again by its
// displayed text), column widths from a text measure, sorting, and the window fitting arithmetic.
// The wx grid shows one of these; tests drive it without a window.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Field n (from 0) of a comma-separated line. A double quote toggles quoting and is dropped; a
// comma inside quotes belongs to the field. *endOfLine is set when the line ended while reading.
std::string CsvField(std::string_view line, int n, bool* endOfLine = nullptr);
// Every field of a line, as CsvField reads them.
std::vector<std::string> CsvFields(std::string_view line);
// The text as one field: quoted when it holds a comma or a double quote. A quote inside is
// dropped, as the reading has no way to keep one.
std::string CsvQuote(std::string_view text);

class GridModel {
 public:
  // Measures a text in pixels in the grid's font.
  using Measure = std::function<int(const std::string&)>;

  void Clear();
  // Columns from the heading fields; their widths are the headings' text widths. Returns the count.
  int SetHeadingsCsv(std::string_view line, const Measure& measure);
  // Appends a row: field i of the line in column i, for every column. key is the index of the
  // object the row shows (-1 none). Returns the new row's number.
  int AddRowCsv(std::string_view line, int key = -1);

  int GetNumberCols() const { return static_cast<int>(m_headings.size()); }
  int GetNumberRows() const { return static_cast<int>(m_rows.size()); }
  const std::string& GetHeading(int col) const;
  // Empty for a cell outside the table.
  const std::string& GetCell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // The object index the row shows; -1 for a row outside the table or without one.
  int GetRowKey(int row) const;
  // The row showing the object; -1 when none does.
  int FindRowByKey(int key) const;
  // The first row whose cell in col equals text; -1 when none.
  int FindRow(int col, std::string_view text) const;

  int GetColWidth(int col) const;
  void SetColWidth(int col, int width);
  // The widest text of the column, heading included, at least 10 pixels.
  int GetColumnTextWidth(int col, const Measure& measure) const;
  // Every column gets its text width plus the margin.
  void AutoSizeColumns(int margin, const Measure& measure);
  int GetTotalColWidth() const;

  // Sorts the rows by the column: cells that are not numbers first in byte order, then the
  // numbers by value; rows keep their keys. Equal cells keep their order.
  void SortRows(int col, bool ascending);
  // Sorts the rows by a column with the table's own order of two cells (negative, 0, positive),
  // which must be a strict weak ordering; descending reverses it. Equal cells keep their order.
  using CellOrder = std::function<int(const std::string&, const std::string&)>;
  void SortRows(int col, bool ascending, const CellOrder& order);

 private:
  struct Row {
    std::vector<std::string> cells;
    int key = -1;
  };
  std::vector<std::string> m_headings;
  std::vector<int> m_widths;
  std::vector<Row> m_rows;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};
// The client size of a window that shows its whole grid: gridW/gridH are the grid's full width (side heading and
// columns) and height (top heading and rows), border what the grid's own frame adds around them. The size stays
// within limit; a grid beyond it in one direction scrolls that way, and its scroll bar gets room across the other,
// so the bar never hides the last row or column. The toolkit lays its scroll bars out along the whole grid, shown
// or not: the size is at least least, a bar's own shortest length, so that a grid of one row has room for them.
WindowSize FitClientToGrid(int gridW, int gridH, WindowSize border, WindowSize limit, int scrollBar,
                           WindowSize least = {});
