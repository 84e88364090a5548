// Opening a DOS drawing (".LMC"): twelve empty header records and one track of 1000 to 16,000
// vertices on DOS layer 1, the shape of a real DOS board's copper. Every record makes net 0
// current; the time should grow with the records, not their square. Most of it is numbering net
// 0's islands once at the end, which a net of more than 10,000 points is spared: 16,000 vertices
// open faster than 8000.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/KyraxDoc.h"
#include "io/legacy/DosImportFactory.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "tests/io/legacy/DosImportFakes.h"

namespace {

namespace fs = std::filesystem;

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Rows of 45-degree zigzags joined by short vertical runs: no corners are put in and no two
// segments are in line, so the design gets exactly one track point per vertex.
std::vector<uint8_t> Drawing(int vertices) {
  std::vector<uint8_t> bytes(12 * 8, 0);
  constexpr int kPerRow = 200;
  for (int k = 0; k < vertices; ++k) {
    const int row = k / kPerRow, col = k % kPerRow;
    // Multiples of 8 DOS units are whole units, so every zigzag stays at exactly 45 degrees.
    const int x = (row % 2 == 0 ? col : kPerRow - 1 - col) * 16;
    Put16(bytes, 0);                         // flags: a drawing record
    Put16(bytes, 1 * 8 + (k == 0 ? 0 : 1));  // DOS layer 1, pen 1 after the first point
    Put16(bytes, x);
    Put16(bytes, row * 48 + (col % 2) * 16);
  }
  return bytes;
}

void BM_OpenDosDrawing(benchmark::State& state) {
  const int vertices = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("kyrax_bench_dos_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / ("TRACK" + std::to_string(vertices) + ".LMC")).string();
  {
    const std::vector<uint8_t> bytes = Drawing(vertices);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ScriptedShell shell;
  ShellScope scope(shell);
  FakeDosUi ui;
  DosImportFactory factory(ui, nullptr, std::string(KYRAX_TEST_DATA_DIR) + "/legacy");
  DocEnvironment env;
  env.importers = &factory;
  // The first open is not timed: it checks the drawing and takes what is read once per run.
  {
    CKyraxDoc doc(env);
    if (!doc.OnOpenDocument(PathName::FromDesktop(path)))
      state.SkipWithError("the drawing did not open");
    else if (const int points = doc.GetNetList().GetNet(0)->GetPointCount(); points != vertices)
      state.SkipWithError(("the drawing opened with " + std::to_string(points) + " track points").c_str());
  }
  for (auto _ : state) {
    CKyraxDoc doc(env);
    benchmark::DoNotOptimize(doc.OnOpenDocument(PathName::FromDesktop(path)));
  }
  state.SetComplexityN(vertices);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_OpenDosDrawing)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
