// The progress dialog on wx: shown modeless, the other windows disabled meanwhile, Cancel only
// raising the flag that the operation polls; and a long command in the real program: its progress window is up
// while it runs, and the program keeps answering (the events queued meanwhile are dispatched before it ends).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/ProgressMeter.h"
#include "core/ProgressDlg.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "platform/wx/WxProgressDlg.h"

namespace progress_dlg_test {

class WxProgressDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "main");
    frame_->Show();
    other_ = new wxFrame(nullptr, wxID_ANY, "other");
    other_->Show();
  }
  void TearDown() override {
    // Deleted at once: idle processing here would also flush other tests' log messages.
    delete frame_;
    delete other_;
  }
  static WxProgressDlg* DialogOf(const CProgressDlg& dlg) {
    auto* window = dynamic_cast<WxProgressWindow*>(dlg.GetWindow());
    return window ? window->GetDialog() : nullptr;
  }
  static void PressCancel(WxProgressDlg* dialog) {
    auto* button = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }

  WxProgressUi ui_;
  ProgressUiScope scope_{ui_};
  wxFrame* frame_ = nullptr;
  wxFrame* other_ = nullptr;
};


TEST_F(WxProgressDlgTest, OtherWindowsAreDisabledWhileItIsShown) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  WxProgressDlg* dialog = DialogOf(dlg);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dialog->IsEnabled());
  EXPECT_EQ(dialog->GetTitle(), "CProgDlg");
  EXPECT_FALSE(frame_->IsEnabled());
  EXPECT_FALSE(other_->IsEnabled());

  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_TRUE(other_->IsEnabled());
}

TEST_F(WxProgressDlgTest, ScriptedCancelIsPolledOnceAndLeavesTheDialogOpen) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  WxProgressDlg* dialog = DialogOf(dlg);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dlg.CheckCancelButton());

  PressCancel(dialog);
  PressCancel(dialog);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_FALSE(dlg.CheckCancelButton());

  // The close box asks to cancel too; the window stays.
  dialog->Close();
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dlg.CheckCancelButton());
}

TEST_F(WxProgressDlgTest, ControlsFollowTheSteps) {
  CProgressDlg dlg;
  dlg.SetRange(0, 200000);  // more than 16 bits
  dlg.SetStep(100000);
  ASSERT_TRUE(dlg.Create());
  WxProgressDlg* dialog = DialogOf(dlg);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->PercentCtrl()->GetLabel(), " 0 %");
  dlg.StepIt();
  EXPECT_EQ(dialog->PercentCtrl()->GetLabel(), "50%");
  EXPECT_EQ(dialog->Gauge()->GetRange(), 200000);
  EXPECT_EQ(dialog->Gauge()->GetValue(), 100000);
  dlg.SetMessage("Test Net:2  A&B");
  EXPECT_EQ(dialog->StatusCtrl()->GetLabelText(), "Test Net:2  A&B");
  dlg.SetWindowText("Test all Nets (3)");
  EXPECT_EQ(dialog->GetTitle(), "Test all Nets (3)");
}

TEST_F(WxProgressDlgTest, AnOwnerDisabledBeforeStaysDisabled) {
  other_->Disable();
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(frame_->IsEnabled());
  }  // destroyed without DestroyWindow: the destructor enables again
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_FALSE(other_->IsEnabled());
}

TEST_F(WxProgressDlgTest, PollingDispatchesAQueuedCancel) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  WxProgressDlg* dialog = DialogOf(dlg);
  ASSERT_NE(dialog, nullptr);
  // Queued like a click still waiting in the event queue: only the poll's dispatch delivers it.
  auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL);
  click->SetEventObject(dialog->FindWindow(wxID_CANCEL));
  dialog->GetEventHandler()->QueueEvent(click);
  EXPECT_TRUE(dlg.CheckCancelButton());

  dialog->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
  dlg.StepIt();  // a step dispatches it too; the next poll reports it
  EXPECT_TRUE(dlg.CheckCancelButton());
}

// Disabled while the dialog was up, the windows have lost the keyboard focus; it goes back to the control that
// had it, and stays there once the window system has activated the owner again.
TEST_F(WxProgressDlgTest, TheFocusGoesBackWhereItWasWhenItCloses) {
  auto* text = new wxTextCtrl(frame_, wxID_ANY);
  frame_->Raise();
  text->SetFocus();
  if (!RunEventsUntil([&] { return frame_->IsActive() && wxWindow::FindFocus() == text; }, 3000))
    GTEST_SKIP() << "the display gives no window the focus";
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    RunEventsUntilQuiet(3000);
  }
  EXPECT_TRUE(RunEventsUntil([&] { return frame_->IsActive() && wxWindow::FindFocus() == text; }, 3000));
  // Whatever the window system still sends about the closed window has arrived: the focus stays.
  RunEventsUntilQuiet(3000);
  EXPECT_EQ(wxWindow::FindFocus(), text);
}

// The keys come to the window as it shows: Escape typed then, with no click on the window first, stops the run.
TEST_F(WxProgressDlgTest, TheKeysComeToTheWindowAsItShowsAndEscapeStopsTheRun) {
  auto* text = new wxTextCtrl(frame_, wxID_ANY);
  frame_->Raise();
  text->SetFocus();
  if (!RunEventsUntil([&] { return frame_->IsActive() && wxWindow::FindFocus() == text; }, 3000))
    GTEST_SKIP() << "the display gives no window the focus";
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  WxProgressDlg* dialog = DialogOf(dlg);
  ASSERT_NE(dialog, nullptr);
  const auto inDialog = [dialog] {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == dialog;
  };
  EXPECT_TRUE(RunEventsUntil(inDialog, 3000)) << "the keys stayed away from the progress window";
  wxUIActionSimulator keys;
  keys.Char(WXK_ESCAPE);
  bool cancelled = false;
  EXPECT_TRUE(RunEventsUntil([&] { return cancelled = cancelled || dlg.CheckCancelButton(); }, 3000))
      << "Escape did not stop the run";
}

// A window that waits before it shows: a run shorter than the wait shows nothing, disables nothing and keeps the
// keys where they were, and its pumps still draw the program (a paint asked for meanwhile is done) while they leave
// the user's input queued; a run that goes on past the wait shows its window as the other runs do.
TEST_F(WxProgressDlgTest, AWindowThatWaitsShowsOnlyOnceTheRunGoesPastItsWait) {
  constexpr auto kWait = std::chrono::milliseconds(600);
  WxProgressUi waiting(kWait);
  ProgressUiScope scope(waiting);
  auto* text = new wxTextCtrl(frame_, wxID_ANY);
  frame_->Raise();
  text->SetFocus();
  const bool focused = RunEventsUntil([&] { return frame_->IsActive() && wxWindow::FindFocus() == text; }, 3000);
  {
    const auto start = std::chrono::steady_clock::now();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    WxProgressDlg* dialog = DialogOf(dlg);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WxProgressWindow::AnyOpen());
    EXPECT_TRUE(CProgressDlg::AnyShown()) << "the run is under way: what waits for it still waits";
    // Shared with the handler, which stays bound to the frame after this scope.
    const auto painted = std::make_shared<int>(0);
    frame_->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
      ++*painted;
      event.Skip();
    });
    frame_->Refresh();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    wxEventLoop own;
    wxEventLoopActivator active(loop ? loop : &own);
    while (std::chrono::steady_clock::now() - start < kWait / 2 && *painted == 0) {
      dlg.StepIt();
      EXPECT_FALSE(dialog->IsShown());
      EXPECT_TRUE(frame_->IsEnabled());
      EXPECT_TRUE(other_->IsEnabled());
    }
    EXPECT_GT(*painted, 0) << "the pumps drew nothing";
    // Past the wait the next pump shows it.
    while (!dialog->IsShown() && std::chrono::steady_clock::now() - start < 10 * kWait) dlg.StepIt();
    EXPECT_GE(std::chrono::steady_clock::now() - start, kWait);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(frame_->IsEnabled());
    EXPECT_FALSE(other_->IsEnabled());
  }
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_FALSE(WxProgressWindow::AnyOpen());
  // A run over before its wait: nothing was shown, the keys never moved, and a key typed meanwhile reaches its
  // field once the run is over, not in the middle of it.
  if (!focused || !RunEventsUntil([&] { return frame_->IsActive() && wxWindow::FindFocus() == text; }, 3000)) return;
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    wxUIActionSimulator().Char('k');
    wxEventLoop own;
    wxEventLoopActivator active(&own);
    for (int i = 0; i < 20; ++i) {
      dlg.StepIt();
      EXPECT_EQ(text->GetValue(), "") << "typed during the run";
    }
    EXPECT_FALSE(DialogOf(dlg)->IsShown());
  }
  EXPECT_TRUE(RunEventsUntil([&] { return text->GetValue() == "k"; }, 3000)) << "the key was lost";
  EXPECT_EQ(wxWindow::FindFocus(), text);
}

constexpr unsigned ID_PLANES_REFILL_ALL = 32943;

// The program's progress window, noting what it showed each time it dispatched the events.
class WatchedProgressUi : public ProgressUi {
 public:
  struct Pump {
    bool shown;
    int gauge;
    int range;
  };
  class Window : public ForwardingProgressWindow {
   public:
    Window(WatchedProgressUi& ui, std::unique_ptr<WxProgressWindow> real) : ui_(ui), real_(std::move(real)) {}
    void PumpMessages() override {
      WxProgressDlg* dialog = real_->GetDialog();
      ui_.pumps.push_back({dialog && dialog->IsShown(), dialog ? dialog->Gauge()->GetValue() : -1,
                           dialog ? dialog->Gauge()->GetRange() : -1});
      real_->PumpMessages();
    }

   private:
    ProgressWindow& Inner() override { return *real_; }
    WatchedProgressUi& ui_;
    std::unique_ptr<WxProgressWindow> real_;
  };

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    ++created;
    return std::make_unique<Window>(*this, std::make_unique<WxProgressWindow>(std::move(onCancel)));
  }

  int created = 0;
  std::vector<Pump> pumps;
};

class LongCommandProgressTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ProgressUi::Install(&progress_);
  }
  void TearDown() override {
    ProgressUi::Install(nullptr);
    FrameFixture::TearDown();
  }

  WatchedProgressUi progress_;
};

TEST_F(LongCommandProgressTest, RefillShowsItsProgressAndTheProgramAnswersMeanwhile) {
  // A small board with one plane (one progress window): every report dispatches (below), so even a short refill
  // dispatches many times.
  ASSERT_NO_FATAL_FAILURE(OpenDesign());
  ASSERT_FALSE(doc_->GetPlanes().empty());
  doc_->m_pPlanes.resize(1);
  ASSERT_FALSE(doc_->GetPlanes()[0]->GetFilledPolygons().empty());

  progress_.pumps.clear();
  const int windows = progress_.created;
  // Every report dispatches: what is checked is where the dispatches come, not how fast this machine is.
  const ProgressMeter::IntervalScope everyReport(ProgressMeter::Clock::duration::zero());
  // Queued before the command starts: only a dispatch during the fill runs it while the fill is on.
  int answeredDuringFill = 0;
  for (int i = 0; i < 3; ++i) frame_->CallAfter([&] { answeredDuringFill += doc_->IsFillRunning() ? 1 : 0; });
  ASSERT_TRUE(router_.Send(ID_PLANES_REFILL_ALL));
  EXPECT_EQ(progress_.created, windows + 1);
  EXPECT_EQ(answeredDuringFill, 3);
  ASSERT_GE(progress_.pumps.size(), 3u);
  int last = 0;
  for (const WatchedProgressUi::Pump& pump : progress_.pumps) {
    EXPECT_TRUE(pump.shown);
    EXPECT_GE(pump.gauge, last);
    last = pump.gauge;
  }
  // The bar shows the share of the work done: nearly full by the last dispatch (made before the bar moves on).
  const WatchedProgressUi::Pump& end = progress_.pumps.back();
  EXPECT_GE(end.gauge * 10, end.range * 9) << end.gauge << " of " << end.range;
  EXPECT_FALSE(doc_->GetPlanes()[0]->GetFilledPolygons().empty());
}

}  // namespace progress_dlg_test
