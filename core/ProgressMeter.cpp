#include "core/ProgressMeter.h"

#include <algorithm>

#include "core/ProgressDlg.h"

namespace {

// Twice as often as the eye needs: a dispatch that runs late still comes within a tenth of a second.
ProgressMeter::Clock::duration g_interval = std::chrono::milliseconds(50);

}  // namespace

ProgressMeter::Clock::duration ProgressMeter::Interval() { return g_interval; }

ProgressMeter::IntervalScope::IntervalScope(Clock::duration interval) : saved_(g_interval) { g_interval = interval; }

ProgressMeter::IntervalScope::~IntervalScope() { g_interval = saved_; }

ProgressMeter::ProgressMeter(CProgressDlg* dlg) : dlg_(dlg), last_(Clock::now()) {
  if (dlg_) dlg_->SetRange(0, kScale);
}

void ProgressMeter::SetStage(int from, int to) {
  from_ = std::clamp(from, 0, kScale);
  to_ = std::clamp(to, from_, kScale);
}

bool ProgressMeter::Report(int64_t done, int64_t total) {
  int target = to_;
  if (total > 0 && done < total) {
    target = from_ + static_cast<int>(static_cast<int64_t>(to_ - from_) * std::max<int64_t>(done, 0) / total);
  }
  pos_ = std::max(pos_, target);
  if (!dlg_ || Clock::now() - last_ < g_interval) return false;
  Show(pos_);
  return true;
}

void ProgressMeter::Finish() {
  pos_ = kScale;
  if (dlg_) Show(pos_);
}

void ProgressMeter::Show(int pos) {
  // The dialog moves by steps: one step from where it stands to the position, dispatching on the way.
  dlg_->SetStep(pos - dlg_->GetPos());
  dlg_->StepIt();
  ++pumps_;
  // Counted from the end of the dispatch: slow handlers must not leave the run no time of its own.
  last_ = Clock::now();
}
