// Printing a fixture design's printer job into a PDF file, read back with poppler's tools: the
// pages, their orientation and what is drawn on them.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "ShotUtil.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "platform/DrawContext.h"
#include "platform/wx/PrintOutputFile.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/Shell.h"
#include "ui/BoardPrintout.h"
#include "ui/CupsPrinters.h"
#include "view/CommandRouter.h"
#include "view/PrintCommands.h"

namespace print_test {

std::string Field(const std::string& info, const std::string& name) {
  std::istringstream in(info);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      const size_t start = line.find_first_not_of(' ', name.size() + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return {};
}

struct Ink {
  long ink = 0;    // anything printed: thin black lines come out grey at this resolution
  long light = 0;  // paper white
};

constexpr int kMm = 100000;
constexpr int kDpi = 50;
constexpr uint32_t kWhite = 0xFFFFFF;

// 0x00BBGGRR, as the design keeps colours.
uint32_t Colour(const wxImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return 0xFF000000u;
  return static_cast<uint32_t>(image.GetRed(x, y)) | (static_cast<uint32_t>(image.GetGreen(x, y)) << 8) |
         (static_cast<uint32_t>(image.GetBlue(x, y)) << 16);
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

Ink CountInk(const wxImage& image) {
  Ink ink;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) ++(Near(Colour(image, x, y), kWhite) ? ink.light : ink.ink);
  }
  return ink;
}

class PrintToPdfTest : public ::testing::Test {
 protected:
  PrintToPdfTest() : doc(env) {
    Shell::Install(&shell);
    out = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "print";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
  }
  ~PrintToPdfTest() override { Shell::Install(nullptr); }

  // A printer job of two sheets: the copper in black and white, then everything in colour.
  COutput& AddPrinterJob(int orientation) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "WINDOWS";
    job->m_strName = "Paper";
    job->SetOrientation(orientation);
    job->SetUseDefaultPrinter(true);
    job->m_nOffsetX = 10 * kMm;
    job->m_nOffsetY = 10 * kMm;
    const std::vector<std::vector<int>> sheets = {{1, 2, 26}, {2, 1, 21, 22, 26}};
    for (size_t s = 0; s < sheets.size(); ++s) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_aLayers.fill(0);
      for (size_t i = 0; i < sheets[s].size(); ++i) rec->m_aLayers[i] = static_cast<uint8_t>(sheets[s][i]);
      rec->m_nColor = s == 1 ? 1 : 0;
      rec->m_strName = "Sheet " + std::to_string(s + 1);
      job->m_aRecords.push_back(std::move(rec));
    }
    doc.m_pOutputJobs->m_aJobs.push_back(std::move(job));
    doc.m_pOutputJobs->SetCurJob(doc.m_pOutputJobs->GetJobCount() - 1);
    return *doc.m_pOutputJobs->m_aJobs.back();
  }

  // File/Print to PDF File through the board view's command, the file chooser answered.
  void PrintToPdf(const std::string& name) {
    pdf = (out / (name + ".pdf")).string();
    // A new file each time: replacing one asks first (OutputJobGuiTest).
    std::filesystem::remove(pdf);
    shell.fileAnswers.push_back(pdf);
    WindowPrintHost host(nullptr);
    CommandTarget view;
    AddPrintCommands(view, doc, host, nullptr);
    CommandRouter router;
    router.SetTarget(RouteLevel::ActiveView, &view);
    EXPECT_TRUE(router.Send(ID_FILE_PRINT_TO_FILE));
  }

  wxImage PageImage(int page) {
    const std::string prefix = (out / ("page" + std::to_string(page))).string();
    CommandOutput("pdftoppm -r " + std::to_string(kDpi) + " -singlefile -png -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
        "' '" + prefix + "'");
    wxImage image;
    image.LoadFile(prefix + ".png", wxBITMAP_TYPE_PNG);
    return image;
  }

  ScriptedShell shell;
  DocEnvironment env;
  CKyraxDoc doc;
  std::filesystem::path out;
  std::string pdf;
};

TEST_F(PrintToPdfTest, EverySheetIsAPageInTheJobsOrientation) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  COutput& job = AddPrinterJob(2);
  // A printer of its own: the job's orientation, not that of Print Setup's default printer.
  job.SetUseDefaultPrinter(false);
  PrintToPdf("landscape");
  ASSERT_EQ(shell.fileRequests.size(), 1u);
  EXPECT_TRUE(shell.fileRequests[0].save);
  EXPECT_EQ(shell.fileRequests[0].initialPath.Bytes(), kCurrentDesign.substr(0, kCurrentDesign.size() - 4) + ".pdf");
  EXPECT_TRUE(shell.messages.empty());
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_EQ(Field(info, "Pages"), "2") << info;
  double w = 0, h = 0;
  ASSERT_EQ(std::sscanf(Field(info, "Page size").c_str(), "%lf x %lf", &w, &h), 2) << info;
  EXPECT_GT(w, h) << "landscape: " << info;

  const wxImage first = PageImage(1);
  const wxImage second = PageImage(2);
  ASSERT_TRUE(first.IsOk());
  ASSERT_TRUE(second.IsOk());
  EXPECT_GT(first.GetWidth(), first.GetHeight());
  // The board sits 10 mm from the page's corner (the job's offset), its size as the design's.
  const auto px = [](double units) { return static_cast<int>(units / 2540000.0 * kDpi); };
  const int left = px(10 * kMm), top = px(10 * kMm);
  const int right = px(10 * kMm + doc.GetBoardWidth()), bottom = px(10 * kMm + doc.GetBoardHeight());
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  EXPECT_TRUE(Near(Colour(first, cx, cy), kWhite)) << "black and white: the board is white";
  EXPECT_TRUE(Near(Colour(second, cx, cy), doc.m_aColors[4][0])) << std::hex << Colour(second, cx, cy);
  for (const wxImage* page : {&first, &second}) {
    EXPECT_TRUE(Near(Colour(*page, right + 10, cy), kWhite)) << "paper beside the board";
    EXPECT_TRUE(Near(Colour(*page, cx, bottom + 10), kWhite)) << "paper below the board";
  }
  // The black-and-white sheet: the board's edge and the copper in black, on white.
  const Ink bw = CountInk(first);
  EXPECT_GT(bw.ink, 2 * (right - left)) << "edge and copper";
  EXPECT_GT(bw.light, 20 * bw.ink);

  job.SetOrientation(1);
  PrintToPdf("portrait");
  ASSERT_EQ(std::sscanf(Field(CommandOutput("pdfinfo '" + pdf + "'"), "Page size").c_str(), "%lf x %lf", &w, &h), 2);
  EXPECT_LT(w, h) << "portrait";
}

// A job whose scale and offset carry the board past the A4 page is printed as it is laid out, cut at
// the page's edge, and the user is told so; one that fits says nothing.
TEST_F(PrintToPdfTest, ABoardCutByThePageIsNamed) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  COutput& job = AddPrinterJob(1);
  // The offset (10 mm) stays; the board grows with the scale.
  const double widthMm = doc.GetBoardWidth() / double(kMm), heightMm = doc.GetBoardHeight() / double(kMm);
  const auto cut = [&](double scale) { return 10 + widthMm * scale > 210.0 || 10 + heightMm * scale > 297.0; };
  const double tight = std::min((210.0 - 11) / widthMm, (297.0 - 11) / heightMm);  // a millimetre to spare
  const struct {
    double scale;
    bool cut;
  } cases[] = {{1.0, false}, {tight, false}, {4.0, true}};
  for (const auto& c : cases) ASSERT_EQ(cut(c.scale), c.cut) << "the fixture's board at scale " << c.scale;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    job.m_dScale = c.scale;
    shell.messages.clear();
    PrintToPdf("scale");
    EXPECT_EQ(Field(CommandOutput("pdfinfo '" + pdf + "'"), "Pages"), "2");
    ASSERT_EQ(shell.messages.size(), c.cut ? 1u : 0u);
    if (c.cut) {
      EXPECT_NE(shell.messages[0].text.find("does not fit"), std::string::npos) << shell.messages[0].text;
      EXPECT_NE(shell.messages[0].text.find(pdf), std::string::npos);
    }
  }
}

// The program's progress window, with what it was told kept and its picture taken once it shows the
// second step.
class WatchedProgressUi : public ProgressUi {
 public:
  explicit WatchedProgressUi(std::string shot) : shot_(std::move(shot)) {}
  std::vector<std::string> titles;
  std::vector<std::string> statuses;
  int windows = 0;
  int pumps = 0;
  // The statuses told before each pump: how many pumps came while each step ran.
  std::vector<size_t> pumpedAt;
  // What the user does while a pump lets events through.
  std::function<void()> onPump;
  // The Cancel button of the newest window, as its press runs it.
  std::function<void()> pressCancel;

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    pressCancel = onCancel;
    auto window = real_.CreateProgressWindow(std::move(onCancel));
    if (!window) return nullptr;
    ++windows;
    return std::make_unique<Watched>(std::unique_ptr<WxProgressWindow>(static_cast<WxProgressWindow*>(window.release())),
                                     *this);
  }

 private:
  class Watched : public ProgressWindow {
   public:
    Watched(std::unique_ptr<WxProgressWindow> real, WatchedProgressUi& ui) : real_(std::move(real)), ui_(ui) {}
    void SetTitle(const std::string& text) override {
      ui_.titles.push_back(text);
      real_->SetTitle(text);
    }
    void SetStatusText(const std::string& text) override {
      ui_.statuses.push_back(text);
      real_->SetStatusText(text);
    }
    void SetPercentText(const std::string& text) override { real_->SetPercentText(text); }
    void SetBarRange(int lower, int upper) override { real_->SetBarRange(lower, upper); }
    void SetBarPos(int pos) override { real_->SetBarPos(pos); }
    void Repaint() override { real_->Repaint(); }
    void PumpMessages() override {
      ++ui_.pumps;
      ui_.pumpedAt.push_back(ui_.statuses.size());
      if (ui_.onPump) ui_.onPump();
      real_->PumpMessages();
      if (ui_.statuses.size() == 2 && !ui_.shot_.empty()) {
        SettledScreenshot(real_->GetDialog(), ui_.shot_);
        ui_.shot_.clear();
      }
    }

   private:
    std::unique_ptr<WxProgressWindow> real_;
    WatchedProgressUi& ui_;
  };

  WxProgressUi real_;
  std::string shot_;
};

// Each page is drawn, then compressed into the file, which takes seconds on a large board: the
// progress window says which, the program stays alive between the steps and while a page is drawn, and the
// window goes when the file is done.
TEST_F(PrintToPdfTest, TheFileShowsItsProgressPageByPage) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1);
  WatchedProgressUi ui("pdf-progress");
  ProgressUiScope scope(ui);
  // Every report dispatches: the pumps show where the drawing reports.
  ProgressMeter::IntervalScope everyReport(ProgressMeter::Clock::duration::zero());
  PrintToPdf("progress");
  EXPECT_EQ(Field(CommandOutput("pdfinfo '" + pdf + "'"), "Pages"), "2");
  EXPECT_EQ(ui.windows, 1);
  EXPECT_EQ(ui.titles.back(), "Print to PDF File");
  EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Drawing page 1 of 2", "Writing page 1 of 2",
                                                    "Drawing page 2 of 2", "Writing page 2 of 2"}));
  EXPECT_GE(ui.pumps, 3);
  // Told "Drawing page 1 of 2" and nothing after: the pumps within the page's drawing, piece by piece.
  EXPECT_GE(std::count(ui.pumpedAt.begin(), ui.pumpedAt.end(), 1u), 6) << "the page was drawn without answering";
  for (wxWindow* w : wxTopLevelWindows) EXPECT_FALSE(dynamic_cast<WxProgressDlg*>(w) && w->IsShown()) << "still shown";
}

// Cancel pressed while the first page is drawn: no file is written, and the user is told so rather than that the
// file was written.
TEST_F(PrintToPdfTest, CancelledItWritesNoFileAndSaysSo) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1);
  WatchedProgressUi ui("pdf-cancelled");
  ProgressUiScope scope(ui);
  ProgressMeter::IntervalScope everyReport(ProgressMeter::Clock::duration::zero());
  ui.onPump = [&ui] {
    if (ui.pressCancel) ui.pressCancel();
  };
  PrintToPdf("cancelled");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_NE(shell.messages.back().text.find("cancelled"), std::string::npos) << shell.messages.back().text;
}

// The writing of a PDF file goes on beside the window in pieces (each page's compression, the document's end, the
// file's write); a stop asked for during any of them, the last ones too, keeps the old file as it was and leaves no
// temporary beside it. Without a stop the file is replaced.
TEST_F(PrintToPdfTest, AStopAskedForDuringAnyPieceOfTheWritingKeepsTheOldFile) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1).m_aRecords.resize(1);  // one page: its compression is the last page's
  CPrintRun run(doc);
  ASSERT_TRUE(run.Prepare(nullptr));
  const std::filesystem::path file = out / "kept.pdf";
  const auto writeOld = [&] {
    std::filesystem::remove(file);
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old", f);
    std::fclose(f);
  };
  const auto read = [&] {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  };
  // How many pieces there are: a run that stops at none.
  int pieces = 0;
  writeOld();
  std::string error;
  ASSERT_TRUE(WriteSheetsPdf(run, file.string(), 1, 20, &error, {}, [&](const std::function<void()>& work) {
    work();
    ++pieces;
    return true;
  })) << error;
  EXPECT_EQ(read().rfind("%PDF", 0), 0u) << "the file was not replaced";
  ASSERT_GE(pieces, 3) << "the page, the document's end and the write";
  for (int stopAt = 0; stopAt < pieces; ++stopAt) {
    SCOPED_TRACE(stopAt);
    writeOld();
    int piece = 0;
    error.clear();
    EXPECT_FALSE(WriteSheetsPdf(run, file.string(), 1, 20, &error, {}, [&](const std::function<void()>& work) {
      work();
      return piece++ != stopAt;
    }));
    EXPECT_EQ(error, kPdfStopped);
    EXPECT_EQ(read(), "old");
    for (const auto& entry : std::filesystem::directory_iterator(out))
      EXPECT_EQ(entry.path().filename().string().find("kept.pdf."), std::string::npos) << entry.path();
  }
  run.End();
}

// The preview window that is up and not on its way out; null when there is none.
wxPreviewFrame* ShownPreview() {
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f && !f->IsBeingDeleted()) preview = f;
  return preview;
}

// Queued for when the preview is up: its Print pressed, as a click presses it; `preview` then holds the window.
void PressPrintInThePreview(wxWeakRef<wxFrame>& preview) {
  wxTheApp->CallAfter([&preview] {
    preview = ShownPreview();
    ASSERT_TRUE(preview);
    wxWindow* print = preview->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(print, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, wxID_PREVIEW_PRINT);
    press.SetEventObject(print);
    print->GetEventHandler()->ProcessEvent(press);
  });
}

// The print dialog answered: play runs in it, which then ends with the answer given; any other window is cancelled.
class PrintDialogAnswer : public wxModalDialogHook {
 public:
  PrintDialogAnswer(int answer, std::function<void(wxPrintDialogBase&)> play) : answer_(answer), play_(std::move(play)) {
    Register();
  }
  ~PrintDialogAnswer() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    auto* print = dynamic_cast<wxPrintDialogBase*>(dialog);
    if (!print) return wxID_CANCEL;
    play_(*print);
    return answer_;
  }
  void Exit(wxDialog*) override {}

 private:
  int answer_;
  std::function<void(wxPrintDialogBase&)> play_;
};

// A preview's page is drawn with its progress, the window answering meanwhile; a close asked for then (the window
// manager's) waits for the page, and the preview closes once it is drawn.
TEST_F(PrintToPdfTest, APreviewClosedWhileItsPageIsDrawnClosesOnceItIsDrawn) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1);
  WatchedProgressUi ui("");
  ProgressUiScope scope(ui);
  ProgressMeter::IntervalScope everyReport(ProgressMeter::Clock::duration::zero());
  wxWeakRef<wxFrame> preview;
  bool stayed = false;
  ui.onPump = [&] {
    if (preview || ui.pumps < 3) return;
    preview = ShownPreview();
    if (!preview) return;
    preview->Close();
    RunEventsUntilQuiet();
    stayed = preview && !preview->IsBeingDeleted();
  };
  WindowPrintHost host(nullptr);
  PrintDesign(doc, host, nullptr, PrintMode::Preview);
  ASSERT_TRUE(preview.get() != nullptr || stayed) << "no pump while the preview's page was drawn";
  EXPECT_TRUE(stayed) << "the preview went while its page was drawn";
  EXPECT_GE(ui.windows, 1);
  EXPECT_NE(std::find(ui.titles.begin(), ui.titles.end(), "Print Preview"), ui.titles.end());
  EXPECT_TRUE(RunEventsUntil([&] { return !preview; }, 5000)) << "the preview stayed once its page was drawn";
}

// Print Preview draws the same sheets: the first one, in colour, shows the board in its print
// colour; closing the preview ends the run.
TEST_F(PrintToPdfTest, PreviewShowsTheSheets) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  COutput& job = AddPrinterJob(1);
  job.GetRecord(0)->m_nColor = 1;
  constexpr uint32_t kBoardGreen = 0x00C000;
  doc.m_aColors[4][0] = kBoardGreen;
  wxImage shot;
  bool closed = false;
  wxTheApp->CallAfter([&] {
    wxPreviewFrame* frame = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* f = dynamic_cast<wxPreviewFrame*>(w)) frame = f;
    }
    ASSERT_NE(frame, nullptr);
    shot = ShowAndCapture(*frame, frame);
    shot.SaveFile((out / "preview.png").string(), wxBITMAP_TYPE_PNG);
    closed = frame->Close();
  });
  WindowPrintHost host(nullptr);
  PrintDesign(doc, host, nullptr, PrintMode::Preview);
  EXPECT_TRUE(closed);
  ASSERT_TRUE(shot.IsOk());
  long green = 0;
  for (int y = 0; y < shot.GetHeight(); ++y) {
    for (int x = 0; x < shot.GetWidth(); ++x) green += Near(Colour(shot, x, y), kBoardGreen) ? 1 : 0;
  }
  EXPECT_GT(green, 1000) << "the board in its print colour";
}

// The preview's Print runs the print dialog inside the preview's own handlers. A close asked for meanwhile (the window
// manager's, or the preview's Close button, which cannot be refused) waits for the print: destroyed during it, the
// preview would pull the printout from under the dialog. Once the print is over the preview closes and the run ends.
TEST_F(PrintToPdfTest, APreviewClosedDuringItsOwnPrintClosesOnceThePrintIsOver) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1);
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "Close button" : "window manager");
    wxWeakRef<wxFrame> preview;
    int prints = 0;
    bool stayedDuringPrint = false;
    // In the print dialog: the close, then time for whatever the window system has queued (deletions included).
    PrintDialogAnswer hook(wxID_CANCEL, [&](wxPrintDialogBase&) {
      ++prints;
      ASSERT_TRUE(preview);
      preview->Close(force);
      // The print dialog may poll its print servers all along: wait for wx's own queue, deletions included.
      RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
      stayedDuringPrint = preview && !preview->IsBeingDeleted();
    });
    PressPrintInThePreview(preview);
    WindowPrintHost host(nullptr);
    PrintDesign(doc, host, nullptr, PrintMode::Preview);
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(stayedDuringPrint) << "the preview went while its print ran";
    EXPECT_TRUE(RunEventsUntil([&] { return !preview; }, 5000)) << "the preview stayed after its print";
  }
}

// A print to a file that cannot be written fails in the toolkit without a reason. The preview says why, naming the
// file and the cause, before a close asked for during the print is carried out; and then it closes.
TEST_F(PrintToPdfTest, APrintToAFileThatCannotBeWrittenSaysWhyAndThePreviewThenCloses) {
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  AddPrinterJob(1);
  const std::string file = (out / "no such folder" / "board.pdf").string();
  wxWeakRef<wxFrame> preview;
  bool openWhenSaid = false;
  // The messages, and whether the preview was still there when each was said.
  struct WatchingShell : ScriptedShell {
    std::function<void()> onMessage;
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
      if (onMessage) onMessage();
      return ScriptedShell::MessageBox(text, caption, style);
    }
  } watching;
  watching.onMessage = [&] { openWhenSaid = preview && !preview->IsBeingDeleted(); };
  Shell::Install(&watching);
  // wxID_NO: the print dialog's answer for a print that failed.
  PrintDialogAnswer hook(wxID_NO, [&](wxPrintDialogBase& dialog) {
    SetPrintOutputFile(dialog.GetPrintDialogData().GetPrintData(), file);
    ASSERT_TRUE(preview);
    preview->Close(false);
    RunEventsUntilQuiet();
  });
  PressPrintInThePreview(preview);
  WindowPrintHost host(nullptr);
  PrintDesign(doc, host, nullptr, PrintMode::Preview);
  EXPECT_TRUE(RunEventsUntil([&] { return !preview; }, 5000)) << "the preview stayed after its print";
  Shell::Install(&shell);
  ASSERT_EQ(watching.messages.size(), 1u);
  EXPECT_EQ(watching.messages[0].text, "Error while printing: cannot write " + file + ": No such file or directory.");
  EXPECT_TRUE(openWhenSaid) << "said after the preview had gone";
}

// A printer page placed on the printer's device: the sheet begins inside the unprintable margins the print system
// gives for the page, and ends inside them, so neither the board's edge nor its left and top are lost to them.
TEST(PrintRasterPageTest, TheSheetLiesInsideThePrintersMargins) {
  constexpr int kW = 400, kH = 600;  // a page at 100 pixels per inch, drawn pixel for pixel
  struct Page : wxPrintout {
    bool OnPrintPage(int) override { return true; }
  } page;
  wxBitmap paper(kW, kH, 24);
  wxMemoryDC dc(paper);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  page.SetDC(&dc);
  page.SetPPIPrinter(100, 100);
  page.SetPPIScreen(100, 100);
  page.SetPageSizePixels(kW, kH);
  page.SetPaperRectPixels(wxRect(0, 0, kW, kH));
  // What the print system says of this printer: 10 % of the width left and right, 5 % and 8 % of the height.
  const PrintableMargins margins{0.10, 0.05, 0.10, 0.08};
  const auto saved = PrintableMarginsOf();
  PrintableMarginsOf() = [&](wxDC&) { return margins; };
  int sheetW = 0, sheetH = 0;
  const bool printed = PrintRasterPage(page, [&](DrawContext& sheet, int, int w, int h) {
    sheetW = w;
    sheetH = h;
    sheet.FillSolidRect(CRect(0, 0, w, h), 0);
    return true;
  });
  PrintableMarginsOf() = saved;
  ASSERT_TRUE(printed);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = paper.ConvertToImage();
  const auto black = [&](int x, int y) { return image.GetRed(x, y) < 128; };
  const int left = 40, top = 30, right = kW - 40, bottom = kH - 48;
  EXPECT_LE(sheetW, right - left);
  EXPECT_LE(sheetH, bottom - top);
  struct Probe {
    const char* where;
    int x, y;
    bool ink;
  };
  const Probe probes[] = {
      {"left margin", left - 2, kH / 2, false},     {"inside the left margin", left + 3, kH / 2, true},
      {"top margin", kW / 2, top - 2, false},       {"inside the top margin", kW / 2, top + 3, true},
      {"right margin", right + 1, kH / 2, false},   {"inside the right margin", right - 3, kH / 2, true},
      {"bottom margin", kW / 2, bottom + 1, false}, {"inside the bottom margin", kW / 2, bottom - 3, true},
  };
  for (const Probe& p : probes) EXPECT_EQ(black(p.x, p.y), p.ink) << p.where << " at " << p.x << "," << p.y;
}

// With no print server answering there is no printer, and asking does not wait: loading a design
// asks about every printer job's printer.
TEST(CupsPrinterQueryTest, NoPrintServerMeansNoPrinters) {
  const char* old = getenv("CUPS_SERVER");
  const std::string saved = old ? old : "";
  const std::filesystem::path socket = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "no-cups.sock";
  setenv("CUPS_SERVER", socket.c_str(), 1);
  CupsPrinterQuery printers;
  EXPECT_FALSE(printers.PrinterExists("Office"));
  EXPECT_FALSE(printers.PrinterExists(""));
  EXPECT_EQ(printers.DefaultPrinterName(), "");
  if (old)
    setenv("CUPS_SERVER", saved.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
}

}  // namespace print_test
