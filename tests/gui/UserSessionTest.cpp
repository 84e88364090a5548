// A user's session in the real windows (main frame, router, board view, panes): the program
// sleeps when nothing happens, keys come back to the board after a dialog, the toolbar and the
// panes follow the design from New to Close, and a session runs from a new design through parts,
// a track, a filled plane, the design-rule test and Route All to save, close and reopen.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/NewDesign.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/IdleBurst.h"
#include "ui/MainFrame.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/WxIds.h"

namespace fs = std::filesystem;

namespace user_session_test {

// Counts the update-UI events that idle processing sends.
class UpdateUiCounter : public wxEventFilter {
 public:
  UpdateUiCounter() { wxEvtHandler::AddFilter(this); }
  ~UpdateUiCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_UPDATE_UI) ++count;
    return Event_Skip;
  }
  long count = 0;
};

class UserSessionTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.addToRecentFiles = [this](const PathName& path) {
      history_.AddFileToHistory(wxString::FromUTF8(path.Bytes()));
    };
  }
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("SESSION");
  }
  void NewDesign() {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  // The toolbar's layer combo as the user reads it; empty without one.
  wxString LayerComboText() const {
    return frame_->m_pLayerCombo && frame_->m_pLayerCombo->IsShown() ? frame_->m_pLayerCombo->GetValue() : wxString();
  }
  wxString WorkLayerEntry() const {
    const int layer = doc_->GetCurLayer();
    wxString name = wxString::FromUTF8(doc_->GetLayerArray().GetLayerName(layer));
    return name;
  }
  void Shot(const std::string& name) {
    board_->Refresh(false);
    board_->Update();
    RunEventsUntil([] { return false; }, 150);
    const wxImage shot = CaptureWindow(frame_).ConvertToImage();
    EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/session-" + name + ".png", wxBITMAP_TYPE_PNG));
  }
};

TEST_F(UserSessionTest, IdleWorkEndsAfterEachBurstOfEvents) {
  NewDesign();
  long work = 0;
  IdleBurst burst([&] {
    ++work;
    router_.DrainPosted();
    frame_->DoIdleWork();
  });
  wxTheApp->Bind(wxEVT_IDLE, &IdleBurst::OnIdle, &burst);
  UpdateUiCounter uiEvents;
  // Idle passes until nobody asks for more; a program that never stops would hit the bound.
  const auto passesUntilQuiet = [] {
    int passes = 1;
    while (wxTheApp->ProcessIdle() && passes < 1000) ++passes;
    return passes;
  };
  const int first = passesUntilQuiet();
  EXPECT_LE(first, IdleBurst::kPasses + 1);
  EXPECT_GT(uiEvents.count, 0) << "idle processing sent no update-UI events: the check above proves nothing";
  // Quiet: one more idle event (the toolkit sends one after any event) asks for nothing more.
  EXPECT_FALSE(wxTheApp->ProcessIdle());

  // A key on the board is input from outside: a new burst, and it ends too.
  KeyDown(WXK_SHIFT);
  const long before = work;
  const int second = passesUntilQuiet();
  EXPECT_GT(second, 1);
  EXPECT_LE(second, IdleBurst::kPasses + 1);
  EXPECT_GT(work, before);
  wxTheApp->Unbind(wxEVT_IDLE, &IdleBurst::OnIdle, &burst);
}

// The first click after an open shares the nets its undo step copies with a copy the idle after the
// open made; once the design has a step, the next idle lets that copy go.
TEST_F(UserSessionTest, TheIdleAfterAnOpenMakesTheUndoReady) {
  OpenDesign();
  IdleBurst burst([&] {
    router_.DrainPosted();
    frame_->DoIdleWork();
  });
  wxTheApp->Bind(wxEVT_IDLE, &IdleBurst::OnIdle, &burst);
  EXPECT_TRUE(RunEventsUntil([&] { return doc_->IsUndoPrepared(); }));
  const auto copper = [&] {
    std::vector<CPoint> points;
    for (int n = 0; n < doc_->m_pNets->GetSize(); ++n) {
      for (const NetRec& p : doc_->m_pNets->GetNet(n)->GetPoints()) points.emplace_back(p.x, p.y);
    }
    return points;
  };
  const std::vector<CPoint> before = copper();
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  ASSERT_EQ(doc_->GetUndoCount(), 1);
  ASSERT_NE(copper(), before);
  KeyDown(WXK_SHIFT);
  EXPECT_TRUE(RunEventsUntil([&] { return !doc_->IsUndoPrepared(); }));
  ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
  EXPECT_EQ(copper(), before);
  wxTheApp->Unbind(wxEVT_IDLE, &IdleBurst::OnIdle, &burst);
}

TEST_F(UserSessionTest, TheBoardViewGetsTheKeysBackWhenADialogItOpenedCloses) {
  NewDesign();
  board_->SetFocus();
  if (!RunEventsUntil([&] { return wxWindow::FindFocus() == board_; }, 3000))
    GTEST_SKIP() << "the display gives no window the keyboard focus";
  // Any modal dialog: the hook behind it knows no dialog by name.
  wxDialog dialog(frame_, wxID_ANY, "Set Border Size");
  dialog.CallAfter([&] {
    RunEventsUntil([&] { return dialog.IsShownOnScreen(); }, 3000);
    dialog.EndModal(wxID_OK);
  });
  dialog.ShowModal();
  EXPECT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == board_; }, 5000))
      << "the focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
}

// Two designs in other units: the bar shows the cursor and net of the design the user brings to the front.
TEST_F(UserSessionTest, TheStatusBarFollowsTheActiveDesign) {
  OpenDesign();
  CDesignWindow* inMil = window_;
  NewDesign();
  CDesignWindow* inMm = window_;
  wxStatusBar* status = frame_->GetStatusBar();
  for (int round = 0; round < 2; ++round) {
    for (const auto& [window, unit] : {std::pair{inMil, " mil"}, std::pair{inMm, " mm"}}) {
      window->Activate();
      const wxString ending = unit;
      EXPECT_TRUE(RunEventsUntil([&] { return status->GetStatusText(1).EndsWith(ending); }))
          << unit << ": '" << status->GetStatusText(1) << "'";
      EXPECT_EQ(status->GetStatusText(0), wxString::FromUTF8(window->GetDocument()->m_strStatus));
    }
  }
}

TEST_F(UserSessionTest, NewPartsTrackPlaneDrcRouteSaveCloseAndReopen) {
  // File/New: the toolbar shows the work layer as soon as the design window is there.
  NewDesign();
  const std::string path = doc_->GetPathName().Bytes();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(LayerComboText().StartsWith(WorkLayerEntry())) << "layer combo: '" << LayerComboText() << "'";
  Shot("1-new");

  // Two parts from the library.
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 2);
  Shot("2-parts");

  // A track on the top side from pin 1 of U1 up and across.
  doc_->SetCurLayer(1);
  EXPECT_TRUE(LayerComboText().StartsWith(WorkLayerEntry())) << "layer combo: '" << LayerComboText() << "'";
  doc_->SetDrcActive(false);
  ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
  const CPoint pin = doc_->BoardToPixel(doc_->m_pComponents->GetPadPos(0, 0));
  const CPoint up(pin.x, pin.y - 60), across(pin.x + 60, pin.y - 60);
  Click(pin);
  ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
  Mouse(wxEVT_MOTION, up);
  Click(up);
  Mouse(wxEVT_MOTION, across);
  Click(across);
  KeyDown(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(1); }, 3000));
  board_->GetView().SetMode(ID_VIEW_IDLE);
  Shot("3-track");

  // A full-board plane on the bottom side with its fill, shown solid at whole-board zoom with the
  // left pane open.
  doc_->SetCurLayer(2);
  ASSERT_TRUE(window_->ShowLeftPane(true));
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  ASSERT_TRUE(router_.Send(ID_PLANES_ADD_FULL_BOARD));
  {
    DialogScript<SetBorderSizeDlg> ok([](SetBorderSizeDlg&) { return wxID_OK; });
    const CPoint free = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 8));
    board_->GetView().OnMouseMove(free.x, free.y, {});
    board_->GetView().OnLButtonDown(free.x, free.y, {});
    board_->GetView().OnLButtonUp(free.x, free.y, {});
  }
  ASSERT_EQ(doc_->m_pPlanes.size(), 1u);
  EXPECT_FALSE(doc_->m_pPlanes[0]->GetHatchLines().empty());
  board_->GetView().SetMode(ID_VIEW_IDLE);
  Shot("4-plane");

  // Netlist/Load: two nets between the parts' pins.
  const fs::path netlist = temp_.Path() / "SESSION.NET";
  {
    std::ofstream out(netlist, std::ios::binary);
    out << "[\nU1\nDIP-8\nNE555\n\n]\n[\nU2\nDIP-8\nNE555\n\n]\n"
           "(\nVCC\nU1-8\nU2-8\n)\n(\nOUT\nU1-3\nU2-2\n)\n";
  }
  shell_.fileAnswers.push_back(netlist.string());
  shell_.answers.assign(8, IDYES);
  ASSERT_TRUE(router_.Send(ID_NETLIST_LOAD));
  ASSERT_GT(doc_->GetNetCount(), 1) << "the netlist brought no nets";
  Shot("5-netlist");

  // The design-rule test: its line is in the bottom pane at once.
  ASSERT_TRUE(router_.Send(ID_TOOLS_DRC_TEST_ALL));
  CBottomViewWindow* bottom = window_->GetBottomView();
  ASSERT_TRUE(window_->IsBottomPaneShown());
  ASSERT_GT(bottom->GetItemCount(), 0u) << "the pane opened empty";
  if (bottom->GetModel().GetMode() == 1) {
    EXPECT_NE(bottom->GetModel().GetRow(0)[0].find("DRC Test All"), std::string::npos);
  }
  Shot("6-drc");

  // Route All: the design's router runs from the menu.
  ASSERT_TRUE(router_.Send(ID_TOOLS_ROUTE_ALL_DEFAULT));
  Shot("7-route");

  // Save and close the last design: no tool bar, no status of the closed design, the recent
  // files in the no-design menu.
  ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
  EXPECT_FALSE(doc_->IsModified());
  wxStatusBar* status = frame_->GetStatusBar();
  status->SetStatusText("X: 12.000", 1);  // what the board view leaves there
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  EXPECT_TRUE(RunEventsUntil([&] { return status->GetStatusText(1).empty(); }));
  EXPECT_FALSE(frame_->GetToolBar()->IsShown());
  wxMenuBar* bar = frame_->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int file = bar->FindMenu("File");
  ASSERT_NE(file, wxNOT_FOUND);
  wxMenu* recent = nullptr;
  for (wxMenuItem* item : bar->GetMenu(file)->GetMenuItems())
    if (item->IsSubMenu() && item->GetItemLabelText() == "Recent Files") recent = item->GetSubMenu();
  ASSERT_NE(recent, nullptr) << "Recent Files is no submenu";
  ASSERT_GT(recent->GetMenuItemCount(), 0u) << "Recent Files is empty";
  EXPECT_NE(recent->FindItemByPosition(0)->GetItemLabelText().Find("SESSION"), wxNOT_FOUND);
  RunEventsUntil([] { return false; }, 150);
  EXPECT_TRUE(CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/session-8-closed.png",
                                                             wxBITMAP_TYPE_PNG));

  // Reopen: the parts, the plane and the work layer in the toolbar.
  OpenDesign(path);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
  EXPECT_EQ(doc_->m_pPlanes.size(), 1u);
  EXPECT_TRUE(frame_->GetToolBar()->IsShown());
  EXPECT_TRUE(LayerComboText().StartsWith(WorkLayerEntry())) << "layer combo: '" << LayerComboText() << "'";
  Shot("9-reopened");
}

}  // namespace user_session_test
