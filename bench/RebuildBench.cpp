// The netlist rebuilds from copper on a board of realistic size: 3000 nets, about 60000 net points,
// 8000 pins, 4 copper layers. Besides the time, each run reports how many exact outline tests the
// rebuild made (outline_tests).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Units.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "tests/nets/FakeNetOpsDocument.h"

namespace {

constexpr int kMm = 100000;
constexpr int kColumns = 60;  // 60 x 50 net areas of 5 x 4 mm on a 300 x 200 mm board
constexpr int kRows = 50;

struct BenchBoard {
  BenchBoard() {
    doc.boardWidth = kColumns * 5 * kMm;
    doc.boardHeight = kRows * 4 * kMm;
    // Pins and vias with copper on all four layers.
    pin = doc.AddGeneralPad("PIN", 40000);
    via = doc.AddVia("VIA", 25000);
    for (int s : {pin, via}) {
      for (int l : {3, 4}) {
        const CPad& top = doc.padStacks.GetPadStack(s)->GetSlot(1);
        doc.padStacks.GetPadStack(s)->GetSlot(l).SetShape(top.GetShapeKind(), top.GetRect());
      }
    }
    Fill();
  }

  // Each net area holds two or three pins joined by tracks that change layers through vias; the
  // pins of four neighbouring areas make one component.
  void Fill() {
    std::vector<FakeNetOpsDocument::PlacedPad> pads;
    std::vector<int> padNets;
    for (int cy = 0; cy < kRows; ++cy) {
      for (int cx = 0; cx < kColumns; ++cx) {
        const int net = nets.AddNet("N" + std::to_string(nets.GetSize()));
        const int x0 = cx * 5 * kMm, y0 = cy * 4 * kMm;
        std::vector<CPoint> pins = {CPoint(x0 + kMm, y0 + kMm), CPoint(x0 + 4 * kMm, y0 + kMm)};
        const bool three = (cx + cy) % 3 != 0;
        if (three) pins.emplace_back(x0 + 25 * kMm / 10, y0 + 3 * kMm);
        for (const CPoint& p : pins) {
          FakeNetOpsDocument::PlacedPad pad;
          pad.x = p.x;
          pad.y = p.y;
          pad.padStack = pin;
          pads.push_back(pad);
          padNets.push_back(net);
        }
        CNet& n = *nets.GetNet(net);
        if (three) {
          Connect(n, pins[0], pins[1], {1, 2}, 5);
          Connect(n, pins[1], pins[2], {1, 2}, 5);
        } else {
          Connect(n, pins[0], pins[1], {1, 3, 4, 2}, 4);
        }
      }
    }
    for (size_t first = 0; first < pads.size(); first += 4) {
      const size_t last = std::min(first + 4, pads.size());
      const int c = doc.AddComponent("U" + std::to_string(first / 4),
                                     std::vector<FakeNetOpsDocument::PlacedPad>(pads.begin() + first, pads.begin() + last));
      doc.padNets[c] = std::vector<int>(padNets.begin() + first, padNets.begin() + last);
    }
    doc.RebuildNetPins();
  }

  // A zigzag from a to b, one run of `perRun` points per layer with a via at each change.
  void Connect(CNet& net, CPoint a, CPoint b, std::vector<int> layers, int perRun) {
    const int steps = static_cast<int>(layers.size()) * (perRun - 1);
    int step = 0;
    for (size_t r = 0; r < layers.size(); ++r) {
      for (int k = 0; k < perRun; ++k, ++step) {
        const int s = step - static_cast<int>(r);  // runs share their ends
        const int x = a.x + static_cast<int>(static_cast<int64_t>(b.x - a.x) * s / steps);
        const int y = a.y + static_cast<int>(static_cast<int64_t>(b.y - a.y) * s / steps) + (s % 2) * 15000;
        net.AddTrackPoint(x, y, layers[r], k == 0 ? 0 : 1);
        if (k == perRun - 1 && r + 1 < layers.size()) net.AddVia(x, y, via, 0, false);
      }
    }
  }

  CNetArray nets;
  FakeNetOpsDocument doc{nets};
  int pin = 0;
  int via = 0;
};

void Report(benchmark::State& state, const BenchBoard& board, int points, int pins) {
  state.counters["outline_tests"] = static_cast<double>(board.nets.GetRebuildOutlineTests());
  state.counters["nets"] = board.nets.GetSize() - 1;
  state.counters["points"] = points;
  state.counters["pins"] = pins;
}

template <bool kUpdate>
void BM_Rebuild(benchmark::State& state) {
  ScriptedShell shell;
  ShellScope scope(shell);
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<BenchBoard>();
    int points = 0, pins = 0;
    for (int n = 0; n < board->nets.GetSize(); ++n) {
      points += board->nets.GetNet(n)->GetPointCount();
      pins += board->nets.GetNet(n)->GetPinCount();
    }
    state.ResumeTiming();
    const bool done = kUpdate ? board->nets.UpdateFromNetPins(board->doc) : board->nets.RebuildFromTracks(board->doc);
    state.PauseTiming();
    if (!done) state.SkipWithError("refused");
    Report(state, *board, points, pins);
    board.reset();
    state.ResumeTiming();
  }
}

void BM_RebuildFromTracks(benchmark::State& state) { BM_Rebuild<false>(state); }
void BM_UpdateFromNetPins(benchmark::State& state) { BM_Rebuild<true>(state); }
BENCHMARK(BM_RebuildFromTracks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateFromNetPins)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
