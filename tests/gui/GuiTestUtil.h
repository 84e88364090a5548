#pragma once
// Helpers shared by the GUI tests.
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

#include <functional>

// Runs the event loop until done() holds or the time limit passes; true when done() held.
// Waits for events, never sleeps: the limit only guards against a window that never appears.
inline bool RunEventsUntil(const std::function<bool()>& done, long limitMs = 20000) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  wxStopWatch watch;
  while (!done()) {
    if (watch.Time() > limitMs) return false;
    loop.DispatchTimeout(50);
    loop.ProcessIdle();
  }
  return true;
}
