/*
 * Keeps two process-wide lists: windows marked as closing, and menu choices still on their way.
 * Both hold weak references, so a destroyed window or a dropped hold leaves its list by itself.
 * ShowContextMenu checks both lists before it opens a menu and notes the chosen id inside the
 * menu's loop. Only afterwards does it queue the choice on the window, with a hold that blocks
 * further menus on that window and its children until the hold is released.
 */
#include "platform/wx/ContextMenu.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<wxWeakRef<wxWindow>>& Closing() {
  static std::vector<wxWeakRef<wxWindow>> closing;
  return closing;
}

// A choice on its way names its window; it is on its way while the hold lives.
struct PendingChoice {
  explicit PendingChoice(wxWindow& w) : window(&w) {}
  wxWeakRef<wxWindow> window;
};

std::vector<std::weak_ptr<PendingChoice>>& Pending() {
  static std::vector<std::weak_ptr<PendingChoice>> pending;
  return pending;
}

template <class Match>
bool AnyAncestor(const wxWindow& window, Match match) {
  for (const wxWindow* w = &window; w; w = w->GetParent())
    if (match(w)) return true;
  return false;
}

bool HasPendingChoice(const wxWindow& window) {
  // Expired holds are pruned on each query, so the list keeps only choices still pending.
  std::erase_if(Pending(), [](const std::weak_ptr<PendingChoice>& p) { return p.expired(); });
  return AnyAncestor(window, [](const wxWindow* w) {
    return std::any_of(Pending().begin(), Pending().end(), [w](const std::weak_ptr<PendingChoice>& p) {
      const auto choice = p.lock();
      return choice && choice->window.get() == w;
    });
  });
}

}  // namespace

void MarkClosePending(wxWindow& window) {
  std::erase_if(Closing(), [](const wxWeakRef<wxWindow>& w) { return !w; });
  // A window already covered, by itself or through a parent, is not added again.
  if (!IsClosePending(window)) Closing().emplace_back(&window);
}

bool IsClosePending(const wxWindow& window) {
  if (window.IsBeingDeleted()) return true;
  return AnyAncestor(window, [](const wxWindow* w) {
    if (wxTheApp && wxTheApp->IsScheduledForDestruction(const_cast<wxWindow*>(w))) return true;
    return std::any_of(Closing().begin(), Closing().end(), [w](const wxWeakRef<wxWindow>& c) { return c.get() == w; });
  });
}

bool IsContextMenuBlocked(const wxWindow& window) { return IsClosePending(window) || HasPendingChoice(window); }

bool ShowContextMenu(wxWindow& window, wxMenu& menu, const wxPoint& at,
                     std::function<void(int, ContextMenuChoiceHold)> chosen) {
  if (IsContextMenuBlocked(window)) return false;
  int id = wxID_NONE;
  // Handled here, the entry reaches no window under the menu's loop.
  menu.Bind(wxEVT_MENU, [&id](wxCommandEvent& e) { id = e.GetId(); });
  const wxWeakRef<wxWindow> alive(&window);
  window.PopupMenu(&menu, at);
  // The menu's loop may have destroyed the window or started closing it; a menu still opened, so
  // the answer is true.
  if (!alive || IsClosePending(*alive)) return true;
  auto hold = std::make_shared<PendingChoice>(*alive);
  Pending().push_back(hold);
  // The call goes with the window when it is destroyed first.
  alive->CallAfter([alive, id, hold, chosen = std::move(chosen)]() mutable {
    if (!alive || IsClosePending(*alive)) return;
    if (chosen) {
      chosen(id, std::move(hold));
    } else if (id != wxID_NONE) {
      // The hold is dropped before the event runs, so a handler that opens another menu is not
      // blocked by this choice.
      hold.reset();
      wxCommandEvent event(wxEVT_MENU, id);
      event.SetEventObject(alive.get());
      alive->GetEventHandler()->ProcessEvent(event);
    }
  });
  return true;
}
