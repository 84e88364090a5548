#pragma once
// A screenshot after GTK has drawn the last changes: widget state changes (sensitivity, list rows)
// reach the window on later frames of GTK's frame clock, which one event dispatch misses. Events
// are handled until three captures in a row agree.
#include <cstring>

#include "ShellDialogsTestUtil.h"

inline void SettledScreenshot(wxWindow* window, const std::string& name) {
  window->Refresh();
  window->Update();
  wxImage last;
  int same = 0;
  // The same picture three times over, each after the queues ran dry; the time limit guards a window that keeps
  // changing (a blinking caret).
  wxStopWatch watch;
  while (same < 3 && watch.Time() < 5000) {
    RunEventsUntilQuiet(2000);
    const wxImage now = CaptureWindow(window).ConvertToImage();
    const bool equal =
        last.IsOk() && now.GetWidth() == last.GetWidth() && now.GetHeight() == last.GetHeight() &&
        std::memcmp(now.GetData(), last.GetData(), static_cast<size_t>(now.GetWidth()) * now.GetHeight() * 3) == 0;
    same = equal ? same + 1 : 0;
    last = now;
  }
  ASSERT_TRUE(last.IsOk());
  EXPECT_TRUE(last.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
}
