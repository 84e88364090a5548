#pragma once
// Where the keys go back to once a dialog, file chooser or progress window has gone. The window that had them
// may have gone too, or belong to a dialog that just closed: then they go home, to the window the program names
// (the active design's board view), so that keys typed next are not lost.
#include <functional>

class wxWindow;

class FocusHome {
 public:
  // home: the window that takes the keys when the one that had them cannot; may return null. Empty: none.
  static void SetHome(std::function<wxWindow*()> home);
  static wxWindow* Home();
  // True while the window can take the keys: alive and shown in a shown top-level window.
  static bool CanTakeFocus(const wxWindow* window);
  // The window to give the keys back to: was itself while it can take them, otherwise the home.
  static wxWindow* For(wxWindow* was);
  // Gives the keys to the window now and once more after the window system has activated its top-level
  // window, which would otherwise keep them itself.
  static void GiveFocus(wxWindow* window);
};
