// What the progress that keeps the window answering costs the long commands on the large board (bench/LargeBoard.h):
// Route All TOP and BOT, the refill of a GND plane, DRC, each with the program's own progress window (/1), which
// paints and dispatches the pending events several times a second, and without any window (/0). The difference is
// the price of the answering window; it should stay within a few percent of the command.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=Progress
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/LargeBoardCommand.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace command_progress_gui_bench {

// The command on a fresh board each iteration, timed alone; the progress UI the program installed (main) or none.
void RunCommand(benchmark::State& state, bool planes, const std::function<void(CKyraxDoc&)>& command) {
  ScriptedShell shell;
  ShellScope shellScope(shell);
  ProgressUi& installed = ProgressUi::Get();
  large_board::NoWindowUi noWindow;
  const bool withProgress = state.range(0) != 0;
  ProgressUi::Install(withProgress ? &installed : &noWindow);
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<large_board::CommandBoard>(planes);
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
BENCHMARK(BM_RouteAllProgress)->Apply(large_board::WithAndWithoutProgress);

void BM_RefillPlaneProgress(benchmark::State& state) {
  RunCommand(state, true, [](CKyraxDoc& doc) { doc.RefillPlane(0); });
}
BENCHMARK(BM_RefillPlaneProgress)->Apply(large_board::WithAndWithoutProgress);

void BM_DrcProgress(benchmark::State& state) {
  RunCommand(state, false, [](CKyraxDoc& doc) { doc.DrcTestAll(); });
}
BENCHMARK(BM_DrcProgress)->Apply(large_board::WithAndWithoutProgress);

}  // namespace command_progress_gui_bench
