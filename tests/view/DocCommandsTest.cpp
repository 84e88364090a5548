// The commands on the design as a whole, driven through the router with a scripted window: the
// table editors and their notices, the outside programs, board size, Undo/Redo, the clipboard and
// the document's own commands with their update rules.
#include "view/DocCommands.h"

#include <gtest/gtest.h>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "dialogs/SmallDialogs.h"
#include "document/DocFixture.h"
#include "edit/ToolView.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "view/CommandRouter.h"

namespace doc_commands_test {

class ScriptedToolView : public ToolView {
 public:
  explicit ScriptedToolView(CKyraxDoc& doc) : doc_(doc) {}
  CKyraxDoc& GetDocument() override { return doc_; }
  void Redraw(bool rebuild) override { redraws.push_back(rebuild); }
  void MoveMouseToCursor() override {}
  void SetMode(unsigned id) override { doc_.SetTool(id); }
  void UpdateStatusBar() override {}
  void SaveCursorPos() override { calls.push_back("save"); }
  void RestoreCursorPos() override { calls.push_back("restore"); }
  void AutoPan(bool) override {}
  void KeepMousePointer() override { calls.push_back("keep"); }

  std::vector<bool> redraws;
  std::vector<std::string> calls;

 private:
  // A reference only: the document must outlive the view, and the fixture declares doc before view
  // for this reason.
  CKyraxDoc& doc_;
};

class ScriptedTables : public TableWindows {
 public:
  // Every kind starts out available. Erasing a kind from this set makes its Open call fail.
  std::set<TableKind> available = {TableKind::kLayer, TableKind::kPadstack, TableKind::kComponent,
                                   TableKind::kNetlist, TableKind::kShape};
  std::vector<std::string> log;
  // These record the arguments of the latest padstack or shape open. A padstack open sets only the
  // library and leaves the name as it was.
  CShapeLib* lastLibrary = nullptr;
  std::string lastLibraryName;

  bool Open(TableKind kind, const char* name) {
    log.push_back(std::string("open ") + name);
    return available.count(kind) != 0;
  }
  bool OpenLayerTable(CKyraxDoc&) override { return Open(TableKind::kLayer, "layer"); }
  bool OpenComponentTable(CKyraxDoc&) override { return Open(TableKind::kComponent, "component"); }
  bool OpenNetlistTable(CKyraxDoc&) override { return Open(TableKind::kNetlist, "netlist"); }
  bool OpenPadstackTable(CKyraxDoc&, CShapeLib& lib) override {
    lastLibrary = &lib;
    return Open(TableKind::kPadstack, "padstack");
  }
  bool OpenShapeTable(CKyraxDoc&, CShapeLib& lib, const std::string& name) override {
    lastLibrary = &lib;
    lastLibraryName = name;
    return Open(TableKind::kShape, "shape");
  }
  void Activate(TableKind kind) override { log.push_back("activate " + std::to_string(static_cast<unsigned>(kind))); }
  void Focus(TableKind kind) override { log.push_back("focus " + std::to_string(static_cast<unsigned>(kind))); }
  void Destroy(TableKind kind) override { log.push_back("destroy " + std::to_string(static_cast<unsigned>(kind))); }
};

class ScriptedHost : public DocCommandHost {
 public:
  CShapeLibArray libs;
  bool hasLibs = true;
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  // While listAnswer is empty, ChooseFromList returns false without writing index, which acts as
  // Cancel. Every list shown is recorded in lists whatever the answer.
  std::optional<int> listAnswer;  // none: Cancel
  // RunBoardSize copies the request it was shown into sizeSeen. It overwrites the request with
  // sizeAnswer only when sizeEnd is kOk.
  BoardSizeEnd sizeEnd = BoardSizeEnd::kCancel;
  BoardSizeRequest sizeSeen, sizeAnswer;
  bool cleanAnswer = false;
  int cleans = 0;
  std::vector<std::string> properties, opened, unavailable;
  std::string schematicPath = "schem", schematicExt = "DSN", backupFolder = "/bak";
  int boardSizeCursors = 0;

  bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned, int& index) override {
    lists.emplace_back(caption, items);
    if (!listAnswer) return false;
    index = *listAnswer;
    return true;
  }
  // Setting hasLibs to false makes the host report that it has no library array.
  CShapeLibArray* GetLibraries() override { return hasLibs ? &libs : nullptr; }
  BoardSizeEnd RunBoardSize(BoardSizeRequest& request) override {
    sizeSeen = request;
    if (sizeEnd == BoardSizeEnd::kOk) request = sizeAnswer;
    return sizeEnd;
  }
  bool RunBoardClean(CKyraxDoc&) override {
    ++cleans;
    return cleanAnswer;
  }
  void ShowBoardProperties(const CPCBDesignInfoDlg& info) override {
    properties = {info.m_strComponents, info.m_strPins, info.m_strNets, info.m_strSizeX, info.m_strSizeY};
  }
  bool RunDxfToShapes(CKyraxDoc&) override { return false; }
  void OpenDocumentFile(const std::string& path) override { opened.push_back(path); }
  void SetBoardSizeCursor() override { ++boardSizeCursors; }
  std::string GetSchematicAppPath() const override { return schematicPath; }
  std::string GetSchematicAppExtension() const override { return schematicExt; }
  std::string GetBackupFolder() const override { return backupFolder; }
  void ReportUnavailable(const std::string& what) override { unavailable.push_back(what); }
};

class DocCommandsViewTest : public DocTestBase {
 protected:
  // The design is loaded from raw bytes under the name "fixture". The view and DocCommands are
  // then built on it, with view-level and document-level commands registered in separate targets
  // and both handed to the router. Two libraries are added after that: Resistors with no shapes
  // and Connectors holding CON2.
  DocCommandsViewTest() {
    std::ifstream in(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB", std::ios::binary);
    doc = MakeDoc();
    EXPECT_TRUE(doc->LoadDesignBytes(
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "fixture"));
    view = std::make_unique<ScriptedToolView>(*doc);
    commands = std::make_unique<DocCommands>(*view, host, tables);
    commands->RegisterViewCommands(viewTarget);
    commands->RegisterDocumentCommands(docTarget);
    router.SetTarget(RouteLevel::ActiveView, &viewTarget);
    router.SetTarget(RouteLevel::Document, &docTarget);
    // The order of this list sets the indices: in the library lists the cache comes first, then
    // Resistors, then Connectors, so answer 2 picks host.libs.GetLibrary(1).
    for (const char* name : {"Resistors", "Connectors"}) {
      auto lib = std::make_unique<CShapeLib>(name);
      if (std::string(name) == "Connectors") {
        EXPECT_TRUE(lib->AddShape("CON2"));
      }
      host.libs.AddLibrary(std::move(lib));
    }
  }

  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<ScriptedToolView> view;
  ScriptedTables tables;
  ScriptedHost host;
  // commands holds references to the view, the host and the tables. All three are declared above
  // it, so they are built before it and destroyed after it.
  std::unique_ptr<DocCommands> commands;
  CommandTarget viewTarget, docTarget;
  CommandRouter router;
};

// ---------------------------------------------------------------------------------------------
// Table editors

TEST_F(DocCommandsViewTest, APlainTableOpensOnceIsActivatedThenAndOpensAgainAfterItClosed) {
  struct Case {
    unsigned id;
    TableKind kind;
    const char* open;
  };
  // For each plain table the steps are these. The first Send opens the table. The second Send only
  // activates it, since it is still open. The closed notice destroys it and clears the open mark.
  // A third Send then opens it anew. The log must hold exactly those four entries in that order.
  for (Case c : {Case{ID_BOARD_LAYER_TABLE, TableKind::kLayer, "open layer"},
                 Case{ID_COMP_TABLE, TableKind::kComponent, "open component"},
                 Case{ID_NETLIST_TABLE, TableKind::kNetlist, "open netlist"}}) {
    tables.log.clear();
    const std::string kind = std::to_string(static_cast<unsigned>(c.kind));
    ASSERT_TRUE(router.Send(c.id)) << c.open;
    ASSERT_TRUE(router.Send(c.id));
    EXPECT_TRUE(commands->IsTableOpen(c.kind));
    // The closed notice uses the kind's numeric value as its command id and carries kTableClosed
    // as its argument.
    EXPECT_TRUE(commands->OnCommand(static_cast<unsigned>(c.kind), kTableClosed));
    EXPECT_FALSE(commands->IsTableOpen(c.kind));
    ASSERT_TRUE(router.Send(c.id));
    EXPECT_EQ(tables.log, (std::vector<std::string>{c.open, "activate " + kind, "destroy " + kind, c.open}));
  }
}

TEST_F(DocCommandsViewTest, ATableTheProgramLacksIsNotKeptAsOpen) {
  // When Open fails, the table is not marked as open, so the second Send tries to open it again
  // instead of activating it.
  tables.available.erase(TableKind::kNetlist);
  router.Send(ID_NETLIST_TABLE);
  router.Send(ID_NETLIST_TABLE);
  EXPECT_FALSE(commands->IsTableOpen(TableKind::kNetlist));
  EXPECT_EQ(tables.log, (std::vector<std::string>{"open netlist", "open netlist"}));
}

TEST_F(DocCommandsViewTest, ComponentTableNeedsAComponent) {
  // With the loaded design the command is enabled. A fresh empty design, routed in at the view
  // level through its own DocCommands, has it disabled, and Send then returns false, so the
  // command does not run.
  EXPECT_TRUE(router.Query(ID_COMP_TABLE).enabled);
  auto empty = MakeDoc();
  ScriptedToolView emptyView(*empty);
  DocCommands emptyCommands(emptyView, host, tables);
  CommandTarget target;
  emptyCommands.RegisterViewCommands(target);
  router.SetTarget(RouteLevel::ActiveView, &target);
  EXPECT_FALSE(router.Query(ID_COMP_TABLE).enabled);
  EXPECT_FALSE(router.Send(ID_COMP_TABLE));
}

TEST_F(DocCommandsViewTest, PadstackTableShowsTheChosenLibrary) {
  struct Case {
    std::optional<int> answer;
    const CShapeLib* expected;
  };
  // In each case 0 picks the document's cache library and 2 picks the second host library, because
  // the list counts the cache first. No answer opens nothing. The loop closes the table whenever
  // it is open, so each case opens it anew rather than only activating it.
  for (Case c : {Case{std::nullopt, nullptr}, Case{0, &doc->GetCacheLibrary()}, Case{2, host.libs.GetLibrary(1)}}) {
    tables.lastLibrary = nullptr;
    host.listAnswer = c.answer;
    router.Send(ID_PADS_PADSTACK_TABLE);
    EXPECT_EQ(tables.lastLibrary, c.expected);
    if (commands->IsTableOpen(TableKind::kPadstack)) commands->OnCommand(169, kTableClosed);
  }
  ASSERT_FALSE(host.lists.empty());
  EXPECT_EQ(host.lists[0].first, "Select Library Group");
  EXPECT_EQ(host.lists[0].second, (std::vector<std::string>{"Cache", "Resistors", "Connectors"}));
}

TEST_F(DocCommandsViewTest, ShapeTableSkipsAnEmptyLibraryAndActivatesTheOpenOne) {
  // Resistors has no shapes, so nothing is opened, although the list was shown with its own
  // caption.
  host.listAnswer = 1;  // "Resistors": no shapes
  router.Send(ID_COMP_SHAPE_TABLE);
  EXPECT_TRUE(tables.log.empty());
  EXPECT_EQ(host.lists.back().first, "Select Shape Library Group");

  host.listAnswer = 2;
  router.Send(ID_COMP_SHAPE_TABLE);
  EXPECT_EQ(tables.lastLibraryName, "Connectors");
  EXPECT_EQ(tables.lastLibrary, host.libs.GetLibrary(1));
  // The table is already open, so only an activate entry is added to the log. lastLibraryName
  // still reads Connectors, which shows that no second open call ran.
  host.listAnswer = 0;  // the design's own library: the open table is only activated
  router.Send(ID_COMP_SHAPE_TABLE);
  EXPECT_EQ(tables.log, (std::vector<std::string>{"open shape", "activate 183"}));
  EXPECT_EQ(tables.lastLibraryName, "Connectors");
}

TEST_F(DocCommandsViewTest, EditorNoticesRedrawCloseOrAreTakenWithoutEffect) {
  struct Case {
    unsigned id;
    int arg;
    std::vector<bool> redraws;
    std::vector<std::string> log;
  };
  // Each case gives a notice id and argument, then the redraws and the table log it must cause.
  // Notices that cause neither are still reported as taken.
  const std::vector<Case> cases = {
      {156, kTableRedraw, {true}, {"focus 156"}},
      {169, kTableRedraw, {true}, {"focus 169"}},
      {164, kTableRedraw, {true}, {"focus 164"}},
      {115, kTableRedraw, {}, {}},
      {183, kTableRedraw, {}, {}},
      {156, kTableClosed, {}, {"destroy 156"}},
      {169, kTableClosed, {true}, {"destroy 169"}},
      {115, kTableClosed, {}, {"destroy 115"}},
      {ID_VIEW_REDRAW, 0, {true}, {}},
      {33117, 0, {}, {}},
  };
  for (const Case& c : cases) {
    view->redraws.clear();
    tables.log.clear();
    EXPECT_TRUE(commands->OnCommand(c.id, c.arg)) << c.id;
    EXPECT_EQ(view->redraws, c.redraws) << c.id << " " << c.arg;
    EXPECT_EQ(tables.log, c.log) << c.id << " " << c.arg;
  }
  // OnCommand reports false for ID_EDIT_UNDO, which it does not take.
  EXPECT_FALSE(commands->OnCommand(ID_EDIT_UNDO, 0));
}

// ---------------------------------------------------------------------------------------------
// Outside programs

TEST_F(DocCommandsViewTest, SchematicFileIsTheNetlistNameWithTheSchematicExtension) {
  // The set is static so that the captureless lambda below can read it.
  static std::set<std::string> files;
  files = {"/p/amp.DSN", "/p/v1.2/amp.DSN", "/p/amp.v2.DSN", "/p/Netzteil Ü2.Schaltß"};
  const auto exists = [](const std::string& p) { return files.count(p) != 0; };
  struct Case {
    std::string netlist, extension;
    std::vector<std::string> args;
  };
  // Only the extension after the last dot of the file name is replaced; a dot in a folder name
  // does not count. The path is passed only when exists finds the file. An empty netlist, a name
  // with no extension, or a target file that is missing gives no arguments.
  for (const Case& c : std::vector<Case>{{"/p/amp.NET", "DSN", {"/p/amp.DSN"}},
                                         {"/p/amp.NET", "SCH", {}},
                                         {"/p/v1.2/amp.NET", "DSN", {"/p/v1.2/amp.DSN"}},
                                         {"/p/amp.v2.NET", "DSN", {"/p/amp.v2.DSN"}},
                                         {"/p/Netzteil Ü2.NET", "Schaltß", {"/p/Netzteil Ü2.Schaltß"}},
                                         {"/p/v1.2/amp", "DSN", {}},
                                         {"", "DSN", {}},
                                         {"/p/amp.NET", ".DSN", {}},  // "amp." names no file
                                         {"/p/amp", "DSN", {}}}) {
    EXPECT_EQ(DocCommands::SchematicArguments(c.netlist, c.extension, exists), c.args) << c.netlist << " " << c.extension;
  }
}

TEST_F(DocCommandsViewTest, RunSchematicStartsTheProgramEvenWithoutAFile) {
  // No schematic file exists for this netlist, yet the program still starts, with an empty
  // argument list.
  doc->m_strNetlistPath = "/nowhere/amp.NET";
  router.Send(ID_TOOLS_RUN_SCHEMATIC);
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "schem");
  EXPECT_TRUE(shell.started[0].second.empty());
  // With the program path empty, nothing is started and the count stays at one.
  host.schematicPath.clear();
  router.Send(ID_TOOLS_RUN_SCHEMATIC);
  EXPECT_EQ(shell.started.size(), 1u);
}

TEST_F(DocCommandsViewTest, InfoFilesOpenATextFileFromTheDesignFolder) {
  doc->SetPathName(PathName::FromDesktop("/work/amp.PCB"), false);
  // No file answer is queued, so the file request is cancelled and nothing is opened.
  router.Send(ID_FILE_OPEN_INFOFILES);  // cancelled
  EXPECT_TRUE(shell.opened.empty());
  shell.fileAnswers.push_back("/work/readme.TXT");
  router.Send(ID_FILE_OPEN_INFOFILES);
  ASSERT_EQ(shell.fileRequests.size(), 2u);
  // The second request opens a file (it does not save one), starts in the design's folder and
  // filters for .TXT files. The chosen path is then opened.
  EXPECT_EQ(shell.fileRequests[1].initialPath.Bytes(), "/work");
  EXPECT_EQ(shell.fileRequests[1].filter, "Text Files(*.TXT)|*.TXT||");
  EXPECT_FALSE(shell.fileRequests[1].save);
  EXPECT_EQ(shell.opened, std::vector<std::string>{"/work/readme.TXT"});
}

// ---------------------------------------------------------------------------------------------
// Board size, clean, Undo and Redo

TEST_F(DocCommandsViewTest, BoardSizeSetsTheOutlineFromTheTypedSizes) {
  // The board is 50 by 40 mm, so the dialog is first shown the width formatted in unit 1. On Ok
  // the typed 100 by 80 becomes the board. Outline corner 2 moves to the far corner, the tool
  // returns to idle, the design is marked modified, and the cursor position is saved before the
  // dialog and restored after it.
  doc->m_nUnits = 1;
  doc->SetBoardRect(0, 0, MmToUnits(50), MmToUnits(40));
  host.sizeEnd = DocCommandHost::BoardSizeEnd::kOk;
  host.sizeAnswer = {"100", "80"};
  ASSERT_TRUE(router.Send(ID_BOARD_SIZE));
  EXPECT_EQ(host.sizeSeen.sizeX, FormatLength(1, MmToUnits(50)));
  EXPECT_EQ(doc->GetBoardWidth(), MmToUnits(100));
  EXPECT_EQ(doc->GetBoardHeight(), MmToUnits(80));
  EXPECT_EQ(doc->m_aBoardOutline[2].GetPoint(), CPoint(MmToUnits(100), MmToUnits(80)));
  EXPECT_EQ(doc->GetTool(), static_cast<unsigned>(ID_VIEW_IDLE));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"save", "restore"}));

  // Sides that are no numbers (read as 0), below 0 or beyond 1 m make no board.
  for (const BoardSizeRequest& bad :
       {BoardSizeRequest{"x", "y"}, BoardSizeRequest{"-50", "80"}, BoardSizeRequest{"100", "1001"}}) {
    // Each bad answer leaves the 100 by 80 board from the step above untouched.
    host.sizeAnswer = bad;
    router.Send(ID_BOARD_SIZE);
    EXPECT_EQ(doc->GetBoardWidth(), MmToUnits(100)) << bad.sizeX;
    EXPECT_EQ(doc->GetBoardHeight(), MmToUnits(80)) << bad.sizeY;
  }

  host.sizeEnd = DocCommandHost::BoardSizeEnd::kCancel;
  // On Cancel even a 7 by 7 board stays as it is.
  doc->SetBoardRect(0, 0, 7, 7);
  router.Send(ID_BOARD_SIZE);
  EXPECT_EQ(doc->GetBoardWidth(), 7);
}

TEST_F(DocCommandsViewTest, BoardSizeWindowChoosesTheDragToolOfItsDocument) {
  // kWindow makes ID_BOARD_SIZE the current tool, shown as checked, and sets the board-size cursor
  // once. While m_bShapeEdit is set, 33120 becomes the tool and is checked, but the cursor is not
  // set a second time.
  host.sizeEnd = DocCommandHost::BoardSizeEnd::kWindow;
  router.Send(ID_BOARD_SIZE);
  EXPECT_EQ(doc->GetTool(), static_cast<unsigned>(ID_BOARD_SIZE));
  EXPECT_TRUE(router.Query(ID_BOARD_SIZE).checked.value_or(false));
  EXPECT_EQ(host.boardSizeCursors, 1);
  doc->m_bShapeEdit = true;
  router.Send(33120);
  EXPECT_EQ(doc->GetTool(), 33120u);
  EXPECT_TRUE(router.Query(33120).checked.value_or(false));
  EXPECT_EQ(host.boardSizeCursors, 1);
}

TEST_F(DocCommandsViewTest, CleanRedrawsOnlyOnOk) {
  int updates = 0;
  // Counter is a view that counts document updates. The first clean returns false and notifies no
  // view; the second returns true and notifies once. The counter is removed from the document
  // before it goes out of scope.
  struct Counter : DocView {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void OnDocumentUpdate(unsigned) override { ++*n; }
  } counter(&updates);
  doc->AddView(&counter);
  router.Send(ID_BOARD_CLEAN);
  host.cleanAnswer = true;
  router.Send(ID_BOARD_CLEAN);
  EXPECT_EQ(host.cleans, 2);
  EXPECT_EQ(updates, 1);
  doc->RemoveView(&counter);
}

TEST_F(DocCommandsViewTest, UndoIsOffInANewDesignAndFollowsTheUndoIndex) {
  // A fresh design has nothing to undo or redo. A single rotate makes one undoable step. After
  // Undo, the undo item's enabled state follows the undo index. Undo keeps the mouse pointer and
  // asks for a rebuild redraw. Redo then uses up the only step, so Redo is disabled again.
  EXPECT_FALSE(router.Query(ID_EDIT_UNDO).enabled);
  EXPECT_FALSE(router.Query(ID_EDIT_REDO).enabled);
  ASSERT_TRUE(router.Send(ID_BOARD_ROTATE));  // one edit
  EXPECT_TRUE(router.Query(ID_EDIT_UNDO).enabled);
  ASSERT_TRUE(router.Send(ID_EDIT_UNDO));
  EXPECT_EQ(doc->GetUndoIndex() > 0, router.Query(ID_EDIT_UNDO).enabled);
  EXPECT_TRUE(router.Query(ID_EDIT_REDO).enabled);
  EXPECT_EQ(view->calls, std::vector<std::string>{"keep"});
  EXPECT_EQ(view->redraws, std::vector<bool>{true});
  ASSERT_TRUE(router.Send(ID_EDIT_REDO));
  EXPECT_FALSE(router.Query(ID_EDIT_REDO).enabled);
}

TEST_F(DocCommandsViewTest, EditPropertiesPutsThePointerOnTheCursor) {
  // The properties command saves the cursor position and then restores it.
  router.Send(ID_EDIT_PROPERTIES);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"save", "restore"}));
}

// ---------------------------------------------------------------------------------------------
// Clipboard

// The clipboard carries the whole design, so Copy and Cut never run: a Paste after them would lay
// every component a second time. Paste takes a design another program offers.
TEST_F(DocCommandsViewTest, CopyAndCutStayOffAndPasteTakesAnOfferedDesign) {
  // Paste stays off while no design is offered. Copy and Cut stay disabled and are refused even
  // with everything selected, so the clipboard stays empty and the design unmodified.
  EXPECT_FALSE(router.Query(ID_EDIT_PASTE).enabled);
  doc->SelectAll(true);
  for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT}) {
    EXPECT_FALSE(router.Query(id).enabled) << id;
    EXPECT_FALSE(router.Send(id)) << id;
  }
  EXPECT_TRUE(shell.clipboard.empty());
  EXPECT_FALSE(router.Query(ID_EDIT_PASTE).enabled);
  EXPECT_FALSE(router.Send(ID_EDIT_PASTE));
  EXPECT_FALSE(doc->IsModified());

  const int components = doc->m_pComponents->GetSize();
  // A stored copy of the design is offered under the design format name. Pasting it lays every
  // component a second time, which doubles the count.
  shell.SetClipboard("KYRAX_PCB_DESIGN", doc->StoreDesign());
  EXPECT_TRUE(router.Query(ID_EDIT_PASTE).enabled);
  ASSERT_TRUE(router.Send(ID_EDIT_PASTE));
  EXPECT_EQ(doc->m_pComponents->GetSize(), 2 * components);
  EXPECT_TRUE(doc->IsModified());
}

// ---------------------------------------------------------------------------------------------
// The document's commands

TEST_F(DocCommandsViewTest, DocumentCommandsShowTheirStateInTheMenu) {
  // Mirror starts unchecked; one Send turns it on.
  EXPECT_FALSE(router.Query(ID_BOARD_MIRROR).checked.value_or(true));
  router.Send(ID_BOARD_MIRROR);
  EXPECT_TRUE(router.Query(ID_BOARD_MIRROR).checked.value_or(false));

  // With m_nDrawMode set to 13, the transparent-colours command leaves its item checked.
  doc->m_nDrawMode = 13;
  router.Send(ID_VIEW_TRANSPARENT_COLORS);
  EXPECT_TRUE(router.Query(ID_VIEW_TRANSPARENT_COLORS).checked.value_or(false));

  // The guides item carries both a check state and its own menu text. After 33125 it reads
  // checked, and after 33124 it reads unchecked again.
  const CommandState guides = router.Query(ID_SETTINGS_SNAP_TO_GUIDES);
  EXPECT_FALSE(guides.checked.value_or(true));
  EXPECT_EQ(guides.text.value_or(""), "Snap to &Guidelines 0\t[ ]");
  router.Send(33125);
  EXPECT_TRUE(router.Query(ID_SETTINGS_SNAP_TO_GUIDES).checked.value_or(false));
  router.Send(33124);
  EXPECT_FALSE(router.Query(ID_SETTINGS_SNAP_TO_GUIDES).checked.value_or(true));

  // Passing snap to value_or makes the test fail when the rule sets no check state at all, since
  // snap cannot equal !snap.
  const bool snap = doc->m_pGrids->GetCurSnap();
  router.Send(ID_SETTINGS_SNAP_TO_GRID);
  EXPECT_EQ(router.Query(ID_SETTINGS_SNAP_TO_GRID).checked.value_or(snap), !snap);

  router.Send(ID_BOARD_PROPERTIES);
  // The properties dialog gets five strings, and the first is the component count.
  ASSERT_EQ(host.properties.size(), 5u);
  EXPECT_EQ(host.properties[0], std::to_string(doc->m_pComponents->GetSize()));
}

TEST_F(DocCommandsViewTest, OpenBackupOpensTheChosenFileAsADesign) {
  doc->SetPathName(PathName::FromDesktop("/p/amp.PCB"), false);
  // No file answer is queued, so nothing is opened.
  router.Send(ID_FILE_OPEN_BACKUP);
  EXPECT_TRUE(host.opened.empty());
  shell.fileAnswers.push_back("/bak/AMP BAK 01.PCB");
  router.Send(ID_FILE_OPEN_BACKUP);
  // The request starts in the host's backup folder with a pattern built from the design name. The
  // chosen file is opened as a design through the host.
  EXPECT_EQ(shell.fileRequests.back().initialPath.Bytes(), "/bak/AMP BAK*");
  EXPECT_EQ(host.opened, std::vector<std::string>{"/bak/AMP BAK 01.PCB"});
}

}  // namespace doc_commands_test
