#include "ui/PanePrintout.h"

#include <algorithm>

#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardPrintout.h"
#include "ui/PrintPreview.h"
#include "platform/wx/OtherWrites.h"

bool CPanePrintout::HasPage(int page) { return page >= 1 && page <= source_.pageCount(); }

void CPanePrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
  *minPage = 1;
  *maxPage = source_.pageCount();
  *selFrom = *minPage;
  *selTo = *maxPage;
}

bool CPanePrintout::OnPrintPage(int page) {
  if (!HasPage(page)) return false;
  return PrintRasterPage(*this, [&](DrawContext& dc, int ppi, int w, int h) { return source_.draw(dc, page, ppi, w, h); });
}

void PrintPaneList(wxWindow* parent, const PanePrintSource& source, const wxString& title, bool preview) {
  if (source.pageCount() == 0) return;
  wxPrintData data;
  data.SetPaperId(wxPAPER_A4);
  wxPrintDialogData dialogData(data);
  if (preview) {
    // The other windows wait while the preview is open: the pane stays.
    ShowPrintPreview(new CPanePrintout(source, title), new CPanePrintout(source, title), dialogData, parent);
    return;
  }
  // Without a print server GTK waits for ever on a direct print: the dialog opens on the default.
  dialogData.SetMinPage(1);
  dialogData.SetMaxPage(source.pageCount());
  wxPrinter printer(&dialogData);
  CPanePrintout printout(source, title);
  PrintWithDialog(printer, parent, &printout);
}
