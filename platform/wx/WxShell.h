#pragma once
// The desktop services on wx. Texts (messages, captions, titles, filter descriptions) are
// Windows-1252 like every program string; file and folder paths, given and returned, are the
// file system's bytes (UTF-8), since Linux names files with bytes.
#include <wx/string.h>

class wxDialog;
class wxWindow;
class wxKeyEvent;

#include <functional>
#include <string>
#include <string_view>

#include "platform/Shell.h"

class WxShell : public Shell {
 public:
  // Opens a file with the desktop's program for its type; false when none could be started.
  using Launcher = std::function<bool(const std::string& path)>;
  WxShell();
  // Tests put a launcher of their own in place of the desktop's.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override;
  // The format is named by its string, e.g. "KYRAX_PCB_DESIGN"; the data travels as it is.
  bool SetClipboard(const std::string& format, const std::vector<uint8_t>& data) override;
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& format) override;
  bool HasClipboardFormat(const std::string& format) override;
  // The program is a path or a name looked up in PATH; it is started without waiting.
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  // Opens the file with the desktop's program for its type, or else in a window of the program's
  // own; false when the file is missing or cannot be read.
  bool OpenInTextViewer(const std::string& path) override;
  // Opens the help file in the browser when it exists; the application replaces this with its help viewer.
  bool ShowHelpTopic(const std::string& helpFile, unsigned topic) override;
  std::optional<std::vector<size_t>> ChooseMany(const std::string& text, const std::string& caption,
                                                const std::vector<std::string>& items,
                                                const std::vector<size_t>& preselected) override;

 private:
  Launcher launcher_;
};

// A window of the program's own showing a text file (CR LF or LF), for a desktop whose program for text cannot
// start: often a terminal editor where no terminal is installed. One window per file, brought to the front
// with the file read again each time it is shown. False when the file cannot be read.
bool ShowTextInWindow(const std::string& path);
// The text such a window shows, as UTF-8: UTF-8 as it is, any other byte as Windows-1252, CRs dropped, and the
// control characters a text window cannot show (all but tab and line end) as U+FFFD.
std::string TextForWindow(std::string_view bytes);
// How many modal dialogs of the program are open, message boxes and file choosers included, and the newest of them
// (null when none is). Counted from the first WxShell made or the first call, whichever comes first.
int OpenModalDialogs();
wxDialog* TopModalDialog();
// True from the start of a dialog's ShowModal to its end.
bool IsModalDialogOpen(const wxDialog* dialog);
// The code ShowModal returns for a dialog the program's end closed without the user (a logout, a shutdown, a lost
// display): its opener keeps whatever the dialog left in memory as it is, for the backups and the next start, and
// neither applies nor discards it.
constexpr int kEndedByTheProgramsEnd = 32767;
// Ends a modal dialog for the program's end: first as the user would cancel it, through its close box, which runs
// its own Cancel; a dialog still open at the next try ends at once with kEndedByTheProgramsEnd. A box the window
// system runs itself (a message box) is answered as its close box answers it.
void EndModalDialogForTheProgramsEnd(wxDialog& dialog);
// The window a modal window opening now stands over: the newest modal dialog on the screen other than the one
// opening, else the window on the screen that the opening one was made for, else the main window. A window manager keeps a dialog above the window it is transient for and hands the
// focus back to that window when the dialog closes: a box opened from a dialog but standing over the main window
// raised the main window over that dialog as it closed, and the dialog, still holding the input, was out of sight.
wxWindow* WindowToOpenOver(const wxWindow* opening = nullptr);
// Escape (alone) and Ctrl+W, the keys that close a window showing something to read.
bool IsCloseWindowKey(const wxKeyEvent& event);
// The title a dialog or message box shows: its own, or the program's name when it has none.
wxString DialogTitle(const std::string& title);

// The pieces that need no window, apart for tests.
// wx message dialog style (buttons, icon) for an MB_* style.
long MessageBoxWxStyle(unsigned style);
// The ID* answer for the wx button id a dialog of that style ended with. Closing a dialog that has
// no Cancel button gives that box's negative answer (No, or OK where OK is the only one).
int MessageBoxAnswer(unsigned style, int wxId);
// "Desc|*.A;*.B|All Files (*.*)|*.*||" as the wildcard wxFileDialog takes: pairs joined with '|',
// the closing "||" dropped, "*.*" as "*" (every file), and each pattern followed by its lower-case and
// upper-case forms, since the GTK file chooser matches case-sensitively.
std::string FileDialogWildcard(const std::string& filter);
// The path a file dialog chose, with the default extension added when saving to a name that does not
// end with it (in any letter case).
std::string ChosenFilePath(const FileDialogRequest& request, const std::string& chosen);
// Whether saving to the path the dialog chose (its extension added) asks before replacing what is there.
bool AsksBeforeReplacing(const FileDialogRequest& request, const std::string& path);
// A program name without a '/' is looked up in the PATH folders; "" when no executable is found.
std::string FindProgram(const std::string& program);
