#pragma once
// Filling a list box from a dialog model.
#include <wx/arrstr.h>

#include <string>
#include <vector>

class wxListBox;

// Shows `lines` with line `sel` selected (none when out of range). A box that already shows these lines keeps its
// rows and only moves the selection: a model refreshed from the box's own selection event must not replace the
// rows GTK is still moving its cursor over, which aborts the program. A box given new rows shows its selection.
void ShowListLines(wxListBox* box, const wxArrayString& lines, int sel);
// The same for lines in the program's own text encoding.
void ShowListLines(wxListBox* box, const std::vector<std::string>& lines, int sel);
