#include "core/ScreenMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/Placement.h"

namespace screen_map_test {

constexpr int kMax = std::numeric_limits<int32_t>::max();
constexpr int kMin = std::numeric_limits<int32_t>::min();

TEST(ScreenMapTest, ZoomBelowOneCountsAsOne) {
  for (int zoom : {0, -1, -1000, kMin}) {
    const ScreenMap map(CPoint(10, -20), zoom);
    EXPECT_EQ(map.Zoom(), 1) << zoom;
    EXPECT_EQ(map.ToScreen(CPoint(5, 5)), CPoint(15, -15)) << zoom;
    EXPECT_EQ(map.ToBoard(CPoint(15, -15)), CPoint(5, 5)) << zoom;
  }
  EXPECT_EQ(ScreenMap(), ScreenMap(CPoint(), 0));
}

TEST(ScreenMapTest, BoardToScreenAddsTheScrollThenTruncatesTowardZero) {
  struct Case {
    int board, scroll, zoom, screen;
  };
  const Case cases[] = {
      {2500, 0, 1000, 2},     {-2500, 0, 1000, -2},  // toward zero on both sides
      {-2500, 2400, 1000, 0}, {-2500, 1400, 1000, -1},
      {999, 0, 1000, 0},      {-999, 0, 1000, 0},       // the pixel at 0 is twice as wide
      {kMax, kMax, 1, kMax},  {kMin, kMin, 1, kMin},    // the sum is not wrapped, it is clamped
      {kMax, kMax, 2, kMax},  {kMin, -1, 2, kMin / 2},  // with room after the division, it is exact
  };
  for (const Case& c : cases) {
    const ScreenMap map(CPoint(c.scroll, c.scroll), c.zoom);
    EXPECT_EQ(map.X(c.board), c.screen) << c.board << " + " << c.scroll << " / " << c.zoom;
    EXPECT_EQ(map.Y(c.board), c.screen) << c.board << " + " << c.scroll << " / " << c.zoom;
  }
  EXPECT_EQ(ScreenMap(CPoint(), 100).Length(-250), -2);
  EXPECT_EQ(ScreenMap(CPoint(), 1).Length(int64_t{kMax} + 5), kMax);
}

TEST(ScreenMapTest, RoundTrip) {
  for (int zoom : {1, 7, 1000}) {
    for (CPoint scroll : {CPoint(), CPoint(123456, -654321), CPoint(-999, 999)}) {
      const ScreenMap map(scroll, zoom);
      for (int s : {-500, -1, 0, 1, 640}) {
        // Every pixel comes back from the board point at its corner.
        EXPECT_EQ(map.ToScreen(map.ToBoard(CPoint(s, s))), CPoint(s, s)) << zoom << " " << s;
      }
      for (int b : {-1000000, -1001, -1, 0, 1, 999, 1000, 2500000}) {
        // A board point lands on a pixel whose corner lies less than one pixel away, on the side
        // of zero, since the division truncates.
        const int64_t sum = int64_t{b} + scroll.x;
        const int64_t back = int64_t{map.BoardX(map.X(b))} + scroll.x;
        EXPECT_LT(sum > 0 ? sum - back : back - sum, zoom) << zoom << " " << b;
        EXPECT_LE(sum >= 0 ? 0 : sum, back);
        EXPECT_LE(back, sum >= 0 ? sum : 0);
      }
    }
  }
}

TEST(ScreenMapTest, ScreenToBoardIsClamped) {
  const ScreenMap map(CPoint(-10, 10), 1000);
  EXPECT_EQ(map.ToBoard(CPoint(kMax, kMin)), CPoint(kMax, kMin));
}

TEST(ScreenMapTest, OfTakesTheViewsScrollAndZoom) {
  struct View {
    CPoint GetScrollOffset() const { return CPoint(3, 4); }
    int GetZoom() const { return -5; }
  };
  EXPECT_EQ(ScreenMap::Of(View{}), ScreenMap(CPoint(3, 4), 1));
}

TEST(PlacementTest, FlipsThenTurnsThenMoves) {
  struct Case {
    Placement place;
    CPoint local, board;
  };
  const Case cases[] = {
      {{CPoint(100, 200), 0, false}, CPoint(10, 5), CPoint(110, 205)},
      {{CPoint(100, 200), 0, true}, CPoint(10, 5), CPoint(90, 205)},
      // Counter-clockwise on screen (y down): (10, 5) turned 90 degrees is (5, -10).
      {{CPoint(100, 200), 90000, false}, CPoint(10, 5), CPoint(105, 190)},
      // Flipped first: (-10, 5) turned 90 degrees is (5, 10); turning first would give (-5, -10).
      {{CPoint(100, 200), 90000, true}, CPoint(10, 5), CPoint(105, 210)},
      {{CPoint(-100, -200), 180000, true}, CPoint(10, 5), CPoint(-90, -205)},
      // The flip of the lowest x stays in the int range.
      {{CPoint(0, 0), 0, true}, CPoint(kMin, 0), CPoint(kMax, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.angle << (c.place.mirrored ? " mirrored" : ""));
    EXPECT_EQ(c.place.Apply(c.local), c.board);
    EXPECT_EQ(c.place.Apply(c.local) - c.place.pos, c.place.Turn(c.local));
  }
  // A move past the edge stops at it.
  EXPECT_EQ((Placement{CPoint(kMax, kMin), 0, false}.Apply(CPoint(10, -10))), CPoint(kMax, kMin));
}

}  // namespace screen_map_test
