/*
 * Tests CIndexGrid, which files a net's pins or its track and pad points into board cells and
 * answers a cell or a box with point indices. Building sizes the grid from the document's board,
 * so the fixture's FakeNetDocument supplies board and padstacks while a CNet supplies the objects.
 * Hand-worked cases pin down sizing, pad extents, segment rectangles, clearance and the order of
 * answers. The last test checks random nets against ReferenceGrid, a plain restatement of the same
 * cell rules.
 */
#include "core/IndexGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "nets/FakeNetDocument.h"
#include "nets/Net.h"

namespace index_grid_test {

// Copies the cell's span into a vector so EXPECT_EQ can compare and print it.
std::vector<int> Cell(const CIndexGrid& grid, int x, int y) {
  const std::span<const int> cell = grid.GetCell(x, y);
  return std::vector<int>(cell.begin(), cell.end());
}

using Ints = std::vector<int>;

class IndexGridTest : public ::testing::Test {
 protected:
  // Round pads on both copper sides; their mask pads make the extent 10000 larger.
  int Pad(int radius) { return doc.AddRoundPad("R" + std::to_string(radius), radius); }

  FakeNetDocument doc;
  CNet net;
};

TEST_F(IndexGridTest, UnbuiltGridFindsNothing) {
  CIndexGrid grid;
  EXPECT_FALSE(grid.IsBuilt());
  EXPECT_TRUE(grid.GetCell(0, 0).empty());
  EXPECT_TRUE(grid.Query(-1000, -1000, 1000, 1000).empty());
  EXPECT_EQ(grid.GetColumns(), 10);
  EXPECT_EQ(grid.GetRows(), 10);
}

TEST_F(IndexGridTest, SizedFromTheBoard) {
  doc.boardWidth = 20000000;
  doc.boardHeight = 10000000;
  CIndexGrid grid;
  // Built on an empty net, so only the board decides the size. With the 2,000,000-unit cells of
  // ReferenceGrid the board spans 10 by 5; the grid holds 12 by 7, two more each way, as the
  // zero-sized board below holds 2 by 2.
  grid.BuildPins(&doc, net);
  EXPECT_TRUE(grid.IsBuilt());
  EXPECT_EQ(grid.GetColumns(), 12);
  EXPECT_EQ(grid.GetRows(), 7);

  // A board of no size has four cells; everything falls into one of them.
  doc.boardWidth = doc.boardHeight = 0;
  // Radius 1000 gives an extent of 11000. Worked: pin 1 at x 9,000,000 is column 4.5 and clamps to
  // 1; pin 3 at y -100 truncates to row 0; pin 2 at y 3,000,000 is row 1.5, so row 1.
  const int p = Pad(1000);
  net.AddPin(0, 0, 0, 0, p, 0, false, 1);
  net.AddPin(9000000, 0, 0, 1, p, 0, false, 1);
  net.AddPin(-5000000, 3000000, 0, 2, p, 0, false, 1);
  net.AddPin(2500000, -100, 0, 3, p, 0, false, 1);
  grid.BuildPins(&doc, net);
  EXPECT_EQ(grid.GetColumns(), 2);
  EXPECT_EQ(grid.GetRows(), 2);
  EXPECT_EQ(Cell(grid, 0, 0), Ints{0});
  // An x far beyond the board clamps to the last column, which holds pins 1 and 3.
  EXPECT_EQ(Cell(grid, 99999999, 0), (Ints{1, 3}));
  EXPECT_EQ(Cell(grid, -1, 2000000), Ints{2});
}

TEST_F(IndexGridTest, PadPointsTakeTheCellsTheirPadsReach) {
  // Worked: the via at 2,050,000 spans 1,950,000..2,150,000 and so sits in columns 0 and 1; the
  // one at 2,110,000 starts at 2,010,000, in column 1 only.
  const int via = Pad(90000);  // extent 100000
  ASSERT_TRUE(net.AddVia(0, 0, via, 0, false));
  ASSERT_TRUE(net.AddVia(2050000, 0, via, 0, false));
  ASSERT_TRUE(net.AddVia(2110000, 0, via, 0, false));
  CIndexGrid grid;
  grid.BuildTracks(&doc, net);
  EXPECT_EQ(Cell(grid, 1000000, 0), (Ints{0, 1}));
  EXPECT_EQ(Cell(grid, 3000000, 0), (Ints{1, 2}));
  EXPECT_EQ(Cell(grid, 0, 2000000), Ints{});
}

TEST_F(IndexGridTest, LargePadsTouchingAcrossACellBorderAreFound) {
  // Copper of A ends at x = 2,000,000 and copper of B starts there; their centres lie 3 mm on
  // either side of the border, beyond any fixed 1 mm margin.
  const int big = Pad(300000);
  // Only B is added. Its extent of 310000 puts its left edge at 1,980,000, inside column 0, so the
  // cell around A holds B though B's centre lies 290000 into column 1.
  net.AddPin(2290000, 500000, 1, 0, big, 0, false, 1);
  CIndexGrid grid;
  grid.BuildPins(&doc, net);
  EXPECT_EQ(Cell(grid, 1700000, 500000), Ints{0});
}

TEST_F(IndexGridTest, SearchByBoxAndClearanceCrossesCellBorders) {
  // B's pad (copper 2,010,000..2,110,000) lies wholly in column 1; A's pad at 1,900,000 (copper up
  // to 1,950,000) lies in column 0: 60000 apart, closer than a clearance of 100000.
  const int p = Pad(50000);
  // Extent 60000 gives 2,000,000..2,120,000; 2,000,000 times 5e-7 is exactly 1.0, so the pad is in
  // column 1 alone.
  net.AddPin(2060000, 0, 0, 0, p, 0, false, 1);
  CIndexGrid grid;
  grid.BuildPins(&doc, net);
  EXPECT_EQ(Cell(grid, 1900000, 0), Ints{});  // A's own cell does not hold B
  const CRect boxA(1850000, -50000, 1950000, 50000);
  // A's box grown by the clearance reaches 2,050,000, column 1; with no clearance its right edge
  // 1,950,000 stays in column 0.
  EXPECT_EQ(grid.Query(boxA, 100000), Ints{0});
  EXPECT_EQ(grid.Query(boxA, 0), Ints{});
}

TEST_F(IndexGridTest, SegmentsAndTheirStartPoints) {
  // Points 0 and 1, then point 2 continues the run. Segment 1 grown by 320000 spans x
  // 680,000..5,320,000, columns 0 to 2; segment 2 spans rows 0 and 1 in column 2.
  net.AddTrack(1000000, 1000000, 5000000, 1000000, 1, 1);  // grown by 20000 + 3 mm
  net.AddTrackPoint(5000000, 3000000, 1, 1);
  CIndexGrid grid;
  grid.BuildTracks(&doc, net);
  // The start point only in the first cell of its segment's rectangle.
  EXPECT_EQ(Cell(grid, 1000000, 1000000), (Ints{0, 1}));
  EXPECT_EQ(Cell(grid, 3000000, 1000000), Ints{1});
  EXPECT_EQ(Cell(grid, 5000000, 1000000), (Ints{1, 2}));
  EXPECT_EQ(Cell(grid, 5000000, 3000000), Ints{2});
  // Each index once, in the order first met: columns outer, rows inner.
  EXPECT_EQ(grid.Query(0, 0, 9000000, 9000000), (Ints{0, 1, 2}));
  EXPECT_EQ(grid.Query(5000000, 3000000, 5000000, 3000000), Ints{2});
  // Corners may come in either order; the box from 4,000,000 to 5,000,000 covers columns 1 and 2,
  // and index 1 is met first in column 1.
  EXPECT_EQ(grid.Query(5000000, 1000000, 4000000, 1000000), (Ints{1, 2}));
}

TEST_F(IndexGridTest, HugeBoardsAndCoordinatesStayInTheGrid) {
  // Pins at the int32 limits plus their extent, and a clearance of the int32 maximum, pass 32
  // bits; the answers need them clamped into the edge cells and the cell count bounded.
  doc.boardWidth = std::numeric_limits<int32_t>::max();
  doc.boardHeight = std::numeric_limits<int32_t>::max();
  const int p = Pad(1000);
  net.AddPin(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0, 0, p, 0, false, 1);
  net.AddPin(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 1, p, 0, false, 1);
  CIndexGrid grid;
  grid.BuildPins(&doc, net);
  EXPECT_LE(grid.GetColumns() * grid.GetRows(), 256 * 256);
  EXPECT_EQ(Cell(grid, std::numeric_limits<int32_t>::max(), 0), Ints{0});
  // The box grown by the maximum clearance covers the whole grid; pin 1, at the lowest x, comes
  // first because columns are walked outermost.
  EXPECT_EQ(grid.Query(CRect(std::numeric_limits<int32_t>::min(), 0, 0, std::numeric_limits<int32_t>::max()),
                       std::numeric_limits<int32_t>::max()),
            (Ints{1, 0}));
}

// The documented grid, written out plainly: a list per cell and a query that appends each index
// unless the answer already holds it.
class ReferenceGrid {
 public:
  ReferenceGrid(int columns, int rows) : m_columns(columns), m_rows(rows), m_cells(columns * rows) {}

  // One cell is 2,000,000 units, the inverse of 5e-7; the cast truncates toward zero and the clamp
  // folds every coordinate off the grid into an edge cell.
  int Column(int64_t x) const { return std::clamp(static_cast<int>(x * 5e-7), 0, m_columns - 1); }
  int Row(int64_t y) const { return std::clamp(static_cast<int>(y * 5e-7), 0, m_rows - 1); }

  void Enter(int64_t l, int64_t t, int64_t r, int64_t b, int index) {
    const int c1 = Column(l), r1 = Row(t);
    // An index enters every cell of the rectangle's column and row span, once per cell.
    const int c2 = std::max(Column(r), c1), r2 = std::max(Row(b), r1);
    for (int c = c1; c <= c2; ++c) {
      for (int row = r1; row <= r2; ++row) m_cells[c + row * m_columns].push_back(index);
    }
  }
  // The start point of a run enters only the cell of its segment rectangle's top-left corner.
  void EnterFirstCell(int64_t l, int64_t t, int index) { m_cells[Column(l) + Row(t) * m_columns].push_back(index); }

  Ints Query(int x1, int y1, int x2, int y2) const {
    // The box is widened by 100 units on each side after its corners are put in order.
    const int64_t l = std::min(x1, x2) - 100LL, t = std::min(y1, y2) - 100LL;
    const int64_t r = std::max(x1, x2) + 100LL, b = std::max(y1, y2) + 100LL;
    const int c1 = Column(l), r1 = Row(t);
    const int c2 = std::max(Column(r), c1), r2 = std::max(Row(b), r1);
    Ints result;
    for (int c = c1; c <= c2; ++c) {
      for (int row = r1; row <= r2; ++row) {
        for (int index : m_cells[c + row * m_columns]) {
          // The linear search keeps each index once, in the order first met.
          if (std::find(result.begin(), result.end(), index) == result.end()) result.push_back(index);
        }
      }
    }
    return result;
  }
  Ints Cell(int x, int y) const { return m_cells[Column(x) + Row(y) * m_columns]; }

 private:
  int m_columns, m_rows;
  std::vector<Ints> m_cells;
};

TEST_F(IndexGridTest, AnswersAsTheDocumentedGridOnGeneratedNets) {
  // A fixed seed makes the nets and queries the same on every run.
  std::mt19937 rng(20240601);
  // Coordinates reach 2,000,000 past each board edge, so clamping into edge cells is exercised; y
  // is halved for the board's half height.
  std::uniform_int_distribution<int> coord(-2000000, 22000000);
  std::uniform_int_distribution<int> small(0, 9);
  const int pads[] = {Pad(40000), Pad(150000), Pad(700000)};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CNet n;
    n.FindOrAddPen(100000);
    ReferenceGrid ref(12, 7);  // the 200 x 100 mm board
    for (int k = 0; k < 150; ++k) {
      const int x = coord(rng), y = coord(rng) / 2;
      const int kind = small(rng);
      // Kinds 0 and 1 add a via, 2 to 4 start a new run with pen 0, and 5 to 9 extend the run with
      // pen 1 or 2.
      if (kind < 2) {
        const int ps = pads[small(rng) % 3];
        const int rotation = small(rng) < 5 ? 0 : 30000;
        ASSERT_TRUE(n.AddVia(x, y, ps, rotation, false));
      } else {
        n.AddTrackPoint(x, y, 1, kind < 5 ? 0 : 1 + kind % 2);
      }
    }
    // The reference is filled after CleanUpTracks, from the points the net then holds, so both
    // grids see the same list.
    n.CleanUpTracks();
    for (int i = 0; i < n.GetPointCount(); ++i) {
      const NetRec& p = n.GetPoint(i);
      if (p.IsPadPoint()) {
        // A pad point enters the square of its padstack's extent at its rotation.
        const int e = CNet::PadStackExtent(doc.padStacks, p.GetPadStack(), p.GetRotation());
        ref.Enter(int64_t{p.x} - e, int64_t{p.y} - e, int64_t{p.x} + e, int64_t{p.y} + e, i);
      } else if (p.GetPen() > 0 && i > 0) {
        const NetRec& q = n.GetPoint(i - 1);
        const int64_t g = n.GetPenWidth(p.GetPen()) + 300000;
        const int64_t l = std::min(p.x, q.x) - g, t = std::min(p.y, q.y) - g;
        if (q.GetPen() == 0) ref.EnterFirstCell(l, t, i - 1);
        ref.Enter(l, t, std::max(p.x, q.x) + g, std::max(p.y, q.y) + g, i);
      }
    }
    CIndexGrid grid;
    grid.BuildTracks(&doc, n);
    ASSERT_EQ(grid.GetColumns(), 12);
    for (int q = 0; q < 200; ++q) {
      const int x1 = coord(rng), y1 = coord(rng) / 2;
      // Every fourth query is a single point; the others may have a negative width or height,
      // giving corners in reverse order.
      const int w = q % 4 == 0 ? 0 : coord(rng) / (1 + small(rng));
      const int h = q % 4 == 0 ? 0 : coord(rng) / (1 + small(rng));
      ASSERT_EQ(grid.Query(x1, y1, x1 + w, y1 + h), ref.Query(x1, y1, x1 + w, y1 + h)) << x1 << "," << y1;
      ASSERT_EQ(Cell(grid, x1, y1), ref.Cell(x1, y1));
    }
  }
}

}  // namespace index_grid_test
