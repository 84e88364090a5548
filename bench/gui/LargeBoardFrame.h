#pragma once
// The real main frame with the large board (bench/LargeBoard.h) written beside it, for the benches that time what
// the user does to it through the frame's own windows.
#include <malloc.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filehistory.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/LargeBoardDoc.h"
#include "bench/gui/GuiBenchEvents.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "platform/PathName.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace bench_gui {

namespace fs = std::filesystem;

// The program's frame of the given size, and the large board's design file beside it.
class LargeBoardFrame {
 public:
  LargeBoardFrame(wxSize size, const std::string& tag) {
    folder_ = fs::temp_directory_path() / ("kyrax_gui_bench_" + tag + "_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    path_ = (folder_ / "LARGE.PCB").string();
    Shell::Install(&shell_);
    {
      CKyraxDoc doc;
      large_board::Board board;
      saved_ = large_board::MakeDocument(doc, board, true) && doc.OnSaveDocument(PathName::FromDesktop(path_));
    }
    MainFrameServices services;
    services.router = &router_;
    services.profile = &profile_;
    services.recentFiles = &history_;
    frame_ = new CMainFrame(services, size);
    frame_->Move(0, 0);
    frame_->Show();
    frame_->InitSettings();
    env_.frame = frame_;
  }
  ~LargeBoardFrame() {
    Close();
    frame_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); }, 60000, 50);
    Shell::Install(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  LargeBoardFrame(const LargeBoardFrame&) = delete;
  LargeBoardFrame& operator=(const LargeBoardFrame&) = delete;

  bool Saved() const { return saved_; }

  // The design opened as the program opens it, drawn, with the idle work after the open done and the pointer free
  // of the snap grid and of panning; false when it could not be.
  bool Open() {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    if (!doc->OnOpenDocument(PathName::FromDesktop(path_))) return false;
    doc->SetTitle();
    window_ = frame_->AddDesignWindow(std::move(doc));
    doc_ = window_->GetDocument();
    board_ = window_->GetBoardView();
    if (!RunEventsUntil([this] { return board_->GetView().GetRebuildCount() > 0 && !wxTheApp->HasPendingEvents(); },
                        60000, 5)) {
      return false;
    }
    doc_->m_pGrids->SetCurSnap(false);
    doc_->SetAutoPan(false);
    doc_->SetCurLayer(1);
    // The idle work the application gives the frame after the open.
    frame_->DoIdleWork();
    if (!doc_->IsUndoPrepared()) return false;
    malloc_trim(0);
    return true;
  }
  void Close() {
    if (window_ == nullptr) return;
    window_->GetDocument()->MarkSaved();
    window_->Close(true);
    RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 60000, 5);
    window_ = nullptr;
    doc_ = nullptr;
    board_ = nullptr;
    malloc_trim(0);
  }

  void Mouse(wxEventType type, CPoint pixel) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(pixel.x, pixel.y));
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }
  void Click(CPoint pixel) {
    Mouse(wxEVT_MOTION, pixel);
    Mouse(wxEVT_LEFT_DOWN, pixel);
    Mouse(wxEVT_LEFT_UP, pixel);
  }
  // A menu entry, as the frame gets it.
  void Command(unsigned id) {
    wxCommandEvent event(wxEVT_MENU, WxId(id));
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
  }
  CPoint Pixel(CPoint board) const { return doc_->BoardToPixel(board); }
  CKyraxDoc& Doc() { return *doc_; }
  CBoardViewWindow& Board() { return *board_; }
  CMainFrame& Frame() { return *frame_; }
  CommandRouter& Router() { return router_; }

 private:
  fs::path folder_;
  std::string path_;
  bool saved_ = false;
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

}  // namespace bench_gui
