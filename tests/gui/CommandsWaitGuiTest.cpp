// A long command lets the program's events through its progress window while it works on its design. A command that
// comes from one of those events (a context menu's choice queued before, a command posted by the frame, a queued call
// that sends one) must not run in the middle of it: it waits for the long command to end, then runs.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "PopupMenuAnswer.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/HandedDesigns.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace fs = std::filesystem;

namespace commands_wait_gui_test {

// The program's progress window; on each dispatch of events it notes whether the design in front was zoomed by
// what that dispatch ran, and on the first it calls firstPump (what arrives while the command runs).
class WatchedProgressUi : public ProgressUi {
 public:
  std::function<CKyraxDoc*()> front;
  std::function<void()> firstPump;
  int pumps = 0;
  bool zoomedInside = false;

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    auto real = real_.CreateProgressWindow(std::move(onCancel));
    if (!real) return nullptr;
    return std::make_unique<Window>(*this, std::move(real));
  }

 private:
  class Window : public ForwardingProgressWindow {
   public:
    Window(WatchedProgressUi& ui, std::unique_ptr<ProgressWindow> real) : ui_(ui), real_(std::move(real)) {}
    void PumpMessages() override {
      if (ui_.pumps++ == 0 && ui_.firstPump) ui_.firstPump();
      CKyraxDoc* doc = ui_.front ? ui_.front() : nullptr;
      const int zoom = doc ? doc->GetZoom() : 0;
      real_->PumpMessages();
      if (doc && ui_.front() == doc && doc->GetZoom() != zoom) ui_.zoomedInside = true;
    }

   private:
    ProgressWindow& Inner() override { return *real_; }
    WatchedProgressUi& ui_;
    std::unique_ptr<ProgressWindow> real_;
  };
  WxProgressUi real_;
};

// Chooses Zoom In in the menu that pops up.
class ChooseZoomIn : public PopupMenuAnswer {
 public:
  ChooseZoomIn() : PopupMenuAnswer(150) {}

 protected:
  int Choose(wxMenu& menu) override {
    wxMenuItem* item = menu.FindItem(WxId(ID_VIEW_ZOOM_IN));
    return item && item->IsEnabled() ? item->GetId() : wxID_NONE;
  }
};

class CommandsWaitGuiTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    progress_.front = [this] { return frame_->GetActiveDocument(); };
    handed_ = std::make_unique<HandedDesigns>(frame_, [this](const std::string& path) {
      return files_->OpenDocumentFile(path) != nullptr;
    });
  }
  void TearDown() override {
    handed_.reset();
    DesignFilesFixture::TearDown();
  }

  // A design with planes, in front and settled. Every report of its refill dispatches (everyReport_), and the
  // first dispatch delivers what comes meanwhile: a small board does.
  void ShowPlaneBoard() {
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    ASSERT_FALSE(doc_->GetPlanes().empty());
    doc_->MarkSaved();
    Settle();
  }
  // The board's context menu with Zoom In chosen: the choice waits in the queue as the menu goes.
  void ChooseZoomInFromTheBoardsMenu() {
    frame_->Raise();
    RunEventsUntil([this] { return frame_->IsActive(); }, 2000);
    ChooseZoomIn answer;
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, board_->GetId(), board_->ClientToScreen(wxPoint(20, 20)));
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
    ASSERT_EQ(answer.closed, 1) << "no menu";
  }

  std::unique_ptr<HandedDesigns> handed_;
  WatchedProgressUi progress_;
  ProgressUiScope progressScope_{progress_};
  // Every report dispatches: the command lets events through many times, however fast this machine is.
  ProgressMeter::IntervalScope everyReport_{ProgressMeter::Clock::duration::zero()};
};

// Each row: a long command started through the frame, and a Zoom In of the design in front that comes meanwhile by
// one of the ways queued work reaches the router. The zoom waits for the command's end, then happens.
TEST_F(CommandsWaitGuiTest, ACommandThatComesDuringAnotherWaitsForItsEnd) {
  enum class Long { RefillAll, HandedDesignFills };
  enum class Way { ContextMenu, Posted, QueuedSend };
  struct Row {
    const char* name;
    Long command;
    Way way;
  };
  const Row rows[] = {
      {"context-menu choice, then Refill All", Long::RefillAll, Way::ContextMenu},
      {"posted during Refill All", Long::RefillAll, Way::Posted},
      {"queued call sending it during Refill All", Long::RefillAll, Way::QueuedSend},
      {"posted while a design handed over fills its planes", Long::HandedDesignFills, Way::Posted},
      {"queued call sending it while a design handed over fills its planes", Long::HandedDesignFills, Way::QueuedSend},
  };
  const fs::path planes = temp_.Path() / "plane board.PCB";
  int handed = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.command == Long::RefillAll) {
      ASSERT_NO_FATAL_FAILURE(ShowPlaneBoard());
    }
    int zoom = 0;
    progress_.pumps = 0;
    progress_.zoomedInside = false;
    progress_.firstPump = [&] {
      zoom = frame_->GetActiveDocument()->GetZoom();
      if (row.way == Way::Posted) router_.Post(ID_VIEW_ZOOM_IN);
      if (row.way == Way::QueuedSend) frame_->CallAfter([this] { router_.Send(ID_VIEW_ZOOM_IN); });
    };
    if (row.way == Way::ContextMenu) {
      ASSERT_NO_FATAL_FAILURE(ChooseZoomInFromTheBoardsMenu());
    }
    if (row.command == Long::RefillAll) {
      Command(ID_PLANES_REFILL_ALL);
    } else {
      const fs::path copy = planes.parent_path() / ("plane board " + std::to_string(++handed) + ".PCB");
      fs::copy_file(kCurrentDesign, copy);
      handed_->Receive({copy.string()});
    }
    ASSERT_TRUE(RunEventsUntil([&] { return progress_.pumps > 0 && !WxProgressWindow::AnyOpen() && !handed_->Running(); }, 20000));
    CKyraxDoc* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->GetPlanes().empty());
    EXPECT_FALSE(doc->GetPlanes()[0]->GetFilledPolygons().empty());
    EXPECT_FALSE(progress_.zoomedInside) << "the zoom ran in the middle of the long command";
    EXPECT_TRUE(RunEventsUntil([&] { return doc->GetZoom() != zoom; }, 5000)) << "the zoom that waited never ran";
    Settle();
    progress_.firstPump = nullptr;
    for (CDesignWindow* window : frame_->GetDesignWindows()) {
      window->GetDocument()->MarkSaved();
      window->Close(true);
    }
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace commands_wait_gui_test
