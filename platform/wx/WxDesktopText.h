#pragma once
// Typed text and shown design text on wx: the desktop's side of DesktopText.
#include <wx/string.h>

#include <optional>
#include <string>

#include "platform/DesktopText.h"

DesktopText DesktopTextFromWx(const wxString& text);
wxString DesktopTextToWx(const DesktopText& text);

// Typed text as design text; nullopt when it holds a letter the design cannot keep, which a message box headed
// `caption` then names (none when the caption is empty: the caller has said it, or will).
std::optional<std::string> DesignTextFromWx(const wxString& typed, const std::string& caption);
