/*
 * Tests the Shell through which the program asks the desktop for message boxes, file and folder
 * choices, program starts, text viewing, help and the clipboard. Shell::Get returns a
 * ScriptedShell fallback unless a ShellScope puts another shell in place for as long as the scope
 * lives. ScriptedShell takes answers from queues the test fills, uses a default chosen by the
 * message style when a queue is empty, and records the requests, so the tests can check both what
 * was asked and what came back. ShowTextFile and FileDialogTitle are checked as logic built on top
 * of these calls.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace shell_test {

TEST(Shell, DefaultIsAScriptedShellAndScopeRestoresIt) {
  Shell& fallback = Shell::Get();
  EXPECT_NE(dynamic_cast<ScriptedShell*>(&fallback), nullptr);
  // The fallback answers IDYES to a Yes/No/Cancel box with nothing queued.
  EXPECT_EQ(fallback.MessageBox("Save changes?", "Kyrax PCB", MB_YESNOCANCEL), IDYES);
  {
    ScriptedShell mine;
    // Until this block ends Shell::Get returns mine. Afterwards it returns the fallback again.
    ShellScope scope(mine);
    EXPECT_EQ(&Shell::Get(), &mine);
    Shell::Get().MessageBox("hello", "caption", MB_OK);
    ASSERT_EQ(mine.messages.size(), 1u);
  }
  EXPECT_EQ(&Shell::Get(), &fallback);
}

// With nothing queued the answer depends only on the buttons in the style. Icon flags do not
// change it.
TEST(ScriptedShell, UnscriptedAnswersFollowTheStyle) {
  const struct {
    unsigned style;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
      {MB_ICONERROR, IDOK},
      {MB_ABORTRETRYIGNORE, IDABORT},  // the answers that stop, so nothing retries for ever
      {MB_RETRYCANCEL, IDCANCEL},
  };
  for (const auto& c : cases) {
    ScriptedShell shell;
    EXPECT_EQ(shell.MessageBox("text", "caption", c.style), c.answer) << c.style;
  }
}

TEST(ScriptedShell, QueuedAnswersComeFirstAndEverythingIsRecorded) {
  ScriptedShell shell;
  // Queued answers are used in order, one per call. After that the style default applies, so the
  // third call gets IDYES.
  shell.answers = {IDNO, IDCANCEL};
  EXPECT_EQ(shell.MessageBox("one", "A", MB_YESNO), IDNO);
  EXPECT_EQ(shell.MessageBox("two", "B", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(shell.MessageBox("three", "C", MB_YESNO), IDYES);
  ASSERT_EQ(shell.messages.size(), 3u);
  EXPECT_EQ(shell.messages[1].text, "two");
  EXPECT_EQ(shell.messages[1].caption, "B");
  EXPECT_EQ(shell.messages[1].style, MB_YESNOCANCEL | MB_ICONQUESTION);

  FileDialogRequest request;
  request.save = true;
  request.defaultExt = "PCB";
  // A queued path comes back as PathName::FromDesktop of the string. With the queue empty the
  // dialog counts as cancelled, and both requests are still recorded.
  shell.fileAnswers = {std::string("/tmp/a.PCB")};
  EXPECT_EQ(shell.ChooseFile(request), PathName::FromDesktop("/tmp/a.PCB"));
  EXPECT_EQ(shell.ChooseFile(FileDialogRequest{}), std::nullopt);  // cancelled when nothing is queued
  ASSERT_EQ(shell.fileRequests.size(), 2u);
  EXPECT_TRUE(shell.fileRequests[0].save);
  EXPECT_EQ(shell.fileRequests[0].defaultExt, "PCB");

  // A queued nullopt is a cancelled choice. Once the two queued answers are used, the third call
  // also gets nullopt, and all three requests are recorded.
  shell.folderAnswers = {std::nullopt, std::string("/tmp/out")};
  EXPECT_EQ(shell.ChooseFolder("Output", "/tmp"), std::nullopt);
  EXPECT_EQ(shell.ChooseFolder("Output", "/tmp"), "/tmp/out");
  EXPECT_EQ(shell.ChooseFolder("Output", "/tmp"), std::nullopt);
  ASSERT_EQ(shell.folderRequests.size(), 3u);
  EXPECT_EQ(shell.folderRequests[0], std::make_pair(std::string("Output"), std::string("/tmp")));

  // Each call succeeds and lands in its own list: started, opened or helpTopics.
  EXPECT_TRUE(shell.StartProgram("viewer", {"-a", "file name.txt"}));
  EXPECT_TRUE(shell.OpenInTextViewer("/tmp/report.txt"));
  EXPECT_TRUE(shell.ShowHelpTopic("kyrax.htb", 1234));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "viewer");
  EXPECT_EQ(shell.started[0].second, (std::vector<std::string>{"-a", "file name.txt"}));
  EXPECT_EQ(shell.opened, std::vector<std::string>{"/tmp/report.txt"});
  ASSERT_EQ(shell.helpTopics.size(), 1u);
  EXPECT_EQ(shell.helpTopics[0].second, 1234u);
}

// The clipboard is a map from format name to bytes. A second SetClipboard for "Kyrax" replaces the
// first, so two formats leave two entries.
TEST(ScriptedShell, ClipboardKeepsTheLastDataPerFormat) {
  ScriptedShell shell;
  EXPECT_EQ(shell.GetClipboard("Kyrax"), std::nullopt);
  EXPECT_TRUE(shell.SetClipboard("Kyrax", {1, 2, 3}));
  EXPECT_TRUE(shell.SetClipboard("Text", {'a'}));
  EXPECT_TRUE(shell.SetClipboard("Kyrax", {9}));
  EXPECT_EQ(shell.GetClipboard("Kyrax"), (std::vector<uint8_t>{9}));
  EXPECT_EQ(shell.GetClipboard("Text"), (std::vector<uint8_t>{'a'}));
  EXPECT_EQ(shell.GetClipboard("Other"), std::nullopt);
  EXPECT_EQ(shell.clipboard.size(), 2u);
}

TEST(Shell, AFileTheDesktopCannotShowIsNamedInAMessage) {
  // A real file in the temp folder for the cases where the path exists. It is removed at the end.
  const std::filesystem::path report = std::filesystem::temp_directory_path() / "kyrax shell test report.TXT";
  std::ofstream(report) << "report\n";
  struct Case {
    std::string path;
    bool openFails;
    const char* says;  // nothing when it was shown
  };
  // Three cases: an existing file that opens, an existing file whose open fails through openFails,
  // and a path that does not exist. A failure gives one MB_OK | MB_ICONWARNING message naming the
  // path and the reason.
  const Case cases[] = {
      {report.string(), false, nullptr},
      {report.string(), true, "no program set up to open it"},
      {"/no/such/folder/Import Netlist.TXT", true, "it is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedShell shell;
    shell.openFails = c.openFails;
    EXPECT_EQ(shell.ShowTextFile(c.path), c.says == nullptr);
    EXPECT_EQ(shell.opened, std::vector<std::string>{c.path});  // the desktop was asked in every case
    if (c.says == nullptr) {
      EXPECT_TRUE(shell.messages.empty());
      continue;
    }
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find(c.path), std::string::npos) << shell.messages[0].text;
    EXPECT_NE(shell.messages[0].text.find(c.says), std::string::npos) << shell.messages[0].text;
    EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
  }
  std::filesystem::remove(report);
}

// With no title the dialog takes "Open" or "Save As" depending on save. A title that is set is
// used as it is.
TEST(Shell, FileDialogsWithoutATitleTakeTheDesktopsUsualOne) {
  FileDialogRequest open;
  EXPECT_EQ(FileDialogTitle(open), "Open");
  FileDialogRequest save;
  save.save = true;
  EXPECT_EQ(FileDialogTitle(save), "Save As");
  save.title = "Print to PDF File";
  EXPECT_EQ(FileDialogTitle(save), "Print to PDF File");
}

}  // namespace shell_test
