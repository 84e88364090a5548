// The signals that end a session: taken over where they would end the program, left alone where whoever started
// the program asked for them to be ignored (nohup ignores SIGHUP; a shell's background job, SIGINT and SIGQUIT).
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "core/EndSignals.h"

namespace end_signals_test {

// One signal's disposition for the test's span, put back after.
class Disposition {
 public:
  Disposition(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &saved_);
  }
  ~Disposition() { sigaction(signal_, &saved_, nullptr); }
  Disposition(const Disposition&) = delete;
  Disposition& operator=(const Disposition&) = delete;

 private:
  int signal_;
  struct sigaction saved_ = {};
};

void (*HandlerOf(int signal))(int) {
  struct sigaction now = {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnoredAndTheOthersAreTaken) {
  // Taken as at a start from the desktop, whatever the run of the tests was started with.
  const Disposition hup(SIGHUP, SIG_DFL), interrupt(SIGINT, SIG_DFL), quit(SIGQUIT, SIG_DFL), term(SIGTERM, SIG_DFL);
  for (const int ignored : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(ignored);
    const Disposition asStarted(ignored, SIG_IGN);
    {
      EndSignals signals;
      ASSERT_TRUE(signals.Installed());
      EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
      // The ignored one comes to nothing; the program stays.
      raise(ignored);
      EXPECT_FALSE(Readable(signals.ReadFd()));
      EXPECT_EQ(signals.Take(), 0);
      // Every other one still ends the session through the pipe.
      for (const int taken : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        if (taken == ignored) continue;
        EXPECT_NE(HandlerOf(taken), SIG_IGN) << taken;
        EXPECT_NE(HandlerOf(taken), SIG_DFL) << taken;
        raise(taken);
        EXPECT_EQ(signals.Take(), taken);
      }
    }
    // Gone, the set leaves the ignored signal as it found it.
    EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
  }
}

}  // namespace end_signals_test
