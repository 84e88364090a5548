#include "ui/HelpViewer.h"
#include "ui/DialogRules.h"

#include <wx/dialog.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/bookctrl.h>
#include <wx/module.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/window.h>
#include <wx/splitter.h>
#include <wx/sysopt.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>
#include <wx/app.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/Utility.h"
#include "platform/wx/WxConvert.h"
#include "view/HelpTopics.h"

namespace {

// The viewer's tabs behind the first one (Index, Search) keep the 20 x 20 pixels they were made with until they are
// first picked, and GTK would lay their lists out below their smallest size when the window first shows: they follow
// the tabs' size until then.
void SizeHiddenPages(wxWindow* window) {
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
    book->Bind(wxEVT_SIZE, [book](wxSizeEvent& event) {
      event.Skip();
      const wxSize size = book->GetClientSize();
      for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (static_cast<int>(i) != book->GetSelection()) book->GetPage(i)->SetSize(size);
    });
  }
  for (wxWindow* child : window->GetChildren()) SizeHiddenPages(child);
}

// GTK lays a toolbar or a scrollbar out below its smallest size when the window or a splitter pane is narrower than
// it: the window is kept as wide as its toolbar, and each pane of the splitter as wide as a list with its scrollbar.
void KeepSmallestSizes(wxTopLevelWindow* frame) {
  int least = 0;
  std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
    if (auto* bar = dynamic_cast<wxToolBar*>(w)) least = std::max(least, bar->GetBestSize().x);
    if (auto* split = dynamic_cast<wxSplitterWindow*>(w)) split->SetMinimumPaneSize(std::max(split->GetMinimumPaneSize(), 150));
    for (wxWindow* child : w->GetChildren()) walk(child);
  };
  walk(frame);
  if (least > 0) frame->SetMinClientSize(wxSize(least, 300));
}

// Forgets its window when the window goes, whoever deletes it: at the program's end the
// framework deletes the remaining top-level windows before this controller is deleted.
class HelpController : public wxHtmlHelpController {
 public:
  explicit HelpController(wxWindow* parent) : wxHtmlHelpController(wxHF_DEFAULT_STYLE, parent) {}
  ~HelpController() override { *alive_ = nullptr; }

 protected:
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    SizeHiddenPages(frame);
    KeepSmallestSizes(frame);
    // A size set here makes the frame show at once. Otherwise, under a window manager, wx holds a process's first
    // frame back until the manager reports its borders; the page loads meanwhile into the frame still at GTK's
    // placeholder size of 1 x 1, and GTK lays the toolbar and scrollbars out in that when the frame finally shows.
    frame->SetClientSize(frame->GetClientSize());
    // Made without a parent, it would open wherever the window manager puts a new window, or at the screen's top left.
    CentreOverWindowToOpenOver(*frame);
    // Keys typed in the help stay there. Opened over a modal dialog, the help is that dialog's child, and Esc passed
    // up would end the dialog from inside the help's own input loop: the dialog vanished, its loop kept running, and
    // the program took no more input.
    // Escape and Ctrl+W close it, as they close the program's other windows to read.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
      if (IsCloseWindowKey(event)) frame->Close();
      else event.DoAllowNextEvent();
    });
    frame->Bind(wxEVT_DESTROY, [alive = alive_, frame](wxWindowDestroyEvent& event) {
      event.Skip();
      if (event.GetEventObject() == frame && *alive) (*alive)->ForgetWindow();
    });
    return frame;
  }

 private:
  void ForgetWindow() {
    m_helpFrame = nullptr;
    m_helpWindow = nullptr;
  }
  std::shared_ptr<HelpController*> alive_ = std::make_shared<HelpController*>(this);
};

struct HelpState {
  std::unique_ptr<HelpController> controller;
  std::string book;  // where the loaded book lies
};

HelpState& State() {
  static HelpState state;
  return state;
}

// A book is its project file, a folder holding one, or a zip archive holding one (a translated
// book keeps its language's file name, so the archive is not known by its extension).
bool AddBook(wxHtmlHelpController& controller, const std::string& location) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(location, ec)) {
    for (const fs::directory_entry& e : fs::directory_iterator(location, ec))
      if (e.path().extension() == ".hhp") return controller.AddBook(wxFileName(PathToWx(e.path().string())));
    return false;
  }
  if (fs::path(location).extension() == ".hhp") return controller.AddBook(wxFileName(PathToWx(location)));
  if (!wxFileSystem::HasHandlerForPath("x.zip#zip:a")) wxFileSystem::AddHandler(new wxArchiveFSHandler);
  wxFileSystem fsys;
  const wxString archive = wxFileSystem::FileNameToURL(wxFileName(PathToWx(location))) + "#zip:";
  const wxString project = fsys.FindFirst(archive + "*.hhp", wxFILE);
  return !project.empty() && controller.AddBook(project);
}

wxHtmlHelpController* Controller() {
  HelpState& state = State();
  const std::string book = HelpBookLocation(GetExeFolder(), HelpFilePath);
  if (state.controller && state.book != book) CloseHelp();
  if (!state.controller) {
    // The desktop's type table may call ".htm" XHTML, which the help window would show as plain
    // text; the file system's own table knows it as HTML.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    state.controller = std::make_unique<HelpController>(nullptr);
    state.controller->SetFrameParameters("Kyrax PCB Help: %s", wxSize(900, 650));
    state.book = book;
    // A book that cannot be read is reported by the help viewer itself.
    AddBook(*state.controller, book);
  }
  return state.controller.get();
}

// The help window goes with the program.
class HelpViewerModule : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override { CloseHelp(); }

 private:
  wxDECLARE_DYNAMIC_CLASS(HelpViewerModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(HelpViewerModule, wxModule);

}  // namespace

void ShowHelpTopic(wxWindow* parent, const std::string& topic) {
  wxHtmlHelpController* controller = Controller();
  // Asked from a modal dialog, the help comes up modal itself; without that dialog as its parent it
  // opens behind it and holds the input, and the program looks frozen.
  auto* dialog = parent ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(parent)) : nullptr;
  const bool overModal = dialog && dialog->IsModal();
  if (overModal) controller->SetParentWindow(dialog);
  if (!controller->Display(PathToWx(HelpPageName(topic)))) controller->Display(PathToWx(HelpPageName("Hotkeys")));
  if (overModal) controller->SetParentWindow(nullptr);
}

void ShowHelpContext(wxWindow* parent, unsigned long context) { ShowHelpTopic(parent, HelpTopicForContext(context)); }

bool HelpShell::ShowHelpTopic(const std::string& /*helpFile*/, unsigned context) {
  // The book follows the language chosen at start-up, whatever file the caller names.
  ShowHelpContext(nullptr, context);
  return true;
}

// wxEVT_HELP comes from F1 only on Windows; elsewhere the key itself is taken.
void BindHelpRequest(wxWindow* window, std::function<void()> ask) {
  window->Bind(wxEVT_CHAR_HOOK, [ask](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers()) ask();
    else event.Skip();
  });
  window->Bind(wxEVT_HELP, [ask](wxHelpEvent&) { ask(); });
}

void BindHelpKey(wxWindow* window, std::function<unsigned long()> context) {
  BindHelpRequest(window, [window, context] { ShowHelpContext(window, context()); });
}

void BindDialogHelpKey(wxEvtHandler* app, std::function<unsigned()> runningCommand) {
  app->Bind(wxEVT_CHAR_HOOK, [runningCommand](wxKeyEvent& event) {
    event.Skip();
    if (event.GetKeyCode() != WXK_F1 || event.HasAnyModifiers()) return;
    wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top || !dynamic_cast<wxDialog*>(top)) return;
    event.Skip(false);
    const unsigned command = runningCommand ? runningCommand() : 0;
    // Opened once the key is handled: a window realized inside the dialog's key event and grab makes GTK warn.
    wxWeakRef<wxWindow> dialog(top);
    wxTheApp->CallAfter([dialog, context = command ? 0x10000ul + command : 0ul] {
      if (dialog) ShowHelpContext(dialog.get(), context);
    });
  });
}

wxHtmlHelpController* GetHelpController() { return State().controller.get(); }

std::string ShownHelpPage() {
  wxHtmlHelpController* controller = GetHelpController();
  wxHtmlHelpWindow* window = controller ? controller->GetHelpWindow() : nullptr;
  if (!window || !window->GetHtmlWindow()) return {};
  return PathFromWx(window->GetHtmlWindow()->GetOpenedPage());
}

void CloseHelp() {
  HelpState& state = State();
  // The window goes first, while its controller lives. Left to the framework's idle-time deletion, it would report
  // its end to the controller after the controller was gone, writing into freed memory.
  if (state.controller) delete state.controller->GetFrame();
  state.controller.reset();
  state.book.clear();
}
