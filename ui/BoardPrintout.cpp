#include "ui/BoardPrintout.h"

#include <wx/evtloop.h>
#include <wx/image.h>

#include <algorithm>
#include <string>

#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"

#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"
#include "ui/PrintPreview.h"
#include "platform/wx/OtherWrites.h"

namespace {

constexpr int kMaxRenderPpi = 300;
constexpr COLORREF kPaper = 0xFFFFFF;

}  // namespace

RasterSurface RenderSheet(CPrintRun& run, int page, int width, int height, int ppi) {
  RasterSurface surface(std::max(width, 1), std::max(height, 1), kPaper);
  RasterDC dc(surface);
  if (!run.PrintPage(dc, page, ppi)) surface.Resize(0, 0);
  return surface;
}

int CBoardPrintout::RenderPpi(int devicePpi) { return std::clamp(devicePpi, 1, kMaxRenderPpi); }

void CBoardPrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
  *minPage = run_.GetMinPage();
  *maxPage = run_.GetMaxPage();
  *selFrom = *minPage;
  *selTo = *maxPage;
}

bool PrintRasterPage(wxPrintout& printout, const std::function<bool(DrawContext&, int ppi, int w, int h)>& draw) {
  wxDC* dc = printout.GetDC();
  if (!dc) return false;
  int ppiX = 0, ppiY = 0;
  printout.GetPPIPrinter(&ppiX, &ppiY);
  int pageW = 0, pageH = 0;
  printout.GetPageSizePixels(&pageW, &pageH);
  if (ppiX < 1 || pageW < 1 || pageH < 1) return false;
  // The page in printer pixels, drawn at a resolution the rasteriser can hold.
  const int ppi = CBoardPrintout::RenderPpi(ppiX);
  const int w = std::max(1, static_cast<int>(static_cast<long long>(pageW) * ppi / ppiX));
  const int h = std::max(1, static_cast<int>(static_cast<long long>(pageH) * ppi / ppiX));
  RasterSurface surface(w, h, kPaper);
  {
    RasterDC raster(surface);
    if (!draw(raster, ppi, w, h)) return false;
  }
  printout.FitThisSizeToPage(wxSize(w, h));
  dc->DrawBitmap(wxBitmap(SurfaceToImage(surface, wxRect(0, 0, w, h))), 0, 0);
  return true;
}

bool CBoardPrintout::OnPrintPage(int page) {
  if (!HasPage(page)) return false;
  // A page of a large board takes seconds: the bar moves as it is drawn, and the window answers meanwhile. A page
  // asked for again while one is drawn (the preview's repaint) waits for the next turn.
  if (IsDrawing()) return false;
  BeginDrawing();
  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText(IsPreview() ? "Print Preview" : "Print");
  progress.SetMessage("Drawing page " + std::to_string(page - run_.GetMinPage() + 1) + " of " +
                      std::to_string(run_.GetMaxPage() - run_.GetMinPage() + 1));
  ProgressMeter meter(&progress);
  run_.SetProgress([&meter](int64_t done, int64_t total) { meter.Report(done, total); });
  const bool printed =
      PrintRasterPage(*this, [&](DrawContext& dc, int ppi, int, int) { return run_.PrintPage(dc, page, ppi); });
  run_.SetProgress({});
  EndDrawing();
  return printed;
}

wxPrintData MakePrintData(const PrinterChoice& choice) {
  wxPrintData data;
  if (!choice.printerName.empty()) data.SetPrinterName(ToWx(choice.printerName));
  data.SetOrientation(choice.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
  data.SetPaperId(wxPAPER_A4);
  return data;
}

void WindowPrintHost::RunPrint(CPrintRun& run, PrintMode mode) {
  wxPrintData data = MakePrintData(run.GetPrinterChoice());
  const wxString title = ShownTextToWx(run.GetTitle());
  if (mode == PrintMode::Preview) {
    wxPrintDialogData dialogData(data);
    wxGUIEventLoop loop;
    wxFrame* frame = ShowPrintPreview(new CBoardPrintout(run, title), new CBoardPrintout(run, title), dialogData,
                                      parent_, [&loop] {
                                        if (loop.IsRunning()) loop.Exit();
                                      });
    if (!frame) {
      lastError_ = wxPRINTER_ERROR;
      return;
    }
    // The pages are drawn while the preview is open: the run ends when it closes.
    loop.Run();
    lastError_ = wxPRINTER_NO_ERROR;
    return;
  }

  wxPrintDialogData dialogData(data);
  dialogData.SetMinPage(run.GetMinPage());
  dialogData.SetMaxPage(run.GetMaxPage());
  dialogData.SetFromPage(run.GetMinPage());
  dialogData.SetToPage(run.GetMaxPage());
  wxPrinter printer(&dialogData);
  CBoardPrintout printout(run, title);
  // GTK prints without its dialog only once it has found the printer, and with no print server
  // answering that search never ends: Print Direct opens the dialog too, with the job's printer
  // and orientation already chosen.
  PrintWithDialog(printer, parent_, &printout);
  lastError_ = wxPrinter::GetLastError();
}
