#include "ui/DesignWindow.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include <wx/choicdlg.h>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "dialogs/Config.h"
#include "dialogs/MyList.h"
#include "document/KyraxDoc.h"
#include "document/OutputRun.h"
#include "model/ComponentArray.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxConvert.h"
#include "view/MainFrameRules.h"
#include "view/PrintCommands.h"
#include "ui/BoardPrintout.h"
#include "ui/BoardCleanDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/CompTableDlg.h"
#include "ui/ComponentDlgs.h"
#include "ui/DesignPanes.h"
#include "ui/DialogRules.h"
#include "ui/DocCommandWindows.h"
#include "view/DocCommands.h"
#include "ui/DisplayListDlg.h"
#include "ui/ImportDlgs.h"
#include "ui/ImportTemplateDlg.h"
#include "ui/LibraryTableDlgs.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"
#include "ui/NetlistTableDlg.h"
#include "ui/PadArrayDlgs.h"
#include "ui/PadStackDlgs.h"
#include "ui/PlanePropertiesDlg.h"
#include "ui/SetGridDlg.h"
#include "ui/ShapeLibDlgs.h"

namespace {

bool SaveDocumentAs(CKyraxDoc& doc) {
  FileDialogRequest request;
  request.save = true;
  request.defaultExt = "PCB";
  // A design imported from another file and not yet saved is offered a name beside that file; one opened from a
  // backup, its own design file's name.
  request.initialPath = doc.GetBackupOf().empty() ? doc.ProposedSavePath() : doc.GetBackupOf();
  request.filter = "Kyrax PCB Design (*.PCB)|*.PCB||";
  std::optional<PathName> path = Shell::Get().ChooseFile(request);
  // A folder that takes no file is said plainly, and the dialog comes again for another one.
  // So is a file another window holds: one file, one window. It comes again where the user was, with the name
  // typed, so that one letter can be mended without finding the folder anew.
  while (path) {
    if (!CKyraxDoc::RefuseLettersOutsideDesignText(*path) && !CKyraxDoc::AskSaveElsewhere(*path) &&
        !doc.RefuseFileOfOtherWindow(*path)) {
      const int where = CKyraxDoc::AskSaveOverBackup(*path);
      if (where == IDCANCEL) return false;
      if (where == IDNO) break;
    }
    request.initialPath = *path;
    path = Shell::Get().ChooseFile(request);
  }
  if (!path || FolderIsReadOnly(CDir::NativePath(*path).Bytes()) || !doc.OnSaveDocument(*path)) return false;
  doc.TakeSavedName(*path);
  doc.SetTitle();
  return true;
}

// The four corners, every one in sight: GTK's list asks for less height than its rows take, so once it shows
// it is made as tall as its real rows.
class CornerDialog : public wxSingleChoiceDialog {
 public:
  CornerDialog(wxWindow* parent, const wxString* corners, int count)
      : wxSingleChoiceDialog(parent, "Offset for the assembly list:", "Offset for Assembly List", count, corners),
        count_(count) {
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
      event.Skip();
      if (event.IsShown()) CallAfter([this] { FitRows(); });
    });
  }

 private:
  void FitRows() {
    wxListBoxBase* list = m_listbox;
    if (!list || count_ < 2) return;
    // Where the first two rows start, in the list's own pixels.
    int first = -1, second = -1;
    const int height = list->GetClientSize().y;
    for (int y = 0; y < height && second < 0; ++y) {
      const int row = list->HitTest(wxPoint(2, y));
      if (row == 0 && first < 0) first = y;
      if (row == 1) second = y;
    }
    if (first < 0 || second <= first) return;
    // Half a row free below the last shows the list ends there.
    const int row = second - first;
    const int needed = 2 * first + count_ * row + row / 2;
    if (needed <= height) return;
    list->SetMinClientSize(wxSize(list->GetClientSize().x, needed));
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOverWindowBelow(*this);
  }

  int count_;
};
KYRAX_DIALOG_CLASS(CornerDialog);

// What the output run and the placement export ask of the window.
class WindowOutputHost final : public OutputRunHost {
 public:
  // print: the window's print command for a printer job.
  WindowOutputHost(wxWindow* parent, std::function<void()> print = {}) : parent_(parent), print_(std::move(print)) {}

  bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned helpId,
                      int& index) override {
    return ChooseFromMyList(parent_, caption, items, helpId, index);
  }
  void PrintCurrentJob() override {
    if (print_) print_();
  }
  bool ChooseAssemblyCorner(int& corner) override {
    const wxString corners[] = {"Top left", "Top right", "Bottom left", "Bottom right"};
    CornerDialog dlg(parent_, corners, 4);
    dlg.SetSelection(corner >= 0 && corner < 4 ? corner : 0);
    if (dlg.ShowModal() != wxID_OK) return false;
    corner = dlg.GetSelection();
    return true;
  }
  void HoldViews(bool hold) override {
    if (hold)
      parent_->Freeze();
    else if (parent_->IsFrozen())
      parent_->Thaw();
  }

 private:
  wxWindow* parent_;
  std::function<void()> print_;
};

}  // namespace

CDesignWindow::CDesignWindow(CMainFrame* frame, std::unique_ptr<CKyraxDoc> doc)
    : wxMDIChildFrame(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, frame->GetClientWindow()->GetClientSize()),
      frame_(frame),
      doc_(std::move(doc)) {
  // The panes as the document asks for them: the frame's choice, unless what filled it (a netlist read into a
  // new design, components off the board) asked for a pane before the window was there. Read before the panes
  // exist: their first sizes rewrite the flags.
  const bool leftPane = doc_->m_bShowLeftPane;
  const bool bottomPane = doc_->m_bShowBottomPane;
  const long style = wxSP_3D | wxSP_LIVE_UPDATE;
  mainSplitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  leftSplitter_ = new wxSplitterWindow(mainSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  rightSplitter_ = new wxSplitterWindow(mainSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  for (wxSplitterWindow* s : {mainSplitter_, leftSplitter_, rightSplitter_}) s->SetMinimumPaneSize(0);
  boardView_ = new CBoardViewWindow(rightSplitter_, frame_, *doc_);
  bottomView_ = new CBottomViewWindow(rightSplitter_, *doc_);
  miniView_ = new CMiniViewWindow(leftSplitter_, *doc_, [this] { return boardView_->GetClientSize(); });
  leftPane_ = new CLeftPaneWindow(leftSplitter_, *doc_);
  leftSplitter_->SplitHorizontally(miniView_, leftPane_, 100);
  rightSplitter_->SplitHorizontally(boardView_, bottomView_, -m_nBottomPaneHeight);
  rightSplitter_->SetSashGravity(1.0);  // the board view takes what the window gains
  mainSplitter_->SplitVertically(leftSplitter_, rightSplitter_, m_nLeftPaneWidth);
  if (!leftPane) mainSplitter_->Unsplit(leftSplitter_);
  if (!bottomPane) rightSplitter_->Unsplit(bottomView_);
  doc_->m_bShowLeftPane = IsLeftPaneShown();
  doc_->m_bShowBottomPane = IsBottomPaneShown();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(mainSplitter_, 1, wxEXPAND);
  SetSizer(sizer);
  // The panes take their sizes now: GTK gives the tab its size before wx lays it out, and the board view at
  // its first 20 x 20 pixels is smaller than its scroll bars.
  Layout();

  // A pane that takes the focus becomes the window's active pane; the board view takes it back
  // when it gets the focus.
  for (wxWindow* pane : std::initializer_list<wxWindow*>{bottomView_, leftPane_, miniView_}) {
    pane->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      boardView_->SetActivePane(false);
      e.Skip();
    });
  }
  auto toBoard = [this] { ActivateBoardView(); };
  bottomView_->SetVisitedHandler(toBoard);
  leftPane_->SetVisitedHandler(toBoard);
  miniView_->SetVisitedHandler(toBoard);
  boardView_->SetOtherViewsHandler([this] {
    bottomView_->OnDocumentUpdate(0);
    leftPane_->OnDocumentUpdate(0);
    miniView_->OnDocumentUpdate(0);
  });
  boardView_->SetShowLeftPaneHandler([this] {
    ShowLeftPane(true);
    doc_->m_bShowLeftPane = true;
  });
  leftSplitter_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] { FitMiniView(); });
  });

  // The file gets the design as the user laid it: what only follows the pointer (a part being moved, a copy, a new
  // part) is let go first, as Escape lets it go, and a run ends where it was laid.
  docTarget_.On(ID_FILE_SAVE, EndingHeldEdit([this] {
                  PathName path = doc_->GetPathName();
                  int where = IDNO;
                  if (path.empty()) {
                    SaveDocumentAs(*doc_);
                  } else if (FolderIsReadOnly(CDir::NativePath(path).Bytes())) {
                    // Its folder takes no file: Save As is offered at once.
                    if (CKyraxDoc::AskSaveElsewhere(path)) SaveDocumentAs(*doc_);
                  } else if (where = doc_->AskWhereToSave(path); where != IDNO) {
                    // A design opened from an automatic backup: saved there, the next backups would take it.
                    if (where == IDYES) SaveDocumentAs(*doc_);
                  } else if (path != doc_->GetPathName() && FolderIsReadOnly(CDir::NativePath(path).Bytes())) {
                    // Its own design file, chosen over the backup, in a folder that takes no file.
                    if (CKyraxDoc::AskSaveElsewhere(path)) SaveDocumentAs(*doc_);
                  } else if (path != doc_->GetPathName() && doc_->RefuseFileOfOtherWindow(path)) {
                    // Said so: nothing is written.
                  } else if (doc_->OnSaveDocument(path)) {
                    // A new design exists as a file only now: it joins the recent files.
                    doc_->TakeSavedName(path);
                    doc_->SetTitle();
                  }
                  frame_->UpdateTitle();
                }));
  docTarget_.On(ID_FILE_SAVE_AS, EndingHeldEdit([this] {
    SaveDocumentAs(*doc_);
    frame_->UpdateTitle();
  }));
  frameTarget_.On(ID_FILE_CLOSE, [this] { Close(); });
  AddDialogCommands();
  AddSettingsCommands();

  // The commands on the whole design, with the table editors beside the board view.
  commandHost_ = std::make_unique<CDesignCommandHost>(this, frame_);
  tables_ = std::make_unique<CDesignTableWindows>(this, [this](unsigned id, int arg) { boardView_->OnCommand(id, arg); });
  tables_->SetKeysHome([this]() -> wxWindow* { return boardView_; });
  docCommands_ = std::make_unique<DocCommands>(boardView_->GetView(), *commandHost_, *tables_);
  docCommands_->RegisterViewCommands(boardView_->ViewTarget());
  docCommands_->RegisterDocumentCommands(docTarget_);
  boardView_->SetCommandFilter([this](unsigned id, int arg) { return docCommands_->OnCommand(id, arg); });
  StartUpFirstView();
  printHost_ = std::make_unique<WindowPrintHost>(this);
  AddPrintCommands(ViewTarget(), *doc_, *printHost_, doc_->GetEnvironment().printers);

  // Menus of this window go through the same router as the frame's.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) { frame_->OnMenuCommand(e); });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { frame_->OnUpdateCommand(e); });
  Bind(wxEVT_CLOSE_WINDOW, &CDesignWindow::OnClose, this);
  Bind(wxEVT_ACTIVATE, &CDesignWindow::OnActivate, this);
  UpdateTitle(DesignTabTexts({TabSource()}).front());
}

std::function<void()> CDesignWindow::Step(std::function<void()> command) {
  return [this, command = std::move(command)] { doc_->RunAsUndoStep(command); };
}

std::function<void()> CDesignWindow::EndingHeldEdit(std::function<void()> command) {
  return [this, command = std::move(command)] {
    boardView_->GetView().EndHeldEdit();
    command();
  };
}

// Commands that open a dialog or run an engine on this design; the board is drawn anew after each.
void CDesignWindow::AddDialogCommands() {
  auto redraw = [this] { doc_->UpdateAllViews(ID_VIEW_REDRAW); };
  auto hasComponents = [this](CommandState& s) { s.Enable(doc_->CanExportAssembly()); };

  // The run is an undo step of its own when it changed the design.
  frameTarget_.On(ID_FILE_OUTPUT, [this, redraw] {
    {
      WindowOutputHost host(this, [this] {
        PrintDesign(*doc_, *printHost_, doc_->GetEnvironment().printers, PrintMode::Direct);
      });
      doc_->RunOutputJob(host);
    }
    redraw();  // the run may have refilled planes
  });

  frameTarget_.On(ID_FILE_EXPORT_ASSEMBLY_MACHINE, [this] {
    WindowOutputHost host(this);
    doc_->OnExportAssemblyMachine(host);
  });
  frameTarget_.OnUpdate(ID_FILE_EXPORT_ASSEMBLY_MACHINE, hasComponents);
  frameTarget_.On(ID_FILE_EXPORT_BOM, [this] { doc_->OnExportBom(); });
  frameTarget_.OnUpdate(ID_FILE_EXPORT_BOM, hasComponents);
  frameTarget_.On(ID_FILE_EXPORT_ASSEMBLY_MANUAL, [this] { doc_->OnExportAssemblyManual(); });
  frameTarget_.OnUpdate(ID_FILE_EXPORT_ASSEMBLY_MANUAL, hasComponents);

  // The new shape goes into one of the program's libraries; the layer names are this design's.

  frameTarget_.On(ID_BOARD_IMPORT_TEMPLATE, Step([this] {
    if (frame_->m_pConfig) RunImportFromTemplateCommand(this, *doc_, *frame_->m_pConfig);
  }));
  frameTarget_.OnUpdate(ID_BOARD_IMPORT_TEMPLATE, [this](CommandState& s) { s.Enable(frame_->m_pConfig != nullptr); });
  frameTarget_.On(ID_SETTINGS_SET_GRID, Step([this, redraw] {
    SetGridDlg dlg(this, *doc_);
    if (dlg.ShowModal() == wxID_OK) redraw();
  }));
  // Choosing a display set only changes how the board is looked at: no undo step (its "Edit..." is one of its own).
  frameTarget_.On(ID_VIEW_SELECT_LAYERSET, [this, redraw] {
    DisplayListDlg dlg(this, *doc_, redraw);
    if (dlg.ShowModal() == wxID_OK) redraw();
  });

  // The plane, netlist and routing commands are the board view's (view/PlaneCommands, view/NetCommands).

  // The editing commands, tools and table windows are the board view's (view/EditCommands,
  // view/ToolCommands, view/DocCommands); these reach their windows from here.
  const std::pair<unsigned, int> padCommands[] = {{ID_SETTINGS_GENERAL_PAD, 1}, {ID_SETTINGS_VIA, 4}};
  for (const auto& [id, usage] : padCommands) {
    // The board shows the chosen padstack at once, whatever the dialog's end.
    frameTarget_.On(id, Step([this, redraw, usage = usage] {
      RunSelectPad(this, *doc_, usage, redraw);
      redraw();
    }));
    frameTarget_.OnUpdate(id, [this](CommandState& s) {
      s.Enable(!doc_->IsShapeEditDoc() && !doc_->IsTool(ID_COMP_REPLACE_PADS));
    });
  }
}

// The panes and editors hold the document: they go before it does.
CDesignWindow::~CDesignWindow() {
  boardView_->SetCommandFilter(nullptr);
  DestroyChildren();
}

// The board view's first update: an imported design takes a design file's name beside its source,
// and the schematic program starts with it when the settings ask for that.
void CDesignWindow::StartUpFirstView() {
  std::string ext = CDir::GetExtension(doc_->GetPathName());
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A design file keeps its own name: on this file system "a.pcb" and "a.PCB" are two files.
  if (ext != ".PCB") doc_->SetPathAfterImport(std::string());
  const CConfig* config = frame_->m_pConfig.get();
  if (config && config->m_startUp.m_bLoadSchematicApp &&
      CDir::FileExists(PathName::FromDesktop(config->m_startUp.m_strSchematicAppPath)) &&
      !doc_->m_strNetlistPath.empty()) {
    frame_->RunWhenIdle([this, alive = wxWeakRef<CDesignWindow>(this)] {
      // Held until the frame is free, it runs only for this design, as it asked.
      if (alive && frame_->GetActiveDesignWindow() == this) frame_->GetRouter().Send(ID_TOOLS_RUN_SCHEMATIC, 0);
    });
  }
}

CommandTarget& CDesignWindow::ViewTarget() { return boardView_->ViewTarget(); }

void CDesignWindow::ActivateBoardView() { boardView_->SetFocus(); }

// The mini view keeps the board's proportions at its width.
void CDesignWindow::FitMiniView() {
  if (!leftSplitter_->IsSplit()) return;
  const int h = miniView_->GetModel().WantedHeight(leftSplitter_->GetClientSize().x);
  if (leftSplitter_->GetSashPosition() != h) leftSplitter_->SetSashPosition(h);
}

bool CDesignWindow::ShowBottomPane(bool show) {
  const int height = rightSplitter_->IsSplit() ? bottomView_->GetSize().y : 0;
  if (height > 50) m_nBottomPaneHeight = height;
  if (show) {
    if (height > 0) return false;
    rightSplitter_->SplitHorizontally(boardView_, bottomView_, -m_nBottomPaneHeight);
  } else if (rightSplitter_->IsSplit()) {
    rightSplitter_->Unsplit(bottomView_);
  }
  rightSplitter_->UpdateSize();
  return true;
}

bool CDesignWindow::ShowLeftPane(bool show) {
  const int width = mainSplitter_->IsSplit() ? leftSplitter_->GetSize().x : 0;
  if (width > 50) m_nLeftPaneWidth = width;
  if (show) {
    if (width > 0) return false;
    mainSplitter_->SplitVertically(leftSplitter_, rightSplitter_, m_nLeftPaneWidth);
  } else {
    if (width < 1) return false;
    mainSplitter_->Unsplit(leftSplitter_);
  }
  mainSplitter_->UpdateSize();
  return true;
}

// The tab names the design; the frame's title carries the document's whole title.
void CDesignWindow::UpdateTitle(const std::string& tab) {
  // A tab wider than the row of tabs makes GTK lay the row out in less than nothing: a long name gives up its
  // middle. The row is the design area's width, less the scroll arrows and the tab's own padding.
  const int row = frame_->GetClientWindow()->GetClientSize().x - kTabRowMargin;
  const std::string fitted = FitTabText(std::string(PathToWx(tab).utf8_str()), std::max(row, 1), [this](const std::string& text) {
    return GetTextExtent(wxString::FromUTF8(text)).x;
  });
  const wxString name = wxString::FromUTF8(fitted);
  if (GetTitle() != name) SetTitle(name);
  shownModified_ = doc_->IsModified();
  tables_->SetDesignName(tab);
}

DesignTabSource CDesignWindow::TabSource() const {
  // A design opened from its backup is shown as its own design.
  return {doc_->GetDesignFile(), doc_->GetImportSource(), doc_->IsModified()};
}

void CDesignWindow::OnClose(wxCloseEvent& event) {
  // A running fill, route or output job pumps events and works on a design: the window goes once it has ended.
  if (doc_->IsFillRunning() || WxProgressWindow::AnyOpen()) {
    if (event.CanVeto())
      event.Veto();
    else
      CallAfter([this] { Close(true); });
    return;
  }
  if (event.CanVeto()) {
    if (!doc_->SaveModified()) {
      event.Veto();
      return;
    }
    // Still changed after the question: the user chose not to save. Unchanged (saved, or taken back by Undo to
    // where it was saved), the backups of this session hold nothing the file lacks.
    if (doc_->IsModified())
      frame_->ChangesThrownAway(*doc_);
    else
      frame_->ClosedAsSaved(*this);
  }
  doc_->OnCloseDocument();
  frame_->DesignWindowClosing(this);
  Destroy();
}

void CDesignWindow::OnActivate(wxActivateEvent& event) {
  if (event.GetActive()) {
    frame_->DesignWindowActivated(this);
    // The status bar shows this design's cursor and net, not the design that was active before.
    boardView_->GetView().UpdateStatusBar();
    // A design brought to the front takes the keys on its board: switching tabs leaves the focus on the tab, or on
    // the pane that had it in the design before. The tab changes after this event, so the focus follows later.
    CallAfter([this] {
      wxWindow* focus = FindFocus();
      if (frame_->GetActiveDesignWindow() == this && (!focus || !IsDescendant(focus))) ActivateBoardView();
    });
  }
  event.Skip();
}
