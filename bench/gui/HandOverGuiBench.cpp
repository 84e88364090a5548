// Designs handed over by a second start of the program, as the user waits for them: the real main frame takes N
// small designs (every other one with a plane its open fills) and opens them one a turn, each drawn before the next;
// timed from the hand-over to the last design open and drawn. Beside the time, how long the window went without
// answering meanwhile (gap_ms): the longest stretch between two ticks of a timer that fires as often as the event
// loop lets it, the progress windows' dispatches included.
// Goal: the window never goes longer without answering than one design's open and fill; the time grows with N, not
// faster. Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=HandOver
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "bench/gui/GuiBenchEvents.h"
#include "bench/GapMeter.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/HandedDesigns.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"

namespace hand_over_gui_bench {

namespace fs = std::filesystem;

bool RunEventsUntil(const std::function<bool()>& done, long limitMs = 120000) {
  return ::RunEventsUntil(done, limitMs, 10);
}

// The window answering: a timer as fast as the event loop serves it, each tick an answer.
class Heartbeat : public wxTimer {
 public:
  explicit Heartbeat(GapMeter& meter) : meter_(meter) {}
  void Notify() override { meter_.Answer(); }

 private:
  GapMeter& meter_;
};

// The designs of one hand-over: copies of the test design, which has planes its open fills, and of the same design
// with its planes taken out.
std::vector<std::string> MakeDesigns(const fs::path& folder, int count) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path bare = folder / "bare.src";
  {
    DocEnvironment env;
    CKyraxDoc doc(env);
    if (!doc.OnOpenDocument(kCurrentDesign)) return {};
    doc.m_pPlanes.clear();
    if (!doc.OnSaveDocument(bare.string())) return {};
  }
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const fs::path path = folder / ("board " + std::to_string(i) + ".PCB");
    fs::copy_file(i % 2 == 0 ? fs::path(kCurrentDesign) : bare, path);
    paths.push_back(path.string());
  }
  return paths;
}

// The program's frame as a second start finds it: running, no design open, its hand-over listening.
struct RunningFrame {
  RunningFrame() {
    Shell::Install(&shell);
    MainFrameServices services;
    services.router = &router;
    services.profile = &profile;
    services.recentFiles = &history;
    services.openDocumentFile = [this](const std::string& path) { return files->OpenDocumentFile(path); };
    frame = new CMainFrame(services, wxSize(1200, 900));
    frame->Show();
    frame->InitSettings();
    env.frame = frame;
    DocEnvironment::Install(&env);
    files = std::make_unique<DesignFiles>(*frame, env, history);
    router.SetWakeCallback([this] { frame->CallAfter([this] { router.DrainPosted(); }); });
    handed = std::make_unique<HandedDesigns>(frame, [this](const std::string& path) {
      return files->OpenDocumentFile(path) != nullptr;
    });
    RunEventsUntil([this] { return frame->IsShownOnScreen() && !wxTheApp->HasPendingEvents(); }, 10000);
  }
  ~RunningFrame() {
    handed.reset();
    for (CDesignWindow* window : frame->GetDesignWindows()) {
      window->GetDocument()->MarkSaved();
      window->Close(true);
    }
    RunEventsUntil([this] { return frame->GetDesignWindows().empty(); }, 20000);
    router.SetWakeCallback(nullptr);
    frame->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame); });
    DocEnvironment::Install(nullptr);
    Shell::Install(nullptr);
  }
  // Every design handed over has its window, and each has been drawn.
  bool AllOpenAndDrawn(size_t count) const {
    const std::vector<CDesignWindow*> windows = frame->GetDesignWindows();
    if (windows.size() != count) return false;
    for (CDesignWindow* window : windows)
      if (window->GetBoardView()->GetView().GetRebuildCount() == 0) return false;
    return true;
  }

  ScriptedShell shell;
  MemoryProfile profile;
  CommandRouter router;
  wxFileHistory history{8, WxId(ID_FILE_MRU_FILE1)};
  DocEnvironment env;
  CMainFrame* frame = nullptr;
  std::unique_ptr<DesignFiles> files;
  std::unique_ptr<HandedDesigns> handed;
};

void BM_HandOverToTheRunningFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / "kyrax_hand_over_bench";
  const std::vector<std::string> paths = MakeDesigns(folder, count);
  if (paths.size() != static_cast<size_t>(count)) {
    state.SkipWithError("the designs could not be made");
    return;
  }
  GapMeter meter;
  double gap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto running = std::make_unique<RunningFrame>();
    Heartbeat beat(meter);
    beat.Start(1);
    meter.Start();
    state.ResumeTiming();
    running->handed->Receive(paths);
    const bool done = RunEventsUntil([&] { return !running->handed->Running(); });
    state.PauseTiming();
    gap = meter.End();
    beat.Stop();
    if (!done || !running->AllOpenAndDrawn(paths.size())) state.SkipWithError("the designs did not all open");
    if (!running->shell.messages.empty()) state.SkipWithError(running->shell.messages.front().text.c_str());
    running.reset();
    state.ResumeTiming();
  }
  state.counters["designs"] = count;
  state.counters["gap_ms"] = gap;
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_HandOverToTheRunningFrame)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace hand_over_gui_bench
