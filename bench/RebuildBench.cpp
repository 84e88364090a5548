// The netlist rebuilds from copper on the large board (bench/LargeBoard.h), finished and in
// progress, against the sub-net update of all nets on the same board. Besides the time, each
// rebuild reports how many exact outline tests it made (outline_tests), how many nets it left
// to the sub-net update to grow again (regrown_nets) and how many pages it touched for the first
// time (faults): its indexes take megabytes, which a process that gave them back pays for again. BM_RebuildSameAsPrevious
// checks that both rebuilds leave each board exactly as the rebuilds before them did
// (tests/nets/PreviousRebuild.h).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoard.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "tests/nets/FakeNetOpsDocument.h"
#include "tests/nets/PreviousRebuild.h"

namespace {

struct BenchBoard {
  explicit BenchBoard(bool inProgress) {
    board = large_board::Make(doc, nets, inProgress);
    std::vector<FakeNetOpsDocument::PlacedPad> pads;
    std::vector<int> padNets;
    for (size_t i = 0; i < board.pins.size(); ++i) {
      const large_board::Pin& p = board.pins[i];
      FakeNetOpsDocument::PlacedPad pad;
      pad.x = p.x;
      pad.y = p.y;
      pad.padStack = p.padStack;
      pad.rotation = p.rotation;
      pad.mirrored = p.mirrored;
      pad.layerMask = static_cast<uint32_t>(doc.padStacks.GetLayerMask(p.padStack, p.mirrored));
      pads.push_back(pad);
      padNets.push_back(p.net);
      if (i + 1 == board.pins.size() || board.pins[i + 1].component != p.component) {
        const int c = doc.AddComponent(board.parts[static_cast<size_t>(p.component)].reference, pads);
        doc.padNets[c] = padNets;
        pads.clear();
        padNets.clear();
      }
    }
    doc.RebuildNetPins();
  }

  large_board::Board board;
  CNetArray nets;
  FakeNetOpsDocument doc{nets};
};

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

void Report(benchmark::State& state, const BenchBoard& board, int points, int pins) {
  state.counters["outline_tests"] = static_cast<double>(board.nets.GetRebuildOutlineTests());
  state.counters["regrown_nets"] = board.nets.GetRebuildRegrownNets();
  state.counters["nets"] = board.nets.GetSize() - 1;
  state.counters["points"] = points;
  state.counters["pins"] = pins;
}

template <bool kUpdate>
void BM_Rebuild(benchmark::State& state, bool inProgress) {
  ScriptedShell shell;
  ShellScope scope(shell);
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto board = std::make_unique<BenchBoard>(inProgress);
    int points = 0, pins = 0;
    for (int n = 0; n < board->nets.GetSize(); ++n) {
      points += board->nets.GetNet(n)->GetPointCount();
      pins += board->nets.GetNet(n)->GetPinCount();
    }
    const long before = PageFaults();
    state.ResumeTiming();
    const bool done = kUpdate ? board->nets.UpdateFromNetPins(board->doc) : board->nets.RebuildFromTracks(board->doc);
    state.PauseTiming();
    faults += PageFaults() - before;
    if (!done) state.SkipWithError("refused");
    Report(state, *board, points, pins);
    board.reset();
    state.ResumeTiming();
  }
  if (state.iterations() > 0) state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_RebuildFromTracks(benchmark::State& state, bool inProgress) { BM_Rebuild<false>(state, inProgress); }
void BM_UpdateFromNetPins(benchmark::State& state, bool inProgress) { BM_Rebuild<true>(state, inProgress); }
BENCHMARK_CAPTURE(BM_RebuildFromTracks, finished, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_UpdateFromNetPins, finished, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RebuildFromTracks, in_progress, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_UpdateFromNetPins, in_progress, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// Update from NetPins given again and again on one board, as the sub-net update below is timed: after the first
// update, which is untimed, each finds the board as the one before left it and does the same work, in memory the
// process has used before. Beside BM_UpdateAllSubNets this compares the work; the fresh board of each run above
// adds the pages a first run touches.
void BM_UpdateFromNetPinsAgain(benchmark::State& state, bool inProgress) {
  ScriptedShell shell;
  ShellScope scope(shell);
  BenchBoard board(inProgress);
  if (!board.nets.UpdateFromNetPins(board.doc)) state.SkipWithError("refused");
  const long before = PageFaults();
  for (auto _ : state) {
    if (!board.nets.UpdateFromNetPins(board.doc)) {
      state.SkipWithError("refused");
      break;
    }
  }
  if (state.iterations() > 0)
    state.counters["faults"] = static_cast<double>(PageFaults() - before) / static_cast<double>(state.iterations());
  state.counters["outline_tests"] = static_cast<double>(board.nets.GetRebuildOutlineTests());
}
BENCHMARK_CAPTURE(BM_UpdateFromNetPinsAgain, finished, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateFromNetPinsAgain, in_progress, true)->Unit(benchmark::kMillisecond);

// The islands of every net, as after loading or a change to many nets. The board in progress also
// reports its open connections (to_do), cut runs, vias that go nowhere and runs into other nets.
void BM_UpdateAllSubNets(benchmark::State& state, bool inProgress) {
  ScriptedShell shell;
  ShellScope scope(shell);
  BenchBoard board(inProgress);
  const long before = PageFaults();
  for (auto _ : state) {
    board.nets.UpdateAllSubNets();
    benchmark::DoNotOptimize(board.nets.GetNet(1)->GetSubNetCount());
  }
  state.counters["faults"] = static_cast<double>(PageFaults() - before) / static_cast<double>(state.iterations());
  int subNets = 0, toDo = 0;
  for (int n = 1; n < board.nets.GetSize(); ++n) {
    subNets += board.nets.GetNet(n)->GetSubNetCount();
    toDo += board.nets.GetNet(n)->GetToDo();
  }
  state.counters["sub_nets"] = subNets;
  state.counters["to_do"] = toDo;
  state.counters["cut_runs"] = board.board.cutRuns;
  state.counters["dangling_vias"] = board.board.danglingVias;
  state.counters["into_other_nets"] = board.board.intoOtherNets;
}
BENCHMARK_CAPTURE(BM_UpdateAllSubNets, finished, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateAllSubNets, in_progress, true)->Unit(benchmark::kMillisecond);

// Both rebuilds, each beside the rebuild as it was, on two copies of the large board: same=1 when
// the net lists (every record, sub-net and ratsnest line), the pads' nets, the messages, the
// return values and the outline test counts are all the same.
bool SameBoards(const BenchBoard& a, const BenchBoard& b) {
  if (a.nets.GetSize() != b.nets.GetSize() || a.doc.padNets != b.doc.padNets) return false;
  for (int n = 0; n < a.nets.GetSize(); ++n) {
    const CNet& x = *a.nets.GetNet(n);
    const CNet& y = *b.nets.GetNet(n);
    if (x.GetName() != y.GetName() || x.GetPenTable() != y.GetPenTable() || x.GetCurPen() != y.GetCurPen() ||
        x.GetCursor() != y.GetCursor() || !(x.GetPoints() == y.GetPoints()) || !(x.GetPins() == y.GetPins()) ||
        x.GetSubNetCount() != y.GetSubNetCount() || x.IsSubNetsDirty() != y.IsSubNetsDirty() ||
        !(x.GetRatsnest() == y.GetRatsnest()) || x.GetRatsnestLength() != y.GetRatsnestLength() ||
        x.GetMinWidth() != y.GetMinWidth() || x.GetMaxWidth() != y.GetMaxWidth() || x.GetMinSpace() != y.GetMinSpace()) {
      return false;
    }
  }
  return true;
}

void BM_RebuildSameAsPrevious(benchmark::State& state, bool inProgress) {
  for (auto _ : state) {
    bool same = true;
    for (bool update : {false, true}) {
      ScriptedShell shellNow, shellBefore;
      BenchBoard now(inProgress), before(inProgress);
      bool doneNow, doneBefore;
      {
        ShellScope scope(shellNow);
        doneNow = update ? now.nets.UpdateFromNetPins(now.doc) : now.nets.RebuildFromTracks(now.doc);
      }
      int64_t testsBefore;
      {
        ShellScope scope(shellBefore);
        previous_rebuild::PreviousRebuild reference(before.nets, before.doc,
                                                    before.doc.GetDesignKind());
        doneBefore = update ? reference.UpdateFromNetPins() : reference.RebuildFromTracks();
        testsBefore = reference.GetOutlineTests();
      }
      same = same && doneNow && doneNow == doneBefore && now.nets.GetRebuildOutlineTests() == testsBefore &&
             shellNow.messages.size() == shellBefore.messages.size() && SameBoards(now, before);
      for (size_t m = 0; same && m < shellNow.messages.size(); ++m) {
        same = shellNow.messages[m].text == shellBefore.messages[m].text;
      }
      int subNets = 0;
      for (int n = 1; n < now.nets.GetSize(); ++n) subNets += now.nets.GetNet(n)->GetSubNetCount();
      state.counters[update ? "update_sub_nets" : "rebuild_sub_nets"] = subNets;
    }
    state.counters["same"] = same ? 1 : 0;
    if (!same) state.SkipWithError("a rebuild differs from the previous one");
  }
}
BENCHMARK_CAPTURE(BM_RebuildSameAsPrevious, finished, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RebuildSameAsPrevious, in_progress, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
