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

#include "SourceTree.h"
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
           // A change: an unchanged set is not written.
           libs.AddLibrary(std::make_unique<CShapeLib>("GROUP " + std::to_string(libs.GetLibraryCount())));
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

// A source line that names a way of writing a file other than the safe write: streams, C, POSIX and GLib files,
// renames and copies, truncation, wx's file classes and savers, cairo's file surfaces and the device contexts that
// draw into a file, a wxFileConfig (it writes itself when flushed or destroyed with changes), a printer (its dialog
// may print to a file), and a program started to do it (a shell's copy). A SaveFile call of any object is one: the
// shape library's own save goes through the safe write, and is let through line by line below like any other.
const std::regex& RawWrite() {
  static const std::regex raw(
      R"(\b(basic_)?o?fstream\b|\bfilebuf\b|\bf(re)?open\(|\bfdopen\(|\bcreat\(|\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b|)"
      R"(\bmko?stemp|\btmpfile\(|\bf?truncate\(|\bresize_file\(|\bcopy_file\b|\b(fs|filesystem)::copy\(|)"
      R"(\brename(at2?)?\(|\bwx(Copy|Rename)File\(|\bwx(Temp)?F?File(OutputStream)?\b|\bwxTextFile\b|)"
      R"(\bg_file_(set|replace)_contents|\bg_file_(create|replace|append_to)\b|)"
      R"(cairo_(pdf|ps|svg)_surface_create|cairo_surface_write_to_png|gdk_pixbuf_save|)"
      R"(\bwx(SVGFile|PostScript|Printer|Metafile)DC\b|\bwxPrinter\b(?!::)|)"
      R"((\.|->)\s*SaveFile\(|(make_unique<|new\s+)wxFileConfig\b|\bwxFileConfig\s+\w+\s*[({]|->Flush\(|SetFilename\(|)"
      R"(\b(std::)?system\(|\bpopen\(|\bexec[lv]p?e?\(|\bposix_spawnp?\(|\bg_spawn_|\bwx(Execute|Shell)\()");
  return raw;
}

// Whether a line holds a text that every way of RawWrite holds: the regular expression is slow, and
// most lines hold none of them.
bool MayWrite(std::string_view line) {
  static constexpr std::string_view parts[] = {"fstream", "filebuf", "open(", "creat(", "O_",     "stemp",
                                               "tmpfile", "truncate", "resize_file", "copy", "rename", "wx",
                                               "cairo_",  "gdk_",    "SaveFile", "Flush(", "SetFilename",
                                               "g_file_", "system(", "exec",     "spawn"};
  for (std::string_view part : parts)
    if (line.find(part) != std::string_view::npos) return true;
  return false;
}

// The lines allowed to match RawWrite: the file, a text of the line that tells it from the others,
// how many lines of the file hold it, and why it is no way around the safe write.
struct Exemption {
  const char* file;
  const char* line;
  int lines;
  const char* reason;
};
constexpr Exemption kExemptions[] = {
    {"platform/AtomicFile.cpp", "O_WRONLY | O_CREAT | O_EXCL", 1, "the safe write's own temporary"},
    {"platform/AtomicFile.cpp", "::rename(temp.c_str(), t.path.c_str())", 1,
     "the safe write puts its temporary in place"},
    {"platform/AtomicFile.cpp", "::rename(p.temp.c_str(), p.target.path.c_str())", 1,
     "the batch puts its temporaries in place"},
    {"platform/AtomicFile.cpp", "::renameat2(", 1, "a rename that never replaces a file"},
    {"platform/AtomicFile.cpp", "w.fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC)", 1,
     "an output file written in place where its folder takes no new file, its room reserved first"},
    {"platform/AtomicFile.cpp", "::ftruncate(w.fd, static_cast<off_t>(w.oldSize))", 2,
     "the same: the bytes that reserved its room are cut off again when they did not all fit, or when the batch "
     "is given up"},
    {"platform/AtomicFile.cpp", "::ftruncate(w.fd, static_cast<off_t>(size))", 1,
     "the same: its end where the new bytes end"},
    {"platform/AtomicFile.cpp", "::rename(from.c_str(), to.c_str())", 1,
     "the same, where the file system cannot refuse"},
    {"core/SingleInstanceGuard.cpp", "O_RDWR | O_CREAT", 1, "the single-instance lock file holds no data"},
    {"platform/InputFile.h", "std::unique_ptr<std::filebuf> buffer_;", 1, "the reader's buffer, opened for reading only"},
    {"platform/InputFile.cpp", "std::make_unique<std::filebuf>()", 1, "the reader's buffer, opened for reading only"},
    {"app/KyraxApp.cpp", "ConvertToImage().SaveFile(png,", 1, "the screenshot goes to memory, then the safe write"},
    {"ui/SheetsPdf.cpp", "cairo_pdf_surface_create_for_stream(AppendToString", 1,
     "the PDF goes to memory, then the safe write"},
    {"platform/wx/WxProfile.cpp", "std::make_unique<wxFileConfig>", 1,
     "the settings go to memory and through the safe write; Flush leaves the config nothing to write on its own "
     "(test_gui FileWritersGui)"},
    {"ui/BoardPrintout.cpp", "wxPrinter printer(", 1, "GTK's print to file is written by the toolkit"},
    {"ui/PanePrintout.cpp", "wxPrinter printer(", 1, "GTK's print to file is written by the toolkit"},
    {"platform/wx/WxShell.cpp", "wxExecute(argv.data(), wxEXEC_ASYNC)", 1,
     "the text viewer or another program the user named, opened on a file; it writes none for us"},
    // The shape library's save (CShapeLibArray::SaveFile), through the safe write: test_io FileWritersTest.
    {"ui/BoardViewWindow.cpp", "m_pShapeLibs->SaveFile(&error)", 1, "the shape library's save"},
    {"ui/ShapeLibDlgs.cpp", "libs.SaveFile(&error)", 2, "the shape library's save"},
    {"ui/MainFrame.cpp", "m_pShapeLibs->SaveFile(&error)", 1, "the shape library's save"},
    {"ui/MainFrame.cpp", "own.SaveFile(&error)", 1, "the shape library's save, into the file an edited shape came from"},
    {"io/legacy/ImportLmc.cpp", "libs.SaveFile(&error)", 1, "the shape library's save"},
    {"io/dxf/ImportDxfToShape.cpp", "libs.SaveFile(&error)", 1, "the shape library's save"},
    {"tools/make_starter_library.cpp", "set.SaveFile(&error)", 1, "the shape library's save, by the generator"},
};

// Callers of the safe write, and where each is proved.
const std::map<std::string, std::string> kKnownWriters = {
    {"document/KyraxDocSave.cpp", "this test"},
    {"document/KyraxDocOutput.cpp", "this test; every device's files in one batch: OutputRunTest.ARunSyncsEachOfItsFilesAndFoldersOnce"},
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
    {"platform/RasterSurface.cpp", "test pictures: test_platform RasterSurface.SavePng*"},
};

// What the scan finds in one source file: lines that write around the safe write, whether it calls the safe write,
// and the lines each exemption let through.
struct FileFindings {
  std::vector<std::string> problems;
  bool callsSafe = false;
  std::map<const Exemption*, int> exempted;
};

FileFindings ScanFile(const std::string& rel, const std::string& text) {
  static const std::regex safe(
      R"(WriteFileAtomically\(|AtomicFileBatch\b|WriteTextFile\(|WriteOutputFile\(|WriteOutputBytes\(|RenameWithoutReplacing\()");
  FileFindings f;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t first = line.find_first_not_of(" \t");
    const std::string_view code = first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
    if (code.empty() || code.starts_with("#include")) continue;
    f.callsSafe = f.callsSafe || std::regex_search(line, safe);
    if (!MayWrite(line) || !std::regex_search(line, RawWrite())) continue;
    bool allowed = false;
    for (const Exemption& x : kExemptions)
      if (rel == x.file && line.find(x.line) != std::string::npos) {
        ++f.exempted[&x];
        allowed = true;
      }
    if (!allowed) f.problems.push_back(rel + ":" + std::to_string(number) + ": writes around the safe write: " + std::string(code));
  }
  return f;
}

using Findings = std::map<std::string, FileFindings>;

Findings ScanTree(const source_tree::Sources& tree) {
  Findings findings;
  for (const auto& [rel, text] : tree) findings[rel] = ScanFile(rel, text);
  return findings;
}

// What the scan finds wrong with a tree: lines that write a file around the safe write, callers of the safe write
// not listed above, and listed ones and exemptions that no longer name what is there. Empty when all is well.
std::vector<std::string> WriterProblems(const Findings& findings) {
  std::vector<std::string> problems;
  std::set<std::string> callers;
  std::map<const Exemption*, int> exempted;
  for (const auto& [rel, f] : findings) {
    problems.insert(problems.end(), f.problems.begin(), f.problems.end());
    for (const auto& [x, n] : f.exempted) exempted[x] += n;
    if (f.callsSafe && fs::path(rel).extension() != ".h" && rel != "platform/AtomicFile.cpp") {
      callers.insert(rel);
      if (!kKnownWriters.count(rel)) problems.push_back(rel + ": a writer to add to this test");
    }
  }
  for (const Exemption& x : kExemptions) {
    if (exempted[&x] != x.lines)
      problems.push_back(std::string(x.file) + ": \"" + x.line + "\" should match " + std::to_string(x.lines) +
                         " lines, matches " + std::to_string(exempted[&x]) + " (" + x.reason + ")");
  }
  for (const auto& [file, proof] : kKnownWriters)
    if (!callers.count(file)) problems.push_back(file + " no longer calls the safe write (" + proof + ")");
  return problems;
}

// The places of the source tree that write a file. Each goes through the safe write and is a case
// above or in the test named beside it; nothing opens a file for writing on its own.
TEST_F(FileWritersTest, EveryPlaceThatWritesAFileIsKnown) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  EXPECT_EQ(WriterProblems(ScanTree(source_tree::ProgramSources())), std::vector<std::string>{});
}

// The scan above, given the sources with one realistic way around the safe write added, finds it: in a file of its
// own, and beside a line the exemptions let through.
TEST(FileWritersScan, EachWayAroundTheSafeWriteIsFound) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  const source_tree::Sources& sources = source_tree::ProgramSources();
  const Findings findings = ScanTree(sources);
  ASSERT_EQ(WriterProblems(findings), std::vector<std::string>{});
  const struct {
    const char* file;
    const char* line;
  } additions[] = {
      {"ui/NewWriter.cpp", "g_file_set_contents(path.c_str(), data.data(), size, &error);"},
      {"ui/NewWriter.cpp", "wxSVGFileDC dc(path, width, height);"},
      {"ui/NewWriter.cpp", "auto dc = std::make_unique<wxPostScriptDC>(printData);"},
      {"ui/NewWriter.cpp", "if (std::system((\"cp \" + from + \" \" + to).c_str()) != 0) return false;"},
      {"ui/NewWriter.cpp", "wxExecute(\"cp \" + from + \" \" + to, wxEXEC_SYNC);"},
      {"platform/wx/WxShell.cpp", "return wxExecute(\"cp \" + from + \" \" + to, wxEXEC_SYNC) == 0;"},
      {"ui/NewWriter.cpp", "wxPrinter printer;"},
      {"ui/NewWriter.cpp", "auto printer = std::make_unique<wxPrinter>(&data);"},
      {"ui/NewWriter.cpp", "if (!text->SaveFile(&error)) return;"},
      {"ui/NewWriter.cpp", "image.SaveFile(path, wxBITMAP_TYPE_PNG);"},
      {"ui/ShapeLibDlgs.cpp", "if (!libs.SaveFile(&error)) report(error);"},
      {"ui/BoardPrintout.cpp", "wxPrinter printer(&otherData);"},
      {"core/NewWriter.cpp", "std::ofstream out(path, std::ios::binary);"},
      {"io/NewWriter.cpp", "std::rename(temp.c_str(), path.c_str());"},
      // After a text that holds "//": the rest of the line is code.
      {"ui/NewWriter.cpp", "const std::string url = \"file://\" + path; std::ofstream out(path);"},
  };
  for (const auto& a : additions) {
    SCOPED_TRACE(std::string(a.file) + ": " + a.line);
    const auto it = sources.find(a.file);
    const std::string text = (it == sources.end() ? std::string() : it->second) + "\nvoid Added() {\n  " + a.line + "\n}\n";
    Findings changed = findings;
    changed[a.file] = ScanFile(a.file, source_tree::WithoutComments(text));
    const std::vector<std::string> problems = WriterProblems(changed);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems.front().starts_with(a.file)) << problems.front();
  }
}

}  // namespace file_writers_test
}  // namespace writers_test
