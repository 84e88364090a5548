// Printing from the board view: which job prints, its pages, the printer and orientation handed
// to the print dialog, and the board's mirror state after the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "document/SampleBoard.h"
#include "document/Undo.h"
#include "io/Output.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "view/CommandRouter.h"
#include "view/PrintCommands.h"

namespace print_commands_test {

constexpr int kPpi = 254;

// Prints the pages asked for (all of them by default) into pictures, as the framework would.
class ScriptedPrintHost : public PrintHost {
 public:
  void RunPrint(CPrintRun& run, PrintMode mode) override {
    modes.push_back(mode);
    choice = run.GetPrinterChoice();
    title = run.GetTitle();
    minPage = run.GetMinPage();
    maxPage = run.GetMaxPage();
    if (cancel) return;
    for (int page : pages.empty() ? AllPages(run) : pages) {
      RasterSurface surface(320, 220, 0xFFFFFF);
      RasterDC dc(surface);
      EXPECT_TRUE(run.PrintPage(dc, page, kPpi));
      if (failAfterPage) throw std::runtime_error("the printer went away");
      printed.push_back(std::move(surface));
    }
  }
  bool PrintToFile(CPrintRun& run, const std::string& path) override {
    files.push_back(path);
    RunPrint(run, PrintMode::Direct);
    return true;
  }
  static std::vector<int> AllPages(const CPrintRun& run) {
    std::vector<int> all;
    for (int p = run.GetMinPage(); p <= run.GetMaxPage(); ++p) all.push_back(p);
    return all;
  }

  std::vector<int> pages;
  bool cancel = false;
  bool failAfterPage = false;
  std::vector<PrintMode> modes;
  std::vector<std::string> files;
  PrinterChoice choice;
  std::string title;
  int minPage = 0;
  int maxPage = 0;
  std::vector<RasterSurface> printed;
};

class PrintCommandsTest : public DocTestBase {
 protected:
  PrintCommandsTest() : doc(MakeDoc()) {
    BuildSampleBoard(*doc, 320, 220);
    doc->m_pOutputJobs->RemoveAll();
    AddJob("GERBER RS-274X, Inch, 2.4, Leading Zero", 2);
    doc->m_pOutputJobs->SetCurJob(0);
    doc->MarkSaved();
  }

  COutput& AddJob(const std::string& device, int records) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    for (int i = 0; i < records; ++i) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_aLayers.fill(0);
      // Sheet i shows layer 1 and, from the second on, layer i + 1 as well: every page differs.
      rec->m_aLayers[0] = 1;
      if (i > 0) rec->m_aLayers[1] = static_cast<uint8_t>(i + 1);
      rec->m_nOutput = 1;
      job->m_aRecords.push_back(std::move(rec));
    }
    doc->m_pOutputJobs->m_aJobs.push_back(std::move(job));
    return *doc->m_pOutputJobs->m_aJobs.back();
  }

  RasterSurface Sheet(int record) {
    RasterSurface surface(320, 220, 0xFFFFFF);
    RasterDC dc(surface);
    doc->PrintPage(dc, record, kPpi);
    return surface;
  }

  std::unique_ptr<CKyraxDoc> doc;
  ScriptedPrintHost host;
};

TEST_F(PrintCommandsTest, ThePrinterJobFurtherDownBecomesCurrentAndPrintsEverySheet) {
  AddJob("DXF", 1);
  COutput& sheets = AddJob("WINDOWS", 4);
  AddJob("WINDOWS", 1);
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);

  EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), 2);
  EXPECT_EQ(host.minPage, 1);
  EXPECT_EQ(host.maxPage, 4);
  ASSERT_EQ(host.printed.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(host.printed[static_cast<size_t>(i)] == Sheet(i)) << "page " << i + 1;
  EXPECT_FALSE(host.printed[1] == host.printed[2]);
  EXPECT_EQ(sheets.GetRecordCount(), 4);
}

TEST_F(PrintCommandsTest, PageThreeDrawsTheThirdSheet) {
  AddJob("WINDOWS", 4);
  host.pages = {3};
  PrintDesign(*doc, host, &printers, PrintMode::Direct);
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_TRUE(host.printed[0] == Sheet(2));
  EXPECT_FALSE(host.printed[0] == Sheet(1));
}

TEST_F(PrintCommandsTest, ACurrentPrinterJobStaysCurrent) {
  AddJob("WINDOWS", 1);
  AddJob("WINDOWS", 2);
  doc->m_pOutputJobs->SetCurJob(2);
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), 2);
  EXPECT_EQ(host.maxPage, 2);
}

TEST_F(PrintCommandsTest, WithoutAPrinterJobOnlyTheMessageShows) {
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  PrintDesignToFile(*doc, host);
  EXPECT_TRUE(host.modes.empty());
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>(2, "Please define a Output Job with a Windows Driver")));
  EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), 0);
  EXPECT_TRUE(shell.fileRequests.empty());

  // A printer job without sheets: nothing to print, no dialog, no message.
  shell.messages.clear();
  AddJob("WINDOWS", 0);
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  PrintDesignToFile(*doc, host);
  EXPECT_TRUE(host.modes.empty());
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_TRUE(shell.fileRequests.empty());
  EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), 1);
}

// The job's own printer takes the job's orientation; the default printer, used by choice or because the job's cannot
// be opened, prints as Print Setup left it.
TEST_F(PrintCommandsTest, PrinterAndOrientationHandedToTheDialog) {
  struct Case {
    std::string printer;
    bool useDefault;
    int orientation;
    std::string handed;
    int handedOrientation;
    bool asSetUp;
  };
  const Case cases[] = {
      {"Office", false, 2, "Office", 2, false},  // landscape on its own printer
      {"Office", false, 1, "Office", 1, false},
      {"Office", true, 2, "", 2, true},  // the default printer: as set up
      {"Gone", false, 2, "", 2, true},   // cannot be opened: the default printer
      {"", false, 1, "", 1, true},
      {std::string(COutput::kPrinterNameBuffer, 'x'), false, 1, "", 1, true},
  };
  COutput& job = AddJob("WINDOWS", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer + (c.useDefault ? " (default)" : ""));
    job.m_strPrinter = c.printer;
    job.SetUseDefaultPrinter(c.useDefault);
    job.SetOrientation(c.orientation);
    PrintDesign(*doc, host, &printers, PrintMode::Dialog);
    EXPECT_EQ(host.choice.printerName, c.handed);
    EXPECT_EQ(host.choice.orientation, c.handedOrientation);
    EXPECT_EQ(host.choice.asSetUp, c.asSetUp);
  }
  // The job is named after the design, not after its window's title with the tool in it.
  doc->SetPathName(PathName::FromDesktop("/designs/My Board.PCB"), false);
  doc->SetTitle();
  doc->SetModified();
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  EXPECT_EQ(host.title, "My Board");
  doc->MarkSaved();
  // Without a way to ask the printers, no named printer is handed over.
  job.m_strPrinter = "Office";
  job.SetUseDefaultPrinter(false);
  PrintDesign(*doc, host, nullptr, PrintMode::Dialog);
  EXPECT_EQ(host.choice.printerName, "");
  // A file printed to keeps the orientation of a job with a printer of its own; one on the default printer's is
  // printed as set up.
  for (const bool useDefault : {false, true}) {
    job.SetUseDefaultPrinter(useDefault);
    shell.fileAnswers.push_back((TestDir() / "sheets.pdf").string());
    PrintDesignToFile(*doc, host);
    EXPECT_EQ(host.choice.asSetUp, useDefault);
  }
}

// A design opened from its automatic backup prints to a file named after the design, beside the design, and the
// print job bears the design's name: the backup's own name ("... BAK 04") is no name for what it makes.
TEST_F(PrintCommandsTest, ADesignOpenedFromItsBackupSuggestsTheDesignsNameForThePdf) {
  AddJob("WINDOWS", 1);
  const std::filesystem::path design = TestDir() / "Netzteil Ü2.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(design.string())));
  doc->SetPathName(PathName::FromDesktop(design.string()), false);
  const std::filesystem::path backups = TestDir() / "Backups";
  std::filesystem::create_directories(backups);
  const std::string backup = CKyraxDoc::BackupFileName(backups.string(), doc->BackupStem(backups.string(), true), 4);
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(backup)));
  auto opened = MakeDoc();
  ASSERT_TRUE(opened->OnOpenDocument(PathName::FromDesktop(backup)));
  ASSERT_EQ(opened->GetBackupOf().Bytes(), design.string());
  opened->m_pOutputJobs->SetCurJob(1);
  shell.fileAnswers.push_back((TestDir() / "sheets.pdf").string());
  PrintDesignToFile(*opened, host);
  ASSERT_FALSE(shell.fileRequests.empty());
  EXPECT_EQ(shell.fileRequests.back().initialPath.Bytes(), (TestDir() / "Netzteil Ü2.pdf").string());
  EXPECT_EQ(host.title, "Netzteil Ü2");
}

TEST_F(PrintCommandsTest, AMirroredSheetLeavesTheBoardAsItWasShown) {
  AddJob("WINDOWS", 2).GetRecord(1)->SetMirrored(true);
  for (bool shownMirrored : {false, true}) {
    doc->MirrorBoardTo(shownMirrored);
    doc->MarkSaved();
    const int tracks = doc->m_pNets->GetNet(1)->GetPointCount();
    const int firstX = doc->m_pNets->GetNet(1)->GetPoint(0).x;
    PrintDesign(*doc, host, &printers, PrintMode::Dialog);
    EXPECT_EQ(doc->IsMirrorView(), shownMirrored);
    EXPECT_FALSE(doc->IsModified()) << "printing changes nothing of the design";
    EXPECT_EQ(doc->m_pNets->GetNet(1)->GetPointCount(), tracks);
    EXPECT_EQ(doc->m_pNets->GetNet(1)->GetPoint(0).x, firstX);
  }
  // A cancelled dialog draws nothing, and the board is as before all the same.
  host.cancel = true;
  host.printed.clear();
  PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  EXPECT_TRUE(host.printed.empty());
  EXPECT_TRUE(doc->IsMirrorView());
}

// A print with a mirrored sheet given while the tool holds an edit (a new part at the pointer): the sheet's mirror is
// no change of the design, so nothing joins the edit, which Escape then gives up whole.
TEST_F(PrintCommandsTest, AMirroredSheetPrintedDuringAHeldEditLeavesTheEditItsOwn) {
  AddJob("WINDOWS", 2).GetRecord(1)->SetMirrored(true);
  doc->m_pOutputJobs->SetCurJob(1);  // the printer job current already: the print chooses nothing
  const std::unique_ptr<CUndo> before = doc->TakeUndoSnapshot();
  doc->SaveUndo();  // the edit's step, held
  doc->m_pNets->GetNet(1)->AddVia(5000, 5000, 0, 0, false);
  ASSERT_TRUE(doc->HoldsAnEditStep());
  {
    const HeldEditJoin join = doc->JoinHeldEdit();
    PrintDesign(*doc, host, &printers, PrintMode::Dialog);
  }
  EXPECT_FALSE(host.printed.empty());
  EXPECT_FALSE(doc->HeldEditWasJoined()) << "the print joined the edit";
  EXPECT_TRUE(doc->HoldsAnEditStep());
  doc->RevertHeldEdit();
  EXPECT_TRUE(before->SameDesign(*doc));
  EXPECT_FALSE(doc->IsModified());
}

// A print that fails with an error after its first page (a mirrored sheet): the board is shown as before and its
// mirror state is no longer held, so later backups and prints are not held up for good.
TEST_F(PrintCommandsTest, APrintThatFailsLeavesTheBoardAsItWasShown) {
  AddJob("WINDOWS", 2).GetRecord(0)->SetMirrored(true);
  host.failAfterPage = true;
  EXPECT_THROW(PrintDesign(*doc, host, &printers, PrintMode::Dialog), std::runtime_error);
  EXPECT_FALSE(doc->IsMirrorView());
  EXPECT_FALSE(doc->IsMirrorStateHeld());
}

TEST_F(PrintCommandsTest, TheCommandsPrintInTheirModes) {
  AddJob("WINDOWS", 1);
  doc->SetPathName(PathName::FromDesktop("/work/boards/amp.PCB"), false);
  shell.fileAnswers = {std::nullopt, "/tmp/amp sheets.pdf"};
  CommandTarget view;
  AddPrintCommands(view, *doc, host, &printers);
  CommandRouter router;
  router.SetTarget(RouteLevel::ActiveView, &view);
  EXPECT_TRUE(router.Send(ID_FILE_PRINT));
  EXPECT_TRUE(router.Send(ID_FILE_PRINT_DIRECT));
  EXPECT_TRUE(router.Send(ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(host.modes, (std::vector<PrintMode>{PrintMode::Dialog, PrintMode::Direct, PrintMode::Preview}));

  // To a file: the chooser starts beside the design; its Cancel prints nothing.
  EXPECT_TRUE(router.Send(ID_FILE_PRINT_TO_FILE));
  ASSERT_EQ(shell.fileRequests.size(), 1u);
  EXPECT_TRUE(shell.fileRequests[0].save);
  EXPECT_EQ(shell.fileRequests[0].initialPath.Bytes(), "/work/boards/amp.pdf");
  EXPECT_TRUE(host.files.empty());
  EXPECT_TRUE(router.Send(ID_FILE_PRINT_TO_FILE));
  EXPECT_EQ(host.files, std::vector<std::string>{"/tmp/amp sheets.pdf"});
  EXPECT_EQ(host.printed.size(), 4u);
}

}  // namespace print_commands_test
