// Benchmarks of the heavy paths; each later area adds its cases in a file of its own here.
#include <benchmark/benchmark.h>

#include "platform/Archive.h"
#include "platform/Memory.h"

// The allocator as the program sets it up, before any benchmark runs.
[[maybe_unused]] static const bool kAllocatorAsTheProgram = (KeepFreedMemoryForReuse(), true);

static void BM_ArchiveWriteInts(benchmark::State& state) {
  for (auto _ : state) {
    Archive ar = Archive::ForStoring();
    for (int i = 0; i < 10000; ++i) ar.WriteInt32(i);
    benchmark::DoNotOptimize(ar.Bytes().data());
  }
}
BENCHMARK(BM_ArchiveWriteInts);

namespace {
class BenchItem : public ArchiveObject {
 public:
  static const ArchiveClass& Class() {
    static const ArchiveClass cls{"CBenchItem", 0, [] { return std::make_unique<BenchItem>(); }};
    return cls;
  }
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteInt32(value);
      ar.WriteString(name);
    } else {
      value = ar.ReadInt32();
      name = ar.ReadString();
    }
  }
  int32_t value = 0;
  std::string name;
};
}  // namespace

// Reading tagged objects: the path every design and library load takes.
static void BM_ArchiveReadObjectArray(benchmark::State& state) {
  std::vector<std::unique_ptr<BenchItem>> items;
  for (int i = 0; i < 10000; ++i) {
    items.push_back(std::make_unique<BenchItem>());
    items.back()->value = i;
    items.back()->name = "ITEM" + std::to_string(i);
  }
  Archive w = Archive::ForStoring();
  w.WriteObjectArray(items);
  const std::vector<uint8_t> bytes = w.TakeBytes();
  ArchiveClassRegistry registry;
  registry.Register(BenchItem::Class());
  for (auto _ : state) {
    Archive r = Archive::ForLoading(bytes, &registry);
    std::vector<std::unique_ptr<BenchItem>> back;
    r.ReadObjectArray(back, BenchItem::Class());
    benchmark::DoNotOptimize(back.data());
  }
}
BENCHMARK(BM_ArchiveReadObjectArray);
