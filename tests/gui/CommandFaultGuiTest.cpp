// An exception that escapes a command, through the real frame and router: the command ends, every changed design is
// backed up at once and named in one message, and the program goes on with its designs open.
#include <gtest/gtest.h>

#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <optional>
#include <stdexcept>
#include <string>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "ui/BoardViewWindow.h"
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
    const fs::path backup = backups / (std::string(title) + " BAK KEPT1.PCB");
    EXPECT_TRUE(fs::exists(backup)) << title;
    EXPECT_NE(text.find(backup.string()), std::string::npos) << "the message names " << backup << ":\n" << text;
  }
  EXPECT_FALSE(fs::exists(backups / "UNCHANGED BAK KEPT1.PCB"));
  EXPECT_FALSE(fs::exists(backups / "CHANGED BAK KEPT2.PCB")) << "the second fault wrote another backup";
  // The program goes on: the designs stay open and changed, and the next command runs.
  EXPECT_EQ(frame_->GetDesignWindows().size(), 3u);
  EXPECT_TRUE(changed->GetDocument()->IsModified());
  EXPECT_FALSE(router_.InCommand());
  EXPECT_TRUE(router_.Send(ID_BOARD_ROTATE));
  EXPECT_TRUE(front->GetDocument()->CanUndo());
}

// The backup a fault names is there for as long as the user may look for it: the automatic backups that follow
// (three kept here, three there already) rotate without it, until the design is saved after it.
TEST_F(CommandFaultGuiTest, TheBackupAFaultNamesOutlivesTheRotationOfTheBackups) {
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_bBackupsAutomatic = true;
  files.m_nBackupIntervalTime = 1;
  files.m_nBackupMaxFiles = 3;
  CDesignWindow* window = Open("ROTATED");
  const auto changeAndBackUp = [this] {
    ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
    MinuteTick();
    MinuteTick();
    Settle();
  };
  for (int i = 0; i < 3; ++i) changeAndBackUp();
  const fs::path backups = temp_.Path() / "backups";
  ASSERT_TRUE(fs::exists(backups / "ROTATED BAK 03.PCB"));

  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  const std::vector<uint8_t> atFault = window->GetDocument()->StoreDesign();
  EXPECT_TRUE(router_.Send(kFailingCommand));
  Settle();
  ASSERT_EQ(modal_.messages.size(), 1u);
  const std::string text = modal_.messages[0].text;
  const size_t at = text.find(backups.string());
  ASSERT_NE(at, std::string::npos) << text;
  const std::string named = text.substr(at, text.find(".PCB", at) + 4 - at);

  for (int i = 0; i < 2; ++i) changeAndBackUp();
  ASSERT_TRUE(fs::exists(named)) << named << ", named in the box, is gone";
  std::ifstream in(named, std::ios::binary);
  const std::vector<uint8_t> kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(kept == atFault) << named << " holds another state of the design";
}

// A fault that comes again and again while a part follows the pointer (a repaint that fails each time) backs up the
// design once, as Escape leaves it, and is told once; the part still follows the pointer.
TEST_F(CommandFaultGuiTest, AFaultRepeatedDuringAHeldEditWritesOneBackupAndOneBox) {
  LoadShapeLibrary(StarterLibrary());
  window_ = Open("HELD");
  doc_ = window_->GetDocument();
  board_ = window_->GetBoardView();
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  Mouse(wxEVT_MOTION, doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 2)));
  ASSERT_TRUE(router_.Send(ID_COMP_ADD));
  ASSERT_TRUE(doc_->IsEditState(2)) << "the part does not follow the mouse";

  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(router_.Send(kFailingCommand));
    Settle();
  }
  EXPECT_EQ(modal_.messages.size(), 1u) << "a box for each fault";
  const fs::path backups = temp_.Path() / "backups";
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(backups))
    if (entry.path().extension() == ".PCB") written.push_back(entry.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{"HELD BAK KEPT1.PCB"});
  EXPECT_TRUE(doc_->IsEditState(2)) << "the part no longer follows the pointer";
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
  const fs::path backup = temp_.Path() / "backups" / "CHANGED BAK KEPT1.PCB";
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_NE(text.find(backup.string()), std::string::npos) << text;
  EXPECT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_TRUE(changed->GetDocument()->IsModified());
  EXPECT_TRUE(router_.Send(ID_BOARD_ROTATE));
}

}  // namespace command_fault_gui_test
