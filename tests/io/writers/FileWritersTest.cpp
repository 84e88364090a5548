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

// The places of the source tree that write a file. Each goes through the safe write and is a case
// above or in the test named beside it; nothing opens a file for writing on its own.
TEST_F(FileWritersTest, EveryPlaceThatWritesAFileIsKnown) {
  const fs::path root = fs::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  // Callers of the safe write, and where each is proved.
  const std::map<std::string, std::string> known = {
      {"document/KyraxDocSave.cpp", "this test"},
      {"document/KyraxDocOutput.cpp", "this test"},
      {"io/reports/ExportReport.cpp", "this test"},
      {"io/netlist/ImportNetlist.cpp", "this test"},
      {"model/ShapeLibArray.cpp", "this test"},
      {"io/OutputFiles.cpp", "the output job and export rows: it is their write"},
      {"io/excellon/Excellon.cpp", "the output job row (the drill file goes the same way)"},
      {"view/KyraxView.cpp", "backups: test_gui ReadOnlySave*"},
      {"document/KyraxDocCommands.cpp", "the note of which design owns a title's backups, one WriteFileAtomically call"},
      {"model/ComponentArrayExport.cpp", "the net name report, one WriteFileAtomically call"},
      {"view/UpdateCheck.cpp", "the update check's own file, one WriteFileAtomically call"},
      {"ui/SheetsPdf.cpp", "test_gui FileWritersGui"},
      {"platform/wx/WxProfile.cpp", "test_gui FileWritersGui (settings and Recent Files)"},
      {"app/KyraxApp.cpp", "the --screenshot option, one WriteFileAtomically call"},
      {"io/gerber/Gerber.cpp", "the output job row: a film alone goes through WriteOutputBytes"},
      {"io/dxf/DxfExport.cpp", "the output job row: a drawing alone goes through WriteOutputFile"},
  };
  // What writes a file without the safe write, and the one place allowed to.
  const std::regex raw(R"(std::ofstream|std::fstream|\bfopen\(|O_WRONLY|O_RDWR|O_CREAT|cairo_pdf_surface_create\(|)"
                       R"(cairo_surface_write_to_png|wxFileOutputStream|wxFFile|wxTempFile|wxTextFile|->Flush\(\)|)"
                       R"(\.SaveFile\([^)&]*,)");
  const std::set<std::string> rawAllowed = {
      "platform/AtomicFile.cpp",           // the safe write itself
      "core/SingleInstanceGuard.cpp",      // a lock, not a file of data
      "app/KyraxApp.cpp",                  // the screenshot's picture is made in memory
  };
  const std::regex safe(R"(WriteFileAtomically\(|AtomicFileBatch\b|WriteTextFile\(|WriteOutputFile\(|WriteOutputBytes\()");
  std::set<std::string> unknown, rawWriters;
  for (const char* top : {"platform", "core", "model", "nets", "document", "engines", "io", "view", "edit", "dialogs",
                          "app", "ui"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      if (std::regex_search(s, raw) && !rawAllowed.count(rel)) rawWriters.insert(rel);
      if (ext == ".cpp" && std::regex_search(s, safe) && rel != "platform/AtomicFile.cpp" && !known.count(rel))
        unknown.insert(rel);
    }
  }
  EXPECT_EQ(rawWriters, std::set<std::string>{}) << "files that write without the safe write";
  EXPECT_EQ(unknown, std::set<std::string>{}) << "writers to add to this test";
}

}  // namespace file_writers_test
}  // namespace writers_test
