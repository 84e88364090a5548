// The desktop services: what the dialogs are asked to show and how their answers come back.
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "TempDir.h"
#include "platform/wx/LongMessageDlg.h"
#include "platform/wx/OtherWrites.h"
#include "platform/wx/WxShell.h"
#include "ui/DialogTitle.h"


namespace wx_shell_test {

// Answers the next modal dialogs instead of showing them.
class DialogScript : public wxModalDialogHook {
 public:
  explicit DialogScript(std::function<int(wxDialog*)> answer) : answer_(std::move(answer)) { Register(); }
  ~DialogScript() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    ++shown;
    return answer_(dialog);
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<int(wxDialog*)> answer_;
};

// The buttons a message box shows, by their labels without mnemonics or stock prefix, e.g. "yes,no,cancel".
std::string ButtonLabels(const wxMessageDialog& box) {
  const long style = box.GetMessageDialogStyle();
  std::string labels;
  auto add = [&labels](wxString label) {
    label.Replace("&", "");
    label.Replace("_", "");
    label.Replace("gtk-", "");
    labels += (labels.empty() ? "" : ",") + label.Lower().ToStdString();
  };
  if (style & wxYES_NO) {
    add(box.GetYesLabel());
    add(box.GetNoLabel());
  } else {
    add(box.GetOKLabel());
  }
  if (style & wxCANCEL) add(box.GetCancelLabel());
  return labels;
}

// The letter of each button of a message box ('&' in wx's labels, '_' in GTK's), '?' for one without; e.g. "ync".
std::string ButtonLetters(const wxMessageDialog& box) {
  const long style = box.GetMessageDialogStyle();
  std::string letters;
  auto add = [&letters](const wxString& label) {
    int at = label.Find('&');
    if (at == wxNOT_FOUND) at = label.Find('_');  // as GTK spells it
    letters += at != wxNOT_FOUND && static_cast<size_t>(at) + 1 < label.size() ? static_cast<char>(wxTolower(label[at + 1])) : '?';
  };
  if (style & wxYES_NO) {
    add(box.GetYesLabel());
    add(box.GetNoLabel());
  } else {
    add(box.GetOKLabel());
  }
  if (style & wxCANCEL) add(box.GetCancelLabel());
  return letters;
}

TEST(WxShell, MessageBoxButtonsAndAnswers) {
  struct Case {
    unsigned style;
    const char* buttons;
    int pressed;  // the wx button id; wxID_CANCEL is also what closing the box gives
    int answer;
  };
  const Case cases[] = {
      {MB_OK, "ok", wxID_OK, IDOK},
      {MB_OK, "ok", wxID_CANCEL, IDOK},
      {MB_OKCANCEL, "ok,cancel", wxID_OK, IDOK},
      {MB_OKCANCEL, "ok,cancel", wxID_CANCEL, IDCANCEL},
      {MB_YESNO, "yes,no", wxID_YES, IDYES},
      {MB_YESNO, "yes,no", wxID_NO, IDNO},
      {MB_YESNO, "yes,no", wxID_CANCEL, IDNO},  // closed: never taken for Yes
      {MB_YESNOCANCEL, "yes,no,cancel", wxID_YES, IDYES},
      {MB_YESNOCANCEL, "yes,no,cancel", wxID_NO, IDNO},
      {MB_YESNOCANCEL, "yes,no,cancel", wxID_CANCEL, IDCANCEL},
      {MB_RETRYCANCEL, "retry,cancel", wxID_OK, IDRETRY},
      {MB_RETRYCANCEL, "retry,cancel", wxID_CANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, "abort,retry,ignore", wxID_YES, IDABORT},
      {MB_ABORTRETRYIGNORE, "abort,retry,ignore", wxID_NO, IDRETRY},
      {MB_ABORTRETRYIGNORE, "abort,retry,ignore", wxID_CANCEL, IDIGNORE},
  };
  WxShell shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " pressed " << c.pressed);
    std::string buttons;
    wxString message, caption;
    DialogScript script([&](wxDialog* dialog) {
      auto* box = dynamic_cast<wxMessageDialog*>(dialog);
      if (!box) return static_cast<int>(wxID_NONE);
      buttons = ButtonLabels(*box);
      // Each button can be pressed with a letter of its own ("Save changes?" answered No from the keyboard).
      const std::string letters = ButtonLetters(*box);
      EXPECT_EQ(letters.find('?'), std::string::npos) << letters;
      EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), letters.size()) << letters;
      message = box->GetMessage();
      caption = box->GetTitle();
      return c.pressed;
    });
    EXPECT_EQ(shell.MessageBox("Gr\xF6\xDF" "e \x80", "Kyrax PCB", c.style), c.answer);
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(message, wxString::FromUTF8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"));
    EXPECT_EQ(caption, "Kyrax PCB");
  }
}

TEST(WxShell, MessageBoxIcons) {
  const std::pair<unsigned, long> cases[] = {
      {0, wxICON_NONE},
      {MB_ICONERROR, wxICON_ERROR},
      {MB_ICONQUESTION, wxICON_QUESTION},
      {MB_ICONWARNING, wxICON_WARNING},
      {MB_ICONINFORMATION, wxICON_INFORMATION},
  };
  const long icons = wxICON_NONE | wxICON_ERROR | wxICON_QUESTION | wxICON_WARNING | wxICON_INFORMATION;
  for (const auto& [mb, icon] : cases) {
    SCOPED_TRACE(mb);
    EXPECT_EQ(MessageBoxWxStyle(MB_YESNO | mb) & icons, icon);
  }
}

// The box of many choices lists the items with the preselected ones ticked; OK gives those ticked then, in list
// order, and Cancel gives no answer.
TEST(WxShell, ChooseManyGivesTheItemsTickedAtOk) {
  WxShell shell;
  const std::vector<std::string> items = {"/a/ONE.PCB", "/b/TWO.PCB", "/c/THREE.PCB"};
  std::vector<wxString> listed;
  wxArrayInt preset;
  DialogScript script([&](wxDialog* dialog) {
    auto* box = dynamic_cast<wxMultiChoiceDialog*>(dialog);
    if (!box) return static_cast<int>(wxID_CANCEL);
    listed.clear();
    preset.clear();
    // The user's ticks: the third and the first, the preselected one taken off; then OK.
    for (wxWindow* child : box->GetChildren()) {
      auto* list = dynamic_cast<wxCheckListBox*>(child);
      if (!list) continue;
      for (unsigned i = 0; i < list->GetCount(); ++i) {
        listed.push_back(list->GetString(i));
        if (list->IsChecked(i)) preset.Add(static_cast<int>(i));
        list->Check(i, i != 1);
      }
    }
    box->TransferDataFromWindow();
    return static_cast<int>(wxID_OK);
  });
  const std::optional<std::vector<size_t>> chosen = shell.ChooseMany("Open these?", "", items, {1});
  ASSERT_EQ(script.shown, 1);
  ASSERT_EQ(listed.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(listed[i], wxString::FromUTF8(items[i]));
  ASSERT_EQ(preset.size(), 1u);
  EXPECT_EQ(preset[0], 1);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<size_t>{0, 2}));

  DialogScript cancel([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
  EXPECT_FALSE(shell.ChooseMany("Open these?", "", items, {0, 1, 2}).has_value());
}

TEST(WxShell, FileDialogWildcard) {
  const std::pair<const char*, const char*> cases[] = {
      {"Design Files (*.PCB)|*.PCB|All Files (*.*)|*.*||", "Design Files (*.PCB)|*.PCB;*.pcb|All Files (*.*)|*"},
      {"Gerber (*.GBR;*.gtl)|*.GBR;*.gtl||", "Gerber (*.GBR;*.gtl)|*.GBR;*.gbr;*.gtl;*.GTL"},
      {"Kyrax PCB Symbolen (*.lmc)|*.lmc||", "Kyrax PCB Symbolen (*.lmc)|*.lmc;*.LMC"},  // a DOS folder's capitals
      {"Mixed|*.Pcb", "Mixed|*.Pcb;*.pcb;*.PCB"},
      {"Text|*.TXT", "Text|*.TXT;*.txt"},  // no closing bars
      {"Netlists|*.NET;*.*||", "Netlists|*.NET;*.net;*"},
      {"", ""},
  };
  for (const auto& [filter, wildcard] : cases) {
    SCOPED_TRACE(filter);
    EXPECT_EQ(FileDialogWildcard(filter), wildcard);
  }
}

// GTK's choosers hand back no path unless a person picked one, so the tests see what the dialogs
// are asked and cancel them; what becomes of a chosen path is tested apart.
TEST(WxShell, ChooseFileSetsUpTheDialog) {
  WxShell shell;
  FileDialogRequest request;
  request.title = "Save \xC4nderung";
  request.defaultExt = "PCB";
  request.initialPath = PathName::FromDesktop(
      "/tmp/K\xC3\xA4"
      "fer/old.PCB");  // a UTF-8 path
  request.filter = "Design Files (*.PCB)|*.PCB|All Files (*.*)|*.*||";

  const std::pair<bool, bool> cases[] = {{true, true}, {true, false}, {false, true}};  // save, overwrite prompt
  for (const auto& [save, prompt] : cases) {
    SCOPED_TRACE(testing::Message() << "save " << save << " prompt " << prompt);
    request.save = save;
    request.overwritePrompt = prompt;
    long style = 0;
    wxString message, wildcard, dir, name;
    DialogScript script([&](wxDialog* dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(dialog);
      if (!files) return static_cast<int>(wxID_NONE);
      style = files->GetWindowStyle();
      message = files->GetMessage();
      wildcard = files->GetWildcard();
      dir = files->GetDirectory();
      name = files->GetFilename();
      return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(shell.ChooseFile(request), std::nullopt);
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(message, wxString::FromUTF8("Save \xC3\x84nderung"));
    EXPECT_EQ(wildcard, "Design Files (*.PCB)|*.PCB;*.pcb|All Files (*.*)|*");
    EXPECT_EQ(dir, wxString::FromUTF8("/tmp/K\xC3\xA4" "fer"));
    EXPECT_EQ(name, "old.PCB");
    EXPECT_EQ((style & wxFD_SAVE) != 0, save);
    // The replace question is the program's own, about the file written: the chooser's would be about the typed name.
    EXPECT_EQ(style & wxFD_OVERWRITE_PROMPT, 0);
  }
}

// Save As "lib.SHP" writes "lib.SHP.PCB": the question is about that file, whether or not the typed one exists.
TEST(WxShell, TheReplaceQuestionIsAboutTheFileThatWillBeWritten) {
  TempDir dir;
  ASSERT_TRUE(dir.Create("wxshell_replace"));
  for (const char* name : {"lib.SHP", "board.PCB"}) std::ofstream(dir.File(name)) << "x";
  struct Case {
    bool save, prompt;
    const char* typed;
    const char* written;
    bool asks;
  };
  const Case cases[] = {
      {true, true, "lib.SHP", "lib.SHP.PCB", false},  // the typed file exists, the written one does not
      {true, true, "board", "board.PCB", true},
      {true, true, "board.PCB", "board.PCB", true},
      {true, true, "new", "new.PCB", false},
      {true, false, "board.PCB", "board.PCB", false},
      {false, true, "board.PCB", "board.PCB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " save " << c.save << " prompt " << c.prompt);
    FileDialogRequest request;
    request.defaultExt = "PCB";
    request.save = c.save;
    request.overwritePrompt = c.prompt;
    const std::string path = ChosenFilePath(request, dir.File(c.typed));
    EXPECT_EQ(path, dir.File(c.written));
    EXPECT_EQ(AsksBeforeReplacing(request, path), c.asks);
  }
}

TEST(WxShell, ChosenPathGetsTheDefaultExtensionWhenSaving) {
  struct Case {
    bool save;
    const char* chosen;
    const char* result;
  };
  const Case cases[] = {
      {true,
       "/tmp/K\xC3\xA4"
       "fer/new",
       "/tmp/K\xC3\xA4"
       "fer/new.PCB"},  // bytes kept as they are
      {true, "/tmp/board.pcb", "/tmp/board.pcb"},
      {true, "/tmp/board.Pcb", "/tmp/board.Pcb"},
      {true, "/tmp/v1.2/board", "/tmp/v1.2/board.PCB"},      // a dot in a folder name is no extension
      {true, "/tmp/MY PROJ v2.1", "/tmp/MY PROJ v2.1.PCB"},  // nor is one in the name
      {true, "/tmp/board.PLY", "/tmp/board.PLY.PCB"},
      {true, "/tmp/board.", "/tmp/board.PCB"},
      {true, "/tmp/boardPCB", "/tmp/boardPCB.PCB"},
      {false, "/tmp/board", "/tmp/board"},  // opening adds nothing
      {true,
       "/tmp/ Netzteil \xC3\x9C"
       "2 ",
       "/tmp/Netzteil \xC3\x9C"
       "2.PCB"},  // blanks around the name left out
      {true, "/tmp/ board .PCB", "/tmp/board .PCB"},
      {true, "/tmp/a b/  ", "/tmp/a b/  .PCB"},  // a name of blanks alone stays as typed
      {false, "/tmp/ board ", "/tmp/ board "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    FileDialogRequest request;
    request.save = c.save;
    request.defaultExt = "PCB";
    EXPECT_EQ(ChosenFilePath(request, c.chosen), c.result);
  }
  FileDialogRequest noExt;
  noExt.save = true;
  EXPECT_EQ(ChosenFilePath(noExt, "/tmp/board"), "/tmp/board");
  EXPECT_EQ(ChosenFilePath(noExt, "/tmp/ board "), "/tmp/board");
}

TEST(WxShell, ChooseFolderSetsUpTheDialog) {
  WxShell shell;
  wxString message;
  DialogScript script([&](wxDialog* dialog) {
    auto* folders = dynamic_cast<wxDirDialog*>(dialog);
    if (!folders) return static_cast<int>(wxID_NONE);
    message = folders->GetMessage();
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_EQ(shell.ChooseFolder("Choose \xE9", "/tmp"), std::nullopt);
  EXPECT_EQ(script.shown, 1);
  EXPECT_EQ(message, wxString::FromUTF8("Choose \xC3\xA9"));
}

TEST(WxShell, ClipboardCarriesBytesUnderItsFormat) {
  WxShell shell;
  const std::vector<uint8_t> design = {0x60, 0x1F, 0x00, 0x00, 0xFF, 0x00, 0x80};
  ASSERT_TRUE(shell.SetClipboard("KYRAX_PCB_DESIGN", design));
  EXPECT_EQ(shell.GetClipboard("KYRAX_PCB_DESIGN"), design);
  EXPECT_EQ(shell.GetClipboard("KYRAX_OTHER_FORMAT"), std::nullopt);
}

TEST(WxShell, ProgramsAreFoundBeforeTheyAreStarted) {
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
  EXPECT_FALSE(FindProgram("sh").empty());
  EXPECT_EQ(FindProgram("/no/such/program"), "");
  EXPECT_EQ(FindProgram("no-such-program-kyrax"), "");
  EXPECT_EQ(FindProgram("/tmp"), "");  // a folder is not a program
  EXPECT_EQ(FindProgram(""), "");

  WxShell shell;
  EXPECT_FALSE(shell.StartProgram("no-such-program-kyrax", {"x"}));
  EXPECT_TRUE(shell.StartProgram("true", {"a b", "; rm -rf /"}));
}

TEST(WxShell, HelpAndTextViewerRefuseMissingFiles) {
  WxShell shell;
  EXPECT_FALSE(shell.ShowHelpTopic("/no/such/help/DUREDAVU044.ZAV", 0x10000));
  EXPECT_FALSE(shell.OpenInTextViewer("/no/such/NetAliases.TXT"));
  EXPECT_FALSE(LaunchDefaultProgram("/no/such/NetAliases.TXT"));
}

TEST(WxShell, ALaunchThatFailsIsReportedWithTheFileUnderTheProgramsTitle) {
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/wx shell report.TXT";
  { std::ofstream(path) << "report\n"; }
  WxShell shell;
  std::vector<std::string> launched;
  bool launches = false;
  shell.SetLauncher([&](const std::string& p) {
    launched.push_back(p);
    return launches;
  });
  std::vector<std::pair<wxString, wxString>> boxes;  // title, text
  DialogScript script([&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      wxString text = box->GetMessage();
      text.Replace(wxString::FromUTF8("\xE2\x80\x8B"), "");  // the places to wrap a long path
      boxes.emplace_back(box->GetTitle(), text);
    }
    return static_cast<int>(wxID_OK);
  });
  EXPECT_FALSE(shell.ShowTextFile(path));
  launches = true;
  EXPECT_TRUE(shell.ShowTextFile(path));
  EXPECT_EQ(launched, (std::vector<std::string>{path, path}));
  ASSERT_EQ(boxes.size(), 1u);  // only the failed launch says something
  EXPECT_EQ(boxes[0].first, wxTheApp->GetAppDisplayName());
  EXPECT_TRUE(boxes[0].second.Contains(wxString::FromUTF8(path))) << boxes[0].second;
}

// A desktop whose program for text cannot start (a terminal editor without a terminal) still shows
// the log: the program's own window holds its text, line ends turned for display, UTF-8 as it is and the
// Windows-1252 names of older designs as theirs. Shown again, the same window comes back with the file read anew.
TEST(WxShell, ATextFileTheDesktopCannotShowOpensInTheProgramsOwnWindow) {
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/AMP IMPORT NETLIST.TXT";
  const auto write = [&path](const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };
  write("Import Netlist Info: M\xC3\xBCller AMP.PCB\r\n\r\nShape not Found: R1, 10\xB5" "F\r\n");
  const auto windows = [&path] {
    std::vector<wxTopLevelWindow*> found;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && !top->IsBeingDeleted() && top->GetTitle() == wxString::FromUTF8(path))
        found.push_back(top);
    return found;
  };
  const auto textOf = [](wxTopLevelWindow* window) -> wxString {
    for (wxWindow* child : window->GetChildren())
      if (auto* t = dynamic_cast<wxTextCtrl*>(child)) return t->GetValue();
    return "(no text)";
  };
  EXPECT_FALSE(ShowTextInWindow("/no/such/AMP IMPORT NETLIST.TXT"));
  ASSERT_TRUE(ShowTextInWindow(path));
  ASSERT_EQ(windows().size(), 1u);
  wxTopLevelWindow* window = windows().front();
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(textOf(window), wxString::FromUTF8("Import Netlist Info: M\u00FCller AMP.PCB\n\nShape not Found: R1, 10\u00B5F\n"));
  EXPECT_TRUE(RunEventsUntil([window] { return window->IsShownOnScreen(); }, 3000));
  SettledScreenshot(window, "text-file-window");

  // The log written again by the next load, the window closed in between or not.
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed before" : "left open");
    if (closed) window->Hide();
    write(closed ? "second\r\n" : "first\r\n");
    ASSERT_TRUE(ShowTextInWindow(path));
    ASSERT_EQ(windows().size(), 1u) << "another window for the same file";
    EXPECT_EQ(windows().front(), window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(textOf(window), closed ? "second\n" : "first\n");
  }
  window->Destroy();
  wxTheApp->ProcessIdle();
  // Closed for good: the next showing makes a new window.
  ASSERT_TRUE(ShowTextInWindow(path));
  ASSERT_EQ(windows().size(), 1u);
  windows().front()->Destroy();
  wxTheApp->ProcessIdle();
}

// What the window shows of the file's bytes: UTF-8 where they are UTF-8, Windows-1252 where not, and a replacement
// mark for what no text window shows.
TEST(WxShell, TextWindowsDecodeUtf8AndFallBackToWindows1252ByteByByte) {
  struct Case {
    const char* bytes;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      {"plain\r\nline\r\n", "plain\nline\n"},
      {"M\xC3\xBCller \xE2\x82\xAC 5", "M\xC3\xBCller \xE2\x82\xAC 5"},        // UTF-8: ü and €
      {"10\xB5" "F \x80 5", "10\xC2\xB5" "F \xE2\x82\xAC 5"},                   // Windows-1252: µ and €
      {"\xC3\xBC and \xFC", "\xC3\xBC and \xC3\xBC"},                           // both in one log
      {"cut \xE2\x82", "cut \xC3\xA2\xE2\x80\x9A"},                            // a cut-off sequence: its bytes
      {"a\x81" "b", "a\xEF\xBF\xBD" "b"},                                         // undefined in the page
      {"tab\tnul\x01", "tab\tnul\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextForWindow(c.bytes), c.shown) << c.bytes;
  EXPECT_EQ(TextForWindow(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

TEST(WxShell, DialogsWithoutATitleTakeTheProgramsOrTheDesktopsUsualOne) {
  ASSERT_FALSE(wxTheApp->GetAppDisplayName().empty());
  WxShell shell;
  std::vector<wxString> titles;
  DialogScript script([&](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) titles.push_back(box->GetTitle());
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) titles.push_back(files->GetMessage());
    if (auto* folders = dynamic_cast<wxDirDialog*>(dialog)) titles.push_back(folders->GetMessage());
    return static_cast<int>(wxID_CANCEL);
  });
  shell.MessageBox("No caption", "", MB_OK);
  FileDialogRequest request;
  shell.ChooseFile(request);
  request.save = true;
  shell.ChooseFile(request);
  shell.ChooseFolder("", "/tmp");
  const wxString program = wxTheApp->GetAppDisplayName();
  EXPECT_EQ(titles, (std::vector<wxString>{program, "Open", "Save As", program}));
}

// A message box with a short text ("Name Exists" under the program's name) is as wide as its title, which the window
// manager would otherwise cut to "Ky...CB".
TEST(WxShell, AMessageBoxIsAsWideAsItsTitle) {
  // GTK's own box is measured and answered through GTK, which wx has loaded (the test has no GTK headers).
  using WidthOf = int (*)(void*);
  using Respond = void (*)(void*, int);
  const auto widthOf = reinterpret_cast<WidthOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_TRUE(widthOf && respond);
  WxShell shell;
  for (const char* caption : {"", "Rename Shape in the Library of Through-hole Parts"}) {
    SCOPED_TRACE(caption);
    int width = 0;
    wxString title;
    DialogScript script([&](wxDialog* dialog) {
      auto* box = dynamic_cast<wxMessageDialog*>(dialog);
      if (!box) return static_cast<int>(wxID_CANCEL);
      title = box->GetTitle();
      // Measured from inside GTK's own loop, once it has laid the box out.
      wxTheApp->CallAfter([box, &width, widthOf, respond] {
        void* widget = box->GetHandle();
        if (!widget) return;
        // GTK may allocate the box at its natural width first and at the width asked for a moment later.
        const int wanted = TitleBarWidth(box->GetTitle());
        RunEventsUntil([&] { return widthOf(widget) >= wanted; }, 3000);
        width = widthOf(widget);
        respond(widget, -5);  // OK
      });
      return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(shell.MessageBox("Name Exists", caption, MB_OK), IDOK);
    ASSERT_FALSE(title.empty());
    EXPECT_GE(width, TitleBarWidth(title)) << "\"" << title << "\" is cut";
  }
}

// A path as long as the file system allows (a 250-character design title) in a message: the box
// wraps it and stays within the screen, whether the path has blanks or not.
TEST(WxShell, AMessageBoxWithALongPathFitsTheScreen) {
  using WidthOf = int (*)(void*);
  using Respond = void (*)(void*, int);
  const auto widthOf = reinterpret_cast<WidthOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_TRUE(widthOf && respond);
  const int screen = wxGetDisplaySize().x;
  WxShell shell;
  const std::string folder = "/home/user/boards/" + std::string(60, 'F') + "/";
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  for (const std::string& title :
       {std::string(250, 'A'), accented, std::string(120, 'A') + " " + std::string(129, 'B')}) {
    SCOPED_TRACE(title.size());
    int width = -1;
    DialogScript script([&](wxDialog* dialog) {
      auto* box = dynamic_cast<wxMessageDialog*>(dialog);
      if (!box) return static_cast<int>(wxID_CANCEL);
      wxTheApp->CallAfter([box, &width, widthOf, respond] {
        void* widget = box->GetHandle();
        if (!widget) return;
        RunEventsUntil([&] { return widthOf(widget) > 1; }, 3000);
        width = widthOf(widget);
        respond(widget, -5);  // OK
      });
      return static_cast<int>(wxID_NONE);
    });
    const std::string path = folder + title + ".PCB";
    EXPECT_EQ(shell.MessageBox("Failed to save document.\nCannot create a temporary file beside \"" + path +
                                   "\": File name too long",
                               "Kyrax PCB", MB_OK | MB_ICONWARNING),
              IDOK);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, screen);
  }
}

// The chooser for a file named after a design of a long name ("Print to PDF File", Save As): the name fills its field
// as given, and the chooser stays within the screen, its buttons in reach.
TEST(WxShell, AFileChooserForALongNameFitsTheScreen) {
  using WidthOf = int (*)(void*);
  using Respond = void (*)(void*, int);
  using Resize = void (*)(void*, int, int);
  const auto widthOf = reinterpret_cast<WidthOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  const auto resize = reinterpret_cast<Resize>(dlsym(RTLD_DEFAULT, "gtk_window_resize"));
  ASSERT_TRUE(widthOf && respond && resize);
  const int screen = wxGetDisplaySize().x;
  WxShell shell;
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  for (const std::string& name : {std::string(250, 'A'), accented, std::string(120, 'A') + " " + std::string(129, 'B')}) {
    SCOPED_TRACE(name.size());
    for (const bool save : {true, false}) {
      int width = -1;
      wxString shownName;
      // Gone with the case: it never outlives the chooser it looks at.
      wxTimer timer;
      DialogScript script([&](wxDialog* dialog) {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser) return static_cast<int>(wxID_CANCEL);
        // Looked at by a timer, which fires in whatever loop the chooser runs, once the chooser is on the screen; it
        // is then asked to grow wider than the screen, as GTK does with the size it remembers from the last chooser.
        timer.Bind(wxEVT_TIMER, [chooser, &width, &shownName, widthOf, respond, resize, &timer, tries = 0,
                                 asked = 0](wxTimerEvent&) mutable {
          void* widget = chooser->GetHandle();
          ++tries;
          if ((!widget || widthOf(widget) <= 1) && tries < 200) return;
          if (widget && asked == 0) {
            asked = tries;
            resize(widget, 3000, 500);
          }
          if (widget && tries < asked + 10) return;
          timer.Stop();
          if (!widget) {
            chooser->EndModal(wxID_CANCEL);
            return;
          }
          width = widthOf(widget);
          shownName = chooser->GetFilename();
          respond(widget, -6);  // Cancel
        });
        timer.Start(20);
        return static_cast<int>(wxID_NONE);
      });
      FileDialogRequest request;
      request.save = save;
      request.title = "Print to PDF File";
      request.defaultExt = "pdf";
      request.filter = "PDF Files (*.pdf)|*.pdf||";
      request.initialPath = PathName::FromDesktop(std::string(KYRAX_TEST_OUT_DIR) + "/" + name + ".pdf");
      EXPECT_EQ(shell.ChooseFile(request), std::nullopt);
      EXPECT_GT(width, 0);
      EXPECT_LE(width, screen) << (save ? "save" : "open");
      if (save) {
        EXPECT_EQ(shownName, wxString::FromUTF8(name + ".pdf"));
      }
    }
  }
}

// The report of an output run under a long design title: forty paths of 400 characters, which the desktop's box
// would stack higher than the screen with its buttons below it. The box stays within the screen, its buttons in reach
// and answering, its text whole.
TEST(WxShell, AMessageBoxTallerThanTheScreenStaysWithinIt) {
  using HeightOf = int (*)(void*);
  using Respond = void (*)(void*, int);
  const auto heightOf = reinterpret_cast<HeightOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_TRUE(heightOf && respond);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  std::string text = "Output job: FILMS\nFiles written: 40\n";
  for (int i = 0; i < 40; ++i)
    text += "  /home/user/boards/" + std::string(190, 'A') + "/" + std::string(190, 'B') + " L" + std::to_string(i) + ".GBR\n";
  struct Case {
    unsigned style;
    int button;  // pressed
    int answer;
  };
  WxShell shell;
  for (const Case& c : {Case{MB_OK | MB_ICONWARNING, wxID_OK, IDOK}, Case{MB_YESNO, wxID_NO, IDNO},
                        Case{MB_YESNOCANCEL | MB_ICONQUESTION, wxID_CANCEL, IDCANCEL}}) {
    SCOPED_TRACE(c.style);
    wxRect box, button;
    wxString kept;
    DialogScript script([&](wxDialog* dialog) {
      wxTheApp->CallAfter([&, dialog] {
        RunEventsUntil([&] { return dialog->IsShownOnScreen(); }, 3000);
        if (auto* native = dynamic_cast<wxMessageDialog*>(dialog)) {
          // The desktop's own box, measured through GTK.
          void* widget = native->GetHandle();
          RunEventsUntil([&] { return widget && heightOf(widget) > 1; }, 3000);
          box = wxRect(0, 0, 1, widget ? heightOf(widget) : 0);
          if (widget) respond(widget, -4);  // closed
          return;
        }
        RunEventsUntil([&] { return dialog->GetScreenRect().height > 1; }, 3000);
        box = dialog->GetScreenRect();
        if (auto* long_ = dynamic_cast<LongMessageDlg*>(dialog)) kept = long_->TextCtrl()->GetValue();
        if (wxWindow* pressed = dialog->FindWindow(c.button)) {
          button = pressed->GetScreenRect();
          wxCommandEvent click(wxEVT_BUTTON, c.button);
          click.SetEventObject(pressed);
          pressed->ProcessWindowEvent(click);
        } else {
          dialog->EndModal(wxID_CANCEL);
        }
      });
      return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(shell.MessageBox(text, "Output Jobs", c.style), c.answer);
    EXPECT_LE(box.height, screen.height) << "the box is taller than the screen";
    EXPECT_TRUE(screen.Contains(button)) << "the button is out of reach";
    kept.Replace(wxString(wxUniChar(0x200B)), "");
    EXPECT_TRUE(kept.ToStdString() == text) << "the text is not kept whole";
  }
}

// The log of a command comes up as the command ends, and a message box often follows it; once the box is answered
// the log is the window in front, not the main window the box stood over.
TEST(WxShell, TheProgramsLogWindowIsInFrontOnceAMessageBoxAfterItCloses) {
  auto* main = new wxFrame(nullptr, wxID_ANY, "Kyrax PCB", wxPoint(0, 0), wxSize(900, 700));
  wxWindow* before = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(main);
  main->Show();
  main->Raise();
  if (!RunEventsUntil([main] { return main->IsActive(); }, 3000)) {
    wxTheApp->SetTopWindow(before);
    main->Destroy();
    GTEST_SKIP() << "the display gives no window the focus";
  }
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/AMP FORWARD ANNOTATE.TXT";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "Forward Annotate\nComponent: U3\n";
  ASSERT_TRUE(ShowTextInWindow(path));
  wxTopLevelWindow* log = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->GetTitle() == wxString::FromUTF8(path)) log = top;
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(RunEventsUntil([log] { return log->IsActive(); }, 3000)) << "the log came up behind";

  // The user answers the box with Return.
  class ReturnKey : public wxModalDialogHook {
   public:
    ReturnKey(wxTopLevelWindow* main, wxTopLevelWindow* log) : main_(main), log_(log) { Register(); }
    ~ReturnKey() override { Unregister(); }

   protected:
    int Enter(wxDialog* dialog) override {
      // The key goes to the box once it has the keys, as the user's would: the box (a native one has no wx window
      // of its own on screen) took them from both windows.
      dialog->CallAfter([this, dialog] {
        RunEventsUntil([&] { return dialog->IsActive() || (!main_->IsActive() && !log_->IsActive()); }, 3000);
        wxUIActionSimulator().Char(WXK_RETURN);
      });
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

   private:
    wxTopLevelWindow* main_;
    wxTopLevelWindow* log_;
  } returnKey(main, log);
  WxShell shell;
  EXPECT_EQ(shell.MessageBox("Netlist loaded.", "", MB_OK), IDOK);
  EXPECT_TRUE(RunEventsUntil([log] { return log->IsActive(); }, 3000))
      << "in front: " << (main->IsActive() ? "the main window" : "another window");
  SettledScreenshot(main, "log-in-front-after-box");
  log->Destroy();
  wxTheApp->SetTopWindow(before);
  main->Destroy();
  RunEventsUntil([main] { return !wxTheApp->IsScheduledForDestruction(main); }, 3000);
}

// Each box and chooser the shell opens stands over the newest modal dialog on the screen, else over the main window,
// and is transient for it: as it closes the window manager hands the focus back to that window and keeps it in front.
// Over the main window, a box opened from a dialog raised the main window over the dialog, which still held the input.
TEST(WxShell, BoxesAndChoosersStandOverTheDialogTheyWereOpenedFrom) {
  using Respond = void (*)(void*, int);
  const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_TRUE(respond);
  WxShell shell;
  auto* main = new wxFrame(nullptr, wxID_ANY, "Main");
  main->Show();
  wxWindow* const top = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(main);
  FileDialogRequest open, save;
  open.title = "Open";
  save.save = true;
  save.title = "Save As";
  struct Case {
    const char* name;
    std::function<void()> call;
  } const cases[] = {
      {"message box", [&] { shell.MessageBox("Enter a reference for the new component.", "Get Shape", MB_OK); }},
      {"open", [&] { shell.ChooseFile(open); }},
      {"save", [&] { shell.ChooseFile(save); }},
      {"folder", [&] { shell.ChooseFolder("Folder", "/tmp"); }},
  };
  for (const Case& c : cases) {
    for (bool fromDialog : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromDialog ? " from a dialog" : " from the main window"));
      wxDialog dialog(main, wxID_ANY, "Get Shape");
      void* transientFor = nullptr;
      bool answered = false;
      DialogScript script([&](wxDialog* shown) {
        if (shown == &dialog) {
          dialog.CallAfter([&] {
            c.call();
            dialog.EndModal(wxID_OK);
          });
          return static_cast<int>(wxID_NONE);
        }
        // Looked at and answered from inside its own loop.
        wxTheApp->CallAfter([shown, &transientFor, &answered, respond] {
          if (!shown->GetHandle()) return;
          GObject* parent = nullptr;
          g_object_get(G_OBJECT(shown->GetHandle()), "transient-for", &parent, nullptr);
          transientFor = parent;
          if (parent) g_object_unref(parent);
          answered = true;
          respond(shown->GetHandle(), -6);  // Cancel
        });
        return static_cast<int>(wxID_NONE);
      });
      if (fromDialog) dialog.ShowModal();
      else c.call();
      ASSERT_TRUE(answered);
      EXPECT_EQ(transientFor, fromDialog ? dialog.GetHandle() : main->GetHandle());
    }
  }
  wxTheApp->SetTopWindow(top);
  main->Destroy();
  RunEventsUntil([main] { return !wxTheApp->IsScheduledForDestruction(main); }, 3000);
}

}  // namespace wx_shell_test
