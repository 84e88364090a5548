// A design or output file marked read-only is left as it is, also when the program runs as root (who may
// write any file, and whose save replaces the file through a rename that asks only the folder): the user is
// told, and the design stays open and changed for Save As. And a save clears what a killed save left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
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
  EXPECT_EQ(doc_->GetPathName(), design_.string());
  EXPECT_EQ(doc_->GetComponentCount(), parts);

  const std::string copy = In("T copy.PCB");
  shell_.fileAnswers.push_back(copy);
  Command(ID_FILE_SAVE_AS);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->GetPathName(), copy);
  CKyraxDoc reopened(env_);
  ASSERT_TRUE(reopened.OnOpenDocument(copy));
  EXPECT_EQ(reopened.GetComponentCount(), parts);
  ExpectUntouched(design_, bytes, inode);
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
