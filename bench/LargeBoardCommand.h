#pragma once
// The long commands on the large board (bench/LargeBoard.h), as the benchmarks of their progress run them: a fresh
// design document of the board for each run, and a progress UI that shows no window, as a run with no display has it.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/LargeBoardDoc.h"
#include "core/ProgressDlg.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"

namespace large_board {

// No progress window at all: the commands run without reporting anywhere.
class NoWindowUi : public ProgressUi {
 public:
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()>) override { return nullptr; }
};

// The large board as a design document with its ratsnest on, with or without its GND planes (not filled).
struct CommandBoard {
  explicit CommandBoard(bool planes) {
    env.engines = &engines;
    doc = std::make_unique<CKyraxDoc>(env);
    Board board;
    made = MakeDocument(*doc, board, planes);
    doc->m_bRatsnestActive = true;
  }
  ProgramEngines engines;
  DocEnvironment env;
  std::unique_ptr<CKyraxDoc> doc;
  bool made = false;
};

// A command with its progress (/1) and without any (/0), one run each of five repetitions, their aggregates shown.
inline void WithAndWithoutProgress(benchmark::internal::Benchmark* b) {
  b->ArgName("progress")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
}

}  // namespace large_board
