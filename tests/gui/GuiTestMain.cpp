// The GUI tests' entry: wx is started without its main loop; each test drives windows itself.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/wx/WxConvert.h"
#include "ui/DialogRules.h"
#include "ui/FaultBarrierApp.h"

namespace {

// Faults in event handlers are caught as the program catches them.
class TestApp : public FaultBarrierApp {
 public:
  bool OnInit() override { return true; }
};

// A wx assertion is a fault of ours: it fails the running test instead of opening a box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                        << msg.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "test_gui: wx could not start (is there a display? run under xvfb-run)\n");
    return 1;
  }
  // Log messages go to stderr: a modal log box would wait for a click that never comes.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  // Named as the program names itself: dialogs without a title of their own take this one.
  wxTheApp->SetAppDisplayName(ToWx(LoadResString(kIdsAppTitle)));
  wxSetAssertHandler(FailOnAssert);
  // As the program starts.
  InstallDialogRules();
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
