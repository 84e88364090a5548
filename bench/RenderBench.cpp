// The full board drawing into a 1920 x 1080 back buffer on the large board (bench/LargeBoard.h:
// about 3000 nets, 8000 pins, 60,000 track segments, 4 copper layers) with its two GND planes
// hatched, zoomed to the whole board and zoomed in; beside it a plain copy of the same pixel
// buffer, the floor of any redraw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr COLORREF kBackground = 0x606060;

struct RenderBoard {
  RenderBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    large_board::Board board;
    large_board::MakeDocument(d, board, false);

    // The two GND planes over the whole board, their fill stood in for by hatch lines 0.5 mm apart.
    for (const large_board::Plane& p : board.planes) {
      auto plane = large_board::MakePlane(p);
      const int w = large_board::kBoardWidth, h = large_board::kBoardHeight;
      plane->Outline() = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
      plane->AddFilledPolygon(plane->Outline());
      for (int y = 0; y <= h; y += 50000) plane->AddHatchLine(DLine{0, y, w, y});
      d.m_pPlanes.push_back(std::move(plane));
    }

    COutputRec& rec = *d.m_pDisplaySets->GetCurRecord();
    rec.m_aLayers.fill(0);
    const uint8_t order[] = {4, 3, 2, 1, 21, 26};
    std::copy(std::begin(order), std::end(order), rec.m_aLayers.begin());
    rec.SetShowReference(true);
    d.m_nClientWidth = kWidth;
    d.m_nClientHeight = kHeight;
    d.m_pGrids->SetDisplayMode(d.m_pGrids->GetCurGrid(), 0);
    d.SelectAll(false);
    for (int n = 0; n < d.m_pNets->GetSize(); ++n) points += d.m_pNets->GetNet(n)->GetPointCount();
    nets = d.m_pNets->GetSize();
  }

  ScriptedShell shell;
  ShellScope scope;
  std::unique_ptr<CKyraxDoc> doc = std::make_unique<CKyraxDoc>();
  int points = 0;
  int nets = 0;
};

RenderBoard& Board() {
  static RenderBoard board;
  return board;
}

void DrawLoop(benchmark::State& state, RenderBoard& board) {
  RasterSurface surface(kWidth, kHeight, kBackground);
  RasterDC dc(surface);
  for (auto _ : state) {
    surface.Fill(kBackground);
    board.doc->Draw(dc);
    benchmark::DoNotOptimize(surface.Data());
  }
  state.counters["nets"] = board.nets;
  state.counters["points"] = board.points;
}

void BM_RenderWholeBoard(benchmark::State& state) {
  RenderBoard& board = Board();
  board.doc->ZoomBoard();
  DrawLoop(state, board);
  state.counters["zoom"] = board.doc->m_nZoom;
}
BENCHMARK(BM_RenderWholeBoard)->Unit(benchmark::kMillisecond);

// A window of about 38 x 22 mm in the middle of the board.
void BM_RenderZoomedIn(benchmark::State& state) {
  RenderBoard& board = Board();
  board.doc->SetZoom(2000);
  board.doc->CenterOn(board.doc->GetBoardWidth() / 2, board.doc->GetBoardHeight() / 2);
  DrawLoop(state, board);
}
BENCHMARK(BM_RenderZoomedIn)->Unit(benchmark::kMillisecond);

void BM_CopyScreenBuffer(benchmark::State& state) {
  RasterSurface from(kWidth, kHeight, kBackground);
  RasterSurface to(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(to.MutableData(), from.Data(), sizeof(uint32_t) * kWidth * kHeight);
    benchmark::DoNotOptimize(to.Data());
  }
}
BENCHMARK(BM_CopyScreenBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
