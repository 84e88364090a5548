// A design in its window: the board view shows the board, zooms and scrolls through the router
// and its scroll bars, a click on a violation in the bottom view centres the board on it, the
// status bar follows the cursor, and the minute timer reaches the view.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <map>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "DialogScript.h"
#include "core/GridArr.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "document/Undo.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/WxIds.h"

namespace board_view_test {

// Colours of the picture and how often each occurs.
std::map<uint32_t, int> Histogram(const RasterSurface& s) {
  std::map<uint32_t, int> h;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) ++h[s.Pixel(x, y)];
  return h;
}

class BoardViewTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->m_bShowBottomPane = true;
    frame_->m_bShowLeftPane = true;
    env_.engines = &engines_;
    OpenDesign(kCurrentDesign);
  }

  // Repaints the window (not only the view's picture) and waits for it.
  void Repaint() {
    const int paints = board_->GetView().GetRebuildCount();
    board_->Refresh(false);
    board_->Update();
    RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > paints; }, 2000);
  }

  ProgramEngines engines_;
};

TEST_F(BoardViewTest, ShowsZoomsScrollsAndVisitsAViolation) {
  EXPECT_TRUE(window_->IsLeftPaneShown());
  EXPECT_TRUE(window_->IsBottomPaneShown());
  const wxSize client = board_->GetClientSize();
  EXPECT_EQ(doc_->m_nClientWidth, client.x);

  // The whole board: more than the background colour in the picture.
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  Repaint();
  const RasterSurface whole = board_->GetFrameSurface();
  ASSERT_EQ(whole.Width(), client.x);
  EXPECT_GT(Histogram(whole).size(), 3u);

  // Zoom in through the router: another zoom, another picture.
  const int zoom = doc_->m_nZoom;
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_IN));
  Repaint();
  EXPECT_LT(doc_->m_nZoom, zoom);
  EXPECT_NE(board_->GetFrameSurface(), whole);

  // A page of the horizontal scroll bar moves the board by a tenth of the extent.
  const int before = doc_->m_ptScroll.x;
  wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxHORIZONTAL);
  page.SetEventObject(board_);
  board_->ProcessWindowEvent(page);
  EXPECT_EQ(int64_t{before} - doc_->m_ptScroll.x, std::max<int64_t>(doc_->GetScrollExtent().cx / 10, 1));

  // A violation in the bottom view: a click centres the board on it in the Edit Track tool.
  CNetErrorRec e;
  e.objectA = "Track";
  e.posA = CPoint(doc_->GetBoardWidth() / 3, doc_->GetBoardHeight() / 3);
  doc_->m_pNets->NetErrArrAdd(e);
  doc_->UpdateAllViews(ID_VIEW_REDRAW);
  window_->GetBottomView()->ClickLine(1);
  EXPECT_EQ(doc_->GetTool(), ID_TRACKS_EDIT);
  EXPECT_EQ(doc_->BoardToPixel(e.posA), CPoint(client.x / 2, client.y / 2));
  Repaint();
  // The status bar reads the cursor (it is written once the paint is over).
  EXPECT_TRUE(RunEventsUntil([this] { return frame_->GetStatusBar()->GetStatusText(1).StartsWith("X:"); }));

  wxImage shot = CaptureWindow(frame_).ConvertToImage();
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/board-view.png", wxBITMAP_TYPE_PNG));
}

TEST_F(BoardViewTest, TheBottomViewHighlightsTheCurrentViolationOnly) {
  for (int i = 0; i < 5; ++i) {
    CNetErrorRec e;
    e.objectA = "Track";
    e.posA = CPoint(doc_->GetBoardWidth() / 8 * (i + 1), doc_->GetBoardHeight() / 3);
    doc_->m_pNets->NetErrArrAdd(e);
  }
  doc_->UpdateAllViews(ID_VIEW_REDRAW);
  CBottomViewWindow* bottom = window_->GetBottomView();
  ASSERT_TRUE(RunEventsUntil([&] { return bottom->IsShownOnScreen() && bottom->GetClientSize().y > 6 * 14; }, 3000));
  // A click on the second violation, as the mouse gives it; then the Down key twice.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(40, 2 * 14 + 5));
  press.SetEventObject(bottom);
  bottom->ProcessWindowEvent(press);
  for (int i = 0; i < 2; ++i) {
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
      wxKeyEvent key(type);
      key.m_keyCode = WXK_DOWN;
      key.SetEventObject(bottom);
      bottom->ProcessWindowEvent(key);
    }
  }
  const int current = bottom->GetModel().GetCurRow();
  ASSERT_EQ(current, 3);
  bottom->Refresh();
  bottom->Update();
  RunEventsUntil([] { return false; }, 200);
  const wxImage shot = CaptureWindow(bottom).ConvertToImage();
  shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/bottom-view-current-violation.png", wxBITMAP_TYPE_PNG);
  // A row is highlighted when its right end, where no text reaches, is not the list's white.
  const int x = shot.GetWidth() - 8;
  std::vector<int> highlighted;
  for (int line = 1; line <= 5; ++line) {
    const int y = line * 14 + 7;
    if (shot.GetRed(x, y) != 255 || shot.GetGreen(x, y) != 255 || shot.GetBlue(x, y) != 255) highlighted.push_back(line - 1);
  }
  EXPECT_EQ(highlighted, std::vector<int>{current});
}

TEST_F(BoardViewTest, TheComponentTextDialogIsWideEnoughForItsTitle) {
  int width = 0, title = 0;
  DialogScript<wxDialog> play([&](wxDialog& dlg) {
    wxClientDC dc(&dlg);
    dc.SetFont(dlg.GetFont().Bold());
    title = dc.GetTextExtent(dlg.GetTitle()).x;
    EXPECT_EQ(dlg.GetTitle(), "Display componentstext");
    dlg.Show();
    width = dlg.GetSize().x;  // as shown
    RunEventsUntil([] { return false; }, 300);
    CaptureWindow(&dlg).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/display-comp-text.png",
                                                  wxBITMAP_TYPE_PNG);
    dlg.Hide();
    return wxID_CANCEL;
  });
  ASSERT_TRUE(router_.Send(ID_VIEW_COMP_TEXT));
  ASSERT_GT(title, 0);
  // Room beside the title for the window's close button.
  EXPECT_GE(width, title + 48);
}

TEST_F(BoardViewTest, PanesHideAndComeBackAtTheirSize) {
  EXPECT_FALSE(window_->ShowBottomPane(true));  // already shown
  EXPECT_TRUE(window_->ShowBottomPane(false));
  EXPECT_FALSE(window_->IsBottomPaneShown());
  EXPECT_TRUE(window_->ShowBottomPane(false));  // hiding again still lays out
  EXPECT_TRUE(window_->ShowBottomPane(true));
  EXPECT_TRUE(window_->IsBottomPaneShown());
  EXPECT_TRUE(window_->ShowLeftPane(false));
  EXPECT_FALSE(window_->ShowLeftPane(false));
  EXPECT_TRUE(window_->ShowLeftPane(true));
  // The command goes through the document to its own window.
  ASSERT_TRUE(router_.Send(ID_VIEW_LEFT_PANE));
  EXPECT_FALSE(window_->IsLeftPaneShown());
  EXPECT_FALSE(doc_->m_bShowLeftPane);
}

TEST_F(BoardViewTest, MinuteTimerCountsForTheBoardView) {
  doc_->m_bActivity = true;
  const int editTime = doc_->m_nEditTime;
  ASSERT_TRUE(router_.Send(ID_MINUTE_TICK));
  EXPECT_EQ(doc_->m_nEditTime, editTime + 60000);
}

TEST_F(BoardViewTest, PlanesAndTheAutorouterWorkFromTheWindow) {
  // Route all through the menus' router: the design's own router runs, the views follow.
  ASSERT_NE(doc_->GetRouter(), nullptr);
  const CUndo before(0xFFFF, *doc_);
  ASSERT_TRUE(router_.Send(ID_TOOLS_ROUTE_ALL_TOP_BOT));
  EXPECT_EQ(doc_->GetCurLayer(), 1);
  // Marked exactly when the router laid copper.
  EXPECT_EQ(doc_->IsModified(), !before.SameDesign(*doc_));

  // A full-board plane: the seed point message, then a click asks for the border and fills.
  ASSERT_TRUE(router_.Send(ID_PLANES_ADD_FULL_BOARD));
  ASSERT_FALSE(shell_.messages.empty());
  EXPECT_EQ(shell_.messages.back().text, "Point and click at a free place for\nthe position of the SeedPoint");
  EXPECT_EQ(doc_->GetTool(), ID_PLANES_ADD_FULL_BOARD);
  const size_t planes = doc_->m_pPlanes.size();
  {
    DialogScript<SetBorderSizeDlg> cancel([](SetBorderSizeDlg&) { return wxID_CANCEL; });
    board_->GetView().OnMouseMove(200, 200, {});  // a free place on the board for the seed
    board_->GetView().OnLButtonDown(200, 200, {});
    board_->GetView().OnLButtonUp(200, 200, {});
  }
  EXPECT_EQ(doc_->m_pPlanes.size(), planes);  // Esc in the border dialog: no plane
  {
    DialogScript<SetBorderSizeDlg> ok([](SetBorderSizeDlg&) { return wxID_OK; });
    board_->GetView().OnLButtonDown(200, 200, {});
    board_->GetView().OnLButtonUp(200, 200, {});
  }
  ASSERT_EQ(doc_->m_pPlanes.size(), planes + 1);
  EXPECT_EQ(doc_->GetTool(), ID_PLANES_EDIT);
  EXPECT_FALSE(doc_->m_pPlanes.back()->GetFilledPolygons().empty());
  EXPECT_TRUE(router_.Query(ID_PLANES_PROPERTIES).enabled);
  Repaint();
  wxImage shot = CaptureWindow(frame_).ConvertToImage();
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/board-view-plane.png", wxBITMAP_TYPE_PNG));

  // Delete All asks first and leaves the idle tool.
  shell_.answers.push_back(IDOK);
  ASSERT_TRUE(router_.Send(ID_PLANES_DELETE_ALL));
  EXPECT_TRUE(doc_->m_pPlanes.empty());
  EXPECT_EQ(doc_->GetTool(), ID_VIEW_IDLE);
  EXPECT_FALSE(router_.Query(ID_PLANES_REFILL_ALL).enabled);
}

// The mouse to a client pixel of the board view; once more by way of a neighbour when the first
// move is not seen (a warp of the pointer to the cursor may swallow it).
bool MouseTo(wxUIActionSimulator& sim, CBoardViewWindow* board, CKyraxDoc* doc, int x, int y) {
  const auto arrived = [&] { return doc->m_ptMouseRaw == doc->PixelToBoard(x, y); };
  sim.MouseMove(board->ClientToScreen(wxPoint(x, y)));
  if (RunEventsUntil(arrived, 1500)) return true;
  sim.MouseMove(board->ClientToScreen(wxPoint(x + 3, y + 3)));
  RunEventsUntil([] { return false; }, 100);
  sim.MouseMove(board->ClientToScreen(wxPoint(x, y)));
  return RunEventsUntil(arrived, 3000);
}

// The track tool driven by real clicks and keys: a track with a corner, a via and a change of side,
// Enter to end, then undo; a screenshot of the result.
TEST_F(BoardViewTest, TrackToolClicksAndKeysDrawATrackWithAViaAndUndoTakesItBack) {
  wxUIActionSimulator sim;
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  board_->GetView().SetMode(ID_TRACKS_ADD);
  doc_->SetCurLayer(1);
  doc_->SetDrcActive(false);
  doc_->m_pGrids->SetCurSnap(false);
  frame_->Raise();
  board_->SetFocus();
  RunEventsUntil([&] { return frame_->IsShownOnScreen(); });

  CNetArray& nets = *doc_->m_pNets;
  const auto totalPoints = [this] {
    int total = 0;
    for (int i = 0; i < doc_->m_pNets->GetSize(); ++i) total += doc_->m_pNets->GetNet(i)->GetPointCount();
    return total;
  };
  const int pointsBefore = totalPoints();
  const wxSize client = board_->GetClientSize();
  const int x1 = client.x / 4, x2 = client.x / 2, y1 = client.y / 3, y2 = client.y * 2 / 3;

  ASSERT_TRUE(MouseTo(sim, board_, doc_, x1, y1));
  sim.MouseClick();
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetEditState() == 2; }, 3000)) << "the click started no track";
  const int net = nets.GetCurNetIndex();
  ASSERT_TRUE(MouseTo(sim, board_, doc_, x2, y1));
  sim.MouseClick();
  ASSERT_TRUE(MouseTo(sim, board_, doc_, x2, y1 + 20));
  ASSERT_TRUE(MouseTo(sim, board_, doc_, x2, y1));
  sim.Char('v');
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetCurLayer() == 2; }, 3000)) << "no via, no change of side";
  // The repaint after the change of side puts the pointer back on the cursor first.
  const int rebuilds = board_->GetView().GetRebuildCount();
  RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > rebuilds; }, 2000);
  ASSERT_TRUE(MouseTo(sim, board_, doc_, x2, y2));
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetEditState() == 1; }, 3000));

  // Two tracks and the via between them, where the mouse put them.
  const CNet& n = *nets.GetNet(net);
  const CPoint a = doc_->PixelToBoard(x1, y1), b = doc_->PixelToBoard(x2, y1), c = doc_->PixelToBoard(x2, y2);
  bool foundVia = false, foundTop = false, foundBottom = false;
  for (int i = 1; i < n.GetPointCount(); ++i) {
    const NetRec& p = n.GetPoint(i);
    if (p.IsPadPoint()) foundVia = foundVia || CPoint(p.x, p.y) == b;
    else if (p.GetPen() > 0 && n.GetPointPos(i - 1) == a && CPoint(p.x, p.y) == b) foundTop = p.GetLayer() == 1;
    else if (p.GetPen() > 0 && n.GetPointPos(i - 1) == b && CPoint(p.x, p.y) == c) foundBottom = p.GetLayer() == 2;
  }
  EXPECT_TRUE(foundTop);
  EXPECT_TRUE(foundVia);
  EXPECT_TRUE(foundBottom);

  board_->Refresh(false);
  board_->Update();
  wxImage shot = CaptureWindow(frame_).ConvertToImage();
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/track-tool.png", wxBITMAP_TYPE_PNG));

  // The second track, then the via and the first: back to the design as it was.
  doc_->Undo();
  doc_->Undo();
  EXPECT_EQ(totalPoints(), pointsBefore);
}

}  // namespace board_view_test
