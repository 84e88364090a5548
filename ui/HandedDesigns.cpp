#include "ui/HandedDesigns.h"

#include <utility>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/Shell.h"
#include "platform/wx/WxShell.h"

namespace {
// A dialog's close gives no notice here: its end is looked for this often.
constexpr int kRetryMs = 250;
// Texts shown in full in the message of a hand-over; the rest are counted.
constexpr size_t kProblemsShown = 10;

// While a handed design opens, what it would say in a box with nothing to answer is kept for the one message at the
// end: a file manager handing over 3000 missing files must not give 3000 boxes. Questions still reach the user.
class ProblemCollector : public Shell {
 public:
  ProblemCollector(Shell& shell, std::vector<std::string>& problems) : shell_(shell), problems_(problems) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    if ((style & 0xF) != MB_OK) return shell_.MessageBox(text, caption, style);
    problems_.push_back(text);
    return IDOK;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override { return shell_.ChooseFile(request); }
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override {
    return shell_.ChooseFolder(title, initial);
  }
  bool SetClipboard(const std::string& format, const std::vector<uint8_t>& data) override {
    return shell_.SetClipboard(format, data);
  }
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& format) override {
    return shell_.GetClipboard(format);
  }
  bool HasClipboardFormat(const std::string& format) override { return shell_.HasClipboardFormat(format); }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    return shell_.StartProgram(program, args);
  }
  bool OpenInTextViewer(const std::string& path) override { return shell_.OpenInTextViewer(path); }
  bool ShowHelpTopic(const std::string& helpFile, unsigned topic) override {
    return shell_.ShowHelpTopic(helpFile, topic);
  }

 private:
  Shell& shell_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::string HandedDesignsMessage(const std::vector<std::string>& problems) {
  std::string text;
  size_t shown = 0;
  for (const std::string& problem : problems) {
    if (shown == kProblemsShown) break;
    if (!text.empty()) text += "\n\n";
    text += problem;
    ++shown;
  }
  if (problems.size() > shown) text += "\n\n... and " + std::to_string(problems.size() - shown) + " more.";
  return text;
}

HandedDesigns::HandedDesigns(wxFrame* frame, std::function<void(const std::string&)> open)
    : frame_(frame), open_(std::move(open)), retry_(this) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenWaiting(); });
  // Counting modal dialogs from now on, before any has opened.
  OpenModalDialogs();
}

void HandedDesigns::Receive(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  waiting_.insert(waiting_.end(), paths.begin(), paths.end());
  CallAfter([this] { OpenWaiting(); });
}

// One design a turn of the event loop: the tabs and the board of each show while the next waits, and a dialog one
// of them opens holds back the rest.
void HandedDesigns::OpenWaiting() {
  wxFrame* frame = frame_.get();
  if (next_ >= waiting_.size() || !frame || frame->IsBeingDeleted()) return;
  if (OpenModalDialogs() > 0) {
    if (!retry_.IsRunning()) retry_.StartOnce(kRetryMs);
    return;
  }
  const std::string path = waiting_[next_++];
  {
    Shell& shell = Shell::Get();
    ProblemCollector collector(shell, problems_);
    // The shell before is back however the open ends.
    struct Restore {
      Shell& shell;
      ~Restore() { Shell::Install(&shell); }
    } restore{shell};
    Shell::Install(&collector);
    open_(path);
  }
  if (!frame_) return;
  if (next_ < waiting_.size()) {
    CallAfter([this] { OpenWaiting(); });
    return;
  }
  waiting_.clear();
  next_ = 0;
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Raise();
  frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
  ReportProblems();
}

void HandedDesigns::ReportProblems() {
  if (problems_.empty()) return;
  const std::string text = HandedDesignsMessage(problems_);
  problems_.clear();
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}
