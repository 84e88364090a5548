// Opening a design of about 2 MB, against copying the same file: the read should cost no more than
// the copy does, so that the open is bound by what the design holds, not by how it is read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMm = 100000;

// A design file of 3000 nets with 40 track points each, written once per run.
struct DesignFile {
  DesignFile() {
    dir = fs::temp_directory_path() / ("kyrax_bench_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "Large.PCB").string();
    copy = (dir / "Copy.PCB").string();
    ScriptedShell shell;
    ShellScope scope(shell);
    CKyraxDoc doc;
    CNetArray& nets = doc.GetNetList();
    for (int n = 0; n < 3000; ++n) {
      CNet& net = *nets.GetNet(nets.AddNet("N" + std::to_string(n)));
      const int x0 = (n % 60) * 5 * kMm, y0 = (n / 60) * 4 * kMm;
      for (int k = 0; k < 40; ++k) {
        net.AddTrackPoint(x0 + k * 10000, y0 + (k % 2) * 20000, 1 + k / 10, k % 10 == 0 ? 0 : 1);
      }
    }
    saved = doc.OnSaveDocument(path);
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
  static const DesignFile file;
  return file;
}

void BM_OpenDesign(benchmark::State& state) {
  const DesignFile& file = File();
  if (!file.saved) state.SkipWithError("the design could not be written");
  ScriptedShell shell;
  ShellScope scope(shell);
  for (auto _ : state) {
    CKyraxDoc doc;
    const bool ok = doc.OnOpenDocument(file.path);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the design could not be opened");
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}
BENCHMARK(BM_OpenDesign)->Unit(benchmark::kMillisecond);

void BM_CopyDesignFile(benchmark::State& state) {
  const DesignFile& file = File();
  for (auto _ : state) {
    fs::copy_file(file.path, file.copy, fs::copy_options::overwrite_existing);
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}
BENCHMARK(BM_CopyDesignFile)->Unit(benchmark::kMillisecond);

}  // namespace
