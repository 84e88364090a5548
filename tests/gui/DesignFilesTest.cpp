// Each way to a design window, through the frame's own commands: File/New, File/Open, Recent Files, a dropped file
// and a design named on the command line. Each leaves the keys on the new board and its planes filled, and a design
// brought to the front takes the keys on its board.
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/filehistory.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace design_files_test {

wxString FocusName() {
  wxWindow* focus = wxWindow::FindFocus();
  return focus ? wxString(focus->GetClassInfo()->GetClassName()) + " " + focus->GetName() : wxString("nothing");
}

class DesignFilesTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const std::string& path) { history_.AddFileToHistory(wxString::FromUTF8(path)); };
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
      window->GetDocument()->SetModifiedFlag(false);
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
    ASSERT_TRUE(read.OnOpenDocument(paths_[0]));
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
    doc->SetModifiedFlag(false);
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
    doc->SetModifiedFlag(false);
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// One file, one window: every way a window gets a file, given another spelling of a file a window holds, leaves
// that window the only one on it.
TEST_F(DesignFilesTest, AFileAnotherWindowHoldsIsNeverOpenedOrSavedTwice) {
  ASSERT_NE(files_->OpenDocumentFile(paths_[0]), nullptr);
  CDesignWindow* first = frame_->GetActiveDesignWindow();
  ASSERT_NE(files_->OpenDocumentFile(paths_[1]), nullptr);
  CDesignWindow* second = frame_->GetActiveDesignWindow();
  ASSERT_NE(first, second);
  const std::string alias = (fs::path(paths_[0]).parent_path() / ".." / "my designs" / fs::path(paths_[0]).filename()).string();
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"Open", [&] { OpenBy(Way::Open, alias); }},
      {"Recent Files", [&] { OpenBy(Way::Recent, alias); }},
      {"drop", [&] { OpenBy(Way::Drop, alias); }},
      {"command line", [&] { files_->OpenDocumentFile(alias); }},
      {"Save As", [&] {
         second->Activate();
         ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == second; }, 3000));
         shell_.fileAnswers = {alias, std::nullopt};
         Command(ID_FILE_SAVE_AS);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell_.messages.clear();
    c.act();
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 3000);
    EXPECT_EQ(frame_->GetDesignWindows().size(), 2u);
    EXPECT_EQ(first->GetDocument()->GetPathName(), paths_[0]);
    EXPECT_EQ(second->GetDocument()->GetPathName(), paths_[1]);
  }
  // Save As said why it wrote nothing.
  ASSERT_FALSE(shell_.messages.empty());
  EXPECT_NE(shell_.messages.back().text.find("open in another window"), std::string::npos);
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
