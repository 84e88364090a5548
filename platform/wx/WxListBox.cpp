#include "platform/wx/WxListBox.h"

#include <wx/listbox.h>

#include <algorithm>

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

void ShownListLines::Show(const std::vector<std::string>& lines, int sel) {
  const size_t before = shown_.size(), after = lines.size();
  bool replaced = false;
  if (box_->GetCount() != before) {
    // Rows put in by someone else: all of them are set again.
    wxArrayString rows;
    for (const std::string& line : lines) rows.Add(convert_(line));
    box_->Set(rows);
    replaced = true;
  } else {
    // The rows alike at the top and at the bottom stay; those between are replaced.
    size_t top = 0;
    while (top < before && top < after && shown_[top] == lines[top]) ++top;
    size_t bottom = 0;
    while (bottom < before - top && bottom < after - top && shown_[before - 1 - bottom] == lines[after - 1 - bottom])
      ++bottom;
    const size_t gone = before - top - bottom, come = after - top - bottom;
    if (gone > 0 || come > 0) {
      replaced = true;
      if (gone > after / 2 + 16) {
        wxArrayString rows;
        for (const std::string& line : lines) rows.Add(convert_(line));
        box_->Set(rows);
      } else {
        for (size_t k = 0; k < gone; ++k) box_->Delete(static_cast<unsigned>(top));
        if (come > 0) {
          wxArrayString rows;
          for (size_t k = top; k < top + come; ++k) rows.Add(convert_(lines[k]));
          box_->Insert(rows, static_cast<unsigned>(top));
        }
      }
    }
  }
  shown_ = lines;
  const int want = sel >= 0 && sel < static_cast<int>(after) ? sel : wxNOT_FOUND;
  if (box_->GetSelection() != want) box_->SetSelection(want);
  if (replaced && want != wxNOT_FOUND && box_->IsShownOnScreen()) box_->EnsureVisible(want);
}
