// Random input through the real frame: menu commands, the board's context menu popped up and an entry chosen, keys and
// mouse on the board view, library shapes opened in the shape editor, print previews paged, printed and closed (also
// during their own print), modal dialogs answered with odd values, files answered with the wrong kind. Nothing of it may crash the program,
// trip a sanitizer or a wx assertion. The run is short by default; KYRAX_RANDOM_INPUT_SECONDS makes it a soak,
// KYRAX_RANDOM_SEED replays one sequence (each step is printed with KYRAX_RANDOM_INPUT_TRACE=1), and
// KYRAX_RANDOM_INPUT_KEEP names a folder that keeps both saves when a reopen changed the design.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/fontdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/print.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "PopupMenuAnswer.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/ShapeLibDlgs.h"
#include "ui/WxIds.h"
#include "view/KyraxView.h"
#include "view/MenuTable.h"

namespace random_input_test {

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

bool Tracing() { return EnvNumber("KYRAX_RANDOM_INPUT_TRACE", 0) != 0; }

void Trace(const std::string& step) {
  if (Tracing()) std::fprintf(stderr, "random input: %s\n", step.c_str());
}

// Commands that end the program, or hand the run to the printer's own dialogs, which no hook answers; the preview
// waits until it is closed, so only the step that plays in it opens one.
const std::set<unsigned> kLeftOut = {ID_APP_EXIT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT,
                                     ID_FILE_PRINT_PREVIEW};

// A few passes of the loop with its idle work, where deletions left pending run: the time a user spends in a window.
void Linger() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (int i = 0; i < 4 && loop != nullptr; ++i) {
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    loop->ProcessIdle();
  }
}

wxPreviewFrame* OpenPreview() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxPreviewFrame*>(w); frame && !frame->IsBeingDeleted()) return frame;
  return nullptr;
}

const std::vector<std::string> kOddTexts = {"",   "0",   "-5",   "abc",      "1e9", "99999999", "0.001",
                                            "12,5", "3.3", " 7 ", "-0.0001", "1.2.3", "NaN", "U1"};

// Every modal dialog: cancelled at once, ended with OK untouched, or shown and played with: its text fields get
// odd values, its check boxes flip, then OK or Esc; one still open after that is cancelled.
class AnyDialog : public wxModalDialogHook {
 public:
  explicit AnyDialog(std::mt19937& random) : random_(random) { Register(); }
  ~AnyDialog() override { Unregister(); }
  // The next shape browser opens a random shape of a random group in the shape editor (Edit...).
  bool editShape = false;

 protected:
  int Enter(wxDialog* dialog) override {
    Trace("dialog " + dialog->GetTitle().utf8_string());
    // The preview's own print: its window is sometimes closed while the print dialog is up.
    if (dynamic_cast<wxPrintDialogBase*>(dialog) && random_() % 2 == 0) {
      if (wxPreviewFrame* preview = OpenPreview()) {
        Trace("preview closed during its print");
        preview->Close(random_() % 2 == 0);
        Linger();
      }
    }
    // The toolkit's own dialogs run a loop of their own that no event of ours ends; a printer is never asked.
    if (dynamic_cast<wxPrintDialogBase*>(dialog) || dynamic_cast<wxPageSetupDialogBase*>(dialog) ||
        dynamic_cast<wxMessageDialogBase*>(dialog) || dynamic_cast<wxFileDialogBase*>(dialog) ||
        dynamic_cast<wxDirDialogBase*>(dialog) || dynamic_cast<wxFontDialogBase*>(dialog) ||
        dynamic_cast<wxColourDialog*>(dialog))
      return wxID_CANCEL;
    if (auto* browser = dynamic_cast<WxEditShapeLibDlg*>(dialog); browser && editShape) {
      editShape = false;
      const unsigned seed = random_();
      browser->CallAfter([browser, seed] { EditAShape(*browser, seed); });
      return wxID_NONE;
    }
    switch (random_() % 4) {
      case 0: return wxID_CANCEL;
      case 1: return wxID_OK;
      default: break;
    }
    const unsigned seed = random_();
    dialog->CallAfter([dialog, seed] { Play(*dialog, seed); });
    dialog->CallAfter([dialog] {
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  static void EditAShape(WxEditShapeLibDlg& browser, unsigned seed) {
    std::mt19937 random(seed);
    if (browser.Groups()->GetCount() > 0)
      ChooseItem(browser.Groups(), static_cast<int>(random() % browser.Groups()->GetCount()));
    if (browser.Shapes()->GetCount() > 0)
      ChooseItem(browser.Shapes(), static_cast<int>(random() % browser.Shapes()->GetCount()));
    wxButton* edit = browser.Button(CEditShapeLibDlg::kShapeEdit);
    Trace("browser " + browser.Groups()->GetStringSelection().utf8_string() + " / " +
          browser.Shapes()->GetStringSelection().utf8_string() + (edit && edit->IsEnabled() ? ", Edit..." : ""));
    if (edit && edit->IsEnabled()) PressButton(edit);
    if (browser.IsModal()) browser.EndModal(wxID_CANCEL);
  }
  static void Play(wxDialog& dialog, unsigned seed) {
    std::mt19937 random(seed);
    std::function<void(wxWindow*)> edit = [&](wxWindow* w) {
      if (auto* text = dynamic_cast<wxTextCtrl*>(w); text && text->IsEditable() && random() % 2)
        text->ChangeValue(kOddTexts[random() % kOddTexts.size()]);
      else if (auto* check = dynamic_cast<wxCheckBox*>(w); check && random() % 3 == 0)
        check->SetValue(!check->GetValue());
      else if (auto* choice = dynamic_cast<wxChoice*>(w); choice && choice->GetCount() > 0 && random() % 3 == 0)
        choice->SetSelection(static_cast<int>(random() % choice->GetCount()));
      for (wxWindow* child : w->GetChildren()) edit(child);
    };
    if (!dialog.IsModal()) return;
    edit(&dialog);
    if (random() % 3 == 0) {
      wxKeyEvent esc(wxEVT_CHAR_HOOK);
      esc.m_keyCode = WXK_ESCAPE;
      esc.SetEventObject(&dialog);
      dialog.GetEventHandler()->ProcessEvent(esc);
      return;
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(ok);
  }

  std::mt19937& random_;
};

// The board's menu as the user has it: each menu that pops up gets a random entry of those it enables chosen, or none.
class PopupPlayer : public PopupMenuAnswer {
 public:
  explicit PopupPlayer(std::mt19937& random) : PopupMenuAnswer(20), random_(random) {}

 protected:
  int Choose(wxMenu& menu) override {
    std::vector<int> enabled;
    for (const wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator() && item->IsEnabled()) enabled.push_back(item->GetId());
    const int chosen = !enabled.empty() && random_() % 4 != 0 ? enabled[random_() % enabled.size()] : wxID_NONE;
    Trace("context menu entry " + std::to_string(chosen == wxID_NONE ? 0 : CommandOfWxId(chosen)));
    return chosen;
  }

 private:
  std::mt19937& random_;
};

class RandomInputTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    OpenFilesInDesignWindows(services);
  }
  void SetUp() override {
    FrameFixture::SetUp();
    // A library of the run's own, for the shape editor to write into.
    const std::string library = (temp_.Path() / "random.SHP").string();
    std::filesystem::copy_file(StarterLibrary(), library);
    LoadShapeLibrary(library);
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
    // The application's file commands: the shape editor's window opens through them.
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    // Commands posted (the end of a shape edit) run from the loop, as the application runs them.
    router_.SetWakeCallback([this, alive = alive_] {
      wxTheApp->CallAfter([this, alive] {
        if (*alive) router_.DrainPosted();
      });
    });
  }
  void TearDown() override {
    router_.SetWakeCallback(nullptr);
    *alive_ = false;
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }

  void Pump() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int i = 0; i < 8 && loop->Pending(); ++i) loop->Dispatch();
    loop->ProcessIdle();
  }

  // A design the run may change and save: a copy of the test design.
  std::string Design() {
    const std::string path = (temp_.Path() / "random.PCB").string();
    if (!std::filesystem::exists(path)) std::filesystem::copy_file(kCurrentDesign, path);
    return path;
  }
  // What a file dialog answers: cancel, the design, a text file, a new name, a folder.
  void QueueFileAnswer() {
    const std::filesystem::path dir = temp_.Path();
    if (!std::filesystem::exists(dir / "notes.txt")) std::ofstream(dir / "notes.txt") << "not a design\n(\n";
    // A folder inside the run's own: what is written beside a file taken from there stays in the run's folder.
    std::filesystem::create_directories(dir / "folder");
    const std::vector<std::optional<std::string>> answers = {
        std::nullopt, Design(), (dir / "notes.txt").string(), (dir / "out.file.v1.txt").string(),
        (dir / "folder").string()};
    shell_.fileAnswers.push_back(answers[random_() % answers.size()]);
    shell_.folderAnswers.push_back(random_() % 2 ? std::optional<std::string>(dir.string()) : std::nullopt);
    shell_.answers.push_back(std::vector<int>{IDOK, IDCANCEL, IDYES, IDNO}[random_() % 4]);
  }

  CBoardViewWindow* Board() {
    CDesignWindow* window = frame_->GetActiveDesignWindow();
    return window != nullptr ? window->GetBoardView() : nullptr;
  }

  std::vector<unsigned> MenuCommands() {
    return MenuBarCommands(frame_->GetMenuBar(), [](unsigned id) { return !kLeftOut.count(id); });
  }

  void RunCommand(unsigned id) {
    Trace("command " + std::to_string(id));
    QueueFileAnswer();
    Command(id);
  }

  void Key(CBoardViewWindow& board) {
    static const std::vector<int> keys = {
        'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U',
        'V', 'W', 'X', 'Y', 'Z', '0', '1', '5', '9', '+', '-', '*', ' ', WXK_ESCAPE, WXK_DELETE, WXK_RETURN,
        WXK_BACK, WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN, WXK_PAGEUP, WXK_PAGEDOWN, WXK_HOME, WXK_END, WXK_TAB,
        WXK_F2, WXK_F3, WXK_F4, WXK_F5, WXK_F6, WXK_F7, WXK_F8, WXK_F9, WXK_F10, WXK_F11, WXK_F12, WXK_INSERT};
    const int key = keys[random_() % keys.size()];
    const unsigned mods = random_() % 8 == 0 ? random_() % 8 : 0;
    Trace("key " + std::to_string(key) + " mods " + std::to_string(mods));
    QueueFileAnswer();
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP}) {
      wxKeyEvent e(type);
      e.m_keyCode = key;
      const bool letter = key >= 'A' && key <= 'Z';
      if (type == wxEVT_CHAR && letter && !(mods & 1)) e.m_keyCode = key - 'A' + 'a';
      if (type == wxEVT_CHAR && key < 0x80) e.m_uniChar = static_cast<wxChar>(e.m_keyCode);
      e.m_shiftDown = mods & 1;
      e.m_controlDown = mods & 2;
      e.m_altDown = mods & 4;
      e.SetEventObject(&board);
      board.ProcessWindowEvent(e);
      if (Board() != &board) return;  // the key closed the design
    }
  }

  void MouseInput(CBoardViewWindow& board) {
    const wxSize size = board.GetClientSize();
    auto somewhere = [&] {
      return wxPoint(static_cast<int>(random_() % std::max(1, size.x)), static_cast<int>(random_() % std::max(1, size.y)));
    };
    auto send = [&](wxEventType type, wxPoint at, bool left = false) {
      wxMouseEvent e(type);
      e.SetPosition(at);
      e.m_leftDown = left;
      e.m_shiftDown = random_() % 6 == 0;
      e.m_controlDown = random_() % 8 == 0;
      if (type == wxEVT_MOUSEWHEEL) {
        e.m_wheelRotation = random_() % 2 ? 120 : -120;
        e.m_wheelDelta = 120;
        e.m_linesPerAction = 3;
      }
      e.SetEventObject(&board);
      board.ProcessWindowEvent(e);
    };
    const wxPoint at = somewhere();
    QueueFileAnswer();
    switch (random_() % 6) {
      case 0:
      case 1:
        Trace("move");
        send(wxEVT_MOTION, at);
        break;
      case 2:
        Trace("click");
        send(wxEVT_MOTION, at);
        send(wxEVT_LEFT_DOWN, at, true);
        if (Board() == &board) send(wxEVT_LEFT_UP, at);
        break;
      case 3: {
        Trace("drag");
        send(wxEVT_MOTION, at);
        send(wxEVT_LEFT_DOWN, at, true);
        for (int i = 0; i < 4 && Board() == &board; ++i) send(wxEVT_MOTION, somewhere(), true);
        if (Board() == &board) send(wxEVT_LEFT_UP, somewhere());
        break;
      }
      case 4:
        Trace("double click");
        send(wxEVT_LEFT_DCLICK, at, true);
        if (Board() == &board) send(wxEVT_LEFT_UP, at);
        break;
      default:
        Trace("wheel");
        send(wxEVT_MOUSEWHEEL, at);
        break;
    }
  }

  // Copper on several layers: the work layer moved among the copper layers (the next clicks draw there), an
  // inner layer switched off or on, and undo and redo over all of it.
  void CopperStep(CBoardViewWindow& board) {
    CKyraxDoc& doc = board.GetView().GetDocument();
    switch (random_() % 4) {
      case 0: {
        const int layer = 1 + static_cast<int>(random_() % 4);
        Trace("work layer " + std::to_string(layer));
        if (doc.GetLayerArray().IsLayerEnabled(layer)) doc.SetCurLayer(layer);
        break;
      }
      case 1: {
        const int layer = 2 + static_cast<int>(random_() % 3);
        Trace("layer enabled " + std::to_string(layer));
        if (CLayer* l = doc.GetLayerArray().GetLayer(layer); l != nullptr && doc.GetCurLayer() != layer) {
          l->SetEnabled(!l->IsEnabled());
          doc.SetModified();
          doc.UpdateAllViews(0);
        }
        break;
      }
      case 2:
        RunCommand(ID_EDIT_UNDO);
        break;
      default:
        RunCommand(ID_EDIT_REDO);
        break;
    }
  }

  // A right click (or the menu key) on the board: its menu pops up and is played by PopupPlayer.
  void ContextMenu(CBoardViewWindow& board) {
    const wxSize size = board.GetClientSize();
    const bool fromKeyboard = random_() % 4 == 0;
    const wxPoint at = fromKeyboard ? wxDefaultPosition
                                    : board.ClientToScreen(wxPoint(static_cast<int>(random_() % std::max(1, size.x)),
                                                                   static_cast<int>(random_() % std::max(1, size.y))));
    Trace("context menu");
    QueueFileAnswer();
    PopupPlayer popups(random_);
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, board.GetId(), at);
    e.SetEventObject(&board);
    board.ProcessWindowEvent(e);
    // The chosen entry runs once the menu has gone.
    wxTheApp->ProcessPendingEvents();
  }

  // File/Print Preview: paged, zoomed, printed (the print dialog cancelled, sometimes after the preview was closed
  // under it) and closed by its button or the window manager.
  void PlayPreview() {
    Trace("print preview");
    const unsigned seed = random_();
    wxTheApp->CallAfter([seed] {
      std::mt19937 random(seed);
      wxWeakRef<wxPreviewFrame> preview(OpenPreview());
      static const int buttons[] = {wxID_PREVIEW_NEXT, wxID_PREVIEW_PREVIOUS, wxID_PREVIEW_FIRST, wxID_PREVIEW_LAST,
                                    wxID_PREVIEW_ZOOM_IN, wxID_PREVIEW_ZOOM_OUT, wxID_PREVIEW_PRINT, wxID_PREVIEW_CLOSE};
      for (int i = 0; i < 4 && preview && preview->IsShown(); ++i) {
        const int id = buttons[random() % std::size(buttons)];
        wxWindow* button = preview->FindWindow(id);
        if (!button || !button->IsEnabled()) continue;
        Trace("preview button " + std::to_string(id));
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
        Linger();
      }
      if (preview && preview->IsShown()) preview->Close(random() % 2 == 0);
    });
    QueueFileAnswer();
    Command(ID_FILE_PRINT_PREVIEW);
  }

  void Step() {
    CBoardViewWindow* board = Board();
    const bool open = board == nullptr ? random_() % 2 == 0
                                       : frame_->GetDesignWindows().size() < 3 && random_() % 60 == 0;
    if (open) {
      Trace("open design");
      auto doc = std::make_unique<CKyraxDoc>(env_);
      // A save dialog may have been answered with the design's name: a report then stands in its place.
      if (!doc->OnOpenDocument(PathName::FromDesktop(Design()))) {
        doc = std::make_unique<CKyraxDoc>(env_);
        std::filesystem::copy_file(kCurrentDesign, Design(), std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(Design())));
      }
      doc->SetTitle();
      frame_->AddDesignWindow(std::move(doc));
      return;
    }
    if (board == nullptr) {
      const std::vector<unsigned> ids = MenuCommands();
      if (!ids.empty()) RunCommand(ids[random_() % ids.size()]);
      return;
    }
    const unsigned kind = random_() % 100;
    if (kind < 35) {
      Key(*board);
    } else if (kind < 70) {
      MouseInput(*board);
    } else if (kind < 84) {
      const std::vector<unsigned> ids = MenuCommands();
      if (!ids.empty()) RunCommand(ids[random_() % ids.size()]);
    } else if (kind < 88) {
      CopperStep(*board);
    } else if (kind < 91) {
      ContextMenu(*board);
    } else if (kind < 94) {
      Trace("edit a library shape");
      dialogs_->editShape = true;
      RunCommand(ID_COMP_EDIT_SHAPE_LIBRARY);
      dialogs_->editShape = false;
      const CKyraxDoc* active = frame_->GetActiveDocument();
      Trace(active && active->IsShapeEditDoc() ? "in the shape editor" : "no shape editor");
    } else if (kind < 97) {
      PlayPreview();
    } else {
      const std::vector<CDesignWindow*> windows = frame_->GetDesignWindows();
      Trace("switch design");
      windows[random_() % windows.size()]->Activate();
    }
  }

  std::mt19937 random_;
  AnyDialog* dialogs_ = nullptr;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

TEST_F(RandomInputTest, TheProgramSurvivesRandomInput) {
  const long seed = EnvNumber("KYRAX_RANDOM_SEED", 20261213);
  const long seconds = EnvNumber("KYRAX_RANDOM_INPUT_SECONDS", 0);
  random_.seed(static_cast<unsigned>(seed));
  AnyDialog dialogs(random_);
  dialogs_ = &dialogs;
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  };
  long steps = 0;
  // Without a soak time the run is a fixed sequence, short enough for every test run.
  while (seconds > 0 ? elapsed() < seconds : steps < 400) {
    Step();
    if (HasFatalFailure()) break;
    Pump();
    ++steps;
    // Messages pile up in the scripted shell over a long run; only the last ones matter for a report.
    if (shell_.messages.size() > 1000) shell_.messages.clear();
    if (shell_.answers.size() > 1000) {
      shell_.answers.clear();
      shell_.fileAnswers.clear();
      shell_.folderAnswers.clear();
    }
  }
  std::fprintf(stderr, "random input: seed %ld, %ld steps in %lld s, %zu designs open\n", seed, steps,
               static_cast<long long>(elapsed()), frame_->GetDesignWindows().size());
  if (HasFatalFailure()) return;

  // What the run left, saved as another file, opens again to the same design: the same work layer
  // in the layer box, and saved once more, the same bytes.
  CBoardViewWindow* board = Board();
  if (board == nullptr) return;
  while (wxEventLoopBase::GetActive()->Pending()) wxEventLoopBase::GetActive()->Dispatch();
  CKyraxDoc& left = *frame_->GetActiveDocument();
  if (left.m_bShapeEdit) return;  // written into its library, never as a file
  board->GetView().EndMode();
  const std::string saved = (temp_.Path() / "final.PCB").string();
  ASSERT_TRUE(left.OnSaveDocument(PathName::FromDesktop(saved)));
  const int workLayer = left.GetCurLayer();
  const wxString layerBox = frame_->m_pLayerCombo ? frame_->m_pLayerCombo->GetValue() : wxString();
  auto fresh = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(fresh->OnOpenDocument(PathName::FromDesktop(saved)));
  fresh->SetTitle();
  CKyraxDoc& reopened = *frame_->AddDesignWindow(std::move(fresh))->GetDocument();
  Pump();
  EXPECT_EQ(reopened.GetCurLayer(), workLayer);
  if (frame_->m_pLayerCombo) {
    EXPECT_EQ(frame_->m_pLayerCombo->GetValue(), layerBox);
  }
  const std::string again = (temp_.Path() / "final again.PCB").string();
  ASSERT_TRUE(reopened.OnSaveDocument(PathName::FromDesktop(again)));
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<char> a = bytes(saved);
  const std::vector<char> b = bytes(again);
  std::string differences;
  for (size_t i = 0; i < std::min(a.size(), b.size()) && differences.size() < 400; ++i)
    if (a[i] != b[i]) differences += " " + std::to_string(i);
  EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size() << ", bytes differ at" << differences;
  // Both files, to find what the reopen changed.
  if (const char* keep = std::getenv("KYRAX_RANDOM_INPUT_KEEP"); keep != nullptr && *keep != '\0' && a != b) {
    for (const std::string& path : {saved, again}) {
      std::filesystem::copy_file(path, std::filesystem::path(keep) / std::filesystem::path(path).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace random_input_test
