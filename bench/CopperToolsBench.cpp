// The copper tools on the large board. Dragging a component of 100 pins across the large board (bench/LargeBoard.h, its 980 components
// placed as real components) in a 1920 x 1080 view with the ratsnest on: one drag step from the
// cursor move to the finished frame. The step moves the selection, renews the ratsnest of the
// nets the component's pins are on (the others keep theirs), repaints from the kept picture with
// the overlays and draws the guide lines of the dragged pins.
#include "BenchDoc.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoard.h"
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
#include "view/KyraxView.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMm = large_board::kMm;
constexpr int kDragPins = 100;

using bench_doc::DocParts;
using bench_doc::NullHost;

struct DragBoard {
  DragBoard() : scope(shell) {
    CKyraxDoc& d = *doc;
    CShapeLib& lib = *d.m_pCacheLib;
    DocParts parts{0, 0, *d.m_pLayers, lib.GetPadStacks()};
    const std::vector<large_board::Pin> pins = large_board::Make(parts, *d.m_pNets);
    d.SetBoardRect(0, 0, parts.boardWidth, parts.boardHeight);
    const uint16_t smd = static_cast<uint16_t>(lib.GetPadStacks().FindPadStack("SMD"));

    // The board's 8-pin footprint, its pads where the board's pins are around a component centre.
    const int so8 = lib.AddShape("SO8");
    for (int pad = 0; pad < 8; ++pad) {
      const CPoint p = large_board::PinPos(0, pad);
      const CPoint c = large_board::Centre(0);
      lib.AddShapePad(so8, p.x - c.x, p.y - c.y, smd, 0);
    }
    lib.UpdateShapeRect(so8);
    // The dragged part: 10 x 10 pins at 1.27 mm.
    const int bga = lib.AddShape("QFP100");
    for (int k = 0; k < kDragPins; ++k) lib.AddShapePad(bga, (k % 10) * 127000, (k / 10) * 127000, smd, 0);
    lib.UpdateShapeRect(bga);

    CComponentArray& comps = *d.m_pComponents;
    const int count = large_board::kCols * large_board::kRows;
    for (int c = 0; c < count; ++c) {
      comps.AddNewWithShape(so8);
      comps.SetPos(c, large_board::Centre(c).x, large_board::Centre(c).y);
      comps.SetText(c, 0, "U" + std::to_string(c + 1));
    }
    comps.AddNewWithShape(bga);
    dragged = count;
    comps.SetPos(dragged, 20 * kMm, 150 * kMm);
    comps.SetText(dragged, 0, "U" + std::to_string(dragged + 1));
    comps.RebuildNetPins();
    for (const large_board::Pin& p : pins) comps.SetPadNet(p.component, p.pad, p.net);
    // Its pins on VCC, every supply rail and the first signals: nets that reach the whole board.
    const int vcc = d.m_pNets->FindNet("VCC");
    comps.SetPadNet(dragged, 0, vcc);
    for (int k = 1; k < kDragPins; ++k) {
      const std::string name = k <= large_board::kRails ? "P" + std::to_string(k - 1) : "S" + std::to_string(k) + "_1";
      comps.SetPadNet(dragged, k, d.m_pNets->FindNet(name));
    }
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
  NullHost host;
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
  const int net = nets.FindNet("S500_1");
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
