// The long commands on the large board (bench/LargeBoard.h) as the menu runs them on the design document: "Route All
// TOP and BOT Layers" (the routing as one undo step, then the to-do list) and the refill of a GND plane over the whole
// board. Beside the time of the command, how long the window goes without answering during it: the longest stretch
// without the progress window dispatching the events (gap_ms, from the command's start to its end), and how often it
// dispatched them. Each with its progress (/1) and without any (/0, no progress window, as a run with no display
// has it): the difference is what the progress costs the command.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/GapMeter.h"
#include "bench/LargeBoardCommand.h"
#include "core/ProgressDlg.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace command_progress_bench {

// A progress window that only notes when it dispatches the events.
class GapUi : public ProgressUi {
 public:
  class Window : public NullProgressWindow {
   public:
    explicit Window(GapMeter& meter) : meter_(meter) {}
    void PumpMessages() override { meter_.Answer(); }

   private:
    GapMeter& meter_;
  };

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()>) override {
    return std::make_unique<Window>(meter);
  }

  GapMeter meter;
};

// Runs the command on a fresh board each iteration, timing the command alone.
template <class Command>
void RunCommand(benchmark::State& state, bool planes, Command command) {
  ScriptedShell shell;
  ShellScope shellScope(shell);
  GapUi ui;
  large_board::NoWindowUi noWindow;
  const bool withProgress = state.range(0) != 0;
  ProgressUiScope uiScope(withProgress ? static_cast<ProgressUi&>(ui) : noWindow);
  double gap = 0;
  int pumps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<large_board::CommandBoard>(planes);
    if (!board->made) state.SkipWithError("the large board could not be made");
    ui.meter.Start();
    state.ResumeTiming();
    command(*board->doc);
    state.PauseTiming();
    gap = ui.meter.End();
    pumps = ui.meter.Answers();
    board.reset();
    state.ResumeTiming();
  }
  state.counters["gap_ms"] = gap;
  state.counters["pumps"] = pumps;
}

void BM_RouteAllTopBotCommand(benchmark::State& state) {
  RunCommand(state, false, [](CKyraxDoc& doc) { doc.RunRouting([&] { doc.m_pNets->RouteAllTopBot(doc); }); });
}
BENCHMARK(BM_RouteAllTopBotCommand)->Apply(large_board::WithAndWithoutProgress);

void BM_RefillPlaneCommand(benchmark::State& state) {
  RunCommand(state, true, [](CKyraxDoc& doc) { doc.RefillPlane(0); });
}
BENCHMARK(BM_RefillPlaneCommand)->Apply(large_board::WithAndWithoutProgress);

}  // namespace command_progress_bench
