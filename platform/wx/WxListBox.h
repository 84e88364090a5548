#pragma once
// Filling a list box from a dialog model.
#include <wx/arrstr.h>

#include <functional>
#include <string>
#include <vector>

class wxListBox;

// Shows `lines` with line `sel` selected (none when out of range). A box that already shows these lines keeps its
// rows and only moves the selection: a model refreshed from the box's own selection event must not replace the
// rows GTK is still moving its cursor over, which aborts the program. A box given new rows shows its selection.
void ShowListLines(wxListBox* box, const wxArrayString& lines, int sel);
// The same for lines in the program's own text encoding.
void ShowListLines(wxListBox* box, const std::vector<std::string>& lines, int sel);

// A list box whose rows follow a model's lines, the lines shown kept beside it: new lines change only the rows that
// differ (a row added, one renamed), so a list of thousands of rows costs what changed in it, not its length.
// The box must take its rows from here alone.
class ShownListLines {
 public:
  using Convert = std::function<wxString(const std::string&)>;
  ShownListLines(wxListBox* box, Convert convert) : box_(box), convert_(std::move(convert)) {}
  // As ShowListLines.
  void Show(const std::vector<std::string>& lines, int sel);

 private:
  wxListBox* box_;
  Convert convert_;
  std::vector<std::string> shown_;
};
