#pragma once
// The signals by which the desktop or a terminal ends the program: SIGTERM (a logout, a shutdown, `kill`), SIGHUP
// (the terminal gone) and SIGINT (Ctrl+C). Nothing is done inside the signal: it only writes its number into a pipe,
// which the event loop watches and then ends the program as at a close nobody may refuse, every changed design
// backed up first. One set is installed at a time; it gives the signals back to their earlier handling as it goes.
#include <csignal>

class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Whether the handlers are in place (the pipe could be made).
  bool Installed() const { return installed_; }
  // Readable once a signal has come; -1 when not installed.
  int ReadFd() const { return readFd_; }
  // The signal that came last since the previous call, the pipe emptied; 0 when none has.
  int Take();

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  bool installed_ = false;
  struct sigaction previous_[3] = {};
};
