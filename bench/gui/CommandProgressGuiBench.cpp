// What the progress that keeps the window answering costs the long commands on the large board (bench/LargeBoard.h):
// Route All TOP and BOT, the refill of a GND plane, DRC, each with the program's own progress window (/1), which
// paints and dispatches the pending events several times a second, and without any window (/0). The difference is
// the price of the answering window; it should stay within a few percent of the command.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=Progress
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/LargeBoardDoc.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace command_progress_gui_bench {

// No progress window at all.
class NoWindowUi : public ProgressUi {
 public:
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()>) override { return nullptr; }
};

struct CommandBoard {
  explicit CommandBoard(bool planes) {
    env.engines = &engines;
    doc = std::make_unique<CKyraxDoc>(env);
    large_board::Board board;
    made = large_board::MakeDocument(*doc, board, planes);
    doc->m_bRatsnestActive = true;
  }
  ProgramEngines engines;
  DocEnvironment env;
  std::unique_ptr<CKyraxDoc> doc;
  bool made = false;
};

// The command on a fresh board each iteration, timed alone; the progress UI the program installed (main) or none.
void RunCommand(benchmark::State& state, bool planes, const std::function<void(CKyraxDoc&)>& command) {
  ScriptedShell shell;
  ShellScope shellScope(shell);
  ProgressUi& installed = ProgressUi::Get();
  NoWindowUi noWindow;
  const bool withProgress = state.range(0) != 0;
  ProgressUi::Install(withProgress ? &installed : &noWindow);
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<CommandBoard>(planes);
    if (!board->made) state.SkipWithError("the large board could not be made");
    state.ResumeTiming();
    command(*board->doc);
    state.PauseTiming();
    board.reset();
    state.ResumeTiming();
  }
  ProgressUi::Install(&installed);
}

void BM_RouteAllProgress(benchmark::State& state) {
  RunCommand(state, false, [](CKyraxDoc& doc) { doc.RunRouting([&] { doc.m_pNets->RouteAllTopBot(doc); }); });
}
BENCHMARK(BM_RouteAllProgress)->ArgName("progress")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

void BM_RefillPlaneProgress(benchmark::State& state) {
  RunCommand(state, true, [](CKyraxDoc& doc) { doc.RefillPlane(0); });
}
BENCHMARK(BM_RefillPlaneProgress)->ArgName("progress")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

void BM_DrcProgress(benchmark::State& state) {
  RunCommand(state, false, [](CKyraxDoc& doc) { doc.DrcTestAll(); });
}
BENCHMARK(BM_DrcProgress)->ArgName("progress")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace command_progress_gui_bench
