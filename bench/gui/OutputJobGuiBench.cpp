// File/Output as the user waits for it: the real main frame with the large board (bench/LargeBoard.h) in its design
// window, the command given as the menu gives it, timed until its report is shown; beside it a plain write of the
// bytes the job wrote. Films of the four copper layers and the drill layer, and a drill file alone, on the board
// without planes and with its two GND planes filled as a design just opened has them.
// Goal: a job within a few times the plain write of its bytes; a job fills no plane whose fill is current, and a
// drill job none at all. Run under a display: xvfb-run -a build/bench/kyrax_gui_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/gui/GuiBenchEvents.h"
#include "bench/LargeBoardDoc.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/Memory.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool RunEventsUntil(const std::function<bool()>& done, long limitMs = 60000) {
  return ::RunEventsUntil(done, limitMs, 50);
}

// The job list answered with the job preselected, as a user presses Return.
class PickPreselected : public wxModalDialogHook {
 public:
  PickPreselected() { Register(); }
  ~PickPreselected() override { Unregister(); }

 protected:
  int Enter(wxDialog*) override { return wxID_OK; }
  void Exit(wxDialog*) override {}
};

// The program's frame with the large board in a design window of its own.
struct FrameBoard {
  explicit FrameBoard(bool planes) {
    folder = std::filesystem::temp_directory_path() / (planes ? "kyrax_gui_bench_planes" : "kyrax_gui_bench");
    std::filesystem::create_directories(folder);
    Shell::Install(&shell);
    MainFrameServices services;
    services.router = &router;
    services.profile = &profile;
    services.recentFiles = &history;
    frame = new CMainFrame(services, wxSize(1200, 900));
    frame->Show();
    frame->InitSettings();
    env.frame = frame;
    auto doc = std::make_unique<CKyraxDoc>(env);
    doc->SetPathName(PathName::FromDesktop((folder / "LARGE.PCB").string()), false);
    large_board::Board board;
    placed = large_board::MakeDocument(*doc, board, planes);
    // As a design just opened has them.
    if (planes) doc->RefillAllPlanes();
    COutputArray& jobs = *doc->m_pOutputJobs;
    jobs.RemoveAll();
    films = AddJob(jobs, GetDeviceName(4), "FILMS", {1, 2, 3, 4, 26});
    drill = AddJob(jobs, GetDeviceName(6), "DRILL", {26});
    window = frame->AddDesignWindow(std::move(doc));
    CBoardViewWindow* board_view = window->GetBoardView();
    RunEventsUntil([&] { return board_view->GetView().GetRebuildCount() > 0 && !wxTheApp->HasPendingEvents(); });
  }
  ~FrameBoard() {
    window->GetDocument()->MarkSaved();
    frame->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame); });
    Shell::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static int AddJob(COutputArray& jobs, const std::string& device, const std::string& name,
                    const std::vector<uint8_t>& layers) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    job->m_strName = name;
    for (uint8_t layer : layers) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = "L" + std::to_string(layer);
      rec->m_nOutput = 1;
      rec->m_aLayers.fill(0);
      rec->m_aLayers[0] = layer;
      job->m_aRecords.push_back(std::move(rec));
    }
    jobs.m_aJobs.push_back(std::move(job));
    return jobs.GetJobCount() - 1;
  }
  // File/Output of the job, from the menu command to its report; the report's text.
  std::string Run(int job) {
    window->GetDocument()->m_pOutputJobs->SetCurJob(job);
    PickPreselected pick;
    shell.messages.clear();
    wxCommandEvent event(wxEVT_MENU, WxId(ID_FILE_OUTPUT));
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    return shell.messages.empty() ? std::string() : shell.messages.back().text;
  }

  std::filesystem::path folder;
  ScriptedShell shell;
  MemoryProfile profile;
  CommandRouter router;
  wxFileHistory history{8, WxId(ID_FILE_MRU_FILE1)};
  DocEnvironment env;
  CMainFrame* frame = nullptr;
  CDesignWindow* window = nullptr;
  bool placed = false;
  int films = -1;
  int drill = -1;
};

std::unique_ptr<FrameBoard> g_boards[2];

FrameBoard& Board(bool planes) {
  std::unique_ptr<FrameBoard>& b = g_boards[planes ? 1 : 0];
  if (!b) {
    g_boards[planes ? 0 : 1].reset();  // one frame at a time
    b = std::make_unique<FrameBoard>(planes);
  }
  return *b;
}

// The files a report names as written.
std::vector<std::string> WrittenFiles(const std::string& report) {
  std::vector<std::string> files;
  size_t at = report.find("Files written:");
  if (at == std::string::npos) return files;
  at = report.find('\n', at);
  while (at != std::string::npos && report.compare(at + 1, 2, "  ") == 0) {
    const size_t end = report.find('\n', at + 1);
    files.push_back(report.substr(at + 3, end - at - 3));
    at = end;
  }
  return files;
}

void BM_OutputJobThroughTheFrame(benchmark::State& state, bool planes, bool drillOnly) {
  FrameBoard& b = Board(planes);
  if (!b.placed) state.SkipWithError("the parts' pins differ from the generated ones");
  size_t files = 0;
  for (auto _ : state) {
    const std::string report = b.Run(drillOnly ? b.drill : b.films);
    files = WrittenFiles(report).size();
    if (files == 0) state.SkipWithError(("nothing written: " + report).c_str());
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK_CAPTURE(BM_OutputJobThroughTheFrame, films_no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJobThroughTheFrame, films_filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJobThroughTheFrame, drill_no_planes, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJobThroughTheFrame, drill_filled_planes, true, true)->Unit(benchmark::kMillisecond);

// The floor: the bytes one run of the job wrote, to the same names with open, write and close.
void BM_PlainWriteOfTheJobBytes(benchmark::State& state, bool planes, bool drillOnly) {
  FrameBoard& b = Board(planes);
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& path : WrittenFiles(b.Run(drillOnly ? b.drill : b.films))) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(path, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  if (files.empty()) state.SkipWithError("the job wrote no file");
  int64_t bytes = 0;
  for (const auto& f : files) bytes += static_cast<int64_t>(f.second.size());
  for (auto _ : state) {
    for (const auto& [path, text] : files) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        state.SkipWithError("cannot write");
      if (fd >= 0) ::close(fd);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, films_no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, films_filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, drill_no_planes, false, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The allocator as the program sets it up.
  KeepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "kyrax_gui_bench: wx could not start (is there a display? run under xvfb-run)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // As the program runs: its progress windows are real ones, shown once a run has gone on as long as the program
  // lets it go without one.
  WxProgressUi progressUi(WxProgressUi::kProgramShowAfter);
  ProgressUi::Install(&progressUi);
  benchmark::RunSpecifiedBenchmarks();
  for (auto& board : g_boards) board.reset();  // the frames go before wx does
  ProgressUi::Install(nullptr);
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
