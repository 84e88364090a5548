#pragma once
// Printing from the board view. What prints is an output job of the design: the first job whose
// device is the system printer, one page per record (sheet), each drawn by the document. The
// window runs the print machinery (print dialog, preview, the printer's device context) through
// PrintHost; the rules live here so that tests drive them without a printer.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class CKyraxDoc;
class CommandTarget;
class DrawContext;
class IPrinterQuery;

// What the print dialog is handed before it opens.
struct PrinterChoice {
  std::string printerName;  // empty: the system's default printer
  int orientation = 1;      // 1 portrait, 2 landscape
  // The print goes to the default printer as File/Print Setup set it up: its orientation and paper, not the job's.
  bool asSetUp = true;
};

// One printing run, from preparing to the end: the view's printing steps.
class CPrintRun {
 public:
  explicit CPrintRun(CKyraxDoc& doc) : doc_(doc) {}
  // A run that ends by an exception (a page that fails) leaves the board as End leaves it.
  ~CPrintRun();
  CPrintRun(const CPrintRun&) = delete;
  CPrintRun& operator=(const CPrintRun&) = delete;

  // Makes the printer job current (the current job when it is one, else the first in the list)
  // and keeps the board's mirror state. False after the message when the design has none.
  // `printers` tells whether the job's own printer can be opened (null: none can).
  bool Prepare(IPrinterQuery* printers);
  int GetMinPage() const { return 1; }
  int GetMaxPage() const { return pages_; }
  const PrinterChoice& GetPrinterChoice() const { return choice_; }
  // The design's title, the name of the print job.
  std::string GetTitle() const;
  // Page `page` (1-based) on a device with this many horizontal pixels per inch.
  bool PrintPage(DrawContext& dc, int page, int pixelsPerInch);
  // Told (done, total) as each page's drawing goes on; empty: nobody is told.
  void SetProgress(std::function<void(int64_t done, int64_t total)> progress) { progress_ = std::move(progress); }
  // Whether the whole board lies on a page of this many pixels at the job's scale and offset.
  bool BoardFitsPage(int pageWidth, int pageHeight, int pixelsPerInch) const;
  // The board mirrored back as it was shown before printing, and drawn anew.
  void End();

 private:
  CKyraxDoc& doc_;
  int pages_ = 0;
  bool mirrorBefore_ = false;
  // Begun while the tool held an edit, whose step the mirroring joins: the edit's steps are not this run's to end.
  bool inHeldEdit_ = false;
  bool running_ = false;  // prepared and not ended: the mirror state is held
  PrinterChoice choice_;
  std::function<void(int64_t done, int64_t total)> progress_;
};

enum class PrintMode {
  Dialog,   // the print dialog first
  Direct,   // straight to the job's printer
  Preview,  // the preview window
};

class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // Runs the framework's printing over a prepared run: pages GetMinPage() to GetMaxPage(), each
  // drawn with CPrintRun::PrintPage. Calls nothing on the run when the user cancels the dialog.
  virtual void RunPrint(CPrintRun& run, PrintMode mode) = 0;
  // Every page of a prepared run into a PDF file, in the job's orientation; false after telling
  // the user when the file could not be written.
  virtual bool PrintToFile(CPrintRun& run, const std::string& path) = 0;
};

// Prepare, the host's printing and End, as one command does them.
void PrintDesign(CKyraxDoc& doc, PrintHost& host, IPrinterQuery* printers, PrintMode mode);
// The same into a PDF file the user names (beside the design, named after it, at first).
void PrintDesignToFile(CKyraxDoc& doc, PrintHost& host);

// File/Print (57607), Print Direct (57608), File/Print Preview (57609) and Print to PDF File of
// the board view.
void AddPrintCommands(CommandTarget& target, CKyraxDoc& doc, PrintHost& host, IPrinterQuery* printers);
