// Every command of the menus run through the real frame on a saved, unchanged design, each of our dialogs given a
// change and OK: a command that changed the design is one undo step of its own, marks the design changed, is taken
// back exactly by Undo and given back by Redo, and closing the design asks whether to save it.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "UndoWalk.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "dialogs/NetlistTable.h"
#include "document/Undo.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/DesignConfigSheet.h"
#include "ui/ConfigOutputPage.h"
#include "ui/ImportTemplateDlg.h"
#include "ui/OutputJobDlg.h"
#include "ui/LayerTableDlg.h"
#include "ui/NetlistTableDlg.h"
#include "platform/wx/WxConvert.h"
#include "ui/DocCommandWindows.h"
#include "ui/DesignTextFields.h"

namespace undo_step_gui_test {

namespace fs = std::filesystem;

// Commands that end the program or hand the run to the printer's own dialogs.
const std::set<unsigned> kLeftOut = {ID_APP_EXIT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT,
                                     ID_FILE_PRINT_PREVIEW};

const std::map<unsigned, bool>& kViewCommandMarks = ViewCommandMarks();

class UndoStepGuiTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    OpenFilesInDesignWindows(services);
    env_.designConfig = &sheet_;
  }

  // A saved copy of the test design with what the view and plane commands act on (the display sets, planes on two
  // layers), opened unchanged in a window of its own with a plane current; the tools the walk ends park it.
  void OpenSavedDesign() {
    const std::string path = (temp_.Path() / "steps.PCB").string();
    if (!fs::exists(path)) {
      auto d = std::make_unique<CKyraxDoc>(env_);
      ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
      d->m_pDisplaySets->SetDefaultDisplaySets();
      const int w = d->GetBoardWidth(), h = d->GetBoardHeight();
      // The seed right of the design's plane of GND, which covers the board's middle on layer 1: on that plane's
      // copper the fill would fail, and the opening would offer the plane for deletion.
      for (const int layer : {1, 2}) {
        auto plane =
            std::make_unique<CPour>(-1, layer, w * 3 / 4 - 200000, h / 2, CPour::kFillSolid, 30000, 60000, 45000);
        plane->Outline() = {{w / 4, h / 4}, {w * 3 / 4, h / 4}, {w * 3 / 4, h * 3 / 4}, {w / 4, h * 3 / 4}, {w / 4, h / 4}};
        d->GetPlanes().push_back(std::move(plane));
      }
      ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    }
    OpenDesign(path);
    ASSERT_GE(doc_->m_pDisplaySets->GetJob(0)->GetRecordCount(), 3);
    ASSERT_EQ(doc_->GetPlanes().size(), 4u);
    for (const auto& plane : doc_->GetPlanes()) ASSERT_FALSE(plane->GetFilledPolygons().empty()) << plane->GetName();
    doc_->m_nCurPlane = static_cast<int>(doc_->GetPlanes().size()) - 1;
    ASSERT_FALSE(doc_->IsModified());
  }

  bool UndoEnabled() { return router_.Query(ID_EDIT_UNDO).enabled; }
  static bool Marked(CDesignWindow* window) { return window->GetTitle().EndsWith("*"); }

  // The design the command left: marked changed, one undo step that Undo takes back to before and Redo gives
  // again; closing asks about saving it (No), and the saved design is opened again.
  void ExpectOneStepAndReopen(const CUndo& before, const std::string& what) {
    SCOPED_TRACE(what);
    const CUndo after(0xFFFF, *doc_);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_TRUE(RunEventsUntil([this] { return Marked(window_); }, 2000)) << "no * in " << window_->GetTitle();
    ASSERT_TRUE(UndoEnabled());
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo did not take the command back";
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(after.SameDesign(*doc_)) << "Redo did not give the command back";
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(before.SameDesign(*doc_)) << "a second Undo did not take the command back";
    // Back at the design as saved, a command run as one step leaves no mark; Redo gives the command again.
    Command(ID_EDIT_REDO);
    CloseAnsweringNo();
    OpenSavedDesign();
  }

  void CloseAnsweringNo() {
    const size_t asked = shell_.messages.size();
    shell_.answers.push_back(IDNO);
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
    ASSERT_GT(shell_.messages.size(), asked) << "closing did not ask";
    EXPECT_EQ(shell_.messages[asked].text.rfind("Save changes to ", 0), 0u) << shell_.messages[asked].text;
    shell_.answers.clear();
  }

  WxDesignConfigSheet sheet_{nullptr};
};

TEST_F(UndoStepGuiTest, EveryMenuCommandThatChangesTheDesignIsOneUndoStep) {
  ChangeAndOk hook;
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  const std::vector<unsigned> commands = MenuBarCommands(frame_->GetMenuBar(), [](unsigned id) {
    return !kLeftOut.count(id) && !(id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16) && id != ID_EDIT_UNDO &&
           id != ID_EDIT_REDO;
  });
  std::set<unsigned> changedDesign, viewChanged;
  for (const unsigned id : commands) {
    const std::string what = "command " + std::to_string(id);
    SCOPED_TRACE(what);
    if (frame_->GetActiveDesignWindow() == nullptr || frame_->GetActiveDesignWindow() != window_) {
      for (CDesignWindow* w : frame_->GetDesignWindows()) w->GetDocument()->MarkSaved();
      for (CDesignWindow* w : frame_->GetDesignWindows()) w->Close();
      ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
      ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
    }
    const CUndo before(0xFFFF, *doc_);
    CKyraxDoc* doc = doc_;
    Command(id);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    // A tool the command started is left as Escape leaves it.
    if (frame_->GetActiveDesignWindow() != window_ || doc != doc_) continue;
    KeyDown(WXK_ESCAPE);
    Command(ID_VIEW_IDLE);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    // Where the window looks is stored too: a view command marks the design as its own rule says, and is never an
    // undo step.
    if (before.SameDesign(*doc_)) {
      EXPECT_FALSE(UndoEnabled()) << "a command that changed no more than the view is an undo step";
      if (!before.SameView(*doc_)) {
        viewChanged.insert(id);
        const auto marks = kViewCommandMarks.find(id);
        if (marks == kViewCommandMarks.end())
          ADD_FAILURE() << "changed the view only, and is not among the view commands";
        else
          EXPECT_EQ(doc_->IsModified(), marks->second) << "the changed mark";
      }
      if (doc_->IsModified()) {
        CloseAnsweringNo();
        OpenSavedDesign();
      }
      continue;
    }
    changedDesign.insert(id);
    EXPECT_FALSE(kViewCommandMarks.count(id)) << "a view command changed the design";
    ExpectOneStepAndReopen(before, what);
    // A failed check leaves the window as the command left it: the next command starts afresh.
    if (frame_->GetActiveDesignWindow() == window_ && doc_->IsModified()) {
      CloseAnsweringNo();
      ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
    }
  }
  std::string list;
  for (unsigned id : changedDesign) list += std::to_string(id) + " ";
  RecordProperty("changed", list);
  std::string dialogs;
  for (const std::string& t : hook.changed) dialogs += t + "; ";
  RecordProperty("dialogs", dialogs);
  // The walk reached the settings that the dialogs change.
  for (unsigned id : {ID_SETTINGS_SET_GRID, ID_TOOLS_DRC_ACTIVE, ID_TOOLS_RATSNEST_ACTIVE,
                      ID_VIEW_METRIC, ID_SELECT_VIAS, ID_SETTINGS_PENSTYLE_45})
    EXPECT_TRUE(changedDesign.count(id)) << id << " changed nothing";
  // Each view command is on the menus.
  for (const auto& entry : kViewCommandMarks)
    EXPECT_NE(std::find(commands.begin(), commands.end(), entry.first), commands.end()) << entry.first << " is on no menu";
  RecordProperty("view moved", ::testing::PrintToString(viewChanged));
}


// Plays the user's part in the next dialog of type D, inside its own loop; any other dialog is cancelled.
template <class D>
class Play : public wxModalDialogHook {
 public:
  explicit Play(std::function<void(D&)> play) : play_(std::move(play)) { Register(); }
  ~Play() override { Unregister(); }
  int played = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* d = dynamic_cast<D*>(dialog);
    if (!d) return wxID_CANCEL;
    ++played;
    wxTheApp->CallAfter([this, d] {
      play_(*d);
      if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(D&)> play_;
};

// The ways to change the design that are no menu dialog of their own: the Netlist Table's cells and its Find and
// Replace, each page of the design settings sheet and each settings box of Import Template. Each is one undo step.
class UndoStepCasesTest : public UndoStepGuiTest {
 protected:
  void SetUp() override {
    UndoStepGuiTest::SetUp();
    // A template whose layers, colours, display sets and output jobs all differ from the design's.
    auto t = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(t->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    ASSERT_TRUE(t->m_pLayers->RenameLayer(3, " 3 Template Ground"));
    t->m_aColors[2][1] ^= 0x102030;
    t->m_pDisplaySets->GetJob(0)->m_aRecords.push_back(std::make_unique<COutputRec>());
    t->m_pOutputJobs->m_aJobs.push_back(std::make_unique<COutput>());
    const fs::path folder = temp_.Path() / "Template";
    fs::create_directories(folder);
    ASSERT_TRUE(t->OnSaveDocument(PathName::FromDesktop((folder / "Template1.PCB").string())));
    ASSERT_NE(frame_->m_pConfig, nullptr);
    frame_->m_pConfig->m_files.m_strDefaultTemplate = (folder / "Template1.PCB").string();
  }

  CNetlistGridCtrl* NetlistGrid() {
    Command(ID_NETLIST_TABLE);
    auto* table = dynamic_cast<CNetlistTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kNetlist));
    return table ? table->Grid() : nullptr;
  }
  // A cell typed in as the user ends an edit.
  static void TypeCell(CNetlistGridCtrl* grid, int col, int row, const std::string& text) {
    grid->SetCellValue(row, col, wxString::FromUTF8(text));
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(changed);
  }

  // The change made, then the one-step checks; the design is opened afresh for the next case.
  void Case(const std::string& what, const std::function<void()>& change) {
    SCOPED_TRACE(what);
    const CUndo before(0xFFFF, *doc_);
    change();
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    ASSERT_FALSE(before.SameDesign(*doc_)) << "the case changed nothing";
    ExpectOneStepAndReopen(before, what);
  }
};

TEST_F(UndoStepCasesTest, NetlistTableEditsAreOneUndoStepEach) {
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  doc_->m_nUnits = 1;
  doc_->MarkSaved();
  ASSERT_GE(doc_->GetNetCount(), 2);
  const struct {
    const char* what;
    int col;
  } cells[] = {{"name", CNetlistTable::kColName},
               {"minimum width", CNetlistTable::kColMinWidth},
               {"maximum width", CNetlistTable::kColMaxWidth},
               {"clearance", CNetlistTable::kColMinSpace},
               {"group", CNetlistTable::kColGroup}};
  for (const auto& cell : cells) {
    Case(std::string("Netlist Table: ") + cell.what, [&] {
      CNetlistGridCtrl* grid = NetlistGrid();
      ASSERT_NE(grid, nullptr);
      const std::string text = cell.col == CNetlistTable::kColName    ? "EARTH"
                               : cell.col == CNetlistTable::kColGroup ? "3"
                               : cell.col == CNetlistTable::kColMinWidth ? "0.11 mm"
                                                                         : "1.23 mm";
      TypeCell(grid, cell.col, 1, text);
    });
    doc_->m_nUnits = 1;
    doc_->MarkSaved();
  }
  Case("Netlist Table: current width", [&] {
    CNetlistGridCtrl* grid = NetlistGrid();
    ASSERT_NE(grid, nullptr);
    const int row = 1;
    const int net = grid->Model().GetRowKey(row);
    auto* table = dynamic_cast<CNetlistTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kNetlist));
    const std::string shown = DesignTextWhileTyping(grid->GetCellValue(row, CNetlistTable::kColCurrentWidth));
    std::string other;
    for (const std::string& choice : table->Table().WidthChoices(net))
      if (choice != shown) other = choice;
    ASSERT_FALSE(other.empty());
    // A width not yet in the net's pens is appended to them.
    TypeCell(grid, CNetlistTable::kColCurrentWidth, row, other);
  });
  doc_->m_nUnits = 1;
  doc_->MarkSaved();
  Case("Netlist Table: Find and Replace", [&] {
    CNetlistGridCtrl* grid = NetlistGrid();
    ASSERT_NE(grid, nullptr);
    const std::string find = DesignTextWhileTyping(grid->GetCellValue(1, CNetlistTable::kColMinSpace));
    grid->m_askFindReplace = [](int, const std::string& f) {
      return std::optional<std::pair<std::string, std::string>>(std::make_pair(f, std::string("0.77 mm")));
    };
    grid->FindAndReplace(CNetlistTable::kColMinSpace, 1);
  });
}

TEST_F(UndoStepCasesTest, LayerTableEditsAreOneUndoStepEach) {
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  const auto grid = [this]() -> CLayerGridCtrl* {
    Command(ID_BOARD_LAYER_TABLE);
    auto* table = dynamic_cast<CLayerTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kLayer));
    return table ? table->Grid() : nullptr;
  };
  Case("Layer Table: name", [&] {
    CLayerGridCtrl* g = grid();
    ASSERT_NE(g, nullptr);
    g->SetCellValue(1, CLayerTable::kColName, "Renamed");
    wxGridEvent changed(g->GetId(), wxEVT_GRID_CELL_CHANGED, g, 1, CLayerTable::kColName);
    g->GetEventHandler()->ProcessEvent(changed);
  });
  for (int col = 1; col <= 3; ++col) {
    Case("Layer Table: colour " + std::to_string(col), [&] {
      CLayerGridCtrl* g = grid();
      ASSERT_NE(g, nullptr);
      g->m_chooseColour = [](COLORREF start, const COLORREF (&)[3]) { return std::optional<COLORREF>(start ^ 0x204060); };
      g->EditLayerColour(col, 1);
    });
  }
}

// Each page of the design settings sheet given a change and OK: a page whose change is stored with the design is one
// undo step; one whose settings are the program's (DRC markers, log file) leaves the design unmarked; one that changed
// only the display set shown marks it without a step.
TEST_F(UndoStepCasesTest, EachPageOfTheDesignSettingsSheetIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  size_t pages = 0;
  {
    Play<DesignConfigDlg> count([&pages](DesignConfigDlg& dlg) { pages = dlg.GetBookCtrl()->GetPageCount(); });
    Command(ID_BOARD_CONFIGURATION);
  }
  ASSERT_GT(pages, 3u);
  std::vector<std::string> stored, notStored, unchangeable;
  for (size_t page = 0; page < pages; ++page) {
    std::string title;
    bool changed = false;
    Play<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
      dlg.GetBookCtrl()->SetSelection(page);
      title = dlg.GetBookCtrl()->GetPageText(page).utf8_string();
      RunEventsUntil([&] { return dlg.GetBookCtrl()->GetPage(page)->IsShownOnScreen(); }, 2000);
      changed = ChangeSomething(dlg.GetBookCtrl()->GetPage(page));
      PressOk(dlg);
    });
    const CUndo before(0xFFFF, *doc_);
    Command(ID_BOARD_CONFIGURATION);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    if (!changed) {
      unchangeable.push_back(title);
    } else if (before.SameDesign(*doc_)) {
      notStored.push_back(title);
      // The display set shown is the view's (the user's own set): marked, as the file keeps it, but no undo step.
      EXPECT_EQ(doc_->IsModified(), !before.SameView(*doc_)) << title;
      EXPECT_FALSE(UndoEnabled()) << title;
      if (doc_->IsModified()) {
        ASSERT_NO_FATAL_FAILURE(CloseAnsweringNo());
        ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
      }
    } else {
      stored.push_back(title);
      ASSERT_NO_FATAL_FAILURE(ExpectOneStepAndReopen(before, "design settings page " + title));
    }
  }
  EXPECT_EQ(stored, std::vector<std::string>{"Grid"});
  RecordProperty("not stored", ::testing::PrintToString(notStored));
  RecordProperty("no box or choice", ::testing::PrintToString(unchangeable));
}

// The sheet's Output page adds an output job through its job window: the sheet's OK makes it one undo step.
class SheetWithJobWindow : public wxModalDialogHook {
 public:
  SheetWithJobWindow() { Register(); }
  ~SheetWithJobWindow() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    if (dynamic_cast<WxOutputJobDlg*>(dialog)) return wxID_OK;
    auto* sheet = dynamic_cast<DesignConfigDlg*>(dialog);
    if (!sheet) return wxID_CANCEL;
    wxTheApp->CallAfter([sheet] {
      sheet->OutputPage()->AddJob();
      PressOk(*sheet);
      if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

TEST_F(UndoStepCasesTest, AnOutputJobAddedOnTheSettingsSheetIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  const int jobs = doc_->m_pOutputJobs->GetJobCount();
  SheetWithJobWindow play;
  Case("an output job added", [&] {
    Command(ID_BOARD_CONFIGURATION);
    EXPECT_EQ(doc_->m_pOutputJobs->GetJobCount(), jobs + 1);
  });
}

TEST_F(UndoStepCasesTest, EachSettingsBoxOfImportTemplateIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSavedDesign());
  using Dlg = WxImportTemplateDlg;
  for (const int id : {Dlg::kIdLayers, Dlg::kIdColors, Dlg::kIdDisplays, Dlg::kIdOutputs}) {
    Play<Dlg> play([id](Dlg& dlg) {
      // Every box off, then the one box of the case on.
      ClickBox(dlg.Box(Dlg::kIdAllData));
      ClickBox(dlg.Box(Dlg::kIdAllData));
      ClickBox(dlg.Box(Dlg::kIdAllDefinitions));
      ClickBox(dlg.Box(Dlg::kIdAllDefinitions));
      ClickBox(dlg.Box(id));
      PressOk(dlg);
    });
    Case("Import Template box " + std::to_string(id), [&] { Command(ID_BOARD_IMPORT_TEMPLATE); });
  }
}

}  // namespace undo_step_gui_test
