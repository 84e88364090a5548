// The design-rule test of all nets on the large board (bench/LargeBoard.h). Reports the exact
// outline tests made, the records found, the net pairs whose boxes meet and the board's copper.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/LargeBoard.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "tests/nets/FakeDrcDocument.h"
#include "tests/nets/PreviousDrcGlobalTest.h"

namespace {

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
      doc.AddComponentPin({p.component, p.pad, p.x, p.y, p.padStack, p.rotation, p.mirrored, p.net});
    }
    for (const large_board::Part& part : board.parts) doc.references.push_back(part.reference);
    routed = board.routed;
    segments = board.segments;
    vias = board.vias;
    nets.CalcBoundingBoxes();
    counts = large_board::Count(nets);
  }
};

BenchBoard& Board() {
  static BenchBoard board;
  return board;
}

template <class Test>
void RunDrc(benchmark::State& state) {
  BenchBoard& board = Board();
  int64_t outlineTests = 0;
  int records = 0;
  for (auto _ : state) {
    Test test;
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

void BM_DrcTestAll(benchmark::State& state) { RunDrc<CDrcGlobalTest>(state); }
BENCHMARK(BM_DrcTestAll)->Unit(benchmark::kMillisecond);

// The same test as it was before its candidates came from one index of all nets.
void BM_DrcTestAllPrevious(benchmark::State& state) { RunDrc<PreviousDrcGlobalTest>(state); }
BENCHMARK(BM_DrcTestAllPrevious)->Unit(benchmark::kMillisecond);

// The floor: a plain copy of what the test reads, every net's points and pins.
void BM_DrcPlainCopyOfTheCopper(benchmark::State& state) {
  BenchBoard& board = Board();
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int n = 0; n < board.nets.GetSize(); ++n) {
      const CNet& net = *board.nets.GetNet(n);
      std::vector<NetRec> points(net.GetPoints());
      std::vector<CmpPadRec> pins(net.GetPins());
      benchmark::DoNotOptimize(points.data());
      benchmark::DoNotOptimize(pins.data());
      bytes += static_cast<int64_t>(points.size() * sizeof(NetRec) + pins.size() * sizeof(CmpPadRec));
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DrcPlainCopyOfTheCopper)->Unit(benchmark::kMillisecond);

// Whether the two tests agree on the large board: their records, in order, and their outline
// tests (same = 1). With argument 1 every seventh net asks for 0.45 mm, so that there are records.
void BM_DrcSameAsPrevious(benchmark::State& state) {
  BenchBoard& board = Board();
  const bool wide = state.range(0) != 0;
  for (int n = 1; wide && n < board.nets.GetSize(); n += 7) board.nets.GetNet(n)->SetMinSpace(45000);
  bool same = true;
  for (auto _ : state) {
    PreviousDrcGlobalTest previous;
    previous.TestAll(board.nets, board.doc);
    std::vector<CNetErrorRec> expected;
    for (int i = 0; i < board.nets.GetErrorCount(); ++i) expected.push_back(board.nets.GetError(i));
    CDrcGlobalTest test;
    test.TestAll(board.nets, board.doc);
    same = test.GetOutlineTestCount() == previous.GetOutlineTestCount() &&
           board.nets.GetErrorCount() == static_cast<int>(expected.size());
    for (int i = 0; same && i < board.nets.GetErrorCount(); ++i) same = board.nets.GetError(i) == expected[static_cast<size_t>(i)];
  }
  state.counters["same"] = same ? 1 : 0;
  state.counters["records"] = board.nets.GetErrorCount();
  for (int n = 1; wide && n < board.nets.GetSize(); n += 7) board.nets.GetNet(n)->SetMinSpace(20000);
  if (!same) state.SkipWithError("the tests differ");
}
BENCHMARK(BM_DrcSameAsPrevious)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
