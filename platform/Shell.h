#pragma once
// What the program asks of the desktop: message boxes and questions, file and folder choosers,
// the clipboard, the Shift key, starting programs and showing help. The program installs one
// implementation; tests install a scripted one.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PathName.h"

// Message box styles and answers, numbered as the framework numbers them.
enum MessageBoxStyle : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string defaultExt;      // without the dot, e.g. "PCB"
  PathName initialPath;        // folder or full path
  std::string filter;          // "Design Files (*.PCB)|*.PCB|All Files (*.*)|*.*||"
  bool overwritePrompt = true;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Texts are Windows-1252 as the program keeps them; the implementation converts for display.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual std::optional<PathName> ChooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) = 0;
  virtual bool SetClipboard(const std::string& format, const std::vector<uint8_t>& data) = 0;
  virtual std::optional<std::vector<uint8_t>> GetClipboard(const std::string& format) = 0;
  // Whether the clipboard holds data of the format, without fetching it.
  virtual bool HasClipboardFormat(const std::string& format) { return GetClipboard(format).has_value(); }
  // Starts a program with arguments, never through a command shell.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
  // Opens a text file in the user's text viewer (the program used Notepad). False, with nothing
  // said, when the desktop could not: callers show files through ShowTextFile.
  virtual bool OpenInTextViewer(const std::string& path) = 0;
  virtual bool ShowHelpTopic(const std::string& helpFile, unsigned topic) = 0;
  // A box with a list in which any number of items are ticked, those of preselected at first: the indices ticked
  // at OK, in list order; nullopt for Cancel. A shell with nobody to ask takes none.
  virtual std::optional<std::vector<size_t>> ChooseMany(const std::string& text, const std::string& caption,
                                                        const std::vector<std::string>& items,
                                                        const std::vector<size_t>& preselected);

  // Hands a log or report to the desktop to show. A bare system has no program set up for text
  // files: then a message names the file, so that the user can open it another way. Whether it is shown.
  bool ShowTextFile(const std::string& path);

  // The program-wide shell; a scripted one until the application installs its own.
  static Shell& Get();
  static void Install(Shell* shell);  // not owned; null restores the default
};

// For tests: answers are queued, everything asked is recorded.
class ScriptedShell : public Shell {
 public:
  struct Message {
    std::string text;
    std::string caption;
    unsigned style;
  };
  std::vector<Message> messages;
  // When empty: IDOK, IDYES for the yes/no styles, IDABORT/IDCANCEL for the retry styles.
  std::deque<int> answers;
  std::deque<std::optional<std::string>> fileAnswers;  // the desktop's bytes; default nullopt (cancelled)
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<FileDialogRequest> fileRequests;
  std::vector<std::pair<std::string, std::string>> folderRequests;  // title, initial folder
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  std::vector<std::string> opened;
  bool openFails = false;  // the desktop has no program to show files
  std::vector<std::pair<std::string, unsigned>> helpTopics;
  struct Choice {
    std::string text;
    std::vector<std::string> items;
    std::vector<size_t> preselected;
  };
  std::vector<Choice> choices;
  // When empty: the preselected items.
  std::deque<std::optional<std::vector<size_t>>> choiceAnswers;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> clipboard;  // last data per format

  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override;
  bool SetClipboard(const std::string& format, const std::vector<uint8_t>& data) override;
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& format) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  bool OpenInTextViewer(const std::string& path) override;
  bool ShowHelpTopic(const std::string& helpFile, unsigned topic) override;
  std::optional<std::vector<size_t>> ChooseMany(const std::string& text, const std::string& caption,
                                                const std::vector<std::string>& items,
                                                const std::vector<size_t>& preselected) override;
};

// The title a file dialog shows: its own, or the desktop's usual "Open" or "Save As".
std::string FileDialogTitle(const FileDialogRequest& request);
// The message ShowTextFile gives when the desktop could not show the file.
std::string NotShownMessage(const std::string& path);

// Installs a shell for the life of a scope (tests).
class ShellScope {
 public:
  explicit ShellScope(Shell& s) { Shell::Install(&s); }
  ~ShellScope() { Shell::Install(nullptr); }
  ShellScope(const ShellScope&) = delete;
  ShellScope& operator=(const ShellScope&) = delete;
};
