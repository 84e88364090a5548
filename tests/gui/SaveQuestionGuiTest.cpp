// The question asked before changes are dropped names the design so the user can tell which one it means.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace save_question_gui_test {

namespace fs = std::filesystem;

class SaveQuestionGuiTest : public FrameFixture {};

// Two changed designs named dup.PCB from folders t2 and t3: File/Exit asks about each by its name and folder, as
// the tabs show them; a design whose name is its own is asked about by its title alone.
TEST_F(SaveQuestionGuiTest, TheExitQuestionSaysWhichOfTwoSameNamedDesigns) {
  std::vector<std::string> paths;
  for (const char* folder : {"t2", "t3"}) {
    fs::create_directories(temp_.Path() / folder);
    paths.push_back((temp_.Path() / folder / "dup.PCB").string());
    fs::copy_file(kCurrentDesign, paths.back());
  }
  const std::string single = (temp_.Path() / "single.PCB").string();
  fs::copy_file(kCurrentDesign, single);
  for (const std::string& path : {paths[0], paths[1], single}) {
    OpenDesign(path);
    doc_->SetModified();
  }
  // File/Exit closes the main frame; cancelled at the first question, the program goes on.
  shell_.answers = {IDCANCEL};
  frame_->Close();
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, "Save changes to dup.PCB (t2)?");
  ASSERT_EQ(frame_->GetDesignWindows().size(), 3u);
  // Each window's own question, as Exit and Close ask it.
  std::vector<std::string> asked;
  for (CDesignWindow* window : frame_->GetDesignWindows()) {
    shell_.answers = {IDCANCEL};
    EXPECT_FALSE(window->GetDocument()->SaveModified());
    asked.push_back(shell_.messages.back().text);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"Save changes to dup.PCB (t2)?", "Save changes to dup.PCB (t3)?",
                                             "Save changes to single?"}));
}

}  // namespace save_question_gui_test
