// The tools in the real window: a tool command from the router chooses the tool, and real mouse
// clicks and keys (through the X server) draw with it.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "TempDir.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/DrawRecArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace tools_gui_test {


class ToolsGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    if (HasFatalFailure()) return;
    frame_->Move(0, 0);
    OpenDesign(kCurrentDesign);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen(); }));
  }

  // The real pointer onto a pixel of the board view, then a click there. The view may put the
  // pointer back onto the document's cursor a pixel or two away, so only nearness is awaited.
  void ClickAt(wxPoint client) {
    const wxPoint screen = board_->ClientToScreen(client);
    sim_.MouseMove(screen);
    ASSERT_TRUE(RunEventsUntil([&] {
      const wxPoint at = wxGetMousePosition();
      return std::abs(at.x - screen.x) <= 3 && std::abs(at.y - screen.y) <= 3;
    }, 3000));
    ClickHere();
  }
  void ClickHere() {
    const int clicks = clicks_;
    sim_.MouseClick();
    ASSERT_TRUE(RunEventsUntil([&] { return clicks_ > clicks; }, 3000));
  }

  wxUIActionSimulator sim_;
  int clicks_ = 0;
};

TEST_F(ToolsGuiTest, LinesDrawnWithTheMouse) {
  board_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    ++clicks_;
    e.Skip();
  });
  doc_->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 21;
  // A copper work layer disables the line tools in the menus; on layer 21 the command is taken.
  ASSERT_TRUE(router_.Send(ID_LINES_ADD));
  ASSERT_TRUE(doc_->IsTool(ID_LINES_ADD));
  EXPECT_EQ(router_.Query(ID_LINES_ADD).checked, true);
  frame_->Raise();
  board_->SetFocus();

  const int before = doc_->m_pLines->GetSize();
  // Points well inside the board, where the cursor is not held back by its edges.
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  RunEventsUntil([&] { return !doc_->m_bRebuildBackBuffer; }, 2000);
  auto pixel = [&](int fx, int fy) {
    const CPoint p = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * fx / 8, doc_->GetBoardHeight() * fy / 8));
    return wxPoint(p.x, p.y);
  };
  const wxPoint a = pixel(2, 2), b = pixel(5, 2), c = pixel(5, 5);
  ASSERT_TRUE(wxRect(board_->GetClientSize()).Contains(c));
  ClickAt(a);
  ASSERT_TRUE(doc_->IsEditState(2));
  ClickAt(b);
  ClickAt(c);
  // A second click on the same spot would be a double click, which the board ignores; Enter ends
  // the polyline.
  sim_.Char(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(1); }, 3000));
  const CDrawRecArray& lines = *doc_->m_pLines;
  ASSERT_EQ(lines.GetSize(), before + 3);
  EXPECT_EQ(lines.GetPen(before), 0);
  EXPECT_EQ(doc_->BoardToPixel(lines.GetPoint(before + 2)), doc_->BoardToPixel(doc_->m_ptCursor));
  EXPECT_TRUE(doc_->CanUndo());

  const wxImage shot = CaptureWindow(frame_).ConvertToImage();
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/line-tool.png", wxBITMAP_TYPE_PNG));

  // Escape in the ready state returns to the idle tool.
  sim_.Char(WXK_ESCAPE);
  EXPECT_TRUE(RunEventsUntil([&] { return doc_->IsTool(ID_VIEW_IDLE); }, 3000));
}

}  // namespace tools_gui_test
