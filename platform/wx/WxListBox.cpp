#include "platform/wx/WxListBox.h"

#include <wx/listbox.h>

#include "platform/wx/WxConvert.h"

void ShowListLines(wxListBox* box, const wxArrayString& lines, int sel) {
  if (box->GetStrings() != lines) box->Set(lines);
  const int want = sel >= 0 && sel < static_cast<int>(lines.size()) ? sel : wxNOT_FOUND;
  if (box->GetSelection() != want) box->SetSelection(want);
}

void ShowListLines(wxListBox* box, const std::vector<std::string>& lines, int sel) {
  wxArrayString shown;
  for (const std::string& line : lines) shown.Add(ToWx(line));
  ShowListLines(box, shown, sel);
}
