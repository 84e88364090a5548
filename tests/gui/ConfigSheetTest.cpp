// The settings sheet: what OK, Apply and Cancel write, the Browse buttons and the library reload.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

#include "GuiTestUtil.h"
#include "ShellDialogsTestUtil.h"
#include "ShotUtil.h"
#include "TempDir.h"
#include "platform/Shell.h"
#include "platform/wx/IntegerSpin.h"
#include "platform/wx/RasterPanel.h"
#include "ui/ConfigSheet.h"

namespace config_sheet_test {

// Plays the user's part on the next modal sheet and ends it with the given id.
class SheetScript : public wxModalDialogHook {
 public:
  // Registers the hook as soon as it is built, so every modal dialog opened while this object
  // lives passes through Enter; the destructor unregisters it before play_ and the test's captures
  // go out of scope.
  explicit SheetScript(std::function<int(ConfigSheet&)> play) : play_(std::move(play)) { Register(); }
  ~SheetScript() override { Unregister(); }
  // Counts each modal dialog entered, whether it is a ConfigSheet or not.
  int shown = 0;

 protected:
  // wxModalDialogHook shows the dialog normally only if Enter returns wxID_NONE; any other id ends
  // ShowModal at once with that id. So the script plays on the sheet before it appears, and any
  // dialog that is not a ConfigSheet is cancelled unseen.
  int Enter(wxDialog* dialog) override {
    ++shown;
    auto* sheet = dynamic_cast<ConfigSheet*>(dialog);
    return sheet ? play_(*sheet) : wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<int(ConfigSheet&)> play_;
};

// Sends the button's click event straight to it, as a press would, without the mouse; the test
// fails here if no child of parent has that id.
void Click(wxWindow* parent, int id) {
  wxWindow* button = parent->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// SetValue alone sends no event, so the radio event, with 1 as its checked state, is sent by hand
// for the sheet's handler to see the choice.
void Choose(wxRadioButton* radio) {
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetEventObject(radio);
  event.SetInt(1);
  radio->ProcessWindowEvent(event);
}

// Each test gets a fresh temp folder with prog and user beneath it, and settings loaded from an
// empty in-memory profile, so every page starts from the defaults.
class ConfigSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.Create("kyrax_sheet"));
    folders_.programFolder = tmp_.File("prog");
    folders_.userData = tmp_.File("user");
    config_ = CConfig(folders_);
    config_.Load(profile_, folders_);
    // Records each library path the sheet asks to load, in order, and answers with an empty
    // string.
    onLibrary_ = [this](const std::string& path) {
      loaded_.push_back(path);
      return std::string();
    };
  }

  TempDir tmp_;
  ConfigFolders folders_;
  MemoryProfile profile_;
  CConfig config_;
  ScriptedShell shell_;
  // Built after shell_, since members are initialized in declaration order.
  ShellScope scope_{shell_};
  std::vector<std::string> loaded_;
  LibraryChangedFn onLibrary_;
};

TEST_F(ConfigSheetTest, OkOnTheStartUpPageWritesOnlyItsSection) {
  SheetScript script([](ConfigSheet& sheet) {
    EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Start-up");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "Files");
    sheet.StartUp().toolbar->SetValue(false);
    sheet.StartUp().leftPane->SetValue(true);
    Choose(sheet.StartUp().german);
    wxHelpEvent help(wxEVT_HELP, sheet.StartUp().toolbar->GetId());
    help.SetEventObject(sheet.StartUp().toolbar);
    sheet.StartUp().toolbar->ProcessWindowEvent(help);  // F1 on a field reaches the sheet
    return wxID_OK;
  });
  // Returns true because the script ended the sheet with OK.
  EXPECT_TRUE(RunConfigSheet(nullptr, config_, profile_, onLibrary_));
  EXPECT_EQ(script.shown, 1);
  EXPECT_FALSE(config_.m_startUp.m_bToolbar);
  EXPECT_TRUE(config_.m_startUp.m_bLeftPane);
  EXPECT_TRUE(config_.m_startUp.m_bLanguage049);
  EXPECT_FALSE(config_.m_startUp.m_bLanguage044);
  // OK on Start-up writes that page's 13 keys and nothing under Files.
  EXPECT_EQ(profile_.GetEntries("Start-up").size(), 13u);
  EXPECT_EQ(profile_.GetString("Start-up", "Toolbar", ""), "FALSE");
  EXPECT_EQ(profile_.GetString("Start-up", "Language 049", ""), "TRUE");
  EXPECT_TRUE(profile_.GetEntries("Files").empty());
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, "The language will be changed after a restart.");
  EXPECT_TRUE(loaded_.empty());
  ASSERT_EQ(shell_.helpTopics.size(), 1u);
  EXPECT_EQ(shell_.helpTopics[0].second, 98731u);
}

TEST_F(ConfigSheetTest, FilesPageBrowsesAndReloadsTheLibraryOnBrowseAndOnOk) {
  shell_.folderAnswers.push_back(std::string("/srv/Boards"));
  shell_.fileAnswers.push_back(std::string("/srv/lib/New.SHP"));
  SheetScript script([this](ConfigSheet& sheet) {
    sheet.GetBookCtrl()->SetSelection(1);
    // ChangeValue sends no text event: the typed text must still be there after the Browse buttons
    // fill in other fields.
    sheet.Files().backupDirectory->ChangeValue("/srv/typed");  // typed, then a Browse elsewhere
    Click(&sheet, ConfigSheet::kBrowsePcb);
    Click(&sheet, ConfigSheet::kBrowseLibrary);
    EXPECT_EQ(sheet.Files().pcbDirectory->GetValue(), "/srv/Boards");
    EXPECT_EQ(sheet.Files().backupDirectory->GetValue(), "/srv/typed");
    // Browsing for a library loads it at once, before OK.
    EXPECT_EQ(loaded_.size(), 1u);  // loaded at once
    sheet.Files().interval->SetValue(60);
    // 0 lies inside the 0 to 20 range of Maximum Files.
    sheet.Files().maxFiles->SetValue(0);
    return wxID_OK;
  });
  EXPECT_TRUE(RunConfigSheet(nullptr, config_, profile_, onLibrary_));
  // Two loads of the same path: one from Browse, one from OK.
  EXPECT_EQ(loaded_, (std::vector<std::string>{"/srv/lib/New.SHP", "/srv/lib/New.SHP"}));
  ASSERT_EQ(shell_.folderRequests.size(), 1u);
  EXPECT_EQ(shell_.folderRequests[0].first, "Select Directory");
  ASSERT_EQ(shell_.fileRequests.size(), 1u);
  EXPECT_EQ(shell_.fileRequests[0].filter, "Kyrax PCB Library|*.SHP||");
  EXPECT_EQ(profile_.GetEntries("Files").size(), 8u);
  EXPECT_EQ(profile_.GetString("Files", "PCB Directory", ""), "/srv/Boards");
  EXPECT_EQ(profile_.GetString("Files", "Library V10", ""), "/srv/lib/New.SHP");
  EXPECT_EQ(profile_.GetString("Files", "Backup Directory", ""), "/srv/typed");
  EXPECT_EQ(profile_.GetString("Files", "Backup Interval Time", ""), "60");
  EXPECT_EQ(profile_.GetString("Files", "Backup Max. Files", ""), "0");
  EXPECT_EQ(config_.m_files.m_strPrevLibrary, "/srv/lib/New.SHP");
}

TEST_F(ConfigSheetTest, CancelKeepsSettingsAndSetsTheLibraryBack) {
  const CConfig before = config_;
  shell_.fileAnswers.push_back(std::string("/srv/lib/Other.SHP"));
  SheetScript script([](ConfigSheet& sheet) {
    sheet.GetBookCtrl()->SetSelection(1);
    Click(&sheet, ConfigSheet::kBrowseLibrary);
    sheet.StartUp().statusbar->SetValue(false);
    return wxID_CANCEL;
  });
  // The sheet returns false on Cancel; the library browsed to was loaded, so the one the settings
  // still name is loaded again, and the profile gets no keys.
  EXPECT_FALSE(RunConfigSheet(nullptr, config_, profile_, onLibrary_));
  // Loaded at once, then the library the settings name again.
  EXPECT_EQ(loaded_, (std::vector<std::string>{"/srv/lib/Other.SHP", before.m_files.m_strLibrary}));
  EXPECT_EQ(config_.m_files.m_strLibrary, before.m_files.m_strLibrary);
  EXPECT_TRUE(config_.m_startUp.m_bStatusbar);
  EXPECT_TRUE(profile_.GetEntries("Start-up").empty());
  EXPECT_TRUE(profile_.GetEntries("Files").empty());
}

// Keys typed into a spin field of the Files page as the user types them, over what the field held.
void TypeInto(IntegerSpin* spin, const std::string& text) {
  // Real key presses go to the focused window, so the pointer is moved over the field and focus is
  // waited for (up to 5 s). SetSelection(-1, -1) selects the whole text, so the one Backspace
  // clears it and the typed text replaces it; with empty text the field is left empty.
  wxUIActionSimulator input;
  input.MouseMove(spin->GetScreenPosition() + wxPoint(4, spin->GetSize().y / 2));
  spin->SetFocus();
  ASSERT_TRUE(RunEventsUntil([spin] { return wxWindow::FindFocus() == spin; }, 5000));
  spin->SetSelection(-1, -1);
  input.Char(WXK_BACK);
  if (!text.empty()) input.Text(text.c_str());
  EXPECT_TRUE(RunEventsUntil([&] { return spin->Text() == wxString(text); }, 5000))
      << "typed '" << text << "', the field shows '" << spin->Text() << "'";
}

// A number typed into a spin field that is no whole number (named, with "Enter an integer.") or lies out of its range is refused
// by OK and by Apply: the sheet stays, the field keeps the text and the keys, and nothing is written. A good number
// typed is then taken.
TEST_F(ConfigSheetTest, TypedNumbersThatAreNoneOrOutOfRangeAreRefused) {
  // Built here rather than through RunConfigSheet, so the test can keep the sheet and its fields
  // after the run.
  ConfigSheet sheet(nullptr, config_, profile_, onLibrary_);
  IntegerSpin* every = sheet.Files().interval;
  IntegerSpin* maxFiles = sheet.Files().maxFiles;
  const struct {
    IntegerSpin* spin;
    std::string text, message;
  } cases[] = {
      {every, "abc", "Every: \"abc\" is not a whole number. Enter an integer."},
      {maxFiles, "1e3", "Maximum Files: \"1e3\" is not a whole number. Enter an integer."},
      {maxFiles, "", "Maximum Files: \"\" is not a whole number. Enter an integer."},
      {every, "2.5", "Every: \"2.5\" is not a whole number. Enter an integer."},
      {every, "61", "Every must lie between 1 and 60."},
      {every, "0", "Every must lie between 1 and 60."},
      {maxFiles, "21", "Maximum Files must lie between 0 and 20."},
      {maxFiles, "-1", "Maximum Files must lie between 0 and 20."},
  };
  // RunDriven runs the body while the sheet is modal and returns the id it ended with.
  const int end = RunDriven(sheet, [&] {
    sheet.GetBookCtrl()->SetSelection(1);
    for (const auto& c : cases) {
      SCOPED_TRACE("'" + c.text + "'");
      TypeInto(c.spin, c.text);
      // Leaving the field keeps the text as typed, for OK to name.
      (c.spin == every ? maxFiles : every)->SetFocus();
      RunEventsUntilQuiet();
      EXPECT_EQ(c.spin->Text(), wxString(c.text)) << "rewritten on leaving the field";
      // OK and Apply are each tried from page 0: a refusal must add exactly one message, switch to
      // page 1, focus the offending field and leave the sheet open.
      for (const int button : {int{wxID_OK}, int{wxID_APPLY}}) {
        sheet.GetBookCtrl()->SetSelection(0);  // the refusal shows the page of the field
        const size_t said = shell_.messages.size();
        Click(&sheet, button);
        ASSERT_TRUE(sheet.IsModal());
        ASSERT_EQ(shell_.messages.size(), said + 1);
        EXPECT_EQ(shell_.messages.back().text, c.message);
        EXPECT_EQ(c.spin->Text(), wxString(c.text));
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
        EXPECT_EQ(wxWindow::FindFocus(), c.spin);
      }
      EXPECT_TRUE(profile_.GetEntries("Files").empty());
      // A valid value is typed back into the field (5 for Every, 10 for Maximum Files), so the
      // next case is refused only for its own text; for example, after "abc" Every holds 5 while
      // "1e3" is tried in Maximum Files.
      TypeInto(c.spin, c.spin == every ? "5" : "10");
    }
    TypeInto(every, "7");
    TypeInto(maxFiles, "12");
    Click(&sheet, wxID_OK);
  });
  ASSERT_EQ(end, wxID_OK);
  // Apply is called after the sheet has ended with OK; the profile then holds the last good
  // numbers, 7 and 12.
  sheet.Apply();
  EXPECT_EQ(profile_.GetString("Files", "Backup Interval Time", ""), "7");
  EXPECT_EQ(profile_.GetString("Files", "Backup Max. Files", ""), "12");
}

// The schematic extension is a part of a file name (the netlist's, handed to the schematic program): it is kept as
// the desktop names files, in the settings and back in the sheet, whatever letters it holds.
TEST_F(ConfigSheetTest, TheSchematicExtensionIsKeptAsTheDesktopNamesFiles) {
  // Each extension holds letters outside ASCII. It is checked three ways: in the config after OK,
  // in a new CConfig loaded from the profile, and in a new sheet built from that config, compared
  // as UTF-8.
  for (const char* typed : {"ßch", "Ωsch", "中"}) {
    SCOPED_TRACE(typed);
    ConfigSheet sheet(nullptr, config_, profile_, onLibrary_);
    const int end = RunDriven(sheet, [&] {
      sheet.StartUp().schematicExtension->ChangeValue(wxString::FromUTF8(typed));
      Click(&sheet, wxID_OK);
    });
    ASSERT_EQ(end, wxID_OK);
    sheet.Apply();
    EXPECT_EQ(config_.m_startUp.m_strSchematicAppExtension, typed);
    CConfig again;
    again.Load(profile_);
    EXPECT_EQ(again.m_startUp.m_strSchematicAppExtension, typed);
    ConfigSheet shown(nullptr, again, profile_, onLibrary_);
    EXPECT_EQ(shown.StartUp().schematicExtension->GetValue().utf8_string(), typed);
  }
}

// Built without a library callback. The fields reflect the config: the 15-minute interval, the
// ranges' maxima of 60 and 20, French checked for m_bLanguage033, and the default PCB directory
// under the user data folder.
TEST_F(ConfigSheetTest, PagesShowTheSettings) {
  config_.m_files.m_nBackupIntervalTime = 15;
  config_.m_startUp.m_bLanguage033 = true;
  ConfigSheet sheet(nullptr, config_, profile_);
  EXPECT_EQ(sheet.Files().interval->GetValue(), 15);
  EXPECT_EQ(sheet.Files().interval->GetMax(), 60);
  EXPECT_EQ(sheet.Files().maxFiles->GetMax(), 20);
  EXPECT_TRUE(sheet.StartUp().french->GetValue());
  EXPECT_EQ(sheet.Files().pcbDirectory->GetValue(), wxString(folders_.userData + "/Project"));
  // A fixed size so the saved screenshots of both pages match in size from run to run.
  sheet.SetSize(640, 480);
  for (int page = 0; page < 2; ++page) {
    sheet.GetBookCtrl()->SetSelection(page);
    const wxImage shot = ShowAndCapture(sheet, sheet.GetBookCtrl()->GetPage(page));
    ASSERT_TRUE(shot.IsOk());
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + (page == 0 ? "/config-startup.png" : "/config-files.png"),
                  wxBITMAP_TYPE_PNG);
  }
  // ShowAndCapture leaves the sheet shown, so it is hidden before the stack object is destroyed.
  sheet.Hide();
}

}  // namespace config_sheet_test
