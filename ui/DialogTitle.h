#pragma once
// A dialog as wide as its title: a narrow body would leave the window manager to cut the title.
#include <wx/string.h>

class wxTopLevelWindow;

// The width the title bar needs: the title in a bold face of the window's font, with room for the
// window buttons beside it.
int TitleBarWidth(const wxTopLevelWindow& window);
// The same for a window the toolkit makes itself (a message box), in the desktop's font.
int TitleBarWidth(const wxString& title);
// Widens the window (and its minimum size) to TitleBarWidth when it is narrower.
void FitTitleWidth(wxTopLevelWindow& window);
