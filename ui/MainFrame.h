#pragma once
// The main window: menus 213 and 210, the context toolbar, eight status panes, the minute timer,
// the shape libraries and the settings, and the design windows inside it. Every menu, accelerator
// and toolbar command goes through the command router.
#include <wx/bmpbndl.h>
#include <wx/combobox.h>
#include <wx/mdi.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/DocHost.h"
#include "ui/FocusReturn.h"
#include "view/CommandRouter.h"
#include "view/ContextToolbar.h"
#include "view/OpenDesigns.h"

class CAboutDlg;
class CConfig;
class CDesignWindow;
class CKyraxDoc;
class CShapeLib;
class CShapeLibArray;
class LibraryShapeEdit;
class PathName;
class Profile;
class wxFileHistory;

// What the application gives the frame.
struct MainFrameServices {
  CommandRouter* router = nullptr;
  Profile* profile = nullptr;
  wxFileHistory* recentFiles = nullptr;
  // The application's OpenDocumentFile: every open by path goes through it.
  std::function<CKyraxDoc*(const std::string& path)> openDocumentFile;
  // A path offered to the recent-file list (the application filters it).
  std::function<void(const PathName& path)> addToRecentFiles;
};

class EndSignals;
class CMainFrame : public wxMDIParentFrame, public DocFrame {
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kOpenDesignsTimerId = 2;
  static constexpr int kTimerPeriodMs = 60000;

  explicit CMainFrame(const MainFrameServices& services, const wxSize& size = wxDefaultSize);
  ~CMainFrame() override;

  bool Show(bool show = true) override;

  // Settings and shape libraries, before any design opens; the bars follow the settings.
  bool InitSettings();
  void ShowStatusBar(bool show);
  void ShowContextToolBar(bool show) override;
  bool IsContextToolBarVisible() const override { return m_bShowContextToolBar; }
  void UpdateContextToolBar(const CKyraxDoc* doc);
  const ContextToolbar& GetToolbarModel() const { return toolbarModel_; }
  wxToolBar* GetContextToolBar() const { return toolbar_; }

  // A window for an opened document; the frame switches to the design menu.
  CDesignWindow* AddDesignWindow(std::unique_ptr<CKyraxDoc> doc);
  // The same for a design or shape just made: its board view opens fitted.
  CDesignWindow* AddNewDesignWindow(std::unique_ptr<CKyraxDoc> doc);
  CDesignWindow* GetActiveDesignWindow() const;
  // How often the frame has gained the focus; each gain posts the just-loaded step with its number.
  uintptr_t GetFocusGains() const { return focusGains_; }
  std::vector<CDesignWindow*> GetDesignWindows() const;
  // The designs open, as the settings keep them for the start after a crash (closing: a window on its way out).
  void RecordOpenDesigns(const CDesignWindow* closing = nullptr);
  // The design window, other than the one of self, whose design has file path (or was opened from a backup of
  // it); null when none.
  CDesignWindow* FindDesignWindowOfFile(const std::string& path, const CKyraxDoc* self) const;
  const CKyraxDoc* FindOtherDesignOfFile(const std::string& path, const CKyraxDoc* self) const override;
  std::string SharedTitleName(const CKyraxDoc& doc) const override;
  // A plane fill of some design is running (its progress dialog pumps events).
  bool IsFillRunning() const;
  // Work queued from the frame or its windows that runs commands (a context menu's choice, the schematic program
  // started with a design, ...) goes through here: it waits in the router's queue with the commands posted there and
  // runs from the event loop once no command is running and none works behind its progress window. Dropped when
  // the frame has gone by then.
  void RunWhenIdle(std::function<void()> work);
  CKyraxDoc* GetActiveDocument() const;
  // The title rule: "Kyrax PCB - [document title]", or the bare name with no design; and the
  // designs' tabs.
  void UpdateTitle();
  // The title the frame shows for the active design as it is now.
  wxString ShownTitle() const;
  // The frame's share of the program's idle work: the title, and the undo of a design just opened
  // made ready before its first click.
  void DoIdleWork();
  // Called by a design window when it is activated or goes away.
  void DesignWindowActivated(CDesignWindow* window);
  void DesignWindowClosing(CDesignWindow* window);

  int GetMenuResource() const { return menuResource_; }
  CommandTarget& GetTarget() { return target_; }
  CommandRouter& GetRouter() { return *services_.router; }
  // Builds a menu bar from a menu resource (213 or 210).
  wxMenuBar* BuildMenuBar(int resource);
  // Every menu and toolbar command and its update go through these (design windows too).
  void OnMenuCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  // The settings' library path is read again (LoadShapeLibrary, 33015).
  void LoadShapeLibrary();
  // The status-bar message pane.
  void SetMessageText(const wxString& text);

  // DocFrame: what a design document asks of the frame.
  bool GetBottomPaneChoice() const override { return m_bShowBottomPane; }
  bool GetLeftPaneChoice() const override { return m_bShowLeftPane; }
  void ShowLeftPane(bool show) override;
  bool ShowBottomPane(bool show) override;
  bool ShowLeftPaneOf(const CKyraxDoc& doc, bool show) override;
  bool HasCombo(ComboKind combo) const override;
  bool IsToolbarDocument(const CKyraxDoc& doc) const override { return GetActiveDocument() == &doc; }
  void SendCommand(unsigned id) override { GetRouter().Send(id, 0); }
  void FillCombo(ComboKind combo, const std::vector<ComboEntry>& entries, int selected) override;
  // The entry picked in a combo box as the document filled it; false without a choice.
  bool GetComboChoice(ComboKind combo, ComboEntry& entry) const;
  bool ShowBottomPaneOf(const CKyraxDoc& doc, bool show) override;
  void HideDesignPanes() override {}
  // Every tool change: the bar for the new tool, and the title that names it.
  void RebuildContextToolbar(const CKyraxDoc* doc) override {
    if (doc && doc != GetActiveDocument()) return;  // a design without a window yet, or behind another
    UpdateContextToolBar(doc);
    UpdateTitle();
  }
  void SelectNetInCombo(int net) override;
  void FillNetCombo(const std::vector<std::string>& names, int current) override;
  bool RunAddNetDialog(std::string& name) override;
  void AddToRecentFiles(const PathName& path) override;
  // The user chose not to save the design's changes at its close: they are no lost work for a later open to offer.
  void ChangesThrownAway(const CKyraxDoc& doc);
  // The design closes as its file holds it: the backups written while it was open are no lost work either.
  void ClosedAsSaved(const CDesignWindow& window);
  void SavedUnderNewName(const CKyraxDoc& doc) override;
  ShapeEditSession* GetShapeEditRequest() override;
  void ShapeEditEnded() override;
  bool PutEditedShapeBack(CKyraxDoc& doc) override;
  // Edit Shape: the working copy of a library becomes the frame's library under edit and its
  // shape at `shape` opens in a shape-edit window of its own. Null when it could not.
  CDesignWindow* EditLibraryShape(const CShapeLib& library, int shape);
  // The shape library browser has put its copy in m_pEditShapeLib (the shape to edit current):
  // the shape-edit window of that copy. Null when there is no copy, one is open, or it failed.
  CDesignWindow* OpenShapeEditWindow();
  // File/Save in a library shape's window: the shape goes into its library and the library file.
  bool SaveEditedShape(CKyraxDoc& doc);
  // A design file opened as File/Open does (one window per file).
  CKyraxDoc* OpenDocumentFile(const std::string& path) {
    return services_.openDocumentFile ? services_.openDocumentFile(path) : nullptr;
  }

  // Public data other parts read or write directly.
  CAboutDlg* m_aboutDlg = nullptr;  // the About box, made with the frame
  bool m_bStartedForDde = false;
  bool m_bShowBottomPane = false;
  bool m_bShowLeftPane = false;
  bool m_bShowStatusBar = true;
  bool m_bShowContextToolBar = false;
  bool m_bEditShapeRequest = false;
  bool m_bAboutBoxOpen = false;
  std::unique_ptr<CConfig> m_pConfig;
  wxComboBox* m_pLayerCombo = nullptr;
  wxComboBox* m_pPenCombo = nullptr;
  wxComboBox* m_pNetCombo = nullptr;
  wxComboBox* m_pPadStackCombo = nullptr;
  wxComboBox* m_pPlaneCombo = nullptr;
  std::unique_ptr<CShapeLib> m_pEditShapeLib;
  std::unique_ptr<CShapeLibArray> m_pShapeLibs;
  std::string m_strShapeLibPath;
  int m_nNewShapeUnits = 1;
  int m_nNewShapeOutline = 0;
  int m_nNewShapeWidth = 1000000;
  int m_nNewShapeHeight = 1000000;

 private:
  void RegisterCommands();
  // The shape-edit session of the library under edit, for the next new document.
  void MakeShapeEditSession();
  // Every end of a shape edit comes here, however it ended: the copy and the library's hold go.
  void LetShapeEditGo();
  // The working copy of the library under edit replaces its namesake in the library file it came
  // from, through the set when that file is loaded, else through a set of its own; false, with the
  // reason in error, when that file could not be read or written.
  bool WriteEditedLibraryBack(std::string& error);
  // The set's group under edit is held by the editor (its window title names it), while the set is
  // of the file the group came from.
  void HoldEditedLibrary();
  void AppendMenuItems(wxMenu* menu, const std::vector<struct MenuItem>& items);
  void SetMenuResource(int resource);
  wxComboBox*& ComboSlot(ComboKind kind);
  // Selects the item showing the document's entry `entry` (its index in the entries filled).
  void SelectComboEntry(ComboKind kind, int entry);
  void DestroyCombo(ComboKind kind);
  void BuildToolbarItems(const std::vector<ToolbarItem>& items);
  void InstallAccelerators();
  void LoadBarState();
  void SaveBarState();
  void OpenWithDialog(unsigned id);
  // The design window that shows doc; null when it has none.
  CDesignWindow* WindowOf(const CKyraxDoc& doc) const;
  void OnTimer(wxTimerEvent& event);
  // The automatic backup of every design open: minutePassed counts a minute; else only the backups that waited for
  // an edit to end are written.
  void BackUpDesigns(bool minutePassed);
 public:
  // An exception that escaped a command or an event handler: every changed design is backed up at once and the user
  // is told what failed and where the backups are; the program goes on.
  void ReportFault(std::exception_ptr fault);
  // Writes a backup of every changed design now, whatever the backup settings; the names written. keptAside: each
  // under a name the rotation of the backups leaves alone.
  // quiet: nothing shown (the display may be gone).
  std::vector<std::string> BackUpChangedDesignsNow(bool keptAside = false, bool quiet = false);
  // Every changed design backed up and the designs open flushed to the settings file, at once, for the next start.
  // withoutTheDisplay: nothing touches the window system, which may be gone.
  void KeepEveryChangedDesign(bool withoutTheDisplay = false);
  // From now on the signals by which the desktop or a terminal ends the program (a logout, a shutdown, Ctrl+C) end
  // it as CloseUnasked does, whichever event loop runs when one comes. Those the program installed as it started are
  // taken over (a signal already sent is handled now); without them, a set of the frame's own.
  void EndOnSignals(EndSignals* installed = nullptr);
  // A close nobody may refuse, asked for from anywhere: every changed design is backed up and the designs open are
  // written for the next start at once, before anything can hold the program up (a pop-up menu's loop, a dialog
  // that does not end, a command that does not see its cancel), so that a kill that follows loses nothing. Then what
  // holds the event loop is ended (a dialog as its Cancel ends it, a command behind its progress window cancelled),
  // and the frame closes without a question.
  void CloseUnasked();
  bool IsClosingUnasked() const { return closingUnasked_; }
  // While the program is still starting (a box of its start may be up), a close nobody may refuse ends what holds
  // the loop but leaves the frame standing: the start goes on with it, and the close comes once it has ended.
  void SetStarting(bool starting) { starting_ = starting; }

 private:
  void TellFaults();
  std::string faultWhat_;                  // the newest fault, told once the event loop runs
  std::string faultTold_;                  // the fault the last box told
  std::vector<std::string> faultBackups_;  // the backups written for faults not told yet
  bool faultToldPending_ = false;          // a fault's box is queued or up: later faults join what it tells
  uint64_t faultToldChanges_ = 0;          // the designs' changes (DesignChanges) when the last box was told
  // The steps and marks of every open design together: the same sum, no design changed.
  uint64_t DesignChanges() const;
  void OnClose(wxCloseEvent& event);
  // One turn of CloseUnasked: ends what holds the loop, or closes once nothing does.
  void GoOnClosingUnasked();
  struct SignalWatch;
  std::unique_ptr<SignalWatch> signalWatch_;
  bool closingUnasked_ = false;
  bool starting_ = false;
  static constexpr int kCloseTurnMs = 20;
  wxTimer closeTurn_;
  void OnMenuHighlight(wxMenuEvent& event);
  void OnDropFiles(const wxArrayString& files);

  MainFrameServices services_;
  CommandTarget target_;
  wxToolBar* toolbar_ = nullptr;
  ContextToolbar toolbarModel_;
  std::vector<wxBitmapBundle> images_;
  // Combo tools taken off the bar while no design is active, with their (hidden) controls.
  std::map<ComboKind, wxToolBarToolBase*> keptTools_;
  // Each combo's entries as last filled, so a pick maps back to its value.
  std::map<ComboKind, std::vector<ComboEntry>> comboEntries_;
  wxTimer timer_;
  bool backupWaiting_ = false;  // a design's backup is due, but an edit was under way
  FocusReturn focusReturn_;
  int menuResource_ = 0;
  static wxMenu* FindRecentMenu(wxMenuBar* bar);
  // The tabs of these windows, told apart from each other.
  static void UpdateTabs(const std::vector<CDesignWindow*>& windows);
  wxMenuBar* noDesignMenu_ = nullptr;
  // The right of the library under edit to go back into the set over the hold.
  uint64_t libraryHoldKey_ = 0;
  wxMenuBar* designMenu_ = nullptr;
  wxMenuBar* shapeEditMenu_ = nullptr;
  CDesignWindow* active_ = nullptr;
  uintptr_t focusGains_ = 0;
  std::unique_ptr<LibraryShapeEdit> shapeEdit_;
  // The design that was active when the shape edit began; compared only, never used once closed.
  CDesignWindow* shapeEditOrigin_ = nullptr;
  // The library file the shape under edit came from, where it goes back (and the shipped file that
  // file is the user's copy of); another library file may be loaded meanwhile.
  std::string editLibraryFile_;
  std::string editLibraryShipped_;
  std::string shapeLibLoadError_;  // why the last library file loaded was not, or empty
  // The designs open as the settings keep them: an open or a close writes its own entry, and the settings go out
  // once the events at hand are done.
  std::unique_ptr<OpenDesignsRecord> openDesigns_;
  bool openDesignsFlushQueued_ = false;
  SettingsWriteTiming openDesignsWrites_;
  wxTimer openDesignsTimer_;
  void FlushOpenDesigns();
};
