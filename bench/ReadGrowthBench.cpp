// Readers whose cost should grow with their input, not its square, each from 1x to 8x:
// - opening a design whose library holds thousands of padstacks (the read names each one unique);
// - importing a DOS project of thousands of parts (every pad's net goes to its part by reference);
// - pasting thousands of parts whose references all clash with the design's own (each gets a new one).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/KyraxDoc.h"
#include "io/legacy/DosImportFactory.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "platform/Archive.h"
#include "platform/Shell.h"
#include "tests/io/legacy/DosImportFakes.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  explicit TempFolder(const std::string& what)
      : path(fs::temp_directory_path() / ("kyrax_bench_" + what + "_" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// A padstack table of `count` entries, more than the editing operations let it grow to, as a file may hold one.
// Every tenth name repeats the one before it, so that the read also has names to make unique.
void FillPadStacks(CPadStackArray& table, int count) {
  std::vector<std::unique_ptr<CPadStack>> stacks;
  for (int i = 0; i < count; ++i) {
    const int n = i % 10 == 9 ? i - 1 : i;
    auto p = std::make_unique<CPadStack>("P" + std::to_string(n), PAD_ROUND, -50000, -50000, 50000, 50000, 30000, 0,
                                         CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
    p->UpdateLayerMasks();
    stacks.push_back(std::move(p));
  }
  Archive out = Archive::ForStoring();
  out.WriteInt32(CPadStackArray::kFileVersion);
  out.WriteInt32(0);
  out.WriteObjectArray(stacks);
  Archive in = Archive::ForLoading(out.TakeBytes());
  table.Serialize(in);
}

void BM_OpenDesignWithManyPadStacks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempFolder dir("padstacks");
  const std::string path = (dir.path / "Stacks.PCB").string();
  ScriptedShell shell;
  ShellScope scope(shell);
  {
    CKyraxDoc doc;
    FillPadStacks(doc.m_pCacheLib->GetPadStacks(), count);
    if (!doc.OnSaveDocument(PathName::FromDesktop(path))) state.SkipWithError("the design could not be written");
  }
  for (auto _ : state) {
    CKyraxDoc doc;
    if (!doc.OnOpenDocument(PathName::FromDesktop(path))) state.SkipWithError("the design could not be opened");
    if (doc.m_pCacheLib->GetPadStacks().GetCount() < count) state.SkipWithError("padstacks were lost");
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_OpenDesignWithManyPadStacks)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void Put16(std::ofstream& out, int v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  out.write(b, 2);
}

// A DOS project of `parts` two-pad surface-mount parts on a grid, their pads on nets shared by neighbours.
std::string WriteDosProject(const fs::path& dir, int parts) {
  const std::string ply = (dir / ("P" + std::to_string(parts) + ".PLY")).string();
  fs::copy_file(fs::path(KYRAX_TEST_DATA_DIR) / "legacy" / "PROJ.CNF", fs::path(ply).replace_extension(".CNF"),
                fs::copy_options::overwrite_existing);
  {
    std::ofstream cmp(fs::path(ply).replace_extension(".CMP"), std::ios::binary);
    for (int i = 0; i < parts; ++i) {
      const std::string ref = "R" + std::to_string(i + 1);
      cmp << "RESISTOR            " << ref << std::string(20 - ref.size(), ' ') << "RES" << (i % 4) << "\r\n";
    }
  }
  std::ofstream out(ply, std::ios::binary);
  // File records 1, 4, 7 and 10 frame the board.
  const int frame[12][2] = {{0, 0},      {92, 92}, {0, 0}, {0, 0}, {92, 8000}, {0, 0},
                            {8000, 8000}, {0, 0},   {0, 0}, {8000, 92}, {0, 0}, {0, 0}};
  for (const auto& xy : frame) {
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, xy[0]);
    Put16(out, xy[1]);
    Put16(out, 0);
  }
  constexpr int kSmtPad = 0x300 | 16;
  for (int i = 0; i < parts; ++i) {
    const int x = 200 + (i % 100) * 70, y = 200 + (i / 100) * 70;
    for (int pad = 0; pad < 2; ++pad) {
      Put16(out, 1 + i);  // the group of part i + 1
      Put16(out, kSmtPad);
      Put16(out, x);
      Put16(out, y + pad * 20);
      Put16(out, 1 + (i + pad) % 2000);
    }
  }
  return ply;
}

void BM_ImportDosProjectOfManyParts(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  TempFolder dir("dosparts");
  const std::string ply = WriteDosProject(dir.path, parts);
  ScriptedShell shell;
  ShellScope scope(shell);
  FakeDosUi ui;
  DosImportFactory factory(ui, nullptr, std::string(KYRAX_TEST_DATA_DIR) + "/legacy");
  DocEnvironment env;
  env.importers = &factory;
  for (auto _ : state) {
    CKyraxDoc doc(env);
    if (!doc.OnOpenDocument(PathName::FromDesktop(ply))) state.SkipWithError("the project did not open");
    if (doc.m_pComponents->GetSize() == 0) state.SkipWithError("no part was imported");
    state.counters["parts"] = doc.m_pComponents->GetSize();
  }
  state.SetComplexityN(parts);
}
BENCHMARK(BM_ImportDosProjectOfManyParts)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A design of `parts` parts R1, R2, ... on one shape.
void FillParts(CKyraxDoc& doc, int parts) {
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
  comps.RebuildNetPins();
  comps.UpdateAllRects();
}

void BM_PasteManyClashingParts(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  ScriptedShell shell;
  ShellScope scope(shell);
  std::vector<uint8_t> bytes;
  {
    CKyraxDoc doc;
    FillParts(doc, parts);
    bytes = doc.StoreDesign();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CKyraxDoc>();
    FillParts(*doc, parts);
    state.ResumeTiming();
    if (!doc->PasteDesignBytes(bytes)) state.SkipWithError("the paste failed");
    state.PauseTiming();
    if (doc->m_pComponents->GetSize() != 2 * parts) state.SkipWithError("parts were lost");
    doc.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(parts);
}
BENCHMARK(BM_PasteManyClashingParts)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
