// The plane fill on the large board (bench/LargeBoard.h): its full-board GND planes on the two
// outer layers (1 and 2), thermal reliefs to the GND pads, clearance 0.3 mm, solid. Reports the time of each phase of the last run and the work counters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/LargeBoard.h"
#include "bench/LargeBoardPlane.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "tests/engines/FakeFillDocument.h"

namespace {

struct BenchBoard {
  FakeFillDocument doc;

  BenchBoard() {
    const large_board::Board board = large_board::Make(doc.netDoc, doc.nets);
    for (const large_board::Pin& p : board.pins) {
      const uint32_t mask = static_cast<uint32_t>(doc.netDoc.padStacks.GetLayerMask(p.padStack, p.mirrored));
      doc.nets.GetNet(p.net)->AddPin(p.x, p.y, p.component, p.pad, p.padStack, p.rotation, p.mirrored, mask);
    }
    for (const large_board::Plane& p : board.planes) doc.planes.push_back(large_board::MakePlane(p));
  }
};

void BM_PlaneFillLargeBoard(benchmark::State& state) {
  ScriptedShell shell;
  ShellScope shellScope(shell);
  BenchBoard board;
  PlaneBuildCounters c[2];
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      CPlaneBuild build(&board.doc, board.doc.planes[static_cast<size_t>(i)].get());
      c[i] = build.GetCounters();
    }
  }
  for (int i = 0; i < 2; ++i) {
    const CPour& plane = *board.doc.planes[static_cast<size_t>(i)];
    const std::string l = "L" + std::to_string(plane.GetLayer()) + "_";
    state.counters[l + "guides"] = static_cast<double>(c[i].guidesCollected);
    state.counters[l + "polygons"] = static_cast<double>(plane.GetFilledPolygons().size());
    state.counters[l + "hatch_lines"] = static_cast<double>(plane.GetHatchLines().size());
    state.counters[l + "errors"] = plane.GetErrorCount();
    // The share of the outline that the solid hatching covers.
    double length = 0;
    for (const DLine& line : plane.GetHatchLines()) length += line.x2 - line.x1;
    const CRect r = plane.GetOutlineRect();
    state.counters[l + "covered"] =
        length * (plane.GetPenWidth() - 10000) / (static_cast<double>(r.Width()) * r.Height());
    state.counters[l + "collect_s"] = c[i].collectSeconds;
    state.counters[l + "optimise_s"] = c[i].optimiseSeconds;
    state.counters[l + "grid_s"] = c[i].gridSeconds;
    state.counters[l + "trace_s"] = c[i].traceSeconds;
    state.counters[l + "hatch_s"] = c[i].hatchSeconds;
    state.counters[l + "library_s"] = c[i].libraryAreaSeconds;
    state.counters[l + "compare_s"] = c[i].freeAreaSeconds;
    state.counters[l + "library_fills"] = c[i].freeAreaFills;
  }
  state.counters["messages"] = static_cast<double>(shell.messages.size());
}
BENCHMARK(BM_PlaneFillLargeBoard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
