#pragma once
// The rules of the program's start-up that need no window. The application runs them in this
// order:
//   1. the program folder;
//   2. one copy per user: when the guard says another copy runs, end at once: no window, no
//      message, nothing passed to the running copy (PlanStartup, endAtOnce);
//   3. the settings store;
//   4. the language: translated resources and the help file (ChooseLanguage); English is built in;
//   5. the update check when it is due and a server is configured (view/UpdateCheck.h);
//   6. the recent-file list (8 entries, filtered by AcceptForRecentFiles);
//   7. the main frame, then its settings (CConfig::Load) before any design opens;
//   8. the command line: a named design is opened; a start without one never makes an empty new
//      design; a design that fails to open leaves the main window usable with a message;
//   9. reopening the last design (ShouldReopenLastDesign); when that fails, entry 0 leaves the
//      recent-file list and the main window shows with no design;
//  10. show the main window.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ProfileIo.h"
#include "platform/Profile.h"
#include "platform/Shell.h"

class CConfig;
enum class HandOver;  // core/SingleInstanceGuard.h

inline constexpr const char* kEnglishHelpFile = "/help/DUREDAVU044.ZAV";
inline constexpr int kRecentFileCount = 8;

struct LanguageChoice {
  std::string code = "044";              // "031" Dutch, "033" French, "049" German, "044" English
  std::string catalog;                   // the translation loaded; empty: the built-in English
  std::string helpFile = kEnglishHelpFile;  // relative to the program folder (HelpFilePath)
};

// The file name of a language's translated resources: "PCB031.mo".
std::string LanguageFileName(const std::string& code);
// Where a language file is: found through the program's data folders; empty when there is none.
std::string LocateLanguageFile(const std::string& fileName);

// For 031, 033 and 049 in this order, while nothing has been loaded: when "Start-up"/"Language
// nnn" reads TRUE (GetProfileBool) and locate finds the language's file, the help file becomes
// "/help/KYRAXPCBnnn.CHM" at once and load is tried; a failed load lets the next code be tried
// (the help file stays switched). "Language 044" is not read.
LanguageChoice ChooseLanguage(const Profile& profile,
                              const std::function<std::string(const std::string& fileName)>& locate,
                              const std::function<bool(const std::string& path)>& load);

// The command line after the program's own options are taken off.
struct CommandLineInfo {
  enum ShellCommand { FileNothing, FileOpen };
  ShellCommand m_nShellCommand = FileNothing;  // never a new empty design
  std::string m_strFileName;                   // absolute
};
// The first parameter names the design to open (made absolute from the current folder); further
// parameters are ignored.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& params);

struct StartupPlan {
  bool endAtOnce = false;  // another copy runs
  LanguageChoice language;
  CommandLineInfo command;
};
StartupPlan PlanStartup(bool anotherInstanceRunning, const Profile& profile, const std::vector<std::string>& params,
                        const std::function<std::string(const std::string& fileName)>& locate,
                        const std::function<bool(const std::string& path)>& load);

// Only when the command line named no design, the program was not started to take a design from
// another program, "Load Design" is on and the recent-file list has a first entry.
bool ShouldReopenLastDesign(const CommandLineInfo& command, bool startedForDde, bool loadDesign,
                            const std::string& recentFile0);

// A path enters the recent-file list only when its upper-cased form holds ".PCB" and the file
// can be read now; the path is kept as it is.
bool AcceptForRecentFiles(const std::string& path);

// Idle work runs for the idle counts 0 to 9 after each burst of events, then stops.
inline bool IdleWantsMore(long count) { return count < 10; }

// What a later start says of its hand-over to the running copy ("" when the copy has taken the designs): only what
// it knows, so a copy that has not answered yet may still open them.
std::string HandOverMessage(HandOver result, const std::vector<std::string>& paths);

// File/Open: designs and DOS designs, starting in the design folder of the settings.
FileDialogRequest OpenDesignRequest(const CConfig& config);
