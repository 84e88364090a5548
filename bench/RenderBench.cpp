// The full board drawing into a 1920 x 1080 back buffer on the large board (bench/LargeBoard.h:
// about 2900 nets, 8000 pins on 980 components, 4 copper layers; runs of net 0 bring it to about
// 60,000 track points) with two hatched planes, zoomed to the whole board and zoomed in; beside it
// a plain copy of the same pixel buffer, the floor of any redraw.
#include "BenchDoc.h"
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoard.h"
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

// What the board generator sets up, pointing into the document.
using bench_doc::DocParts;
struct RenderBoard {
  RenderBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    DocParts parts{0, 0, *d.m_pLayers, d.m_pCacheLib->GetPadStacks()};
    const std::vector<large_board::Pin> pins = large_board::Make(parts, *d.m_pNets);
    d.SetBoardRect(0, 0, parts.boardWidth, parts.boardHeight);

    // One eight-pin shape, placed where the generator put each component's pins.
    CShapeLib& lib = *d.m_pCacheLib;
    const int shape = lib.AddShape("SO8");
    for (int pad = 0; pad < 8; ++pad) {
      const CPoint p = large_board::PinPos(0, pad) - large_board::Centre(0);
      lib.AddShapePad(shape, p.x, p.y, static_cast<uint16_t>(pins[0].padStack), 0);
    }
    lib.AddShapeLine(shape, -300000, -250000, static_cast<uint16_t>(0 | (21 << 4)));
    lib.AddShapeLine(shape, 300000, -250000, static_cast<uint16_t>(1 | (21 << 4)));
    lib.AddShapeLine(shape, 300000, 250000, static_cast<uint16_t>(1 | (21 << 4)));
    lib.AddShapeLine(shape, -300000, 250000, static_cast<uint16_t>(1 | (21 << 4)));
    lib.AddShapeLine(shape, -300000, -250000, static_cast<uint16_t>(1 | (21 << 4)));
    lib.UpdateShapeRect(shape);
    CComponentArray& comps = *d.m_pComponents;
    for (int c = 0; c < large_board::kCols * large_board::kRows; ++c) {
      comps.AddNewWithShape(shape);
      const CPoint centre = large_board::Centre(c);
      comps.SetPos(c, centre.x, centre.y);
      comps.SetText(c, 0, "U" + std::to_string(c + 1));
    }
    comps.RebuildNetPins();
    for (const large_board::Pin& p : pins) comps.SetPadNet(p.component, p.pad, p.net);
    comps.RebuildNetPins();
    comps.UpdateAllRects();

    // Short zig-zag runs of net 0 between the components, up to about 60,000 track points.
    CNet& net0 = *d.m_pNets->GetNet(0);
    for (int run = 0; run < 2100; ++run) {
      const int x0 = (run % 60) * 4 * large_board::kMm + 5 * large_board::kMm;
      const int y0 = (run / 60) * 8 * large_board::kMm + 14 * large_board::kMm;
      for (int k = 0; k < 10; ++k) net0.AddTrackPoint(x0 + k * 30000, y0 + (k % 2) * 30000, 1 + run % 4, k == 0 ? 0 : 1);
    }

    // Two planes over the whole board, filled with hatch lines 0.5 mm apart.
    for (int layer : {2, 4}) {
      auto plane = std::make_unique<CPour>(0, layer, 1000, 1000, CPour::kFillSolid, 40000, 50000, 0);
      const int w = parts.boardWidth, h = parts.boardHeight;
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
