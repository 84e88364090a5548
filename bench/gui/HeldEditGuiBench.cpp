// The first click and the first command after a fresh open of the large board (bench/LargeBoard.h), as the user
// gives them to the real main frame: the design opened from its file into a design window, drawn, and the idle work
// after the open done, with the memory the open freed given back to the system. Then, timed alone:
// - click: the via tool's click on the board (motion, press, release through the board view's window), with the
//   undo step it takes and the settle that tells whether it changed anything;
// - command: a part picked up with Components/Move (untimed) holds its step; a switch from the menu (View/Pin Info/
//   Sub-net Mark) given meanwhile goes through the router, joins the held step and is told by what it changed.
// The timing covers the events' handlers, not the repaint they ask for, which the next turn of the loop does.
// Target: within 15 ms each. "faults" counts the pages touched for the first time during the timed part.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=AfterOpen
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filehistory.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/LargeBoardDoc.h"
#include "bench/gui/GuiBenchEvents.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "platform/PathName.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace held_edit_gui_bench {

namespace fs = std::filesystem;

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The program's frame, and the large board's design file beside it.
class Session {
 public:
  Session() {
    folder_ = fs::temp_directory_path() / ("kyrax_gui_bench_held_" + std::to_string(::getpid()));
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
    frame_ = new CMainFrame(services, wxSize(1200, 900));
    frame_->Show();
    frame_->InitSettings();
    env_.frame = frame_;
  }
  ~Session() {
    Close();
    frame_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); }, 60000, 50);
    Shell::Install(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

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

// Each iteration opens the design afresh; prepare() readies the first act after the open (an empty text: ready),
// act() alone is timed, and done() tells whether it did what it is measured for. The page faults it met are counted.
void TimeFirstActAfterOpen(benchmark::State& state, const std::function<std::string(Session&)>& prepare,
                           const std::function<void(Session&)>& act, const std::function<std::string(Session&)>& done) {
  Session session;
  if (!session.Saved()) {
    state.SkipWithError("the design could not be written");
    return;
  }
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Open()) {
      state.SkipWithError("the design could not be opened");
      break;
    }
    if (const std::string why = prepare(session); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    const long before = PageFaults();
    state.ResumeTiming();
    act(session);
    state.PauseTiming();
    faults += PageFaults() - before;
    const std::string why = done(session);
    session.Close();
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.ResumeTiming();
  }
  if (state.iterations() > 0) state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_FirstClickAfterOpenThroughTheView(benchmark::State& state) {
  CPoint at;
  uint64_t steps = 0;
  TimeFirstActAfterOpen(
      state,
      [&](Session& session) {
        session.Router().Send(ID_TRACKS_ADD_REMOVE_VIA);
        // Where the core's click bench places its via: off the copper, by the board's lower edge.
        at = session.Pixel(CPoint(large_board::kMm * 10, large_board::kMm * 5));
        session.Mouse(wxEVT_MOTION, at);
        steps = session.Doc().UndoStepsTaken();
        return std::string();
      },
      [&](Session& session) {
        session.Mouse(wxEVT_LEFT_DOWN, at);
        session.Mouse(wxEVT_LEFT_UP, at);
      },
      [&](Session& session) {
        const CKyraxDoc& doc = session.Doc();
        return doc.UndoStepsTaken() != steps && doc.GetUndoCount() == 1 ? std::string() : "the click placed no via";
      });
}
BENCHMARK(BM_FirstClickAfterOpenThroughTheView)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_FirstCommandDuringAHeldEditAfterOpenThroughTheFrame(benchmark::State& state) {
  TimeFirstActAfterOpen(
      state,
      [](Session& session) {
        CKyraxDoc& doc = session.Doc();
        // The first part picked up: it follows the pointer, its step held.
        session.Router().Send(ID_COMP_MOVE_ROTATE);
        session.Click(session.Pixel(doc.m_pComponents->GetComponent(0)->GetPosition()));
        session.Mouse(wxEVT_MOTION, session.Pixel(CPoint(large_board::kMm * 150, large_board::kMm * 120)));
        return doc.HoldsAnEditStep() ? std::string() : "no edit held";
      },
      [](Session& session) { session.Command(ID_VIEW_PIN_INFO_SUBNET_MARK); },
      [](Session& session) {
        const CKyraxDoc& doc = session.Doc();
        return doc.HoldsAnEditStep() && doc.HeldEditWasJoined() ? std::string() : "the command did not join the held edit";
      });
}
BENCHMARK(BM_FirstCommandDuringAHeldEditAfterOpenThroughTheFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace held_edit_gui_bench
