#include "ui/DialogRules.h"

#include <glib-object.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/display.h>
#include <wx/modalhook.h>

#include "platform/wx/WxShell.h"
#include "ui/DialogTitle.h"

namespace {

wxButton* OkWithoutDefault(wxDialog& dialog) {
  if (dialog.GetDefaultItem() != nullptr || dialog.GetAffirmativeId() == wxID_NONE) return nullptr;
  return dynamic_cast<wxButton*>(dialog.FindWindow(dialog.GetAffirmativeId()));
}

// Shown and enabled within the dialog, which itself may not be on the screen yet (a sheet's hidden pages are not).
bool Reachable(const wxWindow& w) { return w.IsShown() && w.IsEnabled(); }

// The field the keys should start in, for a dialog about to be shown: none while the dialog put them in a field
// itself; else its first field, if it has one; else its first control that is no button (a check box, a list).
// Without this they go to the OK button (wx's button row and GTK's default both put them there), where a name typed
// at once goes nowhere and the first blank presses OK.
wxWindow* FieldToStartIn(wxDialog& dialog) {
  if (dialog.IsShown()) return nullptr;
  // The keys may still be in a field of the window the dialog opens from.
  if (wxWindow* focus = wxWindow::FindFocus(); focus && dialog.IsDescendant(focus))
    for (wxWindow* w = focus; w && w != &dialog; w = w->GetParent())
      if (IsTypedField(w)) return nullptr;
  if (wxWindow* field = FirstTypedField(dialog)) return field;
  return FirstControlButNoButton(dialog);
}

// GTK takes a blank in a list as the row's activation, which wx reports as a double click: a dialog that ends on a
// double-clicked row would end on a blank typed into its list. A row is chosen with the arrows and activated with
// Enter or the mouse.
void SwallowBlank(wxKeyEvent& e) {
  if (e.GetKeyCode() != WXK_SPACE || e.HasAnyModifiers()) e.Skip();
}

void NoActivationByBlank(wxWindow& within) {
  for (wxWindow* child : within.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (dynamic_cast<wxListBox*>(child)) {
      child->Unbind(wxEVT_KEY_DOWN, &SwallowBlank);  // once, however often the dialog is shown
      child->Bind(wxEVT_KEY_DOWN, &SwallowBlank);
    }
    NoActivationByBlank(*child);
  }
}

// A modal dialog just starting: its ShowModal has begun and the dialog is not on the screen yet.
bool Opening(const wxDialog& dialog) { return !dialog.IsShown() && IsModalDialogOpen(&dialog); }

// Centred on `over` at the size it has now, inside the screen's work area.
void MoveToCentreOf(wxTopLevelWindow& window, const wxWindow& over) {
  const wxRect around = over.GetRect();
  const wxSize size = window.GetSize();
  const wxRect area = WorkArea(over);
  wxPoint at(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
  at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
  at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
  window.Move(at);
}

// Over the window the user was in (WindowToOpenOver), transient for it, and centred on it at the size it shows with.
// wx makes a dialog transient for the top window of the parent it was given, which for a dialog opened from inside
// another is the main window; and wx's own dialogs centre themselves when made, before the title rule widens them.
void PlaceOver(wxDialog& dialog, wxWindow* over) {
  if (!over || over == &dialog || !over->IsShownOnScreen() || !dialog.GetHandle() || !over->GetHandle()) return;
  g_object_set(G_OBJECT(dialog.GetHandle()), "transient-for", over->GetHandle(), nullptr);
  MoveToCentreOf(dialog, *over);
}

// wx asks the dialog layout adapter about every dialog just before it is shown: the one place all
// of them pass, the plain wxDialogs built inside a function included.
class DialogRulesAdapter : public wxDialogLayoutAdapter {
 public:
  bool CanDoLayoutAdaptation(wxDialog* dialog) override {
    return dialog->GetSize().x < std::min(TitleBarWidth(*dialog), WorkArea(*dialog).width) ||
           OkWithoutDefault(*dialog) != nullptr || Opening(*dialog);
  }
  bool DoLayoutAdaptation(wxDialog* dialog) override {
    // Not marked as done: a dialog shown again may have a longer title by then.
    FitTitleWidth(*dialog);
    if (wxButton* ok = OkWithoutDefault(*dialog)) ok->SetDefault();
    // Placed last, at its final width.
    if (Opening(*dialog)) PlaceOver(*dialog, WindowToOpenOver(dialog));
    return true;
  }
};

// GTK's message boxes are no wx dialogs and never reach the adapter: each is widened for its title as GTK shows it.
gboolean WidenMessageBox(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  const GType messageBox = g_type_from_name("GtkMessageDialog");  // 0 until GTK has made its first one
  if (count < 1 || messageBox == 0 || !G_VALUE_HOLDS_OBJECT(&params[0])) return TRUE;
  auto* window = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (!window || !G_TYPE_CHECK_INSTANCE_TYPE(window, messageBox)) return TRUE;
  gchar* title = nullptr;
  gint request = -1;
  g_object_get(window, "title", &title, "width-request", &request, nullptr);
  // Never wider than the screen's work area, where its buttons stay in reach.
  const int width = std::min(TitleBarWidth(wxString::FromUTF8(title ? title : "")), wxDisplay(0u).GetClientArea().width);
  g_free(title);
  if (request < width) g_object_set(window, "width-request", width, nullptr);
  return TRUE;  // stays for the next one
}

// A modal dialog starting, before it is shown: the keys are put in its field here, as wx gives them back after the
// layout adapter to the window that had them before (the OK button, which wx's button row gives them).
// GTK's message boxes are hooked once GTK has registered its widgets, which it has not yet when the rules are
// installed at start-up: the first modal dialog, message box or not, comes after the main window.
class ModalDialogStart : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    NoActivationByBlank(*dialog);
    if (wxWindow* field = FieldToStartIn(*dialog)) field->SetFocus();
    if (!hooked_) {
      const GType widget = g_type_from_name("GtkWidget");
      const guint show = widget != 0 ? g_signal_lookup("show", widget) : 0;
      if (show != 0) {
        g_signal_add_emission_hook(show, 0, WidenMessageBox, nullptr, nullptr);
        hooked_ = true;
      }
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  bool hooked_ = false;
};

}  // namespace

bool IsTypedField(const wxWindow* w) {
  if (auto* text = dynamic_cast<const wxTextCtrl*>(w)) return text->IsEditable() && !text->IsMultiLine();
  if (dynamic_cast<const wxSpinCtrl*>(w)) return true;
  if (auto* combo = dynamic_cast<const wxComboBox*>(w)) return !combo->HasFlag(wxCB_READONLY);
  if (auto* combo = dynamic_cast<const wxComboCtrl*>(w)) return !combo->HasFlag(wxCB_READONLY);
  return false;
}

wxWindow* FirstTypedField(wxWindow& within) {
  for (wxWindow* child : within.GetChildren()) {
    if (child->IsTopLevel() || !Reachable(*child)) continue;
    if (IsTypedField(child)) return child;
    if (wxWindow* found = FirstTypedField(*child)) return found;
  }
  return nullptr;
}

wxWindow* FirstControlButNoButton(wxWindow& within) {
  for (wxWindow* child : within.GetChildren()) {
    if (child->IsTopLevel() || !Reachable(*child) || dynamic_cast<wxAnyButton*>(child)) continue;
    // A container hands the keys to what it holds; a control (not a preview drawn by hand) takes them itself.
    if (wxWindow* found = FirstControlButNoButton(*child)) return found;
    if (dynamic_cast<wxControl*>(child) && child->AcceptsFocus()) return child;
  }
  return nullptr;
}

void CentreOverWindowBelow(wxDialog& dialog) {
  if (IsModalDialogOpen(&dialog)) PlaceOver(dialog, WindowToOpenOver(&dialog));
}

void CentreOverWindowToOpenOver(wxTopLevelWindow& window) {
  wxWindow* over = WindowToOpenOver(&window);
  if (over && over != &window && over->IsShownOnScreen()) MoveToCentreOf(window, *over);
}

void InstallDialogRules() {
  // Modal dialogs are known from the start, so that each later one is placed over the newest.
  OpenModalDialogs();
  static const bool registered = [] {
    // Never deleted: wx's list of hooks keeps it to the end of the program.
    (new ModalDialogStart)->Register();
    return true;
  }();
  (void)registered;
  // wx owns the adapter from here and deletes it at exit; the one replaced (scrolling dialogs
  // taller than the screen) was never enabled.
  delete wxDialog::SetLayoutAdapter(new DialogRulesAdapter);
  wxDialog::EnableLayoutAdaptation(true);
}
