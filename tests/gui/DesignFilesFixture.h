// The real frame with the file commands the application gives it (Open, Save, Recent Files), posted commands run
// from the event loop, and modal windows answered by ModalShell: a design goes through the program's own wiring.
#pragma once

#include <wx/app.h>
#include <wx/toplevel.h>

#include <memory>
#include <set>
#include <string>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ModalShell.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

class DesignFilesFixture : public FrameFixture {
 protected:
  ScriptedShell* shell() override { return &modal_; }
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const PathName& path) {
      history_.AddFileToHistory(wxString::FromUTF8(path.Bytes()));
    };
  }
  void SetUp() override {
    // Windows an earlier test left up are not this test's work.
    for (const wxWindow* top : wxTopLevelWindows)
      if (top->IsShown()) shownBefore_.insert(top);
    FrameFixture::SetUp();
    modal_.frame = frame_;
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    // A wake posted late runs after the fixture is gone: it must then do nothing.
    router_.SetWakeCallback([this, alive = alive_] {
      wxTheApp->CallAfter([this, alive] {
        if (*alive) router_.DrainPosted();
      });
    });
  }
  void TearDown() override {
    modal_.frame = nullptr;
    for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
    RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000);
    router_.SetWakeCallback(nullptr);
    *alive_ = false;
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }

  // The program has nothing left to do: no call or event queued in wx, no command posted to the router, and no
  // window of this test (a progress window, a question) up beside the frame.
  bool NothingLeftToDo() const {
    if (wxTheApp->HasPendingEvents() || router_.HasPosted()) return false;
    for (const wxWindow* top : wxTopLevelWindows)
      if (top != frame_ && top->IsShown() && !shownBefore_.count(top)) return false;
    return true;
  }
  // Until the queued work is done: a design's planes filled and its questions answered.
  void Settle() { EXPECT_TRUE(RunEventsUntil([this] { return NothingLeftToDo(); }, 10000)) << "the program stays busy"; }

  std::set<const wxWindow*> shownBefore_;
  ModalShell modal_;
  std::unique_ptr<DesignFiles> files_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CommandTarget appTarget_;
};
