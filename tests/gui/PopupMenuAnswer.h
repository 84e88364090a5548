#pragma once
// Answers the pop-up menus the program shows as a user does: each one that opens gets an entry chosen (Choose), or
// none, and is closed from the keyboard; the choice comes as the menu closes, inside the menu's own loop, where the
// toolkit sends it for a click.
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

class PopupMenuAnswer : public wxEventFilter {
 public:
  // closeAfterMs: how long a menu stays up, so that it has the keyboard when the Escape comes.
  explicit PopupMenuAnswer(int closeAfterMs) : closeAfterMs_(closeAfterMs) { wxEvtHandler::AddFilter(this); }
  ~PopupMenuAnswer() override { wxEvtHandler::RemoveFilter(this); }
  PopupMenuAnswer(const PopupMenuAnswer&) = delete;
  PopupMenuAnswer& operator=(const PopupMenuAnswer&) = delete;

  int closed = 0;  // menus closed so far

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN) {
      wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
      if (menu && !shown_ && menu->GetMenuItemCount() > 0 && !menu->IsAttached()) {
        shown_ = menu;
        chosen_ = Choose(*menu);
        // A timer, as the menu's own loop handles no queued calls.
        closer_.StartOnce(closeAfterMs_);
      }
    } else if (event.GetEventType() == wxEVT_MENU_CLOSE && shown_) {
      ++closed;
      wxMenu* menu = shown_;
      shown_ = nullptr;
      if (chosen_ != wxID_NONE) menu->SendEvent(chosen_);
      chosen_ = wxID_NONE;
    }
    return Event_Skip;
  }

 protected:
  // The id of the entry to choose in a menu just opened; wxID_NONE for none.
  virtual int Choose(wxMenu& menu) = 0;

 private:
  struct Closer : wxTimer {
    void Notify() override { wxUIActionSimulator().Char(WXK_ESCAPE); }
  };
  int closeAfterMs_;
  Closer closer_;
  wxMenu* shown_ = nullptr;
  int chosen_ = wxID_NONE;
};
