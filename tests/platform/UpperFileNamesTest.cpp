// File names are UTF-8: every place that upper-cases one into a file it writes, a list it shows or a name it
// gives keeps each character whole. Each place is walked with a name of several scripts; the places are read
// from the sources, so one added later must be walked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "SourceCalls.h"
#include "core/Dir.h"
#include "dialogs/ShapeLibBrowser.h"
#include "document/DocFixture.h"
#include "document/OutputRun.h"
#include "io/OutputFiles.h"
#include "io/gerber/Gerber.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/ImportTemplate.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/ShownText.h"
#include "platform/Text.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace upper_file_names_test {

namespace fs = std::filesystem;


// A Chinese letter (three bytes), German letters with and without a capital, a capital whose second byte the
// byte-by-byte rule took for a small "š", and an emoji (four bytes).
const std::string kName = "\u677F Gr\u00F6\u00DFe \u00DF \u00DA \U0001F600";
const std::string kUpper = "\u677F GR\u00D6\u00DFE \u00DF \u00DA \U0001F600";

// Whole UTF-8: bytes that are not would each come back as a Windows-1252 character.
bool IsUtf8(std::string_view s) { return MixedTextToUtf8(s) == s; }

class RunHost : public OutputRunHost {
 public:
  bool ChooseFromList(const std::string&, const std::vector<std::string>&, unsigned, int&) override { return false; }
  void PrintCurrentJob() override {}
  bool ChooseAssemblyCorner(int& corner) override {
    corner = 0;
    return true;
  }
  void ShowProgress(int, int, const std::string&) override {}
  bool IsRunCancelled() override { return false; }
};

class BrowserHost : public ShapeBrowserHost {
 public:
  bool InputName(std::string&) override { return false; }
  bool NewShape(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  int PickCopyTarget(const std::vector<std::string>&, int) override { return -1; }
  bool IsEditingShape() const override { return false; }
  void HoldForEditing(std::unique_ptr<CShapeLib>) override {}
};

class UpperFileNames : public DocTestBase {
 public:
  // The design saved under the name in the test folder.
  fs::path SaveDesign() {
    const fs::path path = TestDir() / (kName + ".PCB");
    const std::vector<uint8_t> bytes = doc->StoreDesign();
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    doc->SetPathName(PathName::FromDesktop(path.string()), false);
    return path;
  }

  // The files the place wrote, under the names expected, and no others beside the design and its netlist.
  void ExpectWritten(const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string file = entry.path().filename().string();
      if (file != kName + ".PCB" && file != kName + ".net" && entry.is_regular_file()) found.push_back(file);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
    for (const std::string& name : found) EXPECT_TRUE(IsUtf8(name)) << name;
  }

  // --- One walk per source file ---

  // The automatic backup, and Restore Backup's folder view, which looks for it under the same name.
  void Backup() {
    SaveDesign();
    const fs::path folder = TestDir() / "bak";
    QuietViewHost host;
    CKyraxView view(*doc, host);
    view.OnSize(400, 300, 800, 600);
    const std::string written = view.AutoBackup(BackupSettings{true, folder.string(), 3, 5});
    EXPECT_EQ(written, (folder / (kUpper + " BAK 01.PCB")).string());
    // With the note that claims the name for this design.
    ExpectWritten(folder, {kUpper + " BAK 01.PCB", kUpper + " BAK OWNER.TXT"});
    EXPECT_TRUE(fs::exists(CKyraxDoc::BackupFileName(folder.string(), doc->BackupStem(folder.string(), false), 1)));
    auto copy = MakeDoc();
    EXPECT_TRUE(copy->OnOpenDocument(PathName::FromDesktop(written)));
    // Found from the design file alone, before it opens (the start after a crash).
    fs::last_write_time(CDir::NativePath(doc->GetPathName()).Bytes(),
                        fs::last_write_time(written) - std::chrono::minutes(1));
    EXPECT_EQ(CKyraxDoc::NewerBackupOfFile(doc->GetPathName().Bytes(), folder.string()), written);
  }

  // The placement lists beside the design.
  void Placing() {
    SaveDesign();
    RunHost host;
    ASSERT_TRUE(doc->ExportPlacingInfo(host));
    ExpectWritten(TestDir(), {kUpper + " PLACING INFO TL.CSV", kUpper + " PLACING INFO.TXT"});
  }

  // The import and forward-annotation logs, named after the design and the netlist.
  void NetlistLogs() {
    doc = MakeDoc();  // no components: the first run builds the design
    SaveDesign();
    CShapeLib& cache = doc->GetCacheLibrary();
    const int pad = cache.GetPadStacks().AddPadStack("P", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), 80000,
                                                     0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    const int shape = cache.AddShape("SM0805").value();
    for (int p = 0; p < 2; ++p) cache.AddShapePad(shape, p * 254000, 0, static_cast<uint16_t>(pad), 0);
    cache.UpdateShapeRect(shape);
    const fs::path net = TestDir() / (kName + ".net");
    WriteText(net, "[\nR1\nSM0805\n10k\n]\n(\nGND\nR1-1\n)\n");
    const std::string log = kUpper + " - " + kUpper;
    for (const char* kind : {" IMPORT NETLIST.TXT", " FORWARD ANNOTATE.TXT"}) {
      CImportNetlist importer;
      ASSERT_TRUE(importer.Load(doc.get(), net.string())) << kind;
      ExpectWritten(TestDir(), {log + kind});
      // Said to the user under that name.
      ASSERT_FALSE(shell.opened.empty());
      EXPECT_EQ(shell.opened.back(), (TestDir() / (log + kind)).string());
      fs::remove(TestDir() / (log + kind));
    }
  }

  // The template list, and the template chosen from it opened again.
  void TemplateList() {
    const fs::path path = SaveDesign();
    CImportTemplate dlg(doc.get(), path.string());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_aTemplates, std::vector<std::string>{kUpper});
    EXPECT_EQ(dlg.m_strTemplate, kUpper);
    for (const std::string& shown : dlg.m_aTemplates) EXPECT_TRUE(IsUtf8(shown));
    dlg.m_bAllData = dlg.m_bAllDefinitions = false;
    dlg.OnAllData();
    dlg.OnAllDefinitions();
    dlg.m_bBoard = true;
    EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kOk);
    EXPECT_TRUE(shell.messages.empty()) << shell.messages.front().text;
  }

  // The films and drawings of an output job: the design's title and the sheet's name (design text) in one file
  // name, upper-cased by one rule; the title inside the file is the same name.
  void OutputFiles() {
    SaveDesign();
    EXPECT_EQ(CGerber::BuildFileName("/out", doc->GetPathName(), "Best\xFC" "ckung Oben"),
              "/out/" + kUpper + "_BEST\u00DCCKUNG OBEN.GBR");
    EXPECT_EQ(RecordTitle(doc->GetPathName(), "\xE9t\xE9").Bytes(), kUpper + "_\u00C9T\u00C9");
    // A drill file is named by the same rule as a film.
    EXPECT_EQ(OutputFileName(fs::path(doc->GetPathName().Bytes()).stem().string() + ".e04"), kUpper + ".E04");
  }

  // The library copied from the Cache is named after the design, upper-cased by the same rule; a library name is
  // kept in Windows-1252, so a file name with letters it lacks is refused by name and nothing is copied.
  void CacheCopy() {
    for (const bool fits : {true, false}) {
      SCOPED_TRACE(fits ? "fits" : "refused");
      SaveDesign();
      if (fits) {
        const PathName path = PathName::FromDesktop((TestDir() / "Gr\u00F6\u00DFe \u00E9.PCB").string());
        doc->SetPathName(path, false);
      }
      shell.messages.clear();
      CShapeLibArray libs;
      BrowserHost host;
      CEditShapeLibDlg dlg(*doc, libs, host);
      dlg.OnShowWindow();
      dlg.OnGroupSelected(0);
      dlg.OnGroupCopy();
      if (fits) {
        ASSERT_EQ(libs.GetLibraryCount(), 1);
        EXPECT_EQ(libs.GetLibraryName(0), "CACHE OF GR\xD6\xDF" "E \xC9");
        EXPECT_TRUE(shell.messages.empty()) << shell.messages.front().text;
      } else {
        EXPECT_EQ(libs.GetLibraryCount(), 0);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].text.find("\u677F"), std::string::npos) << shell.messages[0].text;
        EXPECT_NE(shell.messages[0].text.find("\U0001F600"), std::string::npos) << shell.messages[0].text;
      }
    }
  }

  std::unique_ptr<CKyraxDoc> doc;
};

struct Walk {
  const char* place;
  int calls;  // the mentions of MakeUpperUtf8 in the file this walk covers
  void (UpperFileNames::*walk)();
};
const std::map<std::string, Walk> kWalks = {
    {"document/KyraxDocCommands.cpp", {"automatic backup", 2, &UpperFileNames::Backup}},
    {"document/KyraxDocOutput.cpp", {"placement lists", 2, &UpperFileNames::Placing}},
    {"io/netlist/ImportNetlist.cpp", {"netlist logs (design part)", 1, &UpperFileNames::NetlistLogs}},
    {"io/netlist/ImportNetlistRun.cpp", {"netlist logs (netlist part)", 2, &UpperFileNames::NetlistLogs}},
    {"io/netlist/ImportTemplate.cpp", {"template list", 2, &UpperFileNames::TemplateList}},
    {"core/Dir.cpp", {"a file found whatever its letter case", 2, &UpperFileNames::TemplateList}},
    {"dialogs/ShapeLibBrowser.cpp", {"library copied from the Cache", 1, &UpperFileNames::CacheCopy}},
    {"io/OutputFiles.cpp", {"output file names", 2, &UpperFileNames::OutputFiles}},
};

TEST_F(UpperFileNames, EveryPlaceKeepsTheCharactersOfANameWhole) {
  for (const auto& [file, w] : kWalks) {
    SCOPED_TRACE(std::string(w.place) + " (" + file + ")");
    fs::remove_all(TestDir());
    fs::create_directories(TestDir());
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    shell.messages.clear();
    shell.opened.clear();
    (this->*w.walk)();
  }
}

// No type tells a file name from a name kept in Windows-1252, so the places that upper-case a file name are read
// from the sources: one added later must be walked above too.
TEST(UpperFileNamesSources, EveryPlaceThatUpperCasesAFileNameIsWalked) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  const std::map<std::string, int> calls =
      CallsPerSourceFile("MakeUpperUtf8", std::regex(R"(^std::string MakeUpperUtf8\(std::string_view)"));
  ExpectEveryCallerWalked(calls, kWalks, "upper-cases file names");
}

}  // namespace upper_file_names_test
