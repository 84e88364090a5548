// The copper tools on the large board. Dragging a component of 100 pins across the large board (bench/LargeBoard.h, its 980 components
// placed as real components) in a 1920 x 1080 view with the ratsnest on: one drag step from the
// cursor move to the finished frame. The step moves the selection, renews the ratsnest of the
// nets the component's pins are on (the others keep theirs), repaints from the kept picture with
// the overlays and draws the guide lines of the dragged pins.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoardDoc.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "edit/TrackTool.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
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
constexpr int kMm = large_board::kMm;
constexpr int kDragPins = 100;


struct DragBoard {
  DragBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    CShapeLib& lib = *d.m_pCacheLib;
    large_board::Board board;
    large_board::MakeDocument(d, board, false);
    const uint16_t smd = static_cast<uint16_t>(lib.GetPadStacks().FindPadStack("SO"));
    // The dragged part: 10 x 10 pins at 1.27 mm.
    const int bga = lib.AddShape("QFP100").value();
    for (int k = 0; k < kDragPins; ++k) lib.AddShapePad(bga, (k % 10) * 127000, (k / 10) * 127000, smd, 0);
    lib.UpdateShapeRect(bga);

    CComponentArray& comps = *d.m_pComponents;
    dragged = comps.GetSize();
    comps.AddNewWithShape(bga);
    comps.SetPos(dragged, 20 * kMm, 150 * kMm);
    comps.SetText(dragged, 0, "U" + std::to_string(dragged + 1));
    comps.RebuildNetPins();
    // Its pins on VCC, GND and the first signals: nets that reach the whole board or part of it.
    comps.SetPadNet(dragged, 0, board.vcc);
    comps.SetPadNet(dragged, 1, board.gnd);
    for (int k = 2; k < kDragPins; ++k) comps.SetPadNet(dragged, k, d.m_pNets->FindNet("S" + std::to_string(k)));
    comps.RebuildNetPins();
    d.m_pNets->CalcBoundingBoxes();
    d.m_bRatsnestActive = true;
    d.m_pNets->UpdateAllSubNets();

    COutputRec& rec = *d.m_pDisplaySets->GetCurRecord();
    rec.m_aLayers.fill(0);
    const uint8_t order[] = {4, 3, 2, 1, 21, 26};
    std::copy(std::begin(order), std::end(order), rec.m_aLayers.begin());
    d.m_pGrids->SetDisplayMode(d.m_pGrids->GetCurGrid(), 0);
    view = std::make_unique<CKyraxView>(d, host);
    view->OnSize(kWidth, kHeight, kWidth, kHeight);
    d.ZoomBoard();
    view->Paint(frame, CRect(0, 0, kWidth, kHeight));
    comps.Select(dragged, true);
    d.m_ptCursor = comps.GetPos(dragged);
    d.SetEditState(2);
  }

  ScriptedShell shell;
  ShellScope scope;
  QuietViewHost host;
  std::unique_ptr<CKyraxDoc> doc = std::make_unique<CKyraxDoc>();
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
  int dragged = 0;
};

DragBoard& Board() {
  static DragBoard board;
  return board;
}

// The cursor moves 1 mm, back and forth across the board; the selection follows and the
// ratsnest of the touched nets is renewed.
void MoveAndRenewRatsnest(CKyraxDoc& d, int& step) {
  const int x = d.m_ptCursor.x;
  if (x + step > 240 * kMm || x + step < 10 * kMm) step = -step;
  d.m_ptPrevCursor = d.m_ptCursor;
  d.m_ptCursor.x += step;
  d.MoveSelectionByCursorStep();
  d.m_pNets->UpdateRatsnests();
}

void BM_DragComponentStep(benchmark::State& state) {
  DragBoard& b = Board();
  CKyraxDoc& d = *b.doc;
  int step = kMm;
  for (auto _ : state) {
    MoveAndRenewRatsnest(d, step);
    b.view->Redraw(false);
    b.view->Paint(b.frame, CRect(0, 0, kWidth, kHeight));
    // The guide lines of the dragged pins over the frame.
    RasterDC dc(b.frame);
    d.m_pNets->DrawCompRatsLines(dc, b.dragged);
  }
  state.counters["pins"] = kDragPins;
}
BENCHMARK(BM_DragComponentStep)->Unit(benchmark::kMillisecond);

// The ratsnest part of the step alone: the touched nets renewed.
void BM_DragComponentRatsnest(benchmark::State& state) {
  DragBoard& b = Board();
  CKyraxDoc& d = *b.doc;
  int step = kMm;
  for (auto _ : state) MoveAndRenewRatsnest(d, step);
}
BENCHMARK(BM_DragComponentRatsnest)->Unit(benchmark::kMillisecond);

// Drawing a track over the same board: one mouse move of the floating end, to the finished frame
// with the track overlay. Nothing on the move scans the board's copper.
void BM_TrackDrawMouseMove(benchmark::State& state) {
  DragBoard& b = Board();
  CKyraxDoc& d = *b.doc;
  d.SetTool(ID_TRACKS_ADD);
  d.SetCurLayer(1);
  d.m_ptCursor = d.m_ptMouseRaw = CPoint(30 * kMm, 152 * kMm);
  TrackTool::EditTrackOnSpaceBarDown(*b.view, false);
  int step = kMm;
  for (auto _ : state) {
    const int x = d.m_ptCursor.x;
    if (x + step > 240 * kMm || x + step < 10 * kMm) step = -step;
    d.m_ptPrevCursor = d.m_ptCursor;
    d.m_ptCursor.x += step;
    d.m_ptMouseRaw = d.m_ptCursor;
    TrackTool::EditTrackOnMouseMove(*b.view);
    b.view->Paint(b.frame, CRect(0, 0, kWidth, kHeight));
  }
  TrackTool::EditTrackCancel(*b.view);
}
BENCHMARK(BM_TrackDrawMouseMove)->Unit(benchmark::kMillisecond);

// The online check as a track edit ends: a new track of 20 segments across the dense middle of the
// board against every other net.
void BM_TrackEndCheck(benchmark::State& state) {
  DragBoard& b = Board();
  CKyraxDoc& d = *b.doc;
  CNetArray& nets = *d.m_pNets;
  const int net = nets.FindNet("S500");
  CNet& n = *nets.GetNet(net);
  const int first = n.GetPointCount();
  for (int k = 0; k <= 20; ++k) n.AddTrackPoint(60 * kMm + k * 5 * kMm, 120 * kMm + (k % 2) * 3 * kMm, 2, k ? 1 : 0);
  for (auto _ : state) {
    for (int i = first; i < n.GetPointCount(); ++i) n.SetPointNew(i, true);
    nets.CheckEditedSegments(d, net);
  }
  state.counters["records"] = nets.GetErrorCount();
}
BENCHMARK(BM_TrackEndCheck)->Unit(benchmark::kMillisecond);

}  // namespace
