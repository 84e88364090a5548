// The recent files reach the settings file as they change, so a program that is killed still reopens its last
// design at the next start; and a file name in another script reads right wherever the frame shows it.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxProfile.h"
#include "platform/wx/WxShell.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/RecentFiles.h"
#include "view/CommandRouter.h"
#include "view/Startup.h"

namespace fs = std::filesystem;

namespace recent_files_test {

// The application's parts: settings in a file, the recent files kept in them, every open through DesignFiles.
class RecentFilesTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    settingsPath_ = (temp_.Path() / "settings" / "kyrax-pcb.conf").string();
    settings_ = std::make_unique<WxProfile>(settingsPath_);
    recent_ = std::make_unique<RecentFiles>(*settings_, 8, WxId(ID_FILE_MRU_FILE1));
    recent_->LoadFromSettings();
    services.profile = settings_.get();
    services.recentFiles = recent_.get();
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const std::string& path) { recent_->Offer(path); };
  }
  void SetUp() override {
    FrameFixture::SetUp();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, *recent_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }
  std::string Design(const std::string& name) {
    const fs::path path = temp_.Path() / fs::u8path(name);
    fs::copy_file(kCurrentDesign, path);
    return path.string();
  }
  // The list as a new start reads it from the file on the disk.
  std::vector<std::string> ListOnDisk() const {
    WxProfile disk(settingsPath_);
    RecentFiles list(disk, 8, WxId(ID_FILE_MRU_FILE1));
    list.LoadFromSettings();
    std::vector<std::string> paths;
    for (size_t i = 0; i < list.GetCount(); ++i) paths.push_back(PathFromWx(list.GetHistoryFile(i)));
    return paths;
  }

  std::string settingsPath_;
  std::unique_ptr<WxProfile> settings_;
  std::unique_ptr<RecentFiles> recent_;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
};

TEST_F(RecentFilesTest, EachChangeOfTheListIsInTheSettingsFileAtOnce) {
  const std::string first = Design("first board.v1.PCB"), second = Design("second board.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(first));
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{first});
  ASSERT_TRUE(files_->OpenDocumentFile(second));
  EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{second, first}));
  // What the next start reopens: the top entry, with "Load Design" on as the settings say.
  {
    WxProfile disk(settingsPath_);
    CConfig config;
    config.Load(disk);
    const std::vector<std::string> onDisk = ListOnDisk();
    ASSERT_FALSE(onDisk.empty());
    EXPECT_TRUE(ShouldReopenLastDesign(CommandLineInfo(), false, config.m_startUp.m_bLoadDesign, onDisk[0]));
  }

  // An entry that no longer opens leaves the list, on the disk too.
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  fs::remove(first);
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{second});
}

// Shows the program's real message boxes and notes their texts.
class MessageTexts : public wxModalDialogHook {
 public:
  MessageTexts() { Register(); }
  ~MessageTexts() override { Unregister(); }
  std::vector<wxString> texts;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) texts.push_back(box->GetMessage());
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

class DesktopMessages : public ScriptedShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    return wx_.MessageBox(text, caption, style);
  }

 private:
  WxShell wx_;
};

class ForeignNameTest : public RecentFilesTest {
 protected:
  ScriptedShell* shell() override { return &desktop_; }
  DesktopMessages desktop_;
};

TEST_F(ForeignNameTest, AFileNameInAnotherScriptReadsRightInTitleTabRecentFilesAndMessages) {
  const wxString name = wxString::FromUTF8("日本");
  const std::string path = Design("日本.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(path));
  frame_->UpdateTitle();
  EXPECT_TRUE(frame_->GetTitle().Contains("[" + name + " ->")) << frame_->GetTitle();
  CDesignWindow* window = frame_->GetActiveDesignWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetTitle().StartsWith(name + ".PCB")) << window->GetTitle();
  wxMenuItem* recent = frame_->GetMenuBar()->FindItem(WxId(ID_FILE_MRU_FILE1));
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->GetItemLabelText().Contains(name + ".PCB")) << recent->GetItemLabelText();
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{path});

  // A message built around the path: the program's words and the name both as they are.
  fs::permissions(fs::u8path(path), fs::perms::owner_read);
  MessageTexts messages;
  Command(ID_FILE_SAVE);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_TRUE(messages.texts[0].Contains(PathToWx(path) + "\" is read-only")) << messages.texts[0];

  const wxImage shot = ShowAndCapture(*frame_, window->GetBoardView());
  shot.SaveFile(wxString(KYRAX_TEST_OUT_DIR) + "/recent_files_foreign_name.png", wxBITMAP_TYPE_PNG);
}

}  // namespace recent_files_test
