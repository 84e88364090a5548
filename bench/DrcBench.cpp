// The design-rule test of all nets on a board of realistic size: about 3000 nets, 60000 net points,
// 8000 pins on 4 copper layers. Reports the exact outline tests made and the records found.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "tests/nets/FakeDrcDocument.h"

namespace {

constexpr int kMm = 100000;

struct BenchBoard {
  FakeDrcDocument doc;
  CNetArray nets;
  int pointCount = 0;
  int pinCount = 0;

  BenchBoard() {
    nets.SetDocument(&doc);
    doc.netList = &nets;
    doc.boardWidth = 265 * kMm;
    doc.boardHeight = 300 * kMm;
    for (int l = 5; l <= 16; ++l) doc.layers.GetLayer(l)->SetEnabled(false);
    const int smd = doc.padStacks.AddPadStack("SMD", PAD_RECTANGLE, -30000, -75000, 30000, 75000, 0, 1,
                                              CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
    const int via = doc.padStacks.AddPadStack("VIA", PAD_ROUND, -30000, -30000, 30000, 30000, 30000, 0,
                                              CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
    std::mt19937 rng(4711);
    const auto jitter = [&](int range) {
      return static_cast<int>(rng() % static_cast<unsigned>(2 * range + 1)) - range;
    };

    // 35 x 28 components of 8 surface pins, 7 mm apart in x and 10 mm in y: pin 0 on GND, pin 7
    // on VCC; pins 1 to 3 each start a signal net that ends on pin 6 to 4 of the next component in
    // the row.
    const int gnd = nets.AddNet("GND");
    const int vcc = nets.AddNet("VCC");
    const int cols = 35, rows = 28, count = cols * rows;
    const auto centre = [&](int comp) {
      return CPoint(10 * kMm + (comp % cols) * 7 * kMm, 10 * kMm + (comp / cols) * 10 * kMm);
    };
    const auto pinPos = [&](int comp, int pad) {
      const CPoint c = centre(comp);
      return CPoint(c.x + (pad % 4) * 127000 - 190500, c.y + (pad < 4 ? -150000 : 150000));
    };
    const auto signalName = [](int comp, int pad) { return "S" + std::to_string(comp) + "_" + std::to_string(pad); };
    const auto rowEnd = [&](int comp) { return comp % cols == cols - 1; };
    for (int comp = 0; comp < count; ++comp) {
      doc.references.push_back("U" + std::to_string(comp + 1));
      for (int pad = 0; pad < 8; ++pad) {
        int net = 0;
        if (pad == 0) {
          net = gnd;
        } else if (pad == 7) {
          net = vcc;
        } else if (pad <= 3 && !rowEnd(comp)) {
          net = nets.AddNet(signalName(comp, pad));
        } else if (pad >= 4 && comp % cols != 0) {
          net = nets.FindNet(signalName(comp - 1, 7 - pad));
        }
        const CPoint p = pinPos(comp, pad);
        doc.AddComponentPin({comp, pad, p.x, p.y, smd, 0, false, net});
      }
    }
    // Each signal: a stub on the top layer up to a via in its lane above the component, a wavy
    // run on its own layer to the gap before the next component, down to its lane below that
    // component, across to below the target pin, a via and a stub up to the pin. The lanes and
    // the gap columns keep the nets clear of each other.
    for (int comp = 0; comp < count; ++comp) {
      if (rowEnd(comp)) continue;
      for (int pad = 1; pad <= 3; ++pad) {
        CNet& net = *nets.GetNet(nets.FindNet(signalName(comp, pad)));
        const CPoint a = pinPos(comp, pad);
        const CPoint b = pinPos(comp + 1, 7 - pad);
        const int layer = 2 + pad % 3;
        const int up = a.y - 100000 - pad * 80000;
        const int down = b.y + 100000 + (4 - pad) * 80000;
        const int column = centre(comp).x + 350000 + (pad - 2) * 80000;
        net.AddTrack(a.x, a.y, a.x, up, 1, 1);
        net.AddVia(a.x, up, via, 0, false);
        net.AddTrackPoint(a.x, up, layer, 0);
        const int steps = 8;
        for (int k = 1; k < steps; ++k) {
          const int x = a.x + static_cast<int>(static_cast<int64_t>(column - a.x) * k / steps);
          net.AddTrackPoint(x, up + (k % 2 ? 10000 : -10000) + jitter(2000), layer, 1);
        }
        net.AddTrackPoint(column, up, layer, 1);
        net.AddTrackPoint(column, (up + down) / 2 + jitter(5000), layer, 1);
        net.AddTrackPoint(column, down, layer, 1);
        net.AddTrackPoint((column + b.x) / 2, down + jitter(5000), layer, 1);
        net.AddTrackPoint(b.x, down, layer, 1);
        net.AddVia(b.x, down, via, 0, false);
        net.AddTrack(b.x, down, b.x, b.y, 1, 1);
      }
    }
    // GND and VCC: a stub to a via beside every pin, away from the signal lanes.
    for (const FakeDrcDocument::ComponentPin& p : doc.pins) {
      if (p.net != gnd && p.net != vcc) continue;
      CNet& net = *nets.GetNet(p.net);
      const int dy = p.pad == 0 ? -150000 : 150000;
      net.AddTrack(p.x, p.y, p.x, p.y + dy, 1, 1);
      net.AddVia(p.x, p.y + dy, via, 0, false);
    }
    nets.CalcBoundingBoxes();
    for (int i = 0; i < nets.GetSize(); ++i) {
      pointCount += nets.GetNet(i)->GetPointCount();
      pinCount += nets.GetNet(i)->GetPinCount();
    }
  }
};

void BM_DrcTestAll(benchmark::State& state) {
  BenchBoard board;
  int64_t outlineTests = 0;
  int records = 0;
  for (auto _ : state) {
    CDrcGlobalTest test;
    test.TestAll(board.nets, board.doc);
    outlineTests = test.GetOutlineTestCount();
    records = board.nets.GetErrorCount();
    benchmark::DoNotOptimize(records);
  }
  state.counters["nets"] = board.nets.GetSize();
  state.counters["points"] = board.pointCount;
  state.counters["pins"] = board.pinCount;
  state.counters["outline_tests"] = static_cast<double>(outlineTests);
  state.counters["records"] = records;
}
BENCHMARK(BM_DrcTestAll)->Unit(benchmark::kMillisecond);

}  // namespace
