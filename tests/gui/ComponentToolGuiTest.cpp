// The component tool in a design window: the Move/Rotate command reaches the tool, mouse events of
// the board window pick R1 up, carry it and drop it; Rotate... opens the Rotation dialog and its
// answer turns the selection. Screenshots of the board after each.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/textctrl.h>

#include <memory>
#include <optional>
#include <string>

#include "DialogScript.h"
#include "GuiTestUtil.h"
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
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace {

const std::string kDesign = std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB";

class ComponentToolGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Create("kyrax_comptool"));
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
  void Mouse(wxEventType type, CPoint pixel) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(pixel.x, pixel.y));
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }
  void Shot(const std::string& name) {
    board_->Refresh(false);
    board_->Update();
    RunEventsUntil([] { return false; }, 200);
    CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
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

}  // namespace
