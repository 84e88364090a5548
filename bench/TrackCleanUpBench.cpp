// Reading a net whose copper a damaged or hostile file made long: 64,000 tracks of one point each
// (about 1.3 MB of points), and one straight run of 64,000 points with every point repeated. The
// clean-up after reading removes them; its cost should grow with the points, not their square.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "nets/Net.h"
#include "platform/Archive.h"

namespace {

constexpr int kPoints = 64000;

std::vector<uint8_t> StoredNet(bool loneStarts) {
  CNet net("DAMAGED");
  for (int k = 0; k < kPoints; ++k) {
    if (loneStarts) {
      net.InsertTrackPoint(k, (k % 400) * 10000, (k / 400) * 10000, 1, 0);
    } else {
      net.InsertTrackPoint(k, (k / 2) * 1000, 0, 1, k == 0 ? 0 : 1);
    }
  }
  Archive ar = Archive::ForStoring();
  net.Serialize(ar);
  return ar.TakeBytes();
}

void ReadNet(benchmark::State& state, bool loneStarts) {
  const std::vector<uint8_t> bytes = StoredNet(loneStarts);
  for (auto _ : state) {
    Archive ar = Archive::ForLoading(bytes);
    CNet net;
    net.Serialize(ar);
    benchmark::DoNotOptimize(net.GetPointCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ReadNetOfLoneStarts(benchmark::State& state) { ReadNet(state, true); }
void BM_ReadNetOfOneStraightRun(benchmark::State& state) { ReadNet(state, false); }
BENCHMARK(BM_ReadNetOfLoneStarts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNetOfOneStraightRun)->Unit(benchmark::kMillisecond);

}  // namespace
