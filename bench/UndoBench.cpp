// The undo bookkeeping of one click on the large board (bench/LargeBoard.h): the snapshot taken
// before the change, the change (a via placed), and the settle that decides whether the step
// changed anything. Measured on each of the first clicks after an open, with the memory the
// previous document freed given back to the system, as in a process that has just opened the
// design, and on a click of a session that has filled its undo list. Target: within 15 ms either
// way. Until the list is full every snapshot lands in memory the process touches for the first
// time; "faults" counts those pages per click. The open itself is timed beside them, and so is the
// idle work the frame gives the document after it (CKyraxDoc::PrepareUndo), which every click
// after an open follows, so that work moved from the click into either shows.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace {

namespace fs = std::filesystem;

struct BoardFile {
  BoardFile() {
    dir = fs::temp_directory_path() / ("kyrax_bench_undo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "Large.PCB").string();
    ScriptedShell shell;
    ShellScope scope(shell);
    CKyraxDoc doc;
    large_board::Board board;
    saved = large_board::MakeDocument(doc, board, true) && doc.OnSaveDocument(PathName::FromDesktop(path));
  }
  ~BoardFile() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string path;
  bool saved = false;
};

const BoardFile& File() {
  static const BoardFile file;
  return file;
}

// One click that places a via of the board's first padstack on net 0.
void Click(CKyraxDoc& doc, int k) {
  doc.SaveUndo();
  doc.m_pNets->GetNet(0)->AddVia(large_board::kMm * (10 + k % 200), large_board::kMm * 5, 0, 0, false);
  doc.SettleUndo();
}

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A fresh open, with the memory freed by the open given back, as a user's first command meets it.
std::unique_ptr<CKyraxDoc> OpenTrimmed(benchmark::State& state, const BoardFile& file) {
  auto doc = std::make_unique<CKyraxDoc>();
  if (!doc->OnOpenDocument(PathName::FromDesktop(file.path))) state.SkipWithError("the design could not be opened");
  malloc_trim(0);
  return doc;
}

// Click n (1 = the first) after a fresh open; the clicks before it untimed.
void BM_UndoBookkeepingClickAfterOpen(benchmark::State& state) {
  const BoardFile& file = File();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  const int n = static_cast<int>(state.range(0));
  int k = 0;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = OpenTrimmed(state, file);
    doc->PrepareUndo();
    for (int i = 1; i < n; ++i) Click(*doc, k++);
    const long before = PageFaults();
    state.ResumeTiming();
    Click(*doc, k++);
    state.PauseTiming();
    faults += PageFaults() - before;
    doc.reset();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UndoBookkeepingClickAfterOpen)
    ->DenseRange(1, CKyraxDoc::kMaxUndo + 1)
    ->ArgName("click")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// The open the clicks above follow, from memory given back to the system as theirs is.
void BM_OpenOfTheLargeBoard(benchmark::State& state) {
  const BoardFile& file = File();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  long faults = 0;
  malloc_trim(0);
  for (auto _ : state) {
    auto doc = std::make_unique<CKyraxDoc>();
    const long before = PageFaults();
    if (!doc->OnOpenDocument(PathName::FromDesktop(file.path))) state.SkipWithError("the design could not be opened");
    faults += PageFaults() - before;
    state.PauseTiming();
    doc.reset();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenOfTheLargeBoard)->Unit(benchmark::kMillisecond)->Iterations(8);

// The idle work after that open, before the first click.
void BM_IdleAfterOpenOfTheLargeBoard(benchmark::State& state) {
  const BoardFile& file = File();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = OpenTrimmed(state, file);
    const long before = PageFaults();
    state.ResumeTiming();
    doc->PrepareUndo();
    state.PauseTiming();
    faults += PageFaults() - before;
    doc.reset();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleAfterOpenOfTheLargeBoard)->Unit(benchmark::kMillisecond)->Iterations(8);

// The large board opened, and ten clicks made untimed; false when it could not be.
bool OpenAfterTenClicks(benchmark::State& state, CKyraxDoc& doc, int& k) {
  const BoardFile& file = File();
  if (!file.saved) {
    state.SkipWithError("the design could not be written");
    return false;
  }
  if (!doc.OnOpenDocument(PathName::FromDesktop(file.path))) {
    state.SkipWithError("the design could not be opened");
    return false;
  }
  for (int i = 0; i < 10; ++i) Click(doc, k++);
  return true;
}

void BM_UndoBookkeepingLaterClick(benchmark::State& state) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  int k = 0;
  if (!OpenAfterTenClicks(state, doc, k)) return;
  const long before = PageFaults();
  for (auto _ : state) Click(doc, k++);
  state.counters["faults"] = static_cast<double>(PageFaults() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UndoBookkeepingLaterClick)->Unit(benchmark::kMillisecond);

// A command given while a run is under way on the large board (a dialog's OK, a switch): it joins the run's step,
// and tells whether it changed the design against a snapshot taken as it began. The user waits that long after the
// OK; target as a click's.
void BM_CommandDuringAHeldEdit(benchmark::State& state) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  int k = 0;
  if (!OpenAfterTenClicks(state, doc, k)) return;
  doc.SaveUndo();  // the run's step, held
  for (auto _ : state) {
    doc.RunAsUndoStep([&] {
      doc.m_pNets->GetNet(0)->AddVia(large_board::kMm * (10 + k++ % 200), large_board::kMm * 7, 0, 0, false);
    });
  }
  if (doc.GetUndoCount() == 0 || !doc.HeldEditWasJoined()) state.SkipWithError("the command took a step of its own");
}
BENCHMARK(BM_CommandDuringAHeldEdit)->Unit(benchmark::kMillisecond);

// The first command given through the router while a run holds its step, after a fresh open (the run's first click
// untimed): it joins the run, told by what it changed. The user waits that long after the OK.
void BM_FirstCommandDuringAHeldEditAfterOpen(benchmark::State& state) {
  const BoardFile& file = File();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = OpenTrimmed(state, file);
    doc->PrepareUndo();
    doc->SaveUndo();  // the run's step, held
    doc->m_pNets->GetNet(0)->AddVia(large_board::kMm * 9, large_board::kMm * 7, 0, 0, false);
    state.ResumeTiming();
    {
      const HeldEditJoin join = doc->JoinHeldEdit();
      doc->m_pNets->GetNet(0)->AddVia(large_board::kMm * (10 + k++ % 200), large_board::kMm * 7, 0, 0, false);
    }
    state.PauseTiming();
    if (!doc->HeldEditWasJoined()) state.SkipWithError("the command did not join the held edit");
    doc.reset();
    malloc_trim(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstCommandDuringAHeldEditAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
