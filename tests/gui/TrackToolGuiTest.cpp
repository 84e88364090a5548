// The track tool in a design's window, driven by real mouse clicks and keys: a track drawn with a
// corner, a via and a change of side, Enter to end, then undo; a screenshot of the result.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

#include "GuiTestUtil.h"
#include "TempDir.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace {

const std::string kDesign = std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB";

class TrackToolGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Create("kyrax_tracktool"));
    folders_.emplace(temp_.Path());
    Shell::Install(&shell_);
    MainFrameServices services;
    services.router = &router_;
    services.profile = &profile_;
    services.recentFiles = &history_;
    frame_ = new CMainFrame(services, wxSize(1000, 700));
    frame_->Show();
    frame_->InitSettings();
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

  // The mouse to a client pixel of the board view; once more by way of a neighbour when the first
  // move is not seen (a warp of the pointer to the cursor may swallow it).
  bool MoveTo(int x, int y) {
    const auto arrived = [&] { return doc_->m_ptMouseRaw == doc_->PixelToBoard(x, y); };
    sim_.MouseMove(board_->ClientToScreen(wxPoint(x, y)));
    if (RunEventsUntil(arrived, 1500)) return true;
    sim_.MouseMove(board_->ClientToScreen(wxPoint(x + 3, y + 3)));
    RunEventsUntil([] { return false; }, 100);
    sim_.MouseMove(board_->ClientToScreen(wxPoint(x, y)));
    return RunEventsUntil(arrived, 3000);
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
  wxUIActionSimulator sim_;
};

TEST_F(TrackToolGuiTest, ClicksAndKeysDrawATrackWithAViaAndUndoTakesItBack) {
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

  ASSERT_TRUE(MoveTo(x1, y1));
  sim_.MouseClick();
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetEditState() == 2; }, 3000)) << "the click started no track";
  const int net = nets.GetCurNetIndex();
  ASSERT_TRUE(MoveTo(x2, y1));
  sim_.MouseClick();
  ASSERT_TRUE(MoveTo(x2, y1 + 20));
  ASSERT_TRUE(MoveTo(x2, y1));
  sim_.Char('v');
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetCurLayer() == 2; }, 3000)) << "no via, no change of side";
  // The repaint after the change of side puts the pointer back on the cursor first.
  const int rebuilds = board_->GetView().GetRebuildCount();
  RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > rebuilds; }, 2000);
  ASSERT_TRUE(MoveTo(x2, y2));
  sim_.Char(WXK_RETURN);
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

}  // namespace
