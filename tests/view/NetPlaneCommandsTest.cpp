// The view's netlist, routing, design-rule and plane commands through the command router, with a
// scripted window around the view and scripted dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "document/ProgramEngines.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"
#include "view/NetCommands.h"
#include "view/PlaneCommands.h"

namespace fs = std::filesystem;

namespace net_plane_commands_test {

// The Add Net dialog answers in turn (Cancel once the answers run out); commands to the main
// window are recorded.
class AnsweringFrame : public ScriptedFrame {
 public:
  std::deque<std::string> names;
  std::vector<unsigned> sent;
  // The proposed name is recorded before the answer, so a cancelled dialog still leaves its
  // proposal in the list.
  bool RunAddNetDialog(std::string& name) override {
    addNetProposals.push_back(name);
    if (names.empty()) return false;
    name = names.front();
    names.pop_front();
    return true;
  }
  // Commands sent to the main window are kept in order, so a test can compare the whole sequence.
  void SendCommand(unsigned id) override { sent.push_back(id); }
};

class CommandHost : public QuietViewHost, public NetCommandHost, public PlaneCommandHost {
 public:
  // BoardViewHost
  void ShowLeftPane() override { ++leftPaneShown; }
  void SendCommand(unsigned id) override { commands.push_back(id); }
  // A plane choice is given only for the Plane combo, and only when planeChoice is zero or more;
  // otherwise false says that nothing is chosen.
  bool GetComboChoice(ComboKind kind, ComboEntry& entry) const override {
    if (kind != ComboKind::Plane || planeChoice < 0) return false;
    entry = {"", planeChoice};
    return true;
  }
  // NetCommandHost
  BackupSettings GetBackupSettings() const override { return backup; }
  void SetWaitCursor(bool on) override { waitCursor.push_back(on); }
  void RunEditNetGroups(CKyraxDoc&) override { ++netGroupDialogs; }
  // Notes the state at the moment the import runs: whether the document's slot points at this
  // importer, how many net errors are left, and how many backups already exist. The return value
  // stands for the import's success.
  bool RunNetlistImport(CImportNetlist& importer, CKyraxDoc& doc, const std::string& path) override {
    imports.push_back(path);
    slotHeldImporter = doc.m_pImportNetlist == &importer;
    errorsAtImport = doc.m_pNets->GetErrorCount();
    backupsAtImport = BackupCount();
    return importSucceeds;
  }
  // PlaneCommandHost
  void RunPlaneProperties(CKyraxDoc&) override { ++propertiesDialogs; }

  // Counts only files whose extension is exactly ".PCB". A missing backup folder counts as zero,
  // so a test can check "no backup" before anything has been written.
  int BackupCount() const {
    if (!fs::exists(backup.folder)) return 0;
    int count = 0;
    for (const auto& e : fs::directory_iterator(backup.folder)) count += e.path().extension() == ".PCB" ? 1 : 0;
    return count;
  }

  BackupSettings backup;
  std::vector<unsigned> commands;
  std::vector<bool> waitCursor;
  std::vector<std::string> imports;
  int leftPaneShown = 0;
  int netGroupDialogs = 0;
  int propertiesDialogs = 0;
  // A value of -1 means that no plane is chosen in the combo.
  int planeChoice = -1;
  bool importSucceeds = true;
  bool slotHeldImporter = false;
  // These stay at -1 until an import has run.
  int errorsAtImport = -1;
  int backupsAtImport = -1;
};

class NetPlaneCommandsTest : public DocTestBase {
 protected:
  void SetUp() override {
    // The frame is set before MakeDoc, so the document is built with the scripted frame.
    env.frame = &answering;
    doc = MakeDoc();
    // The design's name and folder are what the proposed netlist paths are derived from.
    doc->SetPathName(PathName::FromDesktop((TestDir() / "Amp.PCB").string()), false);
    host.backup = {true, (TestDir() / "backup").string(), 10, 5};
    Attach();
  }
  // A view with its commands on the router for the current document.
  void Attach() {
    // The target is reset so that handlers registered for an earlier view do not linger. Tests
    // that replace the document call Attach again for this reason.
    target = CommandTarget();
    // The view is made first because both command sets are built on it.
    view = std::make_unique<CKyraxView>(*doc, host);
    view->RegisterCommands(target);
    netCommands = std::make_unique<NetCommands>(*view, host);
    netCommands->Register(target);
    planeCommands = std::make_unique<PlaneCommands>(*view, host);
    planeCommands->Register(target);
    router.SetTarget(RouteLevel::ActiveView, &target);
  }
  void AddNets(std::initializer_list<const char*> names) {
    for (const char* name : names) doc->m_pNets->AddNet(name);
  }
  void AddPlanes(int count) {
    for (int i = 0; i < count; ++i) {
      doc->m_pPlanes.push_back(std::make_unique<CPour>(-1, 1, 0, 0, CPour::kFillSolid, 30100, 60000, 45000));
      // Names follow the count after the push: "Plane 1", "Plane 2", and so on.
      doc->m_pPlanes.back()->SetName("Plane " + std::to_string(doc->m_pPlanes.size()));
    }
  }
  bool Enabled(unsigned id) const { return router.Query(id).enabled; }
  // A command that reports no check state counts as unchecked.
  bool Checked(unsigned id) const { return router.Query(id).checked.value_or(false); }

  AnsweringFrame answering;
  CommandHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  std::unique_ptr<NetCommands> netCommands;
  std::unique_ptr<PlaneCommands> planeCommands;
  CommandTarget target;
  CommandRouter router;
};

TEST_F(NetPlaneCommandsTest, NetlistLoadProposesTheLinkedNetlistAndSaveAnExportBesideTheDesign) {
  const std::string folder = TestDir().string();
  EXPECT_EQ(NetCommands::ProposedNetlistPath(*doc), folder + "/Amp.NET");
  AddNets({"1"});
  // No file answers are queued, so both dialogs are cancelled; only the requests they made are
  // recorded.
  for (unsigned id : {ID_NETLIST_LOAD, ID_NETLIST_SAVE}) router.Send(id);
  doc->m_strNetlistPath = "/schematics/amp.net";
  router.Send(ID_NETLIST_SAVE);
  ASSERT_EQ(shell.fileRequests.size(), 3u);
  // The request holds the folder alone because Amp.NET does not exist yet.
  EXPECT_EQ(shell.fileRequests[0].initialPath.Bytes(), folder);  // Amp.NET is not there yet
  EXPECT_FALSE(shell.fileRequests[0].save);
  // Any of the formats may be chosen: the filter names them all, not one of them.
  for (const char* format : {"Calay", "Mentor", "MultiSim", "Protel 2.0", "Tango"})
    EXPECT_NE(shell.fileRequests[0].filter.find(format), std::string::npos) << format;
  // After the list of format names the filter holds a single pattern, so files of every format are
  // shown together.
  EXPECT_EQ(shell.fileRequests[0].filter.substr(shell.fileRequests[0].filter.find('|')), "|*.NET||");
  EXPECT_EQ(shell.fileRequests[1].initialPath.Bytes(), folder + "/Amp_EXPORT.NET");
  EXPECT_TRUE(shell.fileRequests[1].save);
  EXPECT_TRUE(shell.fileRequests[1].overwritePrompt);
  // Never the schematic's own netlist.
  EXPECT_EQ(shell.fileRequests[2].initialPath.Bytes(), folder + "/Amp_EXPORT.NET");

  // A netlist that exists is proposed by name to Load as well.
  WriteText(TestDir() / "amp.NET", "PROTEL NETLIST 2.0\n");
  doc->m_strNetlistPath = (TestDir() / "amp.NET").string();
  router.Send(ID_NETLIST_LOAD);
  EXPECT_EQ(shell.fileRequests.back().initialPath.Bytes(), doc->m_strNetlistPath);
}

// The schematic's netlist is replaced by Netlist/Save only after a warning; once replaced, the
// design takes the written file's time as its netlist's, so it is no newer netlist to reload.
TEST_F(NetPlaneCommandsTest, SavingOverTheLinkedNetlistWarnsAndTheWrittenFileIsNoNewerNetlist) {
  fs::create_directories(TestDir() / "sch");
  const fs::path linked = TestDir() / "sch" / "TSA.tango.net";
  const std::string schematic = "[\nR1\n0805\nRESISTOR\n]\n(\nVColl2\nR1-1\n)\n";
  struct Case {
    const char* what;
    std::string chosen;
    bool asked;
    int answer;
    bool replaced;
  };
  // The ".." makes a second spelling of the linked file's path, and it is still treated as the
  // same file.
  const std::string dotted = (TestDir() / "sch" / ".." / "sch" / "TSA.tango.net").string();
  const Case cases[] = {
      {"the linked file", linked.string(), true, IDYES, true},
      {"the linked file, answered No", linked.string(), true, IDNO, false},
      {"its name in other letter case", (TestDir() / "sch" / "tsa.TANGO.NET").string(), true, IDNO, false},
      {"through another spelling of its folder", dotted, true, IDYES, true},
      {"the same name in another folder", (TestDir() / "TSA.tango.net").string(), false, 0, false},
      {"the proposed export", (TestDir() / "Amp_EXPORT.NET").string(), false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh document and view, so the warning, modified flag and undo state of
    // one case do not carry over.
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "Amp.PCB").string()), false);
    Attach();
    AddNets({"VColl2"});
    WriteText(linked, schematic);
    // The file is dated two hours back, so that writing it now gives a clearly later time.
    fs::last_write_time(linked, fs::file_time_type::clock::now() - std::chrono::hours(2));
    doc->m_strNetlistPath = linked.string();
    doc->m_timeNetlist = netlist_text::ModifiedTime(linked.string());
    // An edit before the save, which the next Undo is to take back.
    doc->RunAsUndoStep([&] { doc->m_pNets->AddNet("EARLIER"); });
    const uint64_t steps = doc->UndoStepsTaken();
    // Marking the design saved here means that the modified flag checked afterwards comes from the
    // save alone.
    doc->MarkSaved();
    shell.messages.clear();
    // A Yes/No answer is queued only where a warning is expected; the file dialog always answers
    // with the chosen path.
    if (c.asked) shell.answers.push_back(c.answer);
    shell.fileAnswers.push_back(c.chosen);
    router.Send(ID_NETLIST_SAVE);

    // The first message counts as the warning only if it mentions the linked netlist.
    const bool warned = !shell.messages.empty() && shell.messages[0].text.find("linked netlist") != std::string::npos;
    EXPECT_EQ(warned, c.asked);
    if (warned) {
      EXPECT_NE(shell.messages[0].text.find(c.chosen), std::string::npos) << shell.messages[0].text;
    }
    // The linked file keeps its schematic text exactly when it was not replaced.
    EXPECT_EQ(ReadText(linked) == schematic, !c.replaced);
    EXPECT_FALSE(doc->IsNetlistNewer());
    EXPECT_EQ(doc->IsModified(), c.replaced);  // the new time stamp is the design's to save
    // Writing a file is no step: Undo takes back the edit before it and keeps the time stamp the save noted.
    EXPECT_EQ(doc->UndoStepsTaken(), steps);
    const int64_t noted = doc->m_timeNetlist;
    doc->Undo();
    // FindNet below zero means the net made by the earlier step is gone.
    EXPECT_LT(doc->m_pNets->FindNet("EARLIER"), 0);
    EXPECT_EQ(doc->m_timeNetlist, noted);
    EXPECT_FALSE(doc->IsNetlistNewer());
    shell.answers.clear();
  }
}

TEST_F(NetPlaneCommandsTest, NetlistLoadBacksUpFirstHoldsTheImporterOnlyWhileItRunsAndShowsTheLeftPane) {
  // Cancelled: no import and no backup.
  router.Send(ID_NETLIST_LOAD);
  EXPECT_TRUE(host.imports.empty());
  EXPECT_EQ(host.BackupCount(), 0);

  AddNets({"1", "2"});
  // This error must be gone by the time the import runs, which the zero count noted at import
  // shows.
  doc->m_pNets->NetErrArrAdd(CNetErrorRec());
  const std::string chosen = (TestDir() / "amp.NET").string();
  shell.fileAnswers.push_back(chosen);
  router.Send(ID_NETLIST_LOAD);
  EXPECT_EQ(host.imports, std::vector<std::string>{chosen});
  // One backup of the design is written before the importer runs.
  EXPECT_EQ(host.backupsAtImport, 1);
  EXPECT_TRUE(host.slotHeldImporter);
  EXPECT_EQ(host.errorsAtImport, 0);
  // The slot is cleared once the import returns.
  EXPECT_EQ(doc->m_pImportNetlist, nullptr);
  EXPECT_EQ(host.leftPaneShown, 1);
  EXPECT_TRUE(host.commands.empty());

  // A load while another runs is ignored without a dialog.
  CImportNetlist running;
  // With an importer already in the slot, the load returns before opening a dialog, so the count
  // of requests stays at two.
  doc->m_pImportNetlist = &running;
  router.Send(ID_NETLIST_LOAD);
  EXPECT_EQ(shell.fileRequests.size(), 2u);
  doc->m_pImportNetlist = nullptr;
}

TEST_F(NetPlaneCommandsTest, AFailedNetlistLoadClosesOnlyADesignThatWasNewAndEmpty) {
  host.importSucceeds = false;
  struct Case {
    const char* what;
    bool hasComponent;  // before the load
    bool modified;      // before the load
    std::vector<unsigned> sent;
  };
  const Case cases[] = {
      {"new and empty", false, false, {ID_FILE_CLOSE}},
      {"worked on, with components", true, false, {}},
      {"no components, unsaved changes", false, true, {}},
  };
  for (const Case& c : cases) {
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "Amp.PCB").string()), false);
    if (c.hasComponent) doc->m_pComponents->AddNew();
    if (c.modified) doc->SetModifiedFlag(); else doc->MarkSaved();
    Attach();
    host.commands.clear();
    shell.fileAnswers.push_back((TestDir() / "bad.NET").string());
    router.Send(ID_NETLIST_LOAD);
    EXPECT_EQ(host.commands, c.sent) << c.what;
    // A failed load never shows the left pane.
    EXPECT_EQ(host.leftPaneShown, 0) << c.what;
  }
}

TEST_F(NetPlaneCommandsTest, AddNetAsksAgainUntilTheNameIsNewComparingCaseExactly) {
  AddNets({"1", "GND"});
  // The first answer, "GND", is taken, so the dialog comes again; "gnd" differs in case and is
  // accepted.
  answering.names = {"GND", "gnd"};
  router.Send(ID_NETLIST_ADD_NET);
  // Net 0, "1" and "GND" make three nets, so the first proposal is "3". The second proposal is the
  // rejected name.
  EXPECT_EQ(answering.addNetProposals, (std::vector<std::string>{"3", "GND"}));
  ASSERT_EQ(doc->GetNetCount(), 4);
  EXPECT_EQ(doc->m_pNets->GetNetName(3), "gnd");
  // The new net gets index 3 and becomes the current net.
  EXPECT_EQ(doc->GetCurNetIndex(), 3);

  // Cancel adds nothing.
  router.Send(ID_NETLIST_ADD_NET);
  EXPECT_EQ(doc->GetNetCount(), 4);
}

TEST_F(NetPlaneCommandsTest, NetCommandsNeedNetsBeyondNetZeroAndRatsnestCannotStayOnWithout) {
  doc->m_bRatsnestActive = true;  // as a design file may have it
  doc->SetDrcActive(true);
  const unsigned needNets[] = {ID_NETLIST_SAVE, ID_TOOLS_DRC_ACTIVE, ID_TOOLS_DRC_TEST_ALL, ID_TOOLS_RATSNEST_ACTIVE,
                               NetCommands::kDefineNetGroups};
  // With only net 0, these commands are disabled.
  for (unsigned id : needNets) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Checked(ID_TOOLS_RATSNEST_ACTIVE));
  // The ratsnest flag set on the document is cleared once the commands have been queried.
  EXPECT_FALSE(doc->m_bRatsnestActive);
  EXPECT_FALSE(Checked(ID_TOOLS_DRC_ACTIVE));
  for (unsigned id : {ID_NETLIST_LOAD, ID_NETLIST_ADD_NET, ID_NETLIST_ALL_TO_NET0, ID_NETLIST_REBUILD_FROM_TRACKS})
    EXPECT_TRUE(Enabled(id)) << id;

  AddNets({"1"});
  for (unsigned id : needNets) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(Checked(ID_TOOLS_DRC_ACTIVE));
  // Exporting net names also needs at least one component.
  EXPECT_FALSE(Enabled(ID_FILE_EXPORT_NETNAMES));  // no component yet
  doc->m_pComponents->AddNew();
  EXPECT_TRUE(Enabled(ID_FILE_EXPORT_NETNAMES));

  router.Send(ID_TOOLS_RATSNEST_ACTIVE);
  EXPECT_TRUE(Checked(ID_TOOLS_RATSNEST_ACTIVE));
  router.Send(ID_TOOLS_DRC_ACTIVE);
  // The DRC toggle turns DRC off and marks the design changed.
  EXPECT_FALSE(doc->IsDrcActive());
  EXPECT_TRUE(doc->IsModified());
  router.Send(NetCommands::kDefineNetGroups);
  EXPECT_EQ(host.netGroupDialogs, 1);
}

TEST_F(NetPlaneCommandsTest, ConnectPinsShowsNetIndexesWithTheRatsnestOnLayerOneAndForgetsOldErrors) {
  AddNets({"1"});
  doc->m_pNets->NetErrArrAdd(CNetErrorRec());
  doc->SetCurLayer(2);
  router.Send(ID_NETLIST_CONNECT_PINS);
  EXPECT_TRUE(doc->IsTool(ID_NETLIST_CONNECT_PINS));
  EXPECT_TRUE(Checked(ID_NETLIST_CONNECT_PINS));
  // Pin info mode 6 is the value this command sets.
  EXPECT_EQ(doc->m_nPinInfoMode, 6);
  EXPECT_TRUE(doc->m_bRatsnestActive);
  // The work layer moves from 2 to 1.
  EXPECT_EQ(doc->GetCurLayer(), 1);
  EXPECT_EQ(doc->m_pNets->GetErrorCount(), 0);

  // The rebuilds wrap themselves in the wait cursor; the design is marked changed when they made an undo step.
  doc->MarkSaved();
  const int steps = doc->GetUndoCount();
  router.Send(ID_NETLIST_REBUILD_FROM_TRACKS);
  EXPECT_EQ(host.waitCursor, (std::vector<bool>{true, false}));
  // The design counts as changed only if the rebuild added an undo step.
  EXPECT_EQ(doc->IsModified(), doc->GetUndoCount() > steps);
}

TEST_F(NetPlaneCommandsTest, RoutingOnTheWorkLayerOnlyOnCopperLayersOneToSixteen) {
  struct Case {
    int layer;
    bool enabled;
  };
  // Layers 1 through 16 allow routing on the work layer, while 17 and 30 do not. Route All
  // Top/Bottom is enabled on every layer tried.
  for (const Case c : {Case{1, true}, Case{16, true}, Case{17, false}, Case{30, false}}) {
    doc->SetCurLayer(c.layer);
    ASSERT_EQ(doc->GetCurLayer(), c.layer);
    for (unsigned id : {ID_TOOLS_ROUTE_ALL_DEFAULT, ID_TOOLS_ROUTE_MANUAL, NetCommands::kAutorouter1})
      EXPECT_EQ(Enabled(id), c.enabled) << c.layer << " " << id;
    EXPECT_TRUE(Enabled(ID_TOOLS_ROUTE_ALL_TOP_BOT));
  }

  // Route Manual Tracks goes through Autorouter1; both leave the tool 33081 current.
  doc->SetCurLayer(1);
  router.Send(ID_TOOLS_ROUTE_MANUAL);
  // Route Manual does not set a tool itself; it sends kAutorouter1 to the host.
  EXPECT_EQ(host.commands, std::vector<unsigned>{NetCommands::kAutorouter1});
  router.Send(NetCommands::kAutorouter1);
  // Sending kAutorouter1 sets the Route Manual tool, which is also the one shown checked.
  EXPECT_TRUE(doc->IsTool(ID_TOOLS_ROUTE_MANUAL));
  EXPECT_TRUE(Checked(ID_TOOLS_ROUTE_MANUAL));
}

TEST_F(NetPlaneCommandsTest, RouteAllRunsTheDocumentsRouterAndUpdatesTheMainWindowAfterEachPass) {
  ProgramEngines engines;
  env.engines = &engines;
  doc = MakeDoc();
  // The router exists only with the engines set before the design is opened from the test data.
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
  Attach();
  ASSERT_NE(doc->GetRouter(), nullptr);
  doc->MarkSaved();
  router.Send(ID_TOOLS_ROUTE_ALL_TOP_BOT);
  // One view update is sent to the main window for each of the two passes.
  EXPECT_EQ(answering.sent, (std::vector<unsigned>{ID_VIEW_UPDATE_ALL, ID_VIEW_UPDATE_ALL}));
  EXPECT_EQ(doc->GetCurLayer(), 1);  // layer 2 first, then layer 1
  EXPECT_TRUE(doc->IsModified());
}

// ---------------- Planes ----------------

TEST_F(NetPlaneCommandsTest, PlaneCommandsThatNeedAPlaneAreDisabledWithoutOne) {
  const unsigned needPlanes[] = {ID_PLANES_EDIT,        ID_PLANES_MOVE_SEEDPOINT, ID_PLANES_DELETE,
                                 ID_PLANES_DELETE_ALL,  ID_PLANES_REFILL_LAYER,   ID_PLANES_REFILL_ALL,
                                 ID_PLANES_PROPERTIES};
  const unsigned always[] = {ID_PLANES_ADD_FULL_BOARD, ID_PLANES_ADD_CIRCLE, ID_PLANES_ADD_RECTANGLE,
                             ID_PLANES_ADD_POLYLINE};
  for (unsigned id : needPlanes) EXPECT_FALSE(Enabled(id)) << id;
  for (unsigned id : always) EXPECT_TRUE(Enabled(id)) << id;
  AddPlanes(1);
  // None is chosen: Delete Plane has no plane to ask about.
  for (unsigned id : needPlanes) EXPECT_EQ(Enabled(id), id != ID_PLANES_PROPERTIES && id != ID_PLANES_DELETE) << id;

  // Each Add chooses its tool, with its check mark; Full Board tells where to click first.
  for (unsigned id : always) {
    router.Send(id);
    EXPECT_TRUE(doc->IsTool(id)) << id;
    EXPECT_TRUE(Checked(id)) << id;
  }
  // Only the Full Board command shows a message, so exactly one message is recorded.
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Point and click at a free place for\nthe position of the SeedPoint");
}

TEST_F(NetPlaneCommandsTest, MoveSeedpointChecksTheSeedToolAndPropertiesFollowTheTargetPlane) {
  AddPlanes(2);
  router.Send(ID_PLANES_MOVE_SEEDPOINT);
  // The tool set is kToolMoveSeed, but the check mark is shown on the menu command.
  EXPECT_TRUE(doc->IsTool(PlaneCommands::kToolMoveSeed));
  EXPECT_TRUE(Checked(ID_PLANES_MOVE_SEEDPOINT));

  host.planeChoice = 1;
  router.Send(ID_PLANES_SELECT);
  EXPECT_EQ(doc->m_nCurPlane, 1);
  EXPECT_TRUE(Enabled(ID_PLANES_PROPERTIES));
  // A track tool parks the plane: Properties acts on it, as Delete Plane does.
  view->SetMode(ID_TRACKS_ADD);
  EXPECT_TRUE(Enabled(ID_PLANES_PROPERTIES));
  host.planeChoice = 7;  // clamped to the last plane
  router.Send(ID_PLANES_SELECT);
  // A choice of 7 is clamped to index 1, the last of two planes.
  EXPECT_EQ(doc->m_nCurPlane, 1);
  // Send returns true because the command was handled, and the properties dialog opens on the
  // target plane.
  EXPECT_TRUE(router.Send(ID_PLANES_PROPERTIES));
  EXPECT_EQ(host.propertiesDialogs, 1);
}

TEST_F(NetPlaneCommandsTest, DeletingPlanesAsksFirstAndLeavesTheIdleToolAfterDeleteAll) {
  AddPlanes(3);
  doc->SetCurPlane(0);
  // The answers are used in turn: No to the first delete, which keeps all three planes, and Yes to
  // the second.
  shell.answers = {IDNO, IDYES};
  router.Send(ID_PLANES_DELETE);
  EXPECT_EQ(doc->m_pPlanes.size(), 3u);
  router.Send(ID_PLANES_DELETE);
  EXPECT_EQ(doc->m_pPlanes.size(), 2u);
  EXPECT_EQ(shell.messages.back().text, "Delete Plane \"Plane 1\"?");
  // "Plane 2" moves to the front once the first plane is deleted.
  EXPECT_EQ(doc->m_pPlanes[0]->GetName(), "Plane 2");

  // Cancel keeps the planes; OK deletes them all.
  shell.answers = {IDCANCEL, IDOK};
  router.Send(ID_PLANES_DELETE_ALL);
  EXPECT_EQ(doc->m_pPlanes.size(), 2u);
  router.Send(ID_PLANES_DELETE_ALL);
  EXPECT_TRUE(doc->m_pPlanes.empty());
  EXPECT_EQ(shell.messages.back().text, "Delete All Planes?");
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));
  // After Delete All, the tool is idle and no plane is current.
  EXPECT_EQ(doc->GetCurPlane(), nullptr);
}

}  // namespace net_plane_commands_test
