#pragma once
// Fields that show and take design text (references, values, names of jobs and sets, board texts). The design
// keeps it in Windows-1252, the desktop shows and types UTF-8: every such field crosses here, so that the "Ü" the
// user types is the "Ü" the board and the file hold, and a name read from a design shows as it was written.
#include <wx/string.h>

#include <optional>
#include <string>
#include <string_view>

// Design text as a field shows it.
wxString DesignTextToWx(std::string_view designText);

// A field read while the user types (or a number the model checks itself): a letter the design cannot hold
// becomes '?', which no number reads, so the model refuses the text where it takes it.
std::string DesignTextWhileTyping(const wxString& typed);

class wxTextEntryDialog;

// Shows a one-line entry whose text is design text; the text taken at OK, nullopt when cancelled. A letter the
// design cannot hold is named (the caption heading the message) and the dialog stays for the user to correct it.
std::optional<std::string> ShowDesignTextEntry(wxTextEntryDialog& dialog, const std::string& caption);

// Reads a dialog's typed fields as design text where it takes them (OK). A letter the design cannot hold is
// refused by name, once for the dialog, with the caption heading the message; a refused field leaves its model
// text as it was, and the dialog stays for the user to correct it.
class DesignTextReader {
 public:
  // A reader without a caption refuses without a word (a value taken on the way, before OK says it).
  explicit DesignTextReader(std::string caption = {}) : caption_(std::move(caption)) {}
  // The typed text as design text; nullopt when refused.
  std::optional<std::string> Read(const wxString& typed);
  // Read into `into`, which keeps its text when refused.
  void Take(const wxString& typed, std::string& into);
  bool Refused() const { return refused_; }

 private:
  std::string caption_;
  bool refused_ = false;
};
