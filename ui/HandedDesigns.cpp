#include "ui/HandedDesigns.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/time.h>

#include <utility>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/Shell.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxShell.h"

namespace {
// A dialog's or a fill's end gives no notice here: it is looked for this often.
constexpr int kRetryMs = 100;
// Paths that open no window (missing files) are tried for this long in one idle pass, so that thousands of them
// neither freeze the window nor take a pass each.
constexpr long kSliceMs = 10;
// Idle passes the summary waits for input that came before it; a window that never goes quiet does not hold it.
constexpr int kReportDelays = 20;
// The summary: problems shown, lines of each and characters of a line. Each line of a message box wraps into two at
// most: five problems fit a screen of 768 lines with room to spare.
constexpr size_t kProblemsShown = 5;
constexpr size_t kLinesShown = 3;
constexpr size_t kLineChars = 80;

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
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override { return shell_.ChooseFile(request); }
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

// A line of at most kLineChars characters: a longer one (a long path) keeps its start and end. UTF-8 sequences stay
// whole.
std::string ShortenedLine(const std::string& line) {
  if (line.size() <= kLineChars) return line;
  const auto continuation = [&line](size_t at) { return at < line.size() && (line[at] & 0xC0) == 0x80; };
  size_t head = kLineChars / 2 - 2;
  while (head > 0 && continuation(head)) --head;
  size_t tail = line.size() - (kLineChars - kLineChars / 2 - 1);
  while (continuation(tail)) ++tail;
  return line.substr(0, head) + "..." + line.substr(tail);
}

// A problem's text in at most kLinesShown lines of kLineChars.
std::string ShortenedProblem(const std::string& problem) {
  std::string text;
  size_t lines = 0;
  for (size_t from = 0; from <= problem.size();) {
    size_t end = problem.find('\n', from);
    if (end == std::string::npos) end = problem.size();
    if (lines == kLinesShown) {
      text += "\n...";
      break;
    }
    if (lines > 0) text += '\n';
    text += ShortenedLine(problem.substr(from, end - from));
    ++lines;
    from = end + 1;
  }
  return text;
}

}  // namespace

std::string HandedDesignsMessage(const std::vector<std::string>& problems) {
  std::string text;
  size_t shown = 0;
  for (const std::string& problem : problems) {
    if (shown == kProblemsShown) break;
    if (!text.empty()) text += "\n\n";
    text += ShortenedProblem(problem);
    ++shown;
  }
  if (problems.size() > shown) text += "\n\n... and " + std::to_string(problems.size() - shown) + " more.";
  return text;
}

HandedDesigns::HandedDesigns(wxFrame* frame, std::function<bool(const std::string&)> open)
    : frame_(frame), open_(std::move(open)), retry_(this) {
  Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
  if (frame) frame->Bind(wxEVT_IDLE, &HandedDesigns::OnIdle, this);
  // Counting modal dialogs from now on, before any has opened.
  OpenModalDialogs();
}

HandedDesigns::~HandedDesigns() {
  if (wxFrame* frame = frame_.get()) frame->Unbind(wxEVT_IDLE, &HandedDesigns::OnIdle, this);
}

void HandedDesigns::Receive(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  waiting_.insert(waiting_.end(), paths.begin(), paths.end());
  finishDue_ = true;
  wxWakeUpIdle();
}

bool HandedDesigns::ProgramBusy() const {
  if (OpenModalDialogs() > 0) return true;
  // The work an open queued (its planes' fill) and the user's commands come first.
  if (wxTheApp && wxTheApp->HasPendingEvents()) return true;
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active && active->IsYielding()) return true;
  wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
  if (main && active != main) return true;
  return WxProgressWindow::AnyOpen();
}

void HandedDesigns::OnIdle(wxIdleEvent& event) {
  event.Skip();
  wxFrame* frame = frame_.get();
  if (!frame || frame->IsBeingDeleted() || opening_ || !Running()) return;
  if (ProgramBusy()) {
    if (!retry_.IsRunning()) retry_.StartOnce(kRetryMs);
    return;
  }
  // Asked for again at once; the main loop handles the window system's events first.
  event.RequestMore();
  if (settling_) {
    // The design just opened has done its work: it is drawn before the next one opens.
    settling_ = false;
    frame->Update();
    return;
  }
  if (next_ < waiting_.size()) {
    const wxLongLong start = wxGetLocalTimeMillis();
    while (next_ < waiting_.size()) {
      if (OpenNext()) {
        settling_ = true;
        return;
      }
      if (!frame_ || ProgramBusy() || wxGetLocalTimeMillis() - start >= kSliceMs) return;
    }
    return;
  }
  // A key pressed while the designs opened must not answer the summary: what the window system has for this
  // window is handled first (the drawing's round trip brings in what is under way).
  frame->Update();
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->Pending() && reportDelays_++ < kReportDelays)
    return;
  Finish();
}

bool HandedDesigns::OpenNext() {
  const std::string path = waiting_[next_++];
  Shell& shell = Shell::Get();
  ProblemCollector collector(shell, problems_);
  // The shell before is back however the open ends.
  struct Restore {
    Shell& shell;
    bool& opening;
    ~Restore() {
      Shell::Install(&shell);
      opening = false;
    }
  } restore{shell, opening_};
  Shell::Install(&collector);
  opening_ = true;
  return open_(path);
}

void HandedDesigns::Finish() {
  wxFrame* frame = frame_.get();
  waiting_.clear();
  next_ = 0;
  reportDelays_ = 0;
  finishDue_ = false;
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Raise();
  frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
  if (problems_.empty()) return;
  const std::string text = HandedDesignsMessage(problems_);
  problems_.clear();
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}
