#pragma once
// The shell's ways of starting another program, each in a file of its own holding that call alone, so that nothing
// else can write a file or start a program in its company. (The desktop's program for a file type:
// LaunchDefaultProgram, WxShell.h.)
class wxString;

// A program the shell has found, started in the background on its arguments (argv ends in a null); its process id,
// 0 when it could not start.
long StartFoundProgram(const char* const* argv);

// An address opened in the desktop's browser.
bool OpenInBrowser(const wxString& url);
