// Saving the large board (bench/LargeBoard.h) right after it was opened, beside saving it a second
// time: the first save should cost no more than the second, which finds nothing left to tidy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"

namespace {

namespace fs = std::filesystem;

// The board written once per run into a temporary folder named after the process. Board.PCB holds
// the large board, and Again.PCB is the single target that every timed save writes over. When the
// board cannot be made or written, saved stays false and each benchmark then skips with an error.
struct SavedBoard {
  SavedBoard() {
    dir = fs::temp_directory_path() / ("kyrax_bench_save_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "Board.PCB").string();
    out = (dir / "Again.PCB").string();
    ScriptedShell shell;
    ShellScope scope(shell);
    CKyraxDoc doc;
    large_board::Board board;
    // A failed MakeDocument returns before anything is saved, so saved keeps its false default.
    if (!large_board::MakeDocument(doc, board, false)) return;
    // The ratsnest is switched on before the save, so the file holds the board in that state.
    doc.m_bRatsnestActive = true;
    saved = doc.OnSaveDocument(PathName::FromDesktop(path));
  }
  ~SavedBoard() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string path;
  std::string out;
  bool saved = false;
};

// A function-local static, built on the first call and shared by both benchmarks; its destructor
// removes the folder at program exit.
const SavedBoard& Board() {
  static const SavedBoard board;
  return board;
}

void BM_SaveJustOpenedLargeBoard(benchmark::State& state) {
  const SavedBoard& file = Board();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  for (auto _ : state) {
    // The open and the destruction of the document are left out of the timing, so each timed step
    // is only the first save after a fresh open.
    state.PauseTiming();
    auto doc = std::make_unique<CKyraxDoc>();
    if (!doc->OnOpenDocument(PathName::FromDesktop(file.path))) state.SkipWithError("the design could not be opened");
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc->OnSaveDocument(PathName::FromDesktop(file.out)));
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveJustOpenedLargeBoard)->Unit(benchmark::kMillisecond);

void BM_SaveAgainLargeBoard(benchmark::State& state) {
  const SavedBoard& file = Board();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  // One open and one save happen before the loop, so every timed call saves a document that has
  // already been saved once.
  if (!doc.OnOpenDocument(PathName::FromDesktop(file.path)) || !doc.OnSaveDocument(PathName::FromDesktop(file.out)))
    state.SkipWithError("the design could not be opened and saved");
  for (auto _ : state) benchmark::DoNotOptimize(doc.OnSaveDocument(PathName::FromDesktop(file.out)));
}
BENCHMARK(BM_SaveAgainLargeBoard)->Unit(benchmark::kMillisecond);

}  // namespace
