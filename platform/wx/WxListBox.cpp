#include "platform/wx/WxListBox.h"

#include <wx/listbox.h>

#include "platform/wx/WxConvert.h"

void ShowListLines(wxListBox* box, const wxArrayString& lines, int sel) {
  const bool replaced = box->GetStrings() != lines;
  if (replaced) box->Set(lines);
  const int want = sel >= 0 && sel < static_cast<int>(lines.size()) ? sel : wxNOT_FOUND;
  if (box->GetSelection() != want) box->SetSelection(want);
  // New rows scroll the box back to its top: the selected row is brought into view again, where the user works.
  if (replaced && want != wxNOT_FOUND && box->IsShownOnScreen()) box->EnsureVisible(want);
}

void ShowListLines(wxListBox* box, const std::vector<std::string>& lines, int sel) {
  wxArrayString shown;
  for (const std::string& line : lines) shown.Add(ToWx(line));
  ShowListLines(box, shown, sel);
}
