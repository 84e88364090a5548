// Interactive track drawing, played as the track tool plays it: start, mouse moves (the document's
// cursor, then EditTrackFinish), clicks (EditTrackInsert), Backspace (EditTrackEnd) and leaving
// the edit (EditTrackDone), without a window.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "FakeNetDocument.h"
#include "NetQueries.h"
#include "core/Units.h"
#include "nets/Net.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"

namespace net_track_test {

// Summary of one net point that gtest can compare and print, so a failed EXPECT_EQ on a whole run
// shows every coordinate and pen.
struct Pt {
  int x = 0;
  int y = 0;
  int pen = 0;
  friend bool operator==(const Pt&, const Pt&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Pt& p) {
    return os << "{" << p.x << ", " << p.y << ", pen " << p.pen << "}";
  }
};
using Pts = std::vector<Pt>;

// Copies position and pen of every point in index order. Layer, subnet, selection and new flags
// are left out and checked separately where a test needs them.
Pts PointsOf(const CNet& net) {
  Pts out;
  for (const NetRec& r : net.GetPoints()) out.push_back({r.x, r.y, r.GetPen()});
  return out;
}

// Units per millimetre, as the case names below read it: 10 * kMm is called "10 mm" and 127000 is
// 1.27 mm.
constexpr int kMm = 100000;

// The track tool on one net: each step as the board view hands it over.
struct Drawing {
  FakeNetDocument doc;
  CNet net;

  // The document cursor must be set before EditTrackFinish, because the floating end is moved to
  // wherever that cursor is.
  void Move(int x, int y) {
    doc.cursor = CPoint(x, y);
    net.EditTrackFinish(&doc);
  }
  // Returns true while drawing goes on; the tests show false when nothing was added, when the
  // click ended the track on a pad, or when the insert was refused.
  bool Click(bool shift = false) { return net.EditTrackInsert(&doc, shift); }
};

// --- Starting ---

TEST(NetTrackTest, StartWithoutTheElbowGivesTwoPointsWithTheEndFloating) {
  CNet net;
  net.SetCurSubNet(3);
  net.EditTrackStart(kMm, 2 * kMm, 5, false);
  // Pen 0 on the first point marks the start of a run; the floating end carries the pen of the
  // segment drawn into it.
  EXPECT_EQ(PointsOf(net), (Pts{{kMm, 2 * kMm, 0}, {kMm, 2 * kMm, 1}}));
  EXPECT_EQ(net.GetCursor(), 1);
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{1}));
  // The edit window spans only the floating end here; with the elbow it spans the corner and the
  // end.
  EXPECT_EQ(net.GetEditWindowStart(), 1);
  EXPECT_EQ(net.GetEditWindowEnd(), 1);
  EXPECT_FALSE(net.IsEditMode45());
  EXPECT_FALSE(net.IsReversed());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(net.GetPointLayer(i), 5);
    EXPECT_EQ(net.GetPointSubNet(i), 3);
  }
}

TEST(NetTrackTest, StartWithTheElbowGivesThreePointsWithTheCursorOnTheThird) {
  CNet net;
  net.EditTrackStart(kMm, 2 * kMm, 1, true);
  EXPECT_EQ(PointsOf(net), (Pts{{kMm, 2 * kMm, 0}, {kMm, 2 * kMm, 1}, {kMm, 2 * kMm, 1}}));
  EXPECT_EQ(net.GetCursor(), 2);
  // The corner is selected, which marks both floating segments.
  EXPECT_EQ(SelectedOf(net), (std::vector<int>{1}));
  EXPECT_EQ(net.GetEditWindowStart(), 1);
  EXPECT_EQ(net.GetEditWindowEnd(), 2);
  EXPECT_TRUE(net.IsEditMode45());
}

TEST(NetTrackTest, StartUsesTheCurrentPenAndNeverPenUp) {
  CNet net;
  net.SetCurPen(net.FindOrAddPen(50000));
  net.EditTrackStart(0, 0, 1, false);
  // The floating end takes the current pen, so its width is the 50000 just added.
  EXPECT_EQ(net.GetPointPenWidth(1), 50000);
  CNet penUp;
  penUp.SetCurPen(0);
  penUp.EditTrackStart(0, 0, 1, false);
  // Even with current pen 0 the second point gets pen 1, so the new segment is never drawn pen-up.
  EXPECT_EQ(PointsOf(penUp), (Pts{{0, 0, 0}, {0, 0, 1}}));
}

// --- Drawing ---

TEST(NetTrackTest, ClicksInOpenSpaceFixCornersAndASecondClickOnTheSamePointEnds) {
  Drawing d;
  d.net.EditTrackStart(0, 0, 1, false);
  d.Move(5 * kMm, 0);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}}));
  ASSERT_TRUE(d.Click());
  // The click leaves the fixed corner at index 1 and appends a copy at index 2 as the new floating
  // end.
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}, {5 * kMm, 0, 1}}));
  EXPECT_EQ(d.net.GetCursor(), 2);
  EXPECT_EQ(SelectedOf(d.net), (std::vector<int>{2}));
  // Clicking again without moving would put a corner on the one just fixed.
  EXPECT_FALSE(d.Click());
  // The refused click adds no point.
  EXPECT_EQ(d.net.GetPointCount(), 3);

  d.Move(5 * kMm, 3 * kMm);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}, {5 * kMm, 3 * kMm, 1}}));
  // Points stay marked new until the edit is left.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.net.IsPointNew(i));
  // The box follows the floating end, widened by half the pen width.
  EXPECT_GE(d.net.GetBox().bottom, 3 * kMm + 10000);

  // false means Shift is not held; nothing is straightened because the run bends, and the
  // selection is cleared.
  d.net.EditTrackDone(false);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}, {5 * kMm, 3 * kMm, 1}}));
  EXPECT_EQ(d.net.GetSelectedCount(), 0);
}

TEST(NetTrackTest, TheElbowFollowsTheMouseAndEachClickAddsACorner) {
  Drawing d;
  d.net.EditTrackStart(0, 0, 1, true);
  // From (0, 0) to (3 mm, 1 mm) the diagonal can only take min(3, 1) = 1 mm, so the corner lands
  // at (1 mm, 1 mm).
  d.Move(3 * kMm, kMm);
  // A diagonal to the corner, then horizontal.
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {kMm, kMm, 1}, {3 * kMm, kMm, 1}}));

  ASSERT_TRUE(d.Click());
  // The fixed end gets a corner copy of its own for the next elbow.
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {kMm, kMm, 1}, {3 * kMm, kMm, 1}, {3 * kMm, kMm, 1}, {3 * kMm, kMm, 1}}));
  // The cursor is on the new floating end; the window covers its corner copy at 3 and the end at
  // 4.
  EXPECT_EQ(d.net.GetCursor(), 4);
  EXPECT_EQ(d.net.GetEditWindowStart(), 3);
  EXPECT_EQ(d.net.GetEditWindowEnd(), 4);

  // From the fixed end (3 mm, 1 mm) to (4 mm, 4 mm): dx = 1, dy = 3, so the diagonal ends at (4
  // mm, 2 mm) and the rest is vertical.
  d.Move(4 * kMm, 4 * kMm);
  EXPECT_EQ(PointsOf(d.net),
            (Pts{{0, 0, 0}, {kMm, kMm, 1}, {3 * kMm, kMm, 1}, {4 * kMm, 2 * kMm, 1}, {4 * kMm, 4 * kMm, 1}}));

  d.net.EditTrackDone(false);
  EXPECT_EQ(d.net.GetPointCount(), 5);
}

TEST(NetTrackTest, AClickOnAPinOrViaEndsTheTrackOnIt) {
  struct Case {
    const char* name;
    bool via;
    bool shift;
  };
  const Case cases[] = {{"pin", false, false}, {"pin, Shift held", false, true}, {"via", true, false},
                        {"via, Shift held", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    // The pad is 0.5 mm wide, so the click at 0.2 mm and 0.1 mm from the centre is on it.
    const int pad = d.doc.AddRoundPad("P", kMm / 2);
    const CPoint centre(10 * kMm, 0);
    if (c.via) {
      d.net.AddVia(centre.x, centre.y, pad, 0, false);
    } else {
      d.net.AddPin(centre.x, centre.y, 2, 0, pad, 0, false, 1);
    }
    d.net.CalcBoundingBox(&d.doc);
    d.net.EditTrackStart(0, 0, 1, false);
    // The pin or via comes first in the list, so the new track starts one index before the cursor.
    const int first = d.net.GetCursor() - 1;
    d.Move(centre.x + 20000, 10000);
    // Clearing the new flags lets the checks below show that the ending click marks both points
    // again.
    for (int i = first; i <= first + 1; ++i) d.net.SetPointNew(i, false);

    EXPECT_FALSE(d.Click(c.shift));
    // With Shift the end stays where the mouse is; otherwise it snaps to the pad centre.
    const CPoint end = c.shift ? CPoint(centre.x + 20000, 10000) : centre;
    EXPECT_EQ(d.net.GetPointPos(first + 1), end);
    // The document cursor is moved to the same end point.
    EXPECT_EQ(d.doc.cursor, end);
    EXPECT_EQ(d.net.GetPointCount(), first + 2);
    EXPECT_TRUE(d.net.IsPointNew(first));
    EXPECT_TRUE(d.net.IsPointNew(first + 1));
  }
}

TEST(NetTrackTest, AFloatingPointOnPenUpIsRefusedWithAMessage) {
  ScriptedShell shell;
  // ShellScope routes messages to the scripted shell while it lives, so the refusal text can be
  // read back.
  ShellScope scope(shell);
  Drawing d;
  d.net.AddTrack(0, 0, kMm, 0, 1, 1);
  // The cursor sits on the pen-0 start of the track, where an insert is refused.
  d.net.SetCursor(0);
  d.doc.cursor = CPoint(5 * kMm, 5 * kMm);
  EXPECT_FALSE(d.Click());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "CNet::EditTrackInsert with pen 0 (invertdirection)!!");
  // Nothing is inserted when refused.
  EXPECT_EQ(d.net.GetPointCount(), 2);
}

// --- Taking back ---

TEST(NetTrackTest, BackspaceRightAfterStartingRemovesTheTrack) {
  for (bool mode45 : {false, true}) {
    SCOPED_TRACE(mode45 ? "elbow" : "straight");
    CNet net;
    net.AddTrack(0, 5 * kMm, kMm, 5 * kMm, 2, 1);  // another track stays
    net.EditTrackStart(3 * kMm, 3 * kMm, 1, mode45);
    // -1 means the new track is gone entirely; the earlier track is untouched.
    EXPECT_EQ(net.EditTrackEnd(), -1);
    EXPECT_EQ(PointsOf(net), (Pts{{0, 5 * kMm, 0}, {kMm, 5 * kMm, 1}}));
    EXPECT_EQ(net.GetSelectedCount(), 0);
    EXPECT_LE(net.GetCursor(), 1);
  }
}

TEST(NetTrackTest, BackspaceTakesBackTheFloatingEndAndTheLastCornerFloatsAgain) {
  Drawing d;
  d.net.EditTrackStart(0, 0, 1, false);
  d.Move(5 * kMm, 0);
  ASSERT_TRUE(d.Click());
  d.Move(5 * kMm, 3 * kMm);
  // 1 here: the floating end at (5 mm, 3 mm) is removed and the fixed corner at index 1 becomes
  // the floating end.
  EXPECT_EQ(d.net.EditTrackEnd(), 1);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}}));
  EXPECT_EQ(d.net.GetCursor(), 1);
  // The tests call EditTrackSetup after a take-back before moving again.
  d.net.EditTrackSetup();
  d.Move(6 * kMm, 0);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {6 * kMm, 0, 1}}));

  // A cursor on a via has nothing to take back.
  d.net.AddVia(kMm, kMm, 0, 0, false);
  // 0 and an unchanged count of 3: the two track points plus the via.
  EXPECT_EQ(d.net.EditTrackEnd(), 0);
  EXPECT_EQ(d.net.GetPointCount(), 3);
}

// 0.15 mm is 15000 units.
TEST(NetTrackTest, BackspaceAlsoTakesPointsWithinPointFifteenMillimetres) {
  // A floating end that lies on the corner before it takes the corner too.
  Drawing d;
  d.net.EditTrackStart(0, 0, 1, false);
  d.Move(5 * kMm, 0);
  ASSERT_TRUE(d.Click());
  // The end lies 14999 from the corner in each axis, inside the 15000 square.
  d.Move(5 * kMm + 14999, 14999);
  EXPECT_EQ(d.net.EditTrackEnd(), -1);  // the fixed corner went too, leaving only the start
  EXPECT_EQ(d.net.GetPointCount(), 0);

  // Just outside the square the corner stays.
  Drawing e;
  e.net.EditTrackStart(0, 0, 1, false);
  e.Move(5 * kMm, 0);
  ASSERT_TRUE(e.Click());
  // 15001 from the corner in x is just outside the square, so only the floating end goes.
  e.Move(5 * kMm - 15001, 0);
  EXPECT_EQ(e.net.EditTrackEnd(), 1);
  EXPECT_EQ(PointsOf(e.net), (Pts{{0, 0, 0}, {5 * kMm, 0, 1}}));

  // A first segment shorter than 0.15 mm both ways goes with the start.
  Drawing f;
  f.net.EditTrackStart(0, 0, 1, false);
  // The first corner lies 10000 from the start in each axis, under 15000, so taking back the end
  // takes the corner and then the start.
  f.Move(10000, 10000);
  ASSERT_TRUE(f.Click());
  f.Move(kMm, kMm);
  EXPECT_EQ(f.net.EditTrackEnd(), -1);
  EXPECT_EQ(f.net.GetPointCount(), 0);
}

TEST(NetTrackTest, BackspaceWithTheElbowTakesBackTheLastElbow) {
  Drawing d;
  d.net.EditTrackStart(0, 0, 1, true);
  d.Move(3 * kMm, kMm);
  ASSERT_TRUE(d.Click());
  // From five points back to two: the start and the first elbow corner, now floating.
  ASSERT_EQ(d.net.EditTrackEnd(), 1);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {kMm, kMm, 1}}));
  d.net.EditTrackSetup();
  // From (0, 0) to (4 mm, 2 mm) the elbow is set up again, with a 2 mm diagonal to (2 mm, 2 mm).
  d.Move(4 * kMm, 2 * kMm);
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {2 * kMm, 2 * kMm, 1}, {4 * kMm, 2 * kMm, 1}}));
}

// --- Resuming an existing track ---

TEST(NetTrackTest, ResumingAtAStartReversesTheRunAndLeavingRestoresItsOrderAndPens) {
  Drawing d;
  const int pen2 = d.net.FindOrAddPen(40000);
  d.net.AddTrack(kMm, 0, 0, 0, 1, 1);  // an earlier track keeps its place
  d.net.AddTrack(0, 5 * kMm, kMm, 5 * kMm, 1, 1);
  d.net.AddTrackPoint(kMm, 6 * kMm, 1, pen2);
  d.net.SetCursor(2);
  d.doc.cursor = CPoint(0, 5 * kMm);
  // Cursor 2 is the start of the second track at (0, 5 mm); resuming there reverses that run so
  // its start becomes the floating end.
  d.net.EditTrackStartAtCursor(false);
  EXPECT_TRUE(d.net.IsReversed());
  // Reversing moves each segment's pen to its other end point: pen2 from (1 mm, 6 mm) now sits on
  // (1 mm, 5 mm), and the old end becomes the run start with pen 0.
  EXPECT_EQ(PointsOf(d.net),
            (Pts{{kMm, 0, 0}, {0, 0, 1}, {kMm, 6 * kMm, 0}, {kMm, 5 * kMm, pen2}, {0, 5 * kMm, 1}}));
  // The cursor is on the last index of the reversed run, the old start.
  EXPECT_EQ(d.net.GetCursor(), 4);

  ASSERT_TRUE(d.Click());
  d.Move(-kMm, 4 * kMm);
  d.net.EditTrackDone(false);
  EXPECT_FALSE(d.net.IsReversed());
  // Leaving reverses the run back: the new point (-1 mm, 4 mm) becomes its start, and each old
  // segment has its pen again, pen2 ending at (1 mm, 6 mm).
  EXPECT_EQ(PointsOf(d.net), (Pts{{kMm, 0, 0},
                                  {0, 0, 1},
                                  {-kMm, 4 * kMm, 0},
                                  {0, 5 * kMm, 1},
                                  {kMm, 5 * kMm, 1},
                                  {kMm, 6 * kMm, pen2}}));
  EXPECT_EQ(d.net.GetSelectedCount(), 0);
}

TEST(NetTrackTest, ResumingWithTheElbowInTheMiddleBendsBothNeighbours) {
  Drawing d;
  d.net.AddTrack(0, 0, 4 * kMm, 0, 1, 1);
  d.net.AddTrackPoint(8 * kMm, 0, 1, 1);
  d.net.SetCursor(1);
  d.net.EditTrackStartAtCursor(true);
  // A corner copy on each side of the cursor.
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {0, 0, 1}, {4 * kMm, 0, 1}, {8 * kMm, 0, 1}, {8 * kMm, 0, 1}}));
  EXPECT_EQ(d.net.GetCursor(), 2);
  d.Move(4 * kMm, kMm);
  // Moving the cursor 1 mm up bends both neighbours with a 1 mm diagonal: corners at (1 mm, 1 mm)
  // and (5 mm, 0).
  EXPECT_EQ(PointsOf(d.net),
            (Pts{{0, 0, 0}, {kMm, kMm, 1}, {4 * kMm, kMm, 1}, {5 * kMm, 0, 1}, {8 * kMm, 0, 1}}));
}

TEST(NetTrackTest, ResumingWithTheElbowAfterADiagonalDrawsFromTheOtherSide) {
  // Whether a segment is diagonal does not depend on where the board origin lies: the segment from
  // x = -2 mm to x = 2 mm counts like the same segment moved to the right.
  for (int dx : {0, 10 * kMm}) {
    SCOPED_TRACE(dx);
    CNet net;
    // A 4 mm diagonal up to the cursor point, then 4 mm horizontal.
    net.AddTrack(dx - 2 * kMm, 0, dx + 2 * kMm, 4 * kMm, 1, 1);
    net.AddTrackPoint(dx + 6 * kMm, 4 * kMm, 1, 1);
    net.SetCursor(1);
    net.EditTrackStartAtCursor(true);
    EXPECT_TRUE(net.IsReversed());
    // The run is reversed, so it now starts at its old end (dx + 6 mm, 4 mm).
    EXPECT_EQ(net.GetPointPos(0), CPoint(dx + 6 * kMm, 4 * kMm));
  }
}

TEST(NetTrackTest, LeavingKeepsTheCursorInTheStraightenedRun) {
  // Straightening shortens the run, so the cursor index would land on the next track.
  Drawing d;
  d.net.AddTrack(0, 0, kMm, 0, 1, 1);
  d.net.AddTrackPoint(2 * kMm, 0, 1, 1);
  d.net.AddTrackPoint(3 * kMm, 0, 1, 1);
  d.net.AddTrack(0, 9 * kMm, 0, 8 * kMm, 1, 1);
  d.net.SetCursor(0);
  d.net.EditTrackStartAtCursor(false);
  // Resuming at the run start reverses the four points, putting the cursor on index 3.
  ASSERT_EQ(d.net.GetCursor(), 3);
  d.net.EditTrackDone(false);
  // The collinear middle points at 1 mm and 2 mm are dropped, and the second track keeps its
  // points.
  EXPECT_EQ(PointsOf(d.net), (Pts{{0, 0, 0}, {3 * kMm, 0, 1}, {0, 9 * kMm, 0}, {0, 8 * kMm, 1}}));
  EXPECT_FALSE(d.net.IsReversed());
  EXPECT_LE(d.net.GetCursor(), 1);

  // With Shift held nothing is straightened.
  Drawing e;
  e.net.AddTrack(0, 0, kMm, 0, 1, 1);
  e.net.AddTrackPoint(2 * kMm, 0, 1, 1);
  e.net.EditTrackStart(5 * kMm, 5 * kMm, 1, false);
  e.net.EditTrackDone(true);
  // Three points of the first track plus the two of the new one, with none dropped.
  EXPECT_EQ(e.net.GetPointCount(), 5);
}

TEST(NetTrackTest, ReverseTrackAtCursorKeepsEverySegmentsPenAndTwiceRestores) {
  CNet net;
  const int p2 = net.FindOrAddPen(30000);
  const int p3 = net.FindOrAddPen(40000);
  // The via comes first; pad points show pen -1 in PointsOf.
  net.AddVia(9, 9, 0, 0, false);
  net.AddTrack(0, 0, 10, 0, 1, 1);
  net.AddTrackPoint(20, 0, 1, p2);
  net.AddTrackPoint(30, 0, 1, p3);
  net.SetCursor(2);
  const Pts before = PointsOf(net);
  net.ReverseTrackAtCursor();
  // The run spans indices 1 to 4; each pen moves to the other end of its segment.
  EXPECT_EQ(PointsOf(net), (Pts{{9, 9, -1}, {30, 0, 0}, {20, 0, p3}, {10, 0, p2}, {0, 0, 1}}));
  // Cursor 2 is mirrored inside the run: 1 + 4 - 2 = 3.
  EXPECT_EQ(net.GetCursor(), 3);
  EXPECT_TRUE(net.IsReversed());
  net.ReverseTrackAtCursor();
  EXPECT_EQ(PointsOf(net), before);
  EXPECT_EQ(net.GetCursor(), 2);
  EXPECT_FALSE(net.IsReversed());
  net.SetCursor(0);
  net.ReverseTrackAtCursor();  // a pad point: nothing
  EXPECT_EQ(PointsOf(net), before);
}

TEST(NetTrackTest, StepCursorStopsAtTheEndsAndSwapsWhileReversed) {
  CNet net;
  // An empty net has nowhere to step.
  EXPECT_FALSE(net.StepCursor(true));
  net.AddTrack(0, 0, 10, 0, 1, 1);
  net.AddTrackPoint(20, 0, 1, 1);
  net.SetCursor(1);
  EXPECT_TRUE(net.StepCursor(true));
  EXPECT_EQ(net.GetCursor(), 2);
  // Index 2 is the run's last point, so stepping forward stops.
  EXPECT_FALSE(net.StepCursor(true));
  net.ReverseTrackAtCursor();  // cursor 0, reversed
  EXPECT_FALSE(net.StepCursor(true));  // forward is backward now
  EXPECT_TRUE(net.StepCursor(false));
  EXPECT_EQ(net.GetCursor(), 1);
}

// --- Corners ---

TEST(NetTrackTest, Make45CornerPutsTheDiagonalFirst) {
  struct Case {
    CPoint from, to, corner;
  };
  // Each corner puts the diagonal first, sized by the shorter of |dx| and |dy|: from (300, 100) to
  // (0, 0) the 100-unit diagonal ends at (200, 0); a vertical segment leaves the corner on the
  // start.
  const Case cases[] = {
      {{0, 0}, {300, 100}, {100, 100}},  {{0, 0}, {100, 300}, {100, 100}},   {{0, 0}, {-300, 100}, {-100, 100}},
      {{300, 100}, {0, 0}, {200, 0}},    {{0, 0}, {200, -200}, {200, -200}}, {{5, 5}, {5, 500}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    CNet net;
    // (77, 77) is only a placeholder for point 1, which Make45Corner(2) overwrites.
    net.AddTrack(c.from.x, c.from.y, 77, 77, 1, 1);
    net.AddTrackPoint(c.to.x, c.to.y, 1, 1);
    net.Make45Corner(2);
    EXPECT_EQ(net.GetPointPos(1), c.corner);
  }
  // The start of a track has no elbow before it.
  CNet net;
  net.AddTrack(0, 0, 77, 77, 1, 1);
  // The second AddTrack starts a new run at index 2, so point 1 is left at (77, 77).
  net.AddTrack(300, 100, 400, 100, 1, 1);
  net.Make45Corner(2);
  EXPECT_EQ(net.GetPointPos(1), CPoint(77, 77));
}

TEST(NetTrackTest, SplitSegmentAtNeedsALongSegmentAndAClickAwayFromItsEnds) {
  struct Case {
    const char* name;
    int length;
    int at;
    bool split;
  };
  // The cases show a split needs a segment longer than 1 mm and a click at least min(1.27 mm, a
  // quarter of the length) from each end: 1.27 mm for 10 mm, 1 mm for 4 mm.
  const Case cases[] = {
      {"10 mm, 1 mm from the start", 10 * kMm, kMm, false},
      {"10 mm, 2 mm from both ends", 10 * kMm, 2 * kMm, true},
      {"10 mm, 1.27 mm from the end", 10 * kMm, 10 * kMm - 127000, true},
      {"10 mm, just inside 1.27 mm", 10 * kMm, 10 * kMm - 126999, false},
      {"4 mm, a quarter in", 4 * kMm, kMm, true},
      {"4 mm, just inside a quarter", 4 * kMm, kMm - 1, false},
      {"exactly 1 mm", kMm, kMm / 2, false},
      {"0.9 mm", 90000, 45000, false},
  };
  for (bool mode45 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (mode45 ? ", elbow" : ""));
      FakeNetDocument doc;
      doc.penStyle45 = mode45;
      CNet net;
      const int pen = net.FindOrAddPen(30000);
      net.AddTrack(0, 0, c.length, 0, 4, pen);
      EXPECT_EQ(net.SplitSegmentAt(&doc, 1, c.at, 0), c.split);
      Pts expected = {{0, 0, 0}, {c.length, 0, pen}};
      if (c.split) {
        expected.insert(expected.begin() + 1, {c.at, 0, pen});
        // With the elbow style the split point is inserted twice, as a corner copy.
        if (mode45) expected.insert(expected.begin() + 1, {c.at, 0, pen});
      }
      EXPECT_EQ(PointsOf(net), expected);
      // Inserted points keep the segment's layer 4.
      for (int i = 0; i < net.GetPointCount(); ++i) EXPECT_EQ(net.GetPointLayer(i), 4);
    }
  }
}

// --- Screen updates ---

TEST(NetTrackTest, EditScreenRectCoversTheCursorsNeighboursAndClearance) {
  FakeNetDocument doc;
  // At zoom 1000 a screen coordinate is (units + scroll) / 1000: x 100000 maps to 101 and y 50000
  // to 52.
  doc.zoom = 1000;
  doc.scroll = CPoint(1000, 2000);
  CNet net;  // pen 1 is 0.2 mm, minimum space 0.2 mm: a reach of 60 / 2 = 30 pixels
  net.AddTrack(0, 0, 100000, 0, 1, 1);
  net.AddTrackPoint(100000, 50000, 1, 1);
  net.AddVia(0, 0, 0, 0, false);
  struct Case {
    int cursor;
    CRect rect;
  };
  const Case cases[] = {
      {1, CRect(1 - 30, 2 - 30, 101 + 30 + 2, 52 + 30 + 2)},  // inside: both neighbours
      {0, CRect(1 - 30, 2 - 30, 101 + 30 + 2, 2 + 30 + 2)},   // the start: it and the next
      {2, CRect(101 - 30, 2 - 30, 101 + 30 + 2, 52 + 30 + 2)},
      {3, CRect(0, 0, 1, 1)},  // a pad point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    net.SetCursor(c.cursor);
    EXPECT_EQ(net.GetEditScreenRect(&doc), c.rect);
  }
}

TEST(NetTrackTest, DrawEditTrackMergesTheFloatingSegmentsOverTheirClearance) {
  FakeNetDocument doc;
  doc.zoom = 1000;
  CNet net;
  // Elbow on layer 3; the cursor (300000, 100000) puts the corner at (100000, 100000), drawn as
  // (100, 100) at zoom 1000.
  net.EditTrackStart(0, 0, 3, true);
  doc.cursor = CPoint(300000, 100000);
  net.EditTrackFinish(&doc);

  RecordingDC dc;
  net.DrawEditTrack(dc, &doc);
  std::vector<DcRecord> lines;
  for (const DcRecord& r : dc.Records()) {
    if (r.op == DcOp::LineTo) lines.push_back(r);
  }
  ASSERT_EQ(lines.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[k].rop, R2_MERGEPEN);
  // Clearance first, grey and wider, then the track in the layer's highlight colour.
  for (int k : {0, 1}) {
    EXPECT_EQ(lines[k].pen.color, 0x808080u);
    // 60 pixels: the 20000 pen plus 20000 clearance on each side, divided by the zoom of 1000.
    EXPECT_EQ(lines[k].pen.width, 60);
  }
  for (int k : {2, 3}) {
    EXPECT_EQ(lines[k].pen.color, doc.GetLayerColor(1, 3));
    EXPECT_EQ(lines[k].pen.width, 20);
  }
  EXPECT_EQ(lines[2].points, (std::vector<CPoint>{{0, 0}, {100, 100}}));
  EXPECT_EQ(lines[3].points, (std::vector<CPoint>{{100, 100}, {300, 100}}));
  // The raster operation is set back to R2_COPYPEN after drawing.
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

  // While the autorouter holds a path there is no clearance.
  doc.routerPathCount = 5;
  RecordingDC dc2;
  net.DrawEditTrack(dc2, &doc);
  int count = 0;
  for (const DcRecord& r : dc2.Records()) count += r.op == DcOp::LineTo;
  // Only the two track lines are drawn, with no clearance pass.
  EXPECT_EQ(count, 2);
}

}  // namespace net_track_test
