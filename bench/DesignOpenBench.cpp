// Opening a design of about 2 MB, against copying the same file: the read should cost no more than
// the copy does, so that the open is bound by what the design holds, not by how it is read. The
// same on the large board (bench/LargeBoard.h, saved with its ratsnest shown), and apart from the
// open its first paint, which numbers the sub-nets and joins the ratsnest the open leaves for it,
// beside a later paint of the same view.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"
#include "tests/view/QuietViewHost.h"
#include "view/KyraxView.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMm = 100000;

// A design file of 3000 nets with 40 track points each, or the large board, written once per run.
struct DesignFile {
  explicit DesignFile(bool largeBoard) {
    dir = fs::temp_directory_path() /
          ("kyrax_bench_open_" + std::to_string(::getpid()) + (largeBoard ? "_board" : "_nets"));
    fs::create_directories(dir);
    path = (dir / "Large.PCB").string();
    copy = (dir / "Copy.PCB").string();
    ScriptedShell shell;
    ShellScope scope(shell);
    CKyraxDoc doc;
    if (largeBoard) {
      large_board::Board board;
      if (!large_board::MakeDocument(doc, board, false)) return;
      doc.m_bRatsnestActive = true;
    } else {
      CNetArray& nets = doc.GetNetList();
      for (int n = 0; n < 3000; ++n) {
        CNet& net = *nets.GetNet(nets.AddNet("N" + std::to_string(n)));
        const int x0 = (n % 60) * 5 * kMm, y0 = (n / 60) * 4 * kMm;
        for (int k = 0; k < 40; ++k) {
          net.AddTrackPoint(x0 + k * 10000, y0 + (k % 2) * 20000, 1 + k / 10, k % 10 == 0 ? 0 : 1);
        }
      }
    }
    saved = doc.OnSaveDocument(PathName::FromDesktop(path));
    bytes = saved ? static_cast<int64_t>(fs::file_size(path)) : 0;
  }
  ~DesignFile() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  std::string path;
  std::string copy;
  bool saved = false;
  int64_t bytes = 0;
};

const DesignFile& File() {
  static const DesignFile file(false);
  return file;
}

const DesignFile& BoardFile() {
  static const DesignFile file(true);
  return file;
}

void Open(benchmark::State& state, const DesignFile& file) {
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  for (auto _ : state) {
    CKyraxDoc doc;
    const bool ok = doc.OnOpenDocument(PathName::FromDesktop(file.path));
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the design could not be opened");
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

void Copy(benchmark::State& state, const DesignFile& file) {
  if (!file.saved) state.SkipWithError("the design could not be written");
  for (auto _ : state) {
    fs::copy_file(file.path, file.copy, fs::copy_options::overwrite_existing);
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

void BM_OpenDesign(benchmark::State& state) { Open(state, File()); }
void BM_CopyDesignFile(benchmark::State& state) { Copy(state, File()); }
void BM_OpenLargeBoard(benchmark::State& state) { Open(state, BoardFile()); }
void BM_CopyLargeBoard(benchmark::State& state) { Copy(state, BoardFile()); }
BENCHMARK(BM_OpenDesign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDesignFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLargeBoard)->Unit(benchmark::kMillisecond);

// The whole board in a 1920 x 1080 view.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct OpenedView {
  explicit OpenedView(const DesignFile& file) : scope(shell) {
    ok = doc.OnOpenDocument(PathName::FromDesktop(file.path));
    view = std::make_unique<CKyraxView>(doc, host);
    view->OnSize(kWidth, kHeight, kWidth, kHeight);
    doc.ZoomBoard();
  }
  void Paint() {
    doc.m_bRebuildBackBuffer = true;
    view->Paint(frame, CRect(0, 0, kWidth, kHeight));
  }
  ScriptedShell shell;
  ShellScope scope;
  QuietViewHost host;
  CKyraxDoc doc;
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
  bool ok = false;
};

// The first paint after the open: the board, and the sub-nets and ratsnest lines of every net.
void BM_FirstPaintLargeBoard(benchmark::State& state) {
  const DesignFile& file = BoardFile();
  if (!file.saved) state.SkipWithError("the design could not be written");
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = std::make_unique<OpenedView>(file);
    if (!opened->ok) state.SkipWithError("the design could not be opened");
    state.ResumeTiming();
    opened->Paint();
    benchmark::DoNotOptimize(opened->frame.Data());
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintLargeBoard)->Unit(benchmark::kMillisecond);

// A later paint of the same view: the board alone.
void BM_RepaintLargeBoard(benchmark::State& state) {
  const DesignFile& file = BoardFile();
  if (!file.saved) state.SkipWithError("the design could not be written");
  OpenedView opened(file);
  if (!opened.ok) state.SkipWithError("the design could not be opened");
  opened.Paint();
  for (auto _ : state) {
    opened.Paint();
    benchmark::DoNotOptimize(opened.frame.Data());
  }
}
BENCHMARK(BM_RepaintLargeBoard)->Unit(benchmark::kMillisecond);

}  // namespace
