// The pads tools and Add or Remove Via driven by scripted clicks and keys: where pads and vias
// may go, which net they join, and what the tools do to the pads that are there.
#include "edit/PadTool.h"

#include <gtest/gtest.h>

#include <functional>

#include "CopperToolFixture.h"
#include "core/CommandIds.h"

namespace pad_tool_test {

using PadToolTest = CopperToolTest;
// One millimetre in board units (100000), so 20 * M is 20 mm.
constexpr int M = CopperToolTest::kMm;

// Calls the pad tool's static handlers directly on one view and document. Click puts the mouse at
// a point and then runs the space-bar handler, which stands in for a click. Move puts the mouse at
// a point and then runs the mouse-move handler.
class PadDriver {
 public:
  PadDriver(ScriptedToolView& view, CKyraxDoc& doc) : view_(view), doc_(doc) {}
  // Stores the old cursor as the previous one, then sets both the snapped and the raw point, the
  // same order as the fixture's MoveTo.
  void At(int x, int y) {
    doc_.m_ptPrevCursor = doc_.m_ptCursor;
    doc_.m_ptCursor = CPoint(x, y);
    doc_.m_ptMouseRaw = CPoint(x, y);
  }
  void Click(int x, int y) {
    At(x, y);
    PadTool::EditPadOnSpaceBarDown(view_);
  }
  void Move(int x, int y) {
    At(x, y);
    PadTool::EditPadOnMouseMove(view_);
  }

 private:
  ScriptedToolView& view_;
  CKyraxDoc& doc_;
};

// Where the vias of a net are.
std::vector<CPoint> PadPoints(const CNet& net) {
  // Only pad points are kept, in the net's own order, so tests can check the last one added and
  // the order Set Pad Order leaves.
  std::vector<CPoint> out;
  for (const NetRec& r : net.GetPoints())
    if (r.IsPadPoint()) out.emplace_back(r.x, r.y);
  return out;
}

TEST_F(PadToolTest, AViaJoinsTheNetItTouchesAndKeepsClearOfDrillsAndOtherNets) {
  struct Case {
    const char* name;
    bool drc;
    bool trackA;     // a track of net A runs under (20, 20)
    bool viaNearby;  // a via of A with its drill 0.6 mm from (20, 20)
    bool trackB;     // a track of B passes 0.1 mm from the new via's pad
    int joins;       // -1: refused
  };
  const Case cases[] = {
      {"empty board, check off: net 0", false, false, false, false, 0},
      {"empty board, check on: refused", true, false, false, false, -1},
      {"on a track of A: joins A", true, true, false, false, 1},
      {"drills overlap, even of the same net: refused", false, true, true, false, -1},
      {"B within its minimum space, check on: refused", true, true, false, true, -1},
      {"B near but clear of copper, check off: joins A", false, true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh document, so nets, undo history and the DRC setting do not carry
    // over. The view is rebuilt too, because it holds a reference to the document it was made
    // with.
    doc = MakeDoc();
    CPadStackArray& ps = doc->m_pCacheLib->GetPadStacks();
    viaStack = ps.AddPadStack("VIA1", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5), MmToUnits(0.6), 0,
                              CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
    ps.SetDefaultPadStack(CPadStack::kUsageVia, viaStack);
    ps.UpdateLayerMasks();
    doc->SetBoardRect(0, 0, 50 * M, 50 * M);
    doc->SetCurLayer(1);
    doc->SetDrcActive(c.drc);
    view = std::make_unique<ScriptedToolView>(*doc);
    if (c.trackA) {
      const int a = Nets().AddNet("A");
      AddTrack(a, {{10 * M, 20 * M}, {30 * M, 20 * M}});
      if (c.viaNearby) {
        Net(a).AddVia(20 * M + 60000, 20 * M, viaStack, 0, false);
        Net(a).CalcBoundingBox(doc.get());
      }
    }
    if (c.trackB) AddTrack(Nets().AddNet("B"), {{10 * M, 20 * M + 70000}, {30 * M, 20 * M + 70000}});
    // A refused case (joins -1) has no net to count, so its count stays 0.
    const size_t padsBefore = c.joins >= 0 ? PadPoints(Net(c.joins)).size() : 0;
    // A placed via must add exactly one undo step, and a refused one none.
    const int undoBefore = doc->GetUndoCount();
    Tool(ID_TRACKS_ADD_REMOVE_VIA);
    MoveTo(20 * M, 20 * M);
    // Its result is true when it either places or removes a via, as the removal test below also
    // relies on.
    const bool placed = PadTool::AddOrRemoveVia(*view);
    EXPECT_EQ(placed, c.joins >= 0);
    if (c.joins >= 0) {
      EXPECT_EQ(PadPoints(Net(c.joins)).size(), padsBefore + 1);
      EXPECT_EQ(PadPoints(Net(c.joins)).back(), CPoint(20 * M, 20 * M));
      EXPECT_EQ(doc->GetUndoCount(), undoBefore + 1);
    } else {
      EXPECT_EQ(doc->GetUndoCount(), undoBefore);
    }
  }
}

// The pin of a component moved since its net's box was made still keeps the via away.
TEST_F(PadToolTest, AViaKeepsClearOfAPinMovedSinceTheBoxesWereMade) {
  // AddComponent builds the net boxes before the move, so the boxes still show the pin at (40,
  // 40).
  const int a = Nets().AddNet("A");
  const int c = AddComponent(40 * M, 40 * M, a);
  doc->m_pComponents->MoveBy(c, -20 * M, -20 * M);  // the pin is now at (20, 20)
  Tool(ID_TRACKS_ADD_REMOVE_VIA);
  // The pin drill (0.8 mm) and via drill (0.6 mm) have radii summing to 0.7 mm, more than the 0.5
  // mm between the centres.
  MoveTo(20 * M + 50000, 20 * M);  // drills 0.5 mm apart
  EXPECT_FALSE(PadTool::AddOrRemoveVia(*view));
  // Net 0 is where a via touching no track lands, as in the first case of the test above.
  EXPECT_TRUE(PadPoints(Net(0)).empty());
}

TEST_F(PadToolTest, AViaUnderTheMouseIsRemovedAndUndoBringsItBack) {
  const int a = Nets().AddNet("A");
  AddComponent(10 * M, 10 * M, a);
  AddComponent(30 * M, 10 * M, a);
  AddTrack(a, {{10 * M, 10 * M}, {20 * M, 10 * M}});
  // The second track is on layer 2, so only the via at (20, 10) joins the two pads; GetToDo is 0
  // while it stands.
  AddTrack(a, {{20 * M, 10 * M}, {30 * M, 10 * M}}, 2);
  Net(a).AddVia(20 * M, 10 * M, viaStack, 0, false);
  Net(a).CalcBoundingBox(doc.get());
  Net(a).BuildSubNets(doc.get());
  ASSERT_EQ(Net(a).GetToDo(), 0);

  Tool(ID_TRACKS_ADD_REMOVE_VIA);
  // The mouse is 0.2 mm off the via's centre and still picks it; the cursor then snaps to the
  // centre.
  MoveTo(20 * M + 20000, 10 * M);
  ASSERT_TRUE(PadTool::AddOrRemoveVia(*view));
  EXPECT_TRUE(PadPoints(Net(a)).empty());
  EXPECT_EQ(Net(a).GetToDo(), 2);  // the two sides no longer join
  EXPECT_EQ(doc->m_ptCursor, CPoint(20 * M, 10 * M));
  doc->Undo();
  EXPECT_EQ(PadPoints(Net(a)), (std::vector<CPoint>{{20 * M, 10 * M}}));
}

TEST_F(PadToolTest, AddManuallyPlacesTheCurrentPadOnlyWhereItMayGo) {
  Tool(ID_PADS_ADD_MANUALLY);
  // 90000 is a quarter turn in these units: F2 below steps 0 to 90000 and 270000 back to 0.
  doc->m_nPadRotation = 90000;
  PadDriver d(*view, *doc);
  d.Click(20 * M, 20 * M);
  ASSERT_EQ(PadPoints(Net(0)), (std::vector<CPoint>{{20 * M, 20 * M}}));
  EXPECT_EQ(Net(0).GetPoint(0).GetPadStack(), padStack);
  EXPECT_EQ(Net(0).GetPointRotation(0), 90000);
  const int undo = doc->GetUndoCount();
  // Both general pads have 0.5 mm drills, so pads 0.5 mm apart are refused, and the refusal leaves
  // no undo step.
  d.Click(20 * M + 50000, 20 * M);  // drills 0.5 mm apart
  EXPECT_EQ(PadPoints(Net(0)).size(), 1u);
  EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(PadToolTest, F2TurnsThePadRotationToTheNextQuarter) {
  // 45000 rounds up to the next quarter, and 270000 and 350000 both wrap to 0; 113 is the F2 key
  // code.
  const std::pair<int, int> cases[] = {{0, 90000}, {45000, 90000}, {270000, 0}, {350000, 0}};
  Tool(ID_PADS_ADD_MANUALLY);
  for (const auto& [from, to] : cases) {
    doc->m_nPadRotation = from;
    PadTool::EditPadOnKeyDown(*view, 113);
    EXPECT_EQ(doc->m_nPadRotation, to) << from;
  }
}

TEST_F(PadToolTest, SetPadOrderSaysReadyAfterTheLastButOnePad) {
  // Four pads at x = 10, 15, 20 and 25 mm, added in that order.
  for (int i = 0; i < 4; ++i) Net(0).AddVia((10 + 5 * i) * M, 10 * M, padStack, 0, false);
  Net(0).CalcBoundingBox(doc.get());
  Tool(ID_PADS_SET_ORDER);
  doc->m_nPadOrderNext = 1;
  PadDriver d(*view, *doc);
  d.Click(25 * M, 10 * M);  // the fourth pad becomes the first
  EXPECT_EQ(Net(0).GetPointPos(0), CPoint(25 * M, 10 * M));
  d.Click(20 * M, 10 * M);
  EXPECT_TRUE(view->reports.empty());
  d.Click(15 * M, 10 * M);
  // Once the third-from-last click places all but one pad, the tool reports and returns to idle;
  // the 10 mm pad ends last on its own.
  EXPECT_EQ(view->reports, (std::vector<std::string>{"Ready!"}));
  EXPECT_EQ(view->modes, (std::vector<unsigned>{ID_VIEW_IDLE}));
  EXPECT_EQ(PadPoints(Net(0)),
            (std::vector<CPoint>{{25 * M, 10 * M}, {20 * M, 10 * M}, {15 * M, 10 * M}, {10 * M, 10 * M}}));
}

TEST_F(PadToolTest, MoveDragsTheGeneralPadUntilTheNextClick) {
  // The pad's own rotation (180000) is taken into m_nPadRotation when it is picked up.
  Net(0).AddVia(10 * M, 10 * M, padStack, 180000, false);
  Net(0).CalcBoundingBox(doc.get());
  Tool(ID_PADS_MOVE_ROTATE);
  PadDriver d(*view, *doc);
  // A click 0.1 mm off still picks the pad; state 2 means it is being dragged.
  d.Click(10 * M + 10000, 10 * M);
  ASSERT_EQ(doc->GetEditState(), 2);
  EXPECT_EQ(doc->m_nPadRotation, 180000);
  EXPECT_EQ(doc->m_ptCursor, CPoint(10 * M, 10 * M));
  d.Move(15 * M, 12 * M);
  // This turns 180000 into 270000, the rotation the dropped pad must carry.
  PadTool::EditPadOnKeyDown(*view, 113);  // F2 turns it on the way
  d.Click(15 * M, 12 * M);
  EXPECT_EQ(doc->GetEditState(), 1);
  EXPECT_EQ(PadPoints(Net(0)), (std::vector<CPoint>{{15 * M, 12 * M}}));
  EXPECT_EQ(Net(0).GetPointRotation(0), 270000);
  EXPECT_EQ(Nets().GetSelCount(), 0);
}

TEST_F(PadToolTest, CopyTakesThePickedPadsPadstackAndLeavesOneAtEachClick) {
  CPadStackArray& ps = doc->m_pCacheLib->GetPadStacks();
  // This second general padstack is picked up by the click below, so it becomes the general
  // default.
  const int other = ps.AddPadStack("P2", 1, CPadStackArray::RectFromMm(-1, -1, 1, 1), MmToUnits(0.5), 0,
                                   CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
  ps.UpdateLayerMasks();
  Net(0).AddVia(10 * M, 10 * M, other, 0, false);
  Net(0).CalcBoundingBox(doc.get());
  Tool(ID_PADS_COPY);
  PadDriver d(*view, *doc);
  const int undo = doc->GetUndoCount();
  d.Click(10 * M, 10 * M);
  ASSERT_EQ(doc->GetEditState(), 2);
  EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageGeneral), other);
  d.Click(20 * M, 10 * M);
  d.Click(30 * M, 10 * M);
  EXPECT_EQ(PadPoints(Net(0)), (std::vector<CPoint>{{10 * M, 10 * M}, {20 * M, 10 * M}, {30 * M, 10 * M}}));
  EXPECT_EQ(Net(0).GetPointPadStack(2), other);
  // The pick and both placements together make a single undo step.
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
  // 27 is Esc, which ends the copying and switches the view to idle.
  PadTool::EditPadOnKeyDown(*view, 27);
  EXPECT_EQ(doc->GetEditState(), 1);
  EXPECT_EQ(view->modes, (std::vector<unsigned>{ID_VIEW_IDLE}));
}

TEST_F(PadToolTest, DeleteAndReplaceActOnTheClickedPad) {
  Net(0).AddVia(10 * M, 10 * M, padStack, 90000, false);
  Net(0).AddVia(20 * M, 10 * M, padStack, 90000, false);
  Net(0).CalcBoundingBox(doc.get());
  PadDriver d(*view, *doc);
  Tool(ID_PADS_DELETE);
  d.Click(10 * M, 10 * M);
  EXPECT_EQ(PadPoints(Net(0)), (std::vector<CPoint>{{20 * M, 10 * M}}));

  Tool(ID_PADS_REPLACE);
  // Replace takes the default padstack of the usage chosen in m_nPadComboMode; the pad keeps its
  // 90000 rotation.
  doc->m_nPadComboMode = CPadStack::kUsageVia;
  d.Click(20 * M, 10 * M);
  EXPECT_EQ(Net(0).GetPointPadStack(0), viaStack);
  EXPECT_EQ(Net(0).GetPointRotation(0), 90000);
}

// Each change is marked and is one undo step of its own: Undo gives back the pads as they were, not the step before.
TEST_F(PadToolTest, EveryCommittedPadChangeIsOneMarkedUndoStep) {
  const struct {
    unsigned tool;
    std::function<void(PadDriver&)> act;
  } cases[] = {
      {ID_PADS_ROTATE, [](PadDriver& d) { d.Click(10 * M, 10 * M); }},
      {ID_PADS_DELETE, [](PadDriver& d) { d.Click(10 * M, 10 * M); }},
      {ID_PADS_REPLACE, [](PadDriver& d) { d.Click(10 * M, 10 * M); }},
      {ID_PADS_ADD_MANUALLY, [](PadDriver& d) { d.Click(40 * M, 40 * M); }},
      {ID_PADS_SET_ORDER, [](PadDriver& d) { d.Click(20 * M, 10 * M); }},
      {ID_PADS_MOVE_ROTATE, [](PadDriver& d) {
         d.Click(10 * M, 10 * M);
         d.Move(12 * M, 30 * M);
         d.Click(12 * M, 30 * M);
       }},
      {ID_PADS_COPY, [](PadDriver& d) {
         d.Click(10 * M, 10 * M);
         d.Click(30 * M, 30 * M);
       }},
  };
  for (const auto& c : cases) {
    while (Net(0).GetPointCount() > 0) Net(0).DeletePoint(0);
    Net(0).AddVia(10 * M, 10 * M, padStack, 0, false);
    Net(0).AddVia(20 * M, 10 * M, padStack, 0, false);
    Net(0).CalcBoundingBox(doc.get());
    Tool(c.tool);
    doc->m_nPadRotation = 90000;
    doc->m_nPadOrderNext = 0;
    // The document is marked saved and the undo list cleared after the state is captured.
    // IsModified then shows the change was marked, and an undo count of 1 shows it was exactly one
    // step.
    doc->MarkSaved();
    const std::vector<NetRec> before = Net(0).GetPoints();
    doc->ClearUndo();
    PadDriver d(*view, *doc);
    c.act(d);
    EXPECT_TRUE(doc->IsModified()) << c.tool;
    ASSERT_EQ(doc->GetUndoCount(), 1) << c.tool;
    doc->Undo();
    EXPECT_EQ(Net(0).GetPoints(), before) << c.tool;
  }
}

TEST_F(PadToolTest, ReadyMenuOffersTheToolsOfTheWorkLayer) {
  Tool(ID_PADS_COPY);
  // RecordedMenu starts with a separator slot at index 0, so items[1] is the first item the tool
  // adds.
  RecordedMenu copper;
  PadTool::EditPadOnContextMenu(*view, copper);
  EXPECT_EQ(copper.items[1], ID_SETTINGS_GENERAL_PAD);
  EXPECT_EQ(copper.items.back(), ID_TRACKS_DELETE);
  // On work layer 21 (the line tools' layer) the menu ends with the line tools and has one item
  // more.
  doc->SetCurLayer(21);
  RecordedMenu silk;
  PadTool::EditPadOnContextMenu(*view, silk);
  EXPECT_EQ(silk.items.back(), ID_LINES_DELETE);
  EXPECT_EQ(silk.items.size(), copper.items.size() + 1);
}

}  // namespace pad_tool_test
