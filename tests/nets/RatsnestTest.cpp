/*
 * Tests how a net builds and draws its ratsnest, the tree of lines that joins its unjoined
 * sub-nets. NetWithPins sets each pin's sub-net word by hand, so a test controls the sub-nets.
 * WrittenRatsnest is a slow reference search, and the random tests check that the net picks the
 * same lines in the same order. Lines turns rectangles into text, so a failed comparison prints
 * every coordinate in order. Later tests cover when sub-nets are renumbered, the pin and point
 * limits, the to-do count, screen mapping and the guide lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FakeNetDocument.h"
#include "core/Geometry.h"
#include "nets/Net.h"
#include "platform/RecordingDC.h"

namespace ratsnest_test {

struct PinAt {
  int x, y;
  // Sub-nets are told apart by the whole 16-bit value, high bit included.
  uint16_t word;  // sub-net word
};

// Pins with the given sub-net words, numbered as if sub-nets had been built with `count` islands.
CNet NetWithPins(const std::vector<PinAt>& pins, int count) {
  CNet net("N");
  for (size_t i = 0; i < pins.size(); ++i) {
    net.AddPin(pins[i].x, pins[i].y, static_cast<int>(i), 0, 0, 0, false, 3);
    // Set after AddPin, replacing the number AddPin assigned, so the test chooses the sub-net of
    // each pin.
    net.GetPin(static_cast<int>(i)).subNetWord = pins[i].word;
  }
  // Only the count is set and the sub-nets are not marked dirty, so BuildRatsnest keeps these
  // words as they are (see CleanSubNetsAreNotRenumbered).
  net.SetSubNetCount(count);
  return net;
}

// The tree search as written: per line, every pair of a tree pin and an outside pin.
struct WrittenResult {
  std::vector<CRect> lines;
  int64_t length = 0;
};

// Grows a tree from pin 0's sub-net. Each round scans tree pins j and outside pins k in ascending
// order, and the strict < keeps the first pair of a tie: lowest j, then lowest k. For pins at x =
// 0, 10, 20 in words 0, 1, 2, round one joins 0-10 (d 10), then pair 10-20 (d 10) beats 0-20 (d
// 20).
WrittenResult WrittenRatsnest(const std::vector<CmpPadRec>& pins) {
  WrittenResult r;
  std::vector<uint16_t> w;
  for (const CmpPadRec& p : pins) w.push_back(p.subNetWord);
  // Needs at least one pin; its word names the tree.
  const uint16_t t = w[0];
  for (;;) {
    // Starting at the int maximum means a pair whose distance reaches that value is never chosen.
    int best = 0x7FFFFFFF;
    int bj = -1, bk = -1;
    for (size_t j = 0; j < w.size(); ++j) {
      if (w[j] != t) continue;
      for (size_t k = 0; k < w.size(); ++k) {
        if (w[k] == t) continue;
        const int d = PointDistance(pins[j].x, pins[j].y, pins[k].x, pins[k].y);
        if (d < best) {
          best = d;
          bj = static_cast<int>(j);
          bk = static_cast<int>(k);
        }
      }
    }
    // No outside pin was strictly nearer than the start value: every pin is in the tree, or the
    // rest are too far to measure.
    if (bj < 0) break;
    const uint16_t s = w[bk];
    // The whole sub-net of the chosen outside pin joins at once, so its other pins become tree
    // pins for later rounds.
    for (uint16_t& e : w) {
      if (e == s) e = t;
    }
    r.lines.emplace_back(pins[bj].x, pins[bj].y, pins[bk].x, pins[bk].y);
    // Summed in 64 bits with no clamp, so this total is compared only where it stays within int
    // range.
    r.length += best;
  }
  return r;
}

std::string Lines(const std::vector<CRect>& lines) {
  std::string s;
  for (const CRect& r : lines) {
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ") ";
  }
  return s;
}

// --- The tree ---

TEST(RatsnestTest, TiesGoToTheLowestTreePinThenTheLowestOutsidePin) {
  struct Case {
    const char* what;
    std::vector<PinAt> pins;
    std::vector<CRect> lines;
  };
  // Third case: outside pins 105 and -5 are both 5 away, from tree pins 100 and 0. Tree pin 0
  // comes first, so -5 joins first despite its higher index. Truncation case: from (0,0), (1,1)
  // and (1,0) both measure 1, so the lower pin, (1,1), wins.
  const Case cases[] = {
      {"four pins in a row",
       {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}},
       {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}}},
      {"equal pairs from one tree pin: the lower outside pin",
       {{0, 0, 0}, {10, 0, 1}, {0, 10, 2}},
       {{0, 0, 10, 0}, {0, 0, 0, 10}}},
      {"equal pairs from two tree pins: the lower tree pin, even with a higher outside pin",
       {{0, 0, 0}, {100, 0, 0}, {105, 0, 1}, {-5, 0, 2}},
       {{0, 0, -5, 0}, {100, 0, 105, 0}}},
      {"a whole sub-net joins with its nearest pin",
       {{0, 0, 0}, {50, 0, 1}, {12, 0, 1}, {40, 0, 2}},
       {{0, 0, 12, 0}, {50, 0, 40, 0}}},
      {"distances are truncated before they are compared",
       {{0, 0, 0}, {1, 1, 1}, {1, 0, 2}},
       {{0, 0, 1, 1}, {0, 0, 1, 0}}},
  };
  FakeNetDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count of 3 does not limit the words used; the words alone decide the lines.
    CNet net = NetWithPins(c.pins, 3);
    net.BuildRatsnest(&doc);
    EXPECT_EQ(Lines(net.GetRatsnest()), Lines(c.lines));
  }
}

TEST(RatsnestTest, FourPinsInARowGiveTheLengthOfTheRow) {
  FakeNetDocument doc;
  CNet net = NetWithPins({{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}}, 4);
  net.BuildRatsnest(&doc);
  EXPECT_EQ(net.GetRatsnest().size(), 3u);
  // Three lines of 10 each.
  EXPECT_EQ(net.GetRatsnestLength(), 30);
}

// The fast tree must pick the very lines of the written search, in order, on nets full of ties.
TEST(RatsnestTest, SameLinesAsTheWrittenSearchOnRandomNets) {
  FakeNetDocument doc;
  // Fixed seed, so a failing round can be replayed.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 400; ++round) {
    // The first ten rounds use 100 to 145 pins; the rest use 2 to 41.
    const int n = round < 10 ? 100 + round * 5 : 2 + static_cast<int>(rng() % 40);
    // A coarse lattice makes many equal distances; a step of 1 makes truncation ties.
    const int step = round % 3 == 0 ? 1 : 1000;
    // Only 2 to 9 positions per axis, so many pins coincide or lie at equal distances.
    const int span = 2 + static_cast<int>(rng() % 8);
    // Between one sub-net and one per pin.
    const int groups = 1 + static_cast<int>(rng() % n);
    std::vector<PinAt> pins;
    for (int i = 0; i < n; ++i) {
      uint16_t word = static_cast<uint16_t>(rng() % groups);
      // These words differ from others only in the high bit, which catches a comparison that masks
      // it.
      if (round % 7 == 0 && word % 2 == 1) word |= 0x8000;  // the whole word tells sub-nets apart
      pins.push_back({static_cast<int>(rng() % span) * step, static_cast<int>(rng() % span) * step, word});
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " pins");
    CNet net = NetWithPins(pins, 2);
    net.BuildRatsnest(&doc);
    // The reference runs on the pins as the net holds them after the build.
    const WrittenResult want = WrittenRatsnest(net.GetPins());
    // ASSERT stops at the first bad round instead of reporting hundreds.
    ASSERT_EQ(Lines(net.GetRatsnest()), Lines(want.lines));
    ASSERT_EQ(net.GetRatsnestLength(), want.length);
  }
}

TEST(RatsnestTest, PinsTooFarApartToMeasureGetNoLine) {
  FakeNetDocument doc;
  // The distance passes the int range: no pair is strictly nearer than the start value.
  CNet net = NetWithPins({{-2000000000, 0, 0}, {2000000000, 0, 1}, {-2000000000, 10, 2}}, 3);
  net.BuildRatsnest(&doc);
  // (-2e9,0) to (-2e9,10) is 10 and joins. The pin at 2e9 is 4e9 from both, past int range, so it
  // never joins.
  EXPECT_EQ(Lines(net.GetRatsnest()), Lines({{-2000000000, 0, -2000000000, 10}}));
  EXPECT_EQ(Lines(net.GetRatsnest()), Lines(WrittenRatsnest(net.GetPins()).lines));
}

TEST(RatsnestTest, LengthSaturatesInsteadOfWrapping) {
  FakeNetDocument doc;
  CNet net = NetWithPins({{-1000000000, 0, 0}, {1000000000, 0, 1}, {1000000000, 2000000000, 2}}, 3);
  net.BuildRatsnest(&doc);
  ASSERT_EQ(net.GetRatsnest().size(), 2u);
  // Each line is 2e9, which fits an int, but the 4e9 sum is clamped to the int maximum.
  EXPECT_EQ(net.GetRatsnestLength(), 2147483647);
}

// --- When the ratsnest is built ---

TEST(RatsnestTest, SubNetsFromCopperDecideTheLinesAndTheToDo) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 50000);
  struct Case {
    const char* what;
    std::vector<CPoint> pins;
    bool trackFrom0To1;
    int subNets, lines, toDo;
  };
  // Two unjoined pins give a to-do of 2. A track joining two of three pins leaves two sub-nets,
  // one line and a to-do of 1.
  const Case cases[] = {
      {"one pin", {{1000000, 1000000}}, false, 1, 0, 0},
      {"two pins, no copper", {{1000000, 1000000}, {2000000, 1000000}}, false, 2, 1, 2},
      {"three pins, two joined", {{1000000, 1000000}, {2000000, 1000000}, {1500000, 3000000}}, true, 2, 1, 1},
      {"two pins, joined", {{1000000, 1000000}, {2000000, 1000000}}, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNet net("N");
    for (size_t i = 0; i < c.pins.size(); ++i) net.AddPin(c.pins[i].x, c.pins[i].y, 0, static_cast<int>(i), pad, 0, false, 3);
    if (c.trackFrom0To1) net.AddTrack(c.pins[0].x, c.pins[0].y, c.pins[1].x, c.pins[1].y, 1, 1);
    // Both dirty flags force the sub-nets to be renumbered from copper before the tree is built.
    net.SetSubNetsDirty(true);
    net.SetRatsnestDirty(true);
    net.BuildRatsnest(&doc);
    EXPECT_EQ(net.GetSubNetCount(), c.subNets);
    EXPECT_EQ(static_cast<int>(net.GetRatsnest().size()), c.lines);
    EXPECT_EQ(net.GetToDo(), c.toDo);
    EXPECT_FALSE(net.IsSubNetsDirty());
    EXPECT_FALSE(net.IsRatsnestDirty());
    // The search grids are released once the build ends.
    EXPECT_EQ(net.GetPinGrid(), nullptr);
    EXPECT_EQ(net.GetPointGrid(), nullptr);
  }
}

TEST(RatsnestTest, CleanSubNetsAreNotRenumbered) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 50000);
  CNet net("N");
  net.AddPin(0, 0, 0, 0, pad, 0, false, 3);
  // The sub-nets are not marked dirty, so the touching pads stay in two sub-nets and still get a
  // line.
  net.AddPin(60000, 0, 0, 1, pad, 0, false, 3);  // overlapping pads, but nobody asked
  net.SetSubNetCount(2);
  net.BuildRatsnest(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 2);
  EXPECT_EQ(net.GetRatsnest().size(), 1u);
}

TEST(RatsnestTest, HiddenRatsnestIsEmptiedAndStaysDirty) {
  FakeNetDocument doc;
  CNet net = NetWithPins({{0, 0, 0}, {10, 0, 1}}, 2);
  net.BuildRatsnest(&doc);
  ASSERT_EQ(net.GetRatsnest().size(), 1u);
  net.SetFlag(CNet::kFlagRatsnestHidden, true);
  net.SetRatsnestDirty(true);
  net.BuildRatsnest(&doc);
  EXPECT_TRUE(net.GetRatsnest().empty());
  // The ratsnest stays dirty while hidden, and the hidden build leaves it empty.
  EXPECT_TRUE(net.IsRatsnestDirty());
}

TEST(RatsnestTest, NetsOverThePointLimitGetNoRatsnestAndKeepTheirNumbers) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 50000);
  // 10000 sits at the limit and builds; 10001 is over it.
  for (const int points : {10000, 10001}) {
    SCOPED_TRACE(testing::Message() << points << " points");
    const bool built = points <= CNet::kRatsnestPointLimit;
    CNet net("N");
    // Three pins 2 mm apart, and vias far away from them.
    for (int i = 0; i < 3; ++i) net.AddPin(i * 200000, 0, i, 0, pad, 0, false, 3);
    for (int i = 0; i < points; ++i) net.AddVia(i * 100, 5000000, pad, 0, false);
    // A marker that shows whether numbering touched the points.
    net.SetPointSubNet(0, 77);
    net.SetSubNetsDirty(true);
    net.SetRatsnestDirty(true);
    net.BuildRatsnest(&doc);
    EXPECT_EQ(net.GetRatsnest().size(), built ? 2u : 0u);
    EXPECT_EQ(net.IsRatsnestDirty(), !built);
    EXPECT_EQ(net.IsSubNetsDirty(), !built);
    EXPECT_EQ(net.GetSubNetCount(), built ? 3 : 0);
    // Unnumbered: pins keep the numbers AddPin gave them, the point its own.
    EXPECT_EQ(net.GetPinSubNet(0), built ? 1 : 0);
    EXPECT_EQ(net.GetPinSubNet(2), 2 + (built ? 1 : 0));
    EXPECT_EQ(net.GetPointSubNet(0), built ? 0 : 77);
  }
}

TEST(RatsnestTest, NetsOverThePinLimitGetNoRatsnest) {
  FakeNetDocument doc;
  struct Case {
    const char* what;
    int pins, pinLimit;
    bool built;
  };
  // The third case passes its own limit of 2, below its 3 pins.
  const Case cases[] = {
      {"10000 pins", 10000, CNet::kRatsnestPinLimit, true},
      {"10001 pins", 10001, CNet::kRatsnestPinLimit, false},
      {"over the net list's own limit", 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All pins but the last joined, so that a built tree is one line.
    std::vector<PinAt> pins(c.pins, PinAt{0, 0, 0});
    // The other pins share word 0 at the origin, so a built tree is one line to this pin.
    pins.back() = PinAt{10, 0, 1};
    CNet net = NetWithPins(pins, 2);
    net.SetRatsnestDirty(true);
    net.BuildRatsnest(&doc, c.pinLimit);
    EXPECT_EQ(net.GetRatsnest().size(), c.built ? 1u : 0u);
    EXPECT_EQ(net.IsRatsnestDirty(), !c.built);
  }
}

TEST(RatsnestTest, BuildSubNetsSkipsANetOverThePointLimit) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 50000);
  CNet net("N");
  net.AddPin(0, 0, 0, 0, pad, 0, false, 3);
  for (int i = 0; i < 10001; ++i) net.AddVia(0, 0, pad, 0, false);
  net.SetSubNetsDirty(true);
  net.BuildSubNets(&doc);
  // BuildSubNets also refuses a net over the point limit and leaves every number as it was.
  EXPECT_TRUE(net.IsSubNetsDirty());
  EXPECT_EQ(net.GetSubNetCount(), 0);
  EXPECT_EQ(net.GetPointSubNet(0), 0);
}

// --- To-do count ---

TEST(RatsnestTest, ToDoCount) {
  struct Case {
    int pins, subNets, toDo;
  };
  // Where pins outnumber sub-nets, the expected count is one less than the sub-nets: 5 pins in 2
  // give 1, 3 in 1 give 0, and 2 in 0 give -1.
  const Case cases[] = {
      {0, 0, 0}, {1, 1, 0},  {2, 2, 2},   // no two pins joined: the count itself
      {5, 5, 5}, {5, 2, 1},  {3, 1, 0},
      {2, 0, -1},  // never numbered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pins << " pins, " << c.subNets << " sub-nets");
    std::vector<PinAt> pins(c.pins, PinAt{0, 0, 0});
    CNet net = NetWithPins(pins, c.subNets);
    EXPECT_EQ(net.GetToDo(), c.toDo);
  }
}

// --- Drawing and guides ---

TEST(RatsnestTest, DrawRatsnestDividesScrolledCoordinatesByTheZoom) {
  FakeNetDocument doc;
  CNet net = NetWithPins({{1000, 2000, 0}, {5000, 2000, 1}, {-2000, 2000, 2}}, 3);
  net.BuildRatsnest(&doc);
  RecordingDC dc;
  // Screen x is (500 + x) / 100 and y is (-1000 + y) / 100, so pin (1000,2000) maps to (15,10).
  // -2000 is nearer to 1000 (3000) than 5000 is (4000), so it is drawn first. The return value
  // counts the lines drawn.
  EXPECT_EQ(net.DrawRatsnest(dc, ScreenMap(CPoint(500, -1000), 100)), 2);
  const auto moves = dc.RecordsOf(DcOp::MoveTo);
  const auto lines = dc.RecordsOf(DcOp::LineTo);
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(moves[0].points[0], CPoint(15, 10));
  // (500 - 2000) / 100 truncates toward zero.
  EXPECT_EQ(lines[0].points[1], CPoint(-15, 10));
  EXPECT_EQ(moves[1].points[0], CPoint(15, 10));
  EXPECT_EQ(lines[1].points[1], CPoint(55, 10));
}

TEST(RatsnestTest, SubNetMarksGoOnPinsBeyondTheFirstSubNet) {
  // Pins in words 2 and 3 get marks; the word-1 pins do not.
  CNet net = NetWithPins({{1000, 1000, 1}, {2000, 1000, 2}, {3000, 1000, 1}, {4000, 1000, 3}}, 3);
  RecordingDC dc;
  net.DrawSubNetMarks(dc, ScreenMap(CPoint(), 100));
  const auto rects = dc.RecordsOf(DcOp::Rectangle);
  ASSERT_EQ(rects.size(), 2u);
  // Pin (2000,1000) maps to (20,10); each mark spans 4 either side of it.
  EXPECT_EQ(rects[0].rect, CRect(16, 6, 24, 14));
  EXPECT_EQ(rects[1].rect, CRect(36, 6, 44, 14));

  // With a count of 1 nothing is marked, though the words are still 2 and 3.
  net.SetSubNetCount(1);
  RecordingDC none;
  net.DrawSubNetMarks(none, ScreenMap(CPoint(), 100));
  EXPECT_TRUE(none.Records().empty());
}

TEST(RatsnestTest, NearestOtherSubNetTriesPinsFirstAndKeepsTheFirstOfEqualItems) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("V", 1000);
  CNet net = NetWithPins({{0, 0, 1}, {100, 0, 1}, {0, 50, 2}, {0, -50, 3}}, 3);
  net.AddVia(50, 0, pad, 0, false);   // nearer, but sub-net 1
  net.AddVia(-50, 0, pad, 0, false);  // as near as pin 2: the pin was first
  net.AddVia(0, 40, pad, 0, false);   // nearer than every pin
  net.SetPointSubNet(0, 1);
  net.SetPointSubNet(1, 4);
  net.SetPointSubNet(2, 5);
  // The via at (50,0) is in the given sub-net and is skipped. The via at (0,40), 40 away, beats
  // the pins 50 away.
  EXPECT_EQ(net.FindNearestOtherSubNet(0, 0, 1), CRect(0, 0, 0, 40));
  net.SetPointSubNet(2, 1);
  // With that via moved into sub-net 1, pin (0,50), the via at (-50,0) and pin (0,-50) are all 50
  // away; the pin is tried first and kept.
  EXPECT_EQ(net.FindNearestOtherSubNet(0, 0, 1), CRect(0, 0, 0, 50));
  // No item is in sub-net 99, so the nearest item of all, the pin at the origin, is the target.
  EXPECT_EQ(net.FindNearestOtherSubNet(7, 8, 99), CRect(7, 8, 0, 0));

  CNet alone = NetWithPins({{3, 4, 1}, {5, 6, 1}}, 1);
  // With nothing in another sub-net, the rectangle collapses to the given point.
  EXPECT_EQ(alone.FindNearestOtherSubNet(3, 4, 1), CRect(3, 4, 3, 4));
}

TEST(RatsnestTest, PinGuideStartsAtTheFirstPinOfTheComponentPad) {
  CNet net("N");
  net.AddPin(0, 0, 4, 2, 0, 0, false, 3);
  net.AddPin(300, 0, 4, 2, 0, 0, false, 3);  // same component pad, not looked at
  net.AddPin(100, 0, 5, 0, 0, 0, false, 3);
  net.SetPinSubNet(0, 1);
  net.SetPinSubNet(1, 2);
  net.SetPinSubNet(2, 2);
  // From pin (0,0) of sub-net 1 to the nearest pin of another sub-net: (100,0), not (300,0).
  EXPECT_EQ(net.GetPinGuide(4, 2), CRect(0, 0, 100, 0));
  EXPECT_EQ(net.GetPinGuide(5, 0), CRect(100, 0, 0, 0));
  // No pin has that component and pad, so the rectangle is all zeros.
  EXPECT_EQ(net.GetPinGuide(9, 9), CRect(0, 0, 0, 0));
}

TEST(RatsnestTest, GuideToNearestLooksAtTheNearestPointOfEachSegment) {
  CNet net("N");
  net.AddPin(0, 90000, 0, 0, 0, 0, false, 3);   // sub-net 1 below
  net.AddPin(0, -95000, 1, 0, 0, 0, false, 3);  // sub-net 2
  net.SetPinSubNet(0, 1);
  net.SetPinSubNet(1, 2);
  // A horizontal track of sub-net 2 above the cursor: its middle is nearer than its ends.
  net.AddTrack(-500000, -60000, 500000, -60000, 1, 1);
  net.SetPointSubNet(0, 2);
  net.SetPointSubNet(1, 2);
  // The track under construction, sub-net 1, with the cursor on its end at the origin.
  net.AddTrack(0, 90000, 0, 0, 1, 1);
  net.SetPointSubNet(2, 1);
  net.SetPointSubNet(3, 1);
  net.SetCurSubNet(1);
  // The cursor is the last point added, the run's end at the origin.
  ASSERT_EQ(net.GetCursor(), 3);

  RecordingDC dc;
  // The nearest point of the sub-net 2 track is (0,-60000), nearer than the pin at -95000. With
  // offset (1000,1000) and zoom 1000 this gives (1,1) to (1,-59).
  EXPECT_EQ(net.DrawGuideToNearest(dc, ScreenMap(CPoint(1000, 1000), 1000)), CRect(1, 1, 1, -59));
  const auto lines = dc.RecordsOf(DcOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], CPoint(1, 1));
  EXPECT_EQ(lines[0].points[1], CPoint(1, -59));

  // A pen-0 point stands for the segment that starts at it.
  net.SetPointSubNet(1, 1);
  RecordingDC dc2;
  // Point 0 keeps sub-net 2 with pen 0, so the segment it starts is still found at (0,-60000).
  EXPECT_EQ(net.DrawGuideToNearest(dc2, ScreenMap(CPoint(), 1)), CRect(0, 0, 0, -60000));

  // Everything in the current sub-net: nothing drawn.
  net.SetPointSubNet(0, 1);
  // Now pins and points all share sub-net 1. The (0,0,1,1) result marks that no target was found.
  net.SetPinSubNet(1, 1);
  RecordingDC dc3;
  EXPECT_EQ(net.DrawGuideToNearest(dc3, ScreenMap(CPoint(), 1)), CRect(0, 0, 1, 1));
  EXPECT_TRUE(dc3.RecordsOf(DcOp::LineTo).empty());
}

TEST(RatsnestTest, GuideToNearestNeedsPinsAndPoints) {
  RecordingDC dc;
  CNet noPoints = NetWithPins({{0, 0, 1}, {10, 0, 2}}, 2);
  // With pins but no points, the same no-target rectangle comes back.
  EXPECT_EQ(noPoints.DrawGuideToNearest(dc, ScreenMap(CPoint(), 1)), CRect(0, 0, 1, 1));
  CNet noPins("N");
  noPins.AddTrack(0, 0, 10, 0, 1, 1);
  noPins.SetPointSubNet(0, 3);
  // With points but no pins, nothing is drawn either.
  EXPECT_EQ(noPins.DrawGuideToNearest(dc, ScreenMap(CPoint(), 1)), CRect(0, 0, 1, 1));
  EXPECT_TRUE(dc.Records().empty());
}

}  // namespace ratsnest_test
