// Every dialog the menus of an open design reach, walked through the real frame: each is as wide as its title,
// and where it takes a value, Enter typed in its first field presses its OK button.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/stopwatch.h>
#include <wx/combo.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cxxabi.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "MenuDialogWalk.h"
#include "ShellDialogsTestUtil.h"
#include "WalkSeed.h"
#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/Undo.h"
#include "dialogs/NumberField.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/IntegerSpin.h"
#include "ui/DialogTitle.h"
#include "ui/FieldKind.h"
#include "ui/MainFrame.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "ui/ComponentDlgs.h"
#include "ui/DesignConfigSheet.h"
#include "ui/DesignFiles.h"
#include "ui/DialogRules.h"
#include "ui/DisplaySetEditDlg.h"
#include "ui/NetlistTableDlg.h"
#include "ui/NewDesignDlg.h"
#include "ui/PadArrayDlgs.h"
#include "ui/EditDialogsWx.h"
#include "view/NetCommands.h"
#include "ui/PenDlg.h"
#include "ui/InputRectangleDlg.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/WxIds.h"

namespace every_dialog_test {

void ExpectTitleFits(wxDialog& dialog) {
  EXPECT_GE(dialog.GetSize().x, TitleBarWidth(dialog)) << "\"" << dialog.GetTitle() << "\" is cut";
}

// The room a field's border and padding take from its text on each side.
constexpr int kEntryFrame = 4;

// The text a label, field or choice shows, with the room its frame leaves around the text on each side; false for
// windows that show no such text.
bool ShownText(wxWindow* w, wxString& text, wxSize& frame) {
  if (auto* label = dynamic_cast<wxStaticText*>(w)) {
    if (label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END)) return false;
    text = label->GetLabelText();
    frame = wxSize();
    return true;
  }
  // An entry's frame: its border and the theme's padding.
  if (auto* field = dynamic_cast<wxTextCtrl*>(w); field && !field->IsMultiLine()) {
    text = field->GetValue();
    frame = wxSize(kEntryFrame, 1);
    return true;
  }
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
    text = combo->GetValue();
    frame = wxSize(kEntryFrame, 1);
    return true;
  }
  if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    text = choice->GetStringSelection();
    frame = wxSize(kEntryFrame, 1);
    return true;
  }
  return false;
}

// Each label, field and choice shown in the dialog is at least as wide and as high as the text it shows (on a sharp
// screen or with a larger font too); what is cut, with its sizes, goes to `cut`.
void CollectCutTexts(wxWindow* w, std::vector<std::string>& cut) {
  if (!w->IsShownOnScreen()) return;
  wxString text;
  wxSize frame;
  if (ShownText(w, text, frame)) {
    if (!text.empty()) {
      wxClientDC dc(w);
      dc.SetFont(w->GetFont());
      const wxSize need = dc.GetMultiLineTextExtent(text);
      const wxSize has = w->GetClientSize();
      if (need.x + 2 * frame.x > has.x || need.y + 2 * frame.y > has.y)
        cut.push_back("\"" + text.utf8_string() + "\" needs " + std::to_string(need.x) + "x" + std::to_string(need.y) +
                      " inside " + std::to_string(has.x) + "x" + std::to_string(has.y));
    }
    return;
  }
  for (wxWindow* child : w->GetChildren()) CollectCutTexts(child, cut);
}

void ExpectTextsFit(wxDialog& dialog) {
  std::vector<std::string> cut;
  CollectCutTexts(&dialog, cut);
  EXPECT_TRUE(cut.empty()) << "\"" << dialog.GetTitle() << "\" cuts " << ::testing::PrintToString(cut);
}

// A combo box with a field to type in: the toolkit's own or a drawn one (whose field is a child of its own).
bool IsEditableCombo(wxWindow* w) {
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) return !combo->HasFlag(wxCB_READONLY);
  if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) return !combo->HasFlag(wxCB_READONLY);
  return false;
}

// The first field a value is typed into: a one-line text field or an editable combo box, shown and enabled.
wxWindow* FirstValueField(wxWindow* w) {
  if (w->IsShownOnScreen() && w->IsEnabled()) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(w); text && text->IsEditable() && !text->IsMultiLine()) return w;
    if (IsEditableCombo(w)) return w;
  }
  for (wxWindow* child : w->GetChildren()) {
    if (wxWindow* found = FirstValueField(child)) return found;
  }
  return nullptr;
}

// Types in the field as the user does, keys through the display: End, a digit and Backspace leave the value as it
// was; then Enter. The dialog's loop handles the keys; it is cancelled if still open 5 s later.
void TypeAndPressEnter(wxDialog& dialog, wxWindow& field) {
  wxUIActionSimulator input;
  // The server gives the keys to the window under the pointer.
  input.MouseMove(field.GetScreenPosition() + wxPoint(4, field.GetSize().y / 2));
  field.SetFocus();
  EXPECT_TRUE(RunEventsUntil([&field] {
    wxWindow* focus = wxWindow::FindFocus();
    return focus == &field || (focus && field.IsDescendant(focus));
  }, 5000)) << dialog.GetTitle();
  for (int key : {int{WXK_END}, int{'7'}, int{WXK_BACK}, int{WXK_RETURN}}) input.Char(key);
  auto* guard = new wxTimer;
  wxWeakRef<wxDialog> alive(&dialog);
  guard->Bind(wxEVT_TIMER, [guard, alive](wxTimerEvent&) {
    if (alive && alive->IsModal()) alive->EndModal(wxID_CANCEL);
    wxTheApp->CallAfter([guard] { delete guard; });
  });
  guard->StartOnce(5000);
}

// Counts the presses of the dialog's OK button while it lives.
class OkPresses {
 public:
  explicit OkPresses(wxDialog& dialog) : dialog_(dialog), id_(dialog.GetAffirmativeId()) {
    dialog_.Bind(wxEVT_BUTTON, &OkPresses::OnButton, this, id_);
  }
  ~OkPresses() { dialog_.Unbind(wxEVT_BUTTON, &OkPresses::OnButton, this, id_); }
  OkPresses(const OkPresses&) = delete;
  OkPresses& operator=(const OkPresses&) = delete;
  int count = 0;

 private:
  void OnButton(wxCommandEvent& e) {
    ++count;
    e.Skip();
  }
  wxDialog& dialog_;
  int id_;
};

// Every modal dialog of ours: its title checked once shown, Enter played where it takes a value, then
// cancelled if still open.
class EveryModalDialog : public wxModalDialogHook {
 public:
  EveryModalDialog() { Register(); }
  ~EveryModalDialog() override { Unregister(); }
  std::vector<std::string> titles;
  std::vector<std::string> enterPressedOk;
  std::vector<std::string> enterDidNothing;

 protected:
  int Enter(wxDialog* dialog) override {
    if (IsToolkitDialog(dialog)) return wxID_CANCEL;
    wxTheApp->CallAfter([this, dialog] { Play(*dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    const auto it = presses_.find(dialog);
    if (it == presses_.end()) return;
    const std::string title = dialog->GetTitle().utf8_string();
    (it->second->count > 0 ? enterPressedOk : enterDidNothing).push_back(title);
    presses_.erase(it);
  }

 private:
  void Play(wxDialog& dialog) {
    titles.push_back(dialog.GetTitle().utf8_string());
    ExpectTitleFits(dialog);
    ExpectTextsFit(dialog);
    wxWindow* field = FirstValueField(&dialog);
    if (field && dialog.IsModal() && dialog.FindWindow(dialog.GetAffirmativeId())) {
      presses_[&dialog] = std::make_unique<OkPresses>(dialog);
      TypeAndPressEnter(dialog, *field);
    } else if (dialog.IsModal()) {
      dialog.EndModal(wxID_CANCEL);
    }
  }
  std::map<wxDialog*, std::unique_ptr<OkPresses>> presses_;
};

class EveryDialogTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override { OpenFilesInDesignWindows(services); }

  // A copy of the test design: the walk saves it and writes reports beside it.
  std::string Design() {
    const std::string path = (temp_.Path() / "walk.PCB").string();
    if (!std::filesystem::exists(path)) std::filesystem::copy_file(kCurrentDesign, path);
    return path;
  }

  // Dialogs that no menu of an open design opens: each opened as its tool, click or file choice opens it.
  std::vector<std::pair<std::string, std::function<void()>>> OtherOpeners();
  // What an opener's command asks of the design before it is offered, given without a step: a walk that compares
  // designs gives it before it takes the design as it was.
  void PrepareFor(const std::string& opener) {
    if (opener == "EditNetGroupsDlg" && doc_->GetNetCount() < 2) doc_->m_pNets->AddNet("WALK");
  }

  // The tool chosen from its menu on the layer, a click in the board's middle, then the tool ended.
  void ClickWithTool(unsigned tool, int layer) {
    ReadyForPointer();
    doc_->m_bZoomWindow = false;  // the menus' Zoom Window still waits for its band
    doc_->SetCurLayer(layer);
    Command(tool);
    ASSERT_TRUE(doc_->IsTool(tool));
    Click(doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 2)));
    for (int i = 0; i < 2; ++i) KeyDown(WXK_ESCAPE);
    board_->GetView().SetMode(ID_VIEW_IDLE);
  }

  // The dialogs the program gives its designs (the design sheet with its display set editor, File/New's, Copy
  // Rectangular Array's) and File/New as the program answers it; the shape library opens on a group of the starter
  // library, for its New buttons.
  void UseProgramDialogs() {
    programSheet_ = std::make_unique<WxDesignConfigSheet>(frame_,
                                                          [this](CKyraxDoc& doc) { return RunDisplaySetEditor(frame_, doc); });
    programNewDesign_ = std::make_unique<WxNewDesignDialog>(frame_);
    programCopyArray_ = std::make_unique<WxCopyArrayDialog>(frame_);
    env_.designConfig = programSheet_.get();
    env_.newDesignDialog = programNewDesign_.get();
    env_.copyArrayDialog = programCopyArray_.get();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    LoadShapeLibrary(StarterLibrary());
    frame_->m_pShapeLibs->SetGroupPosition(1);
  }

  std::vector<unsigned> MenuCommands() {
    return MenuBarCommands(frame_->GetMenuBar(), WalkedByTheDialogWalks);
  }

  // The program's own dialogs behind the design's services, where a test gives them (they outlive the frame).
  std::unique_ptr<WxDesignConfigSheet> programSheet_;
  std::unique_ptr<WxNewDesignDialog> programNewDesign_;
  std::unique_ptr<WxCopyArrayDialog> programCopyArray_;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;

  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }
};

TEST_F(EveryDialogTest, EachMenuDialogFitsItsTitleAndEnterInAFieldPressesOk) {
  EveryModalDialog hook;
  std::set<std::string> modeless;
  OpenDesign(Design());
  for (const unsigned id : MenuCommands()) {
    SCOPED_TRACE("command " + std::to_string(id));
    if (frame_->GetActiveDesignWindow() == nullptr) OpenDesign(Design());
    Command(id);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    // Windows that stay open beside the design (the tables) are dialogs too.
    for (wxWindow* top : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(top);
      if (dialog && dialog->IsShown() && !IsToolkitDialog(dialog) && modeless.insert(dialog->GetTitle().utf8_string()).second) {
        ExpectTitleFits(*dialog);
        ExpectTextsFit(*dialog);
      }
    }
  }
  const std::set<std::string> seen(hook.titles.begin(), hook.titles.end());
  for (const char* title : {"Select Default Layer", "Display componentstext", "Set Grid"})
    EXPECT_TRUE(seen.count(title)) << title << " was not reached";
  EXPECT_TRUE(hook.enterDidNothing.empty()) << "Enter did not press OK in " << ::testing::PrintToString(hook.enterDidNothing);
  EXPECT_FALSE(hook.enterPressedOk.empty());
  std::string walked;
  for (const std::string& t : hook.titles) walked += t + "; ";
  RecordProperty("dialogs", walked);
}

// Every one-line field a value can be typed into: a text field, a spin field or an editable combo box, shown and
// enabled.
void ValueFields(wxWindow* w, std::vector<wxWindow*>& out) {
  if (!w->IsShownOnScreen() || !w->IsEnabled()) return;
  if (auto* text = dynamic_cast<wxTextCtrl*>(w); text && text->IsEditable() && !text->IsMultiLine()) {
    out.push_back(w);
    return;
  }
  if (IsEditableCombo(w) || dynamic_cast<wxSpinCtrl*>(w)) {
    out.push_back(w);
    return;
  }
  for (wxWindow* child : w->GetChildren()) ValueFields(child, out);
}

wxString ValueOf(wxWindow* field) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(field)) return text->GetValue();
  if (auto* spin = dynamic_cast<wxSpinCtrl*>(field)) return spin->GetTextValue();
  if (auto* combo = dynamic_cast<wxComboCtrl*>(field)) return combo->GetValue();
  return dynamic_cast<wxComboBox*>(field)->GetValue();
}

void SetValueOf(wxWindow* field, const wxString& value) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(field)) {
    text->ChangeValue(value);
  } else if (auto* spin = dynamic_cast<IntegerSpin*>(field)) {
    spin->SetText(value);
  } else if (auto* plain = dynamic_cast<wxSpinCtrl*>(field)) {
    plain->SetValue(value);
  } else if (auto* combo = dynamic_cast<wxComboCtrl*>(field)) {
    combo->SetValue(value);
  } else {
    dynamic_cast<wxComboBox*>(field)->SetValue(value);
  }
}

// The window that has the keys, as a reader of the failure sees it.
std::string Described(const wxWindow* w) {
  if (!w) return "nothing";
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(*w).name();
  std::free(name);
  const wxString label = wxStripMenuCodes(w->GetLabel());
  return label.empty() ? text : text + " \"" + label.utf8_string() + "\"";
}

// The class a dialog was made as, without its namespaces.
std::string ClassOf(const wxDialog& dialog) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(dialog).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(dialog).name();
  std::free(name);
  const size_t colons = text.rfind("::");
  return colons == std::string::npos ? text : text.substr(colons + 2);
}

// The pages of every property sheet or notebook inside the window.
void Books(wxWindow* w, std::vector<wxBookCtrlBase*>& out) {
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) out.push_back(book);
  for (wxWindow* child : w->GetChildren()) Books(child, out);
}

// The buttons of the window with this label, in the order of the window's children (a sheet's pages in turn).
void ButtonsLabelled(wxWindow* w, const wxString& label, std::vector<wxButton*>& out) {
  if (auto* button = dynamic_cast<wxButton*>(w); button && wxStripMenuCodes(button->GetLabel()) == label) out.push_back(button);
  for (wxWindow* child : w->GetChildren()) ButtonsLabelled(child, label, out);
}

// Dialogs opened by a button of another dialog: the walk presses the button once the outer dialog's fields are done,
// walks the inner dialog in its own loop, then goes on with the outer one.
struct InnerDialog {
  const char* outer;   // the outer dialog's class
  const char* title;   // the outer dialog's title where its class serves several modes, else null
  const char* button;  // the button's label, without its mnemonic
  size_t nth;          // which of the buttons with that label, counted from 0
};
const InnerDialog kInnerDialogs[] = {
    {"WxSelectPadDlg", nullptr, "New", 0},
    {"WxSelectPadDlg", nullptr, "Edit", 0},
    // The design sheet: the Display page's set, then the Output page's job list and sheet list.
    {"DesignConfigDlg", nullptr, "Add", 0},
    {"DesignConfigDlg", nullptr, "Add", 1},
    {"DesignConfigDlg", nullptr, "Add", 2},
    // The shape library (not the Get Shape browser, whose buttons are off): a new group's name, a new shape.
    {"WxEditShapeLibDlg", "Shape Library", "New...", 0},
    {"WxEditShapeLibDlg", "Shape Library", "New...", 1},
};

// Every dialog: the first key typed once it is up must go into one of its fields; each of its fields must be marked,
// as free text or as a value; each value field is given texts no reader of ours takes, each spin field texts that are
// no integer of its range, and OK must refuse every one with a message, keep it as typed and stay open.
class TypedFieldsWalk : public wxModalDialogHook {
 public:
  explicit TypedFieldsWalk(const ScriptedShell& shell) : shell_(shell) { Register(); }
  ~TypedFieldsWalk() override { Unregister(); }
  std::vector<std::string> unmarked, taken, silent, rewritten, wrongKind, unreached, firstKeyLost, spinsOfTheToolkit,
      unfocused, blankPressedButton;
  std::set<std::string> walked;
  // The dialog classes walked: each dialog's own and those it derives from, as the program enters them.
  std::set<std::string> classes;
  // Dialogs of a class of ours that the program never entered.
  std::set<std::string> unentered;
  int valueFields = 0, spinFields = 0, firstKeys = 0, firstBlanks = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (IsToolkitDialog(dialog)) {
      if (dynamic_cast<wxMessageDialogBase*>(dialog)) ++toolkitMessages_;
      return wxID_CANCEL;
    }
    wxTheApp->CallAfter([this, dialog] { Play(*dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  size_t Messages() const { return shell_.messages.size() + static_cast<size_t>(toolkitMessages_); }

  // The first key typed once the dialog is up, through the display: it must go into a field, not to a button.
  void FirstKey(wxDialog& dialog, const std::string& title) {
    std::vector<wxWindow*> fields;
    ValueFields(&dialog, fields);
    if (fields.empty()) {
      FirstBlank(dialog, title);
      return;
    }
    ++firstKeys;
    KeysIntoDialog(dialog);
    wxUIActionSimulator input;
    // A combo box typed into loses its chosen item: each is given back as it was, item and text.
    std::vector<wxString> before;
    std::vector<int> chosen;
    for (wxWindow* field : fields) {
      before.push_back(ValueOf(field));
      auto* combo = dynamic_cast<wxComboBox*>(field);
      chosen.push_back(combo ? combo->GetSelection() : wxNOT_FOUND);
    }
    const std::string focus = Described(wxWindow::FindFocus());
    input.Char('7');
    const auto changed = [&] {
      for (size_t i = 0; i < fields.size(); ++i)
        if (ValueOf(fields[i]) != before[i]) return true;
      return false;
    };
    if (!RunEventsUntil(changed, 3000)) firstKeyLost.push_back(title + " (the keys are with " + focus + ")");
    RunEventsUntilQuiet();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (ValueOf(fields[i]) == before[i]) continue;
      SetValueOf(fields[i], before[i]);
      if (chosen[i] != wxNOT_FOUND) dynamic_cast<wxComboBox*>(fields[i])->SetSelection(chosen[i]);
    }
  }

  // The server gives the keys to the window under the pointer.
  static void KeysIntoDialog(wxDialog& dialog) {
    wxUIActionSimulator().MouseMove(dialog.GetScreenPosition() + wxPoint(2, 2));
    RunEventsUntil([&dialog] {
      const wxWindow* focus = wxWindow::FindFocus();
      return focus && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == &dialog;
    }, 5000);
  }

  // A dialog without a field to type in, whose first control is no button (a check box, a list): once it is up the
  // keys are in such a control, never on a button, where the first blank typed would press it.
  void FirstBlank(wxDialog& dialog, const std::string& title) {
    if (!FirstControlButNoButton(dialog)) return;
    ++firstBlanks;
    KeysIntoDialog(dialog);
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || dynamic_cast<wxAnyButton*>(focus)) blankPressedButton.push_back(title + " (the keys are with " + Described(focus) + ")");
  }

  void Play(wxDialog& dialog) {
    const std::string title = dialog.GetTitle().utf8_string();
    bool entered = false;
    for (const DialogClass& c : DialogClasses()) {
      if (c.holds(dialog)) classes.insert(c.name);
      entered = entered || *c.type == typeid(dialog);
    }
    // A class of ours, not the toolkit's own as it is used as it stands: the toolkit knows it by its base's name.
    const bool ours = ClassOf(dialog) != wxString(dialog.GetClassInfo()->GetClassName()).utf8_string();
    if (ours && !entered) unentered.insert(ClassOf(dialog) + " \"" + title + "\"");
    FirstKey(dialog, title);
    if (!dialog.IsModal()) return;
    const bool hasOk = dialog.FindWindow(dialog.GetAffirmativeId()) != nullptr;
    // Each page of a sheet in turn: the fields of a hidden page are read on OK all the same.
    std::vector<wxBookCtrlBase*> books;
    Books(&dialog, books);
    std::vector<std::pair<wxBookCtrlBase*, size_t>> pages = {{nullptr, 0}};
    for (wxBookCtrlBase* book : books)
      for (size_t page = 0; page < book->GetPageCount(); ++page) pages.emplace_back(book, page);
    std::set<wxWindow*> done;
    for (const auto& [book, page] : pages) {
      if (!dialog.IsModal()) return;
      if (book) {
        book->SetSelection(page);
        RunEventsUntilQuiet();
      }
      std::vector<wxWindow*> fields;
      ValueFields(&dialog, fields);
      const std::string where = book ? title + " page \"" + book->GetPageText(page).utf8_string() + "\"" : title;
      for (size_t i = 0; i < fields.size(); ++i) {
        if (!done.insert(fields[i]).second) continue;
        walked.insert(title);
        if (!TryField(dialog, *fields[i], where + " #" + std::to_string(i), hasOk)) return;
      }
    }
    for (const InnerDialog& inner : kInnerDialogs) {
      if (ClassOf(dialog) != inner.outer || (inner.title && title != inner.title) || !dialog.IsModal()) continue;
      std::vector<wxButton*> buttons;
      ButtonsLabelled(&dialog, inner.button, buttons);
      wxButton* button = inner.nth < buttons.size() ? buttons[inner.nth] : nullptr;
      if (!button || !button->IsEnabled()) {
        unreached.push_back(title + " has no button " + inner.button + " #" + std::to_string(inner.nth));
        continue;
      }
      wxCommandEvent press(wxEVT_BUTTON, button->GetId());
      press.SetEventObject(button);
      button->ProcessWindowEvent(press);
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  }

  // OK pressed on a text typed into a field. Nothing when the dialog took the text and ended (noted in taken); else
  // what the refusal said: the program's message, "(a toolkit message)", or "" for none (noted in silent).
  std::optional<std::string> PressOkOn(wxDialog& dialog, const std::string& where, const std::string& text) {
    const size_t messages = Messages(), ours = shell_.messages.size();
    PressOk(dialog);
    if (!dialog.IsModal()) {
      taken.push_back(where + " took '" + text + "'");
      return std::nullopt;
    }
    if (Messages() == messages) {
      silent.push_back(where + " '" + text + "'");
      return std::string();
    }
    return shell_.messages.size() > ours ? shell_.messages.back().text : "(a toolkit message)";
  }

  // False when OK took a bad text and ended the dialog.
  // A spin field is given what a user may type into it: no number, a number that is no integer, nothing, and numbers
  // just out of its range; OK must refuse each with a message, keep it as typed and leave the keys in the field.
  bool TrySpin(wxDialog& dialog, wxSpinCtrl& plain, const std::string& where, bool hasOk) {
    auto* spin = dynamic_cast<IntegerSpin*>(&plain);
    if (!spin) {
      spinsOfTheToolkit.push_back(where);
      return true;
    }
    ++spinFields;
    if (!hasOk) return true;
    const wxString before = spin->Text();
    const std::string above = std::to_string(int64_t{spin->GetMax()} + 1), below = std::to_string(int64_t{spin->GetMin()} - 1);
    for (const std::string& text : {std::string("abc"), std::string("1e3"), std::string(), std::string("2.5"), above, below}) {
      spin->SetText(wxString::FromUTF8(text));
      const std::optional<std::string> said = PressOkOn(dialog, where, text);
      if (!said) return false;
      const bool number = text == above || text == below;
      // A text that is no integer is named with the field it was typed into.
      const std::string noInteger = ": \"" + text + "\" is not a whole number. Enter an integer.";
      if (number ? said->find(" must lie between ") == std::string::npos
                 : !said->ends_with(noInteger) || said->size() == noInteger.size())
        wrongKind.push_back(where + " '" + text + "': " + *said);
      if (spin->Text() != wxString::FromUTF8(text))
        rewritten.push_back(where + " '" + text + "' -> '" + spin->Text().utf8_string() + "'");
      if (wxWindow::FindFocus() != spin) unfocused.push_back(where + " '" + text + "': " + Described(wxWindow::FindFocus()));
    }
    spin->SetText(before);
    return true;
  }

  bool TryField(wxDialog& dialog, wxWindow& field, const std::string& at, bool hasOk) {
    const std::string where = at + " \"" + ValueOf(&field).utf8_string() + "\"";
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(&field)) return TrySpin(dialog, *spin, where, hasOk);
    const FieldKind kind = FieldKindOf(&field);
    if (kind == FieldKind::kUnmarked) unmarked.push_back(where);
    if (kind != FieldKind::kLength && kind != FieldKind::kNumber) return true;
    ++valueFields;
    if (!hasOk) return true;
    // "1e12" and "1e400" are lengths, too large for any field; the others are no length at all.
    std::vector<const char*> bad = {"abc", "0,5", "2 cm", "1e12", "1e400"};
    if (kind == FieldKind::kNumber) bad.insert(bad.end(), {"100 mils", "5 mm"});
    const wxString before = ValueOf(&field);
    for (const char* text : bad) {
      SetValueOf(&field, text);
      const std::optional<std::string> refusal = PressOkOn(dialog, where, text);
      if (!refusal) return false;
      // A field says a text is no length or no number, and gives its range only for a value out of it.
      if (!refusal->empty()) {
        const std::string& said = *refusal;
        const bool value = std::string_view(text).starts_with("1e");
        const std::string quoted = ": \"" + std::string(text) + "\" is not a ";
        // A field bound to an integer names each text that is none, "1e12" too; a length with a comma is told
        // which mark goes before the decimals.
        const bool comma = std::string_view(text).find(',') != std::string_view::npos;
        const bool right = kind == FieldKind::kNumber && said.ends_with(quoted + "whole number. Enter an integer.")
                               ? true
                           : value ? said.find(" must lie ") != std::string::npos
                           : kind == FieldKind::kLength
                               ? said.ends_with(quoted + "length. " + (comma ? kLengthCommaHint : kLengthHint))
                               : said.find(quoted) != std::string::npos;
        if (!right) wrongKind.push_back(where + " '" + text + "': " + said);
      }
      if (ValueOf(&field) != text) rewritten.push_back(where + " '" + text + "' -> '" + ValueOf(&field).utf8_string() + "'");
    }
    SetValueOf(&field, before);
    return true;
  }

  const ScriptedShell& shell_;
  int toolkitMessages_ = 0;
};

// Dialogs the walk leaves, and why.
const std::set<std::string> kNotWalked = {
    "WxProgressDlg",  // a long job's progress: no field, and it runs no loop of its own
    // Table windows stay open beside the design, outside any modal loop: grids, no one-line field.
    "CCompTableDlg", "CLayerTableDlg", "CLibraryTableDlg", "CNetlistTableDlg", "CPadstackTableDlg", "CShapeTableDlg",
    "askForUpdate",  // asked only after a version check, which needs the network
    // Made by no command, tool or button: the coil tool asks with its own "Create Coil" dialog (walked below).
    "WxPlaceCoilDlg",
    "LongMessageDlg",  // a message box too tall for the screen: no field (WxShellTest shows one)
};

std::vector<std::pair<std::string, std::function<void()>>> EveryDialogTest::OtherOpeners() {
  return {
      {"SetBorderSizeDlg", [this] { SetBorderSizeDlg(frame_, 1000000).ShowModal(); }},
      // Edit Netgroups, as the board's context menu gives it: to the router, as its command is in no menu bar. It is
      // offered on a design with nets.
      {"EditNetGroupsDlg",
       [this] {
         PrepareFor("EditNetGroupsDlg");
         ASSERT_TRUE(router_.Send(NetCommands::kDefineNetGroups));
       }},
      {"InputRectangleDlg",
       [this] {
         InputRectangleData data;
         data.x = data.y = "0";
         data.width = data.height = "1";
         InputRectangleDlg(frame_, data).ShowModal();
       }},
      {"PositionDlg", [this] { PositionDlg(frame_, PositionRequest{1, "Position", 0, 0, 0, 0}).ShowModal(); }},
      // A placed part's own dialogs, as its context menu and a double click open them.
      {"WxComponentPropertiesDlg",
       [this] {
         doc_->GetComponentArray().SetCurComp(0);
         RunComponentProperties(frame_, *doc_, {});
       }},
      {"WxCompSetPosDlg",
       [this] {
         doc_->GetComponentArray().SetCurComp(0);
         RunCompSetPosition(frame_, *doc_, {});
       }},
      {"WxCompMoveCircularDlg", [this] { RunMoveArrayCircular(frame_, *doc_, {}); }},
      // The Pens dialog's Add New Width and Change Width.
      {"PenWidthDlg",
       [this] {
         CPenDlg model(*doc_, true, {});
         PenWidthDlg(frame_, "Edit Pen width", "0.25 mm", model).ShowModal();
       }},
      // Copy Rectangular Array on a selection.
      {"WxCopySelectedDlg",
       [this] {
         doc_->SelectAll(true);
         ASSERT_GT(doc_->GetSelCount(), 0);
         Command(ID_EDIT_COPY_ARRAY);
         doc_->SelectAll(false);
       }},
      // The netlist table's pop-up "Find and Replace..." on the current width column.
      {"CNetListTableSelectDlg",
       [this] {
         Command(ID_NETLIST_TABLE);
         CNetlistTableDlg* table = nullptr;
         for (wxWindow* top : wxTopLevelWindows)
           if (auto* t = dynamic_cast<CNetlistTableDlg*>(top); t && !t->IsBeingDeleted()) table = t;
         ASSERT_NE(table, nullptr);
         ASSERT_GT(table->Grid()->GetNumberRows(), 0);
         table->Grid()->FindAndReplace(CNetlistTable::kColCurrentWidth, 0);
         table->Close(true);
       }},
      // The text tool: a click places a new text and asks for it; the line tool's coils likewise, on a
      // layer of lines.
      {"WxTextDlg", [this] { ClickWithTool(ID_BOARD_PLACE_TEXT, 1); }},
      {"Create Coil", [this] { ClickWithTool(ID_LINES_ADD_COILS, 21); }},
  };
}

// Every dialog of the program: those the menus of an open design reach, those their buttons open, and (from the
// table below) those a tool, a click, a context menu or a file chosen opens. The first key typed goes into a field;
// each of its one-line fields must be marked; each value and spin field, on every page, is given texts no reader of
// ours takes, and OK must refuse every one.
TEST_F(EveryDialogTest, EveryValueFieldOfEveryDialogRefusesWhatNoReaderTakes) {
  UseProgramDialogs();
  TypedFieldsWalk walk(shell_);
  OpenDesign(Design());
  for (const unsigned id : MenuCommands()) {
    SCOPED_TRACE("command " + std::to_string(id));
    if (frame_->GetActiveDesignWindow() == nullptr) OpenDesign(Design());
    Command(id);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
  }
  if (frame_->GetActiveDesignWindow() == nullptr) OpenDesign(Design());
  for (const auto& [name, open] : OtherOpeners()) {
    SCOPED_TRACE(name);
    open();
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
  }
  const auto list = [](const auto& v) { return ::testing::PrintToString(v); };
  EXPECT_TRUE(walk.unmarked.empty()) << "fields made without a mark: " << list(walk.unmarked);
  EXPECT_TRUE(walk.taken.empty()) << list(walk.taken);
  EXPECT_TRUE(walk.silent.empty()) << "refused without a word: " << list(walk.silent);
  EXPECT_TRUE(walk.rewritten.empty()) << "not kept as typed: " << list(walk.rewritten);
  EXPECT_TRUE(walk.wrongKind.empty()) << "the message does not say what is wrong: " << list(walk.wrongKind);
  EXPECT_TRUE(walk.unreached.empty()) << list(walk.unreached);
  EXPECT_TRUE(walk.firstKeyLost.empty()) << "the first key typed went into no field: " << list(walk.firstKeyLost);
  EXPECT_TRUE(walk.spinsOfTheToolkit.empty()) << "spin fields that rewrite what is typed: " << list(walk.spinsOfTheToolkit);
  EXPECT_TRUE(walk.unfocused.empty()) << "a refused spin field lost the keys: " << list(walk.unfocused);
  EXPECT_GT(walk.spinFields, 0);
  EXPECT_GT(walk.firstKeys, 0);
  EXPECT_TRUE(walk.blankPressedButton.empty()) << "the keys start on a button, which the first blank typed presses: " << list(walk.blankPressedButton);
  EXPECT_GT(walk.firstBlanks, 0);
  for (const char* title : {"Set Grid", "Import Layermap", "Add new Padstack", "Edit Padstack", "Create Coil"})
    EXPECT_TRUE(walk.walked.count(title)) << title << " was not walked";
  // Every dialog class compiled in, as the program lists them: a class that is walked neither itself nor through a
  // class derived from it is reached by nothing here.
  std::vector<std::string> missed;
  std::set<std::string> entered;
  for (const DialogClass& c : DialogClasses()) {
    entered.insert(c.name);
    if (!walk.classes.count(c.name) && !kNotWalked.count(c.name)) missed.push_back(c.name);
  }
  EXPECT_TRUE(missed.empty()) << "dialog classes no menu, button or opener of the table reaches: " << list(missed);
  EXPECT_TRUE(walk.unentered.empty()) << "dialogs whose class the program does not list (KYRAX_DIALOG_CLASS beside "
                                          "its constructor): "
                                       << list(walk.unentered);
  for (const std::string& name : kNotWalked)
    EXPECT_TRUE(entered.count(name)) << name << " is left out of the walk but is no dialog class of the program";
  EXPECT_GT(walk.valueFields, 0);
  RecordProperty("walked", list(walk.walked));
  RecordProperty("classes", list(walk.classes));
}

// The controls of a dialog the user can change, on every page, in the order of its windows: boxes, choices, lists,
// one-line fields and spin fields.
void Changeable(wxWindow* w, std::vector<wxWindow*>& out) {
  for (wxWindow* child : w->GetChildren()) {
    if (dynamic_cast<wxDialog*>(child)) continue;
    const bool control =
        dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxRadioBox*>(child) ||
        dynamic_cast<wxChoice*>(child) || dynamic_cast<wxListBox*>(child) || dynamic_cast<wxSpinCtrl*>(child) ||
        dynamic_cast<wxComboCtrl*>(child) ||
        (dynamic_cast<wxTextCtrl*>(child) && !child->HasFlag(wxTE_MULTILINE) && !child->HasFlag(wxTE_READONLY));
    if (control)
      out.push_back(child);
    else
      Changeable(child, out);
  }
}

// A value typed in as another the field takes: its last digit another digit; free text one letter longer.
wxString Retyped(wxWindow* field, const wxString& text) {
  const FieldKind kind = FieldKindOf(field);
  if (kind == FieldKind::kLength || kind == FieldKind::kNumber) {
    wxString changed = text;
    for (size_t i = changed.size(); i-- > 0;) {
      const wxUniChar c = changed[i];
      if (c >= '0' && c <= '9') {
        changed[i] = c == '9' ? wxUniChar('1') : wxUniChar(static_cast<char>(c.GetValue() + 1));
        return changed;
      }
    }
    return "1";
  }
  return text + "A";
}

// Another item chosen, as a click chooses it; false where there is no other.
template <class Control>
bool ChooseAnother(Control* control) {
  if (control->GetCount() < 2) return false;
  ChooseItem(control, control->GetSelection() == 0 ? 1 : 0);
  return true;
}

// The control changed as the user changes it: a box flipped, a button chosen, another item chosen, a field typed in.
// False where the control offers nothing else (a chosen button, a list of one).
bool ChangeControl(wxWindow* w) {
  if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
    ClickBox(box);
    return true;
  }
  if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
    if (radio->GetValue()) return false;
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    click.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(click);
    return true;
  }
  if (auto* radios = dynamic_cast<wxRadioBox*>(w)) {
    if (radios->GetCount() < 2) return false;
    const int other = radios->GetSelection() == 0 ? 1 : 0;
    radios->SetSelection(other);
    wxCommandEvent click(wxEVT_RADIOBOX, radios->GetId());
    click.SetEventObject(radios);
    click.SetInt(other);
    radios->GetEventHandler()->ProcessEvent(click);
    return true;
  }
  if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
    if (combo->HasFlag(wxCB_READONLY) || combo->GetCount() > 1) return ChooseAnother(combo);
    combo->SetValue(Retyped(combo, combo->GetValue()));
    return true;
  }
  if (auto* choice = dynamic_cast<wxChoice*>(w)) return ChooseAnother(choice);
  if (auto* list = dynamic_cast<wxListBox*>(w)) return ChooseAnother(list);
  if (auto* spin = dynamic_cast<IntegerSpin*>(w)) {
    const int value = spin->GetValue() < spin->GetMax() ? spin->GetValue() + 1 : spin->GetValue() - 1;
    spin->SetText(wxString::Format("%d", value));
    return true;
  }
  if (auto* plain = dynamic_cast<wxSpinCtrl*>(w)) {
    plain->SetValue(plain->GetValue() < plain->GetMax() ? plain->GetValue() + 1 : plain->GetValue() - 1);
    wxSpinEvent e(wxEVT_SPINCTRL, plain->GetId());
    e.SetEventObject(plain);
    e.SetPosition(plain->GetValue());
    plain->GetEventHandler()->ProcessEvent(e);
    return true;
  }
  if (auto* drawn = dynamic_cast<wxComboCtrl*>(w)) {
    if (drawn->HasFlag(wxCB_READONLY)) return false;
    drawn->SetValue(Retyped(drawn, drawn->GetValue()));
    return true;
  }
  if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
    text->SetValue(Retyped(text, text->GetValue()));
    return true;
  }
  return false;
}

// The first dialog of ours each run opens: counted, or one of its controls changed (its page shown first) and OK
// pressed, inside its own loop; a dialog that refuses OK is cancelled. Every other dialog is cancelled.
class ControlInTurn : public wxModalDialogHook {
 public:
  ControlInTurn() { Register(); }
  ~ControlInTurn() override { Unregister(); }
  // Which control the next run changes; -1 to only count them.
  int target = -1;
  // What the run met: the dialog's name and its controls, whether the control was changed, OK taken.
  std::string dialog;
  int controls = 0;
  bool played = false, changed = false, taken = false;
  std::string control;
  void NextRun(int k) {
    target = k;
    dialog.clear();
    control.clear();
    controls = 0;
    played = changed = taken = false;
  }

 protected:
  int Enter(wxDialog* d) override {
    if (IsToolkitDialog(d) || played) return wxID_CANCEL;
    played = true;
    wxTheApp->CallAfter([this, d] { Play(*d); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  void Play(wxDialog& d) {
    if (!d.IsModal()) return;
    dialog = ClassOf(d) + " \"" + d.GetTitle().utf8_string() + "\"";
    std::vector<wxWindow*> all;
    Changeable(&d, all);
    controls = static_cast<int>(all.size());
    if (target < 0 || target >= controls) {
      d.EndModal(wxID_CANCEL);
      return;
    }
    wxWindow* w = all[static_cast<size_t>(target)];
    control = Described(w) + " #" + std::to_string(target);
    // The page that holds it, in front.
    for (wxWindow* page = w; page && page != &d; page = page->GetParent())
      if (auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
        const int at = book->FindPage(page);
        if (at != wxNOT_FOUND && book->GetSelection() != at) book->SetSelection(static_cast<size_t>(at));
      }
    if (w->IsEnabled() && RunEventsUntil([w] { return w->IsShownOnScreen(); }, 1000)) changed = ChangeControl(w);
    if (d.IsModal()) PressOk(d);
    taken = !d.IsModal();
    if (d.IsModal()) d.EndModal(wxID_CANCEL);
  }
};

// Dialogs whose OK tells the mark wrong today, by class, with what goes wrong.
const std::map<std::string, const char*> kMarkFaults = {};

// At most this many of a dialog's controls are changed in one run, spread over them from a seed of the run's own.
constexpr int kControlsPerRun = 6;

// Every dialog the menus and the openers above reach, its controls changed in turn and OK pressed: nothing fails, and
// the design is marked changed exactly when it changed (a dialog's OK that changed nothing leaves no mark).
TEST_F(EveryDialogTest, EachControlOfEveryDialogChangedThenOkKeepsTheMarkHonest) {
  UseProgramDialogs();
  ControlInTurn walk;
  const uint32_t seed = WalkSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (KYRAX_WALK_SEED=" + std::to_string(seed) + " walks it again)");
  RecordProperty("seed", std::to_string(seed));
  const std::string faultText = "could not be completed";
  std::vector<std::string> faults, markedUnchanged, changedUnmarked;
  std::set<std::string> dialogs;
  int runs = 0, changes = 0;
  const auto fresh = [this] {
    for (CDesignWindow* w : frame_->GetDesignWindows()) {
      w->GetDocument()->MarkSaved();
      w->Close(true);
    }
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
    std::filesystem::copy_file(kCurrentDesign, Design(), std::filesystem::copy_options::overwrite_existing);
    OpenDesign(Design());
  };
  // One run: the opener given with the walk's target; false when it opened no dialog of ours.
  const auto run = [&](const std::string& what, const std::function<void()>& open, int k) {
    if (frame_->GetActiveDesignWindow() == nullptr || frame_->GetActiveDesignWindow()->GetDocument() != doc_) fresh();
    PrepareFor(what);
    doc_->MarkSaved();
    CKyraxDoc* doc = doc_;
    const CUndo before(0xFFFF, *doc_);
    const uint64_t saves = doc_->GetSaveCount();
    const size_t said = shell_.messages.size();
    walk.NextRun(k);
    open();
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    ++runs;
    for (size_t m = said; m < shell_.messages.size(); ++m)
      if (shell_.messages[m].text.find(faultText) != std::string::npos)
        faults.push_back(what + " " + walk.dialog + " " + walk.control + ": " + shell_.messages[m].text);
    if (!walk.dialog.empty()) dialogs.insert(walk.dialog);
    changes += walk.changed ? 1 : 0;
    const bool same = frame_->GetActiveDesignWindow() && doc_ == doc &&
                      frame_->GetActiveDesignWindow()->GetDocument() == doc;
    if (same && k >= 0) {
      const std::string where = what + " " + walk.dialog + " " + walk.control + (walk.taken ? "" : " (OK refused)");
      const bool designSame = before.SameDesign(*doc_);
      if (designSame && before.SameView(*doc_) && doc_->IsModified()) markedUnchanged.push_back(where);
      if (!designSame && !doc_->IsModified() && doc_->GetSaveCount() == saves) changedUnmarked.push_back(where);
      if (!designSame || !before.SameView(*doc_) || doc_->IsModified()) fresh();
    } else if (!same) {
      fresh();
    }
    return !walk.dialog.empty();
  };
  OpenDesign(Design());
  std::vector<std::pair<std::string, std::function<void()>>> openers;
  for (const unsigned id : MenuCommands()) openers.emplace_back("command " + std::to_string(id), [this, id] { Command(id); });
  for (auto& opener : OtherOpeners()) openers.push_back(std::move(opener));
  wxStopWatch watch;
  for (const auto& [what, open] : openers) {
    SCOPED_TRACE(what);
    if (!run(what, open, -1)) continue;
    const int controls = walk.controls;
    // Every control of a small dialog; of a larger one every stride-th, from an offset the seed gives.
    const int stride = (controls + kControlsPerRun - 1) / kControlsPerRun;
    const int offset = stride > 1 ? static_cast<int>((seed + std::hash<std::string>{}(what)) % static_cast<uint32_t>(stride)) : 0;
    for (int k = offset; k < controls; k += stride) {
      run(what, open, k);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  const auto list = [](const auto& v) { return ::testing::PrintToString(v); };
  EXPECT_TRUE(faults.empty()) << list(faults);
  // The known faults are told apart by the dialog's class, which starts each entry after the opener.
  std::set<std::string> known;
  const auto unknown = [&known](std::vector<std::string> found) {
    std::vector<std::string> left;
    for (const std::string& f : found) {
      bool isKnown = false;
      for (const auto& [cls, why] : kMarkFaults)
        if (f.find(" " + cls + " \"") != std::string::npos) {
          known.insert(cls);
          isKnown = true;
        }
      if (!isKnown) left.push_back(f);
    }
    return left;
  };
  EXPECT_TRUE(unknown(markedUnchanged).empty()) << "OK changed nothing and marked the design: " << list(unknown(markedUnchanged));
  EXPECT_TRUE(unknown(changedUnmarked).empty()) << "OK changed the design and left it unmarked: " << list(unknown(changedUnmarked));
  // A run changes only some controls of a large dialog: a known fault not met is noted, not failed.
  std::vector<std::string> notMet;
  for (const auto& [cls, why] : kMarkFaults)
    if (!known.count(cls)) notMet.push_back(cls);
  RecordProperty("known faults not met", list(notMet));
  EXPECT_GT(dialogs.size(), 40u) << list(dialogs);
  EXPECT_GT(changes, 100);
  RecordProperty("runs", runs);
  RecordProperty("ms", static_cast<int>(watch.Time()));
  RecordProperty("dialogs", list(dialogs));
}

// "Set border size" comes from the plane tool, not a menu: a border typed and ended with Enter is taken.
TEST(SetBorderSizeEnterTest, FitsItsTitleAndEndsWithEnter) {
  SetBorderSizeDlg dlg(nullptr, 1000000);
  dlg.Combo()->SetValue("0.5");
  OkPresses presses(dlg);
  const int end = RunDriven(dlg, [&] {
    ExpectTitleFits(dlg);
    TypeAndPressEnter(dlg, *dlg.Combo());
  });
  EXPECT_EQ(presses.count, 1);
  EXPECT_EQ(end, wxID_OK);
  EXPECT_EQ(dlg.Result(end == wxID_OK), MmToUnits(0.5));
}

// A dialog opened from a field of another (the keys still in that field) starts with the keys in its own first field,
// though its button comes first and nothing of its own asks for them.
TEST(FirstFieldTest, ADialogOpenedFromAFieldStartsInItsOwnFirstField) {
  wxDialog outer(nullptr, wxID_ANY, "Outer");
  auto* outerField = new wxTextCtrl(&outer, wxID_ANY);
  outer.SetSizerAndFit(new wxBoxSizer(wxVERTICAL));
  outer.GetSizer()->Add(outerField);
  outer.Fit();
  // Told while the inner dialog stands: its windows are gone once it closes.
  bool inFirstField = false;
  std::string focus;
  RunDriven(outer, [&] {
    // The server gives the keys to the window under the pointer.
    wxUIActionSimulator().MouseMove(outerField->GetScreenPosition() + wxPoint(4, 4));
    outerField->SetFocus();
    RunEventsUntil([&] { return wxWindow::FindFocus() == outerField; }, 5000);
    EXPECT_EQ(wxWindow::FindFocus(), outerField);
    wxDialog inner(&outer, wxID_ANY, "Inner");
    auto* row = new wxBoxSizer(wxVERTICAL);
    row->Add(new wxButton(&inner, wxID_OK, "OK"));
    auto* innerField = new wxTextCtrl(&inner, wxID_ANY);
    row->Add(innerField);
    inner.SetSizerAndFit(row);
    RunDriven(inner, [&] {
      RunEventsUntil([&] { return wxWindow::FindFocus() == innerField; }, 3000);
      inFirstField = wxWindow::FindFocus() == innerField;
      focus = Described(wxWindow::FindFocus());
      inner.EndModal(wxID_CANCEL);
    });
    outer.EndModal(wxID_CANCEL);
  });
  EXPECT_TRUE(inFirstField) << focus;
}

}  // namespace every_dialog_test
