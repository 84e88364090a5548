/*
 * Reads comma-separated lines into headings and rows, keeps one width per heading and one cell per
 * heading in every row, and answers a query outside the table with an empty text, -1 or 0. Widths
 * come from a caller's measure function, and sorting moves whole rows so each keeps its key.
 * SetHeadingsCsv must come before AddRowCsv, since a row takes exactly as many fields as there are
 * columns.
 */
#include "platform/GridModel.h"

#include <algorithm>
#include <charconv>

// Each call scans from the start: field is cleared at each comma outside quotes. For the line
// a,"b,c",d and n 1, the quoted comma stays in the field and the next comma stops the scan with
// b,c. For n 5 the line runs out first and an empty text comes back.
std::string CsvField(std::string_view line, int n, bool* endOfLine) {
  if (endOfLine) *endOfLine = false;
  std::string field;
  int index = 0;
  bool quoted = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      if (index == n) break;
      ++index;
      field.clear();
    } else {
      field += c;
    }
  }
  if (i >= line.size()) {
    if (endOfLine) *endOfLine = true;
    if (index < n) return {};
  }
  return field;
}

std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields;
  bool end = false;
  // The loop runs until a call reports the end, so an empty line gives one empty field and a
  // trailing comma adds an empty last field.
  for (int n = 0; !end; ++n) fields.push_back(CsvField(line, n, &end));
  return fields;
}

std::string CsvQuote(std::string_view text) {
  std::string plain;
  for (char c : text) {
    if (c != '"') plain += c;
  }
  // Quoted when a comma is present or a quote was dropped: say "hi" comes back as say hi inside
  // quotes.
  if (plain.find(',') == std::string::npos && plain.size() == text.size()) return plain;
  return '"' + plain + '"';
}

namespace {
// A lasting empty string, so the getters can still return a reference for a cell outside the
// table.
const std::string kEmpty;
}

void GridModel::Clear() {
  m_headings.clear();
  m_widths.clear();
  m_rows.clear();
}

int GridModel::SetHeadingsCsv(std::string_view line, const Measure& measure) {
  m_headings = CsvFields(line);
  m_widths.clear();
  for (const std::string& h : m_headings) m_widths.push_back(measure ? measure(h) : 0);
  // Keeps every row at one cell per column, which GetCell and the sorts index without checking.
  for (Row& row : m_rows) row.cells.resize(m_headings.size());
  return GetNumberCols();
}

int GridModel::AddRowCsv(std::string_view line, int key) {
  Row row;
  row.key = key;
  bool end = false;
  for (int col = 0; col < GetNumberCols(); ++col) {
    // Once the line has ended, the remaining columns take empty text without scanning again, and
    // fields beyond the column count are ignored. With three columns, the line x gives x, empty,
    // empty.
    row.cells.push_back(end ? std::string() : CsvField(line, col, &end));
  }
  m_rows.push_back(std::move(row));
  return GetNumberRows() - 1;
}

const std::string& GridModel::GetHeading(int col) const {
  return col >= 0 && col < GetNumberCols() ? m_headings[static_cast<size_t>(col)] : kEmpty;
}

const std::string& GridModel::GetCell(int col, int row) const {
  if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols()) return kEmpty;
  return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
}

void GridModel::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols()) return;
  m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)] = std::move(text);
}

int GridModel::GetRowKey(int row) const {
  return row >= 0 && row < GetNumberRows() ? m_rows[static_cast<size_t>(row)].key : -1;
}

int GridModel::FindRowByKey(int key) const {
  // Rows without an object carry -1, so a negative key never matches.
  if (key < 0) return -1;
  for (int r = 0; r < GetNumberRows(); ++r) {
    if (m_rows[static_cast<size_t>(r)].key == key) return r;
  }
  return -1;
}

int GridModel::FindRow(int col, std::string_view text) const {
  if (col < 0 || col >= GetNumberCols()) return -1;
  for (int r = 0; r < GetNumberRows(); ++r) {
    if (m_rows[static_cast<size_t>(r)].cells[static_cast<size_t>(col)] == text) return r;
  }
  return -1;
}

int GridModel::GetColWidth(int col) const {
  return col >= 0 && col < GetNumberCols() ? m_widths[static_cast<size_t>(col)] : 0;
}

void GridModel::SetColWidth(int col, int width) {
  if (col >= 0 && col < GetNumberCols()) m_widths[static_cast<size_t>(col)] = width;
}

int GridModel::GetColumnTextWidth(int col, const Measure& measure) const {
  if (col < 0 || col >= GetNumberCols() || !measure) return 10;
  int widest = measure(GetHeading(col));
  for (const Row& row : m_rows) widest = std::max(widest, measure(row.cells[static_cast<size_t>(col)]));
  return std::max(widest, 10);
}

void GridModel::AutoSizeColumns(int margin, const Measure& measure) {
  for (int col = 0; col < GetNumberCols(); ++col) SetColWidth(col, GetColumnTextWidth(col, measure) + margin);
}

int GridModel::GetTotalColWidth() const {
  int total = 0;
  for (int w : m_widths) total += w;
  return total;
}

namespace {
// Leading spaces are skipped but trailing ones are not: "  12" is a number, while "12 " and a
// blank cell are text. from_chars takes no leading plus sign, so "+5" is text as well.
bool AsNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  if (first == last) return false;
  auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}
}  // namespace

void GridModel::SortRows(int col, bool ascending) {
  if (col < 0 || col >= GetNumberCols()) return;
  const auto index = static_cast<size_t>(col);
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
    const std::string& x = ascending ? a.cells[index] : b.cells[index];
    const std::string& y = ascending ? b.cells[index] : a.cells[index];
    // Texts first in byte order, then numbers by value: mixing the two rules pair by pair would
    // order some cells in a circle ("1a" < "2" < "10" < "1a"), which no sort may be given.
    double nx = 0, ny = 0;
    const bool numX = AsNumber(x, nx);
    const bool numY = AsNumber(y, ny);
    // A text sorts before a number. Descending swaps x and y, which puts the numbers first,
    // largest first, and then the texts in reverse byte order.
    if (numX != numY) return numY;
    return numX ? nx < ny : x < y;
  });
}

void GridModel::SortRows(int col, bool ascending, const CellOrder& order) {
  if (col < 0 || col >= GetNumberCols() || !order) return;
  const auto index = static_cast<size_t>(col);
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
    return ascending ? order(a.cells[index], b.cells[index]) < 0 : order(b.cells[index], a.cells[index]) < 0;
  });
}

WindowSize FitClientToGrid(int gridW, int gridH, WindowSize border, WindowSize limit, int scrollBar, WindowSize least) {
  // Example: a grid of 500 by 900, a border of 4 by 4, a limit of 800 by 600 and a bar of 16 give
  // 504 by 904. That is too tall, so the width grows to 520 and the height is held to 600.
  WindowSize fitted{std::max(gridW + border.width, least.width), std::max(gridH + border.height, least.height)};
  const bool wide = fitted.width > limit.width;
  if (wide) fitted.height += scrollBar;
  if (fitted.height > limit.height) {
    fitted.width += scrollBar;
    // The room for the vertical bar may make the grid too wide in turn: then both scroll.
    if (!wide && fitted.width > limit.width) fitted.height += scrollBar;
  }
  fitted.width = std::min(fitted.width, limit.width);
  fitted.height = std::min(fitted.height, limit.height);
  return fitted;
}
