// What GTK complains about while the program's windows come and go: a widget given less room than its smallest
// size ("Negative content width", gtk_box_gadget_distribute criticals), a grab on a window already gone.
#include <glib-object.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "ShotUtil.h"
#include "ShellDialogsTestUtil.h"
#include "ui/AboutDlg.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "platform/wx/WxShell.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include <wx/display.h>
#include <wx/grid.h>
#include "ui/NetlistTableDlg.h"
#include "ui/HelpViewer.h"
#include "ui/MainFrame.h"

namespace gtk_warnings_test {

// GTK logs through GLib's structured log, whose writer a process sets once: this one stays for the rest of the run,
// passes everything on, and records GTK's warnings while a test listens.
std::vector<std::string>* g_listener = nullptr;

std::string FieldText(const GLogField& field) {
  const char* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

GLogWriterOutput RecordingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (g_listener && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) {
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
    }
    // GTK keeps the recent files in the first test's folder, which has gone by then: its complaints about storing
    // them say nothing about the windows.
    const bool recentStore = message.find("recently-used.xbel") != std::string::npos;
    if ((domain == "Gtk" || domain == "Gdk") && !recentStore) g_listener->push_back(domain + ": " + message);
  }
  return g_log_writer_default(level, fields, count, data);
}

// wx sizes a new frame by the borders of the last frame shown unmaximized. With the main window kept maximized it knows
// none, and holds each new frame back until the window manager reports its borders: this puts wx back there.
void ForgetFrameBorders() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "borders");
  frame->GTKUpdateDecorSize(wxTopLevelWindowGTK::DecorSize());
  frame->Destroy();
}

class GtkWarningsTest : public FrameFixture {
 protected:
  // The frame is built and shown while GTK's warnings are recorded.
  void SetUp() override {
    static const bool installed = (g_log_set_writer_func(RecordingWriter, nullptr, nullptr), true);
    (void)installed;
    // What an earlier test left GTK to finish is not this test's: a file dialog cancelled before it showed still
    // reads its folder, and complains of its own views when the answer comes.
    RunEventsUntilQuiet();
    g_listener = &messages_;
    FrameFixture::SetUp();
  }
  void TearDown() override {
    FrameFixture::TearDown();
    g_listener = nullptr;
  }
  // GTK lays out what changed and draws it.
  void Settle() {
    frame_->Update();
    RunEventsUntilQuiet();
  }

  std::vector<std::string> messages_;
};

// Under a window manager (not in a bare X server) the frame's first show is also checked: wx holds a process's first
// window back until it learns the window's borders.
TEST_F(GtkWarningsTest, FrameDesignsAndPanesGiveEveryWidgetItsSmallestSize) {
  Settle();
  OpenDesign();
  Settle();
  // Both panes, each shown for the first time and hidden again.
  for (bool show : {true, false}) {
    window_->ShowLeftPane(show);
    Settle();
    window_->ShowBottomPane(show);
    Settle();
  }
  // A second, new design, opened with both panes, then both designs closed.
  frame_->m_bShowLeftPane = true;
  frame_->m_bShowBottomPane = true;
  AnswerNewDesign("SECOND");
  auto doc = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(doc->OnNewDocument());
  doc->SetTitle();
  Show(std::move(doc));
  ASSERT_EQ(frame_->GetDesignWindows().size(), 2u);
  Settle();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->GetDocument()->MarkSaved();
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  Settle();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// A design named wider than the row of tabs (Save As or the command line take 200 characters) shows its name in
// its tab shortened in the middle: the end stays, and GTK never lays out a tab wider than its row.
TEST_F(GtkWarningsTest, ADesignNameWiderThanTheTabRowIsShortenedInItsTab) {
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/" + std::string(196, 'N') + ".PCB";
  std::filesystem::copy_file(kCurrentDesign, path, std::filesystem::copy_options::overwrite_existing);
  Settle();
  OpenDesign(path);
  frame_->UpdateTitle();
  Settle();
  const wxString tab = window_->GetTitle();
  EXPECT_TRUE(tab.EndsWith(".PCB")) << tab;
  EXPECT_TRUE(tab.StartsWith("NNN")) << tab;
  EXPECT_LT(tab.length(), 200u);
  EXPECT_LE(window_->GetTextExtent(tab).x, frame_->GetClientWindow()->GetClientSize().x);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  std::filesystem::remove(path);
}

TEST_F(GtkWarningsTest, HelpViewerGivesEveryWidgetItsSmallestSize) {
  ShowHelpTopic(nullptr, "Hotkeys");
  ASSERT_TRUE(RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000));
  GetHelpController()->GetFrame()->Update();
  Settle();
  CloseHelp();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// With the main window maximized, as users keep it, wx would hold each new help window back until the window manager
// reports its borders (without a manager nothing is held back and this case passes trivially; the test "gui_wm" runs
// it under one). The page loaded meanwhile was laid out in GTK's 1 x 1 placeholder, with criticals about the toolbar
// and scrollbars once shown. Opened and closed again and again,
// by the keys users press, the window is shown at once and GTK never complains.
TEST_F(GtkWarningsTest, HelpOpenedAndClosedAgainAndAgainIsShownAtOnce) {
  OpenDesign();
  frame_->Maximize();
  Settle();
  wxUIActionSimulator keys;
  struct Way {
    int openModifiers;
    int closeKey;
    int closeModifiers;
  } const ways[] = {{wxMOD_NONE, WXK_ESCAPE, wxMOD_NONE}, {wxMOD_SHIFT, 'W', wxMOD_CONTROL}};
  for (int round = 0; round < 3; ++round) {
    for (const Way& way : ways) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", close key " << way.closeKey);
      board_->SetFocus();
      keys.MouseMove(board_->GetScreenPosition() + wxPoint(board_->GetSize().x / 2, board_->GetSize().y / 2));
      ASSERT_TRUE(RunEventsUntil([this] { return wxWindow::FindFocus() == board_; }, 5000));
      ForgetFrameBorders();
      keys.Char(WXK_F1, way.openModifiers);
      ASSERT_TRUE(RunEventsUntil([] { return GetHelpController() && GetHelpController()->GetFrame(); }, 10000));
      wxHtmlHelpFrame* help = GetHelpController()->GetFrame();
      gboolean visible = FALSE;
      g_object_get(G_OBJECT(help->GetHandle()), "visible", &visible, nullptr);
      EXPECT_TRUE(visible) << "the help window waits to be shown";
      ASSERT_TRUE(RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000));
      Settle();
      help->Raise();
      help->SetFocus();
      // The keys reach the window the window system has made active.
      ASSERT_TRUE(RunEventsUntil([help] {
        wxWindow* focus = wxWindow::FindFocus();
        return help->IsActive() && focus && wxGetTopLevelParent(focus) == help;
      }, 5000));
      keys.Char(way.closeKey, way.closeModifiers);
      ASSERT_TRUE(RunEventsUntil([] { return !GetHelpController() || !GetHelpController()->GetFrame(); }, 10000));
      Settle();
    }
  }
  CloseHelp();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// Help over a modal dialog holds the input in a loop of its own until it is closed.
TEST_F(GtkWarningsTest, HelpOverAModalDialogLetsGoOfTheInputWhenClosed) {
  CAboutDlg about(frame_);
  EXPECT_TRUE(PageOpenedByF1(about).ends_with("/Help About Kyrax.htm"));
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// The help window opened as the user opens it, keys through the display: F1 and Shift+F1 over the board, and F1 in
// a modal dialog, where the help comes up inside the dialog's input grab and its own loop.
TEST_F(GtkWarningsTest, HelpOpenedByRealKeysGivesEveryWidgetItsSmallestSize) {
  OpenDesign();
  Settle();
  wxUIActionSimulator keys;
  const auto focusOn = [&keys](wxWindow& window) {
    window.Raise();
    keys.MouseMove(window.GetScreenPosition() + wxPoint(window.GetSize().x / 2, window.GetSize().y / 2));
    window.SetFocus();
    return RunEventsUntil([&window] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && (focus == &window || window.IsDescendant(focus));
    }, 5000);
  };
  for (int modifiers : {int{wxMOD_NONE}, int{wxMOD_SHIFT}}) {
    SCOPED_TRACE(modifiers);
    ASSERT_TRUE(focusOn(*board_));
    keys.Char(WXK_F1, modifiers);
    ASSERT_TRUE(RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000));
    Settle();
    CloseHelp();
    Settle();
  }
  CAboutDlg about(frame_);
  std::string shown;
  // Closed as the window system closes it, from an event of its own, once its page is shown.
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    shown = ShownHelpPage();
    if (shown.empty()) return;
    closer.Stop();
    if (wxHtmlHelpController* help = GetHelpController(); help && help->GetFrame()) help->GetFrame()->Close(true);
    about.CallAfter([&about] {
      if (about.IsModal()) about.EndModal(wxID_CANCEL);
    });
  });
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (about.IsModal()) about.EndModal(wxID_ABORT);
  });
  const int code = RunDriven(about, [&] {
    if (!focusOn(about)) ADD_FAILURE() << "the dialog took no focus";
    keys.Char(WXK_F1);
    closer.Start(50);
    guard.StartOnce(15000);
  });
  EXPECT_EQ(code, wxID_CANCEL);
  EXPECT_FALSE(shown.empty()) << "F1 opened no help over the dialog";
  CloseHelp();
  Settle();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// A table window's picture, read back once its grid has painted above the frame.
void SaveTableShot(wxTopLevelWindow& window, wxGrid& grid, const std::string& name) {
  const wxImage shot = ShowAndCapture(window, grid.GetGridWindow());
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
}

// Each table window from its menu command: sized to its grid, it shows every row and column without scrolling (these
// tables fit on the screen, though not in the sizes the windows are made with), inside the window, and GTK is given no
// window smaller than its widgets.
TEST_F(GtkWarningsTest, TableWindowsShowEveryRowAndColumn) {
  OpenDesign();
  // Taller and wider than the sizes the windows are made with: more nets, a long layer name, a long part type.
  for (int n = 0; n < 30; ++n) doc_->m_pNets->AddNet("NET" + std::to_string(n));
  ASSERT_TRUE(doc_->GetLayerArray().RenameLayer(3, "3 Ground plane under the power supply on both sides of the board"));
  doc_->m_pComponents->GetComponent(0)->SetType("Precision timer in low power 8 pin dual in line package socketed");
  Settle();
  struct Table {
    unsigned command;
    TableKind kind;
    const char* shot;
    int locked;  // first columns that stay in view when the table scrolls sideways
  };
  const Table tables[] = {{ID_NETLIST_TABLE, TableKind::kNetlist, "table-netlist", 2},
                          {ID_BOARD_LAYER_TABLE, TableKind::kLayer, "table-layer", 0},
                          {ID_COMP_TABLE, TableKind::kComponent, "table-component", 2}};
  for (const Table& table : tables) {
    SCOPED_TRACE(table.shot);
    Command(table.command);
    wxWindow* dlg = window_->GetTableWindows().GetWindow(table.kind);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return dlg->IsShownOnScreen(); }));
    Settle();
    wxGrid* grid = nullptr;
    for (wxWindow* child : dlg->GetChildren())
      if (!grid) grid = dynamic_cast<wxGrid*>(child);
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->GetNumberRows(), 0);
    const int lastRow = grid->GetNumberRows() - 1, lastCol = grid->GetNumberCols() - 1;
    const wxRect client(dlg->ClientToScreen(wxPoint(0, 0)), dlg->GetClientSize());
    EXPECT_TRUE(client.Contains(grid->GetScreenRect())) << "the grid reaches out of its window";
    // A larger font may make a table wider than the screen: then it scrolls to its last column.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    int cellsW = 0, cellsH = grid->GetColLabelSize();
    for (int c = 0; c <= lastCol; ++c) cellsW += grid->GetColSize(c);
    for (int r = 0; r <= lastRow; ++r) cellsH += grid->GetRowSize(r);
    if (cellsW < screen.width * 8 / 10 && cellsH < screen.height * 8 / 10) {
      EXPECT_TRUE(grid->IsVisible(lastRow, lastCol, true)) << "grid " << grid->GetSize().x << "x" << grid->GetSize().y;
      EXPECT_TRUE(grid->IsVisible(lastRow, 0, true));
      EXPECT_TRUE(grid->IsVisible(0, lastCol, true));
      SaveTableShot(*static_cast<wxTopLevelWindow*>(dlg), *grid, table.shot);
    } else {
      grid->MakeCellVisible(lastRow, lastCol);
      EXPECT_TRUE(RunEventsUntil([&] { return grid->IsVisible(lastRow, lastCol, true); }, 3000));
    }
    EXPECT_EQ(grid->GetNumberFrozenCols(), table.locked);
    if (table.locked > 0) {
      // Narrowed to the locked columns and a little more, and scrolled to the last column: the locked ones stay.
      int lockedW = 0;
      for (int c = 0; c < table.locked; ++c) lockedW += grid->GetColSize(c);
      dlg->SetClientSize(lockedW + 120, dlg->GetClientSize().y);
      dlg->Layout();
      grid->MakeCellVisible(0, lastCol);
      EXPECT_TRUE(
          RunEventsUntil([&] { return grid->GetViewStart().x > 0 && grid->IsVisible(0, lastCol, true); }, 3000));
      for (int c = 0; c < table.locked; ++c) EXPECT_TRUE(grid->IsVisible(0, c, true)) << "column " << c;
      wxWindow* kept = grid->GetFrozenColGridWindow();
      ASSERT_NE(kept, nullptr);
      EXPECT_TRUE(kept->IsShownOnScreen());
      EXPECT_EQ(kept->GetSize().x, lockedW);
      SaveTableShot(*static_cast<wxTopLevelWindow*>(dlg), *grid, std::string(table.shot) + "-sideways");
    }
    dlg->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(table.kind) == nullptr; }, 5000));
  }
  // Taller than the screen: the window stays on it, and the grid scrolls to the last row.
  for (int n = 30; n < 100; ++n) doc_->m_pNets->AddNet("NET" + std::to_string(n));
  Command(ID_NETLIST_TABLE);
  auto* netlist = dynamic_cast<CNetlistTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kNetlist));
  ASSERT_NE(netlist, nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return netlist->IsShownOnScreen(); }));
  Settle();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  EXPECT_LE(netlist->GetSize().y, screen.height);
  wxGrid* grid = netlist->Grid();
  const int lastRow = grid->GetNumberRows() - 1;
  EXPECT_FALSE(grid->IsVisible(lastRow, 0, true));
  grid->MakeCellVisible(lastRow, grid->GetNumberCols() - 1);
  EXPECT_TRUE(RunEventsUntil([&] { return grid->IsVisible(lastRow, grid->GetNumberCols() - 1, true); }, 3000));
  SaveTableShot(*netlist, *grid, "table-netlist-scrolled");
  netlist->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(TableKind::kNetlist) == nullptr; }, 5000));
  Settle();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

// The program's own log window, shown after each load as a netlist is loaded again and again: one window, drawn
// each time without a widget given less room than it needs.
TEST_F(GtkWarningsTest, TheLogWindowShownAgainAndAgainGivesEveryWidgetItsSmallestSize) {
  OpenDesign();
  Settle();
  const std::string path = (temp_.Path() / "AMP FORWARD ANNOTATE.TXT").string();
  std::string log = "Forward Annotate Info: AMP.PCB\r\n\r\n";
  for (int load = 0; load < 9; ++load) {
    log += "Component: U" + std::to_string(load + 1) + " DIP-8 NE555, a line long enough to need the scroll bar\r\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << log;
    ASSERT_TRUE(ShowTextInWindow(path));
    Settle();
  }
  int windows = 0;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(w);
    if (!top || top->GetTitle() != wxString::FromUTF8(path)) continue;
    ++windows;
    EXPECT_TRUE(top->IsShown());
    top->Destroy();
  }
  EXPECT_EQ(windows, 1);
  Settle();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
}

}  // namespace gtk_warnings_test
