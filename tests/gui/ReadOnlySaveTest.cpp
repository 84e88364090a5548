// A design or output file marked read-only is left as it is, also when the program runs as root (who may
// write any file, and whose save replaces the file through a rename that asks only the folder): the user is
// told, and the design stays open and changed for Save As. And a save clears what a killed save left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "platform/AtomicFile.h"
#include "ui/MyListDlg.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace read_only_save_test {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ino_t Inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

class ReadOnlySaveTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    design_ = temp_.Path() / "T.PCB";
    fs::copy_file(kCurrentDesign, design_);
  }
  // The file as it was: the same bytes in the same inode, still marked read-only.
  void ExpectUntouched(const fs::path& file, const std::string& bytes, ino_t inode) {
    EXPECT_EQ(Read(file), bytes) << file;
    EXPECT_EQ(Inode(file), inode) << file;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, kReadOnly) << file;
  }
  std::string In(const std::string& name) const { return (temp_.Path() / name).string(); }

  fs::path design_;
};

TEST_F(ReadOnlySaveTest, SaveRefusesAReadOnlyDesignAndSaveAsTakesTheChangesElsewhere) {
  fs::permissions(design_, kReadOnly);
  const std::string bytes = Read(design_);
  const ino_t inode = Inode(design_);
  OpenDesign(design_.string());
  LoadShapeLibrary(StarterLibrary());
  PlaceTwoDip8s();
  ASSERT_TRUE(doc_->IsModified());
  const int parts = doc_->GetComponentCount();
  shell_.messages.clear();

  Command(ID_FILE_SAVE);
  ASSERT_EQ(shell_.messages.size(), 1u);
  const std::string& text = shell_.messages[0].text;
  EXPECT_NE(text.find("read-only"), std::string::npos) << text;
  EXPECT_NE(text.find(design_.string()), std::string::npos) << text;
  EXPECT_EQ(shell_.messages[0].style & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
  ExpectUntouched(design_, bytes, inode);
  // Nothing was left beside it either.
  for (const auto& entry : fs::directory_iterator(temp_.Path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".T.PCB", 0), std::string::npos) << entry.path();
  // Still open, still changed, under its own name.
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_EQ(frame_->GetActiveDocument(), doc_);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->GetPathName().Bytes(), design_.string());
  EXPECT_EQ(doc_->GetComponentCount(), parts);

  const std::string copy = In("T copy.PCB");
  shell_.fileAnswers.push_back(copy);
  Command(ID_FILE_SAVE_AS);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->GetPathName().Bytes(), copy);
  CKyraxDoc reopened(env_);
  ASSERT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(copy)));
  EXPECT_EQ(reopened.GetComponentCount(), parts);
  ExpectUntouched(design_, bytes, inode);
}

// A name the program refuses (letters a design cannot keep, a folder that takes no file, a file another window
// holds) brings the chooser back where the user was: in the folder typed, with the name typed, so that one letter is
// mended without finding the folder again. Print to PDF File's chooser alike.
TEST_F(ReadOnlySaveTest, ARefusedNameComesBackInTheChooserAsTyped) {
  const fs::path sub = temp_.Path() / "Entwürfe";
  const fs::path locked = temp_.Path() / "locked";
  fs::create_directories(sub);
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  OpenDesign(design_.string());
  doc_->SetModified();
  const std::string greek = (sub / "Verstärker Ω.PCB").string();
  const std::string inLocked = (locked / "Verstärker.PCB").string();
  const std::string good = (sub / "Verstärker.PCB").string();
  struct Case {
    unsigned command;
    std::vector<std::string> typed;  // the names typed in turn, the last one taken
    std::vector<int> answers;        // to the questions about the refused ones
  };
  const Case cases[] = {
      {ID_FILE_SAVE_AS, {greek, inLocked, good}, {IDOK, IDYES}},
      {ID_FILE_PRINT_TO_FILE, {(locked / "Verstärker.pdf").string(), (sub / "Verstärker.pdf").string()}, {IDYES}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    shell_.fileRequests.clear();
    shell_.messages.clear();
    shell_.fileAnswers.assign(c.typed.begin(), c.typed.end());
    shell_.answers.assign(c.answers.begin(), c.answers.end());
    Command(c.command);
    ASSERT_EQ(shell_.fileRequests.size(), c.typed.size());
    for (size_t i = 1; i < c.typed.size(); ++i)
      EXPECT_EQ(shell_.fileRequests[i].initialPath.Bytes(), c.typed[i - 1]) << "the chooser came back elsewhere";
    EXPECT_TRUE(fs::is_regular_file(c.typed.back())) << c.typed.back();
  }
  EXPECT_EQ(doc_->GetPathName().Bytes(), good);
  fs::permissions(locked, fs::perms::owner_all);
}

// The exports keep off read-only files too, both those written in place and the report written through a
// new file: each says so and never counts the file as written.
TEST_F(ReadOnlySaveTest, AnExportOverAReadOnlyFileIsRefusedAndNotReportedAsWritten) {
  OpenDesign(design_.string());
  ASSERT_GT(doc_->GetComponentCount(), 0);
  const std::string bom = In("T_BOM.TXT"), netNames = In("NETALIASES.TXT");
  const struct {
    unsigned id;
    std::string file;
  } cases[] = {{ID_FILE_EXPORT_BOM, bom}, {ID_FILE_EXPORT_NETNAMES, netNames}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    { std::ofstream(c.file) << "kept\n"; }
    fs::permissions(c.file, kReadOnly);
    const ino_t inode = Inode(c.file);
    shell_.messages.clear();
    shell_.opened.clear();
    shell_.answers.push_back(IDNO);  // the net name report: no comparison with a netlist
    Command(c.id);
    ASSERT_FALSE(shell_.messages.empty());
    const std::string& text = shell_.messages.back().text;
    EXPECT_NE(text.find("read-only"), std::string::npos) << text;
    EXPECT_NE(text.find(c.file), std::string::npos) << text;
    EXPECT_EQ(text.find("Files written:\n  " + c.file), std::string::npos) << text;
    EXPECT_EQ(shell_.opened, std::vector<std::string>{}) << "a file that was not written is shown";
    ExpectUntouched(c.file, "kept\n", inode);
    shell_.answers.clear();
  }
}

// A design the user may write in a folder that takes no new file (no write bits: root could write it
// all the same): Save says that plainly and offers Save As at once, which takes the design elsewhere.
TEST_F(ReadOnlySaveTest, SaveInAFolderThatTakesNoFileOffersSaveAsAtOnce) {
  const fs::path folder = temp_.Path() / "locked";
  fs::create_directories(folder);
  const fs::path design = folder / "T.PCB";
  fs::copy_file(kCurrentDesign, design);
  const std::string bytes = Read(design);
  OpenDesign(design.string());
  doc_->SetModified();
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  struct Case {
    const char* what;
    int answer;                         // to the question about the folder
    std::optional<std::string> chosen;  // in the Save As dialog then
    bool saved;
  };
  const std::string elsewhere = In("T elsewhere.PCB");
  const Case cases[] = {
      {"declined", IDNO, std::nullopt, false},
      {"Save As cancelled", IDYES, std::nullopt, false},
      {"saved elsewhere", IDYES, elsewhere, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.messages.clear();
    shell_.fileRequests.clear();
    shell_.answers = {c.answer};
    shell_.fileAnswers = {c.chosen};
    Command(ID_FILE_SAVE);
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text, "The folder \"" + folder.string() +
                                           "\" is not writable, so the design cannot be saved there.\n"
                                           "Save it under another name?");
    EXPECT_EQ(shell_.messages[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
    ASSERT_EQ(shell_.fileRequests.size(), c.answer == IDYES ? 1u : 0u);
    if (c.answer == IDYES) {
      EXPECT_TRUE(shell_.fileRequests[0].save);
    }
    EXPECT_EQ(doc_->IsModified(), !c.saved);
    EXPECT_EQ(doc_->GetPathName().Bytes(), c.saved ? elsewhere : design.string());
    // Nothing in the folder but the design as it was.
    EXPECT_EQ(Read(design), bytes);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
  }
  EXPECT_TRUE(fs::is_regular_file(elsewhere));
  fs::permissions(folder, fs::perms::owner_all);
}

// A design opened from an automatic backup ("Open Backup") and saved there would be renamed and at last deleted
// by the next backups. Save asks where: another name, there all the same, or nowhere. Save As asks again for such a
// name.
TEST_F(ReadOnlySaveTest, SaveOfADesignNamedAsABackupAsksWhereToSave) {
  const fs::path backup = temp_.Path() / "AMP BAK 02.PCB";
  fs::copy_file(kCurrentDesign, backup);
  const std::string bytes = Read(backup);
  OpenDesign(backup.string());
  const std::string elsewhere = In("AMP kept.PCB");
  struct Case {
    const char* what;
    unsigned command;
    std::vector<std::optional<std::string>> chosen;  // in the Save As dialog
    std::vector<int> answers;                         // to the backup question
    std::string savedTo;                              // empty: nothing saved
  };
  const Case cases[] = {
      {"Save, cancelled", ID_FILE_SAVE, {}, {IDCANCEL}, ""},
      {"Save As onto another backup name, cancelled", ID_FILE_SAVE_AS, {In("X BAK 01.PCB")}, {IDCANCEL}, ""},
      {"Save, under another name", ID_FILE_SAVE, {elsewhere}, {IDYES}, elsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_->SetModified();
    shell_.messages.clear();
    shell_.answers.assign(c.answers.begin(), c.answers.end());
    shell_.fileAnswers.assign(c.chosen.begin(), c.chosen.end());
    Command(c.command);
    ASSERT_FALSE(shell_.messages.empty());
    EXPECT_NE(shell_.messages[0].text.find("is named as an automatic backup"), std::string::npos)
        << shell_.messages[0].text;
    EXPECT_EQ(Read(backup), bytes);
    EXPECT_EQ(doc_->IsModified(), c.savedTo.empty());
    if (!c.savedTo.empty()) {
      EXPECT_EQ(doc_->GetPathName().Bytes(), c.savedTo);
    }
  }
  EXPECT_FALSE(fs::exists(In("X BAK 01.PCB")));
  EXPECT_TRUE(fs::is_regular_file(elsewhere));
}

// File/Output onto a disk that fills up: the films that fit are written, each one that does not leaves the
// file that was there as it was (or none, never an empty one), and the report gives the system's reason.
TEST_F(ReadOnlySaveTest, OutputsOnAFullDiskLeaveTheFilesThatWereThereAndSayWhy) {
  OpenDesign(design_.string());
  // A Gerber job of three films, made from the records of the design's first job that has any.
  COutputArray& jobs = *doc_->m_pOutputJobs;
  const COutputRec* model = nullptr;
  for (int i = 0; i < jobs.GetJobCount() && !model; ++i)
    if (jobs.GetJob(i)->GetRecordCount() > 0) model = jobs.GetJob(i)->GetRecord(0);
  ASSERT_NE(model, nullptr);
  auto job = std::make_unique<COutput>();
  job->m_strDevice = GetDeviceName(4);
  job->m_strName = "FULL DISK";
  job->m_strDirectory = "FILMS";
  for (const char* name : {"A", "B", "C"}) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_strName = name;
    rec->m_nOutput = 1;
    rec->m_aLayers = model->m_aLayers;
    job->m_aRecords.push_back(std::move(rec));
  }
  jobs.m_aJobs.push_back(std::move(job));
  jobs.SetCurJob(jobs.GetJobCount() - 1);
  DialogScript<WxMyListDlg> pick([](WxMyListDlg&) { return wxID_OK; });  // the job preselected

  // A first run on a roomy disk gives the films as they are written.
  Command(ID_FILE_OUTPUT);
  ASSERT_FALSE(shell_.messages.empty());
  std::vector<fs::path> films;
  for (const auto& entry : fs::recursive_directory_iterator(temp_.Path()))
    if (entry.path().extension() == ".GBR") films.push_back(entry.path());
  std::sort(films.begin(), films.end());
  ASSERT_GE(films.size(), 2u);
  std::vector<std::string> fresh, old;
  uintmax_t smallest = UINTMAX_MAX;
  for (const fs::path& film : films) {
    fresh.push_back(Read(film));
    smallest = std::min(smallest, fs::file_size(film));
    std::ofstream(film, std::ios::binary | std::ios::trunc) << "the film of yesterday";
    old.push_back(Read(film));
  }
  // The second run: the disk fills up on the way; one film was not there before.
  fs::remove(films.back());
  shell_.messages.clear();
  LimitDiskSpaceForTesting(static_cast<long long>(smallest) + 10);
  Command(ID_FILE_OUTPUT);
  LimitDiskSpaceForTesting(-1);
  ASSERT_FALSE(shell_.messages.empty());
  const std::string& report = shell_.messages.back().text;
  size_t failed = 0;
  for (size_t i = 0; i < films.size(); ++i) {
    SCOPED_TRACE(films[i].string());
    // A film written anew replaced yesterday's whole; its header's time may differ from the first run's, its size
    // does not.
    const std::string now = fs::exists(films[i]) ? Read(films[i]) : std::string();
    const bool written = now != old[i] && now.size() == fresh[i].size();
    if (written) {
      EXPECT_NE(report.find("  " + films[i].string() + "\n"), std::string::npos) << report;
      continue;
    }
    ++failed;
    // As it was: yesterday's film, or none at all.
    if (i + 1 == films.size())
      EXPECT_FALSE(fs::exists(films[i]));
    else
      EXPECT_EQ(Read(films[i]), old[i]);
    EXPECT_NE(report.find(films[i].string() + " (No space left on device)"), std::string::npos) << report;
  }
  EXPECT_GE(failed, 1u);
  // No temporary was left behind.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(ReadOnlySaveTest, SaveRemovesTheTemporaryAKilledSaveLeftAndKeepsOneStillInUse) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path dead = temp_.Path() / (".T.PCB.tmp-" + std::to_string(child) + "-0");
  const fs::path live = temp_.Path() / (".T.PCB.tmp-" + std::to_string(::getppid()) + "-0");
  for (const fs::path& p : {dead, live}) std::ofstream(p) << "half a design";
  OpenDesign(design_.string());
  doc_->SetModified();
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
}

}  // namespace read_only_save_test
