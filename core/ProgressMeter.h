#pragma once
// The true progress of a long run on its progress dialog: the share of the work done, from 0 to
// 100 %, never going back. A run reports as often as it likes, down to each unit of work; the bar
// moves and the dialog dispatches the pending events only once an interval has passed since it
// last did, so a report costs a clock reading and the window still answers several times a second.
//
// A run of several stages gives each its share of the bar (SetStage); a report then tells how far
// the current stage is.
#include <chrono>
#include <cstdint>

class CProgressDlg;

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kScale = 1000;  // bar positions: tenths of a percent

  // The dialog's bar becomes 0..kScale at 0. A null dialog reports nowhere.
  explicit ProgressMeter(CProgressDlg* dlg);

  // The part of the bar, in positions of kScale, that the next reports fill.
  void SetStage(int from, int to);
  // `done` of `total` units of the current stage. True when the dialog has just dispatched its events (the moment
  // for a run to poll Cancel, which dispatches nothing more then).
  bool Report(int64_t done, int64_t total);
  // The whole bar, at once.
  void Finish();

  int GetPos() const { return pos_; }
  // Times the dialog dispatched its events for this meter.
  int GetPumps() const { return pumps_; }

  // The longest the dialog goes without dispatching while reports come.
  static Clock::duration Interval();
  // Tests set the interval (zero: every report dispatches) for the life of a scope.
  class IntervalScope {
   public:
    explicit IntervalScope(Clock::duration interval);
    ~IntervalScope();
    IntervalScope(const IntervalScope&) = delete;
    IntervalScope& operator=(const IntervalScope&) = delete;

   private:
    Clock::duration saved_;
  };

 private:
  void Show(int pos);

  CProgressDlg* dlg_;
  Clock::time_point last_;
  int from_ = 0;
  int to_ = kScale;
  int pos_ = 0;
  int pumps_ = 0;
};
