// The automatic backups through the real frame: its own minute timer backs up every changed design, whichever is in
// front, and a design in the middle of an edit as soon as the edit ends; a design whose backup is newer than its
// file says so when it opens, and a design opened from a backup goes back into its own file only when asked to.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <chrono>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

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

class AutoBackupGuiTest : public DesignFilesFixture {
 protected:
  // The design a file holds, as a design opened from it stores itself (a design read back is stored tidied).
  std::string DesignIn(const std::string& path) {
    DocEnvironment env = env_;
    env.frame = nullptr;
    CKyraxDoc doc(env);
    EXPECT_TRUE(doc.OnOpenDocument(path)) << path;
    return Bytes(doc);
  }
  void SetUp() override {
    DesignFilesFixture::SetUp();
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
    SCOPED_TRACE(doc.GetPathName());
    const fs::path backup = Backup(doc.GetDesignFileName());
    ASSERT_TRUE(fs::exists(backup)) << "no backup";
    EXPECT_TRUE(ReadBytes(backup) == Bytes(doc)) << "the backup holds another state of the design";
    EXPECT_TRUE(doc.IsModified()) << "a backup is no save";
    EXPECT_FALSE(fs::exists(Backup(doc.GetDesignFileName(), 2))) << "backed up twice for one change";
  }
  EXPECT_FALSE(fs::exists(Backup("THIRD")));
  EXPECT_EQ(modal_.messages.size(), 0u);
}

// A design saved after its change holds nothing its file lacks: the minutes write no backup, so that its next
// opening does not offer one as newer than the file. A design changed again after the save gets its backup.
TEST_F(AutoBackupGuiTest, ADesignSavedAfterItsChangeGetsNoBackup) {
  CDesignWindow* saved = Open(Design("SAVED"));
  Change();
  ASSERT_TRUE(saved->GetDocument()->OnSaveDocument(saved->GetDocument()->GetPathName()));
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

  // The dialog closed: the design behind is written at once; the one in front only once the part is put down.
  EXPECT_TRUE(RunEventsUntil([&] { return fs::exists(Backup("BEHIND")); }, 5000)) << "the backup waits a minute more";
  EXPECT_TRUE(ReadBytes(Backup("BEHIND")) == Bytes(*behind->GetDocument()));
  EXPECT_FALSE(fs::exists(Backup("FRONT"))) << "written with a part following the pointer";
  KeyDown(WXK_ESCAPE);
  ASSERT_TRUE(doc_->IsEditState(1));
  EXPECT_TRUE(RunEventsUntil([&] { return fs::exists(Backup("FRONT")); }, 5000)) << "the backup waits a minute more";
  EXPECT_TRUE(ReadBytes(Backup("FRONT")) == Bytes(*doc_));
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
  window->GetDocument()->SetModifiedFlag(false);  // as a killed program leaves it: nothing more saved
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));

  struct Case {
    const char* what;
    int answer;
    bool opensBackup;
  };
  for (const Case& c : {Case{"no", IDNO, false}, Case{"yes", IDYES, true}}) {
    SCOPED_TRACE(c.what);
    modal_.messages.clear();
    modal_.answers = {c.answer};
    history_.AddFileToHistory(wxString::FromUTF8(path));
    Command(ID_FILE_MRU_FILE1);
    Settle();
    ASSERT_EQ(modal_.messages.size(), 1u);
    const std::string& text = modal_.messages[0].text;
    EXPECT_NE(text.find(Backup("CRASHED").string()), std::string::npos) << text;
    EXPECT_NE(text.find("File/Open Backup"), std::string::npos) << text;
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    CKyraxDoc& doc = *frame_->GetActiveDocument();
    EXPECT_EQ(doc.GetPathName(), c.opensBackup ? Backup("CRASHED").string() : path);
    if (c.opensBackup) {
      EXPECT_TRUE(Bytes(doc) == DesignIn(Backup("CRASHED").string())) << "not the backup's design";
    }
    EXPECT_EQ(doc.GetBackupOf(), c.opensBackup ? fs::absolute(path).string() : "");
    EXPECT_TRUE(ReadBytes(path) == saved) << "the design file was written by the open";
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }

  // Saved after its backup: nothing to say.
  fs::last_write_time(path, fs::last_write_time(Backup("CRASHED")) + std::chrono::seconds(1));
  modal_.messages.clear();
  Open(path);
  EXPECT_EQ(modal_.messages.size(), 0u) << modal_.messages[0].text;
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
  window->GetDocument()->SetModifiedFlag(false);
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
    ASSERT_EQ(doc.GetPathName(), Backup("RESTORE").string());

    modal_.messages.clear();
    modal_.answers = {c.answer};
    if (c.writes == other) modal_.fileAnswers = {other};
    Command(ID_FILE_SAVE);
    Settle();
    ASSERT_FALSE(modal_.messages.empty());
    EXPECT_NE(modal_.messages[0].text.find(path), std::string::npos) << "the design file is not named";
    if (c.answer == IDNO) {
      ASSERT_EQ(modal_.fileRequests.size(), 2u) << "no name chosen";
      EXPECT_EQ(modal_.fileRequests[1].initialPath, fs::absolute(path).string());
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
      EXPECT_EQ(doc.GetPathName(), c.writes);
      EXPECT_EQ(doc.GetBackupOf(), "") << "still taken for a backup";
    } else {
      EXPECT_EQ(doc.GetPathName(), Backup("RESTORE").string());
    }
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
  window->GetDocument()->SetModifiedFlag(false);
  window->Close(true);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  const auto backupTime = fs::last_write_time(Backup("NEWER"));
  for (const bool fileNewer : {false, true}) {
    SCOPED_TRACE(fileNewer ? "design file saved after the backup" : "design file older than the backup");
    fs::last_write_time(path, backupTime + std::chrono::hours(fileNewer ? 1 : -1));
    modal_.fileAnswers = {Backup("NEWER").string()};
    Command(ID_FILE_OPEN_BACKUP_FRAME);
    Settle();
    ASSERT_EQ(frame_->GetActiveDocument()->GetPathName(), Backup("NEWER").string());
    modal_.messages.clear();
    modal_.answers = {IDCANCEL};
    Command(ID_FILE_SAVE);
    Settle();
    ASSERT_FALSE(modal_.messages.empty());
    EXPECT_EQ(modal_.messages[0].text.find("saved after this backup") != std::string::npos, fileNewer)
        << modal_.messages[0].text;
    frame_->GetActiveDocument()->SetModifiedFlag(false);
    frame_->GetActiveDesignWindow()->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace auto_backup_gui_test
