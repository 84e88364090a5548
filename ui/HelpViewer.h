#pragma once
// Help on the help book: every help request of the program ends here. The book is that of the
// language chosen at start-up (HelpFilePath), found through the program's data folders.
#include <functional>
#include <string>

#include "platform/wx/WxShell.h"

class wxEvtHandler;
class wxWindow;
class wxHtmlHelpController;

// Opens the page "<topic>.htm"; a topic the book lacks opens "Hotkeys.htm". The help window
// belongs to no other window, so it stays when the asking window closes. Asked from a modal
// dialog, it is modal itself until closed (GTK gives no input to other windows meanwhile).
void ShowHelpTopic(wxWindow* parent, const std::string& topic);
// The application's help operation: a help context (a tool or command id, 0x10000 + a command
// id, 0x20000 + a resource id, 0) to its topic's page.
void ShowHelpContext(wxWindow* parent, unsigned long context);

// F1 in the window and its help event both run `ask` (a help request through the desktop services).
void BindHelpRequest(wxWindow* window, std::function<void()> ask);

// F1 in the window (and its help event) asks for help with the context the function gives at
// that moment; dialogs give 0x10000 + the command that opened them.
void BindHelpKey(wxWindow* window, std::function<unsigned long()> context);

// F1 in any dialog that asks for no help of its own: the topic of the command that opened it (the
// command running when the key comes; none gives the Hotkeys page). Installed once on the
// application, which gets every key no window took.
void BindDialogHelpKey(wxEvtHandler* app, std::function<unsigned()> runningCommand);

// The controller showing the book; null until help was first asked for.
wxHtmlHelpController* GetHelpController();
// The address of the page the help window shows; empty while none is shown.
std::string ShownHelpPage();
// Closes the help window and forgets the book (it is loaded again on the next request).
void CloseHelp();

// The desktop services with the help viewer: a help request of the core (a help file and a help
// context) opens the context's page of the current language's book.
class HelpShell : public WxShell {
 public:
  bool ShowHelpTopic(const std::string& helpFile, unsigned context) override;
};
