#pragma once
// The designs open, kept in the settings as designs open, close and change their names, and emptied by a clean
// exit: the start after a crash finds there the designs that were open when the program ended.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class Profile;

// The whole list in place of what the settings hold, written at once (flushed): a clean exit, and whatever a
// program killed a moment later must leave.
void WriteOpenDesigns(Profile& profile, const std::vector<std::string>& paths);
// In the order the designs were opened.
std::vector<std::string> ReadOpenDesigns(const Profile& profile);

// The list kept up as designs come and go: each design has an entry of its own, written, changed or deleted alone,
// so that keeping the list costs the same however many designs are open. flushSoon is asked to write the settings
// out after each change (the frame does so once the events at hand are done, for a batch of designs opened at once).
class OpenDesignsRecord {
 public:
  OpenDesignsRecord(Profile& profile, std::function<void()> flushSoon);
  // The design (any key that stands for it while it is open) is open as path; "" for one without a file.
  void Set(const void* design, const std::string& path);
  void Remove(const void* design);
  // The entries a former run left go, once, before the first of this run's (or when the list is taken as it is).
  void ForgetFormerRun();
  // Whether the former run's entries have gone (this run has opened a design, or took the list as it is).
  bool FormerRunForgotten() const { return started_; }

 private:
  Profile& profile_;
  std::function<void()> flushSoon_;
  bool started_ = false;
  uint64_t next_ = 0;
  struct Entry {
    uint64_t number;
    std::string path;
  };
  std::unordered_map<const void*, Entry> entries_;
};

// When the settings are written out after a change to the list: at once, unless the last write ended less than nine
// times its own length ago. Designs opened one after another then spend a tenth of their time at most writing the
// settings, however many there are, and the newest list is always written soon after.
class SettingsWriteTiming {
 public:
  using Clock = std::chrono::steady_clock;
  // How long from now the next write waits; zero for at once.
  Clock::duration Wait(Clock::time_point now) const {
    const Clock::time_point due = lastEnd_ + 9 * lastCost_;
    return now < due ? due - now : Clock::duration::zero();
  }
  void Written(Clock::time_point start, Clock::time_point end) {
    lastCost_ = end - start;
    lastEnd_ = end;
  }

 private:
  Clock::time_point lastEnd_{};
  Clock::duration lastCost_{};
};
