// The track tools driven by scripted clicks, mouse moves and keys on a small design: the resulting
// copper, the edit state, undo, and what the tools ask of the view.
#include "edit/TrackTool.h"

#include <gtest/gtest.h>

#include "CopperToolFixture.h"
#include "core/CommandIds.h"
#include "nets/NetErrorRec.h"

namespace track_tool_test {

using TrackToolTest = CopperToolTest;
constexpr int M = CopperToolTest::kMm;

// Sends TrackTool's handlers the cursor updates the board view would make. It holds references, so
// a Driver must be made again whenever the test replaces the view or the document.
class Driver {
 public:
  Driver(ScriptedToolView& view, CKyraxDoc& doc) : view_(view), doc_(doc) {}
  // Moves first, so the mouse-move handler has seen the point. The move origin is then set to the
  // click point, and the space-bar handler stands in for the click; shift is passed through.
  void Click(int x, int y, bool shift = false) {
    Move(x, y);
    doc_.SetMoveOrigin();
    TrackTool::EditTrackOnSpaceBarDown(view_, shift);
  }
  // The cursor and the raw mouse are set to the same point with no snapping, and the previous
  // cursor is kept for the handler.
  void Move(int x, int y) {
    doc_.m_ptPrevCursor = doc_.m_ptCursor;
    doc_.m_ptCursor = CPoint(x, y);
    doc_.m_ptMouseRaw = CPoint(x, y);
    TrackTool::EditTrackOnMouseMove(view_);
  }
  // Keys are virtual key codes: 13 Enter, 27 Esc, 46 Delete.
  void Key(int key) { TrackTool::EditTrackOnKeyDown(view_, key, false); }
  // Add from (10, 10) with a corner at (20, 10); the floating end left at (20, 20).
  void DrawCornerTrack() {
    Click(10 * CopperToolTest::kMm, 10 * CopperToolTest::kMm);
    Move(20 * CopperToolTest::kMm, 10 * CopperToolTest::kMm);
    Click(20 * CopperToolTest::kMm, 10 * CopperToolTest::kMm);
    Move(20 * CopperToolTest::kMm, 20 * CopperToolTest::kMm);
  }
  // Characters go to the char handler: 8 is Backspace, 'v' a via.
  void Char(int ch) { TrackTool::EditTrackOnChar(view_, ch, false); }

 private:
  ScriptedToolView& view_;
  CKyraxDoc& doc_;
};

TEST_F(TrackToolTest, AddDrawsCornersWhereClickedAndEndsOnEnter) {
  struct Case {
    const char* name;
    bool mode45;
    std::vector<Pt> expected;
  };
  const Case cases[] = {
      {"straight segments", false, {{10 * M, 10 * M, 1, 0}, {20 * M, 10 * M, 1, 1}, {30 * M, 20 * M, 1, 1}}},
      // From the fixed corner (20, 10) the elbow to (30, 20) is all diagonal.
      {"45-degree elbows", true, {{10 * M, 10 * M, 1, 0}, {20 * M, 10 * M, 1, 1}, {30 * M, 20 * M, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Points are cleared and the tool and Driver are made again for each case, so cases don't add
    // to each other's tracks.
    Net(0).RemoveAll();
    doc->m_bPenstyle45 = c.mode45;
    Tool(ID_TRACKS_ADD);
    Driver d(*view, *doc);
    d.Click(10 * M, 10 * M);
    EXPECT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
    // Right after the first click, 45-degree mode holds the start and two floating points for the
    // elbow; straight mode holds the start and one.
    EXPECT_EQ(Net(0).GetPointCount(), c.mode45 ? 3 : 2);
    d.Move(20 * M, 10 * M);
    d.Click(20 * M, 10 * M);
    d.Move(30 * M, 20 * M);
    d.Key(13);
    EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
    EXPECT_EQ(Points(0), c.expected);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Nets().GetSelCount(), 0);
    EXPECT_FALSE(Nets().HasEditCopy());
  }
}

// 30000 units is 0.3 mm, so the click lies inside the pin but off its centre. That tells snapping
// (start at the centre) apart from Shift (start at the cursor).
TEST_F(TrackToolTest, AddStartsOnThePinUnderTheCursorOrAtTheCursorWithShift) {
  struct Case {
    const char* name;
    CPoint click;
    bool shift;
    int net;
    CPoint start;
  };
  AddComponent(20 * M, 20 * M, 0);
  const int a = Nets().AddNet("A");
  AddComponent(30 * M, 30 * M, a);
  const Case cases[] = {
      {"empty board: net 0 at the cursor", {5 * M, 5 * M}, false, 0, {5 * M, 5 * M}},
      {"pin of net A: its centre", {30 * M + 30000, 30 * M}, false, a, {30 * M, 30 * M}},
      {"Shift on the pin: the cursor", {30 * M + 30000, 30 * M}, true, a, {30 * M + 30000, 30 * M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tool(ID_TRACKS_ADD);
    Driver d(*view, *doc);
    d.Click(c.click.x, c.click.y, c.shift);
    ASSERT_EQ(Nets().GetCurNetIndex(), c.net);
    EXPECT_EQ(Net(c.net).GetPointPos(0), c.start);
    // Esc with no corner fixed leaves none of the track's points, which also clears the way for
    // the next case.
    d.Key(27);
    EXPECT_EQ(Net(c.net).GetPointCount(), 0);
  }
}

TEST_F(TrackToolTest, EndingOnAPinOfTheNetSnapsOntoItAndConnectsThePins) {
  const int a = Nets().AddNet("A");
  AddComponent(10 * M, 10 * M, a);
  AddComponent(30 * M, 10 * M, a);
  // The sub-nets are built so that GetToDo reports on the two unjoined pins before any track
  // exists.
  Net(a).BuildSubNets(doc.get());
  ASSERT_EQ(Net(a).GetToDo(), 2);  // no two pins joined: each counts
  Nets().BuildToDoList();
  ASSERT_EQ(Nets().GetToDoLines().size(), 1u);

  Tool(ID_TRACKS_ADD);
  Driver d(*view, *doc);
  // Starts 0.2 mm off the first pin. The end is clicked 0.4 mm right and 0.3 mm up of the second
  // pin's centre, and both ends land on the centres.
  d.Click(10 * M + 20000, 10 * M);
  d.Move(30 * M + 40000, 10 * M + 30000);
  d.Click(30 * M + 40000, 10 * M + 30000);  // on the second pin: the track ends there

  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Points(a), (std::vector<Pt>{{10 * M, 10 * M, 1, 0}, {30 * M, 10 * M, 1, 1}}));
  EXPECT_EQ(Net(a).GetToDo(), 0);
  EXPECT_TRUE(Nets().GetToDoLines().empty());
}

TEST_F(TrackToolTest, EscRestoresTheNetExactlyAndEditMovesACornerGrabbedInASegment) {
  const int a = Nets().AddNet("A");
  AddTrack(a, {{10 * M, 10 * M}, {30 * M, 10 * M}});
  const std::vector<Pt> before = Points(a);
  Tool(ID_TRACKS_EDIT);
  Driver d(*view, *doc);

  // Grabbing mid-segment inserts a corner at index 1, between the two ends, and that corner
  // follows the mouse.
  d.Click(20 * M, 10 * M);  // grabs the middle: a new corner follows the mouse
  ASSERT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  d.Move(20 * M, 15 * M);
  EXPECT_EQ(Net(a).GetPointPos(1), CPoint(20 * M, 15 * M));
  d.Key(27);
  EXPECT_EQ(Points(a), before);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);

  d.Click(20 * M, 10 * M);
  d.Move(20 * M, 15 * M);
  // The second run shows that one click fixes the inserted corner and returns the tool to ready,
  // leaving three points.
  d.Click(20 * M, 15 * M);  // the corner is put down and the edit ends
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Points(a), (std::vector<Pt>{{10 * M, 10 * M, 1, 0}, {20 * M, 15 * M, 1, 1}, {30 * M, 10 * M, 1, 1}}));
}

// In a schematic, Edit on a pin of no net founds a net for it and draws the wire from the pin.
TEST_F(TrackToolTest, EditOnAPinOfNoNetInASchematicFoundsANet) {
  doc->m_nDesignKind = 3;
  const int c = AddComponent(10 * M, 10 * M, 0);
  const int count = Nets().GetSize();
  const int undo = doc->GetUndoCount();
  Tool(ID_TRACKS_EDIT);
  Driver d(*view, *doc);
  d.Click(10 * M + 10000, 10 * M);
  ASSERT_EQ(Nets().GetSize(), count + 1);
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);  // one step: the net and the wire go together
  // The new net is appended, so its index is the net count before the click.
  const int n = count;
  EXPECT_EQ(Nets().GetCurNetIndex(), n);
  EXPECT_EQ(Net(n).GetName(), Nets().GetNetName(n));
  EXPECT_EQ(doc->m_pComponents->GetPadNet(c, 0), n);
  EXPECT_EQ(Net(n).GetPinCount(), 1);
  EXPECT_EQ(Net(0).GetPinCount(), 0);
  // The schematic net's pen widths are 0, 1, 2 and 3 mm in units.
  EXPECT_EQ(Net(n).GetPenTable(), (std::vector<uint32_t>{0, 100000, 200000, 300000}));
  EXPECT_EQ(Net(n).GetPointPos(0), CPoint(10 * M, 10 * M));
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);

  // Nothing there in a schematic: no wire at all.
  d.Key(27);
  // A click on empty space in a schematic starts no wire, so the tool stays ready.
  d.Click(40 * M, 40 * M);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
}

TEST_F(TrackToolTest, UndoTakesBackTheWholeTrackAndRedoBringsItBack) {
  Tool(ID_TRACKS_ADD);
  Driver d(*view, *doc);
  d.DrawCornerTrack();
  d.Key(13);
  const std::vector<Pt> drawn = Points(0);
  ASSERT_EQ(drawn.size(), 3u);

  // The whole three-point track was added as one undo step, so a single Undo empties net 0.
  doc->Undo();
  EXPECT_EQ(Net(0).GetPointCount(), 0);
  doc->Redo();
  EXPECT_EQ(Points(0), drawn);
}

TEST_F(TrackToolTest, BackspaceTakesBackTheFloatingEndOrTheWholeNewTrack) {
  Tool(ID_TRACKS_ADD);
  Driver d(*view, *doc);
  d.DrawCornerTrack();
  // Backspace drops the floating end (20, 20), and the cursor goes back to the last fixed corner.
  d.Char(8);
  // The corner at (20, 10) stays and drawing goes on from it.
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  EXPECT_EQ(Points(0), (std::vector<Pt>{{10 * M, 10 * M, 1, 0}, {20 * M, 10 * M, 1, 1}}));
  EXPECT_EQ(doc->m_ptCursor, CPoint(20 * M, 10 * M));
  d.Key(27);

  // With only the start point fixed, Backspace removes the whole track and discards the net's edit
  // copy.
  d.Click(40 * M, 40 * M);
  d.Char(8);  // nothing was fixed: the track vanishes and the tool is ready again
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Net(0).GetPointCount(), 0);
  EXPECT_FALSE(Nets().HasEditCopy());
}

// Esc while adding a track keeps the corners fixed by clicks and drops only the segment under the
// pointer, in both pen styles; with no corner fixed nothing of the track is left.
TEST_F(TrackToolTest, EscWhileAddingDropsOnlyTheSegmentUnderThePointer) {
  for (const bool mode45 : {false, true}) {
    SCOPED_TRACE(mode45 ? "45-degree elbows" : "straight segments");
    // Net 0 is cleared on each pass, so the 45-degree pass starts from an empty net.
    Net(0).RemoveAll();
    doc->m_bPenstyle45 = mode45;
    Tool(ID_TRACKS_ADD);
    Driver d(*view, *doc);
    d.DrawCornerTrack();
    // The pointer moves on past (20, 20) before Esc, so only the floating segment differs from
    // what was fixed.
    d.Move(30 * M, 25 * M);
    d.Key(27);
    EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
    EXPECT_EQ(Points(0), (std::vector<Pt>{{10 * M, 10 * M, 1, 0}, {20 * M, 10 * M, 1, 1}}));
    EXPECT_FALSE(Nets().HasEditCopy());
    EXPECT_EQ(Nets().GetSelCount(), 0);

    d.Click(40 * M, 40 * M);
    d.Move(45 * M, 30 * M);
    d.Key(27);
    EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
    // Both points are from the first track; the second one, begun at (40, 40) with no corner
    // fixed, leaves nothing.
    EXPECT_EQ(Net(0).GetPointCount(), 2);
  }
}

TEST_F(TrackToolTest, DeleteWhileDrawingRemovesTheWholeTrackOnly) {
  // A track already on net 0; Delete must take only the new track on the same net.
  AddTrack(0, {{5 * M, 40 * M}, {15 * M, 40 * M}});
  Tool(ID_TRACKS_ADD);
  Driver d(*view, *doc);
  d.Click(10 * M, 10 * M);
  d.Move(20 * M, 10 * M);
  d.Click(20 * M, 10 * M);
  d.Key(46);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Points(0), (std::vector<Pt>{{5 * M, 40 * M, 1, 0}, {15 * M, 40 * M, 1, 1}}));
}

TEST_F(TrackToolTest, ChangeWidthGivesTheTrackNet0sCurrentPenWidth) {
  const int a = Nets().AddNet("A");
  AddTrack(a, {{10 * M, 10 * M}, {30 * M, 10 * M}});
  // The 0.5 mm pen must already be in net 0's pen table at an index above 0; the tool takes net
  // 0's current pen.
  const int wide = Net(0).FindPen(MmToUnits(0.5));
  ASSERT_GT(wide, 0);
  Net(0).SetCurPen(wide);
  Nets().SetCurNet(a);
  Tool(ID_TRACKS_CHANGE_WIDTH);
  // Net A is made current again after the tool is chosen, so the click starts with A current;
  // afterwards net 0 is current.
  Nets().SetCurNet(a);
  Driver d(*view, *doc);
  d.Click(20 * M, 10 * M);
  EXPECT_EQ(Net(a).GetPointPenWidth(1), MmToUnits(0.5));
  EXPECT_EQ(Nets().GetCurNetIndex(), 0);
  EXPECT_EQ(Nets().GetSelCount(), 0);
  // The width change is one undo step; Undo puts segment 1 back to the default width.
  doc->Undo();
  EXPECT_EQ(Nets().GetNet(a)->GetPointPenWidth(1), CNet::kDefaultPenWidth);
}

TEST_F(TrackToolTest, CopyLeavesACopyAtEachClickAndEndModeDropsTheOneFollowing) {
  const int a = Nets().AddNet("A");
  AddTrack(a, {{10 * M, 10 * M}, {20 * M, 10 * M}});
  Tool(ID_TRACKS_COPY);
  Driver d(*view, *doc);
  // Grabs the track at its middle. The click 10 mm lower leaves a copy shifted by (0, 10 mm), from
  // (10, 20) to (20, 20); the copy still following at y 30 is dropped by EndMode.
  d.Click(15 * M, 10 * M);
  ASSERT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  d.Move(15 * M, 20 * M);
  d.Click(15 * M, 20 * M);
  d.Move(15 * M, 30 * M);
  TrackTool::EditTrackEndMode(*view, false);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Points(a), (std::vector<Pt>{{10 * M, 10 * M, 1, 0},
                                        {20 * M, 10 * M, 1, 1},
                                        {10 * M, 20 * M, 1, 0},
                                        {20 * M, 20 * M, 1, 1}}));
  EXPECT_EQ(Nets().GetSelCount(), 0);
}

TEST_F(TrackToolTest, DeleteToolsRemoveTheClickedTrackOrSegment) {
  struct Case {
    const char* name;
    unsigned tool;
    std::vector<Pt> left;
  };
  const Case cases[] = {
      {"Delete Tracks", ID_TRACKS_DELETE, {{5 * M, 40 * M, 1, 0}, {15 * M, 40 * M, 1, 1}}},
      {"Delete Segments",
       ID_TRACKS_DELETE_SEGMENTS,
       {{20 * M, 10 * M, 1, 0}, {30 * M, 10 * M, 1, 1}, {5 * M, 40 * M, 1, 0}, {15 * M, 40 * M, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net(0).RemoveAll();
    AddTrack(0, {{10 * M, 10 * M}, {20 * M, 10 * M}, {30 * M, 10 * M}});
    AddTrack(0, {{5 * M, 40 * M}, {15 * M, 40 * M}});
    Tool(c.tool);
    Driver d(*view, *doc);
    // (14, 10) lies on the first segment, from 10 to 20 mm. Delete Tracks removes the whole
    // three-point track; Delete Segments leaves (20, 10) to (30, 10) as a two-point track.
    d.Click(14 * M, 10 * M);
    EXPECT_EQ(Points(0), c.left);
    doc->Undo();
    // Undo brings back all 5 points: 3 from the first track and 2 from the second.
    EXPECT_EQ(Nets().GetNet(0)->GetPointCount(), 5);
  }
}

// A click on a track of another net than the current one deletes there too: the net it is on
// becomes current, and the status line names it.
TEST_F(TrackToolTest, DeleteToolsTakeTheClickedTrackOfAnyNet) {
  struct Case {
    const char* name;
    unsigned tool;
    std::vector<Pt> left;
  };
  const Case cases[] = {
      {"Delete Tracks", ID_TRACKS_DELETE, {}},
      {"Delete Segments", ID_TRACKS_DELETE_SEGMENTS, {{20 * M, 10 * M, 1, 0}, {30 * M, 10 * M, 1, 1}}},
  };
  const int a = Nets().AddNet("A");
  const int b = Nets().AddNet("B");
  AddTrack(b, {{5 * M, 40 * M}, {15 * M, 40 * M}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net(a).RemoveAll();
    AddTrack(a, {{10 * M, 10 * M}, {20 * M, 10 * M}, {30 * M, 10 * M}});
    // Net B is current before each click, so only the hit test can pick net A.
    Nets().SetCurNet(b);
    Tool(c.tool);
    Driver d(*view, *doc);
    d.Click(14 * M, 10 * M);
    EXPECT_EQ(Points(a), c.left);
    EXPECT_EQ(Nets().GetCurNetIndex(), a);
    EXPECT_NE(doc->m_strStatus.find("A"), std::string::npos) << doc->m_strStatus;
    // B's track lies away from the click and keeps both its points.
    EXPECT_EQ(Net(b).GetPointCount(), 2);
  }
}

TEST_F(TrackToolTest, VWhileDrawingPlacesAViaAndGoesOnOnTheOtherSide) {
  const int a = Nets().AddNet("A");
  AddComponent(10 * M, 10 * M, a);
  Tool(ID_TRACKS_ADD);
  Driver d(*view, *doc);
  // Starts on the pin of net A, so the track belongs to A and goes on after the via on A as well.
  d.Click(10 * M, 10 * M);
  d.Move(20 * M, 10 * M);
  // 'v' at the floating end (20, 10) fixes it and adds a via record there, whose layer field is
  // minus the fixture's viaStack. Drawing goes on from the same point on layer 2.
  d.Char('v');
  EXPECT_EQ(doc->GetCurLayer(), 2);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  d.Move(20 * M, 20 * M);
  d.Key(13);
  EXPECT_EQ(Points(a), (std::vector<Pt>{{10 * M, 10 * M, 1, 0},
                                        {20 * M, 10 * M, 1, 1},
                                        {20 * M, 10 * M, -viaStack, 0},
                                        {20 * M, 10 * M, 2, 0},
                                        {20 * M, 20 * M, 2, 1}}));
}

TEST_F(TrackToolTest, OnlineCheckListsACrossingOnTheSameLayerOnly) {
  for (int layer : {1, 2}) {
    SCOPED_TRACE(layer);
    // A new document for each layer; the view is made again right after, since the old one
    // referred to the document just replaced.
    doc = MakeDoc();
    doc->SetBoardRect(0, 0, 50 * M, 50 * M);
    doc->SetCurLayer(1);
    view = std::make_unique<ScriptedToolView>(*doc);
    doc->SetDrcActive(true);
    const int a = Nets().AddNet("A");
    const int b = Nets().AddNet("B");
    AddTrack(a, {{10 * M, 20 * M}, {12 * M, 20 * M}});
    // B runs vertically at x 20 from y 10 to 30 on the layer under test. A's extension from (12,
    // 20) to (30, 20) crosses it at (20, 20).
    AddTrack(b, {{20 * M, 10 * M}, {20 * M, 30 * M}}, layer);
    Tool(ID_TRACKS_ADD);
    Driver d(*view, *doc);
    d.Click(12 * M, 20 * M);  // on A's track end
    ASSERT_EQ(Nets().GetCurNetIndex(), a);
    d.Move(30 * M, 20 * M);
    d.Key(13);
    if (layer == 1) {
      // Only when B is on layer 1, the layer A is drawn on, is exactly one track-to-track error
      // listed.
      ASSERT_EQ(Nets().GetErrorCount(), 1);
      const CNetErrorRec& e = Nets().GetError(0);
      EXPECT_EQ(e.layer, 1);
      EXPECT_EQ(e.netA, a);
      EXPECT_EQ(e.objectA, "Track");
      EXPECT_EQ(e.netB, b);
      EXPECT_EQ(e.objectB, "Track");
    } else {
      EXPECT_EQ(Nets().GetErrorCount(), 0);
    }
  }
}

TEST_F(TrackToolTest, ContextMenuOffersTheToolsWhenReadyAndEndModeWhileDrawing) {
  Tool(ID_TRACKS_ADD);
  RecordedMenu ready;
  TrackTool::EditTrackOnContextMenu(*view, ready);
  ASSERT_GE(ready.items.size(), 4u);
  // In the ready menu, the pen width item comes second and Add Tracks fourth.
  EXPECT_EQ(ready.items[1], ID_SETTINGS_PEN_WIDTH);
  EXPECT_EQ(ready.items[3], ID_TRACKS_ADD);
  EXPECT_EQ(ready.items.back(), CKyraxDoc::kToolPinSwap);  // Pinswapping closes the list
  // Pad order is the third item from the end, two places before the pin-swap item.
  EXPECT_EQ(ready.items[ready.items.size() - 3], ID_PADS_SET_ORDER);

  Driver d(*view, *doc);
  // Once drawing, the menu holds only End Mode and two further fixed ids.
  d.Click(10 * M, 10 * M);
  RecordedMenu drawing;
  TrackTool::EditTrackOnContextMenu(*view, drawing);
  EXPECT_EQ(drawing.items, (std::vector<unsigned>{ID_EDIT_END_MODE, 33115u, 33102u}));
}

TEST_F(TrackToolTest, ReadyKeysSendTheirCommandsAndEscGoesIdle) {
  Tool(ID_TRACKS_ADD);
  // 'e', 'm', 's' and 't' each report handled and send their command, in that order.
  for (int ch : {'e', 'm', 's', 't'}) EXPECT_TRUE(TrackTool::EditTrackOnChar(*view, ch, false));
  EXPECT_EQ(view->commands,
            (std::vector<unsigned>{ID_TRACKS_EDIT, ID_COMP_MOVE_ROTATE, ID_PADS_ADD_MANUALLY, ID_TRACKS_ADD}));
  // An unbound character reports unhandled and sends nothing.
  EXPECT_FALSE(TrackTool::EditTrackOnChar(*view, ';', false));
  // Esc in the ready state asks the view for the idle mode once.
  TrackTool::EditTrackOnKeyDown(*view, 27, false);
  EXPECT_EQ(view->modes, (std::vector<unsigned>{ID_VIEW_IDLE}));
}

}  // namespace track_tool_test
