// File/New through the real "New PCB Design" dialog and frame: a name typed as a path and confirmed with OK
// without leaving its field, a design made from a netlist (its panes, the netlist name following the design's),
// and the netlist question after that netlist's import is undone.
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "model/ComponentArray.h"
#include "platform/wx/WxShell.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/NewDesignDlg.h"
#include "view/CommandRouter.h"

namespace new_design_gui_test {

namespace fs = std::filesystem;

constexpr const char* kNewerQuestion = "Netlist is Newer, Reload Netlist?";

// GTK's answers to its own message boxes.
constexpr int kGtkOk = -5, kGtkYes = -8, kGtkNo = -9;

// The program's message boxes as the desktop shows them: GTK's own boxes, on the screen, taking the focus from
// the dialog under them, each answered in turn from `answers` once it is up. The New PCB Design dialog is played
// by `play` inside its modal loop; any other dialog is cancelled.
class RealBoxes : public wxModalDialogHook {
 public:
  explicit RealBoxes(std::function<void(NewDesignDlg&)> play) : play_(std::move(play)) { Register(); }
  ~RealBoxes() override { Unregister(); }
  std::deque<int> answers;
  std::vector<std::string> asked;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* dlg = dynamic_cast<NewDesignDlg*>(dialog)) {
      dlg->CallAfter([this, dlg] { play_(*dlg); });
      return wxID_NONE;
    }
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (!box || answers.empty()) return wxID_CANCEL;
    asked.push_back(box->GetMessage().utf8_string());
    const int answer = answers.front();
    answers.pop_front();
    wxWeakRef<wxDialog> alive(dialog);
    // GTK's box runs GTK's own loop; it is answered once it is on the screen.
    wxTheApp->CallAfter([alive, answer] {
      RunEventsUntil([alive] { return !alive || Visible(alive->GetHandle()); }, 5000);
      RunEventsUntilQuiet();
      using Respond = void (*)(void*, int);
      const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
      if (alive && respond && alive->GetHandle()) respond(alive->GetHandle(), answer);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  static bool Visible(void* widget) {
    gboolean visible = FALSE;
    if (widget) g_object_get(G_OBJECT(widget), "visible", &visible, nullptr);
    return visible;
  }
  std::function<void(NewDesignDlg&)> play_;
};

// The program's own shell for messages: its reports stand on the screen as the question boxes do.
class DesktopMessages : public ScriptedShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    ScriptedShell::MessageBox(text, caption, style);
    return wx_.MessageBox(text, caption, style);
  }

 private:
  WxShell wx_;
};

class NewDesignGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    dialog_ = std::make_unique<WxNewDesignDialog>(frame_);
    env_.newDesignDialog = dialog_.get();
    // File/New as the application answers it.
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    designs_ = temp_.Path() / "designs";
    nets_ = temp_.Path() / "nets";
    fs::create_directories(designs_);
    fs::create_directories(nets_);
    CConfigFiles& files = frame_->m_pConfig->m_files;
    files.m_strNetlistDirectory = nets_.string();
    files.m_strPcbDirectory = designs_.string();
    files.m_strDefaultTemplate = std::string(KYRAX_TEST_DATA_DIR) + "/../../data/Template/Template1.PCB";
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
    dialog_.reset();
  }

  // The two-stage amplifier's netlist in the netlist folder, written an hour ago.
  void WriteTsaNetlist() {
    const fs::path net = nets_ / "TSA.NET";
    fs::copy_file(std::string(KYRAX_TEST_DATA_DIR) + "/netlist/tango/tsa.net", net);
    fs::last_write_time(net, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // The focus comes back to the program, as after another program was in front.
  void FocusGain() {
    wxActivateEvent event(wxEVT_ACTIVATE, true, frame_->GetId());
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
    // The application's idle work runs what the focus gain posted.
    RunEventsUntilQuiet(2000);
    router_.DrainPosted();
    RunEventsUntilQuiet(2000);
  }
  bool Asked(const std::string& text) const {
    for (const auto& m : shell_.messages)
      if (m.text == text) return true;
    return false;
  }
  void TakeNewWindow() {
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    window_ = frame_->GetDesignWindows().front();
    doc_ = window_->GetDocument();
    board_ = window_->GetBoardView();
    RunEventsUntilQuiet(2000);
  }

  std::unique_ptr<WxNewDesignDialog> dialog_;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
  fs::path designs_, nets_;
};

// The name typed, then OK at once (Enter in the field): the path is split into folder and name as leaving the
// field splits it, and the design is written where the dialog said.
TEST_F(NewDesignGuiTest, ATypedNameIsSplitByOkWithoutLeavingTheField) {
  const fs::path elsewhere = temp_.Path() / "t5";
  struct Case {
    const char* what;
    std::string typed;
    fs::path written;
  };
  const std::vector<Case> cases = {
      {"absolute path", (elsewhere / "foo").string(), elsewhere / "foo" / "foo.PCB"},
      {"absolute path of the file", (elsewhere / "bar.PCB").string(), elsewhere / "bar.PCB"},
      {"relative path with folders", "sub/deeper/baz", designs_ / "sub" / "deeper" / "baz" / "baz.PCB"},
      {"plain name", "plain", designs_ / "plain" / "plain.PCB"},
      {"dots and spaces", "amp v2.1 final", designs_ / "amp v2.1 final" / "amp v2.1 final.PCB"},
      {"trailing slash", (elsewhere / "slashed").string() + "/", elsewhere / "slashed" / "NEW_PCB.PCB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool stayed = true;
    LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
      dlg.Name()->SetFocus();
      dlg.Name()->ChangeValue(wxString::FromUTF8(c.typed));
      // Enter in a one-line field presses the dialog's default button.
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dlg.FindWindow(wxID_OK));
      dlg.ProcessWindowEvent(ok);
      stayed = dlg.IsModal();
      if (stayed) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_FILE_NEW);
    ASSERT_EQ(play.Entered(), 1);
    EXPECT_FALSE(stayed);
    EXPECT_TRUE(fs::exists(c.written)) << c.written;
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    CKyraxDoc* doc = frame_->GetDesignWindows().front()->GetDocument();
    EXPECT_EQ(doc->GetPathName().Bytes(), c.written.string());
    doc->MarkSaved();
    frame_->GetDesignWindows().front()->Close();
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 3000));
  }
  // No folder named after a path inside the designs' folder.
  EXPECT_FALSE(fs::exists(designs_ / elsewhere.relative_path()));
}

// The program's own boxes on the screen, as the user meets them.
class NewDesignBoxesGuiTest : public NewDesignGuiTest {
 protected:
  ScriptedShell* shell() override { return &desktop_; }
  DesktopMessages desktop_;
};

// OK refused after a box: the box took the focus from the name field, and leaving the field must not split the name
// typed a second time. The dialog shows the folder and name OK split, and the next OK writes there.
TEST_F(NewDesignBoxesGuiTest, ABoxOfARefusedOkLeavesTheNameAsSplit) {
  const fs::path folder = designs_ / "sub" / "amp";
  const fs::path design = folder / "amp.PCB";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string expected;  // the box's text begins so
    int answer;
    std::function<void()> after;
  };
  CDesignWindow* other = nullptr;
  const std::vector<Case> cases = {
      {"overwrite answered No",
       [&] {
         fs::create_directories(folder);
         fs::copy_file(kCurrentDesign, design, fs::copy_options::overwrite_existing);
       },
       "File Exist. Overwrite?", kGtkNo, [] {}},
      {"open in another window",
       [&] {
         auto doc = std::make_unique<CKyraxDoc>(env_);
         ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(design.string())));
         other = frame_->AddDesignWindow(std::move(doc));
       },
       "amp.PCB is open in another window.", kGtkOk,
       [&] {
         other->Close();
         ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 3000));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.arrange());
    wxString label, name;
    bool focused = false, stayed = false;
    RealBoxes boxes([&](NewDesignDlg& dlg) {
      dlg.Name()->SetFocus();
      dlg.Name()->ChangeValue("sub/amp");
      RunEventsUntil([&] { return dlg.Name()->HasFocus(); }, 3000);
      focused = dlg.Name()->HasFocus();
      // Enter in the field presses OK; the box it raises takes the focus.
      PressOk(dlg);
      RunEventsUntilQuiet();
      stayed = dlg.IsModal();
      label = static_cast<wxStaticText*>(dlg.FindWindow(1563))->GetLabel();
      name = dlg.Name()->GetValue();
      if (stayed) dlg.EndModal(wxID_CANCEL);
    });
    boxes.answers = {c.answer};
    Command(ID_FILE_NEW);
    EXPECT_TRUE(focused) << "the name field never had the focus";
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].rfind(c.expected, 0), 0u) << boxes.asked[0];
    EXPECT_EQ(label.utf8_string(), CNewProjectDlg::Label(folder.string()));
    EXPECT_EQ(name, "amp");
    ASSERT_NO_FATAL_FAILURE(c.after());
  }
  // Overwritten at last: the design goes where the dialog said.
  RealBoxes boxes([&](NewDesignDlg& dlg) {
    dlg.Name()->SetFocus();
    dlg.Name()->ChangeValue("sub/amp");
    PressOk(dlg);
    RunEventsUntilQuiet();
    if (!dlg.IsModal()) return;
    PressOk(dlg);
    RunEventsUntilQuiet();
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  boxes.answers = {kGtkNo, kGtkYes};
  Command(ID_FILE_NEW);
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_EQ(frame_->GetDesignWindows().front()->GetDocument()->GetPathName().Bytes(), design.string());
  EXPECT_FALSE(fs::exists(folder / "sub"));
}

// A design made from a netlist shows the parts' list and the import's lines; the netlist name followed the name
// typed for the design.
TEST_F(NewDesignGuiTest, ADesignMadeFromANetlistShowsItsPanes) {
  WriteTsaNetlist();
  wxString netlistShown;
  LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
    dlg.Name()->ChangeValue("TSA");
    dlg.LeaveName();
    dlg.LinkNetlist()->SetValue(true);
    dlg.ToggleChecks();
    netlistShown = dlg.NetlistName()->GetValue();
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.ProcessWindowEvent(ok);
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  Command(ID_FILE_NEW);
  EXPECT_EQ(netlistShown, "TSA");
  ASSERT_NO_FATAL_FAILURE(TakeNewWindow());
  EXPECT_GT(doc_->m_pComponents->GetSize(), 0);
  EXPECT_TRUE(window_->IsLeftPaneShown());
  EXPECT_TRUE(window_->IsBottomPaneShown());
  EXPECT_TRUE(doc_->m_bShowLeftPane);
  EXPECT_TRUE(doc_->m_bShowBottomPane);
  SettledScreenshot(frame_, "new-design-from-netlist");
}

// The netlist's import undone, the file untouched: the next focus asks nothing, and the design stays empty.
TEST_F(NewDesignGuiTest, UndoingTheNetlistOfANewDesignRaisesNoNetlistQuestion) {
  WriteTsaNetlist();
  LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
    dlg.Name()->ChangeValue("TSA");
    dlg.LeaveName();
    dlg.LinkNetlist()->SetValue(true);
    dlg.ToggleChecks();
    dlg.NetlistName()->ChangeValue("TSA");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.ProcessWindowEvent(ok);
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  Command(ID_FILE_NEW);
  ASSERT_NO_FATAL_FAILURE(TakeNewWindow());
  ASSERT_GT(doc_->m_pComponents->GetSize(), 0);
  FocusGain();
  ASSERT_FALSE(Asked(kNewerQuestion));
  Command(ID_EDIT_UNDO);

  RunEventsUntilQuiet(2000);
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 0) << "the import was not undone";
  shell_.answers.assign(2, IDOK);
  FocusGain();
  EXPECT_FALSE(Asked(kNewerQuestion));
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 0);
  // No backup of the emptied design was written for a reload.
  std::vector<std::string> backups;
  for (const auto& entry : fs::recursive_directory_iterator(temp_.Path()))
    if (entry.path().filename().string().find(" BAK ") != std::string::npos) backups.push_back(entry.path().string());
  EXPECT_EQ(backups, std::vector<std::string>{});
  shell_.answers.clear();

  // Redo gives the parts back; the netlist is as old as they are.
  Command(ID_EDIT_REDO);
  RunEventsUntilQuiet(2000);
  EXPECT_GT(doc_->m_pComponents->GetSize(), 0);
  FocusGain();
  EXPECT_FALSE(Asked(kNewerQuestion));
}

}  // namespace new_design_gui_test
