// Printing from the program's own frame and design window: the board's print commands as the menus give them, with
// the program running around the print (its timers, its repaints, the windows that come and go).
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommandOutput.h"
#include "FrameFixture.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "dialogs/Config.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardPrintout.h"
#include "view/CommandRouter.h"

namespace fs = std::filesystem;

namespace print_frame_gui_test {

// The program's progress window, shown at once; `onPump` runs at each pump before the window lets events through.
class PumpedProgressUi : public WxProgressUi {
 public:
  std::function<void()> onPump;
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    auto inner = WxProgressUi::CreateProgressWindow(std::move(onCancel));
    if (!inner) return nullptr;
    return std::make_unique<Window>(*this, std::move(inner));
  }

 private:
  class Window : public ForwardingProgressWindow {
   public:
    Window(PumpedProgressUi& ui, std::unique_ptr<ProgressWindow> inner) : ui_(ui), inner_(std::move(inner)) {}
    void PumpMessages() override {
      if (ui_.onPump) ui_.onPump();
      inner_->PumpMessages();
    }

   private:
    ProgressWindow& Inner() override { return *inner_; }
    PumpedProgressUi& ui_;
    std::unique_ptr<ProgressWindow> inner_;
  };
};

// The toolkit's print and page setup dialogs answered: `play` runs in each, which then ends with its answer.
class PrintDialogsAnswered : public wxModalDialogHook {
 public:
  std::function<int(wxPrintDialogBase&)> print = [](wxPrintDialogBase&) { return wxID_CANCEL; };
  std::function<int(wxPageSetupDialogBase&)> setup = [](wxPageSetupDialogBase&) { return wxID_CANCEL; };
  PrintDialogsAnswered() { Register(); }
  ~PrintDialogsAnswered() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    if (auto* p = dynamic_cast<wxPrintDialogBase*>(dialog)) return print(*p);
    if (auto* s = dynamic_cast<wxPageSetupDialogBase*>(dialog)) return setup(*s);
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

class PrintFrameGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
  }

  // A printer job of the given sheets (black and white), current.
  COutput& AddPrinterJob(std::initializer_list<std::initializer_list<int>> sheets) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "WINDOWS";
    job->m_strName = "Paper";
    job->SetUseDefaultPrinter(true);
    for (const auto& layers : sheets) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_aLayers.fill(0);
      size_t i = 0;
      for (int layer : layers) rec->m_aLayers[i++] = static_cast<uint8_t>(layer);
      rec->m_strName = "Sheet";
      job->m_aRecords.push_back(std::move(rec));
    }
    doc_->m_pOutputJobs->m_aJobs.push_back(std::move(job));
    doc_->m_pOutputJobs->SetCurJob(doc_->m_pOutputJobs->GetJobCount() - 1);
    return *doc_->m_pOutputJobs->m_aJobs.back();
  }

  // File/Print to PDF File, the chooser answered with a new file of this name.
  std::string PrintToPdf(const std::string& name) {
    const std::string pdf = (temp_.Path() / (name + ".pdf")).string();
    fs::remove(pdf);
    shell_.fileAnswers.push_back(pdf);
    Command(ID_FILE_PRINT_TO_FILE);
    return pdf;
  }

  wxImage Page(const std::string& pdf, int page) {
    const std::string prefix = (temp_.Path() / ("page" + std::to_string(page))).string();
    CommandOutput("pdftoppm -r 60 -singlefile -png -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                  pdf + "' '" + prefix + "'");
    wxImage image;
    image.LoadFile(prefix + ".png", wxBITMAP_TYPE_PNG);
    return image;
  }

  static long Differing(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return -1;
    long n = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (long i = 0; i < 3L * a.GetWidth() * a.GetHeight(); ++i) n += pa[i] != pb[i] ? 1 : 0;
    return n;
  }

  PumpedProgressUi progress_;
  ProgressUiScope progressScope_{progress_};
};

// While a page is drawn the program answers between its pieces; what runs then (the frame's minute timer with a
// backup due, a repaint of every window) leaves the page as a page printed without them: pads and holes included.
TEST_F(PrintFrameGuiTest, APageIsDrawnWholeWhateverRunsBetweenItsPieces) {
  AddPrinterJob({{1, 26}, {2, 1, 21, 22, 26}});
  ProgressMeter::IntervalScope everyReport(ProgressMeter::Clock::duration::zero());
  const std::string quiet = PrintToPdf("quiet");
  ASSERT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;

  // A backup due at the next minute.
  frame_->m_pConfig->m_files.m_bBackupsAutomatic = true;
  frame_->m_pConfig->m_files.m_nBackupIntervalTime = 1;
  frame_->m_pConfig->m_files.m_nBackupMaxFiles = 3;
  frame_->m_pConfig->m_files.m_strBackupDirectory = temp_.File("backups");
  doc_->SetModified();
  doc_->m_bBackupPending = true;
  doc_->m_nBackupMinutes = 10;
  wxTimer minute(frame_, CMainFrame::kTimerId);
  int pumps = 0;
  progress_.onPump = [&] {
    ++pumps;
    frame_->GetEventHandler()->QueueEvent(new wxTimerEvent(minute));
    frame_->Refresh();
    board_->GetView().Redraw(true);
  };
  const std::string busy = PrintToPdf("busy");
  progress_.onPump = nullptr;
  ASSERT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  EXPECT_GT(pumps, 10) << "the pages were drawn without answering";
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    const wxImage expected = Page(quiet, page), got = Page(busy, page);
    ASSERT_TRUE(expected.IsOk());
    EXPECT_EQ(Differing(expected, got), 0);
  }
  doc_->MarkSaved();
}

// File/Print Setup's Landscape is how the default printer prints: the print dialog opens in landscape, and a file
// printed for a job on the default printer has landscape pages. A job with a printer of its own keeps its own.
TEST_F(PrintFrameGuiTest, PrintSetupsOrientationIsTheDefaultPrintersOrientation) {
  COutput& job = AddPrinterJob({{1, 26}});
  job.SetOrientation(1);
  // The application's own command, as the program registers it.
  CommandTarget app;
  app.On(ID_FILE_PRINT_SETUP, [this] { RunPrintSetup(frame_); });
  router_.SetTarget(RouteLevel::Application, &app);
  struct SetupBack {
    ~SetupBack() { PrintSetup().GetPrintData().SetOrientation(wxPORTRAIT); }
  } setupBack;

  PrintDialogsAnswered dialogs;
  dialogs.setup = [](wxPageSetupDialogBase& dialog) {
    dialog.GetPageSetupDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
    return wxID_OK;
  };
  Command(ID_FILE_PRINT_SETUP);
  std::vector<wxPrintOrientation> shown;
  dialogs.print = [&shown](wxPrintDialogBase& dialog) {
    shown.push_back(dialog.GetPrintDialogData().GetPrintData().GetOrientation());
    return wxID_CANCEL;
  };
  Command(ID_FILE_PRINT);
  EXPECT_EQ(shown, std::vector<wxPrintOrientation>{wxLANDSCAPE});
  const auto pageSize = [](const std::string& pdf) {
    double w = 0, h = 0;
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Page size:");
    if (at != std::string::npos) std::sscanf(info.c_str() + at + 10, "%lf x %lf", &w, &h);
    return std::make_pair(w, h);
  };
  const auto [w, h] = pageSize(PrintToPdf("as set up"));
  EXPECT_GT(w, h) << "portrait, as the job says, not as Print Setup does";

  job.SetUseDefaultPrinter(false);
  const auto [ownW, ownH] = pageSize(PrintToPdf("own printer"));
  EXPECT_LT(ownW, ownH) << "the job's own printer prints as the job says";
  router_.SetTarget(RouteLevel::Application, nullptr);
}

// A print the toolkit could not hand to its printer (the print server went away once the dialog had closed, and the
// toolkit gave up): the user is told at once, with the printer's name, that nothing will be printed, and the next
// Print opens the print dialog again.
TEST_F(PrintFrameGuiTest, APrintThatDidNotReachThePrinterIsToldAtOnceAndTheNextPrintOpensTheDialog) {
  AddPrinterJob({{1, 26}});
  WindowPrintHost::DialogPrint& print = WindowPrintHost::PrintThroughDialog();
  const WindowPrintHost::DialogPrint toolkit = print;
  struct Restore {
    WindowPrintHost::DialogPrint& print;
    const WindowPrintHost::DialogPrint& toolkit;
    ~Restore() { print = toolkit; }
  } restore{print, toolkit};
  print = [](wxPrinter& printer, wxWindow*, wxPrintout*) {
    printer.GetPrintDialogData().GetPrintData().SetPrinterName("PDF");
    wxLogError("Error while printing: Too many failed attempts");
    return static_cast<int>(wxPRINTER_ERROR);
  };
  Command(ID_FILE_PRINT);
  ASSERT_EQ(shell_.messages.size(), 1u) << "the failure was not told when the print ended";
  const std::string& said = shell_.messages[0].text;
  EXPECT_NE(said.find("did not reach the printer \"PDF\""), std::string::npos) << said;
  EXPECT_NE(said.find("Too many failed attempts"), std::string::npos) << said;

  print = toolkit;
  PrintDialogsAnswered dialogs;
  int opened = 0;
  dialogs.print = [&opened](wxPrintDialogBase&) {
    ++opened;
    return wxID_CANCEL;
  };
  Command(ID_FILE_PRINT);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(shell_.messages.size(), 1u);
}

// Escape and Ctrl+W close Print Preview, as they close the program's other windows; once it has gone, the keys are the
// board's again at once (the preview held every other window while it was up).
TEST_F(PrintFrameGuiTest, EscapeAndCtrlWCloseThePreviewAndTheBoardThenTakesTheKeys) {
  AddPrinterJob({{1, 26}});
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  board_->SetFocus();
  if (!RunEventsUntil([this] { return wxWindow::FindFocus() == board_; }, 3000))
    GTEST_SKIP() << "the display gives no window the focus";
  const struct {
    const char* name;
    int key;
    int modifiers;
  } keys[] = {{"Escape", WXK_ESCAPE, wxMOD_NONE}, {"Ctrl+W", 'W', wxMOD_CONTROL}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    bool pressed = false;
    wxTheApp->CallAfter([&] {
      wxPreviewFrame* preview = nullptr;
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f && !f->IsBeingDeleted()) preview = f;
      ASSERT_NE(preview, nullptr);
      ASSERT_TRUE(RunEventsUntil([&] { return preview->IsShownOnScreen(); }, 3000));
      wxKeyEvent press(wxEVT_CHAR_HOOK);
      press.m_keyCode = k.key;
      press.m_controlDown = k.modifiers == wxMOD_CONTROL;
      press.SetEventObject(preview);
      preview->GetEventHandler()->ProcessEvent(press);
      wxWeakRef<wxFrame> open(preview);
      pressed = RunEventsUntil([&] { return !open || open->IsBeingDeleted() || !open->IsShown(); }, 3000);
      if (!pressed && open) open->Close(true);
    });
    // Returns once the preview has closed.
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(pressed) << "the key left the preview open";
    EXPECT_TRUE(RunEventsUntil([this] { return wxWindow::FindFocus() == board_; }, 3000))
        << "the keys went to " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nowhere");
  }
}

// Under a window manager too, Print Preview takes the keys as it opens, so that Escape typed then, with no click on it
// first, closes it. Once it has gone the main window is active again and a key typed reaches the board.
TEST_F(PrintFrameGuiTest, ThePreviewTakesTheKeysAsItOpensAndTheBoardTakesThemBackWhenItCloses) {
  AddPrinterJob({{1, 26}});
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  board_->SetFocus();
  if (!RunEventsUntil([this] { return frame_->IsActive() && wxWindow::FindFocus() == board_; }, 3000))
    GTEST_SKIP() << "the display gives no window the focus";
  // The user's last key went to the board, as the menu's shortcut does: the window manager then gives a new window
  // the keys only when the program asks for them.
  const auto reached = std::make_shared<int>(0);
  board_->Bind(wxEVT_KEY_DOWN, [reached](wxKeyEvent& event) {
    ++*reached;
    event.Skip();
  });
  wxUIActionSimulator keys;
  keys.KeyDown(WXK_SHIFT);
  keys.KeyUp(WXK_SHIFT);
  ASSERT_TRUE(RunEventsUntil([&] { return *reached > 0; }, 10000)) << "the board took no key to begin with";
  *reached = 0;
  bool previewHadKeys = false, closedByKey = false;
  wxTheApp->CallAfter([&] {
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f && !f->IsBeingDeleted()) preview = f;
    ASSERT_NE(preview, nullptr);
    wxWeakRef<wxFrame> open(preview);
    previewHadKeys = RunEventsUntil([&] {
      const wxWindow* focus = wxWindow::FindFocus();
      return open && open->IsActive() && focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == open.get();
    }, 10000);
    // Escape, as the window the keys are in takes it.
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = WXK_ESCAPE;
    wxWindow* focus = wxWindow::FindFocus();
    press.SetEventObject(focus ? focus : open.get());
    (focus ? focus : open.get())->GetEventHandler()->ProcessEvent(press);
    closedByKey = RunEventsUntil([&] { return !open || open->IsBeingDeleted() || !open->IsShown(); }, 10000);
    if (!closedByKey && open) open->Close(true);
  });
  // Returns once the preview has closed.
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(previewHadKeys) << "the preview opened without the keys";
  EXPECT_TRUE(closedByKey) << "Escape left the preview open";
  EXPECT_TRUE(RunEventsUntil([this] { return frame_->IsActive() && wxWindow::FindFocus() == board_; }, 10000))
      << "the keys went to " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nowhere");
  // Whatever the window manager still sends about the closed preview has arrived: a key typed now is the board's.
  RunEventsUntilQuiet(3000);
  keys.KeyDown(WXK_SHIFT);
  keys.KeyUp(WXK_SHIFT);
  EXPECT_TRUE(RunEventsUntil([&] { return *reached > 0; }, 10000)) << "a key typed after the preview reached no board";
}

}  // namespace print_frame_gui_test
