// The board view on the large board (bench/LargeBoard.h, pins and vias only) in a 1920 x 1080
// window: a scroll step and a zoom step from the event to the finished frame (the rebuild of the
// back buffer, the copy and the overlays), beside the rebuild's render alone; and one mouse move
// with Tooltip at Cursor on: the hit test under the mouse per move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"
#include "tests/view/QuietViewHost.h"
#include "view/KyraxView.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;


struct ViewBoard {
  ViewBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    large_board::Board board;
    large_board::MakeDocument(d, board, false);
    COutputRec& rec = *d.m_pDisplaySets->GetCurRecord();
    rec.m_aLayers.fill(0);
    const uint8_t order[] = {4, 3, 2, 1, 21, 26};
    std::copy(std::begin(order), std::end(order), rec.m_aLayers.begin());
    d.m_pGrids->SetDisplayMode(d.m_pGrids->GetCurGrid(), 0);
    view = std::make_unique<CKyraxView>(d, host);
    view->OnSize(kWidth, kHeight, kWidth, kHeight);
    d.ZoomBoard();
    view->Paint(frame, CRect(0, 0, kWidth, kHeight));
    d.UpdateLayerMask();
  }

  ScriptedShell shell;
  ShellScope scope;
  QuietViewHost host;
  std::unique_ptr<CKyraxDoc> doc = std::make_unique<CKyraxDoc>();
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
};

ViewBoard& Board() {
  static ViewBoard board;
  return board;
}

const CRect kAll(0, 0, kWidth, kHeight);

void BM_ScrollStepToFrame(benchmark::State& state) {
  ViewBoard& b = Board();
  b.doc->ZoomBoard();
  bool down = true;
  for (auto _ : state) {
    b.view->OnScroll(false, down ? ScrollCode::kLineDown : ScrollCode::kLineUp);
    down = !down;
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
}
BENCHMARK(BM_ScrollStepToFrame)->Unit(benchmark::kMillisecond);

void BM_ZoomStepToFrame(benchmark::State& state) {
  ViewBoard& b = Board();
  b.doc->ZoomBoard();
  b.doc->m_ptCursor = CPoint(b.doc->GetBoardWidth() / 2, b.doc->GetBoardHeight() / 2);
  bool in = true;
  for (auto _ : state) {
    b.view->OnMouseWheel(in ? 120 : -120);
    in = !in;
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
}
BENCHMARK(BM_ZoomStepToFrame)->Unit(benchmark::kMillisecond);

// The render the two above include, alone.
void BM_RenderAlone(benchmark::State& state) {
  ViewBoard& b = Board();
  b.doc->ZoomBoard();
  RasterSurface surface(kWidth, kHeight, CKyraxView::kBackground);
  RasterDC dc(surface);
  for (auto _ : state) {
    surface.Fill(CKyraxView::kBackground);
    b.doc->Draw(dc);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK(BM_RenderAlone)->Unit(benchmark::kMillisecond);

// Mouse moves across the board with the tooltip on: the hit test per move (no repaint: the
// document's rebuild flag stays pending, so the view is not asked to paint in between).
void BM_MouseMoveWithTooltip(benchmark::State& state) {
  ViewBoard& b = Board();
  b.doc->ZoomBoard();
  b.doc->SetTooltipAtCursor(true);
  int x = 0;
  for (auto _ : state) {
    b.view->OnMouseMove(x, kHeight / 2, {});
    x = (x + 7) % kWidth;
    benchmark::DoNotOptimize(b.view->GetTipText().size());
  }
}
BENCHMARK(BM_MouseMoveWithTooltip)->Unit(benchmark::kMicrosecond);

}  // namespace
