// The change mark "*" through the real frame: the frame's title and the design's tab carry it exactly when the
// design is modified, whatever changed the mark; a saved design stays saved when its automatic backup is written.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "dialogs/Config.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/ImportTemplateDlg.h"
#include "ui/LayerTableDlg.h"
#include "ui/MainFrame.h"
#include "ui/SetGridDlg.h"
#include "view/TableWindows.h"

namespace change_mark_gui_test {

namespace fs = std::filesystem;

// Our next dialogs played by `play` inside their own loop, as the user gives them; the rest cancelled.
class PlayDialogs : public wxModalDialogHook {
 public:
  explicit PlayDialogs(std::function<void(wxDialog&)> play) : play_(std::move(play)) { Register(); }
  ~PlayDialogs() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    wxTheApp->CallAfter([this, dialog] {
      play_(*dialog);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(wxDialog&)> play_;
};

class ChangeMarkGuiTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override { OpenFilesInDesignWindows(services); }

  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    path_ = (temp_.Path() / "marks.PCB").string();
    fs::copy_file(kCurrentDesign, path_);
    // Import from Template reads the design's own file.
    frame_->m_pConfig->m_files.m_strDefaultTemplate = path_;
    ASSERT_NO_FATAL_FAILURE(OpenDesign(path_));
    ASSERT_FALSE(doc_->IsModified());
  }

  // Events run out, then the idle work as the application gives it (its own share first, then the windows'):
  // what the user sees once the program has settled.
  void Settle() {
    for (int round = 0; round < 2; ++round) {
      RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 3000);
      router_.DrainPosted();
      frame_->DoIdleWork();
      wxTheApp->ProcessIdle();
    }
  }
  // Planes/Add/Add Rectangle spanned over the middle of the board.
  void DrawPlane() {
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    planesBefore_ = doc_->GetPlanes().size();
    const CPoint from = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * 2 / 5, doc_->GetBoardHeight() * 2 / 5));
    const CPoint to = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * 3 / 5, doc_->GetBoardHeight() * 3 / 5));
    Command(ID_PLANES_ADD_RECTANGLE);
    Mouse(wxEVT_MOTION, from);
    board_->GetView().OnLButtonDown(from.x, from.y, {});  // a synthetic press holds no button
    Mouse(wxEVT_MOTION, to);
    Mouse(wxEVT_LEFT_UP, to);
    ASSERT_EQ(doc_->GetPlanes().size(), planesBefore_ + 1);
  }
  bool TitleMarked() const { return frame_->GetTitle().EndsWith("*]"); }
  bool TabMarked(CDesignWindow* window) const { return window->GetTitle().EndsWith("*"); }

  std::string path_;
  size_t planesBefore_ = 0;
};

TEST_F(ChangeMarkGuiTest, TitleAndTabFollowTheModifiedFlagAfterEveryCommand) {
  struct Row {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Row> rows = {
      {"Set Grid",
       [&] {
         PlayDialogs play([](wxDialog& d) {
           if (auto* grid = dynamic_cast<SetGridDlg*>(&d)) {
             grid->SizeX()->ChangeValue("0.5");
             grid->LeaveX();
             PressOk(*grid);
           }
         });
         Command(ID_SETTINGS_SET_GRID);
       }},
      {"Save", [&] { Command(ID_FILE_SAVE); }},
      {"a layer colour changed",
       [&] {
         Command(ID_BOARD_LAYER_TABLE);
         auto* table = dynamic_cast<CLayerTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kLayer));
         ASSERT_NE(table, nullptr);
         table->Grid()->m_chooseColour = [](COLORREF start, const COLORREF (&)[3]) -> std::optional<COLORREF> {
           return start ^ 0x203040;
         };
         table->Grid()->EditLayerColour(1, 0);
         table->Close();
       }},
      {"Save again", [&] { Command(ID_FILE_SAVE); }},
      {"Zoom All", [&] { Command(ID_VIEW_ZOOM_ALL); }},
      {"Save after zooming", [&] { Command(ID_FILE_SAVE); }},
      {"Import from Template that changes nothing",
       [&] {
         PlayDialogs play([](wxDialog& d) {
           auto* dlg = dynamic_cast<WxImportTemplateDlg*>(&d);
           if (!dlg) return;
           // Every box off: nothing is taken from the template.
           for (int id : {WxImportTemplateDlg::kIdAllData, WxImportTemplateDlg::kIdAllDefinitions}) {
             if (!dlg->Box(id)->GetValue()) ClickBox(dlg->Box(id));
             ClickBox(dlg->Box(id));
           }
           PressOk(*dlg);
         });
         Command(ID_BOARD_IMPORT_TEMPLATE);
       }},
      {"two parts placed", [&] { PlaceTwoDip8s(); }},
      {"Save after the edit", [&] { Command(ID_FILE_SAVE); }},
      {"Undo", [&] { Command(ID_EDIT_UNDO); }},
      {"Redo", [&] { Command(ID_EDIT_REDO); }},
      {"a plane drawn", [&] { DrawPlane(); }},
      {"Save after the plane", [&] { Command(ID_FILE_SAVE); }},
      // Each takes the saved design elsewhere: it is marked changed again.
      {"Undo of the plane",
       [&] {
         Command(ID_EDIT_UNDO);
         EXPECT_EQ(doc_->GetPlanes().size(), planesBefore_);
         EXPECT_TRUE(doc_->IsModified());
       }},
      {"Save after the undo", [&] { Command(ID_FILE_SAVE); }},
      {"Redo of the plane",
       [&] {
         Command(ID_EDIT_REDO);
         EXPECT_EQ(doc_->GetPlanes().size(), planesBefore_ + 1);
         EXPECT_TRUE(doc_->IsModified());
       }},
  };
  bool everMarked = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.run();
    Settle();
    everMarked = everMarked || doc_->IsModified();
    EXPECT_EQ(TabMarked(window_), doc_->IsModified()) << window_->GetTitle();
    EXPECT_EQ(TitleMarked(), doc_->IsModified()) << frame_->GetTitle();
  }
  EXPECT_TRUE(everMarked);
}

// Exit, Yes to the design in front, Cancel to another: the program stays, and the saved design's title says it is.
TEST_F(ChangeMarkGuiTest, ExitThatSavedOneDesignAndWasCancelledShowsItSaved) {
  CDesignWindow* front = window_;
  const std::string other = (temp_.Path() / "other.PCB").string();
  fs::copy_file(kCurrentDesign, other);
  ASSERT_NO_FATAL_FAILURE(OpenDesign(other));
  CDesignWindow* behind = window_;
  for (CDesignWindow* w : {front, behind}) w->GetDocument()->SetModified();
  front->Activate();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == front; }, 3000));
  Settle();
  ASSERT_TRUE(TitleMarked());
  // The designs are asked in their windows' order: the one in front, opened first, is saved; the other's question
  // is cancelled.
  ASSERT_EQ(frame_->GetDesignWindows().front(), front);
  shell_.answers = {IDYES, IDCANCEL};
  frame_->Close();
  Settle();
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u) << "the program ended";
  EXPECT_FALSE(front->GetDocument()->IsModified());
  EXPECT_FALSE(TabMarked(front)) << front->GetTitle();
  EXPECT_FALSE(TitleMarked()) << frame_->GetTitle();
  EXPECT_TRUE(TabMarked(behind)) << behind->GetTitle();
  shell_.answers.clear();
}

// A change, then Save: the file holds the change, so the minutes after write no backup of it (one would be offered
// as newer than the file at the next opening), and the design stays saved in its title and tab and for the close
// question.
TEST_F(ChangeMarkGuiTest, ABackupAfterASaveLeavesTheDesignSaved) {
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_bBackupsAutomatic = true;
  files.m_nBackupIntervalTime = 1;
  files.m_nBackupMaxFiles = 3;
  files.m_strBackupDirectory = (temp_.Path() / "backups").string();
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  ASSERT_TRUE(doc_->IsModified());
  Command(ID_FILE_SAVE);
  Settle();
  ASSERT_FALSE(doc_->IsModified());
  for (int minute = 0; minute < 3; ++minute) {
    MinuteTick();
    Settle();
  }
  EXPECT_FALSE(fs::exists(temp_.Path() / "backups" / "MARKS BAK 01.PCB")) << "a saved design was backed up";
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(TabMarked(window_)) << window_->GetTitle();
  EXPECT_FALSE(TitleMarked()) << frame_->GetTitle();
  const size_t asked = shell_.messages.size();
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 3000)) << "closing asked";
  EXPECT_EQ(shell_.messages.size(), asked);
}

}  // namespace change_mark_gui_test
