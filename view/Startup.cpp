#include "view/Startup.h"

#include <filesystem>
#include <system_error>

#include "core/DataFile.h"
#include "core/SingleInstanceGuard.h"
#include "core/Utility.h"
#include "dialogs/Config.h"
#include "platform/InputFile.h"
#include "platform/Text.h"

std::string LanguageFileName(const std::string& code) { return "PCB" + code + ".mo"; }

std::string LocateLanguageFile(const std::string& fileName) {
  const std::string path = FindDataFile(fileName);
  return FileReadable(path) ? path : std::string();
}

LanguageChoice ChooseLanguage(const Profile& profile,
                              const std::function<std::string(const std::string& fileName)>& locate,
                              const std::function<bool(const std::string& path)>& load) {
  LanguageChoice choice;
  // The first code whose file loads wins and ends the loop. For example, with 031 and 049 both on,
  // 031's file found but failing to load and 049 loading, the result is code 049 with the 049 help
  // file. If 049's file is missing, the code stays "044" but the help file is the 031 one.
  for (const char* code : {"031", "033", "049"}) {
    if (!GetProfileBool(profile, kSectionStartUp, std::string("Language ") + code)) continue;
    // A null locate finds nothing, so every code is skipped and the English defaults stay.
    const std::string path = locate ? locate(LanguageFileName(code)) : std::string();
    if (path.empty()) continue;
    // The help file follows the language as soon as its file exists, loaded or not.
    choice.helpFile = std::string("/help/KYRAXPCB") + code + ".CHM";
    // A null load counts as a failed load: the help file has already switched, but the catalog
    // stays empty.
    if (load && load(path)) {
      choice.code = code;
      choice.catalog = path;
      break;
    }
  }
  return choice;
}

CommandLineInfo ParseCommandLine(const std::vector<std::string>& params) {
  CommandLineInfo info;
  // An empty first parameter counts as no parameter, so nothing is opened.
  if (params.empty() || params.front().empty()) return info;
  std::error_code ec;
  // If the path cannot be made absolute, the parameter is kept exactly as given. Otherwise
  // lexically_normal removes "." and ".." parts without touching the disk.
  const std::filesystem::path abs = std::filesystem::absolute(params.front(), ec);
  info.m_nShellCommand = CommandLineInfo::FileOpen;
  info.m_strFileName = ec ? params.front() : abs.lexically_normal().string();
  return info;
}

StartupPlan PlanStartup(bool anotherInstanceRunning, const Profile& profile, const std::vector<std::string>& params,
                        const std::function<std::string(const std::string& fileName)>& locate,
                        const std::function<bool(const std::string& path)>& load) {
  StartupPlan plan;
  // Ending at once returns before any language or command-line work, so both stay at their
  // defaults.
  if (anotherInstanceRunning) {
    plan.endAtOnce = true;
    return plan;
  }
  plan.language = ChooseLanguage(profile, locate, load);
  plan.command = ParseCommandLine(params);
  return plan;
}

bool ShouldReopenLastDesign(const CommandLineInfo& command, bool startedForDde, bool loadDesign,
                            const std::string& recentFile0) {
  return command.m_nShellCommand == CommandLineInfo::FileNothing && !startedForDde && loadDesign &&
         !recentFile0.empty();
}

bool AcceptForRecentFiles(const std::string& path) {
  // This is a substring test, so a name such as "x.pcb.bak" also passes; the file must also be
  // readable at the moment of the check.
  return MakeUpper1252(path).find(".PCB") != std::string::npos && FileReadable(path);
}

FileDialogRequest OpenDesignRequest(const CConfig& config) {
  FileDialogRequest request;
  request.save = false;
  request.defaultExt = "PCB";
  request.initialPath = PathName::FromDesktop(config.m_files.m_strPcbDirectory);
  request.filter = "Kyrax PCB Design (*.PCB)|*.PCB|Kyrax DOS PCB Design (*.PLY)|*.PLY||";
  request.overwritePrompt = false;
  return request;
}

std::string HandOverMessage(HandOver result, const std::vector<std::string>& paths) {
  // For example, kNotTaken with three paths yields "...did not take the 3 designs given, the first
  // <path>." Any result other than kTaken or kNotTaken produces the "not answered yet" wording.
  if (result == HandOver::kTaken || paths.empty()) return {};
  const std::string what = paths.size() == 1 ? paths.front()
                                             : "the " + std::to_string(paths.size()) + " designs given, the first " +
                                                   paths.front();
  if (result == HandOver::kNotTaken) return "Another copy of the program runs but did not take " + what + ".";
  return "Another copy of the program runs and has not answered yet: it is busy, and once it is free it may still "
         "open " + what + ".";
}
