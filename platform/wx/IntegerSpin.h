#pragma once
// A spin field for a whole number that keeps what the user typed. The toolkit's own spin field drops letters as
// they are typed and, when it reads a text it cannot take, puts the nearest number of its range in its place: "1e3"
// became 13, "abc" the lowest value, each without a word. Here the text stays as typed until the dialog reads it,
// so that OK can refuse it; the arrows step from the last number the field held.
#include <wx/spinctrl.h>

#include <optional>

class IntegerSpin : public wxSpinCtrl {
 public:
  IntegerSpin(wxWindow* parent, wxWindowID id, int min, int max, int initial);

  // The text as typed.
  wxString Text() const { return GetTextValue(); }
  // The number typed, when the text is a whole number (blanks around it aside); in range or not.
  std::optional<int> Typed() const;
  // Shows a number, in place of whatever was typed.
  void ShowNumber(int value);
  // Puts a text in the field as typing it would.
  void SetText(const wxString& text);

  GTKInputResult GTKInput(double* value) const override;
  bool GTKOutput(wxString* text) const override;

 private:
  // Set while the toolkit reads a text that is no number of the range: its next rewrite of the text is skipped.
  mutable bool keepText_ = false;
};
