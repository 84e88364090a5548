#include "view/PrintCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "io/PrinterQuery.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "view/CommandRouter.h"

namespace {

constexpr unsigned kIdsNoPrinterJob = 346;
constexpr const char* kPrinterDevice = "WINDOWS";

int FindPrinterJob(const COutputArray& jobs) {
  const COutput* cur = jobs.GetJob(jobs.GetCurJob());
  if (cur && cur->m_strDevice == kPrinterDevice) return jobs.GetCurJob();
  for (int i = 0; i < jobs.GetJobCount(); ++i) {
    if (jobs.GetJob(i)->m_strDevice == kPrinterDevice) return i;
  }
  return -1;
}

// Why the PDF file cannot be written at path (the folder takes no new file, the file is protected); empty when it can.
std::string WhyNotWritable(const std::string& path) {
  const std::string file = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  if (FolderIsReadOnly(file)) {
    const std::string folder = CKyraxDoc::FolderOfPath(PathName::FromDesktop(file)).Bytes();
    return "The folder \"" + (folder.empty() ? std::string(".") : folder) +
           "\" is not writable, so the PDF file cannot be written there.";
  }
  if (FileIsReadOnly(file)) return "\"" + file + "\" is read-only, so the PDF file cannot be written there.";
  return {};
}

}  // namespace

bool CPrintRun::Prepare(IPrinterQuery* printers) {
  COutputArray& jobs = *doc_.m_pOutputJobs;
  const int index = FindPrinterJob(jobs);
  if (index < 0) {
    Shell::Get().MessageBox(LoadResString(kIdsNoPrinterJob), "", MB_OK);
    return false;
  }
  jobs.SetCurJob(index);
  const COutput& job = *jobs.GetJob(index);
  mirrorBefore_ = doc_.IsMirrorView();
  inHeldEdit_ = doc_.HoldsAnEditStep();
  pages_ = job.GetRecordCount();
  // A sheet of the other side mirrors the board for its page (MirrorSheet), and End mirrors it back: no change of the
  // design, so no step, not even inside an edit the tool holds.
  doc_.HoldMirrorState(true);
  running_ = true;

  // The job's own printer, with the job's orientation, when it can be opened; else the default printer as Print
  // Setup left it. A file printed to asks no printer: the job's orientation unless the job uses the default printer.
  choice_ = PrinterChoice{};
  choice_.orientation = job.GetOrientation() == 2 ? 2 : 1;
  const bool ownPrinter = !job.GetUseDefaultPrinter() && !job.m_strPrinter.empty() &&
                          job.m_strPrinter.size() < COutput::kPrinterNameBuffer;
  if (ownPrinter && printers && printers->PrinterExists(job.m_strPrinter)) choice_.printerName = job.m_strPrinter;
  choice_.asSetUp = printers ? choice_.printerName.empty() : job.GetUseDefaultPrinter();
  return true;
}

// The window's title carries the tool and the change mark; the job is named after the design's file alone.
std::string CPrintRun::GetTitle() const {
  const PathName& backupOf = doc_.GetBackupOf();
  return (backupOf.empty() ? doc_.GetDesignFileName() : CDir::GetFileTitle(backupOf)).Bytes();
}

bool CPrintRun::PrintPage(DrawContext& dc, int page, int pixelsPerInch) {
  if (page < GetMinPage() || page > GetMaxPage()) return false;
  return doc_.PrintPage(dc, page - 1, pixelsPerInch, progress_);
}

bool CPrintRun::BoardFitsPage(int pageWidth, int pageHeight, int pixelsPerInch) const {
  // The board's corners on the page as PrintPage places them: the job's offset, then the board at its scale.
  const COutput* job = doc_.m_pOutputJobs->GetJob(doc_.m_pOutputJobs->GetCurJob());
  const double scale = job && job->m_dScale > 0.0 ? job->m_dScale : 1.0;
  const double offsetX = job ? job->m_nOffsetX : 0, offsetY = job ? job->m_nOffsetY : 0;
  const double unitsPerPixel = CKyraxDoc::PrintZoom(scale, pixelsPerInch);
  std::vector<CPoint> corners;
  for (const CLineRec& p : doc_.GetBoardOutline()) corners.push_back(p.GetPoint());
  if (corners.empty()) corners = {CPoint(0, 0), CPoint(doc_.GetBoardWidth(), doc_.GetBoardHeight())};
  for (const CPoint& p : corners) {
    const double x = (p.x + offsetX / scale) / unitsPerPixel, y = (p.y + offsetY / scale) / unitsPerPixel;
    if (x < 0 || y < 0 || x > pageWidth || y > pageHeight) return false;
  }
  return true;
}

CPrintRun::~CPrintRun() {
  try {
    End();
  } catch (...) {
  }
}

void CPrintRun::End() {
  if (!running_) return;
  running_ = false;
  doc_.HoldMirrorState(false);
  doc_.MirrorSheet(mirrorBefore_);
  if (!inHeldEdit_) doc_.SettleUndo();
  doc_.UpdateAllViews(ID_VIEW_REDRAW);
}

void PrintDesign(CKyraxDoc& doc, PrintHost& host, IPrinterQuery* printers, PrintMode mode) {
  CPrintRun run(doc);
  if (!run.Prepare(printers)) return;
  // A job without sheets has nothing to print; the print system refuses a job of no pages.
  if (run.GetMaxPage() >= run.GetMinPage()) host.RunPrint(run, mode);
  run.End();
}

void PrintDesignToFile(CKyraxDoc& doc, PrintHost& host) {
  CPrintRun run(doc);
  // The sheets go to a file: no printer is asked about.
  if (!run.Prepare(nullptr)) return;
  if (run.GetMaxPage() < run.GetMinPage()) {
    run.End();
    return;
  }
  FileDialogRequest request;
  request.save = true;
  request.title = "Print to PDF File";
  request.defaultExt = "pdf";
  const std::string design = doc.OutputNamePath().Bytes();
  if (!design.empty()) request.initialPath = PathName::FromDesktop(design.substr(0, design.find_last_of('.')) + ".pdf");
  request.filter = "PDF Files (*.pdf)|*.pdf||";
  // Whether the file can be written there is known before any question about an old file and before
  // seconds of drawing pages: asked here, not by the chooser.
  request.overwritePrompt = false;
  // A name refused comes back in the chooser, in its folder, for the user to mend.
  for (std::optional<PathName> chosen = Shell::Get().ChooseFile(request); chosen;
       request.initialPath = *chosen, chosen = Shell::Get().ChooseFile(request)) {
    const std::string& path = chosen->Bytes();
    if (const std::string why = WhyNotWritable(path); !why.empty()) {
      if (Shell::Get().MessageBox(why + "\nWrite it under another name?", request.title, MB_YESNO | MB_ICONWARNING) ==
          IDYES)
        continue;
      break;
    }
    std::error_code ec;
    if (std::filesystem::exists(CDir::NativePath(PathName::FromDesktop(path)).Fs(), ec) &&
        Shell::Get().MessageBox("\"" + path + "\" already exists.\nDo you want to replace it?", request.title,
                                MB_YESNO | MB_ICONWARNING) != IDYES)
      continue;
    host.PrintToFile(run, path);
    break;
  }
  run.End();
}

void AddPrintCommands(CommandTarget& target, CKyraxDoc& doc, PrintHost& host, IPrinterQuery* printers) {
  CKyraxDoc* d = &doc;
  PrintHost* h = &host;
  target.On(ID_FILE_PRINT, [d, h, printers] { PrintDesign(*d, *h, printers, PrintMode::Dialog); });
  target.On(ID_FILE_PRINT_DIRECT, [d, h, printers] { PrintDesign(*d, *h, printers, PrintMode::Direct); });
  target.On(ID_FILE_PRINT_PREVIEW, [d, h, printers] { PrintDesign(*d, *h, printers, PrintMode::Preview); });
  target.On(ID_FILE_PRINT_TO_FILE, [d, h] { PrintDesignToFile(*d, *h); });
}
