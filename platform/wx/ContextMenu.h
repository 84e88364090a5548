#pragma once
// The one way the program shows a context menu. A menu's own loop runs queued work and idle deletions, and these may
// close the window the menu belongs to: the entry chosen is only noted there and runs once the menu is gone, from the
// window's queue, while the window lives and no close of it is pending. No menu opens on a window whose close is
// pending, nor while the choice of its last menu has yet to run (that choice may close or replace it).
#include <wx/gdicmn.h>

#include <functional>
#include <memory>

class wxMenu;
class wxWindow;

// The window, with all it holds, goes once the queue reaches its close: no menu opens on it from now on.
void MarkClosePending(wxWindow& window);
// True while window or one of its parents is going: being deleted, scheduled for deletion or marked above.
bool IsClosePending(const wxWindow& window);
// True while window, or one of its parents, has a close pending or a menu's choice that has not run yet.
bool IsContextMenuBlocked(const wxWindow& window);

// Held while a menu's choice is still on its way: the caller that passes the choice on through a queue of its own
// keeps it with the queued work.
using ContextMenuChoiceHold = std::shared_ptr<void>;

// Pops up menu on window at `at` (the window's client coordinates; wxDefaultPosition: at the mouse). Once the menu has
// gone, from the window's queue, and only while the window lives and is not closing, chosen(id, hold) runs with the
// chosen entry's id (wxID_NONE for none). Without chosen, the entry goes to the window as a menu event. False when no
// menu opened.
bool ShowContextMenu(wxWindow& window, wxMenu& menu, const wxPoint& at = wxDefaultPosition,
                     std::function<void(int id, ContextMenuChoiceHold hold)> chosen = {});
