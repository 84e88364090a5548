// What the exports and the desktop say, from the real menu commands: each export names the files it
// wrote with their full paths and never a file it could not write; the desktop's dialogs carry a
// title; a report the desktop cannot show is named in a message.
#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "ShellDialogsTestUtil.h"
#include "TestPaths.h"
#include "core/CommandIds.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxShell.h"
#include "ui/ImportDlgs.h"

namespace fs = std::filesystem;

namespace export_messages_test {

// The design saved under a name with a blank, so that every export has a folder and a title.
class ExportMessagesTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    design_ = temp_.Path() / "Amp Board.PCB";
    fs::copy_file(kCurrentDesign, design_);
    OpenDesign(design_.string());
    ASSERT_GT(doc_->GetComponentCount(), 0);
  }
  std::string In(const std::string& name) const { return (temp_.Path() / name).string(); }

  fs::path design_;
  WxAssertsAsFailures asserts_;
};

TEST_F(ExportMessagesTest, EachExportNamesTheFilesItWroteAndNeverOneItCouldNot) {
  struct Case {
    unsigned id;
    std::vector<std::string> files;  // in the order they are written
    bool firstBlocked;               // a folder stands where the first file goes
    std::vector<std::string> written;
  };
  const std::string bom = In("Amp Board_BOM.TXT"), manual = In("Amp Board_ASSEMBLY_BOM.TXT");
  const std::string csv = In("Amp Board_ASSEMBLY_BOM.CSV");
  const std::string placing = In("AMP BOARD PLACING INFO.TXT"), placingCsv = In("AMP BOARD PLACING INFO TL.CSV");
  const std::string cmp = In("net list.CMP"), net = In("net list.NET");
  const Case cases[] = {
      {ID_FILE_EXPORT_BOM, {bom, csv}, false, {bom, csv}},
      {ID_FILE_EXPORT_ASSEMBLY_MANUAL, {manual, csv}, false, {manual, csv}},
      {ID_FILE_EXPORT_ASSEMBLY_MACHINE, {placing, placingCsv}, false, {placing, placingCsv}},
      {ID_NETLIST_SAVE, {cmp, net}, false, {cmp, net}},
      {ID_FILE_EXPORT_BOM, {bom, csv}, true, {csv}},
      {ID_FILE_EXPORT_ASSEMBLY_MANUAL, {manual, csv}, true, {csv}},
      {ID_FILE_EXPORT_ASSEMBLY_MACHINE, {placing, placingCsv}, true, {placingCsv}},
      {ID_NETLIST_SAVE, {cmp, net}, true, {}},  // the net file is not written without its component file
  };
  // The corner of the placement list: top left.
  DialogScript<wxSingleChoiceDialog> corner([](wxSingleChoiceDialog&) { return wxID_OK; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id << (c.firstBlocked ? ", first file blocked" : ""));
    for (const std::string& f : c.files) fs::remove_all(f);
    if (c.firstBlocked) fs::create_directories(c.files.front());
    shell_.messages.clear();
    shell_.opened.clear();
    if (c.id == ID_NETLIST_SAVE) shell_.fileAnswers.push_back(net);
    Command(c.id);

    std::string expected;
    if (!c.written.empty()) {
      expected = "Files written:\n";
      for (const std::string& f : c.written) expected += "  " + f + "\n";
    }
    if (c.firstBlocked) expected += (expected.empty() ? "" : "\n") + std::string("Not written:\n  ") +
                                    LoadResString(621) + c.files.front() + " (it is a folder)\n";
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text, expected);
    EXPECT_EQ(shell_.messages[0].caption, LoadResString(kIdsAppTitle));
    EXPECT_EQ(shell_.messages[0].style, static_cast<unsigned>(MB_OK | (c.firstBlocked ? MB_ICONWARNING : MB_ICONINFORMATION)));
    for (const std::string& f : c.written) EXPECT_TRUE(fs::is_regular_file(f)) << f;
    // The text list is shown when it was written, never otherwise.
    const bool shows = c.id != ID_NETLIST_SAVE && !c.firstBlocked;
    EXPECT_EQ(shell_.opened, shows ? std::vector<std::string>{c.files.front()} : std::vector<std::string>{});
  }
}

// The placement export asks for the corner its offsets count from: all four corners are in sight, each row whole,
// with room left below the last.
TEST_F(ExportMessagesTest, TheAssemblyOffsetListShowsAllFourCorners) {
  std::vector<int> rowAt;  // the row under each pixel line of the list, top down
  wxString last;
  LiveDialogScript<wxSingleChoiceDialog> look([&](wxSingleChoiceDialog& dialog) {
    wxListBox* list = nullptr;
    for (wxWindow* child : dialog.GetChildren())
      if (auto* l = dynamic_cast<wxListBox*>(child)) list = l;
    // The list on screen at its laid-out size, what it shows drawn.
    RunEventsUntil([&] { return !list || (list->IsShownOnScreen() && dialog.IsActive()); }, 3000);
    RunEventsUntilQuiet(3000);
    if (list) {
      for (int y = 0; y < list->GetClientSize().y; ++y) rowAt.push_back(list->HitTest(wxPoint(2, y)));
      last = list->GetString(list->GetCount() - 1);
    }
    SettledScreenshot(&dialog, "assembly-offset-corners");
    dialog.EndModal(wxID_CANCEL);
  });
  Command(ID_FILE_EXPORT_ASSEMBLY_MACHINE);
  ASSERT_EQ(look.Entered(), 1);
  ASSERT_FALSE(rowAt.empty()) << "no list";
  EXPECT_EQ(last, "Bottom right");
  for (int row = 0; row < 4; ++row) EXPECT_NE(std::find(rowAt.begin(), rowAt.end(), row), rowAt.end()) << "row " << row;
  // Below the last row the list is empty: the row ends inside it.
  const auto lastRow = std::find(rowAt.rbegin(), rowAt.rend(), 3);
  ASSERT_NE(lastRow, rowAt.rend());
  EXPECT_NE(lastRow, rowAt.rbegin()) << "the last row runs to the list's bottom edge";
}

// The desktop's own dialogs, met by wx's testing hook: each one's kind, title and text.
class DialogLog : public wxModalDialogHook {
 public:
  struct Seen {
    std::string kind;
    wxString title;
    wxString text;
  };
  DialogLog() { Register(); }
  ~DialogLog() override { Unregister(); }
  std::vector<Seen> seen;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      seen.push_back({"message", box->GetTitle(), box->GetMessage()});
      return wxID_OK;
    }
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
      seen.push_back({"file", files->GetMessage(), files->GetDirectory()});
      return wxID_CANCEL;
    }
    seen.push_back({"other", dialog->GetTitle(), {}});
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

// The program's real dialogs for messages and files; a desktop without a program for text files.
class DesktopShell : public ScriptedShell {
 public:
  DesktopShell() {
    wx_.SetLauncher([this](const std::string& path) {
      launched.push_back(path);
      return false;
    });
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    return wx_.MessageBox(text, caption, style);
  }
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override { return wx_.ChooseFile(request); }
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override {
    return wx_.ChooseFolder(title, initial);
  }
  bool OpenInTextViewer(const std::string& path) override { return wx_.OpenInTextViewer(path); }
  std::vector<std::string> launched;

 private:
  WxShell wx_;
};

class DesktopDialogsTest : public ExportMessagesTest {
 protected:
  ScriptedShell* shell() override { return &desktop_; }
  DesktopShell desktop_;
};

TEST_F(DesktopDialogsTest, AReportTheDesktopCannotShowIsNamedAndEveryDialogHasATitle) {
  const wxString program = ToWx(LoadResString(kIdsAppTitle));
  ASSERT_FALSE(program.empty());
  {
    DialogLog log;
    Command(ID_FILE_EXPORT_BOM);
    const std::string text = In("Amp Board_BOM.TXT");
    EXPECT_EQ(desktop_.launched, std::vector<std::string>{text});
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].kind, "message");
    EXPECT_TRUE(log.seen[0].text.StartsWith("Files written:")) << log.seen[0].text;
    // The second says the file could not be shown, and which one.
    EXPECT_EQ(log.seen[1].kind, "message");
    EXPECT_TRUE(log.seen[1].text.Contains("no program set up")) << log.seen[1].text;
    wxString said = log.seen[1].text;
    said.Replace(wxString::FromUTF8("\xE2\x80\x8B"), "");  // the places to wrap a long path
    EXPECT_TRUE(said.Contains(PathToWx(text))) << said;
    for (const DialogLog::Seen& s : log.seen) EXPECT_EQ(s.title, program) << s.text;
  }
  // Save As and the DOS symbol import ask for their file under the desktop's usual titles.
  {
    DialogLog log;
    Command(ID_FILE_SAVE_AS);
    WxDosImportUi import([this] { return frame_; });
    FileDialogRequest request;
    request.filter = "Kyrax PCB Symbolen (*.lmc)|*.lmc||";
    EXPECT_TRUE(import.ChooseFiles(request).empty());
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].kind, "file");
    EXPECT_EQ(log.seen[0].title, "Save As");
    EXPECT_EQ(log.seen[1].kind, "file");
    EXPECT_EQ(log.seen[1].title, "Open");
  }
  EXPECT_TRUE(fs::exists(design_));
}

}  // namespace export_messages_test
