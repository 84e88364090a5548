// Circle, ellipse and rectangle tracks: placed from the dialog's position and size, or dragged as
// a band with the mouse, which then follows the cursor and leaves a copy at each click.
#include <gtest/gtest.h>

#include "CopperToolFixture.h"
#include "core/CommandIds.h"
#include "edit/TrackTool.h"
#include "platform/Shell.h"

namespace shape_track_tool_test {

using ShapeTrackToolTest = CopperToolTest;
constexpr int M = CopperToolTest::kMm;

TEST_F(ShapeTrackToolTest, DialogOkPlacesTheShapeAtTheCursorAndStaysReady) {
  Tool(ID_TRACKS_ADD_CIRCLES);
  MoveTo(20 * M, 20 * M);
  view->dialogAnswer = IDOK;
  const int undo = doc->GetUndoCount();
  TrackTool::EditTrackOnSpaceBarDown(*view, false);

  ASSERT_EQ(view->dialogs.size(), 1u);
  const InputRectangleData& asked = view->dialogs[0];
  EXPECT_EQ(asked.caption, "Create Circle");
  EXPECT_TRUE(asked.circle);
  EXPECT_EQ(asked.x, "20.000 mm");
  EXPECT_EQ(asked.width, "10.000 mm");
  EXPECT_EQ(asked.reference, 1);
  // A 10 mm circle: the start and 181 points at 2-degree steps, closed on the start.
  ASSERT_EQ(Net(0).GetPointCount(), 182);
  EXPECT_EQ(Net(0).GetPointPos(0), CPoint(20 * M, 25 * M));
  EXPECT_EQ(Net(0).GetPointPos(181), CPoint(20 * M, 25 * M));
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Nets().GetSelCount(), 0);
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
}

TEST_F(ShapeTrackToolTest, RectangleBoxFollowsTheReferenceAndTheGridOrigin) {
  struct Case {
    const char* name;
    int reference;
    CRect box;  // mm, relative to the grid origin
  };
  const Case cases[] = {
      {"centre", 1, {-5, -3, 5, 3}},
      {"upper left", 0, {0, 0, 10, 6}},
  };
  doc->m_nGridOriginX = 20 * M;
  doc->m_nGridOriginY = 20 * M;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net(0).RemoveAll();
    Tool(ID_TRACKS_ADD_RECTANGLES);
    view->dialogAnswer = IDOK;
    view->answerData = std::make_unique<InputRectangleData>();
    *view->answerData = {"", false, "0", "0", "10", "6", c.reference};
    TrackTool::EditTrackOnSpaceBarDown(*view, false);
    const int l = 20 * M + c.box.left * M, t = 20 * M + c.box.top * M;
    const int r = 20 * M + c.box.right * M, b = 20 * M + c.box.bottom * M;
    EXPECT_EQ(Points(0), (std::vector<Pt>{{l, t, 1, 0}, {r, t, 1, 1}, {r, b, 1, 1}, {l, b, 1, 1}, {l, t, 1, 1}}));
  }
}

TEST_F(ShapeTrackToolTest, SizesOutsideTheCoordinateRangeAreRefused) {
  Tool(ID_TRACKS_ADD_RECTANGLES);
  view->dialogAnswer = IDOK;
  view->answerData = std::make_unique<InputRectangleData>();
  *view->answerData = {"", false, "20000", "0", "20000", "6", 0};  // mm: beyond 21 m
  TrackTool::EditTrackOnSpaceBarDown(*view, false);
  EXPECT_EQ(Net(0).GetPointCount(), 0);
  EXPECT_EQ(view->reports.size(), 1u);
}

TEST_F(ShapeTrackToolTest, WindowDragsASquareBandAndEachClickLeavesACopy) {
  Tool(ID_TRACKS_ADD_CIRCLES);
  doc->m_pGrids->SetCurSnap(false);
  MoveTo(20 * M, 20 * M);
  doc->SetMoveOrigin();
  view->dialogAnswer = kInputRectangleWindow;
  TrackTool::EditTrackOnSpaceBarDown(*view, false);
  ASSERT_EQ(doc->GetEditState(), TrackTool::kEditShapeBand);

  // Dragged left and down: the square still grows to the right of its start.
  MoveTo(18 * M, 25 * M);
  TrackTool::EditTrackOnMouseMove(*view);
  EXPECT_EQ(doc->m_ptCursor, CPoint(25 * M, 25 * M));

  TrackTool::EditTrackOnSpaceBarDown(*view, false);  // the circle is made and follows the cursor
  ASSERT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  ASSERT_EQ(Net(0).GetPointCount(), 182);
  EXPECT_EQ(Net(0).GetPointPos(0), CPoint(22500 * 100, 25 * M));
  // It follows with its centre on the cursor.
  MoveTo(35 * M, 25 * M);
  TrackTool::EditTrackOnMouseMove(*view);
  EXPECT_EQ(Net(0).GetPointPos(0), CPoint(35 * M, 27500 * 100));
  TrackTool::EditTrackOnSpaceBarDown(*view, false);  // a copy stays here
  MoveTo(35 * M, 40 * M);
  TrackTool::EditTrackOnMouseMove(*view);
  TrackTool::EditTrackEndMode(*view, false);  // the one following goes

  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  ASSERT_EQ(Net(0).GetPointCount(), 182);
  EXPECT_EQ(Net(0).GetPointPos(0), CPoint(35 * M, 27500 * 100));
  EXPECT_EQ(Nets().GetSelCount(), 0);
}

}  // namespace shape_track_tool_test
