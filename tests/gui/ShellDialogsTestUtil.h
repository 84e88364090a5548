#pragma once
// Shared by the tests of the help window and the small dialogs: wx asserts as test failures, a
// dialog run modally and driven from inside its own loop, and screenshots in the output folder.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "GuiTestUtil.h"
#include "platform/wx/RasterPanel.h"
#include "ui/HelpViewer.h"

// While it lives, a failed wx assert fails the running test.
class WxAssertsAsFailures {
 public:
  WxAssertsAsFailures() : previous_(wxSetAssertHandler(&Fail)) {}
  ~WxAssertsAsFailures() { wxSetAssertHandler(previous_); }
  WxAssertsAsFailures(const WxAssertsAsFailures&) = delete;
  WxAssertsAsFailures& operator=(const WxAssertsAsFailures&) = delete;

 private:
  static void Fail(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assert in " << func << ": " << cond << " " << msg;
  }
  wxAssertHandler_t previous_;
};

// Handles every event already waiting (the controls' paints), then the idle work.
inline void DispatchPending(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  RunEventsUntilQuiet(10000, file, line);
}

// Shows the dialog modally; once it is on screen, drive() runs inside its loop and must end it.
inline int RunDriven(wxDialog& dlg, const std::function<void()>& drive) {
  wxTheApp->CallAfter([&dlg, drive] {
    if (!RunEventsUntil([&dlg] { return dlg.IsShownOnScreen(); })) {
      ADD_FAILURE() << "the dialog was not shown";
      dlg.EndModal(wxID_ABORT);
      return;
    }
    drive();
  });
  return dlg.ShowModal();
}

// Saves what the window shows as "<name>.png" in the test output folder, after it has painted.
inline void SaveScreenshot(wxWindow* window, const std::string& name) {
  window->Refresh();
  window->Update();
  DispatchPending();
  const wxImage shot = CaptureWindow(window).ConvertToImage();
  ASSERT_TRUE(shot.IsOk());
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
}

// Presses F1 in the shown dialog and gives the page the help window opened; the dialog is then
// cancelled. Help over a modal dialog runs modal: it is read and closed from inside its own loop.
inline std::string PageOpenedByF1(wxDialog& dlg) {
  std::string shown;
  // The help window is closed as the window system closes it, in an event of its own. Closed amid idle-time work,
  // wx would delete it in the same idle pass, before the loop that holds the input over the dialog lets go of it.
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (wxHtmlHelpController* help = GetHelpController(); help && help->GetFrame()) help->GetFrame()->Close(true);
  });
  const int code = RunDriven(dlg, [&dlg, &shown, &closer] {
    wxTheApp->CallAfter([&shown, &closer] {
      RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000);
      shown = ShownHelpPage();
      closer.StartOnce(1);
    });
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    f1.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(f1);
    dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(code, wxID_CANCEL);
  CloseHelp();
  return shown;
}
