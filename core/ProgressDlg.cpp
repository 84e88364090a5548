/*
 * Runs a progress bar and cancel check through whatever window the installed ProgressUi creates,
 * falling back to a headless UI whose windows do nothing. The dialog keeps range, position, step,
 * status and percent text itself, so setters called before Create only store, and Create replays
 * them onto the new window. StepIt and CheckCancelButton pump messages first, and pumping may run
 * the cancel callback. ScriptedProgressUi records each window call in its own lists and counters,
 * and can fail creation or cancel at chosen pumps.
 */
#include "core/ProgressDlg.h"

#include <algorithm>

#include "core/StringTable.h"
#include "platform/Text.h"

namespace {

class ScriptedProgressWindow : public ProgressWindow {
 public:
  ScriptedProgressWindow(ScriptedProgressUi& ui, std::function<void()> onCancel)
      : ui_(ui), onCancel_(std::move(onCancel)) {}
  ~ScriptedProgressWindow() override { ++ui_.destroyed; }
  void SetTitle(const std::string& text) override { ui_.titles.push_back(text); }
  void SetStatusText(const std::string& text) override { ui_.statusTexts.push_back(text); }
  void SetPercentText(const std::string& text) override { ui_.percentTexts.push_back(text); }
  void SetBarRange(int lower, int upper) override { ui_.ranges.emplace_back(lower, upper); }
  void SetBarPos(int pos) override { ui_.positions.push_back(pos); }
  void Repaint() override { ++ui_.repaints; }
  void PumpMessages() override {
    if (ui_.onPump) ui_.onPump();
    // Pumps are counted from 1, so a cancelAtPump of {2} fires the cancel callback during the
    // second pump only.
    if (ui_.cancelAtPump.count(++ui_.pumps) && onCancel_) onCancel_();
  }

 private:
  ScriptedProgressUi& ui_;
  std::function<void()> onCancel_;
};

HeadlessProgressUi g_headless;
ProgressUi* g_ui = nullptr;

}  // namespace

// With no UI installed, Get answers the headless one, so callers never see null.
ProgressUi& ProgressUi::Get() { return g_ui ? *g_ui : g_headless; }
void ProgressUi::Install(ProgressUi* ui) { g_ui = ui; }

std::unique_ptr<ProgressWindow> HeadlessProgressUi::CreateProgressWindow(std::function<void()>) {
  return std::make_unique<NullProgressWindow>();
}

std::unique_ptr<ProgressWindow> ScriptedProgressUi::CreateProgressWindow(std::function<void()> onCancel) {
  // A failed creation returns null without counting it in created, and Create then reports false.
  if (failCreate) return nullptr;
  ++created;
  return std::make_unique<ScriptedProgressWindow>(*this, std::move(onCancel));
}

// A caption id of zero takes the default caption.
CProgressDlg::CProgressDlg(unsigned captionId) : captionId_(captionId ? captionId : kDefaultCaptionId) {}

CProgressDlg::~CProgressDlg() { DestroyWindow(); }

bool CProgressDlg::Create() {
  if (window_) return true;
  // The callback captures this; the window it is given lives in window_, which DestroyWindow
  // resets and the destructor calls.
  window_ = ProgressUi::Get().CreateProgressWindow([this] { OnCancel(); });
  if (!window_) return false;
  ++shown_;
  // Each new window starts its bar at the lower end, whatever position was reached before.
  pos_ = lower_;
  window_->SetBarRange(lower_, upper_);
  window_->SetBarPos(pos_);
  window_->SetTitle(LoadResString(captionId_));
  window_->SetPercentText(percentText_);
  if (!status_.empty()) window_->SetStatusText(status_);
  return true;
}

bool CProgressDlg::DestroyWindow() {
  if (!window_) return false;
  window_.reset();
  // shown_ is raised only in Create, so it falls once per window actually made.
  --shown_;
  return true;
}

void CProgressDlg::SetWindowText(const std::string& text) {
  if (window_) window_->SetTitle(text);
}

void CProgressDlg::SetStatus(const std::string& text) {
  if (window_) window_->SetStatusText(text);
}

void CProgressDlg::SetMessage(const std::string& text) {
  status_ = text;
  if (!window_) return;
  window_->SetStatusText(status_);
  window_->Repaint();
}

void CProgressDlg::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  // The bar keeps its position inside the new range.
  pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
  if (!window_) return;
  window_->SetBarRange(lower_, upper_);
  window_->SetBarPos(pos_);
}

void CProgressDlg::SetStep(int step) { step_ = step; }

void CProgressDlg::PumpMessages() {
  if (!window_) return;
  ++dispatching_;
  struct Leave {
    ~Leave() { --dispatching_; }
  } leave;
  window_->PumpMessages();
}

int CProgressDlg::StepIt() {
  PumpMessages();
  const int old = pos_;
  // Worked in long long so that the sum and the span cannot overflow int before wrapping. Range
  // 0..100, step 30, position 90: next is 120, and the bar goes to 120 % 100 = 20. Step -30 from
  // 10: next is -20, giving -20 + 100 = 80.
  const long long next = static_cast<long long>(old) + step_;
  const long long span = static_cast<long long>(upper_) - lower_;
  // Past an end the bar starts over from the other end.
  if (span <= 0)
    pos_ = lower_;
  else if (next > upper_)
    pos_ = static_cast<int>((next - lower_) % span + lower_);
  else if (next < lower_)
    pos_ = static_cast<int>((next - lower_) % span + upper_);
  else
    pos_ = static_cast<int>(next);
  if (window_) window_->SetBarPos(pos_);
  // The percentage comes from the unwrapped next: 120 gives 120 % 100 = 20%, while exactly the
  // upper end keeps 100%.
  UpdatePercent(next);
  return old;
}

bool CProgressDlg::CheckCancelButton() {
  PumpMessages();
  const bool was = cancelled_;
  // The flag is cleared on reading, so one cancel is reported to one check only.
  cancelled_ = false;
  return was;
}

void CProgressDlg::UpdatePercent(long long position) {
  const long long span = static_cast<long long>(upper_) - lower_;
  if (span == 0) return;  // an empty range has no percentage
  long long percent = (position - lower_) * 100 / span;
  if (percent != 100) percent %= 100;
  const std::string text = StrFormat("%lld%c", percent, '%');
  // Unchanged text is not sent to the window again.
  if (text == percentText_) return;
  percentText_ = text;
  if (window_) window_->SetPercentText(percentText_);
}
