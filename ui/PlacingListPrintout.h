#pragma once
// Printing the left pane's placing list: each page drawn by the pane's rules with our rasteriser and
// placed on the printer's page, as the board's sheets are.
#include <wx/print.h>

class CLeftPane;

class CPlacingListPrintout : public wxPrintout {
 public:
  explicit CPlacingListPrintout(const CLeftPane& pane) : wxPrintout("Placing Info"), pane_(pane) {}
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
  bool OnPrintPage(int page) override;

 private:
  const CLeftPane& pane_;
};

// Print Direct (the print dialog opens on the default printer) or Print Preview of the placing list.
void PrintPlacingList(wxWindow* parent, const CLeftPane& pane, bool preview);
