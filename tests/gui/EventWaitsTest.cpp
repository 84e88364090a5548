// The waits the GUI tests are built on: calls queued in wx run while a test waits, and a quiet-wait that a
// timer keeps busy fails where it was called instead of passing its time unseen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <functional>

#include "GuiTestUtil.h"

namespace event_waits_test {

// A call that queues the next one, depth times over: the last sets the flag.
void QueueChain(int depth, bool& done) {
  wxTheApp->CallAfter([depth, &done] {
    if (depth == 0)
      done = true;
    else
      QueueChain(depth - 1, done);
  });
}

TEST(EventWaitsTest, QueuedCallsRunWhileATestWaits) {
  struct Case {
    const char* wait;
    std::function<bool(const bool&)> run;
  };
  const Case cases[] = {
      {"until quiet", [](const bool&) { return RunEventsUntilQuiet(2000); }},
      {"until a condition", [](const bool& done) { return RunEventsUntil([&done] { return done; }, 2000); }},
  };
  // A window up, as in every frame test, so the window system has work of its own between the calls.
  wxFrame frame(nullptr, wxID_ANY, "waits");
  frame.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    bool done = false;
    QueueChain(20, done);
    wxStopWatch watch;
    EXPECT_TRUE(c.run(done));
    EXPECT_TRUE(done);
    EXPECT_FALSE(wxTheApp->HasPendingEvents());
    EXPECT_LT(watch.Time(), 1000) << "the calls waited for the time limit";
  }
}

// A timer whose job takes longer than its period is due again as soon as it has run: never quiet.
TEST(EventWaitsTest, AQuietWaitThatATimerKeepsBusyFailsTheTest) {
  wxTimer ticks;
  int fired = 0;
  ticks.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) {
    ++fired;
    const wxStopWatch job;
    while (job.Time() < 3) {
    }
  });
  ticks.Start(1);
  ASSERT_TRUE(RunEventsUntil([&fired] { return fired > 0; }, 2000));
  bool quiet = true;
  EXPECT_NONFATAL_FAILURE(quiet = RunEventsUntilQuiet(300), "events kept coming for 300 ms");
  ticks.Stop();
  EXPECT_FALSE(quiet);
  EXPECT_GT(fired, 1);
}

}  // namespace event_waits_test
