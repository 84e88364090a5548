// The help window: a help context opens its topic's page of the book, and a language's own book,
// a zip archive or a folder under the language's help file name, is used where it exists.
#include "ui/HelpViewer.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ShellDialogsTestUtil.h"
#include "TempDir.h"
#include "core/Utility.h"

namespace help_viewer_test {

class HelpViewerTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseHelp(); }
  static bool PageShown(const std::string& page) {
    return RunEventsUntil([&page] { return ShownHelpPage().ends_with(page); }, 10000);
  }
  WxAssertsAsFailures asserts_;
};

TEST_F(HelpViewerTest, ContextsOpenTheirTopicPages) {
  struct Case {
    unsigned long context;
    const char* page;
  } const cases[] = {
      {33070, "Tracks Add.htm"},
      {33199, "Hotkeys.htm"},
      {0x10000 + 32904, "Components Edit Shape Library.htm"},
      {0x10000 + 57665, "File Exit.htm"},
      {0, "Hotkeys.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ShowHelpContext(nullptr, c.context);
    EXPECT_TRUE(PageShown(c.page)) << ShownHelpPage();
  }
  wxHtmlHelpFrame* frame = GetHelpController()->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());

  ShowHelpTopic(nullptr, "Tracks Add or Remove Via");
  ASSERT_TRUE(PageShown("Tracks Add or Remove Via.htm"));
  // Read as HTML, not shown as its source text.
  EXPECT_EQ(GetHelpController()->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle(), "Tracks Add or Remove Via");
  SaveScreenshot(frame, "help-tracks-add-or-remove-via");
  ShowHelpTopic(nullptr, "No Such Topic");
  EXPECT_TRUE(PageShown("Hotkeys.htm"));
  SaveScreenshot(frame, "help-hotkeys");
}

TEST_F(HelpViewerTest, TheCoresHelpRequestsReachTheViewer) {
  HelpShell shell;
  EXPECT_TRUE(shell.ShowHelpTopic(GetExeFolder() + HelpFilePath, 0x10000 + 57665));
  EXPECT_TRUE(PageShown("File Exit.htm"));
}

TEST_F(HelpViewerTest, ClosingTheWindowLeavesHelpUsable) {
  ShowHelpContext(nullptr, 33070);
  ASSERT_TRUE(PageShown("Tracks Add.htm"));
  GetHelpController()->GetFrame()->Close(true);
  ASSERT_TRUE(RunEventsUntil([] { return GetHelpController()->GetFrame() == nullptr; }, 10000));
  ShowHelpContext(nullptr, 0x10000 + 32967);
  EXPECT_TRUE(PageShown("File Output.htm"));
}

// The window goes with the viewer, not later in idle time, when it would tell the deleted viewer that it ends.
TEST_F(HelpViewerTest, ClosingTheViewerTakesItsWindowAtOnce) {
  ShowHelpContext(nullptr, 33070);
  ASSERT_TRUE(PageShown("Tracks Add.htm"));
  wxWeakRef<wxWindow> frame(GetHelpController()->GetFrame());
  CloseHelp();
  EXPECT_FALSE(frame);
}

// Help asked from a modal dialog is that dialog's child and holds the input in a loop of its own. Esc typed in the
// help used to reach the dialog, which ended from inside that loop: it vanished while its own loop ran on.
TEST_F(HelpViewerTest, EscInHelpOverAModalDialogLeavesTheDialogUp) {
  wxDialog dlg(nullptr, wxID_ANY, "Settings");
  new wxButton(&dlg, wxID_CANCEL, "Cancel");
  bool shownAfterEsc = false;
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (wxWindow* help = GetHelpController()->GetFrame()) help->Close(true);
  });
  dlg.CallAfter([&] {
    wxTheApp->CallAfter([&] {
      ASSERT_TRUE(PageShown("Hotkeys.htm"));
      wxWindow* help = GetHelpController()->GetFrame();
      wxWindow* focus = wxWindow::FindFocus();
      wxWindow* target = focus && wxGetTopLevelParent(focus) == help ? focus : help;
      wxKeyEvent esc(wxEVT_CHAR_HOOK);
      esc.m_keyCode = WXK_ESCAPE;
      esc.SetEventObject(target);
      target->GetEventHandler()->ProcessEvent(esc);
      RunEventsUntil([] { return false; }, 50);
      shownAfterEsc = dlg.IsShown();
      closer.StartOnce(1);
    });
    ShowHelpTopic(&dlg, "Hotkeys");
    // Once the help has let go: a dialog ended under it has no loop left to end for the test.
    if (dlg.IsModal())
      dlg.EndModal(wxID_OK);
    else
      wxEventLoopBase::GetActive()->Exit();
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(shownAfterEsc);
}

// The windows that only show something to read close with Escape and with Ctrl+W, typed anywhere in them; other
// keys leave them open.
TEST_F(HelpViewerTest, EscapeAndCtrlWCloseTheHelpAndTheTextWindows) {
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/NETALIASES.TXT";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "VCC=+5V\r\n";
  const auto textWindow = [&path]() -> wxWindow* {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && !top->IsBeingDeleted() && top->IsShown() &&
                                                          top->GetTitle() == wxString::FromUTF8(path))
        return top;
    return nullptr;
  };
  const auto helpWindow = []() -> wxWindow* {
    wxHtmlHelpController* controller = GetHelpController();
    wxWindow* frame = controller ? controller->GetFrame() : nullptr;
    return frame && frame->IsShown() && !frame->IsBeingDeleted() ? frame : nullptr;
  };
  struct Window {
    const char* name;
    std::function<void()> open;
    std::function<wxWindow*()> shown;
  } const windows[] = {
      {"text", [&path] { ASSERT_TRUE(ShowTextInWindow(path)); }, textWindow},
      {"help", [] { ShowHelpContext(nullptr, 33070); }, helpWindow},
  };
  struct Key {
    const char* name;
    int code;
    int modifiers;
    bool closes;
  } const keys[] = {
      {"W", 'W', wxMOD_NONE, false},
      {"Shift+Esc", WXK_ESCAPE, wxMOD_SHIFT, false},
      {"Esc", WXK_ESCAPE, wxMOD_NONE, true},
      {"Ctrl+W", 'W', wxMOD_CONTROL, true},
  };
  // Closed and gone for good, so that the next showing makes its window anew.
  const auto gone = [&path] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->GetTitle() == wxString::FromUTF8(path)) return false;
    return !GetHelpController() || !GetHelpController()->GetFrame();
  };
  for (const Window& window : windows) {
    for (const Key& key : keys) {
      SCOPED_TRACE(testing::Message() << window.name << " " << key.name);
      window.open();
      ASSERT_TRUE(RunEventsUntil([&] { return window.shown() != nullptr; }, 10000));
      wxWindow* top = window.shown();
      // Typed in the window's innermost child, as the key would reach it with the focus there.
      wxWindow* target = top;
      while (!target->GetChildren().empty()) target = target->GetChildren().front();
      wxKeyEvent event(wxEVT_CHAR_HOOK);
      event.m_keyCode = key.code;
      event.m_controlDown = (key.modifiers & wxMOD_CONTROL) != 0;
      event.m_shiftDown = (key.modifiers & wxMOD_SHIFT) != 0;
      event.SetEventObject(target);
      target->GetEventHandler()->ProcessEvent(event);
      if (key.closes)
        EXPECT_TRUE(RunEventsUntil([&] { return window.shown() == nullptr && gone(); }, 10000));
      else
        EXPECT_FALSE(RunEventsUntil([&] { return window.shown() == nullptr; }, 100));
    }
  }
  if (wxWindow* text = textWindow()) text->Destroy();
}

// A translated book's files: the project, the contents and two pages.
std::vector<std::pair<std::string, std::string>> TranslatedBook(const std::string& title) {
  return {
      {"kyrax.hhp", "[OPTIONS]\nContents file=kyrax.hhc\nDefault topic=Hotkeys.htm\nTitle=" + title +
                        "\n\n[FILES]\nTracks Add.htm\nHotkeys.htm\n"},
      {"kyrax.hhc", "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Tracks\">"
                    "<param name=\"Local\" value=\"Tracks Add.htm\"></object></ul></body></html>\n"},
      {"Tracks Add.htm", "<html><head><title>" + title + "</title></head><body>Tracks</body></html>\n"},
      {"Hotkeys.htm", "<html><head><title>Keys</title></head><body>Keys</body></html>\n"},
  };
}

// The German book as a zip archive named as the language's help file.
void WriteZipBook(const std::string& path, const std::string& title) {
  wxFFileOutputStream file(path);
  wxZipOutputStream zip(file);
  for (const auto& [name, text] : TranslatedBook(title)) {
    zip.PutNextEntry(name);
    zip.Write(text.data(), text.size());
  }
}

// The Dutch book as a folder of that name.
void WriteFolderBook(const std::filesystem::path& folder, const std::string& title) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, text] : TranslatedBook(title)) std::ofstream(folder / name) << text;
}

TEST_F(HelpViewerTest, TranslatedBooksAreUsedWhereTheyExist) {
  TempDir data;
  ASSERT_TRUE(data.Create("kyrax_help_de"));
  std::filesystem::create_directories(data.Path() / "help");
  WriteZipBook(data.File("help/KYRAXPCB049.CHM"), "Leiterbahn");
  WriteFolderBook(data.Path() / "help" / "KYRAXPCB031.CHM", "Spoor");
  const char* oldData = std::getenv("KYRAX_DATA_DIR");
  const std::optional<std::string> savedData = oldData ? std::optional<std::string>(oldData) : std::nullopt;
  const std::string savedHelp = HelpFilePath;
  ::setenv("KYRAX_DATA_DIR", data.Path().c_str(), 1);

  HelpFilePath = "/help/KYRAXPCB049.CHM";
  ShowHelpContext(nullptr, 33070);
  EXPECT_TRUE(PageShown("Tracks Add.htm"));
  EXPECT_NE(ShownHelpPage().find("KYRAXPCB049.CHM"), std::string::npos) << ShownHelpPage();
  EXPECT_EQ(GetHelpController()->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle(), "Leiterbahn");
  ShowHelpContext(nullptr, 33199);
  EXPECT_TRUE(PageShown("Hotkeys.htm"));
  EXPECT_NE(ShownHelpPage().find("KYRAXPCB049.CHM"), std::string::npos) << ShownHelpPage();

  HelpFilePath = "/help/KYRAXPCB031.CHM";
  ShowHelpContext(nullptr, 33070);
  EXPECT_TRUE(PageShown("Tracks Add.htm"));
  EXPECT_NE(ShownHelpPage().find("KYRAXPCB031.CHM"), std::string::npos) << ShownHelpPage();
  EXPECT_EQ(GetHelpController()->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle(), "Spoor");

  // Back to English: the next request loads the English book.
  HelpFilePath = savedHelp;
  ShowHelpContext(nullptr, 33070);
  EXPECT_TRUE(PageShown("Tracks Add.htm"));
  EXPECT_EQ(ShownHelpPage().find("KYRAXPCB049.CHM"), std::string::npos) << ShownHelpPage();

  if (savedData) ::setenv("KYRAX_DATA_DIR", savedData->c_str(), 1);
  else ::unsetenv("KYRAX_DATA_DIR");
}

}  // namespace help_viewer_test
