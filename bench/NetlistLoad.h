#pragma once
// Netlist/Load timed into a new design: the netlist written to a file in a folder of its own, a fresh design each
// iteration, and the first load, not timed, checked to have taken everything in.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "document/KyraxDoc.h"
#include "platform/Shell.h"

namespace netlist_load {

struct Run {
  std::string folder;   // its name in the temporary folder (the process's id is added)
  std::string file;     // the netlist file's name
  std::string netlist;  // its text
  std::function<void(CKyraxDoc&, const std::filesystem::path& folder)> prepare;  // the new design, before the load
  std::function<bool(CKyraxDoc&, const std::string& path)> load;
  std::function<bool(const CKyraxDoc&)> complete;  // after the first load: everything went in
};

// The complexity's n is the benchmark's argument.
inline void TimeLoad(benchmark::State& state, const Run& run) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (run.folder + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / run.file).string();
  std::ofstream(path, std::ios::binary) << run.netlist;
  ScriptedShell shell;
  ShellScope scope(shell);
  DocEnvironment env;
  {
    CKyraxDoc doc(env);
    run.prepare(doc, dir);
    if (!run.load(doc, path))
      state.SkipWithError("the netlist did not load");
    else if (!run.complete(doc))
      state.SkipWithError("the netlist loaded incompletely");
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CKyraxDoc>(env);
    run.prepare(*doc, dir);
    state.ResumeTiming();
    benchmark::DoNotOptimize(run.load(*doc, path));
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace netlist_load
