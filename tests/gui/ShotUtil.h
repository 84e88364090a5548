#pragma once
// A picture of a dialog for the test output, taken once it has been painted.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>

#include "GuiTestUtil.h"

// Shows the window, handles events until painted has had a paint event and a little while after
// (GTK finishes drawing after the event), and reads the window back through its own device
// context: the screen of a server without a compositor may still show older pictures.
inline wxImage ShowAndCapture(wxTopLevelWindow& window, wxWindow* painted) {
  int paints = 0;
  // The counter lives on this stack: the handler goes with it, or a later paint of a window that stays writes into
  // freed memory.
  auto count = [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  };
  painted->Bind(wxEVT_PAINT, count);
  window.Move(0, 0);
  window.Show();
  window.Raise();
  window.Refresh();
  wxStopWatch sincePaint;
  bool paintedOnce = false;
  EXPECT_TRUE(RunEventsUntil([&] {
    if (!paintedOnce && paints > 0 && window.IsShownOnScreen()) {
      paintedOnce = true;
      sincePaint.Start();
    }
    return paintedOnce && sincePaint.Time() > 300;
  }));
  painted->Unbind(wxEVT_PAINT, count);
  const wxSize size = window.GetSize();
  wxBitmap bitmap(size);
  wxMemoryDC memory(bitmap);
  wxWindowDC source(&window);
  memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
  memory.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}
