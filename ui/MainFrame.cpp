#include "ui/MainFrame.h"
#include "ui/FieldSize.h"
#include "ui/FieldKind.h"

#include "ui/BoardViewWindow.h"

#include <wx/settings.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <algorithm>

#include "core/Dir.h"
#include "core/EndSignals.h"
#include "core/CommandIds.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "dialogs/Config.h"
#include "document/DesignForBackup.h"
#include "document/KyraxDoc.h"
#include "document/ShapeEdit.h"
#include "io/legacy/ImportLmc.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/wx/FocusHome.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxShell.h"
#include "ui/AboutDlg.h"
#include "ui/DocCommandWindows.h"
#include "ui/ConfigSheet.h"
#include "ui/DesignWindow.h"
#include "ui/HelpViewer.h"
#include "ui/ImportDlgs.h"
#include "ui/ToolbarImages.h"
#include "ui/WxIds.h"
#include "view/BackupDiscard.h"
#include "view/MainFrameRules.h"
#include "view/MenuTable.h"
#include "view/OpenDesigns.h"
#include "view/UpdateCheck.h"

namespace {

constexpr const char* kBarSection = "Toolbar";

// Windows key codes of the accelerator table as wx key codes.
int WxKeyCode(int key) {
  if (key >= 0x70 && key <= 0x87) return WXK_F1 + (key - 0x70);
  if (key == VK_INSERT_KEY) return WXK_INSERT;
  if (key == VK_DELETE_KEY) return WXK_DELETE;
  return key;
}

int WxAccelFlags(unsigned mods) {
  int flags = wxACCEL_NORMAL;
  if (mods & kAccelCtrl) flags |= wxACCEL_CTRL;
  if (mods & kAccelShift) flags |= wxACCEL_SHIFT;
  if (mods & kAccelAlt) flags |= wxACCEL_ALT;
  return flags;
}

// A menu entry's text for wx: the label, and the accelerator when the command has one. Keys the
// board view handles itself stay out of the label, or wx would make them menu accelerators.
wxString WxMenuText(const std::string& text, unsigned id) {
  wxString label = ToWx(MenuLabel(text));
  if (const Accelerator* accel = FindAccelerator(id)) label += "\t" + ToWx(AcceleratorText(*accel));
  return label;
}

// Whether a wx id is one of the program's commands (a menu entry, a button, an accelerator, a
// recent file).
bool IsProgramCommand(int wxId) {
  if (wxId < 0 || wxId >= kWxCommandShift) return false;
  const unsigned id = CommandOfWxId(wxId);
  if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT) return true;
  return FindMenuItem(kMenuDesign, id) || FindMenuItem(kMenuNoDesign, id) || FindMenuItem(kMenuShapeEdit, id) ||
         GetToolbarImage(id) >= 0 ||
         FindAccelerator(id);
}

// The combo box whose wx id this is; None for any other.
ComboKind ComboOfWxId(int wxId) {
  for (ComboKind kind : {ComboKind::Layer, ComboKind::Pen, ComboKind::PadStack, ComboKind::Net, ComboKind::Plane})
    if (WxId(GetComboInfo(kind).controlId) == wxId) return kind;
  return ComboKind::None;
}

class FileDrop : public wxFileDropTarget {
 public:
  explicit FileDrop(std::function<void(const wxArrayString&)> open) : open_(std::move(open)) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    open_(files);
    return true;
  }

 private:
  std::function<void(const wxArrayString&)> open_;
};

// A design sent behind another keeps nothing following the pointer: what follows it is taken back as Escape takes
// it back, so it cannot stay frozen where the pointer left the window, on the board with an undo step of its own.
// A track being drawn or edited stays as it is, to go on with when the design comes back: Escape would drop it.
void EndWhatFollowsThePointer(CDesignWindow& window) {
  CBoardViewWindow* board = window.GetBoardView();
  if (!board || !window.GetDocument()) return;
  CKyraxView& view = board->GetView();
  if (!view.FollowsThePointer()) return;
  view.EscapeStep();
  view.SettleUndoAtRest();
}

// Every command behind a progress window cancelled, as the window's close box cancels it, shown or not yet.
void CancelProgressWindows() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* progress = dynamic_cast<WxProgressDlg*>(top); progress && !progress->IsBeingDeleted()) progress->Close();
}

}  // namespace

CMainFrame::CMainFrame(const MainFrameServices& services, const wxSize& size)
    : wxMDIParentFrame(nullptr, wxID_ANY, ToWx(LoadResString(kIdsAppTitle)), wxDefaultPosition, size,
                       wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      services_(services),
      timer_(this, kTimerId),
      openDesignsTimer_(this, kOpenDesignsTimerId) {
  if (services_.profile) {
    openDesigns_ = std::make_unique<OpenDesignsRecord>(*services_.profile, [this] {
      if (openDesignsFlushQueued_) return;
      openDesignsFlushQueued_ = true;
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
          openDesignsWrites_.Wait(SettingsWriteTiming::Clock::now()));
      if (wait.count() <= 0) {
        CallAfter([this] { FlushOpenDesigns(); });
      } else {
        openDesignsTimer_.StartOnce(static_cast<int>(wait.count()));
      }
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FlushOpenDesigns(); }, kOpenDesignsTimerId);
  }
  images_ = MakeToolbarImages();
  m_aboutDlg = new CAboutDlg(this);

  toolbar_ = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, WxId(ID_VIEW_TOOLBAR));
  toolbar_->SetToolBitmapSize(wxSize(kToolbarImageWidth, kToolbarImageHeight));
  UpdateContextToolBar(nullptr);  // hidden, Open alone, until a design is active

  wxStatusBar* status = CreateStatusBar(kStatusPaneCount, wxSTB_DEFAULT_STYLE, WxId(ID_VIEW_STATUS_BAR));
  int widths[kStatusPaneCount];
  for (int i = 0; i < kStatusPaneCount; ++i) {
    const StatusPane& pane = GetStatusPanes()[i];
    widths[i] = pane.id == 0 ? -1 : status->GetTextExtent(pane.sizingText).x + 12;
  }
  status->SetStatusWidths(kStatusPaneCount, widths);
  int styles[kStatusPaneCount];
  std::fill(std::begin(styles), std::end(styles), wxSB_SUNKEN);
  status->SetStatusStyles(kStatusPaneCount, styles);
  status->SetStatusText(ToWx(LoadResString(381)));  // "Ready!"

  InstallAccelerators();
  LoadBarState();
  SetMenuResource(kMenuNoDesign);
  RegisterCommands();
  auto drop = [this](const wxArrayString& files) { OnDropFiles(files); };
  SetDropTarget(new FileDrop(drop));
  GetClientWindow()->SetDropTarget(new FileDrop(drop));
  // With no design open (the bar hidden too) the toolkit's empty page would leave a white sheet under the menus,
  // as if a window were still loading; the theme's own workspace colour is white as well.
  GetClientWindow()->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));

  Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
  Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this, kTimerId);
  // A design changed or taken back to as it was saved shows it in its tab and in the title at once, whatever
  // changed it (a command, a table window, a tool, a backup): both follow the document's modified flag here.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    bool stale = GetTitle() != ShownTitle();
    for (CDesignWindow* window : GetDesignWindows())
      stale = stale || (!window->IsBeingDeleted() && window->ShownModified() != window->GetDocument()->IsModified());
    if (stale) UpdateTitle();
    // A backup that fell due in the middle of an edit is written as soon as the edit has ended.
    if (backupWaiting_ && OpenModalDialogs() == 0 && !WxProgressWindow::AnyOpen()) BackUpDesigns(false);
    // So is what was queued and found a command under way.
    if (GetRouter().IsDrainOwed() && !GetRouter().IsHeld()) GetRouter().DrainPosted();
  });
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    const ComboKind kind = ComboOfWxId(event.GetId());
    if (kind == ComboKind::None) {
      event.Skip();
      return;
    }
    GetRouter().Send(GetComboInfo(kind).command, 0);
    // The keys that follow a choice are the board's again ('v', '1').
    FocusHome::GiveFocus(FocusHome::Home());
  });
  // A list shut without a choice too: arrow keys left on the box would change the work layer unseen.
  Bind(wxEVT_COMBOBOX_CLOSEUP, [](wxCommandEvent& event) {
    event.Skip();
    if (ComboOfWxId(event.GetId()) != ComboKind::None) FocusHome::GiveFocus(FocusHome::Home());
  });
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    // A modal dialog that has only just opened may not have the keys yet; the window system sends them to the
    // window below it. They belong to the dialog (F1 there asks for the dialog's help), never to the board.
    wxDialog* dialog = OpenModalDialogs() > 0 ? TopModalDialog() : nullptr;
    if (!dialog || wxGetTopLevelParent(dynamic_cast<wxWindow*>(event.GetEventObject())) == dialog) {
      event.Skip();
      return;
    }
    wxKeyEvent forwarded(event);
    forwarded.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(forwarded);
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    // A design that just got the focus learns it after the focus change has finished.
    // Counted, so that a design whose step runs anyway for its open takes no second one for the same focus gain.
    if (event.GetActive()) GetRouter().Post(ID_DOC_JUST_LOADED, ++focusGains_);
    event.Skip();
  });
  timer_.Start(kTimerPeriodMs);
  closeTurn_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { GoOnClosingUnasked(); });
  OpenModalDialogs();  // counted from now on, before any has opened
  // Keys that had nowhere to go back to belong to the design in front.
  FocusHome::SetHome([this]() -> wxWindow* {
    CDesignWindow* window = GetActiveDesignWindow();
    return window ? window->GetBoardView() : nullptr;
  });
}

CMainFrame::~CMainFrame() {
  FocusHome::SetHome({});
  timer_.Stop();
  closeTurn_.Stop();
  signalWatch_.reset();
  // The bar not shown is ours to delete; the history forgets both.
  for (wxMenuBar* bar : {noDesignMenu_, designMenu_, shapeEditMenu_}) {
    if (!bar) continue;
    if (services_.recentFiles)
      if (wxMenu* recent = FindRecentMenu(bar)) services_.recentFiles->RemoveMenu(recent);
    if (bar != GetMenuBar()) delete bar;
  }
  for (ComboKind kind : {ComboKind::Layer, ComboKind::Pen, ComboKind::Net, ComboKind::PadStack, ComboKind::Plane})
    DestroyCombo(kind);
  for (RouteLevel level : {RouteLevel::ActiveView, RouteLevel::Document, RouteLevel::ChildFrame, RouteLevel::MainFrame})
    GetRouter().SetTarget(level, nullptr);
}

bool CMainFrame::Show(bool show) {
  // Under a window manager wx holds a new frame back until it knows the frame's borders, and GTK then lays the
  // frame out once at the 2 x 1 pixels it was realised with: the toolbar and the design tabs come out below their
  // smallest size. A frame whose client size has been set is shown at once, at that size.
  if (show && !IsShown()) SetClientSize(GetClientSize());
  return wxMDIParentFrame::Show(show);
}

// ---------------------------------------------------------------------------------------------
// Menus, accelerators and the router

wxMenuBar* CMainFrame::BuildMenuBar(int resource) {
  auto* bar = new wxMenuBar;
  for (const MenuItem& popup : ::GetMenuResource(resource)) {
    auto* menu = new wxMenu;
    AppendMenuItems(menu, popup.items);
    bar->Append(menu, ToWx(popup.text));
  }
  return bar;
}

void CMainFrame::AppendMenuItems(wxMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->AppendSeparator();
        break;
      case MenuItem::Kind::Popup: {
        auto* sub = new wxMenu;
        AppendMenuItems(sub, item.items);
        menu->AppendSubMenu(sub, ToWx(item.text));
        break;
      }
      case MenuItem::Kind::RecentFiles: {
        auto* recent = new wxMenu;
        menu->AppendSubMenu(recent, ToWx(item.text));
        if (services_.recentFiles) {
          services_.recentFiles->UseMenu(recent);
          services_.recentFiles->AddFilesToMenu(recent);
        }
        break;
      }
      case MenuItem::Kind::Command:
        menu->Append(WxId(item.id), WxMenuText(item.text, item.id), ToWx(CommandPrompt(item.id)),
                     HasCheckMark(item.id) ? wxITEM_CHECK : wxITEM_NORMAL);
        break;
    }
  }
}

wxMenu* CMainFrame::FindRecentMenu(wxMenuBar* bar) {
  const int file = bar->FindMenu("File");
  if (file == wxNOT_FOUND) return nullptr;
  for (wxMenuItem* item : bar->GetMenu(file)->GetMenuItems())
    if (item->IsSubMenu() && item->GetItemLabelText() == "Recent Files") return item->GetSubMenu();
  return nullptr;
}

void CMainFrame::SetMenuResource(int resource) {
  if (menuResource_ == resource) return;
  menuResource_ = resource;
  // Menu 213 while no design is open, menu 210 while one is; the frame keeps both bars.
  wxMenuBar*& bar = resource == kMenuDesign ? designMenu_ : resource == kMenuShapeEdit ? shapeEditMenu_ : noDesignMenu_;
  if (!bar) bar = BuildMenuBar(resource);
  SetMenuBar(bar);
}

void CMainFrame::InstallAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const Accelerator& a : GetAccelerators())
    entries.emplace_back(WxAccelFlags(a.mods), WxKeyCode(a.key), WxId(a.id));
  // The window system's key for closing the active child window, which the shape editor's context menu names.
  entries.emplace_back(wxACCEL_CTRL, WXK_F4, WxId(ID_FILE_CLOSE));
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event) {
  if (!IsProgramCommand(event.GetId())) {
    event.Skip();
    return;
  }
  const unsigned id = CommandOfWxId(event.GetId());
  // A library shape is never saved as a design: Save puts it back into its library file, as
  // closing its window does; Save As has nothing to write it as.
  CKyraxDoc* doc = GetActiveDocument();
  if (doc && doc->IsShapeEditDoc() && (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS)) {
    if (id == ID_FILE_SAVE) SaveEditedShape(*doc);
    return;
  }
  GetRouter().Send(id, 0);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  if (!IsProgramCommand(event.GetId())) {
    event.Skip();
    return;
  }
  const unsigned id = CommandOfWxId(event.GetId());
  const CommandState state = GetRouter().Query(id);
  event.Enable(state.enabled);
  if (HasCheckMark(id)) event.Check(state.checked.value_or(false));
  if (state.text) event.SetText(WxMenuText(*state.text, id));
}

void CMainFrame::RegisterCommands() {
  GetRouter().SetTarget(RouteLevel::MainFrame, &target_);
  // A command given while the design in front holds an edit (a copy at the pointer, a run under way) joins the edit's
  // undo step: undone, a step of its own would lay what was never laid.
  GetRouter().SetOutermostScope([this]() -> std::shared_ptr<void> {
    CKyraxDoc* doc = active_ && !active_->IsBeingDeleted() ? active_->GetDocument() : nullptr;
    if (!doc || !doc->HoldsAnEditStep()) return nullptr;
    return std::make_shared<HeldEditJoin>(doc->JoinHeldEdit());
  });
  GetRouter().SetFaultCallback([this](std::exception_ptr fault) { ReportFault(fault); });
  // A command that leaves the design as it found it leaves no undo step either.
  GetRouter().SetOutermostCallback([this] {
    if (!active_ || active_->IsBeingDeleted() || !active_->GetBoardView()) return;
    active_->GetBoardView()->GetView().SettleUndoAtRest();
    // Whatever the command did to the layers, the layer box lists them as they are.
    active_->GetDocument()->RefreshLayerComboIfStale();
  });
  CommandTarget& t = target_;

  // DOS-era component libraries: each chosen symbol file becomes a shape of a new library.
  for (unsigned id : {ID_FILE_IMPORT_DOS_LMC, ID_FILE_IMPORT_DOS_BNK}) {
    t.On(id, [this, id] {
      const std::vector<std::string> folders = DosConfigFolders(m_pConfig->m_strProgramFolder, UserDataFolder());
      const std::string config = CDlgImportKyraxLayerMap::FindDosConfig(folders);
      if (config.empty()) {
        Shell::Get().MessageBox(CDlgImportKyraxLayerMap::DosConfigMissingText(folders), "Import",
                                MB_OK | MB_ICONWARNING);
        return;
      }
      WxDosImportUi ui([this] { return this; });
      CImportLmc importer(ui);
      const std::string folder = DosSymbolFolder(UserDataFolder());
      if (id == ID_FILE_IMPORT_DOS_LMC) m_pShapeLibs->ImportDosLmc(importer, config, folder);
      else m_pShapeLibs->ImportDosBnk(importer, config, folder);
    });
    t.OnUpdate(id, [this](CommandState& s) { s.Enable(m_pConfig && m_pShapeLibs); });
  }
  for (unsigned id : {ID_FILE_IMPORT_DOS_PROJECT, ID_FILE_IMPORT_LMC_DRAWING, ID_FILE_IMPORT_DOS_LAY,
                      ID_FILE_OPEN_BACKUP_FRAME}) {
    t.On(id, [this, id] { OpenWithDialog(id); });
  }
  // The sheet's result is not used here; a changed library is loaded as soon as it is applied.
  t.On(ID_FILE_USER_CONFIGURATION, [this] {
    RunConfigSheet(this, *m_pConfig, *services_.profile, [this](const std::string& library) {
      m_strShapeLibPath = library;
      GetRouter().Send(ID_LOAD_SHAPE_LIBRARY, 0);
      return LibraryLoadAnswer(shapeLibLoadError_, !m_pShapeLibs || !m_pShapeLibs->IsNewFile());
    });
  });
  t.OnUpdate(ID_FILE_USER_CONFIGURATION, [this](CommandState& s) { s.Enable(m_pConfig != nullptr); });
  t.On(ID_LOAD_SHAPE_LIBRARY, [this] { LoadShapeLibrary(); });
  t.On(ID_APP_ABOUT, [this] {
    m_bAboutBoxOpen = true;
    try {
      m_aboutDlg->ShowModal();
    } catch (...) {
      // Whatever went wrong inside the box must not end the program.
    }
    m_bAboutBoxOpen = false;
  });
  t.On(ID_HELP_WEBSITE, [] { RunInternetExplorer(kWebsiteAddress); });
  t.On(ID_HELP_UPDATE_HISTORY,
       [this] { RunInternetExplorer(UpdateHistoryAddress(UpdateServerFromProfile(*services_.profile))); });
  t.On(ID_HELP_REMOTE_HELP, [] { Shell::Get().MessageBox(kRemoteHelpUnavailable, LoadResString(kIdsAppTitle), MB_OK | MB_ICONINFORMATION); });
  t.On(ID_3D_DRAW_ALL, [] {});

  // Help: F1 and Shift+F1 ask for the active design's tool, the user manual for the index.
  auto help = [this](unsigned long context) { ShowHelpContext(this, context); };
  for (unsigned id : {ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP}) {
    t.On(id, [this, help] {
      const CKyraxDoc* doc = GetActiveDocument();
      help(doc ? doc->GetTool() : 0);
    });
  }
  t.On(ID_HELP_FINDER, [help] { help(0); });

  // The framework's bar toggles: they leave the remembered choices alone.
  t.On(ID_VIEW_TOOLBAR, [this] {
    toolbar_->Show(!toolbar_->IsShown());
    SendSizeEvent();
  });
  t.OnUpdate(ID_VIEW_TOOLBAR, [this](CommandState& s) { s.SetCheck(toolbar_->IsShown()); });
  t.On(ID_VIEW_STATUS_BAR, [this] {
    GetStatusBar()->Show(!GetStatusBar()->IsShown());
    SendSizeEvent();
  });
  t.OnUpdate(ID_VIEW_STATUS_BAR, [this](CommandState& s) { s.SetCheck(GetStatusBar()->IsShown()); });

  // The end of a library shape edit: the copy goes back into the set, the dialog opens again.
  t.On(ID_EDIT_SHAPE_END, [this] { ShapeEditEnded(); });
  t.OnUpdate(ID_EDIT_SHAPE_END, [this](CommandState& s) { s.Enable(m_pEditShapeLib != nullptr); });
  // A shape-edit window still writes into the copy: it stays until that window has closed.
  t.On(ID_EDIT_SHAPE_CANCEL, [this] {
    if (!shapeEdit_) LetShapeEditGo();
  });
  t.OnUpdate(ID_EDIT_SHAPE_CANCEL, [this](CommandState& s) { s.Enable(m_pEditShapeLib != nullptr); });
}

void CMainFrame::OpenWithDialog(unsigned id) {
  FileDialogRequest request;
  if (!FrameFileRequest(id, m_pConfig ? m_pConfig->m_files.m_strBackupDirectory : std::string(), UserDataFolder(),
                        &request)) return;
  const std::optional<PathName> path = Shell::Get().ChooseFile(request);
  if (path && services_.openDocumentFile) services_.openDocumentFile(path->Bytes());
}

// ---------------------------------------------------------------------------------------------
// Settings, libraries and bars

bool CMainFrame::InitSettings() {
  m_pConfig = std::make_unique<CConfig>();
  m_pConfig->Load(*services_.profile);
  m_strShapeLibPath = m_pConfig->m_files.m_strLibrary;
  LoadShapeLibrary();
  const CConfigStartUp& startUp = m_pConfig->m_startUp;
  m_bShowLeftPane = startUp.m_bLeftPane;  // remembered only: no design window exists yet
  m_bShowBottomPane = startUp.m_bBottomPane;
  ShowStatusBar(startUp.m_bStatusbar);
  ShowContextToolBar(startUp.m_bToolbar);
  return true;
}

void CMainFrame::LoadShapeLibrary() {
  shapeLibLoadError_.clear();
  // A library file that cannot be read leaves an empty set; the frame says nothing (the settings sheet, where one
  // is chosen, does). The starter
  // library the program ships stays as shipped: the user's copy of it takes the changes.
  const std::string copy = m_strShapeLibPath.empty() ? std::string() : LibraryCopyPath(m_strShapeLibPath, UserDataFolder());
  const std::string writes = copy.empty() ? m_strShapeLibPath : copy;
  // An open shape editor keeps its shape for the file it came from; the set shows the chosen file.
  const bool editorsFileLeaves = m_pEditShapeLib && shapeEdit_ && m_pShapeLibs &&
                                 m_pShapeLibs->GetPath() == editLibraryFile_ && writes != editLibraryFile_;
  if (m_pShapeLibs) m_pShapeLibs->LetGoOfEveryLibrary();
  auto libs = std::make_unique<CShapeLibArray>();
  // The browser's Cancel reads the file afresh: repairs said for its bytes are not said again.
  if (m_pShapeLibs) libs->TakeSaidRepairsFrom(*m_pShapeLibs);
  // A file left as it is says its repairs once, not at every start.
  libs->RememberSaidRepairsIn(services_.profile);
  m_pShapeLibs = std::move(libs);
  m_pShapeLibs->SetOnLibraryLeaving([](const CShapeLib& lib) { CDesignTableWindows::CloseTablesOn(lib); });
  if (writes == editLibraryFile_) HoldEditedLibrary();
  if (!m_strShapeLibPath.empty()) m_pShapeLibs->LoadFile(m_strShapeLibPath, copy, &shapeLibLoadError_);
  if (editorsFileLeaves) {
    Shell::Get().MessageBox(
        StrFormat("A shape of the group \"%s\" is still open in the shape editor. Its changes go back into the "
                  "library file \"%s\" it came from when the editor closes, not into \"%s\".",
                  m_pEditShapeLib->GetName().c_str(), editLibraryFile_.c_str(), writes.c_str()),
        LoadResString(kIdsAppTitle), MB_OK | MB_ICONINFORMATION);
  }
}

void CMainFrame::HoldEditedLibrary() {
  if (!m_pShapeLibs || !m_pEditShapeLib) return;
  const std::string shape = m_pEditShapeLib->GetShapeName(m_pEditShapeLib->GetCurrentShape());
  libraryHoldKey_ =
      m_pShapeLibs->HoldLibrary(m_pEditShapeLib->GetName(), "SHAPES - " + m_pEditShapeLib->GetName() + " - " + shape);
}

void CMainFrame::ShowStatusBar(bool show) {
  m_bShowStatusBar = show;
  if (GetStatusBar()) GetStatusBar()->Show(show);
  SendSizeEvent();
}

void CMainFrame::ShowContextToolBar(bool show) {
  m_bShowContextToolBar = show;
  toolbar_->Show(show);
  SendSizeEvent();
}

void CMainFrame::SetMessageText(const wxString& text) {
  if (GetStatusBar()) GetStatusBar()->SetStatusText(text, 0);
}

void CMainFrame::LoadBarState() {
  const Profile& profile = *services_.profile;
  toolbar_->Show(profile.GetBool(kBarSection, "Toolbar Visible", toolbar_->IsShown()));
  GetStatusBar()->Show(profile.GetBool(kBarSection, "Status Bar Visible", true));
}

void CMainFrame::SaveBarState() {
  Profile& profile = *services_.profile;
  profile.WriteBool(kBarSection, "Toolbar Visible", toolbar_->IsShown());
  profile.WriteBool(kBarSection, "Status Bar Visible", GetStatusBar()->IsShown());
}

// ---------------------------------------------------------------------------------------------
// The context toolbar

wxComboBox*& CMainFrame::ComboSlot(ComboKind kind) {
  switch (kind) {
    case ComboKind::Layer: return m_pLayerCombo;
    case ComboKind::Pen: return m_pPenCombo;
    case ComboKind::PadStack: return m_pPadStackCombo;
    case ComboKind::Net: return m_pNetCombo;
    case ComboKind::Plane: return m_pPlaneCombo;
    case ComboKind::None: break;
  }
  static wxComboBox* none = nullptr;
  none = nullptr;
  return none;
}

bool CMainFrame::HasCombo(ComboKind kind) const {
  wxComboBox* combo = const_cast<CMainFrame*>(this)->ComboSlot(kind);
  return combo && toolbar_->FindById(WxId(GetComboInfo(kind).controlId));
}

// Each item carries the index of its entry: a sorted box shows the entries in another order than
// the document made them, so positions in the box say nothing about the entry.
void CMainFrame::FillCombo(ComboKind kind, const std::vector<ComboEntry>& entries, int selected) {
  wxComboBox* combo = ComboSlot(kind);
  if (!combo) return;
  comboEntries_[kind] = entries;
  combo->Freeze();
  combo->Clear();
  int widest = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const wxString text = ToWx(entries[i].text);
    combo->Append(text, reinterpret_cast<void*>(static_cast<wxUIntPtr>(i)));
    widest = std::max(widest, combo->GetTextExtent(text).x);
  }
  SelectComboEntry(kind, selected);
  combo->Thaw();
  // The box's width is set for the usual font: a larger one (a sharp screen's, a user's font scale) or a long name
  // would cut its entries, the layer box's visibility mark first. It grows to its widest entry.
  const int need = combo->GetSizeFromTextSize(widest).x;
  if (need > combo->GetSize().x) {
    combo->SetMinSize(wxSize(need, -1));
    combo->SetSize(wxSize(need, -1));
    if (combo->GetParent() == toolbar_) toolbar_->Realize();
  }
}

void CMainFrame::SelectComboEntry(ComboKind kind, int entry) {
  wxComboBox* combo = ComboSlot(kind);
  if (!combo) return;
  const unsigned count = combo->GetCount();
  for (unsigned i = 0; i < count; ++i) {
    if (static_cast<int>(reinterpret_cast<wxUIntPtr>(combo->GetClientData(i))) == entry) {
      combo->SetSelection(static_cast<int>(i));
      return;
    }
  }
}

bool CMainFrame::GetComboChoice(ComboKind kind, ComboEntry& entry) const {
  wxComboBox* combo = const_cast<CMainFrame*>(this)->ComboSlot(kind);
  if (!combo) return false;
  const int sel = combo->GetSelection();
  const auto it = comboEntries_.find(kind);
  if (sel >= 0 && it != comboEntries_.end()) {
    const auto index = static_cast<size_t>(reinterpret_cast<wxUIntPtr>(combo->GetClientData(static_cast<unsigned>(sel))));
    if (index < it->second.size()) {
      entry = it->second[index];
      return true;
    }
  }
  // An entry the document did not put there: its text alone (the combo is read-only, so a name it listed).
  entry = ComboEntry{DesignTextWhileTyping(combo->GetValue()), sel};
  return true;
}

void CMainFrame::DestroyCombo(ComboKind kind) {
  wxComboBox*& combo = ComboSlot(kind);
  if (!combo) return;
  const int id = WxId(GetComboInfo(kind).controlId);
  // A combo still on the bar goes with its tool; one kept off the bar goes with the tool kept.
  if (toolbar_->FindById(id)) {
    toolbar_->DeleteTool(id);
  } else if (auto kept = keptTools_.find(kind); kept != keptTools_.end()) {
    delete kept->second;  // destroys its control
    keptTools_.erase(kept);
  } else {
    combo->Destroy();
  }
  combo = nullptr;
}

void CMainFrame::UpdateContextToolBar(const CKyraxDoc* doc) {
  if (!doc) {
    toolbarModel_.Update(nullptr);
    ShowContextToolBar(false);
    // The combos stay (hidden) until the next rebuild with a design.
    for (ComboKind kind : {ComboKind::Layer, ComboKind::Net, ComboKind::PadStack, ComboKind::Pen, ComboKind::Plane}) {
      if (wxComboBox* combo = ComboSlot(kind)) {
        if (wxToolBarToolBase* tool = toolbar_->RemoveTool(WxId(GetComboInfo(kind).controlId))) keptTools_[kind] = tool;
        combo->Hide();
      }
    }
    toolbar_->ClearTools();
    BuildToolbarItems(toolbarModel_.GetItems());
    return;
  }
  for (ComboKind kind : {ComboKind::Layer, ComboKind::Net, ComboKind::PadStack, ComboKind::Pen, ComboKind::Plane})
    DestroyCombo(kind);
  ContextToolbar::Doc info{doc->GetTool(), doc->IsShapeEditDoc()};
  toolbarModel_.Update(&info);
  toolbar_->ClearTools();
  ShowContextToolBar(true);
  BuildToolbarItems(toolbarModel_.GetItems());
}

void CMainFrame::BuildToolbarItems(const std::vector<ToolbarItem>& items) {
  for (const ToolbarItem& item : items) {
    switch (item.kind) {
      case ToolbarItem::Kind::Button:
        toolbar_->AddTool(WxId(item.id), ToWx(CommandTip(item.id)), images_[item.image], wxNullBitmap,
                          HasCheckMark(item.id) ? wxITEM_CHECK : wxITEM_NORMAL, ToWx(CommandTip(item.id)),
                          ToWx(CommandPrompt(item.id)));
        break;
      case ToolbarItem::Kind::Separator:
        toolbar_->AddSeparator();
        break;
      case ToolbarItem::Kind::Combo: {
        const ComboInfo& info = GetComboInfo(item.combo);
        long style = wxCB_READONLY | wxCB_DROPDOWN;
        if (info.sorted) style |= wxCB_SORT;
        auto* combo = new wxComboBox(toolbar_, WxId(info.controlId), wxEmptyString, wxDefaultPosition,
                                     wxSize(info.width, -1), 0, nullptr, style);
        if (combo->GetCount() > 0) combo->SetSelection(0);
        if (const unsigned long help = ComboHelpContext(item.combo)) BindHelpKey(combo, [help] { return help; });
        toolbar_->AddControl(combo);
        ComboSlot(item.combo) = combo;
        break;
      }
    }
  }
  toolbar_->Realize();
}

void CMainFrame::SelectNetInCombo(int net) {
  const auto it = comboEntries_.find(ComboKind::Net);
  if (it == comboEntries_.end()) return;
  for (size_t i = 0; i < it->second.size(); ++i) {
    if (it->second[i].value == net) {
      SelectComboEntry(ComboKind::Net, static_cast<int>(i));
      return;
    }
  }
}

void CMainFrame::FillNetCombo(const std::vector<std::string>& names, int current) {
  std::vector<ComboEntry> entries;
  entries.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], static_cast<int>(i)});
  FillCombo(ComboKind::Net, entries, current);
}

bool CMainFrame::RunAddNetDialog(std::string& name) {
  wxTextEntryDialog dialog(this, "Name:", "Add Net", ToWx(name));
  for (wxWindow* child : dialog.GetChildren())
    if (dynamic_cast<wxTextCtrl*>(child)) MarkField(child, FieldKind::kText);
  SizeEntryDialogField(&dialog, 30);
  BindHelpKey(&dialog, [] { return 0x10000ul + ID_NETLIST_CONNECT_PINS; });
  const std::optional<std::string> typed = ShowDesignTextEntry(dialog, "Add Net");
  if (!typed) return false;
  name = *typed;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Design windows and the title

CDesignWindow* CMainFrame::AddDesignWindow(std::unique_ptr<CKyraxDoc> doc) {
  auto* window = new CDesignWindow(this, std::move(doc));
  window->Show();
  window->Activate();
  DesignWindowActivated(window);
  // Keys go to the new board at once. The just-loaded step runs for it too: the frame runs that step when it gains
  // the focus, which an open from a menu, a drop or the command line never causes.
  window->ActivateBoardView();
  window->GetBoardView()->QueueDocJustLoaded();
  if (openDesigns_) {
    const CKyraxDoc* opened = window->GetDocument();
    openDesigns_->Set(window, opened->IsShapeEditDoc() ? std::string() : opened->GetDesignFile().Bytes());
  }
  return window;
}

void CMainFrame::FlushOpenDesigns() {
  if (!openDesignsFlushQueued_ || !services_.profile) return;
  openDesignsFlushQueued_ = false;
  const auto start = SettingsWriteTiming::Clock::now();
  services_.profile->Flush();
  openDesignsWrites_.Written(start, SettingsWriteTiming::Clock::now());
}

void CMainFrame::RecordOpenDesigns(const CDesignWindow* closing) {
  if (!openDesigns_) return;
  openDesigns_->ForgetFormerRun();
  for (const CDesignWindow* window : GetDesignWindows()) {
    const CKyraxDoc* doc = window->GetDocument();
    openDesigns_->Set(window, window == closing || doc->IsShapeEditDoc() ? std::string() : doc->GetDesignFile().Bytes());
  }
}

CDesignWindow* CMainFrame::AddNewDesignWindow(std::unique_ptr<CKyraxDoc> doc) {
  CDesignWindow* window = AddDesignWindow(std::move(doc));
  if (CBoardViewWindow* view = window->GetBoardView()) view->GetView().FitOnOpen();
  return window;
}

std::vector<CDesignWindow*> CMainFrame::GetDesignWindows() const {
  std::vector<CDesignWindow*> windows;
  for (wxWindow* child : GetClientWindow()->GetChildren())
    if (auto* w = dynamic_cast<CDesignWindow*>(child); w && !w->IsBeingDeleted()) windows.push_back(w);
  // Some ports keep the children under the frame itself.
  for (wxWindow* child : GetChildren())
    if (auto* w = dynamic_cast<CDesignWindow*>(child); w && !w->IsBeingDeleted()) windows.push_back(w);
  return windows;
}

CDesignWindow* CMainFrame::FindDesignWindowOfFile(const std::string& path, const CKyraxDoc* self) const {
  for (CDesignWindow* w : GetDesignWindows()) {
    const CKyraxDoc* doc = w->GetDocument();
    // A library shape's window has no design file of its own.
    if (doc != self && !doc->IsShapeEditDoc() &&
        (CDir::IsSameFile(doc->GetPath(), PathName::FromDesktop(path)) ||
         (!doc->GetBackupOf().empty() &&
          CDir::IsSameFile(doc->GetBackupOf(), PathName::FromDesktop(path)))))
      return w;
  }
  return nullptr;
}

const CKyraxDoc* CMainFrame::FindOtherDesignOfFile(const std::string& path, const CKyraxDoc* self) const {
  const CDesignWindow* w = FindDesignWindowOfFile(path, self);
  return w ? w->GetDocument() : nullptr;
}

std::string CMainFrame::SharedTitleName(const CKyraxDoc& doc) const {
  const std::vector<CDesignWindow*> windows = GetDesignWindows();
  std::vector<DesignTabSource> sources;
  for (const CDesignWindow* window : windows) {
    sources.push_back(window->TabSource());
    sources.back().modified = false;  // the question asks about changes anyway
  }
  const std::vector<std::string> texts = DesignTabTexts(sources);
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i]->GetDocument() != &doc) continue;
    // Only a tab that had to add its folder says more than the title.
    return texts[i] == DesignTabTexts({sources[i]}).front() ? std::string() : texts[i];
  }
  return {};
}

CDesignWindow* CMainFrame::GetActiveDesignWindow() const { return active_; }

CKyraxDoc* CMainFrame::GetActiveDocument() const { return active_ ? active_->GetDocument() : nullptr; }

void CMainFrame::DesignWindowActivated(CDesignWindow* window) {
  if (!window) return;
  if (active_ && active_ != window && !active_->IsBeingDeleted()) EndWhatFollowsThePointer(*active_);
  active_ = window;
  GetRouter().SetTarget(RouteLevel::ActiveView, &window->ViewTarget());
  GetRouter().SetTarget(RouteLevel::Document, &window->DocumentTarget());
  GetRouter().SetTarget(RouteLevel::ChildFrame, &window->FrameTarget());
  // A shape-edit window brings its own menu.
  SetMenuResource(window->GetDocument()->GetDefaultMenu() == kMenuShapeEdit ? kMenuShapeEdit : kMenuDesign);
  UpdateContextToolBar(window->GetDocument());
  window->GetDocument()->FillToolCombos();
  UpdateTitle();
}

void CMainFrame::DesignWindowClosing(CDesignWindow* window) {
  if (active_ == window) {
    active_ = nullptr;
    GetRouter().SetTarget(RouteLevel::ActiveView, nullptr);
    GetRouter().SetTarget(RouteLevel::Document, nullptr);
    GetRouter().SetTarget(RouteLevel::ChildFrame, nullptr);
  }
  if (openDesigns_) openDesigns_->Remove(window);
  std::vector<CDesignWindow*> others = GetDesignWindows();
  std::erase(others, window);
  if (others.empty()) {
    SetMenuResource(kMenuNoDesign);
    UpdateContextToolBar(nullptr);
    // The closed design's position, layer and net leave the bar with it. GTK repaints the bar at once, which it
    // must not do while the design window is being torn down: the bar changes once the window has gone.
    CallAfter([this] {
      wxStatusBar* status = GetStatusBar();
      if (!status || !GetDesignWindows().empty()) return;
      for (int i = 0; i < status->GetFieldsCount(); ++i) status->SetStatusText(wxEmptyString, i);
      status->SetStatusText(ToWx(LoadResString(381)));  // "Ready!"
    });
  } else if (active_) {
    // A design behind the active one closed: the bar stays the active design's.
    UpdateContextToolBar(active_->GetDocument());
    active_->GetDocument()->FillToolCombos();
  }
  UpdateTitle();
  // A tab that needed its folder beside the closed one's does no longer.
  UpdateTabs(others);
}

wxString CMainFrame::ShownTitle() const {
  const CKyraxDoc* doc = GetActiveDocument();
  const std::string docTitle = doc ? doc->GetTitle() : std::string();
  return ShownTextToWx(FrameTitle(LoadResString(kIdsAppTitle), doc ? &docTitle : nullptr));
}

void CMainFrame::UpdateTitle() {
  const wxString title = ShownTitle();
  if (GetTitle() != title) SetTitle(title);
  UpdateTabs(GetDesignWindows());
}

void CMainFrame::DoIdleWork() {
  UpdateTitle();
  // Not while a fill pumps events: the design is in the middle of a command.
  if (CKyraxDoc* doc = GetActiveDocument(); doc && !IsFillRunning()) doc->PrepareUndo();
}

void CMainFrame::UpdateTabs(const std::vector<CDesignWindow*>& windows) {
  std::vector<DesignTabSource> sources;
  for (const CDesignWindow* window : windows) sources.push_back(window->TabSource());
  const std::vector<std::string> texts = DesignTabTexts(sources);
  for (size_t i = 0; i < windows.size(); ++i) windows[i]->UpdateTitle(texts[i]);
}

void CMainFrame::ShowLeftPane(bool show) {
  if (!active_) return;
  m_bShowLeftPane = show;
  active_->ShowLeftPane(show);
}

bool CMainFrame::ShowBottomPane(bool show) {
  if (!active_) return false;
  m_bShowBottomPane = show;
  return active_->ShowBottomPane(show);
}

// The panes of the document's own window, whichever window is active.
CDesignWindow* CMainFrame::WindowOf(const CKyraxDoc& doc) const {
  for (CDesignWindow* window : GetDesignWindows())
    if (window->GetDocument() == &doc) return window;
  return nullptr;
}

bool CMainFrame::ShowLeftPaneOf(const CKyraxDoc& doc, bool show) {
  CDesignWindow* window = WindowOf(doc);
  if (!window) return false;
  m_bShowLeftPane = show;
  window->ShowLeftPane(show);
  return true;
}

bool CMainFrame::ShowBottomPaneOf(const CKyraxDoc& doc, bool show) {
  CDesignWindow* window = WindowOf(doc);
  if (!window) return false;
  m_bShowBottomPane = show;
  window->ShowBottomPane(show);
  return true;
}

void CMainFrame::AddToRecentFiles(const PathName& path) {
  if (services_.addToRecentFiles) services_.addToRecentFiles(path);
  // A design saved under another name is open under that name now.
  RecordOpenDesigns();
}

void CMainFrame::ChangesThrownAway(const CKyraxDoc& doc) {
  if (m_pConfig) DateBackupsAsDesignFile(doc, m_pConfig->m_files.BackupFoldersSearched());
}

void CMainFrame::ClosedAsSaved(const CDesignWindow& window) {
  const CKyraxDoc& doc = *window.GetDocument();
  if (m_pConfig && !doc.IsModified())
    DateBackupsAsDesignFile(doc, m_pConfig->m_files.BackupFoldersSearched(), window.OpenedAt());
}

void CMainFrame::SavedUnderNewName(const CKyraxDoc& doc) {
  if (!m_pConfig) return;
  // The backups of this session hold what the new file holds now: the old file does not offer them as lost work.
  // A design opened from a backup took up the work of its old name's backups before this session too.
  const CDesignWindow* window = WindowOf(doc);
  const auto since =
      window && doc.GetBackupOf().empty() ? window->OpenedAt() : std::filesystem::file_time_type::min();
  DateBackupsAsDesignFile(doc, m_pConfig->m_files.BackupFoldersSearched(), since);
}

ShapeEditSession* CMainFrame::GetShapeEditRequest() {
  // The Edit Shape Library command asks for it once the browser has left its copy.
  if (m_bEditShapeRequest && m_pEditShapeLib && !shapeEdit_) MakeShapeEditSession();
  // A document has taken it: the request is over.
  if (shapeEdit_ && !shapeEdit_->IsPending()) m_bEditShapeRequest = false;
  return shapeEdit_ && shapeEdit_->IsPending() ? shapeEdit_.get() : nullptr;
}

void CMainFrame::MakeShapeEditSession() {
  ShapeEditRequest request;
  request.library = m_pEditShapeLib.get();
  request.libraryFolder = CKyraxDoc::FolderOfPath(PathName::FromDesktop(m_strShapeLibPath)).Bytes();
  request.units = m_nNewShapeUnits;
  request.outline = m_nNewShapeOutline;
  request.width = m_nNewShapeWidth;
  request.height = m_nNewShapeHeight;
  shapeEdit_ = std::make_unique<LibraryShapeEdit>(request, [this](unsigned id) { GetRouter().Post(id, 0); });
  editLibraryFile_ = m_pShapeLibs ? m_pShapeLibs->GetPath() : std::string();
  editLibraryShipped_ = m_pShapeLibs ? m_pShapeLibs->GetShippedPath() : std::string();
  HoldEditedLibrary();
  // The browser comes back over this design when the edit ends.
  shapeEditOrigin_ = active_;
}

CDesignWindow* CMainFrame::EditLibraryShape(const CShapeLib& library, int shape) {
  // One library under edit at a time: the running edit is brought to the front.
  if (m_pEditShapeLib) {
    for (CDesignWindow* window : GetDesignWindows()) {
      if (window->GetDocument()->IsShapeEditDoc()) {
        window->Activate();
        return window;
      }
    }
    return nullptr;
  }
  m_pEditShapeLib = std::make_unique<CShapeLib>(library);
  m_pEditShapeLib->SetCurrentShape(shape);
  return OpenShapeEditWindow();
}

CDesignWindow* CMainFrame::OpenShapeEditWindow() {
  if (!m_pEditShapeLib || shapeEdit_) return nullptr;
  m_bEditShapeRequest = true;
  MakeShapeEditSession();
  auto doc = std::make_unique<CKyraxDoc>(DocEnvironment::Get());
  const bool made = doc->OnNewDocument();
  m_bEditShapeRequest = false;
  if (!made) {
    shapeEdit_.reset();
    LetShapeEditGo();
    return nullptr;
  }
  return AddNewDesignWindow(std::move(doc));
}

void CMainFrame::LetShapeEditGo() {
  m_pEditShapeLib.reset();
  if (m_pShapeLibs) m_pShapeLibs->ReleaseLibrary();
  libraryHoldKey_ = 0;
  editLibraryFile_.clear();
  editLibraryShipped_.clear();
}

bool CMainFrame::WriteEditedLibraryBack(std::string& error) {
  if (!m_pEditShapeLib) return true;
  if (m_pShapeLibs && m_pShapeLibs->GetPath() == editLibraryFile_) {
    if (!m_pShapeLibs->PutHeldLibraryBack(libraryHoldKey_, *m_pEditShapeLib)) {
      error = "The shape was not saved: the library \"" + m_pEditShapeLib->GetName() + "\" is no longer in the set.";
      return false;
    }
    return m_pShapeLibs->GetPath().empty() || m_pShapeLibs->SaveFile(&error);
  }
  // Another library file was chosen while the editor was open: the shape goes back into its own.
  if (editLibraryFile_.empty()) {
    // Its set had no file to go back to: said, never dropped without a word.
    error = "The shape was not saved: the library set it came from had no file, and another library file has been "
            "loaded since.";
    return false;
  }
  CShapeLibArray own;
  std::string reason;
  const bool read = editLibraryShipped_.empty() ? own.LoadFile(editLibraryFile_, &reason)
                                                : own.LoadFile(editLibraryShipped_, editLibraryFile_, &reason);
  if (!read) {
    error = "The shape was not saved: " + reason;
    return false;
  }
  const CShapeLibArray::HoldKey key = own.HoldLibrary(m_pEditShapeLib->GetName(), "");
  const bool put = own.PutHeldLibraryBack(key, *m_pEditShapeLib);
  own.ReleaseLibrary();
  if (!put) {
    // Written without it, the file would stand there as if the shape were in it.
    error = "The shape was not saved: the library file \"" + editLibraryFile_ + "\" no longer holds the library \"" +
            m_pEditShapeLib->GetName() + "\".";
    return false;
  }
  return own.SaveFile(&error);
}

bool CMainFrame::SaveEditedShape(CKyraxDoc& doc) {
  if (!m_pEditShapeLib) return false;
  doc.WriteShapeToLibrary(*m_pEditShapeLib);
  std::string error;
  if (!WriteEditedLibraryBack(error)) {
    Shell::Get().MessageBox(error, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  doc.MarkSaved();
  doc.SetTitle();  // the title keeps the change mark it was made with
  UpdateTitle();
  return true;
}

bool CMainFrame::PutEditedShapeBack(CKyraxDoc& doc) {
  if (!shapeEdit_ || !m_pEditShapeLib || !shapeEdit_->WouldWriteBack(doc)) return true;
  doc.WriteShapeToLibrary(*m_pEditShapeLib);
  std::string error;
  // A shape with nowhere to go keeps its editor, unless the user lets it go.
  const bool written = WriteEditedLibraryBack(error);
  if (!written &&
      Shell::Get().MessageBox(error + "\n\nClose the shape editor all the same? The changes to the shape are lost.",
                              LoadResString(kIdsAppTitle), MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  shapeEdit_->Settled();
  // Written, the library file holds this state: an undo past it, if the close is called off, is a change again.
  if (written)
    doc.MarkSaved();
  else
    doc.GiveUpChanges();
  return true;
}

void CMainFrame::ShapeEditEnded() {
  if (!m_pEditShapeLib) return;
  // Only a changed shape goes back, and then into the file at once: an editor closed as it was
  // opened writes nothing. The copy goes back over the hold, which ends after it.
  if (shapeEdit_ && shapeEdit_->WroteBack()) {
    std::string error;
    if (!WriteEditedLibraryBack(error)) Shell::Get().MessageBox(error, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  }
  LetShapeEditGo();
  // The document has let go of the session by the time the window is gone.
  CallAfter([this] { shapeEdit_.reset(); });
  // The browser comes back over the design whose browser asked for the edit, else over the active
  // design, else over any. The editor's window is still closing, and which design the window system
  // makes active next is its own choice: the chosen design is made active once the close has run.
  CDesignWindow *origin = nullptr, *active = nullptr, *any = nullptr;
  for (CDesignWindow* window : GetDesignWindows()) {
    if (window->GetDocument()->IsShapeEditDoc()) continue;
    if (window == shapeEditOrigin_) origin = window;
    if (window == active_) active = window;
    if (!any) any = window;
  }
  shapeEditOrigin_ = nullptr;
  CDesignWindow* target = origin ? origin : active ? active : any;
  if (!target) return;
  CallAfter([this, target] {
    const std::vector<CDesignWindow*> open = GetDesignWindows();
    if (std::find(open.begin(), open.end(), target) == open.end()) return;
    target->Activate();
    DesignWindowActivated(target);
    GetRouter().Send(ID_COMP_EDIT_SHAPE_LIBRARY, 0);
  });
}

// ---------------------------------------------------------------------------------------------
// Timer, close, dropped files

void CMainFrame::OnTimer(wxTimerEvent&) {
  // The design in front counts its editing time; every changed design counts towards its backup, whichever is in
  // front, so that a crash loses none of them.
  GetRouter().Send(ID_MINUTE_TICK, 0);
  if (!m_bAboutBoxOpen) BackUpDesigns(true);
}

void CMainFrame::BackUpDesigns(bool minutePassed) {
  // Inside a modal dialog, or while a command runs behind its progress window (a fill, the router, an output job),
  // a design may be half changed: its backup waits for that to end.
  const bool dialogOpen = OpenModalDialogs() > 0 || WxProgressWindow::AnyOpen();
  bool waiting = false;
  for (CDesignWindow* window : GetDesignWindows()) {
    if (window->IsBeingDeleted() || !window->GetBoardView()) continue;
    if (window->GetBoardView()->BackupMinute(minutePassed, dialogOpen)) waiting = true;
  }
  backupWaiting_ = waiting;
}

std::vector<std::string> CMainFrame::BackUpChangedDesignsNow(bool keptAside, bool quiet) {
  std::vector<std::string> written;
  for (CDesignWindow* window : GetDesignWindows()) {
    CBoardViewWindow* board = window->IsBeingDeleted() ? nullptr : window->GetBoardView();
    const CKyraxDoc* doc = board ? window->GetDocument() : nullptr;
    // A design backed up since its last change has its backup already: a fault that comes again and again writes
    // no more of them, in the middle of an edit too.
    if (!doc || doc->m_bShapeEdit || !doc->IsModified() || !doc->m_bBackupPending) continue;
    CKyraxView& view = board->GetView();
    if (view.BackedUpInThisEdit()) continue;
    // One design whose backup fails must not cost the others theirs; none drops an older backup. Written in the
    // middle of an edit, the backup due once the edit ends still comes.
    try {
      std::string name = view.AutoBackupKeepingAll(board->GetBackupSettings(), keptAside, quiet);
      if (!name.empty()) written.push_back(std::move(name));
    } catch (...) {
    }
  }
  return written;
}

void CMainFrame::ReportFault(std::exception_ptr fault) {
  std::string what = "an unknown error";
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // Named in the box, each stays under that name until its design is saved after it.
  const std::vector<std::string> written = BackUpChangedDesignsNow(true);
  // The same fault again, with no design changed since its box and nothing new backed up (a handler that fails at
  // every repaint): the box has said it all.
  if (!faultToldPending_ && written.empty() && what == faultTold_ && DesignChanges() == faultToldChanges_) return;
  for (const std::string& name : written) faultBackups_.push_back(name);
  faultWhat_ = what;
  // Told from the event loop, once: a fault in a paint or size handler must not open a box inside it, nor one box
  // for every repaint that fails again. The box names every backup written since the last one was told.
  if (faultToldPending_) return;
  faultToldPending_ = true;
  CallAfter([this] { TellFaults(); });
}

void CMainFrame::TellFaults() {
  {
    std::string text = "The command could not be completed: " + faultWhat_ +
                       "\n\nIt was ended where it failed. Look over the design before you save it: Edit/Undo takes "
                       "back its last step.";
    if (!faultBackups_.empty()) {
      text += "\n\nEvery changed design has been backed up (File/Open Backup opens them):";
      for (const std::string& name : faultBackups_) text += "\n" + name;
    }
    faultBackups_.clear();
    faultTold_ = std::move(faultWhat_);
    faultWhat_.clear();
    faultToldChanges_ = DesignChanges();
    Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONERROR);
  }
  // A fault while the box was up is told next, unless it only says again what the box said (a repaint that fails
  // each time) and wrote no backup.
  if (!faultWhat_.empty() && (faultWhat_ != faultTold_ || !faultBackups_.empty())) {
    CallAfter([this] { TellFaults(); });
    return;
  }
  faultWhat_.clear();
  faultToldPending_ = false;
}

uint64_t CMainFrame::DesignChanges() const {
  uint64_t changes = 0;
  for (const CDesignWindow* window : GetDesignWindows()) changes += DesignChangeCount(*window->GetDocument());
  return changes;
}

void CMainFrame::RunWhenIdle(std::function<void()> work) {
  GetRouter().PostCall([frame = wxWeakRef<CMainFrame>(this), work = std::move(work)] {
    if (frame && !frame->IsBeingDeleted()) work();
  });
  // The program's router wakes its own drain; a frame whose router has none (a bare frame) drains here. A drain that
  // finds the queue empty or held costs nothing.
  CallAfter([this] { GetRouter().DrainPosted(); });
}

bool CMainFrame::IsFillRunning() const {
  for (CDesignWindow* window : GetDesignWindows())
    if (window->GetDocument()->IsFillRunning()) return true;
  return false;
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // A running plane fill, route or output job works on its design between pumped events: close once it has ended.
  if (IsFillRunning() || WxProgressWindow::AnyOpen()) {
    if (event.CanVeto())
      event.Veto();
    else
      CallAfter([this] { Close(true); });
    return;
  }
  // Every modified design is asked about first; a Cancel keeps the program running, and with it the backups of a
  // design answered No before it: the user has not thrown that work away while it stays open.
  std::vector<CKyraxDoc*> thrownAway;
  for (CDesignWindow* window : GetDesignWindows()) {
    if (!event.CanVeto()) break;
    if (!window->GetDocument()->SaveModified()) {
      event.Veto();
      return;
    }
    // Still changed after the question: the user chose not to save.
    if (window->GetDocument()->IsModified()) thrownAway.push_back(window->GetDocument());
  }
  for (CKyraxDoc* doc : thrownAway) ChangesThrownAway(*doc);
  // A design that closes as its file holds it leaves no backup to be offered as lost work, asked or not.
  for (const CDesignWindow* window : GetDesignWindows())
    if (!window->GetDocument()->IsModified()) ClosedAsSaved(*window);
  // A close nobody may refuse (the session ends) asks nothing: every changed design is backed up first, and the
  // next start offers the backups as after a crash.
  const bool unasked = !event.CanVeto();
  std::vector<std::string> backedUp;
  if (unasked) {
    // Each changed design has a backup newer than its file now (written here, or since its last change).
    BackUpChangedDesignsNow();
    for (const CDesignWindow* window : GetDesignWindows()) {
      const CKyraxDoc* doc = window->GetDocument();
      if (doc->IsModified() && !doc->IsShapeEditDoc() && !doc->GetDesignFile().empty())
        backedUp.push_back(doc->GetDesignFile().Bytes());
    }
  }
  SaveBarState();
  for (CDesignWindow* window : GetDesignWindows()) {
    // Already asked; a changed library shape still goes back as its window closes.
    if (!window->GetDocument()->IsShapeEditDoc()) window->GetDocument()->GiveUpChanges();
    window->Close(true);
  }
  // A clean exit: the next start has no designs of a crash to offer. Ended unasked before this run took the list
  // of the run before (a signal while the program starts), that list stays for the next start.
  const bool formerListStays = unasked && openDesigns_ && !openDesigns_->FormerRunForgotten();
  if (services_.profile && !formerListStays) WriteOpenDesigns(*services_.profile, backedUp);
  timer_.Stop();
  event.Skip();
}

// The signals' pipe, watched by whichever event loop runs: a modal dialog's and a progress window's too.
struct CMainFrame::SignalWatch : wxEventLoopSourceHandler {
  SignalWatch(CMainFrame& frame, EndSignals* installed)
      : frame_(frame), own_(installed ? nullptr : std::make_unique<EndSignals>()), signals_(installed ? *installed : *own_) {
    if (signals_.Installed())
      source_.reset(wxEventLoopBase::AddSourceForFD(signals_.ReadFd(), this, wxEVENT_SOURCE_INPUT));
  }
  void OnReadWaiting() override {
    if (signals_.Take() != 0) frame_.CloseUnasked();
  }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override {}
  CMainFrame& frame_;
  std::unique_ptr<EndSignals> own_;
  EndSignals& signals_;
  std::unique_ptr<wxEventLoopSource> source_;
};

void CMainFrame::EndOnSignals(EndSignals* installed) {
  if (signalWatch_) return;
  signalWatch_ = std::make_unique<SignalWatch>(*this, installed);
  // One that came before the watch began.
  if (signalWatch_->signals_.Take() != 0) CloseUnasked();
}

void CMainFrame::CloseUnasked() {
  if (closingUnasked_ || IsBeingDeleted()) return;
  closingUnasked_ = true;
  KeepEveryChangedDesign();
  GoOnClosingUnasked();
}

void CMainFrame::KeepEveryChangedDesign(bool withoutTheDisplay) {
  // Without the display nothing may be told: not a backup that fails, nor a settings file that cannot be written.
  Shell& shell = Shell::Get();
  ScriptedShell silent;
  if (withoutTheDisplay) Shell::Install(&silent);
  BackUpChangedDesignsNow(false, withoutTheDisplay);
  // The list names every design open; the next start offers those with a backup newer than the file.
  if (services_.profile) {
    openDesignsFlushQueued_ = true;
    FlushOpenDesigns();
  }
  if (withoutTheDisplay) Shell::Install(&shell);
}

void CMainFrame::GoOnClosingUnasked() {
  if (IsBeingDeleted()) return;
  // The newest dialog first: the one below it may be what opened it. What they open on their way out (a question
  // after a cancelled run) ends the same way at a later turn.
  if (wxDialog* dialog = TopModalDialog()) {
    EndModalDialogForTheProgramsEnd(*dialog);
  } else if (WxProgressWindow::AnyOpen()) {
    CancelProgressWindows();
  } else if (!starting_ && !GetRouter().RunningCommand() && !IsFillRunning()) {
    // The loop is the frame's own again: the close of a session that ends.
    Close(true);
    return;
  }
  closeTurn_.StartOnce(kCloseTurnMs);
}

void CMainFrame::OnDropFiles(const wxArrayString& files) {
  for (const wxString& file : files)
    if (services_.openDocumentFile) services_.openDocumentFile(PathFromWx(file));
}
