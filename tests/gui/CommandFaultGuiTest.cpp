// An exception that escapes a command, through the real frame and router: the command ends, every changed design is
// backed up at once and named in one message, and the program goes on with its designs open.
#include <gtest/gtest.h>

#include <wx/timer.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace command_fault_gui_test {

// A command id no menu uses: the test's own command that fails.
constexpr unsigned kFailingCommand = 30000;

class CommandFaultGuiTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    CConfigFiles& files = frame_->m_pConfig->m_files;
    // Backups off: a fault writes them all the same.
    files.m_bBackupsAutomatic = false;
    files.m_strBackupDirectory = (temp_.Path() / "backups").string();
    appTarget_.On(kFailingCommand, [] {
      std::optional<int> none;
      static_cast<void>(none.value());
    });
  }
  CDesignWindow* Open(const std::string& title) {
    const std::string path = temp_.File(title + ".PCB");
    fs::copy_file(kCurrentDesign, path);
    EXPECT_NE(frame_->OpenDocumentFile(path), nullptr);
    Settle();
    return frame_->GetActiveDesignWindow();
  }
};

TEST_F(CommandFaultGuiTest, AFailedCommandBacksUpEveryChangedDesignAndTheProgramGoesOn) {
  CDesignWindow* changed = Open("CHANGED");
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  Open("UNCHANGED");
  CDesignWindow* front = Open("FRONT");
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));

  // A fault that comes again at once (a handler that fails at every repaint) is told once and backs up nothing more.
  EXPECT_TRUE(router_.Send(kFailingCommand));
  EXPECT_TRUE(router_.Send(kFailingCommand));
  Settle();

  ASSERT_EQ(modal_.messages.size(), 1u);
  const std::string text = modal_.messages[0].text;
  EXPECT_NE(text.find("could not be completed"), std::string::npos) << text;
  const fs::path backups = temp_.Path() / "backups";
  for (const char* title : {"CHANGED", "FRONT"}) {
    const fs::path backup = backups / (std::string(title) + " BAK 01.PCB");
    EXPECT_TRUE(fs::exists(backup)) << title;
    EXPECT_NE(text.find(backup.string()), std::string::npos) << "the message names " << backup << ":\n" << text;
  }
  EXPECT_FALSE(fs::exists(backups / "UNCHANGED BAK 01.PCB"));
  EXPECT_FALSE(fs::exists(backups / "CHANGED BAK 02.PCB")) << "the second fault wrote another backup";
  // The program goes on: the designs stay open and changed, and the next command runs.
  EXPECT_EQ(frame_->GetDesignWindows().size(), 3u);
  EXPECT_TRUE(changed->GetDocument()->IsModified());
  EXPECT_FALSE(router_.InCommand());
  EXPECT_TRUE(router_.Send(ID_BOARD_ROTATE));
  EXPECT_TRUE(front->GetDocument()->CanUndo());
}

// A timer outside any command fails: the application's barrier (as the program has it) tells the fault once and backs
// up the changed design, and the program goes on.
TEST_F(CommandFaultGuiTest, AFaultOutsideAnyCommandIsToldAndBackedUpByTheApplication) {
  CDesignWindow* changed = Open("CHANGED");
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  wxTimer timer;
  int fired = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++fired;
    throw std::runtime_error("the timer's own fault");
  });
  timer.StartOnce(1);
  RunEventsUntil([&] { return fired > 0 && !modal_.messages.empty(); }, 5000);
  EXPECT_EQ(fired, 1);
  ASSERT_EQ(modal_.messages.size(), 1u);
  const std::string text = modal_.messages[0].text;
  EXPECT_NE(text.find("the timer's own fault"), std::string::npos) << text;
  const fs::path backup = temp_.Path() / "backups" / "CHANGED BAK 01.PCB";
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_NE(text.find(backup.string()), std::string::npos) << text;
  EXPECT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_TRUE(changed->GetDocument()->IsModified());
  EXPECT_TRUE(router_.Send(ID_BOARD_ROTATE));
}

}  // namespace command_fault_gui_test
