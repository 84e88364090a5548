// The component tool in a design window: the Move/Rotate command reaches the tool, mouse events of
// the board window pick R1 up, carry it and drop it; Rotate... opens the Rotation dialog and its
// answer turns the selection. Screenshots of the board after each.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/listbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "TempDir.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/EditDialogsWx.h"
#include "ui/ShapeLibDlgs.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace component_tool_gui_test {

class ComponentToolGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    if (!HasFatalFailure()) OpenDesign(kCurrentDesign);
  }
  // The board drawn anew and painted, then the frame saved.
  void Shot(const std::string& name) {
    Repaint();
    CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
  }
};

TEST_F(ComponentToolGuiTest, DragsAComponentWithTheMouseAndTurnsItThroughTheRotationDialog) {
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_EQ(comps.GetSize(), 1);
  // Close in on R1: the zoom centres on the cursor.
  doc_->m_ptCursor = comps.GetPos(0);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_IN));
  ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
  ASSERT_EQ(doc_->GetTool(), ID_COMP_MOVE_ROTATE);
  doc_->SetCurLayer(0);
  doc_->SetAutoPan(false);  // the pixels below keep their board points  // every layer: the pick sees the component whatever side it is on

  const CPoint start = comps.GetPos(0);
  const CRect rect = comps.GetRect(0);
  const CPoint inside((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  const CPoint from = doc_->BoardToPixel(inside);
  Mouse(wxEVT_MOTION, from);
  Mouse(wxEVT_LEFT_DOWN, from);
  Mouse(wxEVT_LEFT_UP, from);
  ASSERT_TRUE(doc_->IsEditState(2));
  // The pick put the cursor on the placement point; the drag goes 160 pixels right and 112 down.
  const CPoint picked = doc_->BoardToPixel(doc_->m_ptCursor);
  for (int step = 1; step <= 4; ++step) Mouse(wxEVT_MOTION, CPoint(picked.x + 40 * step, picked.y + 28 * step));
  // It follows the pointer before the drop.
  EXPECT_LE(std::abs(doc_->BoardToPixel(comps.GetPos(0)).x - (picked.x + 160)), 2);
  Shot("component-drag.png");
  const CPoint to(picked.x + 160, picked.y + 112);
  Mouse(wxEVT_LEFT_DOWN, to);
  Mouse(wxEVT_LEFT_UP, to);
  EXPECT_TRUE(doc_->IsEditState(1));
  EXPECT_EQ(comps.GetPos(0), doc_->m_ptCursor);
  EXPECT_GT(comps.GetPos(0).x, start.x);
  EXPECT_GT(comps.GetPos(0).y, start.y);
  EXPECT_LE(std::abs(doc_->BoardToPixel(comps.GetPos(0)).x - to.x), 2);
  EXPECT_EQ(comps.GetSelCount(), 0);
  Shot("component-dropped.png");

  // Rotate... of the Other menu: the dialog shows the last angle, OK with 90 turns the selection.
  comps.Select(0, true);
  const int before = comps.GetRotation(0);
  DialogScript<RotationDlg> play([](RotationDlg& dlg) {
    EXPECT_EQ(dlg.Degrees()->GetValue(), " 0.000");
    dlg.Degrees()->SetValue("90");
    return wxID_OK;
  });
  ASSERT_TRUE(router_.Send(33094));
  EXPECT_EQ(comps.GetRotation(0), (before + 90000) % 360000);
  EXPECT_EQ(doc_->m_nLastRotateAngle, 90000);
}

// A part following the pointer repaints where it was and where it is, not the whole view (on a large screen a whole
// repaint per motion left the part behind the pointer): what the screen shows after each motion's repaint is what a
// whole repaint gives, pixel for pixel, in the window and in the view's picture.
TEST_F(ComponentToolGuiTest, APartFollowingThePointerRepaintsOnlyAroundItAndShowsWhatAWholeRepaintShows) {
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_EQ(comps.GetSize(), 1);
  doc_->m_ptCursor = comps.GetPos(0);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_IN));
  doc_->SetCurLayer(0);
  doc_->SetAutoPan(false);
  doc_->m_pGrids->SetCurSnap(false);
  Repaint();
  // Kept by the handler too: the window outlives the test's locals.
  auto boxes = std::make_shared<std::vector<wxRect>>();
  std::vector<wxRect>& painted = *boxes;
  CBoardViewWindow* board = board_;
  board_->Bind(wxEVT_PAINT, [boxes, board](wxPaintEvent& event) {
    boxes->push_back(board->GetUpdateRegion().GetBox());
    event.Skip();
  });
  auto paintedAfter = [&](const std::function<void()>& act) {
    const size_t before = painted.size();
    act();
    return RunEventsUntil([&] { return painted.size() > before && !wxTheApp->HasPendingEvents(); }, 5000);
  };
  ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
  const CPoint start = comps.GetPos(0);
  const CRect rect = comps.GetRect(0);
  const CPoint from = doc_->BoardToPixel(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  ASSERT_TRUE(paintedAfter([&] {
    Mouse(wxEVT_MOTION, from);
    Mouse(wxEVT_LEFT_DOWN, from);
    Mouse(wxEVT_LEFT_UP, from);
  }));
  ASSERT_TRUE(doc_->IsEditState(2));
  const wxSize client = board_->GetClientSize();
  const CPoint picked = doc_->BoardToPixel(doc_->m_ptCursor);
  // Steps of every size: a few pixels, then far enough that the old and new places do not meet, and back.
  const CPoint steps[] = {{3, 2}, {9, 0}, {0, 14}, {120, 60}, {-200, 30}, {77, -91}, {-9, -15}};
  CPoint at = picked;
  for (const CPoint& step : steps) {
    at = CPoint(at.x + step.x, at.y + step.y);
    SCOPED_TRACE(testing::Message() << "to " << at.x << "," << at.y);
    ASSERT_TRUE(paintedAfter([&] { Mouse(wxEVT_MOTION, at); }));
  }
  EXPECT_NE(comps.GetPos(0), start) << "the part did not follow the pointer";
  const RasterSurface frameAfterMotions = board_->GetFrameSurface();
  const wxImage screenAfterMotions = CaptureWindow(board_).ConvertToImage();
  // The whole view painted again, the board as it is.
  ASSERT_TRUE(paintedAfter([&] {
    board_->Refresh(false);
    board_->Update();
  }));
  const wxRect whole = painted.back();
  ASSERT_GE(whole.width, client.x);
  ASSERT_GE(whole.height, client.y);
  EXPECT_TRUE(frameAfterMotions == board_->GetFrameSurface()) << "the view's picture differs from a whole repaint";
  const wxImage screenWhole = CaptureWindow(board_).ConvertToImage();
  ASSERT_EQ(screenAfterMotions.GetWidth(), screenWhole.GetWidth());
  ASSERT_EQ(screenAfterMotions.GetHeight(), screenWhole.GetHeight());
  const size_t bytes = static_cast<size_t>(screenWhole.GetWidth()) * static_cast<size_t>(screenWhole.GetHeight()) * 3;
  EXPECT_EQ(std::memcmp(screenAfterMotions.GetData(), screenWhole.GetData(), bytes), 0)
      << "the screen differs from a whole repaint";
  if (HasFailure()) {
    screenAfterMotions.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/component-follow-partial.png", wxBITMAP_TYPE_PNG);
    screenWhole.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/component-follow-whole.png", wxBITMAP_TYPE_PNG);
  }
  // Escape puts the part back; the view shows it there as a whole repaint does.
  ASSERT_TRUE(paintedAfter([&] { board_->GetView().OnKeyDown(0x1B, KeyMods{}); }));
  const RasterSurface frameAfterEscape = board_->GetFrameSurface();
  ASSERT_TRUE(paintedAfter([&] {
    board_->Refresh(false);
    board_->Update();
  }));
  EXPECT_TRUE(frameAfterEscape == board_->GetFrameSurface());
}

TEST_F(ComponentToolGuiTest, InputPositionInSetGridOffsetMovesTheGridOrigin) {
  doc_->m_nUnits = 1;  // mm
  doc_->m_nGridOriginX = doc_->m_nGridOriginY = 0;
  doc_->SetTool(CKyraxDoc::kToolSetGridOffset);
  DialogScript<PositionDlg> play([](PositionDlg& dlg) {
    EXPECT_EQ(dlg.GetTitle(), "Set Grid Offset");
    EXPECT_TRUE(dlg.Field(0)->GetValue().StartsWith("0.000"));
    dlg.Field(0)->SetValue("2");
    dlg.Field(2)->SetValue("0.5");  // relative, added to the absolute
    dlg.Field(1)->SetValue("3");
    return wxID_OK;
  });
  ASSERT_TRUE(router_.Send(32999));
  EXPECT_EQ(doc_->GetGridOrigin(), CPoint(250000, 300000));
  EXPECT_EQ(doc_->GetTool(), ID_VIEW_IDLE);
}

// Components/Replace Shape from the menu: "Get Shape" opens for a replacing shape (no reference or
// type, the parts' own Cache copies hidden), takes OK without a reference, and the tool then gives
// the clicked part the chosen shape.
TEST_F(ComponentToolGuiTest, ReplaceShapeFromTheMenuTakesALibraryShapeWithoutAReference) {
  LoadShapeLibrary(StarterLibrary());
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_EQ(comps.GetSize(), 1);
  EXPECT_TRUE(doc_->GetCacheLibrary().AddShape("SOIC8_" + comps.GetReference(0)));
  bool driven = false;
  DialogScript<WxEditShapeLibDlg> play([&](WxEditShapeLibDlg& dlg) {
    dlg.CallAfter([&] {
      driven = true;
      EXPECT_TRUE(RunEventsUntil([&] { return dlg.IsShownOnScreen(); }));
      EXPECT_EQ(dlg.GetTitle(), "Get Shape");
      EXPECT_FALSE(dlg.Reference()->IsEnabled());
      EXPECT_FALSE(dlg.Type()->IsEnabled());
      ChooseItem(dlg.Groups(), "Cache");
      EXPECT_EQ(dlg.Shapes()->FindString("SOIC8_" + comps.GetReference(0)), wxNOT_FOUND);
      ChooseItem(dlg.Groups(), "Through-hole");
      ChooseItem(dlg.Shapes(), "DIP-8");
      SettledScreenshot(&dlg, "replace-shape");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dlg.FindWindow(wxID_OK));
      dlg.ProcessWindowEvent(ok);
      if (dlg.IsModal()) {
        ADD_FAILURE() << "OK was refused";
        dlg.EndModal(wxID_CANCEL);
      }
    });
    return static_cast<int>(wxID_NONE);
  });
  Command(ID_COMP_REPLACE_SHAPE);
  ASSERT_TRUE(driven);
  EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  ASSERT_EQ(doc_->GetTool(), ID_COMP_REPLACE_SHAPE);
  const int chosen = board_->GetView().GetReplaceShape();
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(doc_->GetCacheLibrary().GetShapeName(chosen), "DIP-8");

  doc_->m_ptCursor = comps.GetPos(0);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_IN));
  doc_->SetCurLayer(0);
  doc_->SetAutoPan(false);
  const CRect rect = comps.GetRect(0);
  Click(doc_->BoardToPixel(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)));
  EXPECT_EQ(comps.GetShapeName(0), "DIP-8");
  Shot("component-replaced.png");
}

}  // namespace component_tool_gui_test
