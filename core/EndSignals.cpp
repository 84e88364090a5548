#include "core/EndSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[4] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The pipe the handler writes to; a plain int, as the handler may read nothing else.
volatile sig_atomic_t g_writeFd = -1;

extern "C" void NoteEndSignal(int signal) {
  // Only async-signal-safe calls here: one byte to the pipe, errno as the interrupted code had it. A full pipe has
  // a signal waiting to be read already.
  const int saved = errno;
  const int fd = g_writeFd;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

EndSignals::EndSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  previousWriteFd_ = g_writeFd;
  g_writeFd = writeFd_;
  struct sigaction action = {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on: the program ends from its event loop, not from inside a read or a write.
  action.sa_flags = SA_RESTART;
  sigset_t mask;
  sigemptyset(&mask);
  for (int i = 0; i < 4; ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // Ignored by whoever started the program (nohup ignores SIGHUP, a shell's background job SIGINT and SIGQUIT):
    // it stays ignored, as the starter asked.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    sigaction(kSignals[i], &action, nullptr);
    sigaddset(&mask, kSignals[i]);
  }
  installed_ = true;
  pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
}

EndSignals::~EndSignals() {
  if (installed_)
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  g_writeFd = previousWriteFd_;
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

int EndSignals::Take() {
  if (readFd_ < 0) return 0;
  int last = 0;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = read(readFd_, bytes, sizeof bytes);
    if (n > 0) {
      last = bytes[n - 1];
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return last;
}
