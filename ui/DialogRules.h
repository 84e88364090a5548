#pragma once
class wxDialog;
class wxTopLevelWindow;
class wxWindow;

// Rules every dialog of the program keeps, whoever built it: applied each time a dialog is shown,
// modal or not.
//  - it is at least as wide as its title needs (GTK's own message boxes too), but no wider than the screen's work
//    area, inside which it stays;
//  - with an OK button and no default button of its own, OK is the default, so Enter in a field ends
//    the dialog as OK does;
//  - a modal one starts with the keys in a field a value is typed into: the one the dialog chose, else its first
//    (of the page shown); without such a field, in its first control that is no button, so that a blank or a
//    letter typed at once never presses OK;
//  - a blank typed into a list of a modal one never activates the row (GTK reports that as a double click, which some
//    dialogs take as OK);
//  - a modal one opens over the newest modal dialog on the screen, else over the main window: transient for that
//    window and centred on it at the width it shows with.
// The application installs them once at start-up.
void InstallDialogRules();
// A field a value is typed into: a one-line text field, a spin field or a combo box with a field of its own.
bool IsTypedField(const wxWindow* window);
// The first such field inside the window, shown and enabled, in the order of its children; null if none.
wxWindow* FirstTypedField(wxWindow& within);
// The first control inside the window that takes the keys and is no button (a check box, a list, a choice), shown
// and enabled; null if none.
wxWindow* FirstControlButNoButton(wxWindow& within);
// Centres a modal dialog that changed its size once shown on the window it opened over again.
void CentreOverWindowBelow(wxDialog& dialog);
// A window of its own that no dialog rule places (the help): centred on the window the user is in, as a dialog
// opening now would be.
void CentreOverWindowToOpenOver(wxTopLevelWindow& window);
