#pragma once
// A dialog as wide as its title: a narrow body would leave the window manager to cut the title.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTopLevelWindow;
class wxWindow;

// The width the title bar needs: the title in a bold face of the window's font, with room for the
// window buttons beside it.
int TitleBarWidth(const wxTopLevelWindow& window);
// The same for a window the toolkit makes itself (a message box), in the desktop's font.
int TitleBarWidth(const wxString& title);
// The part of the screen the window is on that windows may take (without the desktop's panels).
wxRect WorkArea(const wxWindow& window);
// Widens the window (and its minimum size) to TitleBarWidth, never wider than the work area, when it is narrower,
// and keeps it inside the work area.
void FitTitleWidth(wxTopLevelWindow& window);
