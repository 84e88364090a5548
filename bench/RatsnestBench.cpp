// The ratsnest of a large net, and the island numbering it starts from.
#include <benchmark/benchmark.h>

#include <random>

#include "nets/Net.h"
#include "tests/nets/FakeNetDocument.h"

namespace {

// The tests' document: a padstack table, a layer table and a board size.
struct BenchDocument : FakeNetDocument {
  BenchDocument() {
    boardWidth = 30000000;  // 300 mm
    boardHeight = 20000000;
    via = padStacks.AddPadStack("VIA", PAD_ROUND, -30000, -30000, 30000, 30000, 0, 0, CPadStack::kUsageVia,
                                CPadStack::kTypeBitsTht);
    pin = padStacks.AddPadStack("PIN", PAD_RECTANGLE, -60000, -40000, 60000, 40000, 0, 1, CPadStack::kUsageShape,
                                CPadStack::kTypeBitsSmt);
  }
  int via = 0;
  int pin = 0;
};

// Pins scattered over the board, each its own sub-net: one line per pin.
void BM_RatsnestUnrouted(benchmark::State& state) {
  BenchDocument doc;
  std::mt19937 rng(1);
  CNet net("GND");
  const int pins = static_cast<int>(state.range(0));
  for (int i = 0; i < pins; ++i) {
    net.AddPin(static_cast<int>(rng() % 30000000), static_cast<int>(rng() % 20000000), i, 0, doc.pin, 0, false, 1);
  }
  net.SetSubNetCount(pins);
  for (auto _ : state) {
    net.BuildRatsnest(&doc);
    benchmark::DoNotOptimize(net.GetRatsnestLength());
  }
  state.SetComplexityN(pins);
}
BENCHMARK(BM_RatsnestUnrouted)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

// A half-routed net: pairs of pins joined by a track through a via, then the islands and the
// ratsnest between them, as after every edit.
void BM_RatsnestHalfRouted(benchmark::State& state) {
  BenchDocument doc;
  std::mt19937 rng(2);
  CNet net("GND");
  const int pins = static_cast<int>(state.range(0));
  for (int i = 0; i + 1 < pins; i += 2) {
    const int x = static_cast<int>(rng() % 29000000), y = static_cast<int>(rng() % 19000000);
    const int x2 = x + static_cast<int>(rng() % 1000000), y2 = y + static_cast<int>(rng() % 1000000);
    net.AddPin(x, y, i, 0, doc.pin, 0, false, 1);
    net.AddPin(x2, y2, i + 1, 0, doc.pin, 0, true, 2);
    if (i % 4 == 0) {
      net.AddTrack(x, y, x2, y, 1, 1);
      net.AddVia(x2, y, doc.via, 0, false);
      net.AddTrack(x2, y, x2, y2, 2, 1);
    }
  }
  for (auto _ : state) {
    net.SetSubNetsDirty(true);
    net.BuildRatsnest(&doc);
    benchmark::DoNotOptimize(net.GetRatsnestLength());
  }
}
BENCHMARK(BM_RatsnestHalfRouted)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
