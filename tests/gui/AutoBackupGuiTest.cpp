// The automatic backups through the real frame: its own minute timer backs up every changed design, whichever is in
// front, and a design in the middle of an edit as soon as the edit ends; a design whose backup is newer than its
// file says so when it opens, and a design opened from a backup goes back into its own file only when asked to.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "platform/Profile.h"
#include "document/KyraxDoc.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "view/OpenDesigns.h"
#include "view/KyraxView.h"

namespace fs = std::filesystem;

namespace auto_backup_gui_test {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Bytes(CKyraxDoc& doc) {
  const std::vector<uint8_t> bytes = doc.StoreDesign();
  return std::string(bytes.begin(), bytes.end());
}

// The session's signals at their default for the object's span, as at a start from the desktop.
class TakenAsAtADesktopStart {
 public:
  TakenAsAtADesktopStart() {
    for (size_t i = 0; i < std::size(kSignals); ++i) saved_[i] = signal(kSignals[i], SIG_DFL);
  }
  ~TakenAsAtADesktopStart() {
    for (size_t i = 0; i < std::size(kSignals); ++i) signal(kSignals[i], saved_[i]);
  }
  TakenAsAtADesktopStart(const TakenAsAtADesktopStart&) = delete;
  TakenAsAtADesktopStart& operator=(const TakenAsAtADesktopStart&) = delete;

 private:
  static constexpr int kSignals[4] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
  sighandler_t saved_[4] = {};
};

class AutoBackupGuiTest : public DesignFilesFixture {
 protected:
  // The design a file holds, as a design opened from it stores itself (a design read back is stored tidied).
  std::string DesignIn(const std::string& path) {
    DocEnvironment env = env_;
    env.frame = nullptr;
    CKyraxDoc doc(env);
    EXPECT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(path))) << path;
    return Bytes(doc);
  }
  // The same for a design's bytes.
  std::string DesignOf(const std::string& bytes) {
    const std::string path = temp_.File("STORED.PCB");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return DesignIn(path);
  }
  void SetUp() override {
    DesignFilesFixture::SetUp();
    AutomaticBackups();
  }
  // Automatic backups into the test's folder, up to three a design.
  void AutomaticBackups() {
    CConfigFiles& files = frame_->m_pConfig->m_files;
    files.m_bBackupsAutomatic = true;
    files.m_nBackupIntervalTime = 1;  // written at the second minute after a change
    files.m_nBackupMaxFiles = 3;
    files.m_strBackupDirectory = Backups().string();
  }
  fs::path Backups() const { return temp_.Path() / "backups"; }
  fs::path Backup(const std::string& title, int n = 1) const {
    return Backups() / (title + " BAK 0" + std::to_string(n) + ".PCB");
  }
  // A copy of the test design under this name in the test's folder.
  std::string Design(const std::string& title) {
    const std::string path = temp_.File(title + ".PCB");
    if (!fs::exists(path)) fs::copy_file(kCurrentDesign, path);
    return path;
  }
  CDesignWindow* Open(const std::string& path) {
    CKyraxDoc* doc = frame_->OpenDocumentFile(path);
    EXPECT_NE(doc, nullptr) << path;
    Settle();
    return frame_->GetActiveDesignWindow();
  }
  void BringToFront(CDesignWindow* window) {
    window->Activate();
    frame_->DesignWindowActivated(window);
    Settle();
    ASSERT_EQ(frame_->GetActiveDesignWindow(), window);
  }
  // The design file as saved some time ago: what is written now is newer.
  std::string OldDesign(const std::string& title) {
    const std::string path = Design(title);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return path;
  }
  // The backup's time set back: a later backup is newer whatever the clock's grain.
  void Age(const fs::path& backup, int minutes) {
    fs::last_write_time(backup, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  }
  // The design dropped as a killed program leaves it: nothing saved, nothing asked.
  void Drop(CDesignWindow* window) {
    window->GetDocument()->MarkSaved();
    window->Close(true);
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
  // The program killed: the frame goes with its designs, with no close and no question.
  void Crash() {
    modal_.frame = nullptr;
    frame_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); });
    frame_ = nullptr;
  }
  // The program started again on the same settings and recent files.
  void Start() {
    MakeFrame();
    modal_.frame = frame_;
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    appTarget_ = CommandTarget();
    files_->RegisterCommands(appTarget_);
    AutomaticBackups();
  }
  // A change made as the user makes it, in the design in front.
  void Change() { ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE)); }
  void Minutes(int n) {
    for (int i = 0; i < n; ++i) MinuteTick();
    Settle();
  }
};

// Two changed designs and one as it was opened: the minutes of the frame's timer back up both changed ones, the one
// behind as well as the one in front, each holding its own changes; the unchanged one gets no backup.
TEST_F(AutoBackupGuiTest, EveryChangedDesignIsBackedUpWhicheverIsInFront) {
  CDesignWindow* first = Open(Design("FIRST"));
  CDesignWindow* second = Open(Design("SECOND"));
  CDesignWindow* third = Open(Design("THIRD"));
  BringToFront(second);
  Change();
  BringToFront(first);
  Change();
  Change();
  BringToFront(third);
  Minutes(3);

  for (CDesignWindow* window : {first, second}) {
    CKyraxDoc& doc = *window->GetDocument();
    SCOPED_TRACE(doc.GetPathName().Bytes());
    const fs::path backup = Backup(doc.GetDesignFileName().Bytes());
    ASSERT_TRUE(fs::exists(backup)) << "no backup";
    EXPECT_TRUE(ReadBytes(backup) == Bytes(doc)) << "the backup holds another state of the design";
    EXPECT_TRUE(doc.IsModified()) << "a backup is no save";
    EXPECT_FALSE(fs::exists(Backup(doc.GetDesignFileName().Bytes(), 2))) << "backed up twice for one change";
  }
  EXPECT_FALSE(fs::exists(Backup("THIRD")));
  EXPECT_EQ(modal_.messages.size(), 0u);
}

// A design saved after its change holds nothing its file lacks: the minutes write no backup, so that its next
// opening does not offer one as newer than the file. A design changed again after the save gets its backup.
TEST_F(AutoBackupGuiTest, ADesignSavedAfterItsChangeGetsNoBackup) {
  CDesignWindow* saved = Open(Design("SAVED"));
  Change();
  ASSERT_TRUE(saved->GetDocument()->OnSaveDocument(PathName::FromDesktop(saved->GetDocument()->GetPathName().Bytes())));
  Minutes(3);
  EXPECT_FALSE(fs::exists(Backup("SAVED")));
  Change();
  Minutes(3);
  EXPECT_TRUE(fs::exists(Backup("SAVED")));
  EXPECT_EQ(modal_.messages.size(), 0u);
}

// A command that runs behind its progress window (a fill, the router, an output job) works on its design between
// pumped events: the minutes that pass meanwhile write no backup and a close of the program waits; the backup is
// written once the command has ended.
TEST_F(AutoBackupGuiTest, ACommandBehindItsProgressWindowHoldsBackupAndCloseUntilItEnds) {
  Open(Design("LONG"));
  Change();
  {
    WxProgressWindow progress([] {});
    const auto pump = [] { RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000); };
    for (int i = 0; i < 3; ++i) MinuteTick();
    pump();
    EXPECT_FALSE(fs::exists(Backup("LONG"))) << "backed up in the middle of a command";
    EXPECT_FALSE(frame_->Close(false)) << "the program closed in the middle of a command";
    pump();
    EXPECT_FALSE(frame_->IsBeingDeleted());
  }
  Settle();
  EXPECT_TRUE(fs::exists(Backup("LONG"))) << "the backup due was not written when the command ended";
}

// A backup that falls due while the design is in the middle of an edit waits for its end, and is written then,
// not a minute later: a part following the pointer in the design in front, a modal dialog over a design behind.
TEST_F(AutoBackupGuiTest, ADesignInTheMiddleOfAnEditIsBackedUpWhenTheEditEnds) {
  LoadShapeLibrary(StarterLibrary());
  CDesignWindow* behind = Open(Design("BEHIND"));
  Change();
  CDesignWindow* front = Open(Design("FRONT"));
  Change();
  window_ = front;
  doc_ = front->GetDocument();
  board_ = front->GetBoardView();
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  Mouse(wxEVT_MOTION, doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 2)));
  ASSERT_TRUE(router_.Send(ID_COMP_ADD));
  ASSERT_TRUE(doc_->IsEditState(2)) << "the part does not follow the mouse";

  // A modal dialog is up while the minutes pass: neither design is written.
  wxDialog dialog(frame_, wxID_ANY, "Board Properties");
  bool writtenInDialog = true;
  dialog.CallAfter([&] {
    MinuteTick();
    MinuteTick();
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
    writtenInDialog = fs::exists(Backup("BEHIND")) || fs::exists(Backup("FRONT"));
    dialog.EndModal(wxID_CANCEL);
  });
  dialog.ShowModal();
  EXPECT_FALSE(writtenInDialog) << "a design was written while a dialog was up";

  // The dialog closed: both are written at once, the one in front without the part that follows the pointer; the
  // part stays at the pointer.
  EXPECT_TRUE(RunEventsUntil([&] { return fs::exists(Backup("BEHIND")); }, 5000)) << "the backup waits a minute more";
  EXPECT_TRUE(ReadBytes(Backup("BEHIND")) == Bytes(*behind->GetDocument()));
  EXPECT_TRUE(RunEventsUntil([&] { return fs::exists(Backup("FRONT")); }, 5000)) << "the backup waits a minute more";
  EXPECT_TRUE(doc_->IsEditState(2)) << "the backup put the part down";
  KeyDown(WXK_ESCAPE);
  ASSERT_TRUE(doc_->IsEditState(1));
  EXPECT_TRUE(DesignIn(Backup("FRONT").string()) == DesignOf(Bytes(*doc_))) << "the backup holds the part";
}

// No to saving the changes, at File/Close or at the program's Exit, throws them away on purpose: the next open of the
// design offers none of the backups written of them, and keeps none aside, however often it is done. The backups
// stay for File/Open Backup.
TEST_F(AutoBackupGuiTest, ChangesThrownAwayAtTheCloseAreNotOfferedBackAtTheNextOpen) {
  for (const bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "Exit" : "File/Close");
    const std::string title = exit ? "EXITED" : "CLOSED";
    const std::string path = OldDesign(title);
    for (int round = 0; round < 2; ++round) {
      CDesignWindow* window = Open(path);
      EXPECT_TRUE(modal_.messages.empty()) << "offered at the open: " << modal_.messages[0].text;
      EXPECT_EQ(window->GetDocument()->GetPathName().Bytes(), fs::absolute(path).string());
      Change();
      Minutes(2);
      Change();
      Minutes(2);
      ASSERT_TRUE(fs::exists(Backup(title, 2)));
      Change();
      modal_.answers = {IDNO};
      if (exit) {
        CMainFrame* closing = frame_;
        ASSERT_TRUE(frame_->Close());
        RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(closing); });
        frame_ = nullptr;
        ASSERT_NO_FATAL_FAILURE(Start());
      } else {
        Command(ID_FILE_CLOSE);
        ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
      }
      ASSERT_EQ(modal_.messages.size(), 1u);
      EXPECT_NE(modal_.messages[0].text.find("Save changes"), std::string::npos) << modal_.messages[0].text;
      modal_.messages.clear();
    }
    Open(path);
    EXPECT_TRUE(modal_.messages.empty()) << "offered at the open: " << modal_.messages[0].text;
    EXPECT_TRUE(fs::exists(Backup(title, 2))) << "the backups are gone";
    for (const auto& entry : fs::directory_iterator(Backups()))
      EXPECT_EQ(entry.path().filename().string().find("KEPT"), std::string::npos) << entry.path();
    for (CDesignWindow* window : frame_->GetDesignWindows()) Drop(window);
  }
}

// Changes taken back by Undo to where the design was saved, then a close that goes ahead without a question (File/
// Close, Exit, a close nobody may refuse): the design is as its file holds it, and its next open offers none of the
// backups written of the undone changes; they stay for File/Open Backup. A backup a fault kept aside stays offered,
// as the fault's box promised.
TEST_F(AutoBackupGuiTest, ADesignUndoneToItsSavedStateLeavesNoBackupOfferedAsLostWork) {
  struct Case {
    const char* title;
    enum { kClose, kExit, kUnasked } how;
    bool fault;
  };
  for (const Case& c : {Case{"UNDONE_CLOSE", Case::kClose, false}, Case{"UNDONE_EXIT", Case::kExit, false},
                        Case{"UNDONE_ENDED", Case::kUnasked, false}, Case{"UNDONE_FAULT", Case::kExit, true}}) {
    SCOPED_TRACE(c.title);
    const std::string path = OldDesign(c.title);
    CDesignWindow* window = Open(path);
    Change();
    Minutes(2);
    Change();
    Minutes(2);
    ASSERT_TRUE(fs::exists(Backup(c.title, 2)));
    std::string kept;
    if (c.fault) {
      Change();
      const std::vector<std::string> written = frame_->BackUpChangedDesignsNow(true);
      ASSERT_EQ(written.size(), 1u);
      kept = written[0];
    }
    for (int i = 0; i < (c.fault ? 3 : 2); ++i) Command(ID_EDIT_UNDO);
    Settle();
    ASSERT_FALSE(window->GetDocument()->IsModified()) << "Undo did not take the design back to its file";
    if (c.how == Case::kClose) {
      Command(ID_FILE_CLOSE);
      ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
    } else {
      CMainFrame* closing = frame_;
      bool gone = false;
      closing->Bind(wxEVT_DESTROY, [&gone, closing](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == closing) gone = true;
        event.Skip();
      });
      if (c.how == Case::kExit)
        ASSERT_TRUE(frame_->Close());
      else
        frame_->CloseUnasked();
      ASSERT_TRUE(RunEventsUntil([&] { return gone; }, 10000));
      frame_ = nullptr;
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    EXPECT_TRUE(modal_.messages.empty()) << "asked at the close: " << modal_.messages[0].text;
    modal_.messages.clear();
    modal_.answers = {IDNO};
    Open(path);
    if (c.fault) {
      ASSERT_EQ(modal_.messages.size(), 1u) << "the backup the fault kept is no longer offered";
      EXPECT_NE(modal_.messages[0].text.find(kept), std::string::npos) << modal_.messages[0].text;
    } else {
      EXPECT_TRUE(modal_.messages.empty()) << "offered at the open: " << modal_.messages[0].text;
    }
    EXPECT_TRUE(fs::exists(Backup(c.title, 2))) << "the backups are gone";
    modal_.messages.clear();
    for (CDesignWindow* open : frame_->GetDesignWindows()) Drop(open);
  }
}

// Exit, No for the first changed design and Cancel for the second: the program goes on with both, and the first one's
// changes are still offered after a crash; nothing was thrown away.
TEST_F(AutoBackupGuiTest, ANoFollowedByACancelAtExitThrowsNothingAway) {
  const std::string first = OldDesign("FIRST"), second = OldDesign("SECOND");
  for (const std::string& path : {first, second}) {
    BringToFront(Open(path));
    Change();
  }
  Minutes(2);
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u);
  const std::string asked = frame_->GetDesignWindows()[0]->GetDocument()->GetPathName().Bytes();
  const std::string title = fs::path(asked).stem().string();
  ASSERT_TRUE(fs::exists(Backup(title)));
  modal_.answers = {IDNO, IDCANCEL};
  frame_->Close();
  Settle();
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u) << "the Cancel did not keep the program running";
  EXPECT_GT(fs::last_write_time(Backup(title)), fs::last_write_time(asked))
      << "the backup of the design answered No no longer counts as newer work";
  modal_.messages.clear();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->GetDocument()->MarkSaved();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
  EXPECT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
}

// A track run under way or a new part at the pointer may be held for long: the backup due is written all the same,
// holding the design as Escape leaves it, and the edit goes on as it was. What the edit makes is backed up as soon
// as it ends.
TEST_F(AutoBackupGuiTest, ADesignHeldInAnEditIsBackedUpAsEscapeLeavesIt) {
  LoadShapeLibrary(StarterLibrary());
  struct Case {
    const char* title;
    unsigned tool;
  };
  for (const Case& c : {Case{"RUN", ID_TRACKS_ADD}, Case{"PART", ID_COMP_ADD}}) {
    SCOPED_TRACE(c.title);
    CDesignWindow* window = Open(Design(c.title));
    window_ = window;
    doc_ = window->GetDocument();
    board_ = window->GetBoardView();
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
    Change();
    const std::string beforeEdit = Bytes(*doc_);
    const CPoint at = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 3, doc_->GetBoardHeight() / 3));
    const CPoint later = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 2));
    Mouse(wxEVT_MOTION, at);
    ASSERT_TRUE(router_.Send(c.tool));
    if (c.tool == ID_TRACKS_ADD) Click(at);
    Mouse(wxEVT_MOTION, later);
    ASSERT_TRUE(doc_->HoldsAnEditStep()) << "no edit held";
    doc_->m_bActivity = false;  // the user has gone away: no editing time counts
    const std::string held = Bytes(*doc_);
    ASSERT_NE(held, beforeEdit);

    Minutes(2);
    ASSERT_TRUE(fs::exists(Backup(c.title))) << "no backup while the edit is held";
    EXPECT_TRUE(DesignIn(Backup(c.title).string()) == DesignOf(beforeEdit))
        << "the backup holds what the edit holds";
    EXPECT_TRUE(doc_->HoldsAnEditStep()) << "the backup ended the edit";
    EXPECT_TRUE(Bytes(*doc_) == held) << "the backup changed the edit";
    // Minutes more while it is held write the same design no more.
    Minutes(3);
    EXPECT_FALSE(fs::exists(Backup(c.title, 2))) << "the same design written again";

    // The edit ends where the user ends it, and its backup follows at once.
    Click(later);
    KeyDown(WXK_ESCAPE);
    if (c.tool == ID_TRACKS_ADD) KeyDown(WXK_ESCAPE);
    Settle();
    ASSERT_TRUE(doc_->IsAtRest());
    EXPECT_TRUE(RunEventsUntil([&] { return fs::exists(Backup(c.title, 2)); }, 5000)) << "the edit's backup waits";
    EXPECT_TRUE(ReadBytes(Backup(c.title, 2)) == Bytes(*doc_));
  }
}

// The desktop ends the session (SIGTERM at a logout or shutdown, SIGHUP as the terminal goes, SIGINT for Ctrl+C,
// SIGQUIT for Ctrl+\): the program closes as at a close nobody may refuse, from whichever event loop runs. Nothing is
// asked; a modal dialog up or a command behind its progress window is cancelled first. Every changed design is backed
// up with its latest change at once, before anything can hold the program up (a command that does not see its
// cancel), so that a kill meanwhile loses nothing; the next start offers each.
TEST_F(AutoBackupGuiTest, TheSignalsThatEndASessionBackUpEveryChangedDesignAndTheNextStartOffersThem) {
  // As a program started from the desktop has them, whatever the run of the tests was started with: a signal ignored
  // at the start stays ignored.
  const TakenAsAtADesktopStart desktop;
  struct Case {
    int signal;
    const char* holding;
  };
  int round = 0;
  for (const Case& c : {Case{SIGTERM, "nothing"}, Case{SIGHUP, "a modal dialog"}, Case{SIGINT, "a progress window"},
                        Case{SIGTERM, "a message box"}, Case{SIGQUIT, "a command that does not end"}}) {
    SCOPED_TRACE(c.holding);
    ++round;
    std::vector<std::string> changed;
    std::vector<std::string> changes;
    for (const char* name : {"ONE", "TWO", "THREE"}) {
      changed.push_back(OldDesign(name + std::to_string(round)));
      Open(changed.back());
      Change();
      changes.push_back(Bytes(*frame_->GetActiveDesignWindow()->GetDocument()));
    }
    Open(OldDesign("CALM" + std::to_string(round)));
    frame_->EndOnSignals();
    CMainFrame* closing = frame_;
    bool gone = false;
    closing->Bind(wxEVT_DESTROY, [&gone, closing](wxWindowDestroyEvent& event) {
      if (event.GetEventObject() == closing) gone = true;
      event.Skip();
    });
    const auto end = [&c] { kill(getpid(), c.signal); };
    const auto allBackedUp = [&] {
      for (const std::string& design : changed)
        if (CKyraxDoc::NewerBackupOfFile(design, Backups().string()).empty()) return false;
      return true;
    };
    if (std::string(c.holding) == "a command that does not end") {
      // It never looks at its cancel; the program stays up as long as it runs, and its designs are kept meanwhile.
      WxProgressWindow progress([] {});
      end();
      EXPECT_TRUE(RunEventsUntil(allBackedUp, 5000)) << "the designs wait for the command to end";
      EXPECT_FALSE(gone) << "closed under a running command";
    } else if (std::string(c.holding) == "a message box") {
      // The window system's own box, in its own loop.
      wxMessageDialog box(frame_, "Save changes?", "Kyrax PCB", wxYES_NO | wxCANCEL);
      box.CallAfter(end);
      EXPECT_NE(box.ShowModal(), wxID_YES);
    } else if (c.signal == SIGHUP) {
      wxDialog dialog(frame_, wxID_ANY, "Board Properties");
      dialog.CallAfter(end);
      EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    } else if (c.signal == SIGINT) {
      bool cancelled = false;
      WxProgressWindow progress([&cancelled] { cancelled = true; });
      end();
      // The command pumps until it sees its cancel.
      EXPECT_TRUE(RunEventsUntil([&] { return cancelled; }, 5000)) << "the command was not cancelled";
      EXPECT_FALSE(gone) << "closed under a running command";
    } else {
      end();
    }
    ASSERT_TRUE(RunEventsUntil([&] { return gone; }, 10000)) << "the program did not end";
    frame_ = nullptr;
    modal_.frame = nullptr;
    EXPECT_TRUE(modal_.messages.empty()) << "asked at the end of a session: " << modal_.messages[0].text;
    for (size_t i = 0; i < changed.size(); ++i) {
      const std::string backup = CKyraxDoc::NewerBackupOfFile(changed[i], Backups().string());
      ASSERT_FALSE(backup.empty()) << changed[i];
      EXPECT_TRUE(ReadBytes(backup) == changes[i]) << backup << " lacks the design's last change";
    }

    ASSERT_NO_FATAL_FAILURE(Start());
    modal_.choiceAnswers = {std::vector<size_t>{}};
    EXPECT_EQ(files_->OpenDesignsOfACrash(ReadOpenDesigns(profile_)), changed);
    modal_.messages.clear();
  }
}

// A design left with a band selection up (a selection rotated with F2, say) holds nothing half-done: its backup is
// written when it falls due, not only after Escape.
TEST_F(AutoBackupGuiTest, ADesignLeftWithASelectionUpIsBackedUp) {
  CDesignWindow* window = Open(Design("SELECTED"));
  window_ = window;
  doc_ = window->GetDocument();
  board_ = window->GetBoardView();
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  ASSERT_TRUE(router_.Send(CKyraxDoc::kToolSelect));
  // The band over the whole board: the press as the view takes it (a synthetic press has no held button), the
  // drag and release as the window gets them.
  const wxSize size = board_->GetClientSize();
  Mouse(wxEVT_MOTION, CPoint(2, 2));
  board_->GetView().OnLButtonDown(2, 2, {});
  Mouse(wxEVT_MOTION, CPoint(size.x - 2, size.y - 2));
  Mouse(wxEVT_LEFT_UP, CPoint(size.x - 2, size.y - 2));
  ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditSelected));
  ASSERT_GT(doc_->GetSelCount(), 0);
  KeyDown(WXK_F2);
  Settle();
  ASSERT_TRUE(doc_->IsModified()) << "F2 turned nothing";
  ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditSelected));
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("SELECTED"))) << "the backup waits for the selection to go";
  EXPECT_TRUE(ReadBytes(Backup("SELECTED")) == Bytes(*doc_)) << "the backup holds another state of the design";
  EXPECT_TRUE(doc_->IsEditState(CKyraxView::kEditSelected)) << "the backup took the selection down";
}

// The editing time counts for the design in front alone; the backup minutes for every changed design.
TEST_F(AutoBackupGuiTest, EditingTimeCountsInFrontOnlyBackupMinutesForEveryDesign) {
  CDesignWindow* behind = Open(Design("BEHIND"));
  Change();
  CDesignWindow* front = Open(Design("FRONT"));
  Change();
  CKyraxDoc& a = *behind->GetDocument();
  CKyraxDoc& b = *front->GetDocument();
  frame_->m_pConfig->m_files.m_nBackupIntervalTime = 60;
  a.m_bActivity = b.m_bActivity = true;
  const int timeA = a.m_nEditTime, timeB = b.m_nEditTime;
  const int minutesA = a.m_nBackupMinutes, minutesB = b.m_nBackupMinutes;
  Minutes(2);
  EXPECT_EQ(b.m_nEditTime, timeB + 2 * 60000);
  EXPECT_EQ(a.m_nEditTime, timeA) << "the design behind counts editing time";
  EXPECT_EQ(a.m_nBackupMinutes, minutesA + 2);
  EXPECT_EQ(b.m_nBackupMinutes, minutesB + 2);
}

// After a crash: the design's file as last saved, its backup newer. Opening the design says so, naming the backup;
// yes opens the backup in its place. No opens the design file, and a design saved after its backup asks nothing.
TEST_F(AutoBackupGuiTest, OpeningADesignWhoseBackupIsNewerSaysSoAndOffersIt) {
  const std::string path = Design("CRASHED");
  const std::string saved = ReadBytes(path);
  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("CRASHED")));
  const std::string backedUp = ReadBytes(Backup("CRASHED"));
  ASSERT_TRUE(backedUp != saved);
  window->GetDocument()->MarkSaved();  // as a killed program leaves it: nothing more saved
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));

  struct Case {
    const char* what;
    int answer;
    bool opensBackup;
  };
  // Declined, the backup stays aside under the name the question gives, and is offered again.
  std::string offered = Backup("CRASHED").string();
  const std::string kept = CKyraxDoc::KeptBackupName(Backups().string(), "CRASHED", 1);
  for (const Case& c : {Case{"no", IDNO, false}, Case{"yes", IDYES, true}}) {
    SCOPED_TRACE(c.what);
    modal_.messages.clear();
    modal_.answers = {c.answer};
    history_.AddFileToHistory(wxString::FromUTF8(path));
    Command(ID_FILE_MRU_FILE1);
    Settle();
    ASSERT_EQ(modal_.messages.size(), 1u);
    const std::string& text = modal_.messages[0].text;
    EXPECT_NE(text.find(offered), std::string::npos) << text;
    EXPECT_NE(text.find("File/Open Backup"), std::string::npos) << text;
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    CKyraxDoc& doc = *frame_->GetActiveDocument();
    EXPECT_EQ(doc.GetPathName().Bytes(), c.opensBackup ? offered : path);
    if (c.opensBackup) {
      EXPECT_TRUE(Bytes(doc) == DesignIn(offered)) << "not the backup's design";
    } else {
      EXPECT_NE(text.find(kept), std::string::npos) << text;
      ASSERT_TRUE(fs::exists(kept));
      EXPECT_TRUE(ReadBytes(kept) == backedUp);
      offered = kept;
    }
    EXPECT_EQ(doc.GetBackupOf().Bytes(), c.opensBackup ? fs::absolute(path).string() : "");
    EXPECT_TRUE(ReadBytes(path) == saved) << "the design file was written by the open";
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }

  // Saved after its backup: nothing to say.
  fs::last_write_time(path, fs::last_write_time(offered) + std::chrono::seconds(1));
  modal_.messages.clear();
  Open(path);
  EXPECT_EQ(modal_.messages.size(), 0u) << modal_.messages[0].text;
}

// Work saved under a new name (Save As) is saved: the backups the design made under its old name hold what the new
// file holds, and the old file's next open offers none of them as changes never saved. They stay for File/Open
// Backup. So too for a design opened from its backup after a crash and saved under another name.
TEST_F(AutoBackupGuiTest, WorkSavedUnderANewNameIsNotOfferedAsLostWorkOfTheOldFile) {
  for (const bool fromBackup : {false, true}) {
    SCOPED_TRACE(fromBackup ? "opened from its backup" : "opened from its file");
    const std::string title = fromBackup ? "RESTORED" : "RENAMED";
    const std::string path = OldDesign(title);
    const std::string saved = ReadBytes(path);
    if (fromBackup) {
      // A crash left a backup newer than the file; the user opens it.
      CDesignWindow* window = Open(path);
      Change();
      Minutes(2);
      ASSERT_TRUE(fs::exists(Backup(title)));
      Drop(window);
      modal_.messages.clear();
      modal_.answers = {IDYES};
      Open(path);
      ASSERT_EQ(modal_.messages.size(), 1u);
      ASSERT_EQ(frame_->GetActiveDocument()->GetBackupOf().Bytes(), fs::absolute(path).string());
      modal_.messages.clear();
    } else {
      Open(path);
      EXPECT_TRUE(modal_.messages.empty()) << modal_.messages[0].text;
    }
    Change();
    Minutes(2);
    Change();
    Minutes(2);
    ASSERT_TRUE(fs::exists(Backup(title, 2)));
    const std::string renamed = temp_.File(title + " v2.PCB");
    modal_.fileAnswers.push_back(renamed);
    Command(ID_FILE_SAVE_AS);
    CKyraxDoc* doc = frame_->GetActiveDocument();
    ASSERT_EQ(doc->GetPathName().Bytes(), renamed);
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(ReadBytes(path) == saved) << "the old file was written";
    // Changed again under its new name: its backups are the new file's, and the old file still has nothing to offer.
    Change();
    Minutes(2);
    ASSERT_TRUE(fs::exists(Backup(title + " V2")));
    Drop(frame_->GetActiveDesignWindow());

    modal_.messages.clear();
    Open(path);
    EXPECT_TRUE(modal_.messages.empty()) << "offered at the open of the old file: " << modal_.messages[0].text;
    EXPECT_TRUE(fs::exists(Backup(title, 2))) << "the backups are gone";
    Drop(frame_->GetActiveDesignWindow());
    // The new file offers its own newer backup, as after any crash.
    modal_.answers = {IDNO};
    Open(renamed);
    ASSERT_EQ(modal_.messages.size(), 1u);
    EXPECT_NE(modal_.messages[0].text.find(Backup(title + " V2").string()), std::string::npos) << modal_.messages[0].text;
    modal_.messages.clear();
    Drop(frame_->GetActiveDesignWindow());
  }
}

// A run whose backup folder was not there at its start (a drive mounted later) backs up into the fallback folder; the
// next run, with the folder back, still finds those backups: the open offers the newest, and a close with nothing
// changed dates them back as it does in the folder set.
TEST_F(AutoBackupGuiTest, BackupsWrittenIntoTheFallbackFolderAreFoundOnceTheFolderIsBack) {
  const std::string path = Design("AWAY");
  const std::string drive = (temp_.Path() / "usb" / "backups").string();
  ConfigFolders folders;
  folders.userData = (temp_.Path() / "C").string();
  folders.programFolder = folders.userData;
  MemoryProfile profile;
  profile.WriteString("Files", "Backup Directory", drive);
  profile.WriteString("Files", "Backups Automatic", "TRUE");
  profile.WriteString("Files", "Backup Interval Time", "1");
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.Load(profile, folders);
  const fs::path fallback = fs::path(folders.userData) / "TEMP";
  ASSERT_EQ(files.m_strBackupDirectory, fallback.string());

  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  const fs::path written = fallback / "AWAY BAK 01.PCB";
  ASSERT_TRUE(fs::exists(written));
  window->GetDocument()->MarkSaved();  // as a killed program leaves it
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));

  fs::create_directories(drive);
  files.Load(profile, folders);
  ASSERT_EQ(files.m_strBackupDirectory, drive);
  modal_.messages.clear();
  modal_.answers = {IDNO};
  Open(path);
  ASSERT_EQ(modal_.messages.size(), 1u) << "the backup in the fallback folder was not offered";
  EXPECT_NE(modal_.messages[0].text.find((fallback / "AWAY BAK").string()), std::string::npos)
      << modal_.messages[0].text;

  // Declined and closed unchanged: the next open has nothing to offer from either folder.
  frame_->GetActiveDesignWindow()->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  fs::last_write_time(path, fs::last_write_time(fallback / "AWAY BAK KEPT1.PCB") + std::chrono::seconds(1));
  modal_.messages.clear();
  Open(path);
  EXPECT_TRUE(modal_.messages.empty()) << modal_.messages[0].text;
}

// A design opened from its backup (by File/Open Backup, or from the question at the open) is saved into its own
// design file only when Save's question is answered yes; no chooses a name (offered the design file's); cancel
// writes nothing. The backup itself is never written as if it were the design.
TEST_F(AutoBackupGuiTest, SaveOfADesignOpenedFromItsBackupAsksBeforeWritingItsFile) {
  const std::string path = Design("RESTORE");
  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("RESTORE")));
  const std::string backedUp = ReadBytes(Backup("RESTORE"));
  window->GetDocument()->MarkSaved();
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  const std::string saved = ReadBytes(path);
  const std::string other = temp_.File("other name.PCB");

  struct Case {
    const char* what;
    int answer;
    std::string writes;  // the file Save writes, "" for none
  };
  const Case cases[] = {
      {"yes", IDYES, path},
      {"no, then a name", IDNO, other},
      {"no, then no name", IDNO, ""},
      {"cancel", IDCANCEL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << saved;
    fs::remove(other);
    modal_.fileRequests.clear();
    modal_.fileAnswers = {Backup("RESTORE").string()};
    Command(ID_FILE_OPEN_BACKUP_FRAME);
    Settle();
    CKyraxDoc& doc = *frame_->GetActiveDocument();
    ASSERT_EQ(doc.GetPathName().Bytes(), Backup("RESTORE").string());

    modal_.messages.clear();
    modal_.answers = {c.answer};
    if (c.writes == other) modal_.fileAnswers = {other};
    Command(ID_FILE_SAVE);
    Settle();
    ASSERT_FALSE(modal_.messages.empty());
    EXPECT_NE(modal_.messages[0].text.find(path), std::string::npos) << "the design file is not named";
    if (c.answer == IDNO) {
      ASSERT_EQ(modal_.fileRequests.size(), 2u) << "no name chosen";
      EXPECT_EQ(modal_.fileRequests[1].initialPath.Bytes(), fs::absolute(path).string());
      // Offered the design file it declined, the user is asked again before it is replaced.
      EXPECT_TRUE(modal_.fileRequests[1].overwritePrompt);
    }
    EXPECT_TRUE(ReadBytes(Backup("RESTORE")) == backedUp) << "the backup was written as the design";
    if (c.writes == path) {
      EXPECT_TRUE(ReadBytes(path) == Bytes(doc)) << "not the design";
      EXPECT_TRUE(ReadBytes(path) != saved) << "not written";
    } else {
      EXPECT_TRUE(ReadBytes(path) == saved) << "the design file was written";
    }
    EXPECT_EQ(fs::exists(other), c.writes == other);
    if (c.writes == other) {
      EXPECT_TRUE(ReadBytes(other) == Bytes(doc)) << "not the design";
    }
    if (!c.writes.empty()) {
      EXPECT_EQ(doc.GetPathName().Bytes(), c.writes);
      EXPECT_EQ(doc.GetBackupOf().Bytes(), "") << "still taken for a backup";
    } else {
      EXPECT_EQ(doc.GetPathName().Bytes(), Backup("RESTORE").string());
    }
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// A design opened from its backup is not what its design file holds: whichever way it opens, it comes up marked
// changed, in its tab and the frame's title, so that closing it asks. No closes it and loses nothing else: the
// backup and the design file stay as they were.
TEST_F(AutoBackupGuiTest, ADesignOpenedFromItsBackupIsMarkedChangedAndItsCloseAsks) {
  const std::string path = Design("RECOVER");
  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("RECOVER")));
  window->GetDocument()->MarkSaved();  // as a killed program leaves it
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  fs::last_write_time(path, fs::last_write_time(Backup("RECOVER")) - std::chrono::hours(1));
  const std::string saved = ReadBytes(path);
  const std::string backedUp = ReadBytes(Backup("RECOVER"));

  enum class Way { OfferedAtOpen, FrameOpenBackup, DesignOpenBackup };
  for (const Way way : {Way::OfferedAtOpen, Way::FrameOpenBackup, Way::DesignOpenBackup}) {
    SCOPED_TRACE(static_cast<int>(way));
    modal_.messages.clear();
    switch (way) {
      case Way::OfferedAtOpen:
        modal_.answers = {IDYES};
        history_.AddFileToHistory(wxString::FromUTF8(path));
        Command(ID_FILE_MRU_FILE1);
        break;
      case Way::FrameOpenBackup:
        modal_.fileAnswers = {Backup("RECOVER").string()};
        Command(ID_FILE_OPEN_BACKUP_FRAME);
        break;
      case Way::DesignOpenBackup:
        Open(Design("OTHER"));
        modal_.fileAnswers = {Backup("RECOVER").string()};
        Command(ID_FILE_OPEN_BACKUP);
        break;
    }
    Settle();
    CDesignWindow* restored = frame_->GetActiveDesignWindow();
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->GetDocument()->GetPathName().Bytes(), Backup("RECOVER").string());
    EXPECT_TRUE(restored->GetDocument()->IsModified());
    EXPECT_TRUE(restored->GetTitle().EndsWith("*")) << restored->GetTitle();
    EXPECT_TRUE(frame_->GetTitle().EndsWith("*]")) << frame_->GetTitle();

    modal_.messages.clear();
    modal_.answers = {IDNO};
    restored->Close();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return frame_->FindDesignWindowOfFile(Backup("RECOVER").string(), nullptr) == nullptr; }, 5000))
        << "the close was refused";
    ASSERT_EQ(modal_.messages.size(), 1u);
    EXPECT_EQ(modal_.messages[0].text.rfind("Save changes to", 0), 0u) << modal_.messages[0].text;
    EXPECT_TRUE(ReadBytes(Backup("RECOVER")) == backedUp) << "the backup was written";
    EXPECT_TRUE(ReadBytes(path) == saved) << "the design file was written";
    for (CDesignWindow* open : frame_->GetDesignWindows()) open->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// Netlist Load backs the design up before it reads the netlist, so that the design as it was can be had again. A
// design with no unsaved change has that in its file already: its backup is no newer work. A design changed before
// the load has its change only in that backup, which File/Open Backup opens; closed with No to saving, that change
// was thrown away on purpose, and the next open of the design offers neither backup.
TEST_F(AutoBackupGuiTest, TheBackupBeforeANetlistLoadHoldsTheDesignAsItWasAndANoOffersItNot) {
  LoadShapeLibrary(StarterLibrary());
  const std::string netlist = temp_.File("parts.NET");
  std::ofstream(netlist, std::ios::binary) << "[\nU91\nDIP-8\nNE555\n]\n[\nU92\nDIP-8\nNE555\n]\n(\nOUT\nU91-3\nU92-2\n)\n";
  for (const bool changedBefore : {false, true}) {
    SCOPED_TRACE(changedBefore ? "changed before the load" : "as saved before the load");
    const std::string title = changedBefore ? "CHANGED" : "UNCHANGED";
    const std::string path = Design(title);
    // The design file as saved some time ago.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    CDesignWindow* window = Open(path);
    if (changedBefore) Change();
    const std::string before = Bytes(*window->GetDocument());
    modal_.fileAnswers = {netlist};
    Command(ID_NETLIST_LOAD);
    Settle();
    ASSERT_TRUE(fs::exists(Backup(title))) << "no backup before the load";
    EXPECT_TRUE(ReadBytes(Backup(title)) == before) << "the backup is not the design before the load";
    ASSERT_TRUE(window->GetDocument()->IsModified()) << "the netlist was not loaded";

    // Closed without saving the load.
    modal_.messages.clear();
    modal_.answers = {IDNO};
    window->Close();
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));

    modal_.messages.clear();
    modal_.answers = {IDNO};
    Open(path);
    const bool offered = !modal_.messages.empty() && modal_.messages[0].text.find("Open the backup") != std::string::npos;
    EXPECT_FALSE(offered) << modal_.messages[0].text;
    EXPECT_TRUE(ReadBytes(Backup(title)) == before) << "the backup is gone";
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// The question before a design opened from its backup is saved over its design file says so when that file was
// saved after the backup was made: Yes would lose what was saved since.
TEST_F(AutoBackupGuiTest, SavingABackupOverANewerDesignFileSaysItIsNewer) {
  const std::string path = Design("NEWER");
  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("NEWER")));
  window->GetDocument()->MarkSaved();
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  const auto backupTime = fs::last_write_time(Backup("NEWER"));
  for (const bool fileNewer : {false, true}) {
    SCOPED_TRACE(fileNewer ? "design file saved after the backup" : "design file older than the backup");
    fs::last_write_time(path, backupTime + std::chrono::hours(fileNewer ? 1 : -1));
    modal_.fileAnswers = {Backup("NEWER").string()};
    Command(ID_FILE_OPEN_BACKUP_FRAME);
    Settle();
    ASSERT_EQ(frame_->GetActiveDocument()->GetPathName().Bytes(), Backup("NEWER").string());
    modal_.messages.clear();
    modal_.answers = {IDCANCEL};
    Command(ID_FILE_SAVE);
    Settle();
    ASSERT_FALSE(modal_.messages.empty());
    EXPECT_EQ(modal_.messages[0].text.find("saved after this backup") != std::string::npos, fileNewer)
        << modal_.messages[0].text;
    frame_->GetActiveDocument()->MarkSaved();
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// A design opened from its backup stays that design: its recent file and the question at Exit name the design,
// and after a second crash the design reopened offers its newest backup, not the one opened before. Opening the
// older backup itself offers the newer one as well.
TEST_F(AutoBackupGuiTest, ASecondCrashOffersTheNewestBackupAndTheDesignKeepsItsName) {
  const std::string path = OldDesign("C2");
  CDesignWindow* window = Open(path);
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("C2", 1)));
  Age(Backup("C2", 1), 10);
  ASSERT_NO_FATAL_FAILURE(Drop(window));

  // The start after the crash: Load Design opens the first recent file, which offers BAK 01; taken.
  ASSERT_EQ(PathFromWx(history_.GetHistoryFile(0)), path);
  modal_.messages.clear();
  modal_.answers = {IDYES};
  Command(ID_FILE_MRU_FILE1);
  Settle();
  ASSERT_EQ(modal_.messages.size(), 1u);
  EXPECT_NE(modal_.messages[0].text.find(Backup("C2", 1).string()), std::string::npos) << modal_.messages[0].text;
  CKyraxDoc* doc = frame_->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetPathName().Bytes(), Backup("C2", 1).string());
  EXPECT_EQ(PathFromWx(history_.GetHistoryFile(0)), path) << "the recent file is the backup, not the design";
  // Its window and title name the design too.
  EXPECT_EQ(frame_->GetActiveDesignWindow()->GetTitle().Find("BAK"), wxNOT_FOUND)
      << frame_->GetActiveDesignWindow()->GetTitle();
  EXPECT_EQ(doc->GetTitle().find("BAK"), std::string::npos) << doc->GetTitle();
  // The recent file of the design brings its window to the front: one design, one window.
  Command(ID_FILE_MRU_FILE1);
  Settle();
  EXPECT_EQ(frame_->GetDesignWindows().size(), 1u);

  // Changed again and backed up into the design's own series.
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("C2", 2)));
  const std::string newest = Bytes(*doc);
  EXPECT_TRUE(ReadBytes(Backup("C2", 2)) == newest);
  // Exit asks about the design by its own name.
  modal_.messages.clear();
  modal_.answers = {IDCANCEL};
  frame_->Close();
  Settle();
  ASSERT_FALSE(modal_.messages.empty());
  EXPECT_EQ(modal_.messages[0].text, "Save changes to C2?");
  ASSERT_NO_FATAL_FAILURE(Drop(frame_->GetActiveDesignWindow()));

  // The second start: the newest backup is offered, never BAK 01 silently.
  EXPECT_EQ(PathFromWx(history_.GetHistoryFile(0)), path);
  modal_.messages.clear();
  modal_.answers = {IDYES};
  Command(ID_FILE_MRU_FILE1);
  Settle();
  ASSERT_EQ(modal_.messages.size(), 1u);
  EXPECT_NE(modal_.messages[0].text.find(Backup("C2", 2).string()), std::string::npos) << modal_.messages[0].text;
  ASSERT_NE(frame_->GetActiveDocument(), nullptr);
  EXPECT_EQ(frame_->GetActiveDocument()->GetPathName().Bytes(), Backup("C2", 2).string());
  EXPECT_TRUE(Bytes(*frame_->GetActiveDocument()) == DesignIn(Backup("C2", 2).string())) << "not the newest state";
  ASSERT_NO_FATAL_FAILURE(Drop(frame_->GetActiveDesignWindow()));

  // The older backup opened itself: the newer one is offered.
  modal_.messages.clear();
  modal_.answers = {IDYES};
  modal_.fileAnswers = {Backup("C2", 1).string()};
  Command(ID_FILE_OPEN_BACKUP_FRAME);
  Settle();
  ASSERT_EQ(modal_.messages.size(), 1u);
  EXPECT_NE(modal_.messages[0].text.find(Backup("C2", 2).string()), std::string::npos) << modal_.messages[0].text;
  ASSERT_NE(frame_->GetActiveDocument(), nullptr);
  EXPECT_EQ(frame_->GetActiveDocument()->GetPathName().Bytes(), Backup("C2", 2).string());
  EXPECT_TRUE(ReadBytes(path) == ReadBytes(kCurrentDesign)) << "the design file was written";
}

// A backup declined at the open stays, as the question promises: the design's next backups rotate without it,
// under the name the question gave, which File/Open Backup lists; once the design has been saved it is rotated
// away like the others.
TEST_F(AutoBackupGuiTest, ADeclinedBackupStaysUntilTheDesignIsSaved) {
  frame_->m_pConfig->m_files.m_nBackupMaxFiles = 2;
  const std::string path = OldDesign("KEEP");
  CDesignWindow* window = Open(path);
  // A state no later backup has: the editing time of that session.
  window->GetDocument()->m_nEditTime = 12345 * 60000;
  Change();
  Minutes(2);
  ASSERT_TRUE(fs::exists(Backup("KEEP")));
  Age(Backup("KEEP"), 30);
  const std::string crashed = ReadBytes(Backup("KEEP"));
  ASSERT_NO_FATAL_FAILURE(Drop(window));

  modal_.messages.clear();
  modal_.answers = {IDNO};
  window = Open(path);
  ASSERT_EQ(modal_.messages.size(), 1u);
  const std::string& text = modal_.messages[0].text;
  ASSERT_EQ(window->GetDocument()->GetPathName().Bytes(), path);
  const auto keptNow = [&] {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(Backups()))
      if (e.path().extension() == ".PCB" && ReadBytes(e.path()) == crashed) found.push_back(e.path());
    return found;
  };
  for (int round = 0; round < 4; ++round) {
    Change();
    Minutes(2);
  }
  EXPECT_TRUE(fs::exists(Backup("KEEP", 2))) << "the design's own backups stopped";
  EXPECT_FALSE(fs::exists(Backup("KEEP", 3))) << "more than Max Files numbered backups";
  const std::vector<fs::path> kept = keptNow();
  ASSERT_EQ(kept.size(), 1u) << "the declined backup was rotated away";
  EXPECT_NE(text.find(kept[0].string()), std::string::npos) << "the question does not say where it stays: " << text;
  // File/Open Backup lists it: "<TITLE> BAK*" in the backup folder, a design of its own.
  EXPECT_EQ(kept[0].filename().string().rfind("KEEP BAK", 0), 0u) << kept[0];
  EXPECT_TRUE(CKyraxDoc::IsBackupName(kept[0].string()));
  EXPECT_EQ(CKyraxDoc::BackupOwner(kept[0].string()), fs::absolute(path).string());

  // Saved: the promise is kept, the backup goes with the rotation.
  modal_.messages.clear();
  Command(ID_FILE_SAVE);
  Settle();
  ASSERT_FALSE(window->GetDocument()->IsModified());
  for (int round = 0; round < 2; ++round) {
    Change();
    Minutes(2);
  }
  EXPECT_TRUE(keptNow().empty()) << "kept after the design was saved";
  EXPECT_FALSE(fs::exists(Backup("KEEP", 3)));
}

// Three designs changed at a crash: the next start names the three in one box (not the design without a newer
// backup) and opens the backups of those ticked, each as its design; the settings then name those open. A clean
// exit leaves nothing to offer.
TEST_F(AutoBackupGuiTest, TheStartAfterACrashOffersEveryDesignWithANewerBackupInOneBox) {
  const std::vector<std::string> changed = {OldDesign("ONE"), OldDesign("TWO"), OldDesign("THREE")};
  const std::string unchanged = OldDesign("FOUR");
  for (const std::string& path : changed) {
    Open(path);
    Change();
  }
  Open(unchanged);
  Minutes(2);
  for (const char* title : {"ONE", "TWO", "THREE"}) ASSERT_TRUE(fs::exists(Backup(title))) << title;
  ASSERT_EQ(ReadOpenDesigns(profile_).size(), 4u);

  ASSERT_NO_FATAL_FAILURE(Crash());
  ASSERT_NO_FATAL_FAILURE(Start());
  modal_.messages.clear();
  modal_.choiceAnswers = {std::vector<size_t>{0, 2}};
  const std::vector<std::string> offered = files_->OpenDesignsOfACrash(ReadOpenDesigns(profile_));
  Settle();
  EXPECT_EQ(offered, changed);
  ASSERT_EQ(modal_.choices.size(), 1u) << "one box";
  const ScriptedShell::Choice& box = modal_.choices[0];
  ASSERT_EQ(box.items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(box.items[i].find(changed[i]), std::string::npos) << box.items[i];
  EXPECT_TRUE(modal_.messages.empty()) << modal_.messages[0].text;
  const std::vector<CDesignWindow*> windows = frame_->GetDesignWindows();
  ASSERT_EQ(windows.size(), 2u);
  std::vector<std::string> opened;
  for (CDesignWindow* w : windows) {
    const CKyraxDoc& doc = *w->GetDocument();
    opened.push_back(doc.GetDesignFile().Bytes());
    EXPECT_TRUE(Bytes(const_cast<CKyraxDoc&>(doc)) == DesignIn(doc.GetPathName().Bytes())) << doc.GetPathName().Bytes();
  }
  std::sort(opened.begin(), opened.end());
  std::vector<std::string> expected = {fs::absolute(changed[0]).string(), fs::absolute(changed[2]).string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(ReadOpenDesigns(profile_).size(), 2u);

  // A clean exit: the next start asks nothing.
  modal_.answers = {IDNO, IDNO};
  CMainFrame* closing = frame_;
  ASSERT_TRUE(frame_->Close());
  RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(closing); });
  frame_ = nullptr;
  EXPECT_TRUE(ReadOpenDesigns(profile_).empty());
  ASSERT_NO_FATAL_FAILURE(Start());
  modal_.choices.clear();
  EXPECT_TRUE(files_->OpenDesignsOfACrash(ReadOpenDesigns(profile_)).empty());
  EXPECT_TRUE(modal_.choices.empty());
}

// A close nobody may refuse (the session ends) asks nothing: each changed design is backed up first, however long
// before its backup was due, and the next start offers those backups as after a crash.
TEST_F(AutoBackupGuiTest, ACloseThatCannotBeRefusedBacksUpAndTheNextStartOffersIt) {
  const std::string changed = OldDesign("FORCED");
  const std::string unchanged = OldDesign("CALM");
  Open(changed);
  Change();
  Open(unchanged);
  ASSERT_FALSE(fs::exists(Backup("FORCED")));

  CMainFrame* closing = frame_;
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame_->GetId());
  close.SetEventObject(frame_);
  close.SetCanVeto(false);
  frame_->ProcessWindowEvent(close);
  RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(closing); });
  frame_ = nullptr;
  EXPECT_TRUE(modal_.messages.empty()) << "asked at a close that cannot wait";
  EXPECT_TRUE(fs::exists(Backup("FORCED")));
  EXPECT_FALSE(fs::exists(Backup("CALM")));

  ASSERT_NO_FATAL_FAILURE(Start());
  modal_.choiceAnswers = {std::vector<size_t>{0}};
  const std::vector<std::string> offered = files_->OpenDesignsOfACrash(ReadOpenDesigns(profile_));
  Settle();
  EXPECT_EQ(offered, std::vector<std::string>{changed});
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
}

// A design named on the command line after a crash opens first and asks about its own backup: the box of the crash
// leaves it out, whatever was answered, and no second window of it opens.
TEST_F(AutoBackupGuiTest, TheBoxOfACrashLeavesOutADesignOpenedAlready) {
  const std::string first = OldDesign("NAMED");
  const std::string second = OldDesign("OTHER");
  for (const std::string& path : {first, second}) {
    Open(path);
    Change();
  }
  Minutes(2);
  ASSERT_NO_FATAL_FAILURE(Crash());
  ASSERT_NO_FATAL_FAILURE(Start());
  // Read as the start reads them, before the named design opens.
  const std::vector<std::string> atCrash = ReadOpenDesigns(profile_);
  modal_.answers = {IDNO};  // the backup offered as the named design opens: declined
  Open(first);
  modal_.choiceAnswers = {std::vector<size_t>{0}};
  const std::vector<std::string> offered = files_->OpenDesignsOfACrash(atCrash);
  Settle();
  EXPECT_EQ(offered, std::vector<std::string>{second});
  EXPECT_EQ(frame_->GetDesignWindows().size(), 2u);
}

}  // namespace auto_backup_gui_test
