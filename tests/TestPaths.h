#pragma once
#include <string>

// Where the tests find their fixtures and write their output. The build writes the values into a source file of
// its own, so no compile line carries a path and every work tree shares one compiler cache.
namespace kyrax_test_paths {
extern const char* const kDataDir;
// The output folder: one per shard where a suite runs as several programs at once.
const char* OutDir();
extern const char* const kSourceDataDir;
extern const char* const kProgram;
extern const char* const kCompiledSources;
extern const char* const kProgramObjects;
extern const char* const kWriteProbeObjects;
extern const char* const kNm;
}  // namespace kyrax_test_paths

#define KYRAX_TEST_DATA_DIR ::kyrax_test_paths::kDataDir
#define KYRAX_TEST_OUT_DIR ::kyrax_test_paths::OutDir()
#define KYRAX_SOURCE_DATA_DIR ::kyrax_test_paths::kSourceDataDir
#define KYRAX_PROGRAM ::kyrax_test_paths::kProgram
// A file listing the program's sources as the build compiles them, one a line.
#define KYRAX_COMPILED_SOURCES ::kyrax_test_paths::kCompiledSources
// Files listing the object files of the program's libraries and program, and of the write probes (tests/data/writes),
// one a line; and the build's symbol lister.
#define KYRAX_PROGRAM_OBJECTS ::kyrax_test_paths::kProgramObjects
#define KYRAX_WRITE_PROBE_OBJECTS ::kyrax_test_paths::kWriteProbeObjects
#define KYRAX_NM ::kyrax_test_paths::kNm

// The design most tests open.
inline const std::string kCurrentDesign = std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB";
