// The program's entry: start-up in its fixed order, the recent files, the design documents and
// the commands of the application itself (New, Open, Print Setup, the recent files, Exit).
#include <wx/cmdline.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filehistory.h>
#include <wx/mstream.h>
#include <wx/wx.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/EndSignals.h"
#include "core/SingleInstanceGuard.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "edit/PinSwap.h"
#include "io/OutputArray.h"
#include "io/legacy/DosImportFactory.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Memory.h"
#include "platform/wx/DisplayLoss.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxPictureDecoder.h"
#include "platform/wx/WxProfile.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxShell.h"
#include "ui/BoardPrintout.h"
#include "ui/CupsPrinters.h"
#include "ui/DesignConfigSheet.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/DialogRules.h"
#include "ui/FaultBarrierApp.h"
#include "ui/HandedDesigns.h"
#include "ui/DisplaySetEditDlg.h"
#include "ui/HelpViewer.h"
#include "ui/IdleBurst.h"
#include "ui/ImportDlgs.h"
#include "ui/MainFrame.h"
#include "ui/NewDesignDlg.h"
#include "ui/PadArrayDlgs.h"
#include "ui/RecentFiles.h"
#include "ui/UpdateDialog.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"
#include "view/HttpFetch.h"
#include "view/MainFrameRules.h"
#include "view/MenuTable.h"
#include "view/OpenDesigns.h"
#include "view/Startup.h"
#include "view/UpdateCheck.h"

namespace {

// One running copy per user: the guard takes its lock before any other start-up code runs.
CSingleInstanceGuard g_singleInstance;

// The command line as the bytes it was given. wx turns it into text through the locale, which for a
// session without one makes "Å" in a file name two other letters; a file name is the file system's bytes.
std::vector<std::string> g_rawArguments;

// The given argument that wx made this text of, taken from `next` on; the text as a path when none is.
std::string RawArgument(const wxString& text, size_t& next) {
  for (size_t i = next; i < g_rawArguments.size(); ++i) {
    if (wxString(g_rawArguments[i].c_str(), wxConvLocal) == text) {
      next = i + 1;
      return g_rawArguments[i];
    }
  }
  return PathFromWx(text);
}

// The signals that end a session, installed before anything else runs: one that comes while the program starts
// ends the start quietly, as nothing is open yet that could be lost; from the main frame on, it closes the frame.
EndSignals* g_endSignals = nullptr;

// An unattended run reports a wx assertion on stderr and ends with a failure code.
bool g_assertSeen = false;
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  g_assertSeen = true;
  wxFprintf(stderr, "kyrax: wx assertion %s:%d in %s: %s %s\n", file, line, func, cond, msg);
}

// A run that only takes a picture has nobody to answer: messages go to stderr, questions get
// their cautious answer and file dialogs are cancelled.
class UnattendedShell : public WxShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    wxFprintf(stderr, "kyrax: %s: %s\n", DialogTitle(caption), ShownTextToWx(text));
    switch (style & 0xF) {
      case MB_YESNO:
      case MB_YESNOCANCEL: return IDNO;
      case MB_OKCANCEL:
      case MB_RETRYCANCEL: return IDCANCEL;
      case MB_ABORTRETRYIGNORE: return IDABORT;
      default: return IDOK;
    }
  }
  std::optional<PathName> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

// Faults outside any command: FaultBarrierApp.
class KyraxApp : public FaultBarrierApp {
 public:
  bool OnInit() override {
    SetAppName("kyrax-pcb");
    SetAppDisplayName(ToWx(LoadResString(kIdsAppTitle)));
    if (!wxApp::OnInit()) return false;  // the command line
    // A signal from here on ends a box the start shows (the update question, a second copy's note), and the start.
    if (g_endSignals && g_endSignals->Installed())
      startSignalSource_.reset(
          wxEventLoopBase::AddSourceForFD(g_endSignals->ReadFd(), &startSignal_, wxEVENT_SOURCE_INPUT));

    // 1-2. The program folder; a second copy hands its designs to the running one and ends here, with no window.
    programFolder_ = GetExeFolder();
    if (screenshot_.empty()) {
      Shell::Install(&shell_);
    } else {
      Shell::Install(&unattendedShell_);
      wxSetAssertHandler(ReportAssert);
    }
    if (g_singleInstance.AlreadyRunning()) {
      if (!EndedWhileStarting()) HandDesignsToRunningCopy();
      endAtOnce_ = true;
      return true;
    }
    // A signal before the frame stands ends the start: nothing is open, nothing to keep.
    if (EndedWhileStarting()) return true;
    // Later starts hand their designs over; they wait until the frame is there to open them.
    g_singleInstance.Listen();
    wxInitAllImageHandlers();
    ProgressUi::Install(&progressUi_);
    InstallDialogRules();
    pictureDecoder_ = std::make_unique<WxPictureDecoder>();
    PictureDecoder::Install(pictureDecoder_.get());

    // 3-4. Settings, then the language and its help file.
    profile_ = std::make_unique<WxProfile>();
    const StartupPlan plan = PlanStartup(false, *profile_, params_, LocateLanguageFile, [](const std::string& path) {
      // A message catalog (its magic number either way round) counts as loaded.
      InputFile in(path);
      unsigned char magic[4] = {};
      in.read(reinterpret_cast<char*>(magic), 4);
      const uint32_t le = magic[0] | magic[1] << 8 | magic[2] << 16 | static_cast<uint32_t>(magic[3]) << 24;
      return in.good() && (le == 0x950412deu || le == 0xde120495u);
    });
    HelpFilePath = plan.language.helpFile;

    // 5. The update check, before any window; it never ends start-up.
    if (const std::string server = UpdateServerFromProfile(*profile_); !server.empty()) {
      CurlHttpFetch http;
      WxUpdateQuestion question;
      UpdateCheck check(server, DefaultUpdateSettingsPath(), http, question,
                        [](const std::string& text) { wxFprintf(stderr, "kyrax: %s\n", ShownTextToWx(text)); });
      check.Run();
    }

    // 7. The recent files.
    recentFiles_ = std::make_unique<RecentFiles>(*profile_, kRecentFileCount, WxId(ID_FILE_MRU_FILE1));
    recentFiles_->LoadFromSettings();

    if (EndedWhileStarting()) return true;
    // 9-10. The main frame; it takes dropped files.
    router_.SetWakeCallback([this] { CallAfter([this] { router_.DrainPosted(); }); });
    BindDialogHelpKey(this, [this] { return router_.RunningCommand(); });
    MainFrameServices services;
    services.router = &router_;
    services.profile = profile_.get();
    services.recentFiles = recentFiles_.get();
    services.openDocumentFile = [this](const std::string& path) { return designFiles_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const PathName& path) { recentFiles_->Offer(path); };
    frame_ = new CMainFrame(services, wxSize(1024, 768));
    SetTopWindow(frame_);
    // A logout, a shutdown or Ctrl+C in a terminal ends the program as a close nobody may refuse, from here on with
    // the frame's backups; the frame closes once the start is over.
    startSignalSource_.reset();
    frame_->SetStarting(true);
    frame_->EndOnSignals(g_endSignals);
    // The display gone ends the program at once: every changed design is kept first, with no window touched.
    BeforeTheDisplayIsLost([this] {
      if (frame_) frame_->KeepEveryChangedDesign(true);
    });
    frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
      if (event.GetEventObject() == frame_) frame_ = nullptr;
      event.Skip();
    });
    docEnv_.frame = frame_;
    docEnv_.printers = &printers_;
    // Asked once, off the window's thread: a print server that does not answer holds no design's opening.
    printers_.AskInBackground();
    designSheet_ = std::make_unique<WxDesignConfigSheet>(frame_, [this](CKyraxDoc& doc) {
      return RunDisplaySetEditor(wxGetActiveWindow() ? wxGetActiveWindow() : frame_, doc);
    });
    docEnv_.designConfig = designSheet_.get();
    newDesign_ = std::make_unique<WxNewDesignDialog>(frame_);
    docEnv_.newDesignDialog = newDesign_.get();
    docEnv_.copyArrayDialog = &copyArrayDialog_;
    docEnv_.engines = &engines_;
    DocEnvironment::Install(&docEnv_);
    designFiles_ = std::make_unique<DesignFiles>(*frame_, docEnv_, *recentFiles_);
    RegisterCommands();

    // 11. Settings and libraries before any design opens; then the named design.
    frame_->InitSettings();
    // Designs of the DOS era open through their importers, with the windows they ask for.
    dosUi_ = std::make_unique<WxDosImportUi>([this]() -> wxWindow* { return frame_; });
    dosImports_ = std::make_unique<DosImportFactory>(
        *dosUi_, nullptr, frame_->m_pConfig ? frame_->m_pConfig->m_strProgramFolder : std::string());
    dosImports_->SetConfigFolders(DosConfigFolders(
        frame_->m_pConfig ? frame_->m_pConfig->m_strProgramFolder : std::string(), UserDataFolder()));
    dosImports_->SetLibrarySource([this]() -> const CShapeLibArray* { return frame_ ? frame_->m_pShapeLibs.get() : nullptr; });
    docEnv_.importers = dosImports_.get();
    // Ended meanwhile: nothing opens, nothing shows; the frame closes as the loop begins.
    if (frame_->IsClosingUnasked()) {
      frame_->SetStarting(false);
      return true;
    }
    // The designs open when the program last ended, before a design opened now takes their place in the settings.
    const std::vector<std::string> openAtCrash = ReadOpenDesigns(*profile_);
    if (plan.command.m_nShellCommand == CommandLineInfo::FileOpen) {
      // A design that does not open leaves the program running with its message shown.
      designFiles_->OpenDocumentFile(plan.command.m_strFileName);
    }

    // After a crash: the designs then open whose backups are newer than their files, in one box. A run that only
    // takes a picture has nobody to answer it, and leaves the question to the next start.
    const std::vector<std::string> offered =
        screenshot_.empty() ? designFiles_->OpenDesignsOfACrash(openAtCrash) : std::vector<std::string>();

    // Ended meanwhile (a box above closed by the program's end): no more designs open, nothing shows.
    if (frame_->IsClosingUnasked()) {
      frame_->SetStarting(false);
      return true;
    }

    // 12. Reopen the last design, unless the box above has asked about it.
    const std::string recent0 = recentFiles_->GetCount() > 0 ? PathFromWx(recentFiles_->GetHistoryFile(0)) : "";
    const bool asked = std::find(offered.begin(), offered.end(), recent0) != offered.end();
    if (!asked && ShouldReopenLastDesign(plan.command, frame_->m_bStartedForDde,
                                         frame_->m_pConfig->m_startUp.m_bLoadDesign, recent0)) {
      if (!designFiles_->OpenDocumentFile(recent0) && recentFiles_->GetCount() > 0) recentFiles_->RemoveFileFromHistory(0);
    }

    // Designs handed over by later starts, from now on.
    handed_ = std::make_unique<HandedDesigns>(frame_, [this](const std::string& path) {
      return designFiles_ && designFiles_->OpenDocumentFile(path) != nullptr;
    });
    // The command line's other designs open as a hand-over does, one a turn, their problems told in one box.
    if (params_.size() > 1) handed_->Receive(AbsolutePaths({params_.begin() + 1, params_.end()}));
    receiveTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReceiveHandedDesigns(); });
    if (g_singleInstance.GetListenFd() >= 0) {
      handedSource_.reset(wxEventLoopBase::AddSourceForFD(g_singleInstance.GetListenFd(), &handedInput_,
                                                          wxEVENT_SOURCE_INPUT));
    }

    // 13. Show.
    frame_->Show();
    frame_->Maximize();
    if (!screenshot_.empty()) CallAfter([this] { WaitAndSaveScreenshot(); });
    idle_ = std::make_unique<IdleBurst>([this] {
      router_.DrainPosted();
      // The modified mark and the tool follow the design.
      if (frame_ && !frame_->IsBeingDeleted()) frame_->DoIdleWork();
    });
    Bind(wxEVT_IDLE, &IdleBurst::OnIdle, idle_.get());
    frame_->SetStarting(false);
    return true;
  }

  int OnRun() override {
    if (endAtOnce_) return exitCode_;
    const int code = wxApp::OnRun();
    if (g_assertSeen) return 2;
    return exitCode_ != 0 ? exitCode_ : code;
  }

  int OnExit() override {
    BeforeTheDisplayIsLost({});
    startSignalSource_.reset();
    handedSource_.reset();
    handed_.reset();
    if (idle_) {
      Unbind(wxEVT_IDLE, &IdleBurst::OnIdle, idle_.get());
      idle_.reset();
    }
    recentFiles_.reset();  // it writes through the settings
    profile_.reset();      // writes the settings
    DocEnvironment::Install(nullptr);
    Shell::Install(nullptr);
    ProgressUi::Install(nullptr);
    PictureDecoder::Install(nullptr);
    return wxApp::OnExit();
  }

  void OnInitCmdLine(wxCmdLineParser& parser) override {
    wxApp::OnInitCmdLine(parser);
    parser.AddLongOption("screenshot", "save a picture of the main window as PNG, then quit (messages go to stderr)", wxCMD_LINE_VAL_STRING);
    // A file manager hands over every file chosen at once.
    parser.AddParam("design.pcb", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
  }

  bool OnCmdLineParsed(wxCmdLineParser& parser) override {
    size_t next = 1;
    if (parser.Found("screenshot", &screenshot_)) {
      size_t from = 1;
      screenshot_ = PathToWx(RawArgument(screenshot_, from));
    }
    for (size_t i = 0; i < parser.GetParamCount(); ++i) params_.push_back(RawArgument(parser.GetParam(i), next));
    return wxApp::OnCmdLineParsed(parser);
  }

 private:
  // The designs of this start's command line, with their folders, since the running copy works in another.
  void HandDesignsToRunningCopy() {
    if (params_.empty()) return;
    const std::vector<std::string> paths = AbsolutePaths(params_);
    const HandOver result = g_singleInstance.HandPaths(paths);
    const std::string text = HandOverMessage(result, paths);
    if (text.empty()) return;
    // Said where the user looks: a start from a file manager has no terminal.
    const unsigned icon = result == HandOver::kNotTaken ? MB_ICONERROR : MB_ICONINFORMATION;
    if (screenshot_.empty())
      ShowInFront(text, icon);
    else
      Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | icon);
    if (result == HandOver::kNotTaken) exitCode_ = 1;
  }

  // This start has no window of its own for its box to stand over: it stays above the others, the running copy's
  // frame that the user looks at included, so it is neither hidden nor missed.
  static void ShowInFront(const std::string& text, unsigned icon) {
    wxMessageDialog dialog(nullptr, MessageTextToWx(text), DialogTitle(LoadResString(kIdsAppTitle)),
                           MessageBoxWxStyle(MB_OK | icon) | wxSTAY_ON_TOP | wxCENTRE);
    dialog.SetOKLabel("&OK");
    // Shown, the box is presented (raised and given the focus) by the toolkit itself; the native box is no window
    // of wx's own to ask for the user's attention.
    dialog.ShowModal();
  }

  static std::vector<std::string> AbsolutePaths(const std::vector<std::string>& params) {
    std::vector<std::string> paths;
    for (const std::string& param : params) {
      std::error_code ec;
      const std::filesystem::path absolute = std::filesystem::absolute(param, ec);
      paths.push_back(ec ? param : absolute.lexically_normal().string());
    }
    return paths;
  }

  // What later starts have sent so far, read as it comes: a slow sender never holds up this copy's window.
  void ReceiveHandedDesigns() {
    const std::vector<std::string> paths = g_singleInstance.ReceivePaths(std::chrono::steady_clock::now());
    if (handed_) handed_->Receive(paths);
    if (g_singleInstance.ReceivingPaths() && !receiveTimer_.IsRunning()) receiveTimer_.StartOnce(kReceivePollMs);
  }

  // A later start knocks: its designs open in this copy's frame.
  class HandedInput : public wxEventLoopSourceHandler {
   public:
    explicit HandedInput(KyraxApp& app) : app_(app) {}
    void OnReadWaiting() override { app_.ReceiveHandedDesigns(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

   private:
    KyraxApp& app_;
  };

  // Whether a signal has ended the start; the start then ends quietly, with nothing open to lose.
  bool EndedWhileStarting() {
    if (g_endSignals && g_endSignals->Take() != 0) startEnded_ = true;
    if (!startEnded_) return false;
    startSignalSource_.reset();
    endAtOnce_ = true;
    return true;
  }

  // A signal while a box of the start is up (the update question): the box ends, and with it the start.
  class StartSignal : public wxEventLoopSourceHandler {
   public:
    explicit StartSignal(KyraxApp& app) : app_(app) {}
    void OnReadWaiting() override {
      if (!g_endSignals || g_endSignals->Take() == 0) return;
      app_.startEnded_ = true;
      if (wxDialog* dialog = TopModalDialog()) EndModalDialogForTheProgramsEnd(*dialog);
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

   private:
    KyraxApp& app_;
  };

  void RegisterCommands() {
    router_.SetTarget(RouteLevel::Application, &target_);
    designFiles_->RegisterCommands(target_);
    target_.On(ID_FILE_PRINT_SETUP, [this] { RunPrintSetup(frame_); });
    target_.On(ID_APP_EXIT, [this] { frame_->Close(); });
  }

  // The picture is taken once the frame is on the screen at its size and has painted.
  void OnRetryScreenshot(wxTimerEvent&) { WaitAndSaveScreenshot(); }

  void WaitAndSaveScreenshot() {
    if (frame_->IsFillRunning()) {
      // Calls queued while the fill's progress dialog pumps are held back until something wakes
      // the loop; a timer does.
      if (!retry_.IsRunning()) {
        retry_.Unbind(wxEVT_TIMER, &KyraxApp::OnRetryScreenshot, this);
        retry_.Bind(wxEVT_TIMER, &KyraxApp::OnRetryScreenshot, this);
        retry_.StartOnce(50);
      }
      return;
    }
    if (!frame_->IsShownOnScreen() || frame_->GetSize().x < 100) {
      CallAfter([this] { WaitAndSaveScreenshot(); });
      return;
    }
    if (!uiUpdated_) {
      // The commands' enabled states reach the toolbar first, then the screen.
      uiUpdated_ = true;
      frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
      frame_->Refresh();
      CallAfter([this] { WaitAndSaveScreenshot(); });
      return;
    }
    frame_->Update();
    // Read back from the screen: menus, toolbar and status bar as the user sees them.
    const wxRect rect = frame_->GetScreenRect();
    wxBitmap shot(rect.width, rect.height, 24);
    {
      wxMemoryDC memory(shot);
      wxScreenDC screen;
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    wxMemoryOutputStream png;
    std::string error = "cannot make the picture";
    bool saved = shot.IsOk() && shot.ConvertToImage().SaveFile(png, wxBITMAP_TYPE_PNG);
    if (saved) {
      std::string bytes(png.GetLength(), '\0');
      png.CopyTo(bytes.data(), bytes.size());
      saved = WriteFileAtomically(PathFromWx(screenshot_), bytes, &error);
    }
    if (!saved) {
      wxFprintf(stderr, "kyrax: cannot save the screenshot to %s: %s\n", screenshot_, ToWx(error));
      exitCode_ = 1;
    }
    frame_->Close(true);
  }

  std::string programFolder_;
  bool endAtOnce_ = false;
  std::vector<std::string> params_;
  HelpShell shell_;  // the desktop services with the help viewer
  UnattendedShell unattendedShell_;
  WxProgressUi progressUi_{WxProgressUi::kProgramShowAfter};
  std::unique_ptr<WxPictureDecoder> pictureDecoder_;
  std::unique_ptr<WxProfile> profile_;
  std::unique_ptr<RecentFiles> recentFiles_;
  CommandRouter router_;
  CommandTarget target_;
  CupsPrinterQuery printers_;
  WxCopyArrayDialog copyArrayDialog_;
  ProgramEngines engines_{MakePinSwapTool};
  std::unique_ptr<WxDosImportUi> dosUi_;
  std::unique_ptr<DosImportFactory> dosImports_;
  DocEnvironment docEnv_;
  std::unique_ptr<WxDesignConfigSheet> designSheet_;
  std::unique_ptr<WxNewDesignDialog> newDesign_;
  std::unique_ptr<DesignFiles> designFiles_;
  CMainFrame* frame_ = nullptr;
  std::unique_ptr<IdleBurst> idle_;
  HandedInput handedInput_{*this};
  std::unique_ptr<HandedDesigns> handed_;
  static constexpr int kReceivePollMs = 20;
  wxTimer receiveTimer_;  // reads on while a hand-over is under way
  std::unique_ptr<wxEventLoopSource> handedSource_;
  bool startEnded_ = false;
  StartSignal startSignal_{*this};
  std::unique_ptr<wxEventLoopSource> startSignalSource_;
  wxString screenshot_;
  int exitCode_ = 0;
  bool uiUpdated_ = false;
  wxTimer retry_;
};

}  // namespace

// The macro also defines wxGetApp(), which nothing here calls; the application class is private to this file,
// so clang reports it as an unused function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
wxIMPLEMENT_APP_NO_MAIN(KyraxApp);
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();
  wxDISABLE_DEBUG_SUPPORT();
  g_rawArguments.assign(argv, argv + argc);
  EndSignals endSignals;
  g_endSignals = &endSignals;
  const int code = wxEntry(argc, argv);
  g_endSignals = nullptr;
  return code;
}
