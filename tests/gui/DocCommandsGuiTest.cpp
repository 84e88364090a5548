// The commands on the whole design in the real windows: Copy and Cut kept off, a design another
// program offers (xclip) pasted, mirroring and turning the board, the layer table from the
// board view, and a library shape edited in a window of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/WxShell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/LayerTableDlg.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

extern char** environ;

namespace doc_commands_gui_test {

constexpr const char* kFormat = "KYRAX_PCB_DESIGN";

// Scripted answers and messages, the desktop's real clipboard.
class ClipboardShell : public ScriptedShell {
 public:
  bool SetClipboard(const std::string& f, const std::vector<uint8_t>& d) override { return wx_.SetClipboard(f, d); }
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& f) override { return wx_.GetClipboard(f); }
  bool HasClipboardFormat(const std::string& f) override { return wx_.HasClipboardFormat(f); }

 private:
  WxShell wx_;
};

// A program of the test's own, ended by its id.
class Child {
 public:
  // output: a file for what it writes (its messages too with wantStderr).
  Child(std::vector<std::string> args, const std::string& output = {}, bool wantStderr = false) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (wantStderr) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  Child(Child&& other) noexcept : pid_(other.pid_), exited_(other.exited_) { other.pid_ = -1; }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child& operator=(Child&&) = delete;
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  bool Exited() {
    int status = 0;
    if (!exited_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    return exited_;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

class DocCommandsGuiTest : public FrameFixture {
 protected:
  ScriptedShell* shell() override { return &shell_; }
  void ConfigureServices(MainFrameServices& services) override {
    OpenFilesInDesignWindows(services);
  }
  void SetUp() override {
    FrameFixture::SetUp();
    DocEnvironment::Install(&env_);
  }

  CDesignWindow* Open() {
    CKyraxDoc* doc = frame_->OpenDocumentFile(kCurrentDesign);
    EXPECT_NE(doc, nullptr);
    // Past the work queued for a design just opened: its plane fill must not land inside a test's
    // before-and-after comparison.
    CDesignWindow* window = frame_->GetActiveDesignWindow();
    EXPECT_TRUE(RunEventsUntil([&] {
      return window && window->GetBoardView()->GetView().GetRebuildCount() > 0 && !wxTheApp->HasPendingEvents();
    }));
    return window;
  }

  // Another program offers the file's bytes in the design format until the Child goes; it is
  // waited for until it owns the clipboard, so no request of ours crosses the change of owner.
  Child Offer(const std::string& file) {
    // We give the clipboard up first: a request of ours must never meet ourselves as the owner
    // that is just being replaced.
    {
      wxClipboardLocker lock;
      wxTheClipboard->Clear();
    }
    const std::string said = file + ".out";
    Child writer({"xclip", "-quiet", "-selection", "clipboard", "-t", kFormat, "-i", file}, said, true);
    EXPECT_TRUE(writer.Started());
    EXPECT_TRUE(RunEventsUntil([&] {
      std::ifstream in(said);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return text.find("Waiting for selection requests") != std::string::npos;
    }));
    EXPECT_TRUE(RunEventsUntil([this] { return shell_.HasClipboardFormat(kFormat); }));
    return writer;
  }

  void Activate(CDesignWindow* window) { frame_->DesignWindowActivated(window); }

  void SaveShot(const std::string& name) {
    const wxImage shot = ShowAndCapture(*frame_, frame_->GetActiveDesignWindow()->GetBoardView());
    const std::filesystem::path out = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "gui";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(shot.SaveFile((out / name).string(), wxBITMAP_TYPE_PNG));
  }

  ClipboardShell shell_;
};

// The clipboard would carry the whole design, not the selection: Copy and Cut stay off in the menu,
// and Ctrl+C then Ctrl+V typed over a band selection lay no second copy of the components.
TEST_F(DocCommandsGuiTest, CtrlCAndCtrlVOverABandSelectionLayNoSecondCopy) {
  CDesignWindow* window = Open();
  CKyraxDoc& doc = *window->GetDocument();
  board_ = window->GetBoardView();
  {
    wxClipboardLocker lock;
    wxTheClipboard->Clear();
  }
  ASSERT_TRUE(RunEventsUntil([this] { return board_->GetView().GetRebuildCount() > 0; }));
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  ASSERT_TRUE(router_.Send(ID_BOARD_SELECTION_TOOL));
  Repaint();
  // The band over the whole board, as the view gets a drag (a press without a held button ends at once).
  const wxSize size = board_->GetClientSize();
  CKyraxView& view = board_->GetView();
  view.OnMouseMove(2, 2, {});
  view.OnLButtonDown(2, 2, {});
  view.OnMouseMove(size.x - 2, size.y - 2, {});
  view.OnLButtonUp(size.x - 2, size.y - 2, {});
  ASSERT_TRUE(doc.IsEditState(CKyraxView::kEditSelected));
  ASSERT_GT(doc.GetSelCount(), 0);

  frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  wxMenuBar* bar = frame_->GetMenuBar();
  for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT}) {
    EXPECT_FALSE(router_.Query(id).enabled) << id;
    ASSERT_NE(bar->FindItem(WxId(id)), nullptr) << id;
    EXPECT_FALSE(bar->FindItem(WxId(id))->IsEnabled()) << id;
  }

  const int components = doc.m_pComponents->GetSize();
  const int units = doc.m_nUnits;
  frame_->Raise();
  board_->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->IsShownOnScreen() && board_->HasFocus(); }, 3000));
  wxUIActionSimulator keys;
  keys.Char('C', wxMOD_CONTROL);
  keys.Char('V', wxMOD_CONTROL);
  // Keys arrive in order: once Ctrl+U has stepped the unit, both went before it.
  keys.Char('U', wxMOD_CONTROL);
  ASSERT_TRUE(RunEventsUntil([&] { return doc.m_nUnits != units; }, 3000)) << "the keys did not reach the board";
  EXPECT_EQ(doc.m_pComponents->GetSize(), components);
  EXPECT_FALSE(shell_.HasClipboardFormat(kFormat));
  EXPECT_GT(doc.GetSelCount(), 0);
  EXPECT_TRUE(shell_.messages.empty());
}

// What another program offers is pasted: a design turned and mirrored in one window arrives turned
// in another.
TEST_F(DocCommandsGuiTest, AnOfferedDesignPastesIntoAnotherWindowTurnedAsItWas) {
  CDesignWindow* first = Open();
  const std::string copy = temp_.File("second.PCB");
  std::filesystem::copy_file(kCurrentDesign, copy);
  ASSERT_NE(frame_->OpenDocumentFile(copy), nullptr);
  CDesignWindow* second = frame_->GetActiveDesignWindow();
  ASSERT_NE(first, second);

  Activate(first);
  CKyraxDoc& a = *first->GetDocument();
  ASSERT_TRUE(router_.Send(ID_BOARD_MIRROR));
  ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
  EXPECT_TRUE(a.IsMirrorView());
  EXPECT_TRUE(router_.Query(ID_BOARD_MIRROR).checked.value_or(false));
  const std::string turned = temp_.File("turned.bin");
  {
    const std::vector<uint8_t> bytes = a.StoreDesign();
    std::ofstream(turned, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
  }

  Activate(second);
  CKyraxDoc& b = *second->GetDocument();
  const int components = b.m_pComponents->GetSize();
  {
    Child writer = Offer(turned);
    EXPECT_TRUE(router_.Query(ID_EDIT_PASTE).enabled);
    ASSERT_TRUE(router_.Send(ID_EDIT_PASTE));
  }
  EXPECT_EQ(b.m_pComponents->GetSize(), components + a.m_pComponents->GetSize());
  EXPECT_TRUE(b.IsModified());
  // The pasted parts came turned: one of them stands where the first window shows it.
  EXPECT_EQ(b.m_pComponents->GetPos(components), a.m_pComponents->GetPos(0));
  EXPECT_TRUE(shell_.messages.empty());
  SaveShot("doc_commands_paste.png");
}

TEST_F(DocCommandsGuiTest, AnotherProgramOffersDesignsThroughTheClipboard) {
  CDesignWindow* window = Open();
  CKyraxDoc& doc = *window->GetDocument();

  // Bytes another program offers are pasted.
  const std::string offered = temp_.File("offered.PCB");
  std::filesystem::copy_file(kCurrentDesign, offered);
  const int components = doc.m_pComponents->GetSize();
  {
    Child writer = Offer(offered);
    EXPECT_TRUE(router_.Query(ID_EDIT_PASTE).enabled);
    ASSERT_TRUE(router_.Send(ID_EDIT_PASTE));
  }
  EXPECT_EQ(doc.m_pComponents->GetSize(), 2 * components);

  // Bytes that are no design: one message, the design as it was.
  const std::string junk = temp_.File("junk.bin");
  std::ofstream(junk, std::ios::binary) << "not a design at all";
  // The picture after the paste brings the pasted nets' lists up to date, as it does on the screen.
  board_ = window->GetBoardView();
  Repaint();
  const std::vector<uint8_t> before = doc.StoreDesign();
  {
    Child writer = Offer(junk);
    ASSERT_TRUE(router_.Send(ID_EDIT_PASTE));
  }
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, "Not supported fileformat");
  EXPECT_EQ(doc.StoreDesign(), before);
}

TEST_F(DocCommandsGuiTest, LayerTableOpensOnceBesideTheBoardAndAgainAfterClosing) {
  CDesignWindow* window = Open();
  ASSERT_TRUE(router_.Send(ID_BOARD_LAYER_TABLE));
  wxWindow* table = window->GetTableWindows().GetWindow(TableKind::kLayer);
  ASSERT_NE(dynamic_cast<CLayerTableDlg*>(table), nullptr);
  ASSERT_TRUE(router_.Send(ID_BOARD_LAYER_TABLE));
  EXPECT_EQ(window->GetTableWindows().GetWindow(TableKind::kLayer), table);

  table->Close();
  EXPECT_TRUE(RunEventsUntil([&] { return window->GetTableWindows().GetWindow(TableKind::kLayer) == nullptr; }));
  ASSERT_TRUE(router_.Send(ID_BOARD_LAYER_TABLE));
  EXPECT_NE(window->GetTableWindows().GetWindow(TableKind::kLayer), nullptr);

  // The other tables open beside it.
  ASSERT_TRUE(router_.Send(ID_NETLIST_TABLE));
  EXPECT_NE(window->GetTableWindows().GetWindow(TableKind::kNetlist), nullptr);
  EXPECT_TRUE(shell_.messages.empty());
}

TEST_F(DocCommandsGuiTest, TheBrowsersCopyBecomesTheNextNewDocument) {
  // The shape library browser leaves its copy; Edit Shape Library asks for a new document.
  auto lib = std::make_unique<CShapeLib>("Parts");
  const int s = lib->AddShape("EMPTY").value();
  lib->SetCurrentShape(s);
  frame_->m_pShapeLibs->AddLibrary(std::make_unique<CShapeLib>(*lib));
  frame_->m_pEditShapeLib = std::move(lib);
  frame_->m_bEditShapeRequest = true;
  auto doc = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(doc->OnNewDocument());
  EXPECT_TRUE(doc->IsShapeEditDoc());
  EXPECT_EQ(doc->GetTool(), static_cast<unsigned>(ID_PADS_ADD_MANUALLY));  // an empty shape
  EXPECT_EQ(frame_->GetShapeEditRequest(), nullptr);
  EXPECT_FALSE(frame_->m_bEditShapeRequest);
  CDesignWindow* window = frame_->AddDesignWindow(std::move(doc));
  window->Close();
  EXPECT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty() && !frame_->m_pEditShapeLib; }));
  // The outline the empty shape got is in the library's shape now.
  EXPECT_GT(frame_->m_pShapeLibs->FindLibrary("Parts")->GetShape(s)->GetLineCount(), 0);
}

TEST_F(DocCommandsGuiTest, BoardSizeDialogSetsTheOutlineOrStartsTheDragTool) {
  CDesignWindow* window = Open();
  CKyraxDoc& doc = *window->GetDocument();
  doc.m_nUnits = 1;
  const std::string widthBefore = FormatLength(1, doc.GetBoardWidth());
  {
    std::vector<wxString> shown;
    DialogScript<wxDialog> script([&shown](wxDialog& dlg) {
      std::vector<wxTextCtrl*> fields;
      for (wxWindow* child : dlg.GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
      if (fields.size() != 2) return static_cast<int>(wxID_CANCEL);
      shown = {fields[0]->GetValue(), fields[1]->GetValue()};
      fields[0]->SetValue("100");
      fields[1]->SetValue("80");
      return static_cast<int>(wxID_OK);
    });
    ASSERT_TRUE(router_.Send(ID_BOARD_SIZE));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], wxString(widthBefore));
  }
  EXPECT_EQ(doc.GetBoardWidth(), MmToUnits(100));
  EXPECT_EQ(doc.GetBoardHeight(), MmToUnits(80));
  {
    DialogScript<wxDialog> script([](wxDialog&) { return 1028; });
    ASSERT_TRUE(router_.Send(ID_BOARD_SIZE));
  }
  EXPECT_EQ(doc.GetTool(), static_cast<unsigned>(ID_BOARD_SIZE));
  EXPECT_EQ(doc.GetBoardWidth(), MmToUnits(100));
}

TEST_F(DocCommandsGuiTest, ALibraryShapeIsEditedInItsOwnWindowAndWrittenBack) {
  const CShapeLib lib = AddOutlineShape("R0805", {{-100000, -50000}, {100000, -50000}, {100000, 50000}});
  const int s = lib.FindShape("R0805");

  CDesignWindow* window = frame_->EditLibraryShape(lib, s);
  ASSERT_NE(window, nullptr);
  CKyraxDoc& doc = *window->GetDocument();
  EXPECT_TRUE(doc.IsShapeEditDoc());
  EXPECT_EQ(frame_->GetActiveDocument(), &doc);
  EXPECT_NE(frame_->GetTitle().Find("SHAPES - Parts - R0805"), wxNOT_FOUND);
  EXPECT_EQ(doc.GetTool(), static_cast<unsigned>(ID_LINES_EDIT));
  EXPECT_EQ(frame_->GetMenuResource(), 208);
  EXPECT_NE(frame_->GetMenuBar()->FindMenu("Workspace"), wxNOT_FOUND);
  EXPECT_EQ(frame_->GetMenuBar()->FindMenu("Board"), wxNOT_FOUND);
  // A second Edit Shape while one runs brings that window forward.
  EXPECT_EQ(frame_->EditLibraryShape(lib, s), window);
  SaveShot("doc_commands_shape_edit.png");

  // One more vertex, then the window closes without a question.
  doc.m_pLines->AddPoint(doc.m_pLines->GetPoint(2).x - 200000, doc.m_pLines->GetPoint(2).y, 21, 1, 1);
  doc.SetModified();
  window->Close();
  EXPECT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty() && !frame_->m_pEditShapeLib; }));
  EXPECT_TRUE(shell_.messages.empty());
  const CShapeLib* back = frame_->m_pShapeLibs->FindLibrary("Parts");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetShape(s)->GetLineCount(), 4);
}

}  // namespace doc_commands_gui_test
