// What GTK complains about while the program's windows come and go: a widget given less room than its smallest
// size ("Negative content width", gtk_box_gadget_distribute criticals), a grab on a window already gone.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "ShellDialogsTestUtil.h"
#include "ui/AboutDlg.h"
#include "document/KyraxDoc.h"
#include "ui/DesignWindow.h"
#include "ui/HelpViewer.h"
#include "ui/MainFrame.h"

namespace gtk_warnings_test {

// GTK logs through GLib's structured log, whose writer a process sets once: this one stays for the rest of the run,
// passes everything on, and records GTK's warnings while a test listens.
std::vector<std::string>* g_listener = nullptr;

std::string FieldText(const GLogField& field) {
  const char* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

GLogWriterOutput RecordingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (g_listener && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) {
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
    }
    if (domain == "Gtk" || domain == "Gdk") g_listener->push_back(domain + ": " + message);
  }
  return g_log_writer_default(level, fields, count, data);
}

class GtkWarningsTest : public FrameFixture {
 protected:
  // The frame is built and shown while GTK's warnings are recorded.
  void SetUp() override {
    static const bool installed = (g_log_set_writer_func(RecordingWriter, nullptr, nullptr), true);
    (void)installed;
    g_listener = &messages_;
    FrameFixture::SetUp();
  }
  void TearDown() override {
    FrameFixture::TearDown();
    g_listener = nullptr;
  }
  // GTK lays out what changed and draws it.
  void Settle() {
    frame_->Update();
    int rounds = 0;
    RunEventsUntil([&rounds] { return ++rounds > 3; });
  }

  std::vector<std::string> messages_;
};

// Under a window manager (not in a bare X server) the frame's first show is also checked: wx holds a process's first
// window back until it learns the window's borders.
TEST_F(GtkWarningsTest, FrameDesignsAndPanesGiveEveryWidgetItsSmallestSize) {
  Settle();
  OpenDesign();
  Settle();
  // Both panes, each shown for the first time and hidden again.
  for (bool show : {true, false}) {
    window_->ShowLeftPane(show);
    Settle();
    window_->ShowBottomPane(show);
    Settle();
  }
  // A second, new design, opened with both panes, then both designs closed.
  frame_->m_bShowLeftPane = true;
  frame_->m_bShowBottomPane = true;
  AnswerNewDesign("SECOND");
  auto doc = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(doc->OnNewDocument());
  doc->SetTitle();
  Show(std::move(doc));
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u);
  Settle();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->GetDocument()->SetModifiedFlag(false);
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  Settle();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

TEST_F(GtkWarningsTest, HelpViewerGivesEveryWidgetItsSmallestSize) {
  ShowHelpTopic(nullptr, "Hotkeys");
  ASSERT_TRUE(RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000));
  GetHelpController()->GetFrame()->Update();
  Settle();
  CloseHelp();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// Help over a modal dialog holds the input in a loop of its own until it is closed.
TEST_F(GtkWarningsTest, HelpOverAModalDialogLetsGoOfTheInputWhenClosed) {
  CAboutDlg about(frame_);
  EXPECT_TRUE(PageOpenedByF1(about).ends_with("/Help About Kyrax.htm"));
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

}  // namespace gtk_warnings_test
