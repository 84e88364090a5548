#pragma once
// Printing a design on wx: each page is drawn by the document with our own rasteriser at up to
// 300 pixels per inch and handed to the printer's device context as one picture, so the sheet
// looks as the board does on the screen whatever the printer. The print dialog is GTK's; it
// prints to a printer or to a PDF file.
#include <wx/cmndata.h>
#include <wx/print.h>

#include <functional>
#include <string>

#include "platform/RasterSurface.h"
#include "ui/PrintPreview.h"
#include "view/PrintCommands.h"

class CBoardPrintout : public wxPrintout, public PrintoutDrawing {
 public:
  CBoardPrintout(CPrintRun& run, const wxString& title) : wxPrintout(title), run_(run) {}

  bool HasPage(int page) override { return page >= run_.GetMinPage() && page <= run_.GetMaxPage(); }
  void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
  bool OnPrintPage(int page) override;

  // The resolution a page is drawn at for a device of `devicePpi` pixels per inch.
  static int RenderPpi(int devicePpi);

 private:
  CPrintRun& run_;
};

class DrawContext;

// The printer's unprintable margins, each a share of the page's width or height; none where the print system gives
// none (a preview, a file).
struct PrintableMargins {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// Where a printer page's margins come from: the print system's context of the page. Tests put a printer of their own
// in its place.
std::function<PrintableMargins(wxDC&)>& PrintableMarginsOf();

// A page drawn by `draw` (into a white sheet of w x h pixels at ppi, at most 300 pixels per inch)
// and placed on the printout's page inside the printer's margins; false when there is no device or draw has no such
// page.
bool PrintRasterPage(wxPrintout& printout, const std::function<bool(DrawContext&, int ppi, int w, int h)>& draw);

// File/Print Setup's choices for the default printer (its orientation and paper), kept for the program's run.
wxPageSetupDialogData& PrintSetup();
// File/Print Setup: the toolkit's page setup dialog over `parent`; OK keeps its choices.
void RunPrintSetup(wxWindow* parent);

// The print data handed to the dialog: the job's printer (when it has one that opens) and its orientation, or the
// default printer as Print Setup left it.
wxPrintData MakePrintData(const PrinterChoice& choice);
// The orientation a print of that choice has: 1 portrait, 2 landscape.
int PrintOrientation(const PrinterChoice& choice);

// Page `page` of a run on a white sheet of width x height pixels at `ppi` pixels per inch; an
// empty surface when the run has no such page.
RasterSurface RenderSheet(CPrintRun& run, int page, int width, int height, int ppi);

// Told before each step of writing a PDF file ("Drawing page 1 of 2", "Writing page 1 of 2", ...); false stops the
// writing there (the user cancelled), leaving the file that was there as it was.
using PdfSteps = std::function<bool(const std::string& status)>;

// Runs a piece of the work that touches neither the design nor the window (a page's compression, the file's
// write) and returns once it is done: the host may run it on a thread of its own and answer meanwhile. False when
// the user asked meanwhile to stop: the writing stops once the piece is done.
using PdfAside = std::function<bool(const std::function<void()>& work)>;

// Every page of a run into a PDF file of A4 sheets in the given orientation (1 portrait, 2
// landscape), each page drawn at `ppi`. False with the reason in `error` when the file could
// not be written, or was not because a step said stop (the reason is then kPdfStopped).
inline constexpr const char* kPdfStopped = "cancelled";
bool WriteSheetsPdf(CPrintRun& run, const std::string& path, int orientation, int ppi, std::string* error,
                    const PdfSteps& steps = {}, const PdfAside& aside = {});

// Prints through wxPrinter and its dialog or shows the preview, waiting until it is closed;
// a PDF file is written with cairo, which wx draws with anyway.
class WindowPrintHost : public PrintHost {
 public:
  explicit WindowPrintHost(wxWindow* parent) : parent_(parent) {}
  void RunPrint(CPrintRun& run, PrintMode mode) override;
  bool PrintToFile(CPrintRun& run, const std::string& path) override;

  // wxPrinter's last error after a print (wxPRINTER_NO_ERROR, wxPRINTER_CANCELLED, ...).
  int GetLastError() const { return lastError_; }

  // The toolkit's print through its dialog, giving wxPrinter's outcome; the toolkit's errors are logged through wx.
  // Tests put the toolkit's own failures in its place.
  using DialogPrint = std::function<int(wxPrinter&, wxWindow*, wxPrintout*)>;
  static DialogPrint& PrintThroughDialog();

 private:
  wxWindow* parent_;
  int lastError_ = 0;
};
