// Dragging a 100-pin component across the large board (bench/LargeBoard.h, its 980 components
// placed as components) in a 1920 x 1080 view with the ratsnest on: one mouse move of the
// Move/Rotate tool to the finished frame (the move of the component and its pins, the overlays),
// and the drop (pins rebuilt, the ratsnest of the nets the move touched).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoardDoc.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"
#include "tests/view/QuietViewHost.h"
#include "view/KyraxView.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBigPins = 100;


struct DragBoard {
  DragBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    CShapeLib& lib = *d.m_pCacheLib;
    large_board::Board board;
    large_board::MakeDocument(d, board, false);
    CComponentArray& comps = *d.m_pComponents;
    const int smd = lib.GetPadStacks().FindPadStack("SO");

    // The big part: 10 x 10 pads at 1.27 mm, each on a signal net of the board.
    const int bga = lib.AddShape("BGA100").value();
    for (int i = 0; i < kBigPins; ++i)
      lib.AddShapePad(bga, (i % 10) * 127000 - 571500, (i / 10) * 127000 - 571500, static_cast<uint16_t>(smd), 0);
    lib.UpdateShapeRect(bga);
    comps.AddNewWithShape(bga);
    big = comps.GetSize() - 1;
    comps.SetPos(big, large_board::kBoardWidth / 2, large_board::kBoardHeight / 2);
    comps.SetText(big, 0, "U9999");
    comps.RebuildNetPins();
    for (int i = 0; i < kBigPins; ++i) comps.SetPadNet(big, i, d.m_pNets->FindNet("S" + std::to_string(i * 10 + 1)));
    comps.RebuildNetPins();
    d.m_pNets->CalcBoundingBoxes();
    for (int n = 1; n < d.m_pNets->GetSize(); ++n) d.m_pNets->GetNet(n)->BuildRatsnest(&d);

    COutputRec& rec = *d.m_pDisplaySets->GetCurRecord();
    rec.m_aLayers.fill(0);
    const uint8_t order[] = {4, 3, 2, 1, 21, 26};
    std::copy(std::begin(order), std::end(order), rec.m_aLayers.begin());
    d.m_pGrids->SetDisplayMode(d.m_pGrids->GetCurGrid(), 0);
    d.m_bRatsnestActive = true;
    d.SetAutoPan(false);
    view = std::make_unique<CKyraxView>(d, host);
    view->OnSize(kWidth, kHeight, kWidth, kHeight);
    d.ZoomBoard();
    d.SetTool(ID_COMP_MOVE_ROTATE);
    d.SetCurLayer(1);  // the parts' pads are on the top copper
    d.m_pGrids->SetCurSnap(false);
    view->Paint(frame, CRect(0, 0, kWidth, kHeight));
  }

  // Presses on the big part: it follows the mouse from here on.
  void Pick() {
    const CPoint at = doc->BoardToPixel(doc->m_pComponents->GetPos(big));
    view->OnMouseMove(at.x, at.y, {});
    view->OnLButtonDown(at.x, at.y, {});
    view->OnLButtonUp(at.x, at.y, {});
  }

  ScriptedShell shell;
  ShellScope scope;
  QuietViewHost host;
  std::unique_ptr<CKyraxDoc> doc = std::make_unique<CKyraxDoc>();
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
  int big = -1;
};

DragBoard& Board() {
  static DragBoard board;
  return board;
}

const CRect kAll(0, 0, kWidth, kHeight);

// One mouse move while the part follows: the part, its pins and the selected tracks move, then
// the frame is painted (the back buffer is kept, the dragged part is an overlay).
void BM_DragComponentMove(benchmark::State& state) {
  DragBoard& b = Board();
  b.Pick();
  if (!b.doc->IsEditState(2)) state.SkipWithError("the part was not picked up");
  const CPoint at = b.doc->BoardToPixel(b.doc->m_pComponents->GetPos(b.big));
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 40;
    b.view->OnMouseMove(at.x + step * 3, at.y + step * 2, {});
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
  b.view->OnLButtonDown(at.x, at.y, {});
  b.view->OnLButtonUp(at.x, at.y, {});
}
BENCHMARK(BM_DragComponentMove)->Unit(benchmark::kMillisecond);

// A pick, one move and the drop: the pins rebuilt from the components and the ratsnest of the
// nets the move touched, then the rebuilt frame.
void BM_DragComponentDrop(benchmark::State& state) {
  DragBoard& b = Board();
  bool right = true;
  for (auto _ : state) {
    b.Pick();
    if (!b.doc->IsEditState(2)) {
      state.SkipWithError("the part was not picked up");
      break;
    }
    const CPoint at = b.doc->BoardToPixel(b.doc->m_pComponents->GetPos(b.big));
    const CPoint to(at.x + (right ? 30 : -30), at.y);
    right = !right;
    b.view->OnMouseMove(to.x, to.y, {});
    b.view->OnLButtonDown(to.x, to.y, {});
    b.view->OnLButtonUp(to.x, to.y, {});
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
}
BENCHMARK(BM_DragComponentDrop)->Unit(benchmark::kMillisecond);

}  // namespace
