#pragma once
// Printing the panes' lists (the left pane's placing list, the bottom pane's violation table): each
// page drawn by the pane's rules with our rasteriser and placed on the printer's page, as the
// board's sheets are.
#include <wx/print.h>

#include <functional>
#include <string>

class DrawContext;

struct PanePrintSource {
  std::function<int()> pageCount;
  // Draws page (1-based) on a sheet of width x height pixels at ppi; false when there is none.
  std::function<bool(DrawContext&, int page, int ppi, int width, int height)> draw;
};

class CPanePrintout : public wxPrintout {
 public:
  CPanePrintout(PanePrintSource source, const wxString& title) : wxPrintout(title), source_(std::move(source)) {}
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
  bool OnPrintPage(int page) override;

 private:
  PanePrintSource source_;
};

// Print Direct (the print dialog opens on the default printer) or Print Preview of a pane's list.
void PrintPaneList(wxWindow* parent, const PanePrintSource& source, const wxString& title, bool preview);
