#include "ui/FieldKind.h"

#include <wx/window.h>

namespace {
// The window's name carries the mark: nothing else of ours names the fields.
constexpr const char* kNames[] = {"", "field:text", "field:length", "field:number"};
}  // namespace

void MarkField(wxWindow* field, FieldKind kind) { field->SetName(kNames[static_cast<int>(kind)]); }

FieldKind FieldKindOf(const wxWindow* field) {
  const wxString name = field->GetName();
  for (int k = 1; k < 4; ++k)
    if (name == kNames[k]) return static_cast<FieldKind>(k);
  return FieldKind::kUnmarked;
}
