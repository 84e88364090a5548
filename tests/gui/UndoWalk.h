#pragma once
// What the walks that check undo steps share: the user's change in a dialog (first box flipped, first choice not
// taken taken, then OK) and the commands that change only how the board is looked at.
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>

#include <map>
#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "MenuDialogWalk.h"
#include "core/CommandIds.h"

// The commands that change only how the board is looked at (zoom, scroll, the current display set, the user's own
// set and the work layer), with whether they mark the design: a zoom marks it (the file keeps it), a display set
// chosen does not (its OK only makes the set current). None of them is an undo step.
inline const std::map<unsigned, bool>& ViewCommandMarks() {
  static const std::map<unsigned, bool> marks = {
      {ID_VIEW_ZOOM_IN, true},          {ID_VIEW_ZOOM_OUT, true},     {ID_VIEW_ZOOM_ALL, true},
      {ID_VIEW_ZOOM, true},             {ID_VIEW_SELECT_LAYERSET, false}, {ID_VIEW_COMP_TEXT, false},
      {ID_COMP_MOVE_ROTATE_TEXT, true}, {ID_SETTINGS_LAYER, true},
  };
  return marks;
}

// The user's change in a dialog: the first box that can be ticked is flipped, the first choice not taken is taken,
// or another item is chosen in the first list that offers one. False when the dialog has none of these.
inline bool ChangeSomething(wxWindow* w) {
  if (!w->IsShownOnScreen() || !w->IsEnabled()) return false;
  if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
    return true;
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(w); radio && !radio->GetValue()) {
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    click.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(click);
    return true;
  }
  if (auto* choice = dynamic_cast<wxChoice*>(w); choice && choice->GetCount() > 1) {
    ChooseItem(choice, choice->GetSelection() == 0 ? 1 : 0);
    return true;
  }
  if (auto* combo = dynamic_cast<wxComboBox*>(w); combo && combo->HasFlag(wxCB_READONLY) && combo->GetCount() > 1) {
    ChooseItem(combo, combo->GetSelection() == 0 ? 1 : 0);
    return true;
  }
  for (wxWindow* child : w->GetChildren()) {
    if (dynamic_cast<wxDialog*>(child)) continue;
    if (ChangeSomething(child)) return true;
  }
  return false;
}

// Each dialog of ours gets a change and OK, inside its own loop as the user gives them; one that refuses OK is
// cancelled. The toolkit's own dialogs are cancelled.
class ChangeAndOk : public wxModalDialogHook {
 public:
  ChangeAndOk() { Register(); }
  ~ChangeAndOk() override { Unregister(); }
  std::vector<std::string> changed;
  // While paused, the dialogs are left to the hooks registered before it.
  bool paused = false;

 protected:
  int Enter(wxDialog* dialog) override {
    if (paused) return wxID_NONE;
    if (IsToolkitDialog(dialog)) return wxID_CANCEL;
    wxTheApp->CallAfter([this, dialog] { Play(*dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  void Play(wxDialog& dialog) {
    if (!dialog.IsModal()) return;
    if (ChangeSomething(&dialog)) changed.push_back(dialog.GetTitle().utf8_string());
    if (wxWindow* ok = dialog.FindWindow(dialog.GetAffirmativeId())) {
      wxCommandEvent press(wxEVT_BUTTON, dialog.GetAffirmativeId());
      press.SetEventObject(ok);
      dialog.ProcessWindowEvent(press);
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  }
};
