// The writers that live with the windows (the PDF of the printer job, the settings file that also
// holds Recent Files) on a full disk and in a folder the user may not write: the old file stays and
// the user is told the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "document/DocFixture.h"
#include "platform/AtomicFile.h"
#include "platform/wx/WxProfile.h"
#include "ui/BoardPrintout.h"
#include "view/PrintCommands.h"

namespace file_writers_gui_test {

namespace fs = std::filesystem;

class FileWritersGui : public DocTestBase {
 protected:
  struct Writer {
    const char* what;
    const char* file;
    std::function<std::string(const fs::path& target)> run;  // what the user was told
  };

  std::vector<Writer> Writers() {
    return {
        {"PDF of the printer job", "BOARD.PDF",
         [this](const fs::path& target) {
           auto doc = MakeDoc();
           CPrintRun run(*doc);
           run.Prepare(nullptr);
           std::string error;
           WriteSheetsPdf(run, target.string(), 1, 10, &error, nullptr);
           return error;
         }},
        {"settings and Recent Files", "kyrax-pcb.conf",
         [this](const fs::path& target) {
           {
             WxProfile profile(target.string());
             profile.WriteString("Recent File List", "File1", "/designs/" + std::to_string(++changes_) + ".PCB");
             profile.Flush();
           }
           std::string told;
           for (const auto& m : shell.messages) told += m.text + "\n";
           shell.messages.clear();
           return told;
         }},
    };
  }
  int changes_ = 0;
};

TEST_F(FileWritersGui, AFullDiskKeepsTheOldFileAndSaysWhy) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    const fs::path target = TestDir() / "full" / w.file;
    fs::create_directories(target.parent_path());
    EXPECT_EQ(w.run(target), "");
    ASSERT_TRUE(fs::exists(target));
    const std::string old = ReadText(target);
    LimitDiskSpaceForTesting(0);
    const std::string told = w.run(target);
    LimitDiskSpaceForTesting(-1);
    EXPECT_EQ(ReadText(target), old);
    EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
  }
}

// Kept off by root too: the folder's owner took its write permission away.
TEST_F(FileWritersGui, AFolderWithoutWritePermissionTakesNoFileAndSaysWhy) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    const fs::path target = TestDir() / "kept" / w.file;
    fs::create_directories(target.parent_path());
    fs::permissions(target.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string told = w.run(target);
    fs::permissions(target.parent_path(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_NE(told.find("not writable"), std::string::npos) << told;
  }
}

}  // namespace file_writers_gui_test
