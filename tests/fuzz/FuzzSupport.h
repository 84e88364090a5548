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

// Message boxes answer with their defaults and are forgotten after each input.
inline ScriptedShell& Quiet() {
  static ScriptedShell shell;
  static const bool installed = (Shell::Install(&shell), true);
  (void)installed;
  shell.messages.clear();
  shell.answers.clear();
  shell.fileAnswers.clear();
  return shell;
}

// A folder of this process under the system's temporary folder, removed at exit.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("kyrax-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return d;
  }();
  return dir;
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

inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path p = Scratch() / name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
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
// deep nesting, long records); a -max_len given on the command line still wins.
#ifndef KYRAX_FUZZ_MAX_LEN
#define KYRAX_FUZZ_MAX_LEN 98304
#endif
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static std::string maxLen = "-max_len=" + std::to_string(KYRAX_FUZZ_MAX_LEN);
  for (int i = 1; i < *argc; ++i)
    if (std::string((*argv)[i]).rfind("-max_len=", 0) == 0) return 0;
  args.assign(*argv, *argv + *argc);
  // Flags come before the corpus folders.
  args.insert(args.begin() + 1, maxLen.data());
  args.push_back(nullptr);
  *argv = args.data();
  ++*argc;
  return 0;
}
