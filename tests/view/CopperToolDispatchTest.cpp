// The board view passes clicks, moves, keys, characters, End Mode, the context menu and the paint
// overlay to the track and pad tools while one of them is current.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "document/DocFixture.h"
#include "edit/EditDialogs.h"
#include "edit/TrackTool.h"
#include "nets/NetArray.h"
#include "platform/RasterSurface.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace copper_tool_dispatch_test {

constexpr int kMm = 100000;

class FocusedHost : public QuietViewHost {
 public:
  FocusedHost() { focused = true; }
  int rectangleAnswer = 2;
  EditDialogs* GetEditDialogs() override { return &dialogs; }

 private:
  class Dialogs : public EditDialogs {
   public:
    explicit Dialogs(FocusedHost& host) : host_(host) {}
    int InputRectangle(InputRectangleData&) override { return host_.rectangleAnswer; }

   private:
    FocusedHost& host_;
  };
  Dialogs dialogs{*this};
};

class CopperToolDispatchTest : public DocTestBase {
 protected:
  CopperToolDispatchTest() {
    doc = MakeDoc();
    doc->SetBoardRect(0, 0, 50 * kMm, 50 * kMm);
    doc->SetCurLayer(1);
    doc->SetZoom(1000);  // 1 pixel = 0.01 mm
    view = std::make_unique<CKyraxView>(*doc, host);
    view->OnSize(800, 600, 800, 600);
  }
  void ChooseTool(unsigned id) {
    view->SetMode(id);
    doc->m_pGrids->SetCurSnap(false);
  }
  // Pixel (px, py) is board (px, py) hundredths of a millimetre.
  void Click(int px, int py) {
    view->OnMouseMove(px, py, {});
    view->OnLButtonDown(px, py, {});
    view->OnLButtonUp(px, py, {});
  }
  std::vector<CPoint> Net0Points() const {
    std::vector<CPoint> out;
    for (const NetRec& r : doc->m_pNets->GetNet(0)->GetPoints()) out.emplace_back(r.x, r.y);
    return out;
  }

  FocusedHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
};

// The leg following the pointer was never clicked: another tool gives it up as Escape does, and the corners clicked
// stay.
TEST_F(CopperToolDispatchTest, ChoosingAnotherToolMidTrackKeepsTheCornersClickedAsEscapeDoes) {
  ChooseTool(ID_TRACKS_ADD);
  Click(100, 100);
  view->OnMouseMove(300, 100, {});
  Click(300, 100);
  view->OnMouseMove(300, 300, {});
  ASSERT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);

  view->SetMode(ID_LINES_ADD);
  EXPECT_EQ(doc->GetTool(), ID_LINES_ADD);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_EQ(Net0Points(), (std::vector<CPoint>{{kMm, kMm}, {3 * kMm, kMm}}));
  EXPECT_FALSE(doc->m_pNets->HasEditCopy());
  EXPECT_EQ(doc->GetSelCount(), 0);
}

TEST_F(CopperToolDispatchTest, KeysAndCharactersReachTheTrackTool) {
  ChooseTool(ID_TRACKS_ADD);
  Click(100, 100);
  view->OnMouseMove(300, 100, {});
  view->OnKeyDown(27, {});  // Esc: the new track is gone
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditReady);
  EXPECT_TRUE(Net0Points().empty());

  Click(100, 100);
  view->OnMouseMove(300, 100, {});
  view->OnChar(' ', {});  // a corner at the cursor
  view->OnMouseMove(300, 300, {});
  view->OnChar(8, {});  // Backspace: the floating end goes
  view->OnKeyDown(13, {});  // Enter
  EXPECT_EQ(Net0Points(), (std::vector<CPoint>{{kMm, kMm}, {3 * kMm, kMm}}));
}

TEST_F(CopperToolDispatchTest, ContextMenuAndOverlayFollowTheTrackTool) {
  ChooseTool(ID_TRACKS_ADD);
  std::vector<unsigned> items = view->ContextMenuItems();
  EXPECT_NE(std::find(items.begin(), items.end(), ID_TRACKS_ADD_CIRCLES), items.end());

  Click(100, 100);
  view->OnMouseMove(500, 100, {});
  items = view->ContextMenuItems();
  EXPECT_EQ(items[0], ID_EDIT_END_MODE);

  // The floating segment is painted over the board picture, not into it.
  RasterSurface frame;
  ASSERT_TRUE(view->Paint(frame, CRect(0, 0, 800, 600)));
  EXPECT_NE(frame.Pixel(300, 100), view->GetBackBuffer().Pixel(300, 100));
  view->OnKeyDown(27, {});
  ASSERT_TRUE(view->Paint(frame, CRect(0, 0, 800, 600)));
  EXPECT_EQ(frame.Pixel(300, 100), view->GetBackBuffer().Pixel(300, 100));
}

// With no edit running, End Mode leaves the copper as it is (no straightening, nothing marked).
TEST_F(CopperToolDispatchTest, EndModeWhileReadyLeavesTheTracksAlone) {
  CNet& net0 = *doc->m_pNets->GetNet(0);
  for (int x : {1, 2, 3}) net0.AddTrackPoint(x * kMm, kMm, 1, x == 1 ? 0 : 1);
  ChooseTool(ID_TRACKS_ADD);
  net0.SetCursor(2);
  doc->MarkSaved();
  view->EndMode();
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointCount(), 3);
  EXPECT_FALSE(doc->IsModified());
}

// The button's release after "Window" leaves the shape's band to the mouse; the next click makes
// the shape.
TEST_F(CopperToolDispatchTest, ShapeBandSurvivesTheButtonReleaseAndTheNextClickMakesTheShape) {
  ChooseTool(ID_TRACKS_ADD_RECTANGLES);
  host.rectangleAnswer = kInputRectangleWindow;
  Click(100, 100);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditShapeBand);
  view->OnMouseMove(400, 300, {});
  Click(400, 300);
  EXPECT_EQ(doc->GetEditState(), TrackTool::kEditDrawing);
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointCount(), 5);
  view->EndMode();
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointCount(), 0);  // it was following the cursor
}

}  // namespace copper_tool_dispatch_test
