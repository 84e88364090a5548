#pragma once
// Typed text and shown design text on wx: the desktop's side of DesktopText.
#include <wx/string.h>

#include "platform/DesktopText.h"

DesktopText DesktopTextFromWx(const wxString& text);
wxString DesktopTextToWx(const DesktopText& text);
