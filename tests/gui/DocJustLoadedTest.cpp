// What follows the open of a design, through the frame's own commands, with the program's progress window and
// a shell whose message boxes run the event loop as modal ones do: the netlist question comes once and its
// reload's log stays, the keys stay on the board once its planes are filled, and a design reopened from Recent
// Files is as unchanged as it was.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "DesignFilesFixture.h"
#include "FrameFixture.h"
#include "ModalShell.h"
#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "StderrCapture.h"
#include "core/CommandIds.h"
#include "core/ProgressDlg.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "model/Pour.h"
#include "platform/Shell.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace doc_just_loaded_test {

constexpr const char* kNewerQuestion = "Netlist is Newer, Reload Netlist?";

// The program's progress window, counted.
class CountedProgressUi : public WxProgressUi {
 public:
  int shown = 0;
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    ++shown;
    return WxProgressUi::CreateProgressWindow(std::move(onCancel));
  }
};

wxString FocusName() {
  wxWindow* focus = wxWindow::FindFocus();
  return focus ? wxString(focus->GetClassInfo()->GetClassName()) + " " + focus->GetName() : wxString("nothing");
}

// The pages of a PDF file, and the pixels not white on each, as a viewer shows them at 30 dpi; none when the file
// is no PDF.
std::vector<int> InkPerPage(const fs::path& pdf) {
  std::vector<int> ink;
  const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  const int pages = at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
  for (int page = 1; page <= pages; ++page) {
    const fs::path prefix = pdf.parent_path() / ("page" + std::to_string(page));
    CommandOutput("pdftoppm -r 30 -singlefile -png -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                  pdf.string() + "' '" + prefix.string() + "'");
    wxImage image;
    if (!image.LoadFile(prefix.string() + ".png", wxBITMAP_TYPE_PNG)) break;
    int count = 0;
    const unsigned char* rgb = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
      if (rgb[3 * i] < 250 || rgb[3 * i + 1] < 250 || rgb[3 * i + 2] < 250) ++count;
    ink.push_back(count);
  }
  return ink;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DocJustLoadedTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    folder_ = temp_.Path() / "my designs";
    fs::create_directories(folder_);
  }

  enum class Way { Open, Recent, CommandLine };
  static const char* Name(Way way) {
    switch (way) {
      case Way::Open: return "File/Open";
      case Way::Recent: return "Recent Files";
      case Way::CommandLine: return "command line";
    }
    return "";
  }
  // Opens the design as the user does that way; the program started with a design on its command line reads it
  // before its frame shows.
  void OpenBy(Way way, const std::string& path) {
    switch (way) {
      case Way::Open:
        modal_.fileAnswers.push_back(path);
        Command(ID_FILE_OPEN);
        break;
      case Way::Recent:
        history_.AddFileToHistory(wxString::FromUTF8(path));
        Command(ID_FILE_MRU_FILE1);
        break;
      case Way::CommandLine:
        frame_->Hide();
        RunEventsUntil([this] { return !frame_->IsShownOnScreen(); }, 3000);
        ASSERT_NE(files_->OpenDocumentFile(path), nullptr);
        frame_->Show();
        FrameFocus(frame_, true);
        break;
    }
  }
  // The frame holds the window system's focus, as it does under the user's hands.
  bool MakeFrameActive() {
    frame_->Raise();
    return RunEventsUntil([this] { return frame_->IsActive(); }, 3000);
  }
  static bool AllPlanesFilled(CKyraxDoc& doc) {
    for (const auto& plane : doc.GetPlanes())
      if (plane->GetFilledPolygons().empty()) return false;
    return true;
  }
  // A copy of the test design with its planes, opened by File/Open: the design once its planes are filled and
  // what that queued is done, or null.
  CKyraxDoc* OpenPlaneBoard() {
    const fs::path design = folder_ / "plane board.v1.PCB";
    fs::copy_file(kCurrentDesign, design);
    OpenBy(Way::Open, design.string());
    Settle();
    CKyraxDoc* doc = frame_->GetActiveDocument();
    if (doc == nullptr || !RunEventsUntil([&] { return AllPlanesFilled(*doc); }, 10000)) return nullptr;
    Settle();
    return doc;
  }
  // A real key typed: I zooms the board in.
  bool TypedZoomReachesTheBoard(CKyraxDoc& doc) {
    const int zoom = doc.GetZoom();
    wxUIActionSimulator keys;
    keys.Char('i');
    return RunEventsUntil([&] { return doc.GetZoom() != zoom; }, 3000);
  }
  void CloseAll() {
    for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }

  CountedProgressUi progress_;
  ProgressUiScope progressScope_{progress_};
  fs::path folder_;
};

// A design built from a netlist of two DIP-8s and saved; the schematic then gains U3 and its netlist is written
// again. Each way to open the design asks once whether to reload it, and the log of that reload is the one left.
TEST_F(DocJustLoadedTest, ANewerNetlistIsOfferedOncePerOpenAndItsLogKept) {
  LoadShapeLibrary(StarterLibrary());
  const fs::path netlist = folder_ / "amp.v2.net";
  const fs::path log = folder_ / "AMP BOARD.V1 - AMP.V2 FORWARD ANNOTATE.TXT";
  const fs::path saved = folder_ / "saved.PCB";
  const std::string kTwo = "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n(\nOUT\nU1-3\nU2-2\n)\n";
  const std::string kThree = "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n[\nU3\nDIP-8\nNE555\n]\n"
                             "(\nOUT\nU1-3\nU2-2\nU3-2\n)\n";
  std::ofstream(netlist, std::ios::binary) << kTwo;
  {
    AnswerNewDesign("AMP");
    CKyraxDoc doc(env_);
    ASSERT_TRUE(doc.OnNewDocument());
    CImportNetlist importer(frame_->m_pShapeLibs.get());
    ASSERT_TRUE(importer.Load(&doc, netlist.string()));
    ASSERT_EQ(doc.m_pComponents->GetSize(), 2);
    ASSERT_TRUE(doc.OnSaveDocument(PathName::FromDesktop(saved.string())));
  }
  const auto stamp = fs::last_write_time(netlist);

  for (Way way : {Way::Open, Way::Recent, Way::CommandLine}) {
    SCOPED_TRACE(Name(way));
    const fs::path design = folder_ / "amp board.v1.PCB";
    fs::copy_file(saved, design, fs::copy_options::overwrite_existing);
    std::ofstream(netlist, std::ios::binary | std::ios::trunc) << kThree;
    fs::last_write_time(netlist, stamp + std::chrono::seconds(100));
    fs::remove(log);
    modal_.messages.clear();

    OpenBy(way, design.string());
    Settle();
    CKyraxDoc* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(modal_.Asked(kNewerQuestion), 1);
    EXPECT_EQ(doc->m_pComponents->GetSize(), 3);
    EXPECT_NE(ReadText(log).find("Component: U3"), std::string::npos) << ReadText(log);
    // Later focus gains have nothing left to ask.
    FrameFocus(frame_, true);
    Settle();
    EXPECT_EQ(modal_.Asked(kNewerQuestion), 1);
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
}

// The fill of a design just opened runs behind the progress window, which disables every window while it is up.
// Once it has gone, a key typed reaches the board, after each way to open a design with a plane and after a
// refill from the menu.
TEST_F(DocJustLoadedTest, KeysReachTheBoardOnceThePlanesOfAnOpenAreFilled) {
  if (!MakeFrameActive()) GTEST_SKIP() << "the display gives no window the focus";
  const fs::path design = folder_ / "plane board.v1.PCB";
  fs::copy_file(kCurrentDesign, design);
  for (Way way : {Way::Open, Way::Recent, Way::CommandLine}) {
    SCOPED_TRACE(Name(way));
    const int shown = progress_.shown;
    OpenBy(way, design.string());
    if (way == Way::CommandLine) {
      ASSERT_TRUE(MakeFrameActive());
    }
    CKyraxDoc* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->GetPlanes().empty());
    ASSERT_TRUE(RunEventsUntil([&] { return AllPlanesFilled(*doc); }, 10000));
    Settle();
    ASSERT_GT(progress_.shown, shown) << "no progress window: this shows nothing";
    EXPECT_TRUE(TypedZoomReachesTheBoard(*doc)) << "the focus is on " << FocusName();
    if (way == Way::Open) {
      board_ = frame_->GetActiveDesignWindow()->GetBoardView();
      Repaint();
      SettledScreenshot(frame_, "doc-just-loaded-keys-after-fill");
    }
    const int before = progress_.shown;
    Command(ID_PLANES_REFILL_ALL);
    Settle();
    ASSERT_GT(progress_.shown, before);
    EXPECT_TRUE(TypedZoomReachesTheBoard(*doc)) << "after Refill All the focus is on " << FocusName();
    doc->MarkSaved();
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
}

// Each dialog of a command is ended with a real Return key, as the user ends it; the keys are in the dialog until
// it closes, and the command's progress window comes up while they still seem to be there. Once the command is
// done, a key typed reaches the board.
TEST_F(DocJustLoadedTest, KeysReachTheBoardAfterACommandWithDialogsAndAProgressWindow) {
  if (!MakeFrameActive()) GTEST_SKIP() << "the display gives no window the focus";
  CKyraxDoc* doc = OpenPlaneBoard();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(TypedZoomReachesTheBoard(*doc)) << "the focus is on " << FocusName();
  COutputArray& jobs = *doc->m_pOutputJobs;
  auto jobOn = [&](const std::string& device) {
    for (int i = 0; i < jobs.GetJobCount(); ++i)
      if (jobs.GetJob(i)->m_strDevice == device) return i;
    return -1;
  };
  // A job of one sheet for the device, unless the design has one.
  auto jobFor = [&](const std::string& device, const std::string& sheet) {
    if (const int known = jobOn(device); known >= 0) return known;
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    job->m_strName = device;
    job->m_strDirectory = folder_.string();
    job->SetUseDefaultPrinter(true);
    auto rec = std::make_unique<COutputRec>();
    rec->m_aLayers.fill(0);
    rec->m_aLayers[0] = 1;
    rec->m_strName = sheet;
    job->m_aRecords.push_back(std::move(rec));
    jobs.m_aJobs.push_back(std::move(job));
    return jobs.GetJobCount() - 1;
  };
  const int gerber = jobFor(GetDeviceName(4), "TOP");
  const int printer = jobFor("WINDOWS", "Sheet 1");
  // The user's Return in each dialog, once it is in front with the keys.
  LiveDialogScript<wxDialog> returnKey([](wxDialog& dialog) {
    dialog.Raise();
    RunEventsUntil([&dialog] { return dialog.IsActive(); }, 3000);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
  });
  struct Case {
    const char* what;
    unsigned command;
    int job;
  };
  for (const Case& c : {Case{"File/Output, a Gerber job", ID_FILE_OUTPUT, gerber},
                        Case{"Print to PDF File", ID_FILE_PRINT_TO_FILE, printer}}) {
    SCOPED_TRACE(c.what);
    jobs.SetCurJob(c.job);
    const int entered = returnKey.Entered(), shown = progress_.shown;
    modal_.messages.clear();
    modal_.realChooser = c.command == ID_FILE_PRINT_TO_FILE;
    modal_.fileAnswers.push_back((folder_ / "board.pdf").string());
    Command(c.command);
    Settle();
    modal_.realChooser = false;
    modal_.fileAnswers.clear();
    ASSERT_GT(returnKey.Entered(), entered) << "no dialog came up";
    ASSERT_GT(progress_.shown, shown) << "no progress window: this shows nothing";
    EXPECT_TRUE(TypedZoomReachesTheBoard(*doc)) << "the focus is on " << FocusName();
  }
  EXPECT_TRUE(fs::exists(folder_ / "board.pdf"));
  doc->MarkSaved();
  ASSERT_NO_FATAL_FAILURE(CloseAll());
}

// A board whose printer job places it partly or wholly off the page prints what lies on the page; the drawing
// libraries are given no rectangle they refuse while the file is written and the design's window repaints.
TEST_F(DocJustLoadedTest, ABoardPartlyOffThePagePrintsToAPdfFileWithoutComplaint) {
  CKyraxDoc* doc = OpenPlaneBoard();
  ASSERT_NE(doc, nullptr);
  auto paper = std::make_unique<COutput>();
  paper->m_strDevice = "WINDOWS";
  paper->m_strName = "Paper";
  paper->SetUseDefaultPrinter(true);
  for (int sheet = 0; sheet < 2; ++sheet) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_aLayers.fill(0);
    rec->m_aLayers[0] = 1;
    rec->m_aLayers[1] = 26;
    rec->m_nColor = sheet;
    rec->m_strName = "Sheet " + std::to_string(sheet + 1);
    paper->m_aRecords.push_back(std::move(rec));
  }
  COutput& job = *paper;
  doc->m_pOutputJobs->m_aJobs.push_back(std::move(paper));
  doc->m_pOutputJobs->SetCurJob(doc->m_pOutputJobs->GetJobCount() - 1);
  const int w = doc->GetBoardWidth(), h = doc->GetBoardHeight();
  struct Case {
    const char* where;
    int32_t x, y;
    bool onPage;  // some of the board lies on the page
  };
  const Case cases[] = {
      {"off the left and top", -w / 2, -h / 2, true},
      {"off the right and bottom", 190 * 100000, 280 * 100000, true},
      {"far beyond the page", 2000000000, 2000000000, false},
      {"far before the page", -2000000000, -2000000000, false},
  };
  const fs::path pdf = folder_ / "off page.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    job.m_nOffsetX = c.x;
    job.m_nOffsetY = c.y;
    fs::remove(pdf);
    StderrCapture err;
    modal_.fileAnswers.push_back(pdf.string());
    Command(ID_FILE_PRINT_TO_FILE);
    Settle();
    frame_->Refresh();
    Settle();
    const std::string said = err.Text();
    EXPECT_EQ(said.find("Invalid rectangle"), std::string::npos) << said;
    EXPECT_EQ(said.find("BUG"), std::string::npos) << said;
    // A page per sheet, with the part of the board that lies on it and nothing where none does.
    const std::vector<int> ink = InkPerPage(pdf);
    ASSERT_EQ(ink.size(), 2u) << "the file holds no page per sheet";
    for (size_t page = 0; page < ink.size(); ++page) {
      if (c.onPage) {
        EXPECT_GT(ink[page], 0) << "page " << page + 1 << " is blank";
      } else {
        EXPECT_EQ(ink[page], 0) << "page " << page + 1;
      }
    }
  }
  doc->MarkSaved();
  ASSERT_NO_FATAL_FAILURE(CloseAll());
}

// A design opened with the program, then another; the first picked again from Recent Files comes to the front as
// it was: nothing marked changed, and closing it asks nothing.
TEST_F(DocJustLoadedTest, ADesignOpenSinceTheStartIsUnchangedWhenPickedFromRecentFiles) {
  const fs::path first = folder_ / "plane board.v1.PCB";
  const fs::path second = folder_ / "second board.v2.PCB";
  fs::copy_file(kCurrentDesign, first);
  fs::copy_file(kCurrentDesign, second);
  OpenBy(Way::CommandLine, first.string());
  frame_->Maximize();
  MakeFrameActive();
  Settle();
  CDesignWindow* window = frame_->GetActiveDesignWindow();
  ASSERT_NE(window, nullptr);
  CKyraxDoc* doc = window->GetDocument();
  ASSERT_TRUE(AllPlanesFilled(*doc));
  EXPECT_FALSE(doc->IsModified()) << "marked changed by its open";
  OpenBy(Way::Open, second.string());
  Settle();
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u);
  CKyraxDoc* other = frame_->GetActiveDocument();
  ASSERT_NE(other, doc);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    history_.AddFileToHistory(wxString::FromUTF8(first.string()));
    Command(ID_FILE_MRU_FILE1);
    Settle();
    ASSERT_EQ(frame_->GetDesignWindows().size(), 2u) << "opened a second time";
    ASSERT_EQ(frame_->GetActiveDocument(), doc);
    FrameFocus(frame_, true);
    Settle();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(other->IsModified());
  }
  // Minutes pass on it with the frame's timer; nothing to back up, nothing marked.
  for (int minute = 0; minute < 8; ++minute) MinuteTick();
  EXPECT_FALSE(doc->IsModified()) << "marked changed by the minute timer";
  modal_.messages.clear();
  modal_.answers.push_back(IDCANCEL);
  window->Close();
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().size() == 1; }, 5000));
  for (const auto& m : modal_.messages) ADD_FAILURE() << "asked: " << m.text;
}

}  // namespace doc_just_loaded_test
