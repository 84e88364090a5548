// Work that should grow with its input, not its square, each from 1x to 8x:
// - pasting parts on nets into a design that already holds those nets (each net is looked up by name);
// - pasting parts into a design whose references of that prefix reach the int limit (each clash needs the
//   lowest free number);
// - sorting a library whose shape names come in the order the quicksort finds worst;
// - clicking on a design whose outline areas come in that order, once as it stands and once after each change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "tests/core/QuickSortAdversary.h"

namespace {

// A design of `parts` parts R1, R2, ... on one shape and `nets` nets N1, N2, ...
void FillDesign(CKyraxDoc& doc, int parts, int nets) {
  CShapeLib& lib = *doc.m_pCacheLib;
  const int shape = lib.AddShape("S").value();
  lib.UpdateShapeRect(shape);
  CComponentArray& comps = *doc.m_pComponents;
  comps.SetDocument(&doc);
  for (int i = 0; i < parts; ++i) {
    comps.AddNewWithShape(shape);
    comps.SetPos(i, (i % 100) * 500000, (i / 100) * 500000);
    comps.SetText(i, 0, "R" + std::to_string(i + 1));
  }
  for (int n = 0; n < nets; ++n) doc.m_pNets->AddNet("N" + std::to_string(n + 1));
  comps.RebuildNetPins();
  comps.UpdateAllRects();
}

// Pastes `bytes` into a fresh design made by `fill` at each run; only the paste is timed.
template <class Fill>
void TimePaste(benchmark::State& state, Fill fill, int partsAfter) {
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<uint8_t> bytes;
  {
    CKyraxDoc doc;
    fill(doc);
    bytes = doc.StoreDesign();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CKyraxDoc>();
    fill(*doc);
    state.ResumeTiming();
    if (!doc->PasteDesignBytes(bytes)) state.SkipWithError("the paste failed");
    state.PauseTiming();
    if (doc->m_pComponents->GetSize() != partsAfter) state.SkipWithError("parts were lost");
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_PastePartsOnNetsTheDesignHolds(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TimePaste(state, [count](CKyraxDoc& doc) { FillDesign(doc, count, count); }, 2 * count);
  state.SetComplexityN(count);
}
BENCHMARK(BM_PastePartsOnNetsTheDesignHolds)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PastePartsAtTheReferenceLimit(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto fill = [count](CKyraxDoc& doc) {
    FillDesign(doc, count, 0);
    doc.m_pComponents->SetText(0, 0, "R2147483647");
  };
  TimePaste(state, fill, 2 * count);
  state.SetComplexityN(count);
}
BENCHMARK(BM_PastePartsAtTheReferenceLimit)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SortShapesInTheQuicksortsWorstOrder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<int> keys = quick_sort_adversary::KillerKeys(count);
  for (auto _ : state) {
    state.PauseTiming();
    CShapeLib lib;
    for (int k : keys)
      if (!lib.AddShape("S" + std::to_string(k))) state.SkipWithError("a key twice");
    state.ResumeTiming();
    lib.SortAllShapes();
    state.PauseTiming();
    if (lib.GetShapeName(0) != "S0") state.SkipWithError("the library is not sorted");
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_SortShapesInTheQuicksortsWorstOrder)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Parts whose outline areas (k + 1 mils by 1 mil) come in the quicksort's worst order, far from the click.
void FillUnluckyAreas(CComponentArray& comps, int count) {
  const std::vector<int> keys = quick_sort_adversary::KillerKeys(count);
  for (int i = 0; i < count; ++i) {
    comps.AddNew();
    comps.GetComponent(i)->SetRect(CRect(0, 0, MilToUnits(keys[static_cast<size_t>(i)] + 1), MilToUnits(1)));
  }
}

void BM_ClickOnUnluckyAreas(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CComponentArray comps;
  FillUnluckyAreas(comps, count);
  for (auto _ : state) {
    CPoint pt(-1000, -1000);
    benchmark::DoNotOptimize(comps.HitTest(pt, 0, -1));
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ClickOnUnluckyAreas)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// As above, with one part growing or shrinking between the clicks: the order is sorted afresh each time.
void BM_ClickOnUnluckyAreasAfterEachChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CComponentArray comps;
  FillUnluckyAreas(comps, count);
  const CRect first = comps.GetRect(0);
  bool grown = false;
  for (auto _ : state) {
    grown = !grown;
    comps.GetComponent(0)->SetRect(grown ? CRect(first.left, first.top, first.right, first.bottom + MilToUnits(1)) : first);
    CPoint pt(-1000, -1000);
    benchmark::DoNotOptimize(comps.HitTest(pt, 0, -1));
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ClickOnUnluckyAreasAfterEachChange)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
