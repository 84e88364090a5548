#pragma once
// The board view widget: shows the CKyraxView's picture, keeps its scroll bars and passes every
// mouse, wheel, key and focus event down with the key codes translated to Windows ones.
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "document/DocHost.h"
#include "platform/RasterSurface.h"
#include "view/CommandRouter.h"
#include "view/EditCommands.h"
#include "view/KyraxView.h"
#include "ui/ToolDialogs.h"
#include "view/NetCommands.h"
#include "view/PlaneCommands.h"

class CKyraxDoc;
class CMainFrame;

// The Windows virtual-key code of a wx key code (0 when it has none).
int WxKeyToVirtualKey(int wxKey);
// Keys with Alt, and F10, open the menu bar: the board has no command on them.
bool IsMenuBarKey(const wxKeyEvent& event);

class CBoardViewWindow : public wxWindow,
                         public BoardViewHost,
                         public NetCommandHost,
                         public PlaneCommandHost,
                         public DocView {
 public:
  CBoardViewWindow(wxWindow* parent, CMainFrame* frame, CKyraxDoc& doc);
  ~CBoardViewWindow() override;

  CKyraxView& GetView() { return *view_; }
  CommandTarget& ViewTarget() { return target_; }
  // The picture last painted.
  const RasterSurface& GetFrameSurface() const { return frame_; }
  // Called when the other panes should repaint.
  void SetOtherViewsHandler(std::function<void()> handler) { otherViews_ = std::move(handler); }
  void SetShowLeftPaneHandler(std::function<void()> handler) { showLeftPane_ = std::move(handler); }
  // Commands sent to the view that it takes before anything else (the table editors' notices);
  // the handler answers whether it took one.
  void SetCommandFilter(std::function<bool(unsigned id, int arg)> filter) { commandFilter_ = std::move(filter); }
  // Whether the board view is its window's active pane (the last one that had the focus): the
  // minute timer and the just-loaded work run only then.
  void SetActivePane(bool active) { activePane_ = active; }
  bool IsActivePane() const { return activePane_; }
  // The frame's minute for this design's automatic backup (count: a minute has passed; else only a backup that
  // waited for an edit to end). True while a due backup still waits for an edit to end.
  bool BackupMinute(bool count, bool editUnderWay);
  // The design was just opened or the frame got the focus: unfilled planes are filled, a newer netlist offered.
  void OnDocJustLoaded();
  // The same once the events of the open are done; the frame's focus gains until then are folded into it.
  void QueueDocJustLoaded();

  // BoardViewHost
  void Invalidate() override { Refresh(false); }
  void InvalidateRect(const CRect& rect) override {
    RefreshRect(wxRect(rect.left, rect.top, rect.Width(), rect.Height()), false);
  }
  void SetScrollBars(const ScrollBarState& h, const ScrollBarState& v) override;
  bool HasFocus() const override;
  void MovePointerTo(CPoint pixel) override;
  void SetStatusTexts(const std::array<std::string, 8>& texts) override;
  void UpdateOtherViews() override {
    if (otherViews_) otherViews_();
  }
  void ShowLeftPane() override {
    if (showLeftPane_) showLeftPane_();
  }
  bool IsSidePaneFocused() const override;
  void Report(const std::string& message) override;
  void SendCommand(unsigned id) override;
  bool AskOkCancel(const std::string& question) override;
  bool IsShapeLibraryUnderEdit() const override;
  bool SaveShapeLibraryFile(std::string& error) override;
  bool GetComboChoice(ComboKind kind, ComboEntry& entry) const override;
  void TakeFocus() override { SetFocus(); }
  void SetTipText(const std::string& text) override;
  void OpenContextMenu() override;
  EditDialogs* GetEditDialogs() override;
  // Dialogs of the program's own when null; a test gives scripted ones for windows not built yet.
  void SetEditDialogs(std::unique_ptr<EditDialogs> dialogs);
  void RequestShapeEdit() override;
  std::string RunBorderSizeDialog(const std::vector<std::string>& choices, int preselected) override;

  // NetCommandHost, PlaneCommandHost
  const CShapeLibArray* GetShapeLibraries() const override;
  BackupSettings GetBackupSettings() const override { return ReadBackupSettings(); }
  void SetWaitCursor(bool on) override;
  void RunEditNetGroups(CKyraxDoc& doc) override;
  void RunPlaneProperties(CKyraxDoc& doc) override;

  // DocView
  void OnDocumentUpdate(unsigned hint) override;
  Kind GetKind() const override { return Kind::kBoard; }
  void OnCommand(unsigned id, int arg) override;
  void EndHeldEdit() override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  BackupSettings ReadBackupSettings() const;

  CMainFrame* mainFrame_;
  CKyraxDoc& doc_;
  std::unique_ptr<CKyraxView> view_;
  std::unique_ptr<EditDialogs> dialogs_;
  std::unique_ptr<EditCommands> editCommands_;
  std::unique_ptr<NetCommands> netCommands_;
  std::unique_ptr<PlaneCommands> planeCommands_;
  WxToolDialogs toolDialogs_{this};
  CommandTarget target_;
  RasterSurface frame_;
  // Scroll positions are board units; wx's are ints, so they are divided by this per axis.
  int64_t scrollScale_[2] = {1, 1};
  CKyraxView::CursorShape cursorShape_ = CKyraxView::CursorShape::kDefault;
  std::function<void()> otherViews_;
  std::function<void()> showLeftPane_;
  std::function<bool(unsigned, int)> commandFilter_;
  std::array<std::string, 8> pendingStatus_;
  bool statusPending_ = false;
  bool activePane_ = true;
  bool stepQueued_ = false;
  uintptr_t stepRanAt_ = 0;  // the frame's focus-gain count when the just-loaded step last ran
};
