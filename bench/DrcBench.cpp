// The design-rule test of all nets on the large board (bench/LargeBoard.h). Reports the exact
// outline tests made, the records found, the net pairs whose boxes meet and the board's copper.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LargeBoard.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "tests/nets/FakeDrcDocument.h"

namespace {

// The large board built against a FakeDrcDocument instead of a full document. The net array and
// the fake document point at each other before Make adds any nets. The routed, segment and via
// counts are copied from the generated board only for the reported counters.
struct BenchBoard {
  FakeDrcDocument doc;
  CNetArray nets;
  large_board::Counts counts;
  int routed = 0;
  int segments = 0;
  int vias = 0;

  BenchBoard() {
    nets.SetDocument(&doc);
    doc.netList = &nets;
    const large_board::Board board = large_board::Make(doc, nets);
    for (const large_board::Pin& p : board.pins) {
      // Each generated pin is registered with the fake document, with its placement and net, in
      // the board's part-by-part order.
      doc.AddComponentPin({p.component, p.pad, p.x, p.y, p.padStack, p.rotation, p.mirrored, p.net});
    }
    for (const large_board::Part& part : board.parts) doc.references.push_back(part.reference);
    routed = board.routed;
    segments = board.segments;
    vias = board.vias;
    // The boxes must be computed before Count, which counts net pairs from the boxes
    // CalcBoundingBoxes leaves.
    nets.CalcBoundingBoxes();
    counts = large_board::Count(nets);
  }
};

void BM_DrcTestAll(benchmark::State& state) {
  BenchBoard board;
  int64_t outlineTests = 0;
  int records = 0;
  for (auto _ : state) {
    // A fresh test object on each iteration; the outline-test and record counts kept are those of
    // the last run.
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
  state.counters["segments"] = board.segments;
  state.counters["vias"] = board.vias;
  state.counters["net_pairs"] = static_cast<double>(board.counts.pairs);
  state.counters["outline_tests"] = static_cast<double>(outlineTests);
  state.counters["records"] = records;
}
BENCHMARK(BM_DrcTestAll)->Unit(benchmark::kMillisecond);

}  // namespace
