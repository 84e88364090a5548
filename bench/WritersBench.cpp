// The manufacturing writers on the large board (bench/LargeBoard.h): the Gerber films of the four
// copper layers (without planes, and with both GND planes filled), the drill file and the whole
// output job, timed with their bytes, beside a plain buffered write of the same number of bytes.
// Goal: each film and the drill file within 2x its plain write, the safe write of a job's files
// within 2x a plain write of the same bytes, also while another program writes more than the kernel
// lets wait unwritten to the same disk ("busy_disk", the plain write beside the same program): a job
// syncs its own files and folders, never the whole disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "document/OutputRun.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputFiles.h"
#include "io/OutputRec.h"
#include "io/excellon/Excellon.h"
#include "io/gerber/Gerber.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "tests/io/writers/PreviousGerber.h"

namespace {

struct WriterBoard {
  explicit WriterBoard(bool planes) : shellScope(shell) {
    folder = std::filesystem::temp_directory_path() / (planes ? "kyrax_writers_bench_planes" : "kyrax_writers_bench");
    std::filesystem::create_directories(folder);
    doc.SetPathName(PathName::FromDesktop((folder / "LARGE.PCB").string()), false);
    large_board::Board board;
    placed = large_board::MakeDocument(doc, board, planes);
    if (planes) doc.RefillAllPlanes();

    COutputArray& jobs = *doc.m_pOutputJobs;
    jobs.RemoveAll();
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "GERBER RS-274X, Inch, 2.4, Leading Zero";
    for (int layer : {1, 2, 3, 4, 26}) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = "L" + std::to_string(layer);
      rec->m_nOutput = 1;
      rec->m_aLayers[0] = static_cast<uint8_t>(layer);
      job->m_aRecords.push_back(std::move(rec));
    }
    jobs.m_aJobs.push_back(std::move(job));
  }
  ~WriterBoard() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  ScriptedShell shell;
  ShellScope shellScope;
  CKyraxDoc doc;
  std::filesystem::path folder;
  bool placed = false;
};

WriterBoard& Board(bool planes = false) {
  static WriterBoard board(false);
  if (!planes) return board;
  static WriterBoard withPlanes(true);
  return withPlanes;
}

// A line of /proc/meminfo, in bytes.
int64_t MeminfoBytes(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  std::string name;
  int64_t kb = 0;
  std::string unit;
  while (in >> name >> kb) {
    std::getline(in, unit);
    if (name == key + ":") return kb * 1024;
  }
  return 0;
}

// The amount of unwritten file data at which the kernel starts writing it back: dirty_background_bytes, else
// dirty_background_ratio percent of the memory that can hold file data (about what MemAvailable says).
int64_t WritebackThreshold() {
  auto read = [](const char* path) {
    std::ifstream in(path);
    int64_t v = 0;
    in >> v;
    return v;
  };
  if (const int64_t bytes = read("/proc/sys/vm/dirty_background_bytes"); bytes > 0) return bytes;
  return MeminfoBytes("MemAvailable") / 100 * std::max<int64_t>(read("/proc/sys/vm/dirty_background_ratio"), 1);
}

// Another program writing past that threshold (1 to 8 GB: a large copy, a build) into the folder, again and again
// while a benchmark runs, so that the disk is busy writing its data back the whole time; stopped and its file removed
// at the benchmark's end, or when the benchmark is gone.
class BusyDisk {
 public:
  BusyDisk(const std::filesystem::path& folder, bool busy) : path_(folder / "neighbour.bin") {
    if (!busy) return;
    bytes_ = std::clamp<int64_t>(WritebackThreshold() * 3 / 2, int64_t{1} << 30, int64_t{8} << 30);
    // A program of its own, in a process group of its own: a fork of this one would share its memory until written,
    // and the benchmark's every allocation would pay for the copy.
    const std::string count = std::to_string(bytes_ >> 20);
    const char* argv[] = {"sh",
                          "-c",
                          "while kill -0 $PPID 2>/dev/null; do "
                          "dd if=/dev/zero of=\"$0\" bs=1M count=\"$1\" status=none || break; done; rm -f \"$0\"",
                          path_.c_str(),
                          count.c_str(),
                          nullptr};
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attr, 0);
    if (::posix_spawnp(&child_, "sh", nullptr, &attr, const_cast<char* const*>(argv), environ) != 0) child_ = 0;
    ::posix_spawnattr_destroy(&attr);
    // Until the kernel is writing it back (20 s at most).
    for (int tenth = 0; tenth < 200 && MeminfoBytes("Writeback") == 0; ++tenth) ::usleep(100000);
  }
  ~BusyDisk() {
    if (child_ <= 0) return;
    ::kill(-child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    ::unlink(path_.c_str());
  }
  BusyDisk(const BusyDisk&) = delete;
  BusyDisk& operator=(const BusyDisk&) = delete;
  // The other program's bytes per round; 0 on a quiet disk.
  int64_t Bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  pid_t child_ = 0;
  int64_t bytes_ = 0;
};

// What the job's syncs waited for the disk per run, and the longest single wait.
void NoteSyncWaits(benchmark::State& state, long long waitedBefore) {
  const SyncWaits waits = SyncWaitsForTesting();
  state.counters["sync_wait_ms"] =
      static_cast<double>(waits.totalNanos - waitedBefore) / 1e6 / static_cast<double>(state.iterations());
  state.counters["longest_sync_ms"] = static_cast<double>(waits.longestNanos) / 1e6;
}

// The bytes of the Gerber films in the folder.
int64_t FilmBytes(const std::filesystem::path& folder) {
  int64_t n = 0;
  if (!std::filesystem::is_directory(folder)) return 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".GBR") n += static_cast<int64_t>(e.file_size());
  return n;
}

// The whole writer as File/Output of one film runs it: the film made, written and synced.
void BM_GerberFourCopperLayers(benchmark::State& state, bool planes, bool busy) {
  WriterBoard& b = Board(planes);
  if (!b.placed) state.SkipWithError("the parts' pins differ from the generated ones");
  BusyDisk neighbour(b.folder, busy);
  for (auto _ : state) {
    for (int r = 0; r < 4; ++r) {
      CGerber gerber(b.doc);
      if (!gerber.GenerateOutput(0, r)) state.SkipWithError(gerber.GetError().c_str());
    }
  }
  const int64_t bytes = FilmBytes(b.folder / "OUTPUT");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_GerberFourCopperLayers, no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GerberFourCopperLayers, filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GerberFourCopperLayers, no_planes_busy_disk, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GerberFourCopperLayers, filled_planes_busy_disk, true, true)->Unit(benchmark::kMillisecond);

// The same films from the writer as it was before it wrote in place (text with "\n", then a CR LF
// copy; every record scanned per aperture; numbers through the C library).
void BM_GerberFourCopperLayersPrevious(benchmark::State& state) {
  WriterBoard& b = Board();
  const COutput& job = *b.doc.m_pOutputJobs->GetJob(0);
  for (auto _ : state) {
    for (int r = 0; r < 4; ++r) {
      std::string path, text;
      previous_gerber::Writer(b.doc).BuildFile(job, *job.GetRecord(r), "", path, text);
      std::string error;
      if (!WriteOutputFile(path, text, &error)) state.SkipWithError(error.c_str());
    }
  }
  const int64_t bytes = FilmBytes(b.folder / "OUTPUT");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_GerberFourCopperLayersPrevious)->Unit(benchmark::kMillisecond);

// Whether the two writers give the same bytes (same = 1), the time line aside.
void BM_GerberSameAsPrevious(benchmark::State& state, bool planes) {
  WriterBoard& b = Board(planes);
  const COutput& job = *b.doc.m_pOutputJobs->GetJob(0);
  bool same = true;
  for (auto _ : state) {
    for (int r = 0; r < 4; ++r) {
      std::string path, text;
      previous_gerber::Writer(b.doc).BuildFile(job, *job.GetRecord(r), "TIME", path, text);
      CGerber gerber(b.doc);
      gerber.SetTimeText("TIME");
      gerber.GenerateOutput(0, r);
      std::ifstream in(path, std::ios::binary);
      const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      same = same && written == ToCrLf(text);
    }
  }
  state.counters["same"] = same ? 1 : 0;
  if (!same) state.SkipWithError("the writers differ");
}
BENCHMARK_CAPTURE(BM_GerberSameAsPrevious, no_planes, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GerberSameAsPrevious, filled_planes, true)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrillFile(benchmark::State& state, bool busy) {
  WriterBoard& b = Board();
  BusyDisk neighbour(b.folder, busy);
  for (auto _ : state) {
    CExcellon excellon;
    if (!excellon.GenerateOutput(0, 4, b.doc)) state.SkipWithError(excellon.GetError().c_str());
  }
  const auto e = b.folder / "OUTPUT" / "LARGE.E05";
  const int64_t bytes = std::filesystem::exists(e) ? static_cast<int64_t>(std::filesystem::file_size(e)) : 0;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_DrillFile, quiet_disk, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrillFile, busy_disk, true)->Unit(benchmark::kMillisecond);

// The whole job as File/Output runs it, the making of the text included: the five films written,
// each flushed at the end and their folder once (counted in "syncs" per run).
class JobHost : public OutputRunHost {
 public:
  bool ChooseFromList(const std::string&, const std::vector<std::string>&, unsigned, int& index) override {
    index = 0;
    return true;
  }
  void PrintCurrentJob() override {}
  bool ChooseAssemblyCorner(int&) override { return false; }
};

void BM_OutputJob(benchmark::State& state, bool planes, bool busy) {
  WriterBoard& b = Board(planes);
  BusyDisk neighbour(b.folder, busy);
  JobHost host;
  const long long syncsBefore = SyncsMadeForTesting();
  const long long waitedBefore = SyncWaitsForTesting().totalNanos;
  for (auto _ : state) {
    OutputRunSummary summary;
    b.doc.RunOutputJob(host, &summary);
    if (!summary.failed.empty()) state.SkipWithError(summary.failed.front().c_str());
  }
  const int64_t bytes = FilmBytes(b.folder / "OUTPUT");
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["syncs"] = static_cast<double>(SyncsMadeForTesting() - syncsBefore) / static_cast<double>(state.iterations());
  NoteSyncWaits(state, waitedBefore);
  state.counters["neighbour_MB"] = static_cast<double>(neighbour.Bytes() >> 20);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_OutputJob, no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJob, filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJob, no_planes_busy_disk, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OutputJob, filled_planes_busy_disk, true, true)->Unit(benchmark::kMillisecond);

// The drill file's bytes with one buffered write: the floor of BM_DrillFile.
void BM_PlainWriteOfTheDrillBytes(benchmark::State& state) {
  WriterBoard& b = Board();
  CExcellon().GenerateOutput(0, 4, b.doc);
  const auto e = b.folder / "OUTPUT" / "LARGE.E05";
  const size_t size = std::filesystem::exists(e) ? static_cast<size_t>(std::filesystem::file_size(e)) : 0;
  const std::string block(size, 'X');
  const std::string path = (b.folder / "plain.e05").string();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) state.SkipWithError("cannot write");
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_PlainWriteOfTheDrillBytes)->Unit(benchmark::kMillisecond);

// The files of one run of the job, as it wrote them: the text is made once, outside the timing,
// so that the safe write and the plain write below write the same bytes to the same names.
struct JobFile {
  std::string path;
  std::string bytes;
};

const std::vector<JobFile>& JobFiles(bool planes) {
  static std::vector<JobFile> files[2];
  std::vector<JobFile>& f = files[planes ? 1 : 0];
  if (!f.empty()) return f;
  WriterBoard& b = Board(planes);
  JobHost host;
  OutputRunSummary summary;
  b.doc.RunOutputJob(host, &summary);
  for (const std::string& path : summary.written) {
    std::ifstream in(path, std::ios::binary);
    f.push_back({path, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  return f;
}

int64_t TotalBytes(const std::vector<JobFile>& files) {
  int64_t n = 0;
  for (const JobFile& f : files) n += static_cast<int64_t>(f.bytes.size());
  return n;
}

// The job's files through the safe write: each to a temporary, a sync of each, the renames, one sync
// of each folder and one pass over each folder for left-overs. Goal: within 2x
// BM_PlainWriteOfTheJobBytes, also on a busy disk.
void BM_SafeWriteOfTheJobBytes(benchmark::State& state, bool planes, bool busy) {
  const std::vector<JobFile>& files = JobFiles(planes);
  BusyDisk neighbour(Board(planes).folder, busy);
  if (files.empty()) state.SkipWithError("the job wrote no file");
  const long long syncsBefore = SyncsMadeForTesting();
  const long long waitedBefore = SyncWaitsForTesting().totalNanos;
  for (auto _ : state) {
    AtomicFileBatch batch;
    std::string error;
    for (const JobFile& f : files)
      if (!batch.Write(f.path, f.bytes, &error)) state.SkipWithError(error.c_str());
    std::vector<std::string> failed;
    if (!batch.Commit(&failed)) state.SkipWithError(failed.front().c_str());
  }
  const int64_t bytes = TotalBytes(files);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["syncs"] = static_cast<double>(SyncsMadeForTesting() - syncsBefore) / static_cast<double>(state.iterations());
  NoteSyncWaits(state, waitedBefore);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_SafeWriteOfTheJobBytes, no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SafeWriteOfTheJobBytes, filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SafeWriteOfTheJobBytes, no_planes_busy_disk, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SafeWriteOfTheJobBytes, filled_planes_busy_disk, true, true)->Unit(benchmark::kMillisecond);

// The floor of the one above: the same bytes to the same names with open, write and close, no sync.
// The files they replace are on the disk, as the old files of a job run earlier are, and as the
// safe write's own are after its sync: freeing their blocks costs both the same.
void BM_PlainWriteOfTheJobBytes(benchmark::State& state, bool planes, bool busy) {
  const std::vector<JobFile>& files = JobFiles(planes);
  BusyDisk neighbour(Board(planes).folder, busy);
  if (files.empty()) state.SkipWithError("the job wrote no file");
  for (auto _ : state) {
    state.PauseTiming();
    for (const JobFile& f : files) {
      const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
    state.ResumeTiming();
    for (const JobFile& f : files) {
      const int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, f.bytes.data(), f.bytes.size()) != static_cast<ssize_t>(f.bytes.size()))
        state.SkipWithError("cannot write");
      if (fd >= 0) ::close(fd);
    }
  }
  const int64_t bytes = TotalBytes(files);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, no_planes, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, filled_planes, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, no_planes_busy_disk, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheJobBytes, filled_planes_busy_disk, true, true)->Unit(benchmark::kMillisecond);

// The floor: the four films' bytes written with one buffered write each.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state, bool planes) {
  WriterBoard& b = Board(planes);
  for (int r = 0; r < 4; ++r) CGerber(b.doc).GenerateOutput(0, r);
  const int64_t total = FilmBytes(b.folder / "OUTPUT");
  const std::string block(static_cast<size_t>(total / 4), 'X');
  const std::string path = (b.folder / "plain.bin").string();
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) state.SkipWithError("cannot write");
      std::fwrite(block.data(), 1, block.size(), f);
      std::fclose(f);
    }
  }
  state.counters["bytes"] = static_cast<double>(block.size() * 4);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size() * 4));
}
BENCHMARK_CAPTURE(BM_PlainWriteOfTheSameBytes, no_planes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWriteOfTheSameBytes, filled_planes, true)->Unit(benchmark::kMillisecond);

}  // namespace
