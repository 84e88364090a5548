#pragma once
// What a one-line field of a dialog holds, marked where the field is made: free text, or a value
// read by the one field reader (dialogs/NumberField.h): a length, or a number without a unit (a
// count, an angle, a scale). A walk over the dialogs tells them apart by the mark, and fails on a
// field made without one.
class wxWindow;

enum class FieldKind { kUnmarked, kText, kLength, kNumber };

void MarkField(wxWindow* field, FieldKind kind);
FieldKind FieldKindOf(const wxWindow* field);
