#pragma once
// The program as the GUI tests start it: the real main frame with its command router, settings, recent files and a
// scripted shell, in user folders of the test's own; a design opens in a real design window with its board view.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/timer.h>

#include <memory>
#include <optional>
#include <string>

#include "GuiTestUtil.h"
#include "ScriptedNewDesign.h"
#include "ShapeOutline.h"
#include "TempDir.h"
#include "core/CommandIds.h"
#include "core/Geometry.h"
#include "core/GridArr.h"
#include "dialogs/NewDesign.h"
#include "edit/EditDialogs.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

// The shape browser answered: it picks a DIP-8 from the starter library's through-hole
// parts, under the next reference.
class PickDip8 : public EditDialogs {
 public:
  explicit PickDip8(CShapeLibArray* libs) : libs_(libs) {}
  CShapeLibArray* GetShapeLibraries() override { return libs_; }
  bool ChooseShape(CKyraxDoc&, ShapeChoice& choice) override {
    for (int i = 0; i < libs_->GetLibraryCount(); ++i) {
      const CShapeLib* lib = libs_->GetLibrary(i);
      if (lib->GetName() != "Through-hole" || lib->FindShape("DIP-8") < 0) continue;
      choice.library = lib;
      choice.shape = "DIP-8";
      choice.reference = "U" + std::to_string(++picks);
      choice.type = "NE555";
      return true;
    }
    return false;
  }
  int picks = 0;

 private:
  CShapeLibArray* libs_;
};

class FrameFixture : public ::testing::Test {
 protected:
  static std::string StarterLibrary() { return std::string(KYRAX_TEST_DATA_DIR) + "/../../data/Kyrax.SHP"; }

  void SetUp() override {
    ASSERT_TRUE(temp_.Create("kyrax_gui"));
    folders_.emplace(temp_.Path().string());
    Shell::Install(shell());
    MakeFrame();
  }

  void TearDown() override {
    // Whatever the test did while a shape editor held its group, the group is as the editor took it: a change that
    // got around the library set is said as the hold ends.
    if (frame_ != nullptr && frame_->m_pShapeLibs) {
      frame_->m_pShapeLibs->ReleaseLibrary();
      for (const ScriptedShell::Message& m : shell()->messages) {
        EXPECT_EQ(m.text.find("removed while the shape editor"), std::string::npos) << m.text;
      }
    }
    // The frame must be gone before the router, profile and history it uses.
    if (frame_ != nullptr) {
      frame_->Destroy();
      RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); });
    }
    DocEnvironment::Install(nullptr);
    Shell::Install(nullptr);
    folders_.reset();
  }

  // The main frame on the fixture's router, settings and recent files, shown with its settings read, as the program
  // starts it.
  void MakeFrame() {
    MainFrameServices services;
    services.router = &router_;
    services.profile = &profile_;
    services.recentFiles = &history_;
    ConfigureServices(services);
    frame_ = new CMainFrame(services, wxSize(1000, 700));
    frame_->Show();
    frame_->InitSettings();
    env_.frame = frame_;
  }

  // The shell the program talks to; a fixture with a shell of its own returns it here.
  virtual ScriptedShell* shell() { return &shell_; }
  // Services beyond the router, settings and recent files (opening files, ...).
  virtual void ConfigureServices(MainFrameServices&) {}
  // Opening a file gives the design a window of its own, as the application does.
  void OpenFilesInDesignWindows(MainFrameServices& services) {
    services.openDocumentFile = [this](const std::string& path) -> CKyraxDoc* {
      auto doc = std::make_unique<CKyraxDoc>(env_);
      if (!doc->OnOpenDocument(PathName::FromDesktop(path))) return nullptr;
      doc->SetTitle();
      return frame_->AddDesignWindow(std::move(doc))->GetDocument();
    };
  }

  // The design in a window of its own, shown once its board has been drawn.
  void Show(std::unique_ptr<CKyraxDoc> doc) {
    window_ = frame_->AddDesignWindow(std::move(doc));
    doc_ = window_->GetDocument();
    board_ = window_->GetBoardView();
    // Drawn, and past the work queued for a design just opened (its planes filled).
    ASSERT_TRUE(RunEventsUntil([this] { return board_->GetView().GetRebuildCount() > 0 && !wxTheApp->HasPendingEvents(); }));
  }
  // The design's board on the screen, in front, showing the whole board, with the pointer free of the snap grid
  // and of panning, on layer 1: clicks land where a test means them.
  void ReadyForPointer() {
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen(); }));
    frame_->Raise();
    ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
    doc_->m_pGrids->SetCurSnap(false);
    doc_->SetAutoPan(false);
    doc_->SetCurLayer(1);
  }
  void OpenDesign(const std::string& path = kCurrentDesign) {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path)));
    doc->SetTitle();
    Show(std::move(doc));
  }

  // A mouse event as the board view gets it from the window system.
  void Mouse(wxEventType type, CPoint pixel) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(pixel.x, pixel.y));
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }
  void Click(CPoint pixel) {
    Mouse(wxEVT_MOTION, pixel);
    Mouse(wxEVT_LEFT_DOWN, pixel);
    Mouse(wxEVT_LEFT_UP, pixel);
  }
  void Char(int c) {
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = c;
    e.m_uniChar = static_cast<wxChar>(c);
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }
  void KeyDown(int key) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = key;
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }
  // The frame's shape libraries: one library file, read as the frame reads the one of its settings (the
  // starter library's changes go to the user's copy in the test's folder).
  void LoadShapeLibrary(const std::string& path) {
    frame_->m_strShapeLibPath = path;
    frame_->LoadShapeLibrary();
    ASSERT_TRUE(frame_->m_pShapeLibs->IsLoaded()) << path;
  }
  // A library "Parts" with one shape whose outline runs through the given points on layer 21, added to the
  // frame's libraries.
  CShapeLib AddOutlineShape(const std::string& name, std::initializer_list<CPoint> outline) {
    CShapeLib lib("Parts");
    CShape& shape = *lib.GetShape(lib.AddShape(name).value());
    lib.GetPens() = {0, 20000};
    AddOutlinePolyline(shape, outline);
    frame_->m_pShapeLibs->AddLibrary(std::make_unique<CShapeLib>(lib));
    return lib;
  }
  // Two DIP-8s of the starter library (loaded), U1 and U2, each added with the mouse and placed with a click left
  // and right of the board's middle. The board is zoomed whole first, with snap and auto-pan off so the pixels
  // keep their board points; the view is idle afterwards.
  void PlaceTwoDip8s() {
    ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
    doc_->m_pGrids->SetCurSnap(false);
    doc_->SetAutoPan(false);
    auto picker = std::make_unique<PickDip8>(frame_->m_pShapeLibs.get());
    const PickDip8& pick = *picker;
    board_->SetEditDialogs(std::move(picker));
    const int parts = doc_->m_pComponents->GetSize();
    const CPoint left = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 4, doc_->GetBoardHeight() / 2));
    const CPoint right = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * 3 / 4, doc_->GetBoardHeight() / 2));
    for (const CPoint at : {left, right}) {
      Mouse(wxEVT_MOTION, at);
      ASSERT_TRUE(router_.Send(ID_COMP_ADD));
      ASSERT_TRUE(doc_->IsEditState(2)) << "the part does not follow the mouse";
      Click(at);
      KeyDown(WXK_ESCAPE);  // no further copy
    }
    ASSERT_EQ(pick.picks, 2);
    ASSERT_EQ(doc_->m_pComponents->GetSize(), parts + 2);
    board_->GetView().SetMode(ID_VIEW_IDLE);
  }
  // File/New answers its dialog with a 60 x 40 mm board of this name in the test's folder.
  void AnswerNewDesign(const std::string& name) {
    newDesign_.folder_ = temp_.Path().string();
    newDesign_.name_ = name;
    env_.newDesignDialog = &newDesign_;
  }

  // A click on a menu entry or toolbar button: the event the frame gets from either.
  void Command(unsigned id) {
    wxCommandEvent event(wxEVT_MENU, WxId(id));
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
  }
  // One minute of the frame's own timer, through its handler.
  void MinuteTick() {
    wxTimer timer(frame_, CMainFrame::kTimerId);
    wxTimerEvent tick(timer);
    frame_->ProcessWindowEvent(tick);
  }
  // Repaints the board now and waits for the picture.
  void Repaint() {
    const int paints = board_->GetView().GetRebuildCount();
    board_->GetView().Redraw(true);
    board_->Update();
    RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > paints; }, 2000);
  }

  TempDir temp_;
  std::optional<RedirectedUserFolders> folders_;
  ScriptedShell shell_;
  MemoryProfile profile_;
  CommandRouter router_;
  wxFileHistory history_{8, WxId(ID_FILE_MRU_FILE1)};
  ScriptedNewDesign newDesign_;
  DocEnvironment env_;
  CMainFrame* frame_ = nullptr;
  CDesignWindow* window_ = nullptr;
  CKyraxDoc* doc_ = nullptr;
  CBoardViewWindow* board_ = nullptr;
};
