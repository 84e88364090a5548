// Route all on the work layer: a generated medium board (160 x 100 mm, 2 layers, about 2000
// connections) and the large board (bench/LargeBoard.h). Reports the connections, how many were
// routed, and the candidates and touch tests per connection; the medium board also with the full
// scan of every obstacle (argument 1) for comparison with the grid index (argument 0).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LargeBoard.h"
#include "tests/engines/RouterBoard.h"

namespace {

// Sums the ratsnest lines of every net from index 1 up, leaving net 0 out; each benchmark takes
// this count before and after routing, so the drop is the number of connections the router closed.
int Connections(const CNetArray& nets) {
  int lines = 0;
  for (int n = 1; n < nets.GetSize(); ++n) lines += static_cast<int>(nets.GetNet(n)->GetRatsnest().size());
  return lines;
}

// Candidates and touch tests arrive summed over all runs while `before` comes from one run, so the
// divisor is before × runs: 2000 connections over 3 runs with 600,000 candidates gives 100 per
// connection.
void Report(benchmark::State& state, int before, int after, int64_t candidates, int64_t touchTests, int runs) {
  const double per = static_cast<double>(before) * runs;
  state.counters["connections"] = before;
  state.counters["routed"] = before - after;
  state.counters["candidates_per_connection"] = static_cast<double>(candidates) / per;
  state.counters["touch_tests_per_connection"] = static_cast<double>(touchTests) / per;
}

void BM_RouteAllMediumBoard(benchmark::State& state) {
  BoardRecipe recipe;
  recipe.width = 160 * kMm;
  recipe.height = 100 * kMm;
  recipe.nets = 1300;
  recipe.oldCopper = 400;
  recipe.spacing = 150000;
  recipe.reach = 12 * kMm;
  int before = 0, after = 0, runs = 0;
  int64_t candidates = 0, touchTests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration generates a fresh board from the same seed and recipe while timing is paused,
    // so every run routes the same connections from the same start.
    auto board = std::make_unique<RouterBoard>();
    board->Generate(1, recipe);
    // Argument 1 selects the full scan of every obstacle, argument 0 the grid index.
    board->router.SetLinearScan(state.range(0) != 0);
    board->rd.layer = 1;
    before = Connections(board->rd.nets);
    state.ResumeTiming();
    board->router.RouteAllWorkLayer();
    state.PauseTiming();
    after = Connections(board->rd.nets);
    candidates += board->router.GetCandidateCount();
    touchTests += board->router.GetTouchTestCount();
    ++runs;
    // The board is freed while timing is paused, so its teardown stays out of the measured time.
    board.reset();
    state.ResumeTiming();
  }
  Report(state, before, after, candidates, touchTests, runs);
}
BENCHMARK(BM_RouteAllMediumBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RouteAllLargeBoard(benchmark::State& state) {
  int before = 0, after = 0;
  std::unique_ptr<RouterBoard> last;
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<RouterBoard>();
    // Each pin of the large board is added to its net with the layer mask of its padstack, taken
    // mirrored when the pin is, before the ratsnests are built.
    for (const large_board::Pin& p : large_board::Make(board->rd.doc, board->rd.nets).pins) {
      const uint32_t mask = static_cast<uint32_t>(board->rd.doc.padStacks.GetLayerMask(p.padStack, p.mirrored));
      board->rd.nets.GetNet(p.net)->AddPin(p.x, p.y, p.component, p.pad, p.padStack, p.rotation, p.mirrored, mask);
    }
    board->Ratsnests();
    board->rd.layer = 1;
    before = Connections(board->rd.nets);
    state.ResumeTiming();
    board->router.RouteAllWorkLayer();
    state.PauseTiming();
    after = Connections(board->rd.nets);
    // Keeps the last board alive past the loop so its router counters can be read after timing;
    // assigning here also frees the previous board while paused.
    last = std::move(board);
    state.ResumeTiming();
  }
  if (last) Report(state, before, after, last->router.GetCandidateCount(), last->router.GetTouchTestCount(), 1);
}
BENCHMARK(BM_RouteAllLargeBoard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
