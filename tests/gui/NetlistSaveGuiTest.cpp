// Netlist/Save of a board built from a schematic's netlist whose nets are named in mixed case, through the
// frame's own commands and a shell whose message boxes take the frame's focus as modal ones do: the schematic's
// netlist is neither offered nor replaced unasked, a netlist the program wrote is no newer netlist to reload,
// and the export loaded again keeps the board's nets and their copper.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "FrameFixture.h"
#include "ModalShell.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace netlist_save_gui_test {

constexpr const char* kNewerQuestion = "Netlist is Newer, Reload Netlist?";
constexpr int kMm = 100000;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the board is made of, by net name: the pads on each net and the copper of each net.
struct Board {
  std::map<std::string, std::string> pinNets;                // "REF-pin" -> net
  std::map<std::string, std::vector<NetRec>> copper;         // net -> its points
  int nets = 0;
  bool operator==(const Board&) const = default;
};
Board BoardOf(const CKyraxDoc& doc) {
  Board b;
  const CComponentArray& comps = *doc.m_pComponents;
  const CNetArray& nets = *doc.m_pNets;
  for (int n = 0; n < comps.GetSize(); ++n)
    for (int p = 0; p < comps.GetPadCount(n); ++p)
      b.pinNets[comps.GetReference(n) + "-" + std::to_string(p + 1)] = nets.GetNetName(comps.GetPadNet(n, p));
  for (int n = 1; n < nets.GetSize(); ++n) b.copper[nets.GetNetName(n)] = nets.GetNet(n)->GetPoints();
  b.nets = nets.GetSize();
  return b;
}
size_t RoutedNets(const Board& b) {
  size_t routed = 0;
  for (const auto& [name, points] : b.copper) routed += !points.empty();
  return routed;
}

class NetlistSaveGuiTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    env_.engines = &engines_;
    DocEnvironment::Install(&env_);
    folder_ = temp_.Path() / "two stage amp";
    fs::create_directories(folder_);
    linked_ = folder_ / "TSA.tango.net";
    design_ = folder_ / "tsa board.PCB";
  }
  CKyraxDoc* Open(const fs::path& design) {
    modal_.fileAnswers.push_back(design.string());
    Command(ID_FILE_OPEN);
    Settle();
    FrameFocus(frame_, true);
    Settle();
    return frame_->GetActiveDocument();
  }
  void CloseAll() {
    for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
  int DrcErrors(CKyraxDoc& doc) {
    Command(ID_TOOLS_DRC_TEST_ALL);
    Settle();
    return doc.m_pNets->GetErrorCount();
  }

  // The schematic's netlist, an hour old, and the design built from it: its 20 parts set out on the board
  // and saved.
  void BuildDesign() {
    LoadShapeLibrary(StarterLibrary());
    fs::copy_file(fs::path(KYRAX_TEST_DATA_DIR) / "netlist" / "tango" / "tsa.net", linked_);
    fs::last_write_time(linked_, fs::file_time_type::clock::now() - std::chrono::hours(1));
    schematic_ = ReadText(linked_);
    AnswerNewDesign("TSA");
    CKyraxDoc doc(env_);
    ASSERT_TRUE(doc.OnNewDocument());
    CImportNetlist importer(frame_->m_pShapeLibs.get());
    ASSERT_TRUE(importer.Load(&doc, linked_.string()));
    CComponentArray& comps = *doc.m_pComponents;
    ASSERT_EQ(comps.GetSize(), 20);
    for (int n = 0; n < comps.GetSize(); ++n) comps.SetPos(n, (8 + 11 * (n % 5)) * kMm, (6 + 9 * (n / 5)) * kMm);
    comps.UpdateAllRects();
    comps.RebuildNetPins();
    doc.m_pNets->RebuildConnections();
    ASSERT_TRUE(doc.OnSaveDocument(PathName::FromDesktop(design_.string())));
  }

  ProgramEngines engines_;
  fs::path folder_;
  fs::path linked_;  // the schematic's netlist
  fs::path design_;
  std::string schematic_;
};

TEST_F(NetlistSaveGuiTest, TheExportNeitherReplacesNorOutdatesTheSchematicsNetlistAndLoadsBackOntoItsNets) {
  ASSERT_NO_FATAL_FAILURE(BuildDesign());
  CKyraxDoc* doc = Open(design_);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(modal_.Asked(kNewerQuestion), 0);
  // Routed and saved.
  doc->SetCurLayer(1);
  Command(ID_TOOLS_ROUTE_ALL_DEFAULT);
  Settle();
  const Board routed = BoardOf(*doc);
  ASSERT_GE(RoutedNets(routed), 3u);
  ASSERT_EQ(routed.pinNets.at("Q2-3"), "VColl2");
  ASSERT_EQ(DrcErrors(*doc), 0);
  Command(ID_FILE_SAVE);
  Settle();
  ASSERT_FALSE(doc->IsModified());

  // Netlist/Save offers a file of its own beside the design, and taking it leaves the schematic's alone.
  modal_.messages.clear();
  modal_.fileRequests.clear();
  const fs::path exported = folder_ / "tsa board_EXPORT.NET";
  modal_.fileAnswers.push_back(exported.string());
  Command(ID_NETLIST_SAVE);
  Settle();
  ASSERT_EQ(modal_.fileRequests.size(), 1u);
  EXPECT_EQ(modal_.fileRequests[0].initialPath.Bytes(), exported.string());
  EXPECT_TRUE(fs::exists(exported));
  EXPECT_EQ(ReadText(linked_), schematic_);
  EXPECT_EQ(modal_.Asked(kNewerQuestion), 0);

  // Picked by hand, the schematic's netlist is replaced only after a warning; what the program wrote there is
  // no newer netlist, now or at the next open of the saved design.
  modal_.messages.clear();
  modal_.answers = {IDYES};
  modal_.fileAnswers.push_back(linked_.string());
  Command(ID_NETLIST_SAVE);
  Settle();
  ASSERT_FALSE(modal_.messages.empty());
  EXPECT_NE(modal_.messages[0].text.find("linked netlist"), std::string::npos) << modal_.messages[0].text;
  EXPECT_NE(ReadText(linked_), schematic_);
  FrameFocus(frame_, true);
  Settle();
  EXPECT_EQ(modal_.Asked(kNewerQuestion), 0);
  EXPECT_EQ(BoardOf(*doc), routed);
  Command(ID_FILE_SAVE);
  Settle();
  ASSERT_NO_FATAL_FAILURE(CloseAll());

  modal_.messages.clear();
  doc = Open(design_);
  ASSERT_NE(doc, nullptr);
  for (const auto& m : modal_.messages) ADD_FAILURE() << "asked at the open: " << m.text;
  EXPECT_EQ(BoardOf(*doc), routed);

  // The export loaded: its reader upper-cases the names, and every net is still the board's, with its copper.
  modal_.messages.clear();
  modal_.fileAnswers.push_back(exported.string());
  Command(ID_NETLIST_LOAD);
  Settle();
  EXPECT_EQ(doc->m_pComponents->GetSize(), 20);
  EXPECT_EQ(BoardOf(*doc), routed);
  EXPECT_EQ(DrcErrors(*doc), 0);
  EXPECT_EQ(modal_.Asked(kNewerQuestion), 0);
}

}  // namespace netlist_save_gui_test
