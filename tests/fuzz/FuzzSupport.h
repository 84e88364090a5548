#pragma once
// What the fuzz targets share: a quiet shell for the whole run, a scratch folder of the process for the
// files a reader wants to open, the documents they read into, and the checks whose failure is a finding
// (the run stops with the message; libFuzzer keeps the input).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/DocHost.h"
#include "document/KyraxDoc.h"
#include "model/KyraxFont.h"
#include "platform/Shell.h"

namespace fuzz {

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Require(bool ok, const std::string& what) {
  if (!ok) Finding(what);
}

// Message boxes answer with their defaults, and everything the shell recorded (messages, files shown, programs
// started) is forgotten before each input: a record kept into the next input is memory that input did not free,
// and libFuzzer then runs the input a second time and scans the whole heap for a leak, at every input.
inline ScriptedShell& Quiet() {
  static ScriptedShell shell;
  static const bool installed = (Shell::Install(&shell), true);
  (void)installed;
  shell = ScriptedShell();
  return shell;
}

// The folder's owner: removes it when the process exits normally (a run's end, -runs, -max_total_time).
struct ScratchFolder {
  std::filesystem::path dir;
  ScratchFolder() {
    // Memory-backed unless TMPDIR says otherwise: every log and design a reader writes is flushed to the disk,
    // and on a busy disk a run would wait for it longer than it reads.
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    const bool memory = std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory(shm, ec) &&
                        ::access(shm.c_str(), W_OK) == 0;
    const std::filesystem::path base = memory ? shm : std::filesystem::temp_directory_path();
    dir = base / ("kyrax-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A folder of this process, removed at exit.
inline const std::filesystem::path& Scratch() {
  static const ScratchFolder folder;
  return folder.dir;
}

// A folder of its own for each input: what one input's reading leaves beside its file (a kept older copy, a
// backup) must not make the next input's differ.
inline std::filesystem::path FreshScratchFolder() {
  const std::filesystem::path dir = Scratch() / "input";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
}

inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  return WriteFile(Scratch() / name, data, size);
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void CopyToScratch(const std::string& from, const std::string& name) {
  std::filesystem::copy_file(from, Scratch() / name, std::filesystem::copy_options::overwrite_existing);
}

inline std::string DataFile(const std::string& relative) { return std::string(KYRAX_TEST_DATA_DIR) + "/" + relative; }

inline DocEnvironment& Env() {
  static DocEnvironment env = [] {
    DocEnvironment e;
    e.fontPath = DefaultFontPath();
    return e;
  }();
  return env;
}

inline std::unique_ptr<CKyraxDoc> MakeDoc() { return std::make_unique<CKyraxDoc>(Env()); }

// What the program would save of the design opens again.
inline void RequireReopens(CKyraxDoc& doc, const char* what) {
  const std::vector<uint8_t> bytes = doc.StoreDesign();
  ScriptedShell& shell = Quiet();
  auto again = MakeDoc();
  Require(again->ResetDefaults() && again->LoadDesignBytes(bytes, "saved"),
          std::string(what) + ": the saved design is refused: " + (shell.messages.empty() ? "" : shell.messages.back().text));
}

}  // namespace fuzz

// Inputs may grow past the largest seed up to a length that reaches the readers' limits (a netlist's longest line,
// deep nesting, long records), and from the first input on: libFuzzer's own length control would let them grow only
// after long stretches without new coverage, so that a run of minutes never passes the seeds' sizes. A -max_len or
// -len_control given on the command line still wins.
#ifndef KYRAX_FUZZ_MAX_LEN
#define KYRAX_FUZZ_MAX_LEN 98304
#endif
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static std::string maxLen = "-max_len=" + std::to_string(KYRAX_FUZZ_MAX_LEN);
  static std::string lenControl = "-len_control=0";
  args.assign(*argv, *argv + *argc);
  // Flags come before the corpus folders.
  for (std::string* flag : {&maxLen, &lenControl}) {
    const std::string name = flag->substr(0, flag->find('=') + 1);
    bool given = false;
    for (int i = 1; i < *argc; ++i) given = given || std::string((*argv)[i]).rfind(name, 0) == 0;
    if (!given) args.insert(args.begin() + 1, flag->data());
  }
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}
