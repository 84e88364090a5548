// Netlist/Load of a chain netlist into a new design: n two-pin parts R1..Rn, net k joining pin 2 of
// Rk to pin 1 of Rk+1, written in the Tango form a schematic tool writes. The component list comes
// in four orders: by number, by text as schematic tools sort it (R1, R10, R100, ...), from the
// highest down, and odd numbers rising, then even ones falling. Every reference and net is looked up by name: the time should grow with n, not n².
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/NetlistLoad.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

namespace {

namespace fs = std::filesystem;

enum Order : int { kByNumber, kByText, kDescending, kRisingThenFalling };

std::string ChainNetlist(int parts, Order order) {
  std::vector<int> numbers(static_cast<size_t>(parts));
  for (int k = 0; k < parts; ++k) numbers[static_cast<size_t>(k)] = k + 1;
  if (order == kByText)
    std::sort(numbers.begin(), numbers.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
  if (order == kDescending) std::reverse(numbers.begin(), numbers.end());
  if (order == kRisingThenFalling) {
    // R1, R3, R5, ..., then ..., R6, R4, R2: each middle entry is the largest left, the order that
    // drove the old quicksort to n² compares.
    numbers.clear();
    for (int k = 1; k <= parts; k += 2) numbers.push_back(k);
    for (int k = parts - parts % 2; k >= 2; k -= 2) numbers.push_back(k);
  }
  std::string text;
  for (int k : numbers) text += "[\nR" + std::to_string(k) + "\nR2\nRESISTOR\n\n\n\n]\n";
  for (int k = 1; k < parts; ++k)
    text += "(\nN" + std::to_string(k) + "\nR" + std::to_string(k) + "-2\nR" + std::to_string(k + 1) + "-1\n)\n";
  return text;
}

// A new design whose footprint cache holds the two-pin shape of the netlist.
void PrepareDesign(CKyraxDoc& doc, const fs::path& dir) {
  doc.SetPathName(PathName::FromDesktop((dir / "CHAIN.PCB").string()), false);
  CShapeLib& lib = *doc.m_pCacheLib;
  const int pad = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), 80000,
                                                 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  const int shape = lib.AddShape("R2").value();
  for (int p = 0; p < 2; ++p) lib.AddShapePad(shape, p * 254000, 0, static_cast<uint16_t>(pad), 0);
  lib.UpdateShapeRect(shape);
}

void LoadChain(benchmark::State& state, Order order) {
  const int parts = static_cast<int>(state.range(0));
  netlist_load::TimeLoad(state, {"kyrax_bench_netlist", "chain.net", ChainNetlist(parts, order), PrepareDesign,
                                 [](CKyraxDoc& doc, const std::string& path) { return CImportNetlist().Load(&doc, path); },
                                 // the whole chain
                                 [parts](const CKyraxDoc& doc) {
                                   return doc.m_pComponents->GetSize() == parts && doc.m_pNets->GetSize() == parts;
                                 }});
}

void BM_LoadChainNetlistByNumber(benchmark::State& state) { LoadChain(state, kByNumber); }
void BM_LoadChainNetlistByText(benchmark::State& state) { LoadChain(state, kByText); }
void BM_LoadChainNetlistDescending(benchmark::State& state) { LoadChain(state, kDescending); }
void BM_LoadChainNetlistRisingThenFalling(benchmark::State& state) { LoadChain(state, kRisingThenFalling); }

void ChainSizes(benchmark::internal::Benchmark* b) {
  for (int parts = 1000; parts <= 16000; parts *= 2) b->Arg(parts);
  b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LoadChainNetlistByNumber)->Apply(ChainSizes);
BENCHMARK(BM_LoadChainNetlistByText)->Apply(ChainSizes);
BENCHMARK(BM_LoadChainNetlistDescending)->Apply(ChainSizes);
BENCHMARK(BM_LoadChainNetlistRisingThenFalling)->Apply(ChainSizes);

}  // namespace
