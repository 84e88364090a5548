#pragma once
// A design's window inside the main frame: the mini view above the component list in the left
// column, the board view above the bottom view on the right. The left column and the bottom pane
// can be hidden and shown again at their last sizes.
#include <wx/mdi.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>

#include "view/CommandRouter.h"
#include "view/MainFrameRules.h"

class CBoardViewWindow;
class CDesignCommandHost;
class CDesignTableWindows;
class DocCommands;
class CBottomViewWindow;
class CKyraxDoc;
class CLeftPaneWindow;
class CMainFrame;
class CMiniViewWindow;
class WindowPrintHost;
class CPadstackTableDlg;
class CShapeTableDlg;

class CDesignWindow : public wxMDIChildFrame {
 public:
  CDesignWindow(CMainFrame* frame, std::unique_ptr<CKyraxDoc> doc);
  ~CDesignWindow() override;

  CKyraxDoc* GetDocument() const { return doc_.get(); }
  // The document's commands (Save, Save As) and the window's own (Close).
  CommandTarget& DocumentTarget() { return docTarget_; }
  CommandTarget& FrameTarget() { return frameTarget_; }
  // The window's tab text (DesignTabTexts, which the frame makes for all its windows at once).
  void UpdateTitle(const std::string& tab);
  DesignTabSource TabSource() const;

  CBoardViewWindow* GetBoardView() const { return boardView_; }
  CDesignTableWindows& GetTableWindows() { return *tables_; }
  // Whether the tab shows the design as changed.
  bool ShownModified() const { return shownModified_; }
  CBottomViewWindow* GetBottomView() const { return bottomView_; }
  CLeftPaneWindow* GetLeftPane() const { return leftPane_; }
  CMiniViewWindow* GetMiniView() const { return miniView_; }
  // Prints the design's printer job (File/Print and the output run's printer jobs).
  WindowPrintHost& GetPrintHost() { return *printHost_; }
  // The board view's commands (zoom, display, timer).
  CommandTarget& ViewTarget();
  // True when the layout changed. Hiding an already hidden bottom pane still lays out anew.
  bool ShowBottomPane(bool show);
  bool ShowLeftPane(bool show);
  bool IsBottomPaneShown() const { return rightSplitter_->IsSplit(); }
  bool IsLeftPaneShown() const { return mainSplitter_->IsSplit(); }
  // Keys go to the board view.
  void ActivateBoardView();
  // When the window opened: backups written from then on are this session's.
  std::filesystem::file_time_type OpenedAt() const { return openedAt_; }

 private:
  // The room a tab takes beyond its text, and the row's scroll arrows, in pixels.
  static constexpr int kTabRowMargin = 96;
  void StartUpFirstView();
  // The command as one undo step of its own when it changed the design (CKyraxDoc::RunAsUndoStep).
  std::function<void()> Step(std::function<void()> command);
  // The command, after an edit the board view holds has ended (CKyraxView::EndHeldEdit).
  std::function<void()> EndingHeldEdit(std::function<void()> command);
  void AddDialogCommands();
  // The Settings menu's dialogs (DesignWindowSettings.cpp).
  void AddSettingsCommands();
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);

  void FitMiniView();
  bool shownModified_ = false;

  CMainFrame* frame_;
  std::unique_ptr<CKyraxDoc> doc_;
  std::filesystem::file_time_type openedAt_ = std::filesystem::file_time_type::clock::now();
  int m_nBottomPaneHeight = 80;
  int m_nLeftPaneWidth = 100;
  wxSplitterWindow* mainSplitter_ = nullptr;
  wxSplitterWindow* leftSplitter_ = nullptr;
  wxSplitterWindow* rightSplitter_ = nullptr;
  CMiniViewWindow* miniView_ = nullptr;
  CLeftPaneWindow* leftPane_ = nullptr;
  CBoardViewWindow* boardView_ = nullptr;
  CBottomViewWindow* bottomView_ = nullptr;
  CommandTarget docTarget_;
  CommandTarget frameTarget_;
  std::unique_ptr<CDesignCommandHost> commandHost_;
  std::unique_ptr<CDesignTableWindows> tables_;
  std::unique_ptr<DocCommands> docCommands_;
  std::unique_ptr<WindowPrintHost> printHost_;
};
