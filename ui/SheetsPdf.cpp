// The printer job's sheets as a PDF file: each page drawn by our rasteriser, as on a printer,
// and placed on an A4 page of the cairo PDF surface.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "ui/BoardPrintout.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kA4WidthInch = 210.0 / 25.4;
constexpr double kA4HeightInch = 297.0 / 25.4;
// The drawing's share of a page's time, in percent; the rest is its compression into the file.
constexpr int kDrawingShare = 75;
// How often the window answers while a page is compressed beside it.
constexpr std::chrono::milliseconds kAsidePoll{40};

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

// cairo writes the document into memory; the file is written once it is whole.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
using ContextPtr = std::unique_ptr<cairo_t, ContextCloser>;

// The sheet as cairo's RGB24 pixels (0x00RRGGBB words; ours are 0x00BBGGRR).
SurfacePtr ToCairoImage(const RasterSurface& sheet) {
  SurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheet.Width(), sheet.Height()));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < sheet.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    const uint32_t* src = sheet.Row(y);
    for (int x = 0; x < sheet.Width(); ++x) {
      const uint32_t c = src[x];
      row[x] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
  }
  cairo_surface_mark_dirty(image.get());
  return image;
}

// The page in inches and in pixels at `ppi`, in the job's orientation.
struct PdfPage {
  double wInch, hInch;
  int w, h;
};
PdfPage PageFor(int orientation, int ppi) {
  const bool landscape = orientation == 2;
  const double wInch = landscape ? kA4HeightInch : kA4WidthInch;
  const double hInch = landscape ? kA4WidthInch : kA4HeightInch;
  return {wInch, hInch, static_cast<int>(std::lround(wInch * ppi)), static_cast<int>(std::lround(hInch * ppi))};
}

}  // namespace

bool WriteSheetsPdf(CPrintRun& run, const std::string& path, int orientation, int ppi, std::string* error,
                    const PdfSteps& steps, const PdfAside& aside) {
  // False when a stop was asked for while the work ran.
  const auto apart = [&aside](const std::function<void()>& work) {
    if (aside) return aside(work);
    work();
    return true;
  };
  const auto [wInch, hInch, w, h] = PageFor(orientation, ppi);
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  // The old file stays until the new one is complete on the disk.
  std::string bytes;
  SurfacePtr pdf(
      cairo_pdf_surface_create_for_stream(AppendToString, &bytes, wInch * kPointsPerInch, hInch * kPointsPerInch));
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS)
    return fail(cairo_status_to_string(cairo_surface_status(pdf.get())));
  ContextPtr cr(cairo_create(pdf.get()));
  const int pages = run.GetMaxPage() - run.GetMinPage() + 1;
  const auto step = [&](const char* what, int page) {
    return !steps ||
           steps(std::string(what) + " page " + std::to_string(page - run.GetMinPage() + 1) + " of " + std::to_string(pages));
  };
  for (int page = run.GetMinPage(); page <= run.GetMaxPage(); ++page) {
    if (!step("Drawing", page)) return fail(kPdfStopped);
    const RasterSurface sheet = RenderSheet(run, page, w, h, ppi);
    if (!step("Writing", page)) return fail(kPdfStopped);
    // The page's pixels and the PDF document are this step's alone: they may be compressed apart.
    bool imaged = true;
    const bool goOn = apart([&] {
      if (sheet.Width() > 0) {
        SurfacePtr image = ToCairoImage(sheet);
        if (!image) {
          imaged = false;
          return;
        }
        cairo_save(cr.get());
        cairo_scale(cr.get(), kPointsPerInch / ppi, kPointsPerInch / ppi);
        cairo_set_source_surface(cr.get(), image.get(), 0, 0);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
      }
      cairo_show_page(cr.get());
    });
    if (!imaged) return fail("out of memory");
    if (!goOn) return fail(kPdfStopped);
  }
  // The document's end and the file's write take a while too: a stop asked for meanwhile still keeps the old file,
  // which is replaced only once the new one is whole on the disk.
  std::string reason;
  bool finished = false;
  if (!apart([&] {
        cr.reset();
        cairo_surface_finish(pdf.get());
        if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
          reason = cairo_status_to_string(cairo_surface_status(pdf.get()));
          return;
        }
        pdf.reset();
        finished = true;
      }))
    return fail(kPdfStopped);
  if (!finished) return fail(reason);
  AtomicFileBatch file;
  bool written = false;
  if (!apart([&] { written = file.Write(path, bytes, nullptr, &reason); })) return fail(kPdfStopped);
  if (!written) return fail(reason);
  std::vector<std::string> failed;
  if (!file.Commit(&failed)) return fail(failed.empty() ? std::string("the file could not be written") : failed.front());
  return true;
}

bool WindowPrintHost::PrintToFile(CPrintRun& run, const std::string& path) {
  // Each page is drawn, then compressed into the file: seconds on a large board. The bar moves as the drawing
  // goes, and the window answers meanwhile.
  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText("Print to PDF File");
  ProgressMeter meter(&progress);
  const int pages = std::max(1, run.GetMaxPage() - run.GetMinPage() + 1);
  int step = 0;
  run.SetProgress([&meter](int64_t done, int64_t total) { meter.Report(done, total); });
  std::string error;
  const int ppi = CBoardPrintout::RenderPpi(300);
  const int orientation = PrintOrientation(run.GetPrinterChoice());
  const PdfPage page = PageFor(orientation, ppi);
  // The compression runs beside the window, which answers meanwhile; the drawing reports as it goes.
  // A Cancel pressed at any time stops the file at the next step; the work beside the window ends first.
  bool cancelled = false;
  const auto aside = [&progress, &cancelled](const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(kAsidePoll) != std::future_status::ready) cancelled = progress.CheckCancelButton() || cancelled;
    done.get();
    // A press that came as the work ended is seen too.
    cancelled = progress.CheckCancelButton() || cancelled;
    return !cancelled;
  };
  const bool written = WriteSheetsPdf(run, path, orientation, ppi,
                                      &error, [&](const std::string& status) {
                                        // Each page's share of the bar: its drawing, then its writing.
                                        const int from = ProgressMeter::kScale * (step / 2) / pages;
                                        const int to = ProgressMeter::kScale * (step / 2 + 1) / pages;
                                        const int split = from + (to - from) * kDrawingShare / 100;
                                        meter.SetStage(step % 2 == 0 ? from : split, step % 2 == 0 ? split : to);
                                        ++step;
                                        progress.SetMessage(status);
                                        meter.Report(0, 1);
                                        // Between two steps the program answers, however quick the page.
                                        cancelled = progress.CheckCancelButton() || cancelled;
                                        return !cancelled;
                                      }, aside);
  run.SetProgress({});
  progress.DestroyWindow();
  if (!written && error == kPdfStopped) {
    Shell::Get().MessageBox("Print to PDF File was cancelled: nothing was written, and\n" + path +
                                "\nis as it was.",
                            "Print to PDF File", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (written) {
    // The sheets are written as the job lays them out; a board larger than the page is cut there.
    if (!run.BoardFitsPage(page.w, page.h, ppi)) {
      Shell::Get().MessageBox("The board does not fit on the A4 page at the printer job's scale and offset: every "
                              "sheet in\n" + path + "\nis cut at the page's edge.\n\nA smaller scale or offset in "
                              "the printer job's settings fits it on the page.",
                              "Print to PDF File", MB_OK | MB_ICONWARNING);
    }
    return true;
  }
  Shell::Get().MessageBox("The PDF file could not be written:\n" + path + "\n" + error, "Print to PDF File",
                          MB_OK | MB_ICONWARNING);
  return false;
}
