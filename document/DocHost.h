#pragma once
// What the design document needs of the program around it: the main frame, its views, the New
// PCB Design dialog, the importers of older design files and the two copper engines. Each is a
// small interface named after what the document asks of it; the program implements them, tests
// script them. A document gets them through a DocEnvironment when it is made.
#include <memory>
#include <string>
#include <vector>

#include "document/ComboKind.h"

class CGridArr;
class CKyraxDoc;
class CShapeLib;
class DrawContext;
class INetRouter;
class IPrinterQuery;
class PathName;

// What a shape-edit document is set up from and written back to (the shape editor's side).
class ShapeEditSession {
 public:
  virtual ~ShapeEditSession() = default;
  // Makes the new document a shape-edit document of the frame's working library; false refuses it.
  virtual bool SetUp(CKyraxDoc& doc) = 0;
  // Before the document closes: its shape goes back into the working library.
  virtual void WriteBack(CKyraxDoc& doc) = 0;
  // The working copy of the library whose shape is edited.
  virtual CShapeLib* GetLibrary() = 0;
};

// One entry of a toolbar combo box: its text and the number it stands for (a layer, a table
// index of a width, a padstack index), so that a choice never depends on the entry's position.
struct ComboEntry {
  std::string text;
  int value = 0;
  friend bool operator==(const ComboEntry&, const ComboEntry&) = default;
};

// The main frame and the application's settings, as the document sees them.
class DocFrame {
 public:
  virtual ~DocFrame() = default;
  // The remembered choices for the panes of a new design window.
  virtual bool GetBottomPaneChoice() const = 0;
  // The design of another window that has file path open (CDir::IsSameFile), other than self;
  // null when none. One file, one window: saving onto it would leave two windows on one file.
  virtual const CKyraxDoc* FindOtherDesignOfFile(const std::string& /*path*/, const CKyraxDoc* /*self*/) const {
    return nullptr;
  }
  // The name a design's tab shows when another open design reads the same, with as much of its folder as tells
  // them apart ("dup.PCB (t3)"); empty when its title alone names it.
  virtual std::string SharedTitleName(const CKyraxDoc& /*doc*/) const { return {}; }
  virtual bool GetLeftPaneChoice() const = 0;
  // Shows or hides the left column of the active design window.
  virtual void ShowLeftPane(bool show) = 0;
  // Shows or hides the bottom pane of the active design window; false when there is none.
  virtual bool ShowBottomPane(bool show) = 0;
  // A new design window starts with both side panes hidden; the frame repaints itself.
  virtual void HideDesignPanes() = 0;
  // The context toolbar for the document's current tool; null: no document is active.
  virtual void RebuildContextToolbar(const CKyraxDoc* doc) = 0;
  // The toolbar's net combo box shows net `net`; nothing when the frame has no such box.
  virtual void SelectNetInCombo(int net) = 0;
  // The net combo box refilled with the names by net index and `current` selected; nothing when
  // the frame has no such box.
  virtual void FillNetCombo(const std::vector<std::string>& names, int current) = 0;
  // The Add Net dialog proposing `name`; on OK true with the entered name in it.
  virtual bool RunAddNetDialog(std::string& name) = 0;
  // A design path joins the recent-file list.
  virtual void AddToRecentFiles(const PathName& path) = 0;
  // `doc` was just written under another name and still goes by its old one: the backups made under the old name
  // hold work the new file has.
  virtual void SavedUnderNewName(const CKyraxDoc& /*doc*/) {}
  // The shape edit the frame asked for with Edit Shape; null when a new document is a design.
  virtual ShapeEditSession* GetShapeEditRequest() = 0;
  // A shape-edit document closed (command 32903): the frame puts its library copy back.
  virtual void ShapeEditEnded() = 0;
  // A shape-edit document about to close: its changed shape goes into its library file now. False when it could
  // not, and the user keeps the editor open.
  virtual bool PutEditedShapeBack(CKyraxDoc& /*doc*/) { return true; }

  // The panes of the window that shows `doc`, whichever window is active; false when the
  // document has no window. A frame of a single window may keep the defaults.
  virtual bool ShowLeftPaneOf(const CKyraxDoc& /*doc*/, bool show) {
    ShowLeftPane(show);
    return true;
  }
  virtual bool ShowBottomPaneOf(const CKyraxDoc& /*doc*/, bool show) { return ShowBottomPane(show); }
  // Whether the toolbar shows `doc`'s tool: only the active design fills the combo boxes.
  virtual bool IsToolbarDocument(const CKyraxDoc& /*doc*/) const { return true; }
  // Whether the current toolbar layout has that combo box.
  virtual bool HasCombo(ComboKind /*combo*/) const { return false; }
  // The combo box refilled; `selected` the entry shown (-1: none). Nothing without the box.
  virtual void FillCombo(ComboKind /*combo*/, const std::vector<ComboEntry>& /*entries*/, int /*selected*/) {}
  virtual bool IsContextToolBarVisible() const { return true; }
  // A command sent to the main window (the autorouter's "Update All Views" after each pass).
  virtual void SendCommand(unsigned /*id*/) {}
  virtual void ShowContextToolBar(bool /*show*/) {}
};

// One view of a document (board view, left pane, bottom view, mini view).
class DocView {
 public:
  virtual ~DocView() = default;
  // The framework's update with a hint (33078 redraw, ...).
  virtual void OnDocumentUpdate(unsigned hint) = 0;
  // The left pane highlights routing to-do line `line` (-1: none). Only the left pane does; any
  // other view answers false.
  virtual bool HighlightToDoLine(int /*line*/) { return false; }
  // Which pane this is: the document finds its board view and left pane by it.
  enum class Kind { kBoard, kLeftPane, kOther };
  virtual Kind GetKind() const { return Kind::kOther; }
  // A command sent to this view with its argument (33078 Redraw, 32926 End Mode).
  virtual void OnCommand(unsigned /*id*/, int /*arg*/) {}
  // The bottom pane's message lines changed; the view that shows them shows them now.
  virtual void OnMessageLinesChanged() {}
  // The board view ends what its tool holds (a part at the pointer, a run under way) as Escape ends it.
  virtual void EndHeldEdit() {}
};

// The New PCB Design dialog (168): on OK it has set up the new design in the document.
class NewDesignDialog {
 public:
  virtual ~NewDesignDialog() = default;
  virtual bool Run(CKyraxDoc& doc) = 0;
};

// "Copy Rectangular Array...": the texts as the user typed them (lengths in the display unit).
struct CopyArrayRequest {
  std::string columns = "2";
  std::string xDistance;
  std::string rows = "2";
  std::string yDistance;
  std::string increment = "0";
  int unit = 1;  // the design's display unit the lengths are typed in
};

class CopyArrayDialog {
 public:
  virtual ~CopyArrayDialog() = default;
  // False on Cancel.
  virtual bool Run(CopyArrayRequest& request) = 0;
};

// The design settings sheet "Design Configuration" (string 336): its pages change the document
// directly, except the Grid page, which edits `grids` (a copy the document takes back on OK).
class DesignConfigSheet {
 public:
  virtual ~DesignConfigSheet() = default;
  // Runs modally from the start page; true on OK.
  virtual bool Run(CKyraxDoc& doc, int startPage, CGridArr& grids) = 0;
};

// A reader of an older design format that fills the document it was made for.
class DesignImport {
 public:
  virtual ~DesignImport() = default;
  virtual bool Import(const std::string& path) = 0;
};

class DesignImportFactory {
 public:
  virtual ~DesignImportFactory() = default;
  // ".PLY" files.
  virtual std::unique_ptr<DesignImport> MakePlyImport(CKyraxDoc& doc) = 0;
  // ".LMC" and ".LAY" drawings.
  virtual std::unique_ptr<DesignImport> MakeLmcImport(CKyraxDoc& doc) = 0;
};

// The autorouter a document owns for its whole life.
class DocRouter {
 public:
  virtual ~DocRouter() = default;
  // Points of the path being tried (0: none).
  virtual int GetPathPointCount() const = 0;
  // The router as the net list hands it single connections and whole-board runs; null when it
  // takes none.
  virtual INetRouter* GetNetRouter() = 0;
};

// The pin-swap tool while it is the current tool.
class PinSwapTool {
 public:
  virtual ~PinSwapTool() = default;
  // Marks the swappable pins of the chosen component.
  virtual void Draw(DrawContext& dc) = 0;
  // The component whose pins it swaps; -1 while none is chosen.
  virtual int GetChosenComponent() const { return -1; }
};

// A plane fill in progress.
class PlaneFillRun {
 public:
  virtual ~PlaneFillRun() = default;
};

// Makes the engines a document holds.
class DocEngines {
 public:
  virtual ~DocEngines() = default;
  virtual std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc& doc) = 0;
  virtual std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc& doc) = 0;
};

// Everything a new document is connected to. Any member may be null: the document then does
// without (no panes to show, no dialog: a new design is refused, no importer: the open fails, no
// router). The printers default to none (jobs then print on no named printer).
struct DocEnvironment {
  DocFrame* frame = nullptr;
  IPrinterQuery* printers = nullptr;
  NewDesignDialog* newDesignDialog = nullptr;
  DesignImportFactory* importers = nullptr;
  DocEngines* engines = nullptr;
  CopyArrayDialog* copyArrayDialog = nullptr;
  DesignConfigSheet* designConfig = nullptr;
  // The stroke font file; empty: the program's data folder (DefaultFontPath).
  std::string fontPath;

  // The program's environment, used by documents made without one; empty until the application
  // installs its own.
  static const DocEnvironment& Get();
  static void Install(const DocEnvironment* env);  // not owned; null restores the empty one
};
