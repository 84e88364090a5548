// The list of open designs kept in the settings while designs open one after another (a batch handed over by the
// file manager), each open an event of its own, from 1x to 8x. The settings store writes all it holds at each
// write, as the settings file is written whole.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Profile.h"
#include "view/OpenDesigns.h"

namespace {

class WholeFileProfile : public MemoryProfile {
 public:
  void Flush() override {
    std::string text;
    for (const char* section : {"Files", "Start-up", "Open Designs"}) {
      text += std::string("[") + section + "]\n";
      for (const std::string& entry : GetEntries(section)) text += entry + "=" + GetString(section, entry, "") + "\n";
    }
    written += text.size();
  }
  size_t written = 0;
};

void BM_OpenDesignsOneByOne(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> paths;
  for (int k = 0; k < count; ++k) paths.push_back("/home/user/Kyrax/Project/board " + std::to_string(k) + ".PCB");
  std::vector<char> designs(static_cast<size_t>(count));
  for (auto _ : state) {
    WholeFileProfile profile;
    SettingsWriteTiming timing;
    bool due = false;
    OpenDesignsRecord record(profile, [&due] { due = true; });
    const auto write = [&] {
      const auto start = SettingsWriteTiming::Clock::now();
      profile.Flush();
      timing.Written(start, SettingsWriteTiming::Clock::now());
      due = false;
    };
    for (int k = 0; k < count; ++k) {
      record.Set(&designs[static_cast<size_t>(k)], paths[static_cast<size_t>(k)]);
      // The event that follows: the frame writes the settings when the timing lets it.
      if (due && timing.Wait(SettingsWriteTiming::Clock::now()) == SettingsWriteTiming::Clock::duration::zero()) write();
    }
    if (due) write();
    if (ReadOpenDesigns(profile).size() != paths.size()) state.SkipWithError("designs missing from the list");
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_OpenDesignsOneByOne)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
