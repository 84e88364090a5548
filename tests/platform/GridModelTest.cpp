#include "platform/GridModel.h"

#include <gtest/gtest.h>

namespace grid_model_test {

int CharWidth(const std::string& text) { return 7 * static_cast<int>(text.size()); }

TEST(CsvField, QuotesGroupCommasAndAreDropped) {
  const std::string line = "1,\"Pad, big\",3";
  EXPECT_EQ(CsvField(line, 0), "1");
  EXPECT_EQ(CsvField(line, 1), "Pad, big");
  bool end = false;
  EXPECT_EQ(CsvField(line, 2, &end), "3");
  EXPECT_TRUE(end);
  EXPECT_EQ(CsvField(line, 5, &end), "");
  EXPECT_TRUE(end);
  CsvField(line, 1, &end);
  EXPECT_FALSE(end);
  EXPECT_EQ(CsvFields("alone"), std::vector<std::string>{"alone"});
  EXPECT_EQ(CsvFields("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(CsvQuote, RoundTripsThroughTheSplitting) {
  for (const std::string text : {"plain", "with,comma", "a \"quoted\" word", ",", ""}) {
    const std::string line = "x," + CsvQuote(text) + ",y";
    std::string expected;
    for (char c : text) {
      if (c != '"') expected += c;
    }
    EXPECT_EQ(CsvFields(line), (std::vector<std::string>{"x", expected, "y"})) << text;
  }
  EXPECT_EQ(CsvQuote("plain"), "plain");
}

TEST(GridModel, RowsKeepTheirKeysThroughSorting) {
  GridModel grid;
  EXPECT_EQ(grid.SetHeadingsCsv("Name,Count", CharWidth), 2);
  EXPECT_EQ(grid.GetColWidth(0), 28);
  grid.AddRowCsv("b,10", 5);
  grid.AddRowCsv("a,9", 7);
  grid.AddRowCsv("c", 2);  // short line: the missing cells stay empty
  EXPECT_EQ(grid.GetCell(1, 2), "");
  grid.SortRows(1, true);  // numbers by value: "" first, then 9, 10
  EXPECT_EQ(grid.GetRowKey(0), 2);
  EXPECT_EQ(grid.GetRowKey(1), 7);
  EXPECT_EQ(grid.GetRowKey(2), 5);
  grid.SortRows(0, false);
  EXPECT_EQ(grid.GetCell(0, 0), "c");
  EXPECT_EQ(grid.FindRowByKey(7), 2);
  EXPECT_EQ(grid.FindRowByKey(99), -1);
  EXPECT_EQ(grid.FindRow(0, "b"), 1);
  EXPECT_EQ(grid.FindRow(0, "z"), -1);
  EXPECT_EQ(grid.GetRowKey(3), -1);
  EXPECT_EQ(grid.GetCell(4, 0), "");
}

// Cells that once ordered themselves in a circle: 1a < 2 as text, 2 < 10 as numbers, 10 < 1a as text.
TEST(GridModel, MixedCellsSortTextsFirstThenNumbers) {
  GridModel grid;
  grid.SetHeadingsCsv("V", nullptr);
  for (const char* v : {"10", "1a", "2", "b", "", "2"}) grid.AddRowCsv(v);
  grid.SortRows(0, true);
  std::vector<std::string> cells;
  for (int r = 0; r < grid.GetNumberRows(); ++r) cells.push_back(grid.GetCell(0, r));
  EXPECT_EQ(cells, (std::vector<std::string>{"", "1a", "b", "2", "2", "10"}));
}

TEST(CsvField, AnEmptyLineIsOneEmptyField) {
  bool end = false;
  EXPECT_EQ(CsvField("", 0, &end), "");
  EXPECT_TRUE(end);
  EXPECT_EQ(CsvField("", 3, &end), "");
  EXPECT_EQ(CsvFields(""), std::vector<std::string>{""});
  EXPECT_EQ(CsvFields("a,"), (std::vector<std::string>{"a", ""}));
}

TEST(GridModel, ColumnsSizeToTheirWidestTextAtLeastTen) {
  GridModel grid;
  grid.SetHeadingsCsv("A,Long heading", CharWidth);
  grid.AddRowCsv(",x");
  grid.AutoSizeColumns(15, CharWidth);
  EXPECT_EQ(grid.GetColWidth(0), 10 + 15);
  EXPECT_EQ(grid.GetColWidth(1), 84 + 15);
  grid.AddRowCsv("a much longer name,");
  EXPECT_EQ(grid.GetColumnTextWidth(0, CharWidth), 7 * 18);
  EXPECT_EQ(grid.GetTotalColWidth(), 25 + 99);
}

TEST(FitClientToGrid, ShowsTheWholeGridUpToTheLimitAndRoomForTheScrollBarsBeyond) {
  struct Case {
    int gridW, gridH;
    WindowSize expected;
  };
  const WindowSize border{2, 2};
  const WindowSize limit{800, 600};
  const int bar = 15;
  const Case cases[] = {
      {200, 100, {202, 102}},         // small: exactly the grid, never the size it was made with
      {900, 100, {800, 102 + 15}},    // too wide: a bar below the last row
      {200, 700, {202 + 15, 600}},    // too tall: a bar beside the last column
      {900, 700, {800, 600}},         // both
      {790, 700, {800, 600}},         // the vertical bar makes it too wide: both bars
      {798, 598, {800, 600}},         // a fit to the pixel, no bar
      {900, 590, {800, 600}},         // the horizontal bar makes it too tall
      {200, 33, {202, 46}},           // one row: still as tall as a scroll bar is long
      {30, 33, {46, 46}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitClientToGrid(c.gridW, c.gridH, border, limit, bar, {46, 46}), c.expected) << c.gridW << "x" << c.gridH;
  }
}

}  // namespace grid_model_test
