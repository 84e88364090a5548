// Designs handed over by a second start of the program, as the user waits for them: the real main frame takes N
// small designs, each with two planes its open fills, and opens them through the program's own main loop (GTK's),
// each drawn before the next; timed from the hand-over to the last design open and drawn. Beside the time, how long
// the window went without answering meanwhile (gap_ms): the longest stretch between two turns of the main loop, as a
// GLib timer firing every few milliseconds sees them (the progress windows' dispatches included). The timer is GLib's
// own, not a wxTimer, so that it wakes no idle time the program would not have.
// Goal: the window never goes longer without answering than one design's open and fill; the time grows with N, not
// faster, and stays near the designs' opens alone (open_ms: the same opens one after another, nothing between).
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=HandOver
#include <benchmark/benchmark.h>
#include <glib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/stopwatch.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "bench/gui/GuiBenchEvents.h"
#include "bench/GapMeter.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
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

// The designs of one hand-over: copies of the test design with two planes, the second its first's copy on the
// bottom copper, both left for the open to fill.
std::vector<std::string> MakeDesigns(const fs::path& folder, int count) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path model = folder / "model.src";
  {
    DocEnvironment env;
    CKyraxDoc doc(env);
    if (!doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)) || doc.m_pPlanes.empty()) return {};
    doc.m_pPlanes.resize(1);
    auto copy = std::make_unique<CPour>(*doc.m_pPlanes.front(), "BOTTOM GND", false);
    copy->SetLayer(doc.m_pPlanes.front()->GetLayer() == 2 ? 1 : 2);
    doc.m_pPlanes.push_back(std::move(copy));
    for (auto& plane : doc.m_pPlanes) plane->ClearFill();
    if (!doc.OnSaveDocument(PathName::FromDesktop(model.string()))) return {};
  }
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const fs::path path = folder / ("board " + std::to_string(i) + ".PCB");
    fs::copy_file(model, path);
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
  // Every design handed over has its window, and each has been drawn with its planes filled.
  bool AllOpenAndDrawn(size_t count) const {
    const std::vector<CDesignWindow*> windows = frame->GetDesignWindows();
    if (windows.size() != count) return false;
    for (CDesignWindow* window : windows) {
      if (window->GetBoardView()->GetView().GetRebuildCount() == 0) return false;
      for (const auto& plane : window->GetDocument()->m_pPlanes)
        if (plane->GetFilledPolygons().empty()) return false;
    }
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

// The program's main loop, run until `done`: a GLib timer stamps each turn of it and asks `done` then.
class MainLoopRun {
 public:
  MainLoopRun(GapMeter& meter, std::function<bool()> done) : meter_(meter), done_(std::move(done)) {}
  // False when `limitMs` passed first.
  bool Run(long limitMs) {
    limitMs_ = limitMs;
    watch_.Start();
    meter_.Start();
    const guint source = g_timeout_add(kTickMs, &MainLoopRun::Tick, this);
    loop_.Run();
    g_source_remove(source);
    return finished_;
  }

 private:
  static constexpr guint kTickMs = 2;
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<MainLoopRun*>(data);
    self->meter_.Answer();
    self->finished_ = self->done_();
    if ((self->finished_ || self->watch_.Time() > self->limitMs_) && self->loop_.IsRunning()) self->loop_.Exit();
    return G_SOURCE_CONTINUE;
  }

  GapMeter& meter_;
  std::function<bool()> done_;
  wxGUIEventLoop loop_;
  wxStopWatch watch_;
  long limitMs_ = 0;
  bool finished_ = false;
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
  double gap = 0, opens = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The same designs opened one after another with nothing between: what the opens and their fills cost alone.
    {
      RunningFrame alone;
      wxStopWatch watch;
      for (const std::string& path : paths) {
        alone.files->OpenDocumentFile(path);
        RunEventsUntil([] { return !wxTheApp->HasPendingEvents() && !CProgressDlg::AnyShown(); });
        alone.frame->Update();
      }
      opens = static_cast<double>(watch.Time());
      if (!alone.AllOpenAndDrawn(paths.size())) state.SkipWithError("the designs did not open alone");
    }
    auto running = std::make_unique<RunningFrame>();
    MainLoopRun run(meter, [&] { return !running->handed->Running(); });
    state.ResumeTiming();
    running->handed->Receive(paths);
    const bool done = run.Run(400000);
    state.PauseTiming();
    gap = meter.End();
    if (!done || !running->AllOpenAndDrawn(paths.size())) state.SkipWithError("the designs did not all open");
    if (!running->shell.messages.empty()) state.SkipWithError(running->shell.messages.front().text.c_str());
    running.reset();
    state.ResumeTiming();
  }
  state.counters["designs"] = count;
  state.counters["gap_ms"] = gap;
  state.counters["open_ms"] = opens;
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_HandOverToTheRunningFrame)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace hand_over_gui_bench
