#include "ui/HandedDesigns.h"

#include <utility>

#include "platform/wx/WxShell.h"

namespace {
// A dialog's close gives no notice here: its end is looked for this often.
constexpr int kRetryMs = 250;
}  // namespace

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

void HandedDesigns::OpenWaiting() {
  wxFrame* frame = frame_.get();
  if (waiting_.empty() || !frame || frame->IsBeingDeleted()) return;
  if (OpenModalDialogs() > 0) {
    if (!retry_.IsRunning()) retry_.StartOnce(kRetryMs);
    return;
  }
  const std::vector<std::string> paths = std::move(waiting_);
  waiting_.clear();
  for (const std::string& path : paths) open_(path);
  if (!frame_) return;
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Raise();
  frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
}
