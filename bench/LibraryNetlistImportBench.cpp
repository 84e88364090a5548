// Netlist/Load into a new design whose footprints all come from a large library: n parts F1..Fn, each on a
// footprint of its own that only the library has, so every part copies one shape out of a library of n. The
// library file stands as a team keeps it: a small group of common parts first, then the large one, names in
// capitals as the browser stores them. Each footprint is looked up in the libraries by name: the time should grow
// with n, not n².
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/NetlistLoad.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/NetArray.h"

namespace {

namespace fs = std::filesystem;

std::string Footprint(int k) { return "FP" + std::to_string(k) + "-SOT"; }

// A group of two- or three-pin footprints named by make(k), k = 0..count-1.
template <typename Name>
std::unique_ptr<CShapeLib> Group(const std::string& name, int count, Name make) {
  auto lib = std::make_unique<CShapeLib>(name);
  const int pad = lib->GetPadStacks().AddPadStack("R1.2", 1, CPadStackArray::RectFromMm(-0.6, -0.6, 0.6, 0.6), 0, 0,
                                                  CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
  for (int k = 0; k < count; ++k) {
    const int s = lib->AddShape(make(k)).value();
    for (int p = 0; p < 2 + k % 2; ++p) lib->AddShapePad(s, p * 95000, 0, static_cast<uint16_t>(pad), 0);
    lib->AddShapeLine(s, -50000, -50000, static_cast<uint16_t>(21 << 4));
    lib->AddShapeLine(s, 250000, -50000, static_cast<uint16_t>(1 | (21 << 4)));
    lib->UpdateShapeRect(s);
  }
  return lib;
}

// Parts F1..Fn on the footprints; net k joins pin 2 of Fk to pin 1 of Fk+1.
std::string Netlist(int parts) {
  std::string text;
  for (int k = 1; k <= parts; ++k) text += "[\nF" + std::to_string(k) + "\n" + Footprint(k - 1) + "\nPART\n\n\n\n]\n";
  for (int k = 1; k < parts; ++k)
    text += "(\nN" + std::to_string(k) + "\nF" + std::to_string(k) + "-2\nF" + std::to_string(k + 1) + "-1\n)\n";
  return text;
}

void BM_LoadNetlistCopyingFootprintsFromALargeLibrary(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  CShapeLibArray libs;
  libs.AddLibrary(Group("COMMON", 40, [](int k) { return "C" + std::to_string(k); }));
  libs.AddLibrary(Group("TEAM", parts, Footprint));
  netlist_load::TimeLoad(
      state, {"kyrax_bench_libnet", "parts.net", Netlist(parts),
              [](CKyraxDoc& doc, const fs::path& dir) {
                doc.SetPathName(PathName::FromDesktop((dir / "PARTS.PCB").string()), false);
              },
              [&libs](CKyraxDoc& doc, const std::string& path) { return CImportNetlist(&libs).Load(&doc, path); },
              // every part with its own footprint
              [parts](const CKyraxDoc& doc) {
                return doc.m_pComponents->GetSize() == parts && doc.m_pCacheLib->GetShapeCount() == parts;
              }});
}

// 1x, 2x, 4x, 8x.
BENCHMARK(BM_LoadNetlistCopyingFootprintsFromALargeLibrary)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
