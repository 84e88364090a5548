#include "ui/BoardPrintout.h"

#include <dlfcn.h>

#include <wx/evtloop.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"

#include "platform/RasterDC.h"
#include "platform/Shell.h"
#include "platform/wx/PrintOutputFile.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"
#include "ui/PrintJobName.h"
#include "ui/PrintPreview.h"
#include "platform/wx/OtherWrites.h"

namespace {

constexpr int kMaxRenderPpi = 300;
constexpr COLORREF kPaper = 0xFFFFFF;

// The printer DC's print data, which holds the toolkit's context of the page being printed.
struct PrinterDCData : wxGtkPrinterDCImpl {
  using wxGtkPrinterDCImpl::GetPrintData;
};

PrintableMargins SystemPrintableMargins(wxDC& dc) {
  PrintableMargins m;
  auto* printer = dynamic_cast<wxGtkPrinterDCImpl*>(dc.GetImpl());
  constexpr auto data = &PrinterDCData::GetPrintData;
  auto* native = printer ? dynamic_cast<wxGtkPrintNativeData*>((printer->*data)().GetNativeData()) : nullptr;
  GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
  if (!context) return m;
  // The program links no toolkit headers: the calls are looked up in the toolkit the process runs with.
  using Margins = int (*)(GtkPrintContext*, double*, double*, double*, double*);
  using Extent = double (*)(GtkPrintContext*);
  static const auto margins = reinterpret_cast<Margins>(dlsym(RTLD_DEFAULT, "gtk_print_context_get_hard_margins"));
  static const auto width = reinterpret_cast<Extent>(dlsym(RTLD_DEFAULT, "gtk_print_context_get_width"));
  static const auto height = reinterpret_cast<Extent>(dlsym(RTLD_DEFAULT, "gtk_print_context_get_height"));
  double top = 0, bottom = 0, left = 0, right = 0;
  if (!margins || !width || !height || !margins(context, &top, &bottom, &left, &right)) return m;
  const double w = width(context), h = height(context);
  if (!(w > 0) || !(h > 0)) return m;
  const auto share = [](double margin, double extent) { return std::clamp(margin / extent, 0.0, 0.25); };
  m.left = share(left, w);
  m.right = share(right, w);
  m.top = share(top, h);
  m.bottom = share(bottom, h);
  return m;
}

}  // namespace

std::function<PrintableMargins(wxDC&)>& PrintableMarginsOf() {
  static std::function<PrintableMargins(wxDC&)> margins = SystemPrintableMargins;
  return margins;
}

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
  // The sheet starts at the corner of what the printer can print, one pixel in: at the paper's own corner the board's
  // edge and its left and top would be lost in the printer's unprintable margin.
  const PrintableMargins margins = PrintableMarginsOf()(*dc);
  const int left = static_cast<int>(std::lround(margins.left * w)) + 1;
  const int top = static_cast<int>(std::lround(margins.top * h)) + 1;
  const int sheetW = std::max(1, w - left - static_cast<int>(std::lround(margins.right * w)));
  const int sheetH = std::max(1, h - top - static_cast<int>(std::lround(margins.bottom * h)));
  RasterSurface surface(sheetW, sheetH, kPaper);
  {
    RasterDC raster(surface);
    if (!draw(raster, ppi, sheetW, sheetH)) return false;
  }
  printout.FitThisSizeToPage(wxSize(w, h));
  dc->DrawBitmap(wxBitmap(SurfaceToImage(surface, wxRect(0, 0, sheetW, sheetH))), left, top);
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

wxPageSetupDialogData& PrintSetup() {
  // Made once the toolkit runs (it needs the paper list) and kept to the end: it outlives every print.
  static wxPageSetupDialogData* setup = [] {
    auto* data = new wxPageSetupDialogData;
    data->GetPrintData().SetPaperId(wxPAPER_A4);
    data->GetPrintData().SetOrientation(wxPORTRAIT);
    return data;
  }();
  return *setup;
}

void RunPrintSetup(wxWindow* parent) {
  wxPageSetupDialog dialog(parent, &PrintSetup());
  if (dialog.ShowModal() == wxID_OK) PrintSetup() = dialog.GetPageSetupData();
}

wxPrintData MakePrintData(const PrinterChoice& choice) {
  if (choice.asSetUp) return PrintSetup().GetPrintData();
  wxPrintData data;
  if (!choice.printerName.empty()) data.SetPrinterName(ToWx(choice.printerName));
  data.SetOrientation(choice.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
  data.SetPaperId(wxPAPER_A4);
  return data;
}

int PrintOrientation(const PrinterChoice& choice) {
  if (!choice.asSetUp) return choice.orientation == 2 ? 2 : 1;
  return PrintSetup().GetPrintData().GetOrientation() == wxLANDSCAPE ? 2 : 1;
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
  // The job in the print queue, and the title of a file printed to, are the design's name.
  const PrintJobName jobName(std::string(title.utf8_str()));
  std::vector<std::string> errors;
  {
    PrintErrors taken;
    lastError_ = PrintThroughDialog()(printer, parent_, &printout);
    errors = std::move(taken.errors);
  }
  if (lastError_ != wxPRINTER_ERROR && errors.empty()) return;
  // Said as soon as the toolkit gives up (a print server gone after the dialog closed), naming where the print went:
  // the job is gone from the queue and nothing will come out.
  const wxPrintData& used = printer.GetPrintDialogData().GetPrintData();
  const std::string file = PrintOutputFile(used);
  const std::string printerName = used.GetPrinterName().utf8_string();  // shown only
  std::string text;
  if (file.empty()) {
    text = "The print of \"" + std::string(title.utf8_str()) + "\" did not reach the printer" +
           (printerName.empty() ? std::string() : " \"" + printerName + "\"") +
           ": nothing will be printed.\n\n" + PrintFailure(errors, file);
  } else {
    text = PrintFailure(errors, file);
  }
  Shell::Get().MessageBox(text, "Print", MB_OK | MB_ICONWARNING);
}

WindowPrintHost::DialogPrint& WindowPrintHost::PrintThroughDialog() {
  static DialogPrint print = [](wxPrinter& printer, wxWindow* parent, wxPrintout* printout) {
    PrintWithDialog(printer, parent, printout);
    return static_cast<int>(wxPrinter::GetLastError());
  };
  return print;
}
