#pragma once
// One-line fields (text fields, combo boxes, choices) sized from the font they show their text in, not in pixels: a
// larger font (a desktop's text scale) or a sharp screen then still shows the same characters whole, none cut at
// the side or below.
class wxWindow;

// Makes the field wide enough for `chars` characters of its font and high enough for a line of it, never smaller
// than the toolkit's own size for it.
void SizeFieldForChars(wxWindow* field, int chars);

// The toolkit's text entry dialog with its field sized so, and the dialog fitted around it.
void SizeEntryDialogField(wxWindow* dialog, int chars);
