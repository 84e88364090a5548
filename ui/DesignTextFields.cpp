#include "ui/DesignTextFields.h"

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
