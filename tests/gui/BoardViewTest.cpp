// A design in its window: the board view shows the board, zooms and scrolls through the router
// and its scroll bars, a click on a violation in the bottom view centres the board on it, the
// status bar follows the cursor, and the minute timer reaches the view.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include <map>
#include <memory>
#include <string>

#include "GuiTestUtil.h"
#include "TempDir.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace {

const std::string kDesign = std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB";

// Colours of the picture and how often each occurs.
std::map<uint32_t, int> Histogram(const RasterSurface& s) {
  std::map<uint32_t, int> h;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) ++h[s.Pixel(x, y)];
  return h;
}

class BoardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Create("kyrax_boardview"));
    folders_.emplace(temp_.Path());
    Shell::Install(&shell_);
    MainFrameServices services;
    services.router = &router_;
    services.profile = &profile_;
    services.recentFiles = &history_;
    frame_ = new CMainFrame(services, wxSize(1000, 700));
    frame_->Show();
    frame_->InitSettings();
    frame_->m_bShowBottomPane = true;
    frame_->m_bShowLeftPane = true;
    env_.frame = frame_;
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnOpenDocument(kDesign));
    doc->SetTitle();
    window_ = frame_->AddDesignWindow(std::move(doc));
    doc_ = window_->GetDocument();
    board_ = window_->GetBoardView();
    ASSERT_TRUE(RunEventsUntil([this] { return board_->GetView().GetRebuildCount() > 0; }));
  }

  void TearDown() override {
    frame_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); });
    Shell::Install(nullptr);
    folders_.reset();
  }

  // Repaints now and waits for the picture.
  void Repaint() {
    const int paints = board_->GetView().GetRebuildCount();
    board_->Refresh(false);
    board_->Update();
    RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > paints; }, 2000);
  }

  TempDir temp_;
  std::optional<RedirectedUserFolders> folders_;
  ScriptedShell shell_;
  MemoryProfile profile_;
  CommandRouter router_;
  wxFileHistory history_{8, WxId(ID_FILE_MRU_FILE1)};
  DocEnvironment env_;
  CMainFrame* frame_ = nullptr;
  CDesignWindow* window_ = nullptr;
  CKyraxDoc* doc_ = nullptr;
  CBoardViewWindow* board_ = nullptr;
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

}  // namespace
