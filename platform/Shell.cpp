/*
 * Keeps the process-wide shell as a raw pointer that it does not own and falls back to a static
 * ScriptedShell while none is installed, so an installed shell must outlive its installation
 * (ShellScope pairs Install with Install(nullptr)). ShowTextFile tries OpenInTextViewer and, when
 * that fails, shows a warning built by NotShownMessage. Each ScriptedShell method first records
 * the request in a public vector, then answers from the front of a queue, with a fixed answer when
 * the queue is empty.
 */
#include "platform/Shell.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

// Null means the default shell is in use.
std::atomic<Shell*> g_installed{nullptr};

// Core code never finds no shell: until the application installs its own, questions get the
// scripted defaults.
Shell& DefaultShell() {
  // Built on first use.
  static ScriptedShell shell;
  return shell;
}

}  // namespace

Shell& Shell::Get() {
  Shell* s = g_installed.load();
  // The pointer is reloaded on every call, so a reference taken before a later Install still
  // refers to the old shell.
  return s ? *s : DefaultShell();
}

void Shell::Install(Shell* shell) { g_installed.store(shell); }

bool Shell::ShowTextFile(const std::string& path) {
  if (OpenInTextViewer(path)) return true;
  MessageBox(NotShownMessage(path), "", MB_OK | MB_ICONWARNING);
  return false;
}

std::string NotShownMessage(const std::string& path) {
  std::error_code ec;
  // With an error_code nothing is thrown: an error, a directory or a missing path all give the
  // "not there" text.
  if (!std::filesystem::is_regular_file(path, ec)) return "The file cannot be shown: it is not there.\n" + path;
  return "The file cannot be shown: the desktop has no program set up to open it.\n" + path +
         "\n\nOpen it with a text editor.";
}

std::string FileDialogTitle(const FileDialogRequest& request) {
  if (!request.title.empty()) return request.title;
  return request.save ? "Save As" : "Open";
}

int ScriptedShell::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  messages.push_back({text, caption, style});
  // A queued answer is returned whatever the style, even one the box has no button for.
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // Only the low four bits pick the buttons; icon bits are ignored, e.g. MB_YESNO |
  // MB_ICONQUESTION is 0x24, masked to 0x4, which gives IDYES.
  switch (style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    // The answers that stop, so that an unscripted retry question cannot loop for ever.
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_RETRYCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

std::optional<PathName> ScriptedShell::ChooseFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  // An empty queue means cancelled; a queued nullopt also cancels but uses up its place.
  if (fileAnswers.empty()) return std::nullopt;
  std::optional<std::string> a = std::move(fileAnswers.front());
  fileAnswers.pop_front();
  if (!a) return std::nullopt;
  return PathName::FromDesktop(std::move(*a));
}

std::optional<std::string> ScriptedShell::ChooseFolder(const std::string& title, const std::string& initial) {
  folderRequests.emplace_back(title, initial);
  if (folderAnswers.empty()) return std::nullopt;
  std::optional<std::string> a = std::move(folderAnswers.front());
  folderAnswers.pop_front();
  return a;
}

bool ScriptedShell::SetClipboard(const std::string& format, const std::vector<uint8_t>& data) {
  // One entry per format: a repeated format overwrites its data in place.
  const auto it = std::find_if(clipboard.begin(), clipboard.end(), [&](const auto& e) { return e.first == format; });
  if (it != clipboard.end())
    it->second = data;
  else
    clipboard.emplace_back(format, data);
  return true;
}

std::optional<std::vector<uint8_t>> ScriptedShell::GetClipboard(const std::string& format) {
  const auto it = std::find_if(clipboard.begin(), clipboard.end(), [&](const auto& e) { return e.first == format; });
  if (it == clipboard.end()) return std::nullopt;
  return it->second;
}

bool ScriptedShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  started.emplace_back(program, args);
  return true;
}

bool ScriptedShell::OpenInTextViewer(const std::string& path) {
  opened.push_back(path);
  // The path is recorded even when opening fails.
  return !openFails;
}

bool ScriptedShell::ShowHelpTopic(const std::string& helpFile, unsigned topic) {
  helpTopics.emplace_back(helpFile, topic);
  return true;
}

std::optional<std::vector<size_t>> Shell::ChooseMany(const std::string&, const std::string&,
                                                     const std::vector<std::string>&, const std::vector<size_t>&) {
  // An empty selection, which is OK with nothing ticked, not nullopt (Cancel).
  return std::vector<size_t>{};
}

std::optional<std::vector<size_t>> ScriptedShell::ChooseMany(const std::string& text, const std::string&,
                                                             const std::vector<std::string>& items,
                                                             const std::vector<size_t>& preselected) {
  choices.push_back({text, items, preselected});
  // The preselected indices are returned as given, in their own order.
  if (choiceAnswers.empty()) return preselected;
  std::optional<std::vector<size_t>> answer = choiceAnswers.front();
  choiceAnswers.pop_front();
  return answer;
}
