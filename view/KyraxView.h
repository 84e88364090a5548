#pragma once
// The rules of the board view, without a window: the repaint request and the back buffer, scroll
// bars and scrolling, automatic panning, the zoom and display commands, input dispatch by tool,
// the status-bar read-out, the minute timer and the automatic backup. The GUI widget owns one of
// these, implements BoardViewHost and passes every event down; tests script the host.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/ComboKind.h"
#include "document/DocHost.h"
#include "document/PlaneToolView.h"
#include "edit/ToolHandler.h"
#include "edit/ToolView.h"
#include "platform/RasterSurface.h"
#include "platform/Types.h"

class CKyraxDoc;
class CommandTarget;
class EditDialogs;

// One scroll bar: hidden, or its range 0..max, page and position.
struct ScrollBarState {
  bool shown = false;
  int64_t page = 0;
  int64_t max = 0;
  int64_t pos = 0;
  friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumbTrack, kOther };

// The backup settings of the Files page, clamped where they are read.
struct BackupSettings {
  bool automatic = true;
  std::string folder;
  int maxFiles = 10;
  int intervalMinutes = 5;
  BackupSettings Clamped() const;
};

// What the board view's rules need of the window that shows them.
class BoardViewHost {
 public:
  virtual ~BoardViewHost() = default;
  // Repaint the whole view soon, without erasing.
  virtual void Invalidate() = 0;
  // Repaint a part of the view (client pixels) soon, without erasing.
  virtual void InvalidateRect(const CRect& /*rect*/) { Invalidate(); }
  virtual void SetScrollBars(const ScrollBarState& horizontal, const ScrollBarState& vertical) = 0;
  virtual bool HasFocus() const = 0;
  // Put the mouse pointer on a client pixel.
  virtual void MovePointerTo(CPoint pixel) = 0;
  virtual void SetStatusTexts(const std::array<std::string, 8>& texts) = 0;
  // The other panes of the document's window repaint (hint 0).
  virtual void UpdateOtherViews() {}
  // Show the left pane of the design window (after a netlist reload).
  virtual void ShowLeftPane() {}
  // Whether the keyboard focus is in the left pane or the bottom view of the view's window.
  virtual bool IsSidePaneFocused() const { return false; }
  // A message to the user (backup failures).
  virtual void Report(const std::string& /*message*/) {}
  // A command sent on to the program's command routing (a dialog, another pane's command).
  virtual void SendCommand(unsigned /*id*/) {}
  // A question with OK and Cancel; true on OK.
  virtual bool AskOkCancel(const std::string& /*question*/) { return false; }
  // Whether the main frame still holds a shape library under edit.
  virtual bool IsShapeLibraryUnderEdit() const { return false; }
  // Writes the shape-library file; false with a reason when it could not.
  virtual bool SaveShapeLibraryFile(std::string& /*error*/) { return true; }
  // The entry the user picked in a toolbar combo box; false without one.
  virtual bool GetComboChoice(ComboKind /*kind*/, ComboEntry& /*entry*/) const { return false; }
  // The board view takes the keyboard focus.
  virtual void TakeFocus() {}
  // The "Tooltip at Cursor" tip shows this text (empty: no tip).
  virtual void SetTipText(const std::string& /*text*/) {}
  // The board context menu opens as a keyboard request does (at the view's top left corner).
  virtual void OpenContextMenu() {}
  // The dialogs of the tools and editing commands; null when the program has none.
  virtual EditDialogs* GetEditDialogs() { return nullptr; }
  // The main frame makes the next new document edit the shape the shape browser stored.
  virtual void RequestShapeEdit() {}
  // "Set border size" of a full-board plane: the chosen text; without a window the preselected one.
  virtual std::string RunBorderSizeDialog(const std::vector<std::string>& choices, int preselected) {
    return preselected >= 0 && static_cast<size_t>(preselected) < choices.size()
               ? choices[static_cast<size_t>(preselected)]
               : std::string();
  }
};

// What the "document just loaded" command needs of the plane engine and the netlist importer.
class JustLoadedServices {
 public:
  virtual ~JustLoadedServices() = default;
  // False while there is no plane engine: the planes are then left as they are.
  virtual bool CanFillPlanes() const { return true; }
  // Fills plane `index` of the document at once.
  virtual void FillPlane(CKyraxDoc& doc, int index) = 0;
  // Reads the linked netlist into the document with an importer of its own, released before it
  // returns whatever the outcome; false when the load failed.
  virtual bool ReloadNetlist(CKyraxDoc& doc, const std::string& path) = 0;
};

class CKyraxView : public ToolView, public PlaneToolView {
 public:
  static constexpr COLORREF kBackground = 0x606060;
  static constexpr int kMaxZoom = 1000000;
  static constexpr int kIdleStop = 540000;  // ten minutes after the last input the edit time stops
  static constexpr int kMinute = 60000;
  // Edit states the view uses.
  static constexpr int kEditReady = 1;
  static constexpr int kEditDrag = 2;
  static constexpr int kEditCopy = 0x2000;
  static constexpr int kEditZoomBand = 0x40000040;
  static constexpr int kEditBand = 0x40000080;
  static constexpr int kEditSelected = 0x40000100;
  static constexpr int kEditPicked = 0x40000400;  // a part picked in the left pane waits for the board

  CKyraxView(CKyraxDoc& doc, BoardViewHost& host);

  CKyraxDoc& GetDocument() override { return doc_; }

  // ---- What the tools ask of the view ----
  void SetMode(unsigned id) override;
  void SaveCursorPos() override;
  void RestoreCursorPos() override;
  void Report(const std::string& message) override { host_.Report(message); }
  void SendCommand(unsigned id) override { host_.SendCommand(id); }
  EditDialogs* GetEditDialogs() override { return host_.GetEditDialogs(); }
  int GetReplaceShape() const override { return replaceShape_; }
  KeyMods GetEventMods() const override { return eventMods_; }
  void SetReplaceShape(int shape) { replaceShape_ = shape; }
  BoardViewHost& GetHost() { return host_; }
  void SetRubberRect(const CRect& rect) override { rubberRect_ = rect; }
  const CRect& GetRubberRect() const { return rubberRect_; }
  // The back buffer, for a tool that puts something straight into the board picture.
  DrawContext* GetBoardDC() override;
  void SetPartialRepaint(bool on) override { partialRepaint_ = on; }
  bool IsPartialRepaint() const { return partialRepaint_; }
  void KeepMousePointer() override { keepPointer_ = true; }

  // ---- What the plane tools of the document ask of the view ----
  void SelectTool(unsigned id) override { SetMode(id); }
  std::string RunBorderSizeDialog(const std::vector<std::string>& choices, int preselected) override {
    return host_.RunBorderSizeDialog(choices, preselected);
  }

  // ---- The tool families the input goes to ----
  // The family that owns a tool id (kNone for the idle tool and the tools the view runs itself).
  static ToolFamily FamilyOf(unsigned tool);
  // A family's handler; the view owns it. Null leaves the family without one.
  void SetToolHandler(ToolFamily family, std::unique_ptr<ToolHandler> handler);
  ToolHandler* GetToolHandler(ToolFamily family) const;
  // The handler of the tool's family; null when the family has none.
  ToolHandler* ToolFor(unsigned tool) const;

  // ---- Painting (back buffer and overlays) ----
  void Redraw(bool rebuild) override;
  // The view's picture for the update rectangle: the back buffer (rebuilt when the document asks),
  // copied into frame with the overlays on top. False when there is nothing to paint (no outline).
  bool Paint(RasterSurface& frame, const CRect& update);
  const RasterSurface& GetBackBuffer() const { return backBuffer_; }
  // Whether the last Paint rendered the board (not only copied the back buffer).
  int GetRebuildCount() const { return rebuilds_; }

  // ---- Size, scrolling, panning ----
  // The back buffer only grows, to the main frame's client size.
  void OnSize(int width, int height, int frameWidth, int frameHeight);
  void UpdateScrollBars();
  // The bars for the current document state.
  void ComputeScrollBars(ScrollBarState& h, ScrollBarState& v) const;
  // trackPos: the thumb's position for kThumbTrack.
  void OnScroll(bool horizontal, ScrollCode code, int64_t trackPos = 0);
  void AutoPan(bool force) override;
  void MoveMouseToCursor() override;
  void OnSetFocus();
  void OnKillFocus();
  // A window just opened on a new design or shape: the board is fitted to the view once the view
  // has its size, and again at each size change until the user first acts.
  void FitOnOpen();

  // ---- Zoom and display commands ----
  void ZoomIn();
  void ZoomOut();
  static int NextZoomIn(int zoom, double step);
  static int NextZoomOut(int zoom, double step);
  // The view's commands and their update rules.
  void RegisterCommands(CommandTarget& target);
  bool AreScrollBarsShown() const { return scrollBars_; }
  void SetScrollBarsShown(bool on) { scrollBars_ = on; }
  bool IsLongCrosshair() const { return longCrosshair_; }
  void SetLongCrosshair(bool on) { longCrosshair_ = on; }

  // The selection-filter, settings-switch and toolbar-combo commands.
  void RegisterSettingsCommands(CommandTarget& target);

  // ---- Input ----
  void OnLButtonDown(int px, int py, KeyMods mods);
  void OnLButtonUp(int px, int py, KeyMods mods);
  void OnMouseMove(int px, int py, KeyMods mods);
  void OnMouseWheel(int delta);
  // Windows virtual-key codes.
  void OnKeyDown(int vk, KeyMods mods);
  void OnChar(int c, KeyMods mods);
  // The current tool's mouse-move handling at the document's cursor.
  void DispatchMouseMove(KeyMods mods);
  // Only the space bar acts on release: the release action of the current tool.
  void OnKeyUp(int vk, KeyMods mods);
  // The mouse cursor over the board, first match wins: the Z prefix waiting, the Board Size tool,
  // a cross-hair, a drag or a component from the left pane, the zoom window, the Select tool, the
  // tooltip, else the default.
  enum class CursorShape { kZoom, kBoardSize, kCrosshair, kDrag, kSelect, kTooltip, kDefault };
  CursorShape GetCursorShape() const;
  // The board view's context menu for the current tool and edit state: command ids in order,
  // 0 for a separator. The tools' own entries come from the tools that own them.
  std::vector<unsigned> ContextMenuItems();

  // End Mode (32926): the current tool's owner ends its step in progress; the selection tool
  // drops its selection; any other tool takes it as the Escape key.
  void EndMode() override;
  void EscapeStep() override;
  void EndHeldEdit() override;
  // Something the step in progress holds moves with the pointer: a part, pad, text or copy picked up, a pasted
  // or copied selection, a selection being dragged. Not a track or line the user builds corner by corner.
  bool FollowsThePointer() override;
  // A click, key or command has ended: when nothing is left in progress (no part follows the
  // cursor, no line is being drawn) the undo steps that changed nothing go again.
  void SettleUndoAtRest();
  // The design holds nothing half-done (CKyraxDoc::IsAtRest).
  bool AtRest() const;

  // ---- Status bar, timer, backup ----
  std::array<std::string, 8> StatusTexts() const;
  void UpdateStatusBar() override;
  static double GetAngle(double x1, double y1, double x2, double y2);
  // The minute timer (command 33148): the editing time (CountEditMinute), then the backup (OnBackupMinute).
  void OnMinuteTick(const BackupSettings& settings, bool aboutBoxOpen = false);
  // The editing time of the design in front, while the user works on it.
  void CountEditMinute();
  // One minute of the automatic backup, for every design open, whichever is in front: counted while a backup is
  // pending, and the backup written once the interval has passed. editUnderWay: the program is in the middle of
  // something (a modal dialog) that the design must not be written in. True when the backup is due but waits
  // for an edit to end; BackupIfDue then writes it.
  bool OnBackupMinute(const BackupSettings& settings, bool editUnderWay = false);
  // The backup that the minutes made due, written unless an edit is under way (then true: it still waits).
  bool BackupIfDue(const BackupSettings& settings, bool editUnderWay = false);
  // One backup file; its name, or empty when it could not be written (reported once).
  std::string AutoBackup(const BackupSettings& settings);
  // The same, dropping no older backup (the backup a failed command or the end of a session writes at once,
  // whatever the settings say). keptAside: kept out of the rotation too, so that the name given stays until the
  // design file is saved after it.
  // quiet: nothing shown, not even the status line (the display may be gone).
  std::string AutoBackupKeepingAll(const BackupSettings& settings, bool keptAside = false, bool quiet = false);
  // A backup written in the middle of an edit, a fill or a print holds the design as it stands (an edit the tool
  // holds left out, as giving it up leaves the design): another now would hold the same.
  bool BackedUpInThisEdit() const;
  int GetIdleTime() const { return idleTime_; }
  const std::string& GetTipText() const { return tipText_; }
  // Command 32846: unfilled planes filled (or offered for deletion) once, then a newer netlist
  // offered for reloading. Without services (no engines yet) nothing is filled or reloaded.
  void OnDocJustLoaded(JustLoadedServices* services, const BackupSettings& settings);
  // Netlist/Load arms the reload question again.
  void ArmNetlistPrompt() { netlistPromptArmed_ = true; }
  // The next Redraw shows the left pane (after a netlist was loaded).
  void ShowLeftPaneAtNextRedraw() { leftPaneAfterNetlist_ = true; }

 private:
  std::string WriteBackup(const BackupSettings& settings, bool keepAll, bool keptAside = false, bool quiet = false);
  void RebuildBackBuffer(const CRect& rect);
  void DrawOverlays(DrawContext& dc);
  // Where the overlays would draw now, within the client; nothing is drawn.
  CRect OverlayInk();
  void NoteActivity();
  void Fit();
  void ZoomDone();
  void EndSelectionMode();
  // The key handling of a tool that no family owns (step 9's last row).
  void OtherToolKey(unsigned tool, int vk);

  CKyraxDoc& doc_;
  BoardViewHost& host_;
  RasterSurface backBuffer_;
  bool skipPointerSync_ = true;
  bool pointerSyncWanted_ = true;
  // The letter whose key press ended a Z sequence: the character that follows the press is not a key of its own.
  char keyTakenForChar_ = 0;
  bool scrollBars_ = true;
  bool longCrosshair_ = false;
  // The cross-hairs A and Q alone draw once, where the cursor was then.
  bool longCrosshairOnce_ = false;
  bool diagonalCrosshairOnce_ = false;
  CPoint crosshairOnceAt_{};
  bool diagonalCrosshair_ = false;
  bool leftPaneAfterNetlist_ = false;
  bool backupFailureReported_ = false;
  // The design's changes so far (DesignChangeCount) when a backup was written in the middle of an edit.
  std::optional<uint64_t> backedUpInEdit_;
  bool captured_ = false;
  bool netlistPromptArmed_ = true;
  bool planesFilled_ = false;
  bool justLoadedRunning_ = false;
  int idleTime_ = 0;
  std::string tipText_;
  CPoint savedCursor_;
  int rebuilds_ = 0;
  int replaceShape_ = -1;
  KeyMods eventMods_;
  bool endingMode_ = false;
  bool endingHeldEdit_ = false;
  CRect rubberRect_;
  std::unique_ptr<DrawContext> boardDC_;
  // A change of the overlays alone (a part following the pointer) repaints only where they were and where they
  // are: the box they covered on the screen, known once a paint has drawn them whole.
  bool overlaysKnown_ = false;
  CRect shownInk_;
  bool overlaysChanged_ = false;
  // A tool drew into the back buffer: the next paint is a whole one.
  bool backBufferDrawnInto_ = false;
  bool partialRepaint_ = false;
  bool keepPointer_ = false;
  bool fitPending_ = false;
  std::array<std::unique_ptr<ToolHandler>, static_cast<size_t>(ToolFamily::kCount)> tools_;
};
