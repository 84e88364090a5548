// The software rasteriser on a screen-sized surface: what a board redraw costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/RasterDC.h"

namespace {

// A board's worth of short wide tracks in varied directions.
void BM_RasterWideTracks(benchmark::State& state) {
  RasterSurface s(1600, 1000);
  RasterDC dc(s);
  dc.SelectPen(DcPen{PS_SOLID, static_cast<int>(state.range(0)), RGB(200, 60, 60)});
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) {
      const int x = (i * 7919) % 1500, y = (i * 104729) % 900;
      const CPoint pts[] = {{x, y}, {x + 60, y}, {x + 90, y + 30 + i % 40}};
      dc.Polyline(pts, 3);
    }
    benchmark::DoNotOptimize(s.Data());
  }
}
BENCHMARK(BM_RasterWideTracks)->Arg(1)->Arg(8);

// A large plane outline with many vertices, filled with a hatch brush.
void BM_RasterPolygonFill(benchmark::State& state) {
  RasterSurface s(1600, 1000);
  RasterDC dc(s);
  std::vector<CPoint> pts;
  for (int i = 0; i < 2000; ++i) {
    const int r = (i % 2) ? 480 : 420;
    const double a = 6.283185307179586 * i / 2000;
    pts.emplace_back(800 + static_cast<int>(r * 1.5 * std::cos(a)), 500 + static_cast<int>(r * std::sin(a)));
  }
  dc.SelectBrush(DcBrush::HatchBrush(HS_BDIAGONAL, RGB(0, 160, 0)));
  dc.SetBkMode(TRANSPARENT);
  for (auto _ : state) {
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    benchmark::DoNotOptimize(s.Data());
  }
}
BENCHMARK(BM_RasterPolygonFill);

void BM_RasterText(benchmark::State& state) {
  RasterSurface s(1600, 1000);
  RasterDC dc(s);
  dc.SelectFont(DcFont{15});
  dc.SetBkMode(TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) dc.TextOut((i * 37) % 1500, (i * 53) % 980, "U12 pin 14");
    benchmark::DoNotOptimize(s.Data());
  }
}
BENCHMARK(BM_RasterText);

}  // namespace
