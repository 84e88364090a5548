// Names made up for copies, and the order of shape names, each from 1x to 8x or 16x:
// - shapes of a library named one by one for parts of one reference (a DOS import of many "R?" parts);
// - Replace Pads on a part whose numbered shape names are all taken by equal shapes in use (one click);
// - a copy of a group whose numbered copies are all there;
// - sorting a library whose names go round in circles ("CAP" < "0805" < "C0805" < "CAP"), in the order the
//   quicksort finds worst.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ShapeLibBrowser.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "tests/core/QuickSortAdversary.h"

namespace {

void BM_FreeShapeNamesOfOneStem(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CShapeLib lib;
    for (int k = 0; k < count; ++k) {
      const std::optional<std::string> name = lib.FreeShapeName("SO8_R?");
      if (!name || lib.AddShape(*name) < 0) state.SkipWithError("no free name");
    }
    benchmark::DoNotOptimize(lib.GetShapeCount());
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_FreeShapeNamesOfOneStem)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The test design's R1 on "RES", and `count` shapes RES_R1, RES_R1_2, ... that are RES with the new padstack on
// pin 0, each under a part of its own: none can be taken up, and the click makes RES_R1_<count + 1>.
void BM_ReplacePadPastNumberedShapesInUse(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  if (!doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)))
    return state.SkipWithError("the design could not be opened");
  CComponentArray& comps = *doc.m_pComponents;
  CShapeLib& cache = doc.GetCacheLibrary();
  int r1 = -1;
  for (int n = 0; n < comps.GetSize(); ++n)
    if (comps.GetReference(n) == "R1") r1 = n;
  const int res = cache.FindShape("RES");
  if (r1 < 0 || res < 0) return state.SkipWithError("the design has no R1 on RES");
  const int own = comps.GetPadStack(r1, 0);
  int p = 0;
  while (p == own) ++p;
  cache.GetPadStacks().SetDefaultPadStack(2, p);
  CShape copy = *cache.GetShape(res);
  copy.SetPadStackIndex(0, p);
  for (int k = 1; k <= count; ++k) {
    const std::string name = CShapeLib::ShapeNameSequence().Name("RES_R1", k);
    const int s = cache.AddShape(name).value();
    *cache.GetShape(s) = copy;
    cache.GetShape(s)->SetName(name);
    comps.AddNewWithShape(s);
  }
  comps.RebuildNetPins();
  const CPoint pad = comps.GetPadPos(r1, 0);
  for (auto _ : state) {
    if (!comps.ReplacePad(r1, pad)) state.SkipWithError("the pad was not replaced");
    state.PauseTiming();
    if (cache.GetShapeName(comps.GetShapeIndex(r1)) != CShapeLib::ShapeNameSequence().Name("RES_R1", count + 1))
      state.SkipWithError("another shape was made");
    comps.ReplaceShape(r1, res);
    cache.RemoveShape(cache.GetShapeCount() - 1);
    comps.RebuildNetPins();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ReplacePadPastNumberedShapesInUse)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

class NoBrowserHost : public ShapeBrowserHost {
 public:
  bool InputName(std::string&) override { return false; }
  bool NewShape(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  int PickCopyTarget(const std::vector<std::string>&, int) override { return -1; }
  bool IsEditingShape() const override { return false; }
  void HoldForEditing(std::unique_ptr<CShapeLib>) override {}
};

// Groups "A", "COPY OF A", "COPY OF A (2)" ... "COPY OF A (count)"; one more copy of "A" is timed.
void BM_CopyGroupPastNumberedCopies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  CShapeLibArray libs;
  libs.AddLibrary(std::make_unique<CShapeLib>("A"));
  for (int k = 1; k <= count; ++k) {
    libs.AddLibrary(std::make_unique<CShapeLib>(k == 1 ? "COPY OF A" : "COPY OF A (" + std::to_string(k) + ")"));
  }
  NoBrowserHost host;
  CEditShapeLibDlg dlg(doc, libs, host);
  dlg.m_bEditFlag = true;
  dlg.OnShowWindow();
  const std::string expected = "COPY OF A (" + std::to_string(count + 1) + ")";
  for (auto _ : state) {
    dlg.OnGroupSelected(1);  // "A", below the Cache
    dlg.OnGroupCopy();
    state.PauseTiming();
    if (libs.GetLibraryName(libs.GetLibraryCount() - 1) != expected) state.SkipWithError("another name was given");
    libs.RemoveLibrary(libs.GetLibraryCount() - 1);
    dlg.OnShowWindow();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_CopyGroupPastNumberedCopies)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The user copies one group again and again: "A" chosen, Copy, "A" chosen, Copy, ... `count` times in a row, in
// one browser. Each copy costs the same however many came before.
void BM_GroupCopiesInARow(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScriptedShell shell;
  ShellScope scope(shell);
  CKyraxDoc doc;
  NoBrowserHost host;
  for (auto _ : state) {
    state.PauseTiming();
    CShapeLibArray libs;
    auto a = std::make_unique<CShapeLib>("A");
    for (int s = 0; s < 4; ++s)
      if (!a->AddShape("S" + std::to_string(s))) state.SkipWithError("the group could not be made");
    libs.AddLibrary(std::move(a));
    CEditShapeLibDlg dlg(doc, libs, host);
    dlg.m_bEditFlag = true;
    dlg.OnShowWindow();
    state.ResumeTiming();
    for (int k = 0; k < count; ++k) {
      dlg.OnGroupSelected(1);  // "A", below the Cache
      dlg.OnGroupCopy();
    }
    state.PauseTiming();
    if (libs.GetLibraryCount() != count + 1 ||
        libs.GetLibraryName(count) != "COPY OF A (" + std::to_string(count) + ")")
      state.SkipWithError("a copy was refused or named otherwise");
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_GroupCopiesInARow)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Names of several prefixes in the quicksort's worst order, with a circle "CAP", "0805", "C0805" every 97th.
void BM_SortShapesGoingRoundInCircles(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<int> keys = quick_sort_adversary::KillerKeys(count);
  const char* circle[] = {"CAP", "0805", "C0805"};
  std::vector<std::string> names;
  for (size_t k = 0; k < keys.size(); ++k)
    names.push_back(k % 97 == 0 ? std::string(circle[k / 97 % 3]) : "S" + std::to_string(keys[k]));
  for (auto _ : state) {
    state.PauseTiming();
    CShapeLib lib;
    // Added under names of their own first: a library file may hold a name twice.
    for (const std::string& name : names)
      lib.GetShape(lib.AddShape("\x01" + std::to_string(lib.GetShapeCount())).value())->SetName(name);
    state.ResumeTiming();
    lib.SortAllShapes();
    state.PauseTiming();
    if (lib.GetShapeCount() != count) state.SkipWithError("shapes were lost");
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_SortShapesGoingRoundInCircles)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
