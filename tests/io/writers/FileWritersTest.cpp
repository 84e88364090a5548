// Every writer of the program on a full disk and in a folder the user may not write: the file that
// was there stays as it was and the user is told the cause. FileWriteSymbolsTest names, for each object
// of the program that writes a file, where it is proved: here for most.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
  // One writer: the file it writes for a design in `folder`, and the run, which returns what the user
  // was told (messages and returned errors).
  struct Writer {
    const char* what;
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
        {"design", [](const fs::path& d) { return d / "Board.PCB"; },
         [this](const fs::path& d) {
           doc->OnSaveDocument(PathName::FromDesktop((d / "Board.PCB").string()));
           return Told();
         }},
        {"output job", [](const fs::path& d) { return d / "OUTPUT" / "BOARD_SIGNAL TOP.GBR"; },
         [this](const fs::path& d) {
           doc->SetPathName(PathName::FromDesktop((d / "Board.PCB").string()), false);
           FirstJobHost host;
           OutputRunSummary summary;
           doc->RunOutputJob(host, &summary);
           std::string failed;
           for (const auto& f : summary.failed) failed += f + "\n";
           return Told(failed);
         }},
        {"export", [](const fs::path& d) { return d / "BOARD_BOM.TXT"; },
         [this](const fs::path& d) {
           ExportReport report;
           report.Write((d / "BOARD_BOM.TXT").string(), "Comment;Designator\n", TextFileEncoding::kUtf8);
           std::string failed;
           for (const auto& f : report.Failed()) failed += f + "\n";
           return Told(failed);
         }},
        {"import log", [](const fs::path& d) { return d / "BOARD - AMP IMPORT NETLIST.TXT"; },
         [this](const fs::path& d) {
           doc = MakeDoc();
           doc->SetPathName(PathName::FromDesktop((d / "Board.PCB").string()), false);
           CImportNetlist importer;
           importer.Load(doc.get(), (d / "amp.net").string());
           return Told();
         }},
        {"library", [](const fs::path& d) { return d / "LIB.SHP"; },
         [this](const fs::path& d) {
           CShapeLibArray libs;
           std::string error;
           if (fs::exists(d / "LIB.SHP"))
             libs.LoadFile((d / "LIB.SHP").string(), &error);
           else
             libs.LoadFile((d / "LIB.SHP").string());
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

}  // namespace file_writers_test
}  // namespace writers_test
