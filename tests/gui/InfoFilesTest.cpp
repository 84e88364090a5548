// File/Open Infofiles shows text files: a design or another binary file chosen there is refused with a
// message instead of reaching the text viewer, and a text with bytes GTK cannot take still shows.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "platform/wx/WxShell.h"

namespace fs = std::filesystem;

namespace info_files_test {

class InfoFilesTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    design_ = temp_.Path() / "Amp.PCB";
    fs::copy_file(kCurrentDesign, design_);
    OpenDesign(design_.string());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = temp_.Path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path design_;
};

TEST_F(InfoFilesTest, ADesignIsRefusedAndATextIsShown) {
  struct Case {
    std::string file;
    bool shown;
  };
  const Case cases[] = {
      {design_.string(), false},
      {Write("LOGO.BMP", std::string("BM\x36\x00\x00\x00\x00\x00", 8) + std::string(64, '\x01')), false},
      {Write("Amp_DRILL.TXT", "T1   0.80\r\nT2   1.00\r\n"), true},
      {Write("EMPTY.TXT", ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    shell_.messages.clear();
    shell_.opened.clear();
    shell_.fileAnswers.push_back(c.file);
    Command(ID_FILE_OPEN_INFOFILES);
    EXPECT_EQ(shell_.opened, c.shown ? std::vector<std::string>{c.file} : std::vector<std::string>{});
    if (c.shown) {
      EXPECT_TRUE(shell_.messages.empty());
    } else {
      ASSERT_EQ(shell_.messages.size(), 1u);
      EXPECT_EQ(shell_.messages[0].text, "The file \"" + c.file + "\" is not a text file, so it is not shown.");
      EXPECT_EQ(shell_.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    }
  }
}

// The program's own text window takes a text with a NUL byte in it: the byte shows as the replacement
// character and the rest of the text is there.
TEST_F(InfoFilesTest, TheTextWindowShowsATextWithAnInvalidByte) {
  const std::string file = Write("NOTE.TXT", std::string("before\0after\r\nline two\r\n", 24));
  ASSERT_TRUE(ShowTextInWindow(file));
  wxTextCtrl* text = nullptr;
  wxFrame* window = nullptr;
  for (wxWindow* top : wxTopLevelWindows) {
    auto* frame = dynamic_cast<wxFrame*>(top);
    if (!frame || frame == frame_) continue;
    for (wxWindow* child : frame->GetChildren())
      if (auto* t = dynamic_cast<wxTextCtrl*>(child)) {
        text = t;
        window = frame;
      }
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue(), wxString::FromUTF8("before\xEF\xBF\xBD" "after\nline two\n"));
  window->Destroy();
}

}  // namespace info_files_test
