#include "ui/FieldSize.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

namespace {
// What a field's frame and padding add around its text, in the window's own units.
constexpr int kFrameWidth = 20;
constexpr int kFrameHeight = 10;
}  // namespace

void SizeFieldForChars(wxWindow* field, int chars) {
  // The toolkit's size for an entry follows its theme's least height, not the font: a larger font than the theme's
  // is cut below.
  const wxSize best = field->GetBestSize();
  const wxSize size(std::max(best.x, field->GetCharWidth() * chars + kFrameWidth),
                    std::max(best.y, field->GetCharHeight() + kFrameHeight));
  field->SetInitialSize(size);
}

void SizeEntryDialogField(wxWindow* dialog, int chars) {
  for (wxWindow* child : dialog->GetChildren())
    if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && !field->IsMultiLine()) SizeFieldForChars(field, chars);
  if (wxSizer* sizer = dialog->GetSizer()) sizer->SetSizeHints(dialog);
}
