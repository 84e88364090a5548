// The design-rule test of all nets on the large board (bench/LargeBoard.h). Reports the exact
// outline tests made, the records found and the net pairs whose boxes meet.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LargeBoard.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "tests/nets/FakeDrcDocument.h"

namespace {

struct BenchBoard {
  FakeDrcDocument doc;
  CNetArray nets;
  large_board::Counts counts;
  int routed = 0;

  BenchBoard() {
    nets.SetDocument(&doc);
    doc.netList = &nets;
    for (const large_board::Pin& p : large_board::Make(doc, nets, &routed)) {
      doc.AddComponentPin({p.component, p.pad, p.x, p.y, p.padStack, 0, false, p.net});
    }
    for (int c = 0; c < large_board::kCols * large_board::kRows; ++c) doc.references.push_back("U" + std::to_string(c + 1));
    nets.CalcBoundingBoxes();
    counts = large_board::Count(nets);
  }
};

void BM_DrcTestAll(benchmark::State& state) {
  BenchBoard board;
  int64_t outlineTests = 0;
  int records = 0;
  for (auto _ : state) {
    CDrcGlobalTest test;
    test.TestAll(board.nets, board.doc);
    outlineTests = test.GetOutlineTestCount();
    records = board.nets.GetErrorCount();
    benchmark::DoNotOptimize(records);
  }
  state.counters["nets"] = board.nets.GetSize();
  state.counters["points"] = board.counts.points;
  state.counters["pins"] = board.counts.pins;
  state.counters["routed"] = board.routed;
  state.counters["net_pairs"] = static_cast<double>(board.counts.pairs);
  state.counters["outline_tests"] = static_cast<double>(outlineTests);
  state.counters["records"] = records;
}
BENCHMARK(BM_DrcTestAll)->Unit(benchmark::kMillisecond);

}  // namespace
