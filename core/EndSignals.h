#pragma once
// The signals by which the desktop or a terminal ends the program: SIGTERM (a logout, a shutdown, `kill`), SIGHUP
// (the terminal gone), SIGINT (Ctrl+C) and SIGQUIT (Ctrl+\). Nothing is done inside the signal: it only writes its
// number into a pipe, which the event loop watches and then ends the program as at a close nobody may refuse, every
// changed design backed up first. A set made while another is installed takes the signals over and gives them back to
// the earlier set as it goes. A signal ignored when the program starts (SIGHUP under nohup) stays ignored, as
// whoever started it asked. The signals taken are unblocked: a program started with them blocked would otherwise
// never see one, and one sent already comes now.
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
  int previousWriteFd_ = -1;
  struct sigaction previous_[4] = {};
};
