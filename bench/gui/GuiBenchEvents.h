#pragma once
// The GUI benches drive the real frame without its main loop: they serve its events until what they wait for is done.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

#include <functional>

// Serves events until `done` answers true; false when `limitMs` passed first. `stepMs` is how long one wait for an
// event may take.
inline bool RunEventsUntil(const std::function<bool()>& done, long limitMs, int stepMs) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  wxStopWatch watch;
  while (!done()) {
    if (watch.Time() > limitMs) return false;
    if (!loop.Pending() && wxTheApp->HasPendingEvents())
      wxTheApp->ProcessPendingEvents();
    else
      loop.DispatchTimeout(stepMs);
    loop.ProcessIdle();
  }
  return true;
}
