#include "platform/wx/WxListBox.h"

#include <wx/listbox.h>

void ShowListLines(wxListBox* box, const wxArrayString& lines, int sel) {
  if (box->GetStrings() != lines) box->Set(lines);
  const int want = sel >= 0 && sel < static_cast<int>(lines.size()) ? sel : wxNOT_FOUND;
  if (box->GetSelection() != want) box->SetSelection(want);
}
