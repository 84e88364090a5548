// Each way to a design window, through the frame's own commands: File/New, File/Open, Recent Files, a dropped file
// and a design named on the command line. Each leaves the keys on the new board and its planes filled, and a design
// brought to the front takes the keys on its board.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/filehistory.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "dialogs/Config.h"
#include "dialogs/NewDesign.h"
#include "document/KyraxDoc.h"
#include "io/PrinterQuery.h"
#include "io/legacy/DosImportFactory.h"
#include "model/Pour.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxShell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/HandedDesigns.h"
#include "ui/ImportDlgs.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"
#include "view/MenuTable.h"

namespace fs = std::filesystem;

namespace design_files_test {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

wxString FocusName() {
  wxWindow* focus = wxWindow::FindFocus();
  return focus ? wxString(focus->GetClassInfo()->GetClassName()) + " " + focus->GetName() : wxString("nothing");
}

class DesignFilesTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const PathName& path) {
      history_.AddFileToHistory(wxString::FromUTF8(path.Bytes()));
    };
  }
  void SetUp() override {
    FrameFixture::SetUp();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    // Names with dots and spaces, in a folder with a space.
    const fs::path folder = temp_.Path() / "my designs";
    fs::create_directories(folder);
    for (const char* name : {"first board.v1.PCB", "second board.v2.PCB"}) {
      paths_.push_back((folder / name).string());
      fs::copy_file(kCurrentDesign, paths_.back());
    }
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }

  // The frame holds the window system's focus, as it does under the user's hands.
  bool MakeFrameActive() {
    frame_->Raise();
    return RunEventsUntil([this] { return frame_->IsActive(); }, 3000);
  }
  CBoardViewWindow* ActiveBoard() const {
    CDesignWindow* window = frame_->GetActiveDesignWindow();
    return window ? window->GetBoardView() : nullptr;
  }
  // The focus settles on the active design's board view, and stays there once the queued work is done.
  bool BoardTakesTheKeys() {
    const auto onBoard = [this] { return ActiveBoard() && wxWindow::FindFocus() == ActiveBoard(); };
    if (!RunEventsUntil(onBoard, 5000)) return false;
    if (!RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000)) return false;
    return onBoard();
  }
  static bool AllPlanesFilled(CKyraxDoc& doc) {
    for (const auto& plane : doc.GetPlanes())
      if (plane->GetFilledPolygons().empty()) return false;
    return true;
  }

  enum class Way { New, Open, Recent, Drop };
  static const char* Name(Way way) {
    switch (way) {
      case Way::New: return "New";
      case Way::Open: return "Open";
      case Way::Recent: return "Recent Files";
      case Way::Drop: return "drop";
    }
    return "";
  }
  // Opens the design at path as the user would that way; New makes a design of its own instead.
  void OpenBy(Way way, const std::string& path) {
    switch (way) {
      case Way::New:
        AnswerNewDesign(path == paths_[0] ? "FIRST" : "SECOND");
        Command(ID_FILE_NEW);
        break;
      case Way::Open:
        shell_.fileAnswers.push_back(path);
        Command(ID_FILE_OPEN);
        break;
      case Way::Recent:
        history_.AddFileToHistory(wxString::FromUTF8(path));
        Command(ID_FILE_MRU_FILE1);
        break;
      case Way::Drop: {
        auto* drop = dynamic_cast<wxFileDropTarget*>(frame_->GetDropTarget());
        ASSERT_NE(drop, nullptr);
        wxArrayString files;
        files.Add(wxString::FromUTF8(path));
        drop->OnDropFiles(10, 10, files);
        break;
      }
    }
  }

  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
  std::vector<std::string> paths_;
};

TEST_F(DesignFilesTest, EachWayToADesignLeavesTheKeysOnItsBoard) {
  if (!MakeFrameActive()) GTEST_SKIP() << "the display gives no window the focus";
  for (Way way : {Way::New, Way::Open, Way::Recent, Way::Drop}) {
    SCOPED_TRACE(Name(way));
    // The first design, then a second beside it, then back to the first as the user picks its tab.
    OpenBy(way, paths_[0]);
    CDesignWindow* first = frame_->GetActiveDesignWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(BoardTakesTheKeys()) << "the focus is on " << FocusName();
    OpenBy(way, paths_[1]);
    CDesignWindow* second = frame_->GetActiveDesignWindow();
    ASSERT_NE(second, first);
    EXPECT_TRUE(BoardTakesTheKeys()) << "the focus is on " << FocusName();
    first->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == first; }, 3000));
    EXPECT_TRUE(BoardTakesTheKeys()) << "the focus is on " << FocusName();
    // The keys on a side pane of one design: the design brought to the front has them on its board.
    first->ShowLeftPane(true);
    first->GetLeftPane()->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(first->GetLeftPane()); }, 3000));
    second->Activate();
    EXPECT_TRUE(BoardTakesTheKeys()) << "the focus is on " << FocusName();
    for (CDesignWindow* window : frame_->GetDesignWindows()) {
      window->GetDocument()->MarkSaved();
      window->Close(true);
    }
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// The program opens a design named on its command line before its frame is on the screen, then shows it maximized.
TEST_F(DesignFilesTest, ADesignFromTheCommandLineHasTheKeysOnceTheFrameShows) {
  frame_->Hide();
  RunEventsUntil([this] { return !frame_->IsShownOnScreen(); }, 3000);
  ASSERT_NE(files_->OpenDocumentFile(paths_[0]), nullptr);
  frame_->Show();
  frame_->Maximize();
  if (!MakeFrameActive()) GTEST_SKIP() << "the display gives no window the focus";
  EXPECT_TRUE(BoardTakesTheKeys()) << "the focus is on " << FocusName();
}

// A design read from its file has its planes unfilled; each way to open it fills them at once, with no change of
// focus to set the fill off.
TEST_F(DesignFilesTest, EveryOpenFillsThePlanesAtOnce) {
  {
    CKyraxDoc read(env_);
    ASSERT_TRUE(read.OnOpenDocument(PathName::FromDesktop(paths_[0])));
    ASSERT_FALSE(read.GetPlanes().empty());
    ASSERT_FALSE(AllPlanesFilled(read)) << "the design comes filled from its file: this test shows nothing";
  }
  for (Way way : {Way::Open, Way::Recent, Way::Drop}) {
    SCOPED_TRACE(Name(way));
    OpenBy(way, paths_[0]);
    ASSERT_NE(frame_->GetActiveDesignWindow(), nullptr);
    CKyraxDoc* doc = frame_->GetActiveDocument();
    EXPECT_TRUE(RunEventsUntil([&] { return AllPlanesFilled(*doc); }, 10000));
    // Closed and opened again from the recent files, as the user does: filled again.
    doc->MarkSaved();
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
    history_.AddFileToHistory(wxString::FromUTF8(paths_[0]));
    Command(ID_FILE_MRU_FILE1);
    ASSERT_NE(frame_->GetActiveDocument(), nullptr);
    doc = frame_->GetActiveDocument();
    EXPECT_TRUE(RunEventsUntil([&] { return AllPlanesFilled(*doc); }, 10000));
    board_ = frame_->GetActiveDesignWindow()->GetBoardView();
    Repaint();
    if (way == Way::Open) SettledScreenshot(frame_, "design-files-recent-reopen");
    doc->MarkSaved();
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// One file, one window: every way a window gets a file, given another spelling of a file a window holds, leaves
// that file to the window that holds it, and writes nothing over it.
TEST_F(DesignFilesTest, AFileAnotherWindowHoldsIsNeverOpenedOrSavedTwice) {
  // A DOS project beside the first design, named as it is: its first save proposes the first design's file.
  const fs::path folder = fs::path(paths_[0]).parent_path();
  const std::string stem = fs::path(paths_[0]).stem().string();
  for (const char* ext : {"PLY", "CNF", "CMP"})
    fs::copy_file(std::string(KYRAX_TEST_DATA_DIR) + "/legacy/PROJ." + ext, folder / (stem + "." + ext));
  const std::string ply = (folder / (stem + ".PLY")).string();
  WxDosImportUi importUi([this]() -> wxWindow* { return frame_; });
  DosImportFactory imports(importUi, nullptr, frame_->m_pConfig->m_strProgramFolder);
  env_.importers = &imports;
  DialogScript<LayerMapDlg> layerMap([](LayerMapDlg& dlg) {
    dlg.ApplyOk();
    return wxID_OK;
  });

  ASSERT_NE(files_->OpenDocumentFile(paths_[0]), nullptr);
  CDesignWindow* first = frame_->GetActiveDesignWindow();
  ASSERT_NE(files_->OpenDocumentFile(paths_[1]), nullptr);
  CDesignWindow* second = frame_->GetActiveDesignWindow();
  ASSERT_NE(first, second);
  const std::string bytes = ReadBytes(paths_[0]);
  const std::string alias = (folder / ".." / "my designs" / fs::path(paths_[0]).filename()).string();
  const auto front = [this](CDesignWindow* w) {
    w->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == w; }, 3000));
  };
  // The imported project, in a third window, not saved yet.
  CDesignWindow* imported = nullptr;
  const auto import = [&] {
    shell_.fileAnswers = {ply};
    Command(ID_FILE_IMPORT_DOS_PROJECT);
    ASSERT_EQ(frame_->GetDesignWindows().size(), 3u) << "the project did not come in";
    // Its plane's fill has asked its question by now.
    RunEventsUntilQuiet(3000);
    imported = frame_->GetActiveDesignWindow();
    ASSERT_EQ(imported->GetDocument()->ProposedSavePath().Bytes(), paths_[0]);
  };
  // New PCB Design, named as the first design in its folder spelt the other way.
  class NewAtAlias : public NewDesignDialog {
   public:
    std::string folder, name, defaults;
    bool Run(CKyraxDoc& doc) override {
      CNewProjectDlg dlg(doc);
      dlg.OnInitDialog(defaults, "", defaults);
      dlg.m_designDir = folder;
      dlg.m_name = PathName::FromDesktop(name);
      NewDesignUi ui;
      ui.askYesNo = [](const std::string&) { return true; };
      ui.askOkCancel = [](const std::string&) { return true; };
      return dlg.OnOK(ui);
    }
  } newAtAlias;
  newAtAlias.folder = (folder / ".." / "my designs").string();
  newAtAlias.name = stem;
  newAtAlias.defaults = temp_.Path().string();

  struct Case {
    std::vector<unsigned> commands;  // the menu entries the case walks
    const char* name;
    std::function<void()> act;
    bool says = true;  // a message tells why nothing was written
  };
  const std::vector<Case> cases = {
      {{ID_FILE_OPEN}, "Open", [&] { OpenBy(Way::Open, alias); }, false},
      {{}, "Recent Files", [&] { OpenBy(Way::Recent, alias); }, false},
      {{}, "drop", [&] { OpenBy(Way::Drop, alias); }, false},
      {{}, "command line", [&] { files_->OpenDocumentFile(alias); }, false},
      {{ID_FILE_OPEN_BACKUP}, "Open Backup",
       [&] {
         shell_.fileAnswers = {alias};
         Command(ID_FILE_OPEN_BACKUP);
       },
       false},
      {{ID_FILE_OPEN_BACKUP_FRAME}, "Open Backup with no design",
       [&] {
         shell_.fileAnswers = {alias};
         router_.Send(ID_FILE_OPEN_BACKUP_FRAME);
       },
       false},
      {{ID_FILE_SAVE_AS}, "Save As",
       [&] {
         front(second);
         shell_.fileAnswers = {alias, std::nullopt};
         Command(ID_FILE_SAVE_AS);
       }},
      {{ID_FILE_NEW}, "New PCB Design",
       [&] {
         env_.newDesignDialog = &newAtAlias;
         Command(ID_FILE_NEW);
       }},
      {{ID_FILE_IMPORT_DOS_PROJECT, ID_FILE_SAVE}, "Import, then Save",
       [&] {
         ASSERT_NO_FATAL_FAILURE(import());
         shell_.fileAnswers = {alias, std::nullopt};
         Command(ID_FILE_SAVE);
       }},
      {{ID_FILE_CLOSE}, "Import, then Close: Save changes? Yes",
       [&] {
         front(imported);
         shell_.answers = {IDYES};
         shell_.fileAnswers = {alias};
         Command(ID_FILE_CLOSE);
       }},
  };
  // Every entry of the File menus that gives a window a file, or writes one, is walked above; the others are here,
  // with why. An entry added later fails until it is one or the other.
  const std::map<unsigned, const char*> noDesignFile = {
      {ID_FILE_OPEN_INFOFILES, "opens the design's text files in another program"},
      {ID_FILE_IMPORT_DXF, "writes a shape library"},
      {ID_FILE_IMPORT_DOS_LMC, "writes a shape library"},
      {ID_FILE_IMPORT_DOS_BNK, "writes a shape library"},
      {ID_FILE_IMPORT_LMC_DRAWING, "the DOS project's way in: a design with no file, saved as the project's is"},
      {ID_FILE_IMPORT_DOS_LAY, "the DOS project's way in: a design with no file, saved as the project's is"},
      {ID_FILE_EXPORT_NETNAMES, "writes a report"},
      {ID_FILE_EXPORT_ASSEMBLY_MACHINE, "writes a report"},
      {ID_FILE_EXPORT_ASSEMBLY_MANUAL, "writes a report"},
      {ID_FILE_EXPORT_BOM, "writes a report"},
      {ID_FILE_OUTPUT, "writes output files"},
      {ID_FILE_PRINT, "prints"},
      {ID_FILE_PRINT_PREVIEW, "prints"},
      {ID_FILE_PRINT_TO_FILE, "writes a PDF"},
      {ID_FILE_PRINT_SETUP, "printer settings"},
      {ID_FILE_SEND_MAIL, "sends the file as it is"},
      {ID_FILE_USER_CONFIGURATION, "settings"},
      {ID_APP_EXIT, "closes every window, each with its close question"},
  };
  std::set<unsigned> walked;
  for (const Case& c : cases) walked.insert(c.commands.begin(), c.commands.end());
  for (const int menu : {kMenuNoDesign, kMenuDesign}) {
    for (const MenuItem& file : GetMenuResource(menu)) {
      if (file.kind != MenuItem::Kind::Popup || MenuTextPlain(file.text) != "File") continue;
      std::function<void(const std::vector<MenuItem>&)> check = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
          if (item.kind == MenuItem::Kind::Popup) check(item.items);
          if (item.kind != MenuItem::Kind::Command) continue;
          EXPECT_TRUE(walked.count(item.id) || noDesignFile.count(item.id))
              << MenuTextPlain(item.text) << " (" << item.id << ") is in no case of this test";
        }
      };
      check(file.items);
    }
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell_.messages.clear();
    c.act();
    if (HasFatalFailure()) return;
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 3000);
    EXPECT_EQ(frame_->GetDesignWindows().size(), imported ? 3u : 2u) << "a window came or went";
    EXPECT_EQ(first->GetDocument()->GetPathName().Bytes(), paths_[0]);
    EXPECT_EQ(second->GetDocument()->GetPathName().Bytes(), paths_[1]);
    if (imported) {
      EXPECT_EQ(imported->GetDocument()->GetPathName().Bytes(), "");
    }
    EXPECT_EQ(ReadBytes(paths_[0]), bytes) << "the file was written over";
    if (c.says) {
      std::string said;
      for (const auto& m : shell_.messages) said += m.text + "\n";
      EXPECT_NE(said.find("open in another window"), std::string::npos) << "nothing said why nothing was written:\n"
                                                                         << said;
    }
  }
  imported->GetDocument()->MarkSaved();
  env_.importers = nullptr;
}

// Two designs' tables look alike: each table window's title names the design it edits, and follows a new name.
TEST_F(DesignFilesTest, EveryTableWindowNamesItsDesign) {
  std::vector<CDesignWindow*> windows;
  for (const std::string& path : paths_) {
    ASSERT_NE(files_->OpenDocumentFile(path), nullptr);
    windows.push_back(frame_->GetActiveDesignWindow());
  }
  const struct {
    TableKind kind;
    std::function<bool(CDesignTableWindows&, CKyraxDoc&)> open;
  } tables[] = {
      {TableKind::kLayer, [](CDesignTableWindows& t, CKyraxDoc& d) { return t.OpenLayerTable(d); }},
      {TableKind::kComponent, [](CDesignTableWindows& t, CKyraxDoc& d) { return t.OpenComponentTable(d); }},
      {TableKind::kNetlist, [](CDesignTableWindows& t, CKyraxDoc& d) { return t.OpenNetlistTable(d); }},
      {TableKind::kPadstack,
       [](CDesignTableWindows& t, CKyraxDoc& d) { return t.OpenPadstackTable(d, d.GetCacheLibrary()); }},
      {TableKind::kShape,
       [](CDesignTableWindows& t, CKyraxDoc& d) { return t.OpenShapeTable(d, d.GetCacheLibrary(), "Cache"); }},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(static_cast<unsigned>(table.kind));
    std::vector<wxString> titles;
    for (CDesignWindow* w : windows) {
      ASSERT_TRUE(table.open(w->GetTableWindows(), *w->GetDocument()));
      auto* dlg = dynamic_cast<wxTopLevelWindow*>(w->GetTableWindows().GetWindow(table.kind));
      ASSERT_NE(dlg, nullptr);
      titles.push_back(dlg->GetTitle());
      EXPECT_TRUE(titles.back().Contains(w->GetTitle())) << titles.back() << " / " << w->GetTitle();
    }
    EXPECT_NE(titles[0], titles[1]);
    for (CDesignWindow* w : windows) w->GetTableWindows().Destroy(table.kind);
  }
}

}  // namespace design_files_test

namespace design_files_test {

// Two designs' tables of a kind: the second design's never opens exactly over the first design's, where it would
// hide it; it steps aside so both title bars show. Every table command, each on both designs.
TEST_F(DesignFilesTest, ATableOfTheSecondDesignOpensBesideTheFirstDesignsOne) {
  std::vector<CDesignWindow*> windows;
  for (const std::string& path : paths_) {
    ASSERT_NE(files_->OpenDocumentFile(path), nullptr);
    windows.push_back(frame_->GetActiveDesignWindow());
  }
  DialogScript<WxMyListDlg> cache([](WxMyListDlg&) { return wxID_OK; });  // the design's own library
  const struct {
    unsigned command;
    TableKind kind;
  } tables[] = {{ID_BOARD_LAYER_TABLE, TableKind::kLayer},
                {ID_COMP_TABLE, TableKind::kComponent},
                {ID_NETLIST_TABLE, TableKind::kNetlist},
                {ID_PADS_PADSTACK_TABLE, TableKind::kPadstack},
                {ID_COMP_SHAPE_TABLE, TableKind::kShape}};
  for (const auto& table : tables) {
    SCOPED_TRACE(table.command);
    std::vector<wxTopLevelWindow*> opened;
    for (CDesignWindow* w : windows) {
      w->Activate();
      ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == w; }, 3000));
      Command(table.command);
      auto* dlg = dynamic_cast<wxTopLevelWindow*>(w->GetTableWindows().GetWindow(table.kind));
      ASSERT_NE(dlg, nullptr) << "the command opened no table";
      ASSERT_TRUE(RunEventsUntil([&] { return dlg->IsShownOnScreen() && !wxTheApp->HasPendingEvents(); }, 5000));
      opened.push_back(dlg);
    }
    const wxRect first = opened[0]->GetScreenRect(), second = opened[1]->GetScreenRect();
    EXPECT_NE(first.GetTopLeft(), second.GetTopLeft()) << "one table lies exactly over the other";
    // Beside, not far off: the second stays on the screen.
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(second.GetTopLeft())) << second.x << "," << second.y;
    if (table.kind == TableKind::kComponent) {
      // The screen, as the tables are windows of their own.
      RunEventsUntilQuiet(2000);
      const wxSize screen = wxGetDisplaySize();
      wxBitmap shot(screen);
      wxMemoryDC memory(shot);
      wxScreenDC dc;
      memory.Blit(0, 0, screen.x, screen.y, &dc, 0, 0);
      memory.SelectObject(wxNullBitmap);
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/two-designs-component-tables.png", wxBITMAP_TYPE_PNG);
    }
    for (CDesignWindow* w : windows) w->GetTableWindows().Destroy(table.kind);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 3000);
  }
}

}  // namespace design_files_test

namespace design_files_test {

// A design a second start hands over waits while a dialog of this copy is open, a dialog of the program's own or
// the desktop's message box or file chooser, and opens once it has closed.
TEST_F(DesignFilesTest, AHandedOverDesignWaitsForTheOpenDialogToClose) {
  // The desktop's boxes are answered through GTK, which wx has loaded (the test has no GTK headers).
  using Respond = void (*)(void*, int);
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_NE(respond, nullptr);
  constexpr int kGtkCancel = -6;
  WxShell desktop;
  HandedDesigns handed(frame_, [this](const std::string& path) { return files_->OpenDocumentFile(path) != nullptr; });
  const struct {
    const char* name;
    std::function<void()> runModal;
    std::function<void(wxDialog*)> close;
  } dialogs[] = {
      {"the program's dialog",
       [this] {
         wxDialog dialog(frame_, wxID_ANY, "Busy");
         dialog.ShowModal();
       },
       [](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); }},
      {"the desktop's message box", [&] { desktop.MessageBox("Busy.", "", MB_OKCANCEL); },
       [&](wxDialog* dialog) { respond(dialog->GetHandle(), kGtkCancel); }},
      {"the desktop's file chooser",
       [&] {
         FileDialogRequest request;
         request.filter = "Kyrax PCB Design (*.PCB)|*.PCB||";
         desktop.ChooseFile(request);
       },
       [&](wxDialog* dialog) { respond(dialog->GetHandle(), kGtkCancel); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    bool up = false, waited = false;
    size_t windowsWhileUp = 0;
    wxTheApp->CallAfter([&] {
      // Inside the dialog's own loop, once it is there.
      up = RunEventsUntil([] { return OpenModalDialogs() > 0 && TopModalDialog() != nullptr; }, 5000);
      wxDialog* dialog = TopModalDialog();
      handed.Receive({paths_[0]});
      RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 3000);
      windowsWhileUp = frame_->GetDesignWindows().size();
      waited = !handed.Waiting().empty();
      if (dialog) d.close(dialog);
    });
    d.runModal();
    ASSERT_TRUE(up) << "no dialog came up";
    EXPECT_EQ(windowsWhileUp, 0u) << "the design opened under the dialog";
    EXPECT_TRUE(waited);
    EXPECT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().size() == 1; }, 5000))
        << "the design did not open once the dialog closed";
    EXPECT_TRUE(handed.Waiting().empty());
    for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace design_files_test

namespace design_files_test {

// The progress windows of the program, counted while they live.
class CountedProgressWindows : public ProgressUi {
 public:
  int live = 0;
  int most = 0;
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    auto window = real_.CreateProgressWindow(std::move(onCancel));
    if (!window) return nullptr;
    most = std::max(most, ++live);
    return std::make_unique<Counted>(std::move(window), live);
  }

 private:
  class Counted : public ForwardingProgressWindow {
   public:
    Counted(std::unique_ptr<ProgressWindow> real, int& live) : real_(std::move(real)), live_(live) {}
    ~Counted() override {
      real_.reset();
      --live_;
    }

   private:
    ProgressWindow& Inner() override { return *real_; }
    std::unique_ptr<ProgressWindow> real_;
    int& live_;
  };
  WxProgressUi real_;
};

// Designs a file manager hands over open one at a time: each is filled and drawn before the next opens, never
// inside another's fill, and a command the user gives meanwhile is carried out while the rest wait.
TEST_F(DesignFilesTest, HandedOverDesignsOpenOneAtATimeWithTheWindowAnswering) {
  CountedProgressWindows progress;
  ProgressUiScope progressScope(progress);
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back((temp_.Path() / ("copy " + std::to_string(i) + ".PCB")).string());
    fs::copy_file(paths_[0], paths.back());
  }
  // What the window shows of its tabs.
  const auto tabStrip = [this] {
    const wxImage shot = CaptureWindow(frame_).ConvertToImage();
    const wxPoint at = frame_->GetClientWindow()->GetPosition();
    return shot.GetSubImage(wxRect(at.x, at.y, frame_->GetClientWindow()->GetSize().x, 30));
  };
  struct Turn {
    size_t windows = 0;
    int progressWindows = 0;
    int modalDialogs = 0;
    bool fillRunning = false;
    bool previousFilled = true;
    bool previousDrawn = true;
    wxImage tabs;
  };
  std::vector<Turn> turns;
  std::optional<size_t> waitingAtCommand;
  std::unique_ptr<HandedDesigns> handed;
  appTarget_.On(ID_FILE_PRINT_SETUP, [&] { waitingAtCommand = handed->Waiting().size(); });
  handed = std::make_unique<HandedDesigns>(frame_, [&](const std::string& path) {
    Turn turn;
    turn.windows = frame_->GetDesignWindows().size();
    turn.progressWindows = progress.live;
    turn.modalDialogs = OpenModalDialogs();
    turn.fillRunning = frame_->IsFillRunning();
    if (CDesignWindow* previous = frame_->GetActiveDesignWindow()) {
      turn.previousFilled = AllPlanesFilled(*previous->GetDocument());
      turn.previousDrawn = previous->GetBoardView()->GetView().GetRebuildCount() > 0;
    }
    turn.tabs = tabStrip();
    turns.push_back(turn);
    // The user picks a command from the menu as the first design opens.
    if (turns.size() == 1) frame_->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, WxId(ID_FILE_PRINT_SETUP)));
    return files_->OpenDocumentFile(path) != nullptr;
  });
  handed->Receive(paths);
  ASSERT_TRUE(RunEventsUntil([&] { return !handed->Running(); }, 60000));
  ASSERT_EQ(turns.size(), paths.size());
  EXPECT_EQ(frame_->GetDesignWindows().size(), paths.size());
  EXPECT_EQ(progress.most, 1) << "progress windows live at once";
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE("design " + std::to_string(i));
    EXPECT_EQ(turns[i].windows, i);
    EXPECT_EQ(turns[i].progressWindows, 0) << "opened inside a fill";
    EXPECT_FALSE(turns[i].fillRunning);
    EXPECT_EQ(turns[i].modalDialogs, 0);
    EXPECT_TRUE(turns[i].previousFilled);
    EXPECT_TRUE(turns[i].previousDrawn);
    if (i > 0) {
      const wxImage& before = turns[i - 1].tabs;
      const wxImage& now = turns[i].tabs;
      EXPECT_FALSE(before.GetSize() == now.GetSize() &&
                   std::memcmp(before.GetData(), now.GetData(), static_cast<size_t>(now.GetWidth()) * now.GetHeight() * 3) == 0)
          << "the tabs did not change on the screen since the design before opened";
    }
  }
  ASSERT_TRUE(waitingAtCommand.has_value()) << "the command was not carried out";
  EXPECT_GT(*waitingAtCommand, 0u) << "the command waited for the whole hand-over";
  handed.reset();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
}

// A file manager hands over many files at once: those that open, open, and what the others say comes in one box
// once the last has been tried, not a box for each. A file that is not there asks the print server nothing (a
// design's defaults would).
TEST_F(DesignFilesTest, DesignsHandedOverThatDoNotOpenAreToldInOneMessage) {
  struct CountingPrinters : IPrinterQuery {
    int asked = 0;
    bool PrinterExists(const std::string&) override { return ++asked, false; }
    std::string DefaultPrinterName() override { return ++asked, std::string(); }
  } printers;
  env_.printers = &printers;
  std::vector<std::string> askedFor;
  HandedDesigns handed(frame_, [&](const std::string& path) {
    const int before = printers.asked;
    const bool opened = files_->OpenDocumentFile(path) != nullptr;
    if (printers.asked != before && !opened) askedFor.push_back(path);
    return opened;
  });
  std::vector<std::string> paths = {paths_[0]};
  for (int i = 0; i < 40; ++i) paths.push_back((temp_.Path() / ("gone " + std::to_string(i) + ".PCB")).string());
  paths.push_back(paths_[1]);
  paths.push_back((temp_.Path() / "gone.LAY").string());
  paths.push_back((temp_.Path() / "notes.txt").string());
  const size_t before = shell_.messages.size();
  handed.Receive(paths);
  ASSERT_TRUE(RunEventsUntil([&] { return !handed.Running(); }, 20000));
  env_.printers = nullptr;
  EXPECT_EQ(frame_->GetDesignWindows().size(), 2u);
  EXPECT_TRUE(askedFor.empty()) << askedFor.front();
  ASSERT_EQ(shell_.messages.size(), before + 1) << "one box for the whole hand-over";
  const std::string& text = shell_.messages.back().text;
  // A long temporary folder (a home with a long name) shortens the path's middle: its start and end are kept.
  EXPECT_NE(text.find("Cannot open the file " + paths[1].substr(0, 12)), std::string::npos) << text;
  EXPECT_NE(text.find("/gone 0.PCB."), std::string::npos) << text;
  EXPECT_NE(text.find("... and 37 more."), std::string::npos) << text;
  EXPECT_EQ(text.find("gone 39.PCB"), std::string::npos) << text;
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
}

// The summary of a hand-over of long missing paths fits the screen, and a key pressed while the paths were tried
// (an Escape that meant the frame) does not close it unseen: the box on the desktop, answered through GTK.
TEST_F(DesignFilesTest, TheHandOverSummaryFitsTheScreenAndOutlivesAKeyPressedBefore) {
  if (!MakeFrameActive()) GTEST_SKIP() << "the display gives no window the focus";
  using Respond = void (*)(void*, int);
  using Size = int (*)(void*);
  using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  const auto height = reinterpret_cast<Size>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
  const auto width = reinterpret_cast<Size>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
  ASSERT_TRUE(respond && height && width && connect);
  constexpr int kGtkOk = -5;
  WxShell desktop;
  Shell::Install(&desktop);
  std::vector<std::string> paths;
  const std::string folder = (temp_.Path() / std::string(200, 'd') / std::string(200, 'e')).string();
  for (int i = 0; i < 10; ++i) paths.push_back(folder + "/" + std::string(150, 'f') + " board " + std::to_string(i) + ".PCB");
  wxUIActionSimulator keys;
  HandedDesigns handed(frame_, [&](const std::string& path) {
    if (path == paths.back()) keys.Char(WXK_ESCAPE);
    return files_->OpenDocumentFile(path) != nullptr;
  });
  bool seen = false, closing = false, closedByKey = false;
  wxSize boxSize;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxDialog* box = OpenModalDialogs() > 0 ? TopModalDialog() : nullptr;
    if (seen || !box) return;
    seen = true;
    watch.Stop();
    // A key the box takes to close ends its run through either of these.
    const auto closed = +[](void*, void*, void* flag) {
      *static_cast<bool*>(flag) = true;
      return 0;
    };
    connect(box->GetHandle(), "delete-event", reinterpret_cast<void (*)()>(closed), &closing, nullptr, 0);
    connect(box->GetHandle(), "response", reinterpret_cast<void (*)()>(closed), &closing, nullptr, 0);
    // Whatever the window system still holds reaches the box now.
    RunEventsUntilQuiet(3000);
    closedByKey = closing;
    boxSize = wxSize(width(box->GetHandle()), height(box->GetHandle()));
    respond(box->GetHandle(), kGtkOk);
  });
  watch.Start(20);
  handed.Receive(paths);
  const bool done = RunEventsUntil([&] { return !handed.Running(); }, 20000);
  watch.Stop();
  Shell::Install(&shell_);
  ASSERT_TRUE(done);
  ASSERT_TRUE(seen) << "no summary came";
  EXPECT_FALSE(closedByKey) << "the key pressed before the box closed it";
  const wxRect screen = wxGetClientDisplayRect();
  EXPECT_LE(boxSize.y, screen.height) << "the box is taller than the screen";
  EXPECT_LE(boxSize.x, screen.width);
  EXPECT_LE(boxSize.y, 700) << "the box would not fit a screen of 768 lines";
}

// Each problem of the summary in a few lines of a few words, however long the paths: ten missing files in folders
// nested deep give a box that fits the screen.
TEST(HandedDesignsMessage, LongPathsLoseTheirMiddleAndFewProblemsAreShown) {
  // Two-byte letters where the middle is cut out on either side.
  std::string folder = "/home/user/x";
  for (int i = 0; i < 300; ++i) folder += "\xc3\xa4";
  folder += "y";
  std::vector<std::string> problems;
  for (int i = 0; i < 10; ++i) problems.push_back("Cannot open the file " + folder + "/board " + std::to_string(i) + ".PCB.");
  problems.push_back("one\ntwo\nthree\nfour\nfive");
  const std::string text = HandedDesignsMessage(problems);
  std::vector<std::string> lines;
  for (size_t from = 0; from <= text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(wxString::FromUTF8(line).length() > 0 || line.empty()) << "a character cut in two: " << line;
  }
  EXPECT_LE(lines.size(), 15u) << text;
  EXPECT_EQ(lines.front().rfind("Cannot open the file /home/user/", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find("/board 0.PCB."), std::string::npos) << lines.front();
  EXPECT_EQ(lines.back(), "... and 6 more.");

  EXPECT_EQ(HandedDesignsMessage({"one\ntwo\nthree\nfour\nfive", "short"}), "one\ntwo\nthree\n...\n\nshort");
}

}  // namespace design_files_test
