#include "ui/DesignTextFields.h"

#include <wx/textdlg.h>

#include "platform/Text.h"
#include "platform/wx/WxDesktopText.h"

wxString DesignTextToWx(std::string_view designText) {
  return DesktopTextToWx(DesktopText::FromDesignText(designText));
}

std::string DesignTextWhileTyping(const wxString& typed) { return Utf8ToCp1252(DesktopTextFromWx(typed).Utf8()); }

std::optional<std::string> DesignTextReader::Read(const wxString& typed) {
  // One message for the dialog: the first field refused names its letters.
  std::optional<std::string> design = DesignTextFromWx(typed, refused_ ? std::string() : caption_);
  if (!design) refused_ = true;
  return design;
}

void DesignTextReader::Take(const wxString& typed, std::string& into) {
  if (std::optional<std::string> design = Read(typed)) into = std::move(*design);
}

std::optional<std::string> ShowDesignTextEntry(wxTextEntryDialog& dialog, const std::string& caption) {
  std::optional<std::string> typed;
  dialog.Bind(
      wxEVT_BUTTON,
      [&](wxCommandEvent& e) {
        // The dialog's value follows its box only once OK is through: the typed text is taken from the box first.
        dialog.TransferDataFromWindow();
        typed = DesignTextReader(caption).Read(dialog.GetValue());
        if (typed) e.Skip();
      },
      wxID_OK);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return typed;
}
