#pragma once
// How long the window goes without answering: the longest stretch between two moments it dispatched its events
// (Answer), from Start to End, the stretch up to End included.
#include <algorithm>
#include <chrono>

class GapMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void Start() {
    last_ = Clock::now();
    gap_ = {};
    answers_ = 0;
  }
  void Answer() {
    const Clock::time_point now = Clock::now();
    gap_ = std::max(gap_, now - last_);
    last_ = now;
    ++answers_;
  }
  // The longest stretch in milliseconds.
  double End() {
    Answer();
    --answers_;
    return std::chrono::duration<double, std::milli>(gap_).count();
  }
  int Answers() const { return answers_; }

 private:
  Clock::time_point last_ = Clock::now();
  Clock::duration gap_{};
  int answers_ = 0;
};
