// Every writer of the program on a full disk and in a folder the user may not write: the file that
// was there stays as it was and the user is told the cause. The list of writers is checked against
// the source tree, so that a new place that writes a file is either added here or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "WriterFixture.h"
#include "document/OutputRun.h"
#include "io/netlist/ImportNetlist.h"
#include "io/reports/ExportReport.h"
#include "model/ShapeLibArray.h"
#include "platform/AtomicFile.h"

namespace writers_test {
namespace file_writers_test {

namespace fs = std::filesystem;

class FirstJobHost : public OutputRunHost {
 public:
  bool ChooseFromList(const std::string&, const std::vector<std::string>&, unsigned, int& index) override {
    index = 0;
    return true;
  }
  void PrintCurrentJob() override {}
  bool ChooseAssemblyCorner(int&) override { return false; }
};

class FileWritersTest : public WriterTest {
 protected:
  // One writer: the source file that holds its write, the file it writes for a design in `folder`,
  // and the run, which returns what the user was told (messages and returned errors).
  struct Writer {
    const char* what;
    const char* source;
    std::function<fs::path(const fs::path& folder)> target;
    std::function<std::string(const fs::path& folder)> run;
  };

  std::string Told(const std::string& returned = "") {
    std::string text = returned;
    for (const auto& m : shell.messages) text += "\n" + m.text;
    shell.messages.clear();
    return text;
  }

  std::vector<Writer> Writers() {
    return {
        {"design", "document/KyraxDocSave.cpp", [](const fs::path& d) { return d / "Board.PCB"; },
         [this](const fs::path& d) {
           doc->OnSaveDocument((d / "Board.PCB").string());
           return Told();
         }},
        {"output job", "document/KyraxDocOutput.cpp",
         [](const fs::path& d) { return d / "OUTPUT" / "BOARD_SIGNAL TOP.GBR"; },
         [this](const fs::path& d) {
           doc->SetPathName((d / "Board.PCB").string(), false);
           FirstJobHost host;
           OutputRunSummary summary;
           doc->RunOutputJob(host, &summary);
           std::string failed;
           for (const auto& f : summary.failed) failed += f + "\n";
           return Told(failed);
         }},
        {"export", "io/reports/ExportReport.cpp", [](const fs::path& d) { return d / "BOARD_BOM.TXT"; },
         [this](const fs::path& d) {
           ExportReport report;
           report.Write((d / "BOARD_BOM.TXT").string(), "Comment;Designator\n");
           std::string failed;
           for (const auto& f : report.Failed()) failed += f + "\n";
           return Told(failed);
         }},
        {"import log", "io/netlist/ImportNetlist.cpp",
         [](const fs::path& d) { return d / "BOARD - AMP IMPORT NETLIST.TXT"; },
         [this](const fs::path& d) {
           doc = MakeDoc();
           doc->SetPathName((d / "Board.PCB").string(), false);
           CImportNetlist importer;
           importer.Load(doc.get(), (d / "amp.net").string());
           return Told();
         }},
        {"library", "model/ShapeLibArray.cpp", [](const fs::path& d) { return d / "LIB.SHP"; },
         [this](const fs::path& d) {
           CShapeLibArray libs;
           std::string error;
           if (fs::exists(d / "LIB.SHP")) libs.LoadFile((d / "LIB.SHP").string(), &error);
           else libs.LoadFile((d / "LIB.SHP").string());
           error.clear();
           libs.SaveFile(&error);
           return Told(error);
         }},
    };
  }

  // A folder of its own for each writer, with the netlist the import reads.
  fs::path FolderFor(const Writer& w, const char* kind) {
    const fs::path d = TestDir() / (std::string(kind) + " " + w.what);
    fs::create_directories(d);
    WriteText(d / "amp.net", "NET 'GND' R1-1\n");
    WriteText(d / "amp.cmp", "10k                 R1                  SM0805\n");
    return d;
  }
};

TEST_F(FileWritersTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    const fs::path d = FolderFor(w, "full");
    w.run(d);
    ASSERT_TRUE(fs::exists(w.target(d)));
    const std::string old = ReadText(w.target(d));
    LimitDiskSpaceForTesting(0);
    const std::string told = w.run(d);
    LimitDiskSpaceForTesting(-1);
    EXPECT_EQ(ReadText(w.target(d)), old);
    EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
  }
}

// Kept off by root too: the folder's owner took its write permission away.
TEST_F(FileWritersTest, AFolderWithoutWritePermissionTakesNoFileAndSaysWhy) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    const fs::path d = FolderFor(w, "kept");
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string told = w.run(d);
    fs::permissions(d, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(w.target(d)));
    EXPECT_NE(told.find("not writable"), std::string::npos) << told;
  }
}

// The folders of the program's own sources: every top-level folder of the tree but those of the
// tests, benchmarks, generators, run-time data, scripts and builds, and hidden ones. Read from the
// disk, so that a folder added later is scanned too.
std::vector<fs::path> SourceFolders(const fs::path& root) {
  static const std::set<std::string> notSources = {"tests", "bench", "tools", "data", "resources", "scripts"};
  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.starts_with('.') || name.starts_with("build") || notSources.count(name)) continue;
    folders.push_back(e.path());
  }
  return folders;
}

// A source line that names a way of writing a file other than the safe write: streams, C and POSIX
// files, renames and copies, truncation, wx's file classes and savers, cairo's file surfaces, a
// wxFileConfig (it writes itself when flushed or destroyed with changes), a printer (its dialog may
// print to a file). SaveFile(&error) is the shape library's own save, which goes through the safe
// write.
const std::regex& RawWrite() {
  static const std::regex raw(
      R"(\b(basic_)?o?fstream\b|\bfilebuf\b|\bf(re)?open\(|\bfdopen\(|\bcreat\(|\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b|)"
      R"(\bmko?stemp|\btmpfile\(|\bf?truncate\(|\bresize_file\(|\bcopy_file\b|\b(fs|filesystem)::copy\(|)"
      R"(\brename(at2?)?\(|\bwx(Copy|Rename)File\(|\bwx(Temp)?F?File(OutputStream)?\b|\bwxTextFile\b|)"
      R"(cairo_(pdf|ps|svg)_surface_create|cairo_surface_write_to_png|gdk_pixbuf_save|)"
      R"((\.|->)\s*SaveFile\((?!&error\))|(make_unique<|new\s+)wxFileConfig\b|\bwxFileConfig\s+\w+\s*[({]|->Flush\(|)"
      R"(SetFilename\(|\bwxPrinter\s+\w+\s*\()");
  return raw;
}

// Whether a line holds a text that every way of RawWrite holds: the regular expression is slow, and
// most lines hold none of them.
bool MayWrite(std::string_view line) {
  static constexpr std::string_view parts[] = {"fstream", "filebuf", "open(", "creat(", "O_",     "stemp",
                                               "tmpfile", "truncate", "resize_file", "copy", "rename", "wx",
                                               "cairo_",  "gdk_",    "SaveFile", "Flush(", "SetFilename"};
  for (std::string_view part : parts)
    if (line.find(part) != std::string_view::npos) return true;
  return false;
}

// The lines allowed to match RawWrite: the file, a text of the line that tells it from the others,
// and why it is no way around the safe write.
struct Exemption {
  const char* file;
  const char* line;
  const char* reason;
};
constexpr Exemption kExemptions[] = {
    {"platform/AtomicFile.cpp", "O_WRONLY | O_CREAT | O_EXCL", "the safe write's own temporary"},
    {"platform/AtomicFile.cpp", "::rename(temp.c_str(), t.path.c_str())", "the safe write puts its temporary in place"},
    {"platform/AtomicFile.cpp", "::rename(p.temp.c_str(), p.target.path.c_str())",
     "the batch puts its temporaries in place"},
    {"platform/AtomicFile.cpp", "::renameat2(", "a rename that never replaces a file"},
    {"platform/AtomicFile.cpp", "w.fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC)",
     "an output file written in place where its folder takes no new file, its room reserved first"},
    {"platform/AtomicFile.cpp", "::ftruncate(w.fd, static_cast<off_t>(w.oldSize))",
     "the same: the bytes that reserved its room are cut off again when they did not all fit"},
    {"platform/AtomicFile.cpp", "::ftruncate(w.fd, static_cast<off_t>(size))",
     "the same: its end where the new bytes end"},
    {"platform/AtomicFile.cpp", "::rename(from.c_str(), to.c_str())", "the same, where the file system cannot refuse"},
    {"core/SingleInstanceGuard.cpp", "O_RDWR | O_CREAT", "the single-instance lock file holds no data"},
    {"app/KyraxApp.cpp", "ConvertToImage().SaveFile(png,", "the screenshot goes to memory, then the safe write"},
    {"ui/SheetsPdf.cpp", "cairo_pdf_surface_create_for_stream(AppendToString",
     "the PDF goes to memory, then the safe write"},
    {"platform/wx/WxProfile.cpp", "std::make_unique<wxFileConfig>",
     "the settings go to memory and through the safe write; Flush leaves the config nothing to write on its own "
     "(test_gui FileWritersGui)"},
    {"ui/BoardPrintout.cpp", "wxPrinter printer(", "GTK's print to file is written by the toolkit"},
    {"ui/PanePrintout.cpp", "wxPrinter printer(", "GTK's print to file is written by the toolkit"},
};

// The places of the source tree that write a file. Each goes through the safe write and is a case
// above or in the test named beside it; nothing opens a file for writing on its own.
TEST_F(FileWritersTest, EveryPlaceThatWritesAFileIsKnown) {
  const fs::path root = fs::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  // Callers of the safe write, and where each is proved.
  const std::map<std::string, std::string> known = {
      {"document/KyraxDocSave.cpp", "this test"},
      {"document/KyraxDocOutput.cpp",
       "this test; every device's files in one batch: OutputRunTest.ARunSyncsEachOfItsFilesAndFoldersOnce"},
      {"io/reports/ExportReport.cpp", "this test"},
      {"io/netlist/ImportNetlist.cpp", "this test"},
      {"model/ShapeLibArray.cpp", "this test"},
      {"io/OutputFiles.cpp", "the output job and export rows: it is their write"},
      {"io/excellon/Excellon.cpp", "the output job row (the drill file goes the same way)"},
      {"view/KyraxView.cpp", "backups: test_view KyraxViewTest.*Backup*"},
      {"document/KyraxDocCommands.cpp", "the note of which design owns a title's backups, one WriteFileAtomically call"},
      {"model/ComponentArrayExport.cpp", "the net name report, one WriteFileAtomically call"},
      {"view/UpdateCheck.cpp", "the update check's own file, one WriteFileAtomically call"},
      {"ui/SheetsPdf.cpp", "test_gui FileWritersGui"},
      {"platform/wx/WxProfile.cpp", "test_gui FileWritersGui (settings and Recent Files)"},
      {"app/KyraxApp.cpp", "the --screenshot option, one WriteFileAtomically call"},
      {"io/gerber/Gerber.cpp", "the output job row: a film alone goes through WriteOutputBytes"},
      {"io/dxf/DxfExport.cpp", "the output job row: a drawing alone goes through WriteOutputFile"},
      {"core/Dir.cpp", "CDir::RenameFile, one RenameWithoutReplacing call: test_core DirTest.RenameFile"},
  };
  const std::regex safe(
      R"(WriteFileAtomically\(|AtomicFileBatch\b|WriteTextFile\(|WriteOutputFile\(|WriteOutputBytes\(|RenameWithoutReplacing\()");
  std::set<std::string> unknown, callers, rawWriters;
  std::map<const Exemption*, int> exempted;
  for (const fs::path& folder : SourceFolders(root)) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      static const std::set<std::string> sources = {".cpp", ".cc", ".c", ".h", ".hpp", ".inl"};
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || !sources.count(ext)) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      std::ifstream in(e.path());
      std::string line;
      bool callsSafe = false;
      for (int number = 1; std::getline(in, line); ++number) {
        const size_t first = line.find_first_not_of(" \t");
        const std::string_view code = first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
        if (code.starts_with("//") || code.starts_with("#include")) continue;
        callsSafe = callsSafe || std::regex_search(line, safe);
        if (!MayWrite(line) || !std::regex_search(line, RawWrite())) continue;
        bool allowed = false;
        for (const Exemption& x : kExemptions)
          if (rel == x.file && line.find(x.line) != std::string::npos) {
            ++exempted[&x];
            allowed = true;
          }
        if (!allowed) rawWriters.insert(rel + ":" + std::to_string(number) + ": " + std::string(code));
      }
      if (callsSafe && ext != ".h" && rel != "platform/AtomicFile.cpp") {
        callers.insert(rel);
        if (!known.count(rel)) unknown.insert(rel);
      }
    }
  }
  EXPECT_EQ(rawWriters, std::set<std::string>{}) << "lines that write a file around the safe write";
  EXPECT_EQ(unknown, std::set<std::string>{}) << "writers to add to this test";
  // Each exemption and each known writer still names what is there, once.
  for (const Exemption& x : kExemptions)
    EXPECT_EQ(exempted[&x], 1) << x.file << ": \"" << x.line << "\" should match one line (" << x.reason << ")";
  for (const auto& [file, proof] : known) EXPECT_TRUE(callers.count(file)) << file << " no longer calls the safe write";
}

}  // namespace file_writers_test
}  // namespace writers_test
