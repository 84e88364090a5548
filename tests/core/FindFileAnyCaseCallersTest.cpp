// A file is found whatever the letter case of its name, letters outside ASCII included: a DOS project's or a
// schematic tool's files may be spelt "GRÖßE.CMP" beside "größe.net". Every place that looks a file up so is
// walked with such names; the places are read from the sources, so one added later must be walked too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SourceCalls.h"
#include "core/Dir.h"
#include "dialogs/NewDesign.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/DosImportFakes.h"
#include "io/netlist/ImportTemplate.h"
#include "io/netlist/NetlistFixture.h"
#include "model/ComponentArray.h"

namespace find_file_any_case_callers_test {

namespace fs = std::filesystem;
using namespace netfix;

const fs::path kLegacy = fs::path(KYRAX_TEST_DATA_DIR) / "legacy";

// "Größe" as one file is named and as another asks for it.
const std::string kSmall = "gr\u00F6\u00DFe";
const std::string kCapital = "GR\u00D6\u00DFE";
const std::string kMixed = "Gr\u00F6\u00DFe";

class FindFileAnyCaseCallers : public NetlistTest {
 public:
  // An empty design with the footprints the netlists name.
  void FreshDesign() {
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    pad = doc->m_pCacheLib->GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8),
                                                       80000, 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    AddShape("SM0805", 2);
    AddShape("DIP14", 14);
  }
  bool Load(const fs::path& path) {
    CImportNetlist importer;
    return importer.Load(doc.get(), path.string());
  }
  void Copy(const fs::path& from, const std::string& name) {
    fs::copy_file(from, TestDir() / name, fs::copy_options::overwrite_existing);
  }
  // A Calay netlist "größe.net" whose component list is spelt "Größe.cmp".
  fs::path CalayProject(const std::string& nets, const std::string& parts) {
    WriteText(TestDir() / (kSmall + ".net"), nets);
    WriteText(TestDir() / (kMixed + ".cmp"), parts);
    return TestDir() / (kCapital + ".NET");
  }

  // --- One walk per source file ---

  // Built from a netlist asked for as "GRÖßE.NET": the netlist, its component list, a Tango netlist holding its
  // own components, and a pin list.
  void Build() {
    const fs::path asked = CalayProject("/GND R1(1) R2(1)\n", "10k                 R1                  SM0805\n"
                                                              "10k                 R2                  SM0805\n");
    ASSERT_TRUE(Load(asked));
    EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"R2-1", "GND"}}));
    EXPECT_EQ(doc->m_strNetlistPath, (TestDir() / (kSmall + ".net")).string());
    doc->Undo();

    WriteText(TestDir() / ("tango " + kSmall + ".net"), "[\nR1\nSM0805\n10k\n]\n(\nGND\nR1-1\n)\n");
    ASSERT_TRUE(Load(TestDir() / ("TANGO " + kCapital + ".NET")));
    EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}}));
    doc->Undo();

    WriteText(TestDir() / ("pins " + kSmall + ".net"), "NET 'A' U1-A5\n");
    WriteText(TestDir() / ("pins " + kSmall + ".cmp"), "U1                  PART 7400                DIP14\n");
    WriteText(TestDir() / "_pinlist u1.txt", "U1\nA1\nA5\n");
    ASSERT_TRUE(Load(TestDir() / ("pins " + kSmall + ".net")));
    EXPECT_EQ(DesignPinNets(), (PinNets{{"U1-2", "A"}}));
  }

  // A second run annotates the design with the changed netlist.
  void Forward() {
    const fs::path asked = CalayProject("/GND R1(1)\n", "10k                 R1                  SM0805\n");
    ASSERT_TRUE(Load(asked));
    CalayProject("/GND R1(1) R2(1)\n", "10k                 R1                  SM0805\n"
                                       "10k                 R2                  SM0805\n");
    ASSERT_TRUE(Load(asked));
    EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"R2-1", "GND"}}));
  }

  // The schematic's net names for the pin-net report.
  void SchNetNames() {
    const fs::path asked = CalayProject("/GND R1(1)\n", "");
    std::vector<std::string> list = {"R1,1,X"};
    CImportNetlist importer;
    EXPECT_TRUE(importer.AddSchNetNames(doc.get(), asked.string(), &list));
    EXPECT_EQ(list, std::vector<std::string>{"R1,1,X,GND"});
  }

  // The template chosen from the list, which shows it upper-cased.
  void Template() {
    const std::vector<uint8_t> bytes = doc->StoreDesign();
    WriteText(TestDir() / (kSmall + ".PCB"), std::string(bytes.begin(), bytes.end()));
    CImportTemplate dlg(doc.get(), (TestDir() / (kSmall + ".PCB")).string());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_strTemplate, kCapital);
    dlg.m_bAllData = dlg.m_bAllDefinitions = false;
    dlg.OnAllData();
    dlg.OnAllDefinitions();
    dlg.m_bBoard = true;
    EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kOk);
    EXPECT_TRUE(shell.messages.empty());
  }

  // New Design: a netlist name typed in another case, and a template spelt ".pcb".
  void NewDesign() {
    WriteText(TestDir() / (kSmall + ".net"), "");
    WriteText(TestDir() / (kMixed + ".pcb"), "");
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(TestDir().string(), (TestDir() / (kMixed + ".pcb")).string(), TestDir().string());
    dlg.m_netlistName = kCapital;
    EXPECT_EQ(dlg.NetlistPath(), (TestDir() / (kSmall + ".net")).string());
    EXPECT_EQ(dlg.TemplatePath(), (TestDir() / (kMixed + ".pcb")).string());
  }

  // The DOS configuration: a project's, the one the user browsed to, and the program's.
  void LayerMap() {
    WriteText(TestDir() / (kCapital + ".CNF"), "");
    WriteText(TestDir() / "dos_700.cnf", "");
    const std::string cnf = (TestDir() / (kCapital + ".CNF")).string();
    EXPECT_EQ(CDlgImportKyraxLayerMap::CnfPathFor((TestDir() / (kSmall + ".PLY")).string()), cnf);
    EXPECT_EQ(CDlgImportKyraxLayerMap::CnfPathFor((TestDir() / (kSmall + ".cnf")).string()), cnf);
    EXPECT_EQ(CDlgImportKyraxLayerMap::FindDosConfig({TestDir().string()}), (TestDir() / "dos_700.cnf").string());
  }

  // A DOS project "größe.PLY" with "GRÖßE.CMP" and "GRÖßE.CNF".
  void Ply() {
    Copy(kLegacy / "PROJ.PLY", kSmall + ".PLY");
    Copy(kLegacy / "PROJ.CMP", kCapital + ".CMP");
    Copy(kLegacy / "PROJ.CNF", kCapital + ".CNF");
    FakeDosUi ui;
    DosImportFactory factory(ui, nullptr, kLegacy.string());
    env.importers = &factory;
    auto project = MakeDoc();
    EXPECT_TRUE(project->OnOpenDocument(PathName::FromDesktop((TestDir() / (kSmall + ".PLY")).string())));
    EXPECT_EQ(project->GetComponentArray().GetSize(), 2);
    EXPECT_TRUE(shell.messages.empty());
    env.importers = nullptr;
  }
};

struct Walk {
  int calls;  // the mentions of FindFileAnyCase in the file this walk covers
  void (FindFileAnyCaseCallers::*walk)();
};
const std::map<std::string, Walk> kWalks = {
    {"io/netlist/ImportNetlist.cpp", {5, &FindFileAnyCaseCallers::Build}},
    {"io/netlist/ImportNetlistRun.cpp", {1, &FindFileAnyCaseCallers::Build}},
    {"io/netlist/ImportNetlistForward.cpp", {1, &FindFileAnyCaseCallers::Forward}},
    {"io/netlist/ImportNetlistReport.cpp", {1, &FindFileAnyCaseCallers::SchNetNames}},
    {"io/netlist/ImportTemplate.cpp", {1, &FindFileAnyCaseCallers::Template}},
    {"dialogs/NewDesign.cpp", {2, &FindFileAnyCaseCallers::NewDesign}},
    {"io/legacy/DlgImportKyraxLayerMap.cpp", {3, &FindFileAnyCaseCallers::LayerMap}},
    {"io/legacy/ImportPly.cpp", {2, &FindFileAnyCaseCallers::Ply}},
};

TEST_F(FindFileAnyCaseCallers, EveryPlaceFindsAFileWhateverTheCaseOfItsLetters) {
  for (const auto& [file, w] : kWalks) {
    SCOPED_TRACE(file);
    for (const auto& entry : fs::directory_iterator(TestDir())) fs::remove_all(entry.path());
    FreshDesign();
    shell.messages.clear();
    (this->*w.walk)();
  }
}

// Each place opens its own kind of file and keeps the path it found, and no type marks a path as looked up: the
// places are read from the sources, so one added later must be walked above too.
TEST(FindFileAnyCaseSources, EveryPlaceThatLooksAFileUpInAnyCaseIsWalked) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  const std::map<std::string, int> calls = CallsPerSourceFile(
      "FindFileAnyCase",
      std::regex(R"((^PathName CDir::FindFileAnyCase\(const|^  static PathName FindFileAnyCase\(const))"));
  ExpectEveryCallerWalked(calls, kWalks, "looks files up in any case");
}

}  // namespace find_file_any_case_callers_test
