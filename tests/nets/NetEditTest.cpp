// Whole-track edits of a net: selections, deleting, copying, layers and pens of tracks, unrouting,
// straightening and the transforms.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "FakeNetDocument.h"
#include "NetQueries.h"
#include "core/Units.h"
#include "nets/Net.h"
#include "platform/Shell.h"

namespace net_edit_test {

// One point as the tests describe it: a track point (pen 0 starts a track) or, with pen -1, a pad
// point whose padstack is given in the layer field.
struct Pt {
  int x = 0;
  int y = 0;
  // Pens index the net's pen table and 0 means pen up, so a point with pen 0 begins a new run; -1
  // is only this file's marker for a pad point.
  int pen = 0;
  int layer = 1;
  // Compares all four fields, so a wrong pen, layer or padstack fails a table comparison as surely
  // as a moved point.
  friend bool operator==(const Pt&, const Pt&) = default;
  // Lets gtest print the differing points of a failed comparison, naming the fourth field by the
  // point's kind.
  friend std::ostream& operator<<(std::ostream& os, const Pt& p) {
    return os << "{" << p.x << ", " << p.y << ", pen " << p.pen << ", " << (p.pen < 0 ? "padstack " : "layer ")
              << p.layer << "}";
  }
};

using Pts = std::vector<Pt>;

// Adds points in table order: pad points through AddVia with 0 and false as the last two
// arguments, track points by inserting at the current count, which appends them.
void Append(CNet& net, const Pts& pts) {
  for (const Pt& p : pts) {
    if (p.pen < 0) {
      net.AddVia(p.x, p.y, p.layer, 0, false);
    } else {
      net.InsertTrackPoint(net.GetPointCount(), p.x, p.y, p.layer, p.pen);
    }
  }
}

CNet MakeNet(const Pts& pts) {
  CNet net;
  // Pens 1..3 of distinct widths for tests that follow pens.
  net.FindOrAddPen(30000);
  net.FindOrAddPen(40000);
  // A fresh net holds pens 0 and 1, so the two widths above become pens 2 and 3, and pens 2 and 3
  // in a table name 30000 and 40000.
  Append(net, pts);
  return net;
}

// Turns the net back into the tables' form: pad points report pen -1 and their padstack in the
// layer field, the reverse of what Append takes.
Pts PointsOf(const CNet& net) {
  Pts out;
  for (const NetRec& r : net.GetPoints()) {
    out.push_back(r.IsPadPoint() ? Pt{r.x, r.y, -1, r.GetPadStack()} : Pt{r.x, r.y, r.GetPen(), r.GetLayer()});
  }
  return out;
}

// The counters must always agree with the bits.
void ExpectCountersMatchBits(const CNet& net) {
  // Counts selected bits by kind and compares them with the net's cached counters. Every edit that
  // adds, removes or selects points must keep those counters in step.
  int pads = 0;
  int tracks = 0;
  for (const NetRec& r : net.GetPoints()) {
    if (r.IsSelected()) ++(r.IsPadPoint() ? pads : tracks);
  }
  EXPECT_EQ(net.GetSelPadPoints(), pads);
  EXPECT_EQ(net.GetSelTrackPoints(), tracks);
}

// Two tracks and a via between them.
const Pts kTwoTracks = {{0, 0, 0}, {100, 0, 1}, {200, 0, 1}, {500, 500, -1, 0}, {0, 900, 0}, {100, 900, 2}};

// --- Selection ---

TEST(NetEditTest, SelectTrackAtCursorTakesTheWholeRunOfTheCursor) {
  CNet net = MakeNet(kTwoTracks);
  net.SetCursor(1);
  // Returns how many points changed selection: cursor 1 lies in the run 0..2 of kTwoTracks, so
  // three.
  EXPECT_EQ(net.SelectTrackAtCursor(true), 3);
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(net.SelectTrackAtCursor(true), 0);  // nothing changed
  net.SetCursor(5);
  // Cursor 5 is in the second track, points 4 and 5, which adds two.
  EXPECT_EQ(net.SelectTrackAtCursor(true), 2);
  net.SetCursor(3);
  EXPECT_EQ(net.SelectTrackAtCursor(true), 1);  // a pad point is its own run
  // 3 + 2 + 1: every point of the net is now selected.
  EXPECT_EQ(net.GetSelectedCount(), 6);
  net.SetCursor(0);
  // Deselecting the run of cursor 0 clears points 0..2 and reports 3, leaving the via and the
  // second track selected.
  EXPECT_EQ(net.SelectTrackAtCursor(false), 3);
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{3, 4, 5}));
  ExpectCountersMatchBits(net);

  // A net without points has no run at the cursor, so nothing changes.
  CNet empty;
  EXPECT_EQ(empty.SelectTrackAtCursor(true), 0);
}

TEST(NetEditTest, SelectPointsNearUsesAFiveMilSquareWithOpenRightAndBottomEdges) {
  const int x = 1000000;
  const int y = 500000;
  // Around (x, y) with half-width 12700, point 0 sits just inside and point 2 on the left and top
  // corner. Points 1 and 3 sit on the right and bottom edges, and points 4 and 5 one unit past the
  // left and top.
  CNet net = MakeNet({{x + 12699, y, 0}, {x + 12700, y, 1}, {x - 12700, y - 12700, 1}, {x, y + 12700, -1, 0},
                      {x - 12701, y, 0}, {x, y - 12701, 1}});
  net.SelectPointsNear(x, y, true);
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{0, 2}));
  ExpectCountersMatchBits(net);
  // Deselecting with the same square clears both selected points.
  net.SelectPointsNear(x, y, false);
  EXPECT_EQ(net.GetSelectedCount(), 0);
}

TEST(NetEditTest, SelectPointsAtComponentSelectsCopperOnThatComponentsPins) {
  CNet net = MakeNet({{1000, 1000, 0}, {50000, 1000, 1}, {90000, 0, -1, 0}, {300000, 0, 0}, {300000, 50000, 1}});
  net.AddPin(1000, 1000, 4, 0, 0, 0, false, 1);
  net.AddPin(90000, 0, 4, 1, 0, 0, false, 1);
  net.AddPin(300000, 0, 7, 0, 0, 0, false, 1);
  // Component 4 owns the pins at (1000, 1000) and (90000, 0), so the track start and the pad point
  // there are selected. Point 1 is on no pin, and point 3 lies on a pin of component 7.
  net.SelectPointsAtComponent(4, true);
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{0, 2}));
  ExpectCountersMatchBits(net);
}

// --- Deleting ---

TEST(NetEditTest, DeleteSegmentByPositionInItsRun) {
  const Pts five = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}, {40, 0, 1}};
  const Pts four = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}};
  const Pts three = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}};
  // A segment is named by its end point i and runs from point i-1 to i.
  struct Case {
    const char* name;
    Pts before;
    int i;
    Pts after;
  };
  // Deleting segment 1-2 of four points keeps 0-1 and makes point 2 a start with pen 0, leaving
  // two runs. A run left with a single point goes entirely, as the first and fourth cases show.
  const Case cases[] = {
      {"second point of five: the run starts at it", five, 1, {{10, 0, 0}, {20, 0, 2}, {30, 0, 3}, {40, 0, 1}}},
      {"third point of four: split in two", four, 2, {{0, 0, 0}, {10, 0, 1}, {20, 0, 0}, {30, 0, 3}}},
      {"last point of three: the first segment stays", three, 2, {{0, 0, 0}, {10, 0, 1}}},
      {"a two-point track goes", {{5, 5, 0}, {6, 6, 1}, {0, 0, 0}, {1, 1, 1}}, 1, {{0, 0, 0}, {1, 1, 1}}},
      {"a start has no segment", three, 0, three},
      {"a pad point has no segment", {{0, 0, 0}, {1, 0, 1}, {9, 9, -1, 3}}, 2, {{0, 0, 0}, {1, 0, 1}, {9, 9, -1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNet net = MakeNet(c.before);
    // The cursor starts on the last point, so each case checks that it is pulled back inside the
    // shrunken net.
    net.SetCursor(net.GetPointCount() - 1);
    net.DeleteSegment(c.i);
    EXPECT_EQ(PointsOf(net), c.after);
    // max with 0 covers an emptied net, where the count minus one is -1.
    EXPECT_LE(net.GetCursor(), std::max(net.GetPointCount() - 1, 0));
  }
}

TEST(NetEditTest, DeleteSelectedByKindAndRunSize) {
  struct Case {
    const char* name;
    Pts before;
    std::vector<int> selected;
    Pts after;
  };
  const Pts three = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}};
  // A run keeps at least two points. Removing either point of a two-point run removes both, and
  // removing a start makes the next point the start with pen 0. In the last case, track A loses
  // its middle point and track B, a two-point run, goes whole.
  const Case cases[] = {
      {"end of a two-point run takes the run", {{0, 0, 0}, {10, 0, 1}, {7, 7, -1, 2}}, {1}, {{7, 7, -1, 2}}},
      {"start of a two-point run takes the run", {{0, 0, 0}, {10, 0, 1}, {7, 7, -1, 2}}, {0}, {{7, 7, -1, 2}}},
      {"middle of three leaves start to old end", three, {1}, {{0, 0, 0}, {20, 0, 2}}},
      {"start of three: the next point starts", three, {0}, {{10, 0, 0}, {20, 0, 2}}},
      {"all of three", three, {0, 1, 2}, {}},
      {"a pad point alone", {{0, 0, 0}, {10, 0, 1}, {7, 7, -1, 2}, {8, 8, -1, 3}}, {2},
       {{0, 0, 0}, {10, 0, 1}, {8, 8, -1, 3}}},
      {"a lone start", {{0, 0, 0}, {10, 0, 1}, {50, 50, 0}}, {2}, {{0, 0, 0}, {10, 0, 1}}},
      {"points of two tracks", {{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {0, 5, 0}, {10, 5, 1}}, {1, 4},
       {{0, 0, 0}, {20, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNet net = MakeNet(c.before);
    for (int i : c.selected) net.SelectPoint(i, true);
    net.SetCursor(net.GetPointCount() - 1);
    net.DeleteSelected();
    EXPECT_EQ(PointsOf(net), c.after);
    // The deleted points took their selection with them and no other point was selected, so the
    // count ends at zero.
    EXPECT_EQ(net.GetSelectedCount(), 0);
    EXPECT_LE(net.GetCursor(), std::max(net.GetPointCount() - 1, 0));
  }
}

TEST(NetEditTest, DeleteTrackAtCursorRemovesOnlyTheCursorsRun) {
  CNet net = MakeNet(kTwoTracks);
  net.SetCursor(1);
  // Cursor 1 lies in the first track, so points 0..2 go and the via moves to index 0.
  net.DeleteTrackAtCursor();
  EXPECT_EQ(PointsOf(net), (Pts{{500, 500, -1, 0}, {0, 900, 0}, {100, 900, 2}}));
  net.SetCursor(0);
  net.DeleteTrackAtCursor();  // the pad point alone
  EXPECT_EQ(PointsOf(net), (Pts{{0, 900, 0}, {100, 900, 2}}));
  // The remaining two points form one run, so this call removes it wherever the cursor now is. The
  // next call meets an empty net and must leave the cursor at 0.
  net.DeleteTrackAtCursor();
  net.DeleteTrackAtCursor();
  EXPECT_EQ(net.GetPointCount(), 0);
  EXPECT_EQ(net.GetCursor(), 0);
}

// --- Unrouting ---

TEST(NetEditTest, UnRouteRemovesTheAutoroutersCopperAndRebuildsTheRatsnest) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 50000);
  CNet net;
  net.AddPin(0, 0, 0, 0, pad, 0, false, 0x8001);
  net.AddPin(1000000, 0, 1, 0, pad, 0, false, 0x8001);
  // Points 0..2 are autorouted copper from one pin to the other; points 3 and 4 are the track
  // drawn by hand.
  net.AddRoutedTrack(0, 0, 500000, 0, 1, 1);
  net.AddRoutedPoint(1000000, 0, 1, 1);
  net.AddTrack(0, 500000, 100000, 500000, 2, 1);  // drawn by hand: stays
  net.BuildRatsnest(&doc);
  ASSERT_EQ(net.GetRatsnest().size(), 0u);  // the routed track joins the pins

  // Selecting a hand-drawn point that UnRoute keeps shows the selection is cleared even for points
  // that survive.
  net.SelectPoint(3, true);
  net.UnRoute(&doc);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 500000, 0, 2}, {100000, 500000, 1, 2}}));
  EXPECT_EQ(net.GetSelectedCount(), 0);
  // With the routed copper gone, one ratsnest line joins the pins again and is already built, so
  // the ratsnest is not left dirty.
  EXPECT_EQ(net.GetRatsnest().size(), 1u);
  EXPECT_FALSE(net.IsRatsnestDirty());
}

TEST(NetEditTest, UnRouteTrackNearPicksAnAutoroutedSegmentOnTheLayer) {
  FakeNetDocument doc;
  // Each call builds points 0..2 autorouted on layer 1, points 3..4 by hand on layer 1 at y
  // 200000, and points 5..6 autorouted on layer 2: seven points in all.
  auto make = [] {
    CNet net;
    net.AddRoutedTrack(0, 0, 1000000, 0, 1, 1);
    net.AddRoutedPoint(1000000, 1000000, 1, 1);
    net.AddTrack(0, 200000, 1000000, 200000, 1, 1);  // by hand
    net.AddRoutedTrack(0, 0, 1000000, 0, 2, 1);      // other layer
    return net;
  };
  {
    CNet net = make();
    // y 49999 is within 50000 of the segment along y 0, so it counts as near, while 50001 below
    // does not.
    EXPECT_TRUE(net.UnRouteTrackNear(&doc, 500000, 49999, 1));
    // The hit on segment 0-1 removes the whole autorouted run 0..2, not only that segment, leaving
    // the hand track and the layer-2 run.
    EXPECT_EQ(PointsOf(net), (Pts{{0, 200000, 0}, {1000000, 200000, 1}, {0, 0, 0, 2}, {1000000, 0, 1, 2}}));
  }
  {
    CNet net = make();
    EXPECT_FALSE(net.UnRouteTrackNear(&doc, 500000, 200000, 1));  // only the hand-drawn track there
    EXPECT_FALSE(net.UnRouteTrackNear(&doc, 500000, 50001, 1));   // outside the 0.5 mm square
    // Layer 3 holds no copper at all.
    EXPECT_FALSE(net.UnRouteTrackNear(&doc, 500000, 0, 3));
    EXPECT_EQ(net.GetPointCount(), 7);
    // On layer 2 the routed run 5..6 is removed, taking the count from 7 to 5.
    EXPECT_TRUE(net.UnRouteTrackNear(&doc, 500000, 0, 2));
    EXPECT_EQ(net.GetPointCount(), 5);
  }
}

// --- Copying ---

TEST(NetEditTest, CopySelectedToAnotherNetTakesStartsAndTheFollowingSegment) {
  // Track A: 0-1-2-3; track B: 4-5; a via 6.
  const Pts source = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}, {0, 50, 0}, {10, 50, 1}, {5, 5, -1, 4}};
  // copied lists the points expected after the target's own two.
  struct Case {
    const char* name;
    std::vector<int> selected;
    Pts copied;
  };
  // Point 2 gives segments 1-2 and 2-3, with point 1 as a start of pen 0. The stretch {1, 2} joins
  // into all of track A because the segments overlap.
  const Case cases[] = {
      // A selected segment end brings its start; the segment after it comes along.
      {"middle point", {2}, {{10, 0, 0}, {20, 0, 2}, {30, 0, 3}}},
      {"a start brings the first segment", {0}, {{0, 0, 0}, {10, 0, 1}}},
      {"a selected stretch", {1, 2}, {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}}},
      {"the last point", {3}, {{20, 0, 0}, {30, 0, 3}}},
      {"two tracks and a via", {3, 5, 6}, {{20, 0, 0}, {30, 0, 3}, {0, 50, 0}, {10, 50, 1}, {5, 5, -1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNet net = MakeNet(source);
    for (int i : c.selected) net.SelectPoint(i, true);
    CNet target;
    // The target already holds a two-point track, so the copies must land after it and leave it as
    // it was.
    target.AddTrack(-5, -5, -6, -6, 3, 1);
    net.CopySelectedTo(&target);
    // The source keeps every point unchanged and only loses its selection.
    EXPECT_EQ(PointsOf(net), source);
    EXPECT_EQ(net.GetSelectedCount(), 0);
    ExpectCountersMatchBits(net);
    Pts expected = {{-5, -5, 0, 3}, {-6, -6, 1, 3}};
    expected.insert(expected.end(), c.copied.begin(), c.copied.end());
    EXPECT_EQ(PointsOf(target), expected);
    // In the target, exactly the copied points are selected.
    EXPECT_EQ(target.GetSelectedCount(), static_cast<int>(c.copied.size()));
    ExpectCountersMatchBits(target);
    // Every copied point in the target has subnet 0.
    for (int k = 2; k < target.GetPointCount(); ++k) EXPECT_EQ(target.GetPointSubNet(k), 0);
  }
}

TEST(NetEditTest, CopySelectedInPlaceAppendsSelectedCopiesAfterTheOriginals) {
  CNet net = MakeNet({{0, 0, 0}, {10, 0, 1}, {20, 0, 2}});
  net.SelectPoint(1, true);
  net.SelectPoint(2, true);
  // Copying into the same net appends copies after the originals: point 1 brings its start 0, so
  // 0..2 are copied and the selection moves to the copies 3..5.
  net.CopySelectedTo(&net);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {0, 0, 0}, {10, 0, 1}, {20, 0, 2}}));
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{3, 4, 5}));
  ExpectCountersMatchBits(net);

  CNet none = MakeNet({{0, 0, 0}, {10, 0, 1}});
  // With nothing selected, nothing is appended.
  none.CopySelectedTo(&none);
  EXPECT_EQ(none.GetPointCount(), 2);
}

TEST(NetEditTest, DuplicateSelectedAppendsExactSelectedCopies) {
  CNet net = MakeNet({{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {5, 5, -1, 7}});
  net.SetPointSubNet(2, 3);
  net.SetPointAutoRouted(2, true);
  net.SelectPoint(2, true);
  net.SelectPoint(3, true);
  // Unlike CopySelectedTo, only the selected points are copied, with no start or following segment
  // added. The copy of point 2 keeps subnet 3 and its autorouted flag.
  net.DuplicateSelected();
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {5, 5, -1, 7}, {20, 0, 2}, {5, 5, -1, 7}}));
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{4, 5}));
  EXPECT_EQ(net.GetPointSubNet(4), 3);
  EXPECT_TRUE(net.IsPointAutoRouted(4));
  ExpectCountersMatchBits(net);
}

// --- Layers and pens ---

TEST(NetEditTest, SetSelectedLayerAndPenWidthTouchOnlySelectedTrackPoints) {
  CNet net = MakeNet({{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {5, 5, -1, 7}});
  for (int i = 0; i < 4; ++i) net.SelectPoint(i, true);
  // The pad point is selected too but keeps its padstack 7 where a track point has its layer.
  net.SetSelectedLayer(5);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0, 5}, {10, 0, 1, 5}, {20, 0, 1, 5}, {5, 5, -1, 7}}));

  net.SelectPoint(2, false);
  // 55000 matches none of pens 0..3, so pen 4 is added and given to the one selected segment end,
  // point 1. The start, point 0, keeps pen 0.
  ASSERT_TRUE(net.SetSelectedPenWidth(55000));
  const int pen = net.FindPen(55000);
  EXPECT_EQ(pen, 4);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0, 5}, {10, 0, pen, 5}, {20, 0, 1, 5}, {5, 5, -1, 7}}));
  // Pen-up width would take the track apart.
  EXPECT_FALSE(net.SetSelectedPenWidth(0));
  // The refused width leaves point 1 on pen 4.
  EXPECT_EQ(net.GetPointPen(1), pen);
}

TEST(NetEditTest, AFullPenTableIsCompactedBeforeAWidthIsRefused) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CNet net;
  net.AddTrack(0, 0, 10, 0, 1, 1);
  net.SelectPoint(1, true);
  // Fill the table to 16 pens; only pen 1 is used by a point, the current pen is 1.
  for (int w = 1; net.GetPenCount() < CNet::kMaxPens; ++w) net.FindOrAddPen(100000 + w);
  ASSERT_TRUE(net.SetSelectedPenWidth(33000));  // the unused pens made room
  EXPECT_EQ(net.GetPointPenWidth(1), 33000);
  EXPECT_TRUE(shell.messages.empty());

  // Now every pen is in use: the 17th width is refused with a message and nothing changes.
  CNet full;
  // From a fresh net with pens 0 and 1, p = 1 finds the default width as pen 1 and each later p
  // adds one pen. The table therefore ends full, as the next assertion checks.
  for (int p = 1; p < CNet::kMaxPens; ++p) {
    const int width = 20000 + (p - 1) * 1000;  // pen 1 is the default 0.2 mm
    full.AddTrack(0, p * 10, 10, p * 10, 1, full.FindOrAddPen(width));
  }
  ASSERT_EQ(full.GetPenCount(), CNet::kMaxPens);
  // The net list asks every net: one with nothing selected is left alone, without a message.
  EXPECT_TRUE(full.SetSelectedPenWidth(99000));
  EXPECT_EQ(full.GetPenCount(), CNet::kMaxPens);
  EXPECT_TRUE(shell.messages.empty());
  full.SelectPoint(1, true);
  // A copy taken before the refusals shows that they change neither points nor pens.
  const CNet before = full;
  // With point 1 selected, a width outside the full table is needed, so the call is refused with
  // one message.
  EXPECT_FALSE(full.SetSelectedPenWidth(99000));
  EXPECT_EQ(shell.messages.size(), 1u);
  full.SetCursor(1);
  // Changing width through the cursor meets the same full table and adds a second message.
  EXPECT_FALSE(full.ChangeTrackWidthAtCursor(99000));
  EXPECT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(PointsOf(full), PointsOf(before));
  EXPECT_EQ(full.GetPenTable(), before.GetPenTable());
}

TEST(NetEditTest, TrackLayerAndWidthAtCursorChangeTheWholeRun) {
  CNet net = MakeNet(kTwoTracks);
  net.SetCursor(1);
  // Cursor 1 lies in the first track, so all three of its points move to layer 4; the via and the
  // second track are untouched.
  net.SetTrackLayerAtCursor(4);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0, 4}, {100, 0, 1, 4}, {200, 0, 1, 4}, {500, 500, -1, 0}, {0, 900, 0},
                                {100, 900, 2}}));
  net.SetCursor(3);
  net.SetTrackLayerAtCursor(6);  // a pad point has no layer
  EXPECT_EQ(PointsOf(net)[3], (Pt{500, 500, -1, 0}));

  // Within the rules: the run gets the pen of that width.
  net.SetCursor(2);
  // 40000 is pen 3 and within the net's maximum, so segment ends 1 and 2 take it. The start 0
  // keeps pen 0, and point 5 of the other track keeps pen 2.
  EXPECT_TRUE(net.ChangeTrackWidthAtCursor(40000));
  EXPECT_EQ(net.GetPointPen(1), net.FindPen(40000));
  EXPECT_EQ(net.GetPointPen(2), net.FindPen(40000));
  EXPECT_EQ(net.GetPointPen(0), 0);
  EXPECT_EQ(net.GetPointPen(5), 2);
  // Wider than the net's maximum width: refused.
  EXPECT_FALSE(net.ChangeTrackWidthAtCursor(net.GetMaxWidth() + 1));
  EXPECT_EQ(net.GetPointPen(1), net.FindPen(40000));
  net.SetCursor(3);
  // With the cursor on a pad point there is no track run to widen, so the call is refused.
  EXPECT_FALSE(net.ChangeTrackWidthAtCursor(40000));
  // Pen 0 is pen up: given to the run it would take the track apart into single points.
  net.SetCursor(2);
  net.SetTrackPenAtCursor(0);
  // Pen 0 was not given, so the run keeps its pen.
  EXPECT_EQ(net.GetPointPen(1), net.FindPen(40000));
  EXPECT_EQ(net.GetPointPen(2), net.FindPen(40000));
}

// --- Points ---

TEST(NetEditTest, SwapWithPadPointCountsPadPointsFromOne) {
  CNet net = MakeNet({{1, 1, -1, 10}, {0, 0, 0}, {2, 2, -1, 20}, {10, 0, 1}, {3, 3, -1, 30}});
  net.SelectPoint(2, true);
  // Pad points are numbered from 1 in net order: indices 0, 2 and 4 are pads 1, 2 and 3, so this
  // swaps point 0 with point 4.
  net.SwapWithPadPoint(0, 3);
  EXPECT_EQ(PointsOf(net), (Pts{{3, 3, -1, 30}, {0, 0, 0}, {2, 2, -1, 20}, {10, 0, 1}, {1, 1, -1, 10}}));
  // Point 4 swaps with pad 2 at index 2, and the selection of index 2 travels with the moved
  // record to index 4.
  net.SwapWithPadPoint(4, 2);
  EXPECT_EQ(PointsOf(net)[4], (Pt{2, 2, -1, 20}));
  EXPECT_TRUE(net.IsPointSelected(4));
  ExpectCountersMatchBits(net);
  const Pts before = PointsOf(net);
  // Pad numbers 4 and 0 fall outside 1..3, and after both calls the net is as before.
  net.SwapWithPadPoint(0, 4);
  net.SwapWithPadPoint(0, 0);
  EXPECT_EQ(PointsOf(net), before);
}

TEST(NetEditTest, FindViaMatchesPositionPadstackAndSide) {
  CNet net;
  net.AddVia(100, 200, 3, 0, false);
  net.AddVia(300, 400, 5, 0, true);
  net.AddTrack(100, 200, 500, 200, 1, 1);
  // Only a pad point that matches position, padstack and side is found; changing any one of the
  // three misses.
  EXPECT_TRUE(net.FindVia(CPoint(100, 200), 3, false));
  EXPECT_FALSE(net.FindVia(CPoint(100, 200), 3, true));
  EXPECT_FALSE(net.FindVia(CPoint(100, 201), 3, false));
  EXPECT_FALSE(net.FindVia(CPoint(100, 200), 4, false));
  EXPECT_TRUE(net.FindVia(CPoint(300, 400), 5, true));
}

// --- Straightening ---

TEST(NetEditTest, OptimizeTrackRemovesRepeatsAndStraightMiddlePoints) {
  struct Case {
    const char* name;
    Pts before;
    bool shift;
    Pts after;
  };
  const Pts corner = {{0, 0, 0}, {100, 0, 1}, {200, 0, 1}, {200, 100, 1}};
  // (100, 0) lies on the straight line from (0, 0) to (200, 0) with the same pen, so it goes while
  // the corner at (200, 0) stays. Two coinciding points collapse into one, which is no track, so
  // nothing is left.
  const Case cases[] = {
      {"straight middle point goes", corner, false, {{0, 0, 0}, {200, 0, 1}, {200, 100, 1}}},
      {"Shift held keeps everything", corner, true, corner},
      {"a pen change keeps the point", {{0, 0, 0}, {100, 0, 1}, {200, 0, 2}}, false,
       {{0, 0, 0}, {100, 0, 1}, {200, 0, 2}}},
      {"repeated points go", {{0, 0, 0}, {0, 0, 1}, {50, 50, 1}, {50, 50, 1}}, false, {{0, 0, 0}, {50, 50, 1}}},
      {"two coinciding points leave nothing", {{7, 7, 0}, {7, 7, 1}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNet net = MakeNet(c.before);
    // Index 1 is a point inside the track to tidy; the second argument plays the Shift key of the
    // second case.
    net.OptimizeTrack(1, c.shift);
    EXPECT_EQ(PointsOf(net), c.after);
  }
}

// --- Moving and transforming ---

TEST(NetEditTest, MoveSelectedMovesOnlySelectedPointsAndRecomputesTheBox) {
  FakeNetDocument doc;
  CNet net = MakeNet({{0, 0, 0}, {100000, 0, 1}, {200000, 0, 1}});
  // With nothing selected, the move changes no point.
  net.MoveSelected(&doc, 5, 5);  // nothing selected
  EXPECT_EQ(PointsOf(net)[2], (Pt{200000, 0, 1}));
  // Clearing both flags lets the test see that a real move sets them again.
  net.SetRatsnestDirty(false);
  net.SetSubNetsDirty(false);
  net.SelectPoint(2, true);
  net.MoveSelected(&doc, 1000, -500000);
  EXPECT_EQ(PointsOf(net), (Pts{{0, 0, 0}, {100000, 0, 1}, {201000, -500000, 1}}));
  EXPECT_TRUE(net.IsRatsnestDirty());
  EXPECT_TRUE(net.IsSubNetsDirty());
  // The box must grow to hold the moved point at (201000, -500000) while still holding the points
  // at y 0.
  EXPECT_LE(net.GetBox().top, -500000);
  EXPECT_GE(net.GetBox().right, 201000);
  EXPECT_GE(net.GetBox().bottom, 0);
}

TEST(NetEditTest, OffsetMovesPointsPinsRatsnestAndBoxWithoutDirtyFlags) {
  FakeNetDocument doc;
  const int pad = doc.AddRoundPad("P", 10000);
  CNet net = MakeNet({{0, 0, 0}, {100, 0, 1}, {7, 7, -1, 0}});
  net.AddPin(0, 0, 0, 0, pad, 0, false, 1);
  net.AddPin(1000000, 1000000, 1, 0, pad, 0, false, 1);
  net.BuildRatsnest(&doc);
  net.CalcBoundingBox(&doc);
  const CRect box = net.GetBox();
  ASSERT_EQ(net.GetRatsnest().size(), 1u);
  const CRect line = net.GetRatsnest()[0];
  net.SetRatsnestDirty(false);
  net.SetSubNetsDirty(false);
  // A rigid shift changes no connection, so the ratsnest line and box are shifted rather than
  // marked dirty; the pad point (7, 7) becomes (17, -13).
  net.Offset(10, -20);
  EXPECT_EQ(PointsOf(net), (Pts{{10, -20, 0}, {110, -20, 1}, {17, -13, -1, 0}}));
  EXPECT_EQ(net.GetPin(1).x, 1000010);
  EXPECT_EQ(net.GetPin(1).y, 999980);
  EXPECT_EQ(net.GetRatsnest()[0], CRect(line.left + 10, line.top - 20, line.right + 10, line.bottom - 20));
  EXPECT_EQ(net.GetBox(), CRect(box.left + 10, box.top - 20, box.right + 10, box.bottom - 20));
  EXPECT_FALSE(net.IsRatsnestDirty());
  EXPECT_FALSE(net.IsSubNetsDirty());
}

TEST(NetEditTest, MirrorXFlipsPositionsLayersAndSidesAndTwiceRestores) {
  CNet net = MakeNet({{100, 10, 0, 1}, {300, 10, 1, 1}, {50, 20, 0, 17}, {60, 20, 1, 17}, {70, 30, 0, 3},
                      {80, 30, 1, 3}});
  net.AddVia(400, 50, 2, 90000, false);
  net.AddPin(250, 60, 0, 0, 1, 45000, false, 1);
  net.SetCursor(0);
  const CNet original = net;
  // Mirroring about x 1000 maps x to 1000 - x (100 to 900, 250 to 750). In this data layers 1 and
  // 2 swap, 17 becomes 18 and 3 stays, and rotations 90000 and 45000 become 270000 and 315000.
  net.MirrorX(1000);
  EXPECT_EQ(PointsOf(net), (Pts{{900, 10, 0, 2}, {700, 10, 1, 2}, {950, 20, 0, 18}, {940, 20, 1, 18},
                                {930, 30, 0, 3}, {920, 30, 1, 3}, {600, 50, -1, 2}}));
  EXPECT_TRUE(net.IsPointMirrored(6));
  EXPECT_EQ(net.GetPointRotation(6), 270000);
  EXPECT_EQ(net.GetPin(0).x, 750);
  EXPECT_TRUE(net.GetPin(0).IsMirrored());
  EXPECT_EQ(net.GetPin(0).rotation, 315000);
  // A second mirror restores points and pins exactly.
  net.MirrorX(1000);
  EXPECT_EQ(net.GetPoints(), original.GetPoints());
  EXPECT_EQ(net.GetPins(), original.GetPins());
}

TEST(NetEditTest, RotateAll90TurnsPadPointsOfEveryPadstackAndLeavesTrackFlagsAlone) {
  CNet net = MakeNet({{100, 10, 0}, {300, 20, 1}});
  net.AddVia(400, 50, 0, 0, false);       // padstack 0 turns too
  net.AddVia(-70, 80, 9, 300000, false);
  const CNet original = net;
  // Each point (x, y) goes to (y, 1000 - x): (100, 10) to (10, 900), (-70, 80) to (80, 1070). Pad
  // rotations gain 90000, so 300000 wraps from 390000 to 30000.
  net.RotateAll90(1000);
  EXPECT_EQ(PointsOf(net), (Pts{{10, 900, 0}, {20, 700, 1}, {50, 600, -1, 0}, {80, 1070, -1, 9}}));
  EXPECT_EQ(net.GetPointRotation(2), 90000);
  EXPECT_EQ(net.GetPointRotation(3), 30000);
  // Track points keep their flag words unchanged.
  EXPECT_EQ(net.GetPoint(0).flags, original.GetPoint(0).flags);
  EXPECT_EQ(net.GetPoint(1).flags, original.GetPoint(1).flags);
  // Three more quarter turns complete a full turn back to the original points.
  for (int k = 0; k < 3; ++k) net.RotateAll90(1000);
  EXPECT_EQ(net.GetPoints(), original.GetPoints());
}

TEST(NetEditTest, RotateSelectedTurnsSelectedPointsAboutTheCentre) {
  CNet net = MakeNet({{1000, 0, 0}, {2000, 0, 1}});
  net.AddVia(1000, 500, 0, 350000, false);
  net.SelectPoint(1, true);
  net.SelectPoint(2, true);
  const uint32_t trackFlags = net.GetPoint(1).flags;
  // A quarter turn about (1000, 0) takes point 1 from (2000, 0) to (1000, -1000) and the via from
  // (1000, 500) to (1500, 0). The unselected point 0 stays, and the via's 350000 plus 90000 wraps
  // to 80000.
  net.RotateSelected(1000, 0, 90000);
  // Counter-clockwise on the screen: +x turns to -y.
  EXPECT_EQ(PointsOf(net), (Pts{{1000, 0, 0}, {1000, -1000, 1}, {1500, 0, -1, 0}}));
  EXPECT_EQ(net.GetPointRotation(2), 80000);
  // The turned track point keeps its flag word.
  EXPECT_EQ(net.GetPoint(1).flags, trackFlags);
}

}  // namespace net_edit_test
