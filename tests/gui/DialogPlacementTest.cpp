// Where each modal dialog opens: over the window the user was in (the newest modal dialog on the screen, else the
// main window), transient for it, so that the window manager keeps it above that window and hands the focus back to
// it, and centred on it at the size it shows with.
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/print.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FrameFixture.h"
#include "MenuDialogWalk.h"
#include "platform/wx/WxShell.h"
#include "ui/DesignFiles.h"
#include "ui/NewDesignDlg.h"
#include "ui/ShapeLibDlgs.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/wx/WxShell.h"

namespace dialog_placement_test {

// The GTK window a window is transient for, and its title.
std::pair<void*, std::string> TransientFor(void* widget) {
  if (!widget) return {nullptr, ""};
  GObject* parent = nullptr;
  g_object_get(G_OBJECT(widget), "transient-for", &parent, nullptr);
  if (!parent) return {nullptr, ""};
  gchar* title = nullptr;
  g_object_get(parent, "title", &title, nullptr);
  std::string text = title ? title : "";
  g_free(title);
  g_object_unref(parent);
  return {parent, text};
}

void Descendants(wxWindow* w, std::vector<wxWindow*>& out) {
  for (wxWindow* child : w->GetChildren()) {
    out.push_back(child);
    Descendants(child, out);
  }
}

// The window's frame as the X server has it, the manager's borders included.
wxRect FrameOnScreen(void* widget) {
  struct Rectangle {
    int x, y, width, height;
  };
  using GetWindow = void* (*)(void*);
  using FrameExtents = void (*)(void*, Rectangle*);
  static const auto window = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto extents = reinterpret_cast<FrameExtents>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
  void* gdk = widget && window ? window(widget) : nullptr;
  if (!gdk || !extents) return wxRect();
  Rectangle r{};
  extents(gdk, &r);
  return wxRect(r.x, r.y, r.width, r.height);
}

bool Visible(void* widget) {
  gboolean visible = FALSE;
  if (widget) g_object_get(G_OBJECT(widget), "visible", &visible, nullptr);
  return visible;
}

// Each modal dialog once on the screen: the window it should stand over (the newest dialog of this log on the
// screen, else the main window), the one GTK has it transient for, and how far its centre lies from that window's.
// wx dialogs are then played (play) or cancelled; GTK's own message boxes are answered OK; other toolkit dialogs
// are cancelled unseen.
class PlacementLog : public wxModalDialogHook {
 public:
  struct Seen {
    std::string title, over, transientFor;
    void* overWidget = nullptr;
    void* transientWidget = nullptr;
    wxPoint offset;
    bool measured = false;
  };
  explicit PlacementLog(wxWindow* main) : main_(main) { Register(); }
  ~PlacementLog() override { Unregister(); }
  std::vector<Seen> seen;
  // Plays the user's part in a dialog once it is recorded; returns false to have it cancelled.
  std::function<bool(wxDialog&)> play;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (IsToolkitDialog(dialog) && !box) return wxID_CANCEL;
    wxWindow* over = main_;
    for (const wxWeakRef<wxDialog>& open : open_)
      if (open && open->IsShownOnScreen()) over = open.get();
    open_.emplace_back(dialog);
    wxWeakRef<wxDialog> alive(dialog);
    wxTheApp->CallAfter([this, alive, over, box] {
      if (alive) Look(*alive, over, box != nullptr);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    std::erase_if(open_, [dialog](const wxWeakRef<wxDialog>& d) { return !d || d.get() == dialog; });
  }

 private:
  void Look(wxDialog& dialog, wxWindow* over, bool box) {
    Seen s;
    s.title = dialog.GetTitle().utf8_string();
    s.over = wxDynamicCast(over, wxTopLevelWindow)->GetTitle().utf8_string();
    s.overWidget = over->GetHandle();
    if (box) {
      // GTK's own box runs GTK's loop; its widget exists once it runs.
      RunEventsUntil([&dialog] { return Visible(dialog.GetHandle()); }, 5000);
      std::tie(s.transientWidget, s.transientFor) = TransientFor(dialog.GetHandle());
      seen.push_back(s);
      using Respond = void (*)(void*, int);
      const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
      if (respond && dialog.GetHandle()) respond(dialog.GetHandle(), -5);  // OK
      return;
    }
    RunEventsUntil([&dialog] { return dialog.IsShownOnScreen(); }, 5000);
    RunEventsUntilQuiet();
    // Under a window manager the dialog is mapped before the manager has framed and placed it, and wx keeps the
    // position of the configure events until then: what it says meanwhile is not where the user sees the dialog.
    RunEventsUntil([&dialog] { return FrameOnScreen(dialog.GetHandle()) == dialog.GetRect(); }, 2000);
    std::tie(s.transientWidget, s.transientFor) = TransientFor(dialog.GetHandle());
    const wxRect at = dialog.GetRect(), around = over->GetRect();
    s.offset = (at.GetPosition() + at.GetSize() / 2) - (around.GetPosition() + around.GetSize() / 2);
    s.measured = true;
    seen.push_back(s);
    if (play && play(dialog)) return;
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  }

  wxWindow* main_;
  std::vector<wxWeakRef<wxDialog>> open_;
};

class DialogPlacementTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // File/New as the program answers it, with the program's own dialog.
    newDesign_ = std::make_unique<WxNewDesignDialog>(frame_);
    env_.newDesignDialog = newDesign_.get();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    LoadShapeLibrary(StarterLibrary());
    frame_->m_pShapeLibs->SetGroupPosition(1);
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }
  void ConfigureServices(MainFrameServices& services) override { OpenFilesInDesignWindows(services); }
  // A copy of the test design: the walk saves it and writes reports beside it.
  std::string Design() {
    const std::string path = (temp_.Path() / "walk.PCB").string();
    if (!std::filesystem::exists(path)) std::filesystem::copy_file(kCurrentDesign, path);
    return path;
  }
  static void ExpectPlacedOver(const PlacementLog::Seen& s) {
    SCOPED_TRACE(s.title);
    EXPECT_EQ(s.transientWidget, s.overWidget) << "transient for \"" << s.transientFor << "\", not for \"" << s.over << "\"";
    if (!s.measured) return;
    // Both measured the same way. Under a window manager, borders, and a dialog that grows once shown (the assembly
    // list's corners) moved while the manager still places it, leave up to half a title bar.
    EXPECT_LE(std::abs(s.offset.x), 12) << "off the centre of \"" << s.over << "\"";
    EXPECT_LE(std::abs(s.offset.y), 12) << "off the centre of \"" << s.over << "\"";
  }

  std::unique_ptr<WxNewDesignDialog> newDesign_;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
};

// Every dialog the menus of an open design reach, and Define Net Groups from the board's context menu: each is
// transient for the main window and centred on it, wx's own choice and text dialogs (centred when made, then widened
// for their titles) and those made narrower than their titles included.
TEST_F(DialogPlacementTest, EveryMenuDialogOpensCentredOnTheMainWindow) {
  PlacementLog log(frame_);
  OpenDesign(Design());
  // Windows a command leaves open beside the design (tables, text windows, help): each lies over the main window.
  std::set<wxWindow*> known(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  std::vector<std::string> modelessOff;
  for (const unsigned id : MenuBarCommands(frame_->GetMenuBar(), WalkedByTheDialogWalks)) {
    SCOPED_TRACE("command " + std::to_string(id));
    if (frame_->GetActiveDesignWindow() == nullptr) OpenDesign(Design());
    Command(id);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    for (wxWindow* top : wxTopLevelWindows) {
      if (!known.insert(top).second || !top->IsShown() || top == frame_) continue;
      RunEventsUntil([top] { return FrameOnScreen(top->GetHandle()) == top->GetRect(); }, 2000);
      // Tables step aside from another design's: near the middle of the main window, not merely on it.
      const wxRect main = frame_->GetRect(), at = top->GetRect();
      const wxPoint off = (at.GetPosition() + at.GetSize() / 2) - (main.GetPosition() + main.GetSize() / 2);
      if (std::abs(off.x) > main.width / 8 || std::abs(off.y) > main.height / 8)
        modelessOff.push_back(wxDynamicCast(top, wxTopLevelWindow)->GetTitle().utf8_string());
    }
  }
  EXPECT_TRUE(modelessOff.empty()) << "not over the main window: " << testing::PrintToString(modelessOff);
  if (frame_->GetActiveDesignWindow() == nullptr) OpenDesign(Design());
  board_->RunEditNetGroups(*doc_);
  std::set<std::string> titles;
  for (const PlacementLog::Seen& s : log.seen) {
    titles.insert(s.title);
    ExpectPlacedOver(s);
  }
  for (const char* title : {"Place a Rectangular Array of Pads", "Display Layerset", "Edit Netgroups", "Get Shape",
                            "New PCB Design", "Offset for Assembly List", "Select Default Layer", "Add Net"})
    EXPECT_TRUE(titles.count(title)) << title << " was not reached";
}

// The windows a command opens beside the design that are no dialogs: Print Preview, and the window the program shows
// a text file in (the netlist import's log, where the desktop has no program for text). Each lies over the main
// window, wherever that stands, not at the screen's corner.
TEST_F(DialogPlacementTest, PrintPreviewAndTheLogWindowOpenOverTheMainWindow) {
  // The program's main window, as the program has it (a frame an earlier test left to be deleted may be first).
  wxTheApp->SetTopWindow(frame_);
  OpenDesign(Design());
  frame_->SetSize(260, 180, 900, 640);
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetRect() == wxRect(260, 180, 900, 640); }, 5000));
  RunEventsUntil([this] { return FrameOnScreen(frame_->GetHandle()) == frame_->GetRect(); }, 2000);
  const auto offCentre = [this](wxTopLevelWindow& top) {
    RunEventsUntil([&top] { return top.IsShownOnScreen(); }, 5000);
    RunEventsUntil([&top] { return FrameOnScreen(top.GetHandle()) == top.GetRect(); }, 2000);
    const wxRect main = frame_->GetRect(), at = top.GetRect();
    const wxPoint off = (at.GetPosition() + at.GetSize() / 2) - (main.GetPosition() + main.GetSize() / 2);
    return std::abs(off.x) <= main.width / 8 && std::abs(off.y) <= main.height / 8
               ? std::string()
               : top.GetTitle().utf8_string() + " at " + std::to_string(at.x) + "," + std::to_string(at.y);
  };

  // The design's printer job: a sheet of the top copper.
  auto job = std::make_unique<COutput>();
  job->m_strDevice = "WINDOWS";
  job->m_strName = "Paper";
  auto rec = std::make_unique<COutputRec>();
  rec->m_aLayers.fill(0);
  rec->m_aLayers[0] = 1;
  job->m_aRecords.push_back(std::move(rec));
  doc_->m_pOutputJobs->m_aJobs.push_back(std::move(job));
  doc_->m_pOutputJobs->SetCurJob(doc_->m_pOutputJobs->GetJobCount() - 1);
  std::string preview = "not shown";
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f && !f->IsBeingDeleted()) {
        preview = offCentre(*f);
        f->Close();
      }
  });
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(preview, "");

  const std::string log = (temp_.Path() / "AMP IMPORT NETLIST.TXT").string();
  std::ofstream(log) << "Reading the netlist\nDone\n";
  ASSERT_TRUE(ShowTextInWindow(log));
  wxTopLevelWindow* text = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->GetTitle() == wxString::FromUTF8(log)) text = top;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(offCentre(*text), "");
  text->Close();
}

// Opened from inside a dialog: a box the shell shows (Get Shape's refusal of an empty reference) and a dialog of ours
// (the shape library's name for a new group) stand over that dialog, not over the main window, which the window
// manager would raise over the dialog as they close; and once the box is answered the keys stay in the dialog.
TEST_F(DialogPlacementTest, DialogsOpenedFromADialogStandOverIt) {
  WxShell wxShell;
  Shell::Install(&wxShell);
  PlacementLog log(frame_);
  OpenDesign(Design());
  std::vector<wxString> pressed;
  log.play = [&pressed](wxDialog& dialog) {
    const wxString title = dialog.GetTitle();
    if ((title != "Get Shape" && title != "Shape Library") || !pressed.empty()) return false;
    pressed.push_back(title);
    std::vector<wxWindow*> children;
    Descendants(&dialog, children);
    // Get Shape without a reference: OK refuses it with a box and the browser stays open.
    if (title == "Get Shape")
      for (wxWindow* child : children)
        if (auto* combo = dynamic_cast<wxComboBox*>(child)) combo->SetValue("");
    const wxString label = title == "Get Shape" ? "OK" : "New...";
    for (wxWindow* child : children) {
      auto* button = dynamic_cast<wxButton*>(child);
      if (!button || wxStripMenuCodes(button->GetLabel()) != label) continue;
      wxCommandEvent click(wxEVT_BUTTON, button->GetId());
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
      break;
    }
    // The box answered, the keys are the browser's again, not the board's behind it.
    if (title == "Get Shape") {
      RunEventsUntilQuiet();
      // The manager hands the focus back on its own time: wait until it lands somewhere, then ask where.
      RunEventsUntil([] { return wxWindow::FindFocus() != nullptr; }, 3000);
      wxWindow* focus = wxWindow::FindFocus();
      EXPECT_TRUE(focus && wxGetTopLevelParent(focus) == &dialog)
          << "the keys went to " << (focus ? wxGetTopLevelParent(focus)->GetLabel().utf8_string() : "nowhere");
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    return true;
  };
  Command(ID_COMP_ADD);
  RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
  KeyDown(WXK_ESCAPE);
  pressed.clear();
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
  Shell::Install(shell());
  std::vector<std::string> inner;
  for (const PlacementLog::Seen& s : log.seen) {
    if (s.overWidget == frame_->GetHandle()) continue;
    inner.push_back(s.over + " > " + s.title);
    ExpectPlacedOver(s);
  }
  EXPECT_EQ(inner.size(), 2u) << testing::PrintToString(inner);
}

}  // namespace dialog_placement_test

namespace dialog_placement_test {

// Input Position (the X key on the board) after Components/Replace Shape, its shape chosen or the browser left with
// Escape, and the tool left with Escape: over the main window each time, with the real keys, under a window manager
// too (the suite's run under one).
TEST_F(DialogPlacementTest, InputPositionAfterReplaceShapeOpensOverTheMainWindow) {
  PlacementLog log(frame_);
  OpenDesign(Design());
  frame_->Raise();
  board_->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return board_->HasFocus(); }, 5000));
  int round = 0;
  log.play = [&round](wxDialog& dialog) {
    if (dialog.GetTitle() != "Get Shape") return false;
    auto& browser = static_cast<WxEditShapeLibDlg&>(dialog);
    if (round % 2 == 0) {
      ChooseItem(browser.Groups(), "Through-hole");
      ChooseItem(browser.Shapes(), "DIP-8");
      PressOk(dialog);
    } else {
      wxUIActionSimulator().Char(WXK_ESCAPE);
    }
    return true;
  };
  wxUIActionSimulator keys;
  for (round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const size_t before = log.seen.size();
    Command(ID_COMP_REPLACE_SHAPE);
    RunEventsUntil([] { return OpenModalDialogs() == 0; }, 5000);
    keys.Char(WXK_ESCAPE);
    keys.Char('x');
    ASSERT_TRUE(RunEventsUntil([&] {
      return log.seen.size() >= before + 2 && OpenModalDialogs() == 0;
    }, 10000)) << log.seen.size();
  }
  int inputs = 0;
  for (const PlacementLog::Seen& s : log.seen) {
    if (s.title != "Input Position") continue;
    ++inputs;
    ExpectPlacedOver(s);
  }
  EXPECT_EQ(inputs, 8);
}

}  // namespace dialog_placement_test
