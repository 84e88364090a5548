// The commands on the design as a whole, with their update rules.
#include "view/DocCommands.h"

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "dialogs/SmallDialogs.h"
#include "document/KyraxDoc.h"
#include "edit/ToolView.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace {

constexpr unsigned kIdsCache = 318;                // "Cache"
constexpr unsigned kIdsSelectLibrary = 385;        // "Select Library Group"
constexpr unsigned kIdsSelectShapeLibrary = 386;   // "Select Shape Library Group"
constexpr unsigned kCmdSwallowed = 33117;
constexpr unsigned kToolWorkspaceSize = 33120;
constexpr int kDrawMerge = 15;
constexpr unsigned kCmdGuidesDown = 33124;  // the keys [ and ]
constexpr unsigned kCmdGuidesUp = 33125;

}  // namespace

DocCommands::DocCommands(ToolView& view, DocCommandHost& host, TableWindows& tables)
    : view_(view), host_(host), tables_(tables) {}

CKyraxDoc& DocCommands::Doc() { return view_.GetDocument(); }

// ---------------------------------------------------------------------------------------------
// The view's commands

void DocCommands::RegisterViewCommands(CommandTarget& t) {
  t.On(ID_BOARD_LAYER_TABLE, [this] { OpenPlainTable(TableKind::kLayer); });
  t.On(ID_COMP_TABLE, [this] { OpenPlainTable(TableKind::kComponent); });
  t.OnUpdate(ID_COMP_TABLE, [this](CommandState& s) { s.Enable(Doc().m_pComponents->GetSize() > 0); });
  t.On(ID_NETLIST_TABLE, [this] { OpenPlainTable(TableKind::kNetlist); });
  t.On(ID_PADS_PADSTACK_TABLE, [this] { OpenPadstackTable(); });
  t.On(ID_COMP_SHAPE_TABLE, [this] { OpenShapeTable(); });

  t.On(ID_TOOLS_RUN_SCHEMATIC, [this] { RunSchematic(); });
  t.On(ID_FILE_OPEN_INFOFILES, [this] { OpenInfoFiles(); });
  t.On(ID_BOARD_CLEAN, [this] {
    // It may take away the net a run is drawn on.
    view_.EndHeldEdit();
    if (host_.RunBoardClean(Doc())) Doc().UpdateAllViews(0);
  });
  for (unsigned id : {ID_BOARD_SIZE, kToolWorkspaceSize}) {
    t.On(id, [this, id] { BoardSize(id); });
    t.OnUpdate(id, [this, id](CommandState& s) { s.SetCheck(Doc().GetTool() == id); });
  }

  t.On(ID_EDIT_UNDO, [this] { TakeUndoStep(&CKyraxDoc::Undo); });
  t.OnUpdate(ID_EDIT_UNDO, [this](CommandState& s) {
    s.Enable(Doc().CanUndo());
  });
  t.On(ID_EDIT_REDO, [this] { TakeUndoStep(&CKyraxDoc::Redo); });
  t.OnUpdate(ID_EDIT_REDO, [this](CommandState& s) { s.Enable(Doc().CanRedo()); });
  t.On(ID_EDIT_CANCEL, [this] {
    Doc().CancelMove();
    view_.Redraw(true);
  });
  t.On(ID_EDIT_PROPERTIES, [this] {
    // Saving and restoring at once puts the mouse pointer on the cursor.
    view_.SaveCursorPos();
    view_.RestoreCursorPos();
  });

  // The clipboard carries the whole design, never a selection: Copy would put every component on
  // it and a Paste would lay a second copy over the first, so Copy and Cut stay off. Paste takes
  // a design that another program offers.
  t.On(ID_EDIT_COPY, [this] { Copy(false); });
  t.On(ID_EDIT_CUT, [this] { Copy(true); });
  for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT}) t.OnUpdate(id, [](CommandState& s) { s.Enable(false); });
  t.On(ID_EDIT_PASTE, [this] { Paste(); });
  t.OnUpdate(ID_EDIT_PASTE,
             [](CommandState& s) { s.Enable(Shell::Get().HasClipboardFormat(CKyraxDoc::kClipboardFormat)); });
}

void DocCommands::OpenPlainTable(TableKind kind) {
  if (IsTableOpen(kind)) {
    tables_.Activate(kind);
    return;
  }
  bool opened = false;
  switch (kind) {
    case TableKind::kLayer: opened = tables_.OpenLayerTable(Doc()); break;
    case TableKind::kComponent: opened = tables_.OpenComponentTable(Doc()); break;
    case TableKind::kNetlist: opened = tables_.OpenNetlistTable(Doc()); break;
    default: break;
  }
  if (opened) open_.insert(kind);
}

bool DocCommands::ChooseLibrary(unsigned captionId, unsigned helpId, int& entry) {
  std::vector<std::string> items = {LoadResString(kIdsCache)};
  if (const CShapeLibArray* libs = host_.GetLibraries()) {
    for (int i = 0; i < libs->GetLibraryCount(); ++i) items.push_back(libs->GetLibraryName(i));
  }
  entry = 0;
  return host_.ChooseFromList(LoadResString(captionId), items, helpId, entry) && entry >= 0 &&
         entry < static_cast<int>(items.size());
}

void DocCommands::OpenPadstackTable() {
  if (IsTableOpen(TableKind::kPadstack)) {
    tables_.Activate(TableKind::kPadstack);
    return;
  }
  int entry = 0;
  if (!ChooseLibrary(kIdsSelectLibrary, ID_PADS_PADSTACK_TABLE, entry)) return;
  // The table changes the group in place.
  CShapeLib* lib = entry == 0 ? &Doc().GetCacheLibrary() : host_.GetLibraries()->EditLibrary(entry - 1);
  if (lib && tables_.OpenPadstackTable(Doc(), *lib)) open_.insert(TableKind::kPadstack);
}

void DocCommands::OpenShapeTable() {
  int entry = 0;
  if (!ChooseLibrary(kIdsSelectShapeLibrary, ID_COMP_SHAPE_TABLE, entry)) return;
  CShapeLib* lib = &Doc().GetCacheLibrary();
  std::string name = LoadResString(kIdsCache);
  if (entry > 0) {
    name = host_.GetLibraries()->GetLibraryName(entry - 1);
    lib = host_.GetLibraries()->EditLibrary(name);
  }
  if (!lib || lib->GetShapeCount() <= 0) return;
  // An open table stays on its own library.
  if (IsTableOpen(TableKind::kShape)) {
    tables_.Activate(TableKind::kShape);
    return;
  }
  if (tables_.OpenShapeTable(Doc(), *lib, name)) open_.insert(TableKind::kShape);
}

bool DocCommands::OnCommand(unsigned id, int arg) {
  if (id == ID_VIEW_REDRAW) {
    view_.Redraw(true);
    return true;
  }
  if (id == kCmdSwallowed) return true;
  const TableKind kind = static_cast<TableKind>(id);
  switch (kind) {
    case TableKind::kLayer:
    case TableKind::kPadstack:
    case TableKind::kComponent:
    case TableKind::kNetlist:
    case TableKind::kShape: break;
    default: return false;
  }
  if (arg == kTableClosed) {
    open_.erase(kind);
    tables_.Destroy(kind);
    if (kind == TableKind::kPadstack) view_.Redraw(true);
  } else if (arg == kTableRedraw) {
    if (kind == TableKind::kLayer) {
      Doc().CreatePens(0, Doc().m_nZoom);
      view_.Redraw(true);
      tables_.Focus(kind);
    } else if (kind == TableKind::kPadstack || kind == TableKind::kNetlist) {
      view_.Redraw(true);
      tables_.Focus(kind);
    }
  }
  return true;
}

std::vector<std::string> DocCommands::SchematicArguments(const std::string& netlistPath, const std::string& extension,
                                                         bool (*fileExists)(const std::string&)) {
  if (netlistPath.empty()) return {};
  // Only the file name's own extension is replaced: a dot in a folder or in the name stays.
  std::string file = netlistPath;
  if (const std::string stem = netlist_text::StemOf(netlistPath); stem.size() != netlistPath.size())
    file = stem + "." + extension.substr(0, extension.find('.'));
  if (!fileExists(file)) return {};
  // The file goes over as one argument of its own: no command line to quote it in.
  return {file};
}

void DocCommands::RunSchematic() {
  const std::string program = host_.GetSchematicAppPath();
  const std::vector<std::string> args =
      SchematicArguments(Doc().m_strNetlistPath, host_.GetSchematicAppExtension(),
                         [](const std::string& p) { return CDir::FileExists(PathName::FromDesktop(p)); });
  // A missing program fails unreported, as the shell does.
  if (!program.empty()) Shell::Get().StartProgram(program, args);
}

void DocCommands::OpenInfoFiles() {
  // The dialog starts in the design's folder; the process's own folder is left alone.
  FileDialogRequest request;
  request.defaultExt = "TXT";
  request.initialPath = Doc().GetDesignFolder();
  request.filter = "Text Files(*.TXT)|*.TXT||";
  request.overwritePrompt = false;
  const std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
  if (!chosen) return;
  const std::string& path = chosen->Bytes();
  // The viewer is one for text: a design or another binary file chosen here would show as garbage.
  InputFile in(chosen->Fs());
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (in.gcount() > 0 && !LooksLikeText(head)) {
    Shell::Get().MessageBox(StrFormat("The file \"%s\" is not a text file, so it is not shown.", path.c_str()),
                            LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return;
  }
  Shell::Get().ShowTextFile(path);
}

std::optional<std::pair<int, int>> BoardSizeRequest::Read(bool report) const {
  FieldReader fields(unit);
  const int x = fields.Length("Size X", sizeX, 0, kMaxBoardSide, true);
  const int y = fields.Length("Size Y", sizeY, 0, kMaxBoardSide, true);
  if (report ? !fields.Report("Board Size") : !fields.Ok()) return std::nullopt;
  return std::make_pair(x, y);
}

void DocCommands::BoardSize(unsigned id) {
  CKyraxDoc& doc = Doc();
  BoardSizeRequest request;
  request.sizeX = FormatLengthField(doc.m_nUnits, doc.GetBoardWidth());
  request.sizeY = FormatLengthField(doc.m_nUnits, doc.GetBoardHeight());
  request.unit = doc.m_nUnits;
  view_.SaveCursorPos();
  const DocCommandHost::BoardSizeEnd end = host_.RunBoardSize(request);
  view_.RestoreCursorPos();
  switch (end) {
    case DocCommandHost::BoardSizeEnd::kOk: {
      // The dialog refused bad sides already; a board of none is never made.
      request.unit = doc.m_nUnits;
      const std::optional<std::pair<int, int>> size = request.Read(false);
      if (!size) break;
      // OK on the size as it was changes nothing: no step, no mark.
      doc.RunAsUndoStep([&doc, &size] {
        doc.SetBoardRect(0, 0, size->first, size->second);
        doc.SetModified();
      });
      view_.SetMode(ID_VIEW_IDLE);
      view_.Redraw(true);
      break;
    }
    case DocCommandHost::BoardSizeEnd::kWindow:
      (void)id;
      if (doc.IsShapeEditDoc()) {
        view_.SetMode(kToolWorkspaceSize);
      } else {
        view_.SetMode(ID_BOARD_SIZE);
        host_.SetBoardSizeCursor();
      }
      break;
    case DocCommandHost::BoardSizeEnd::kCancel: break;
  }
}

void DocCommands::Copy(bool cut) {
  CKyraxDoc& doc = Doc();
  Shell::Get().SetClipboard(CKyraxDoc::kClipboardFormat, doc.StoreDesign());
  if (cut) {
    // The design keeps everything; a cut only marks it.
    doc.UpdateAllViews(0);
    doc.SetModifiedFlag();
  }
}

void DocCommands::TakeUndoStep(void (CKyraxDoc::*step)()) {
  CKyraxDoc& doc = Doc();
  // An edit the tool holds (a part or copy following the pointer, a run or an outline under way) ends first, as
  // Escape ends it: what only followed the pointer was never laid, so no redo may bring it back. The step then takes
  // back or brings back that edit whole, and no tool goes on with objects that the step has put back.
  if (!doc.IsAtRest()) {
    const bool hadSteps = doc.HoldsAnEditStep();
    const bool follows = view_.FollowsThePointer();
    view_.EscapeStep();
    // Where ending it left no step of the edit (a copy or a new part dropped before it was laid, a copy only drawn at
    // the pointer), the undo is spent on that edit: the step before it stays.
    if (!doc.SettleUndo() && (hadSteps || follows) && step == &CKyraxDoc::Undo) {
      view_.KeepMousePointer();
      view_.Redraw(true);
      return;
    }
  } else if (doc.IsEditState(CKyraxView::kEditSelected)) {
    // A selection holds nothing to take back, but it names objects the step puts back: it lets go first.
    view_.EscapeStep();
  }
  (doc.*step)();
  view_.KeepMousePointer();
  view_.Redraw(true);
}

void DocCommands::Paste() {
  std::optional<std::vector<uint8_t>> bytes = Shell::Get().GetClipboard(CKyraxDoc::kClipboardFormat);
  if (!bytes) return;
  // The paste adds parts after the one that follows the pointer and selects what it pasted alone.
  view_.EndHeldEdit();
  Doc().PasteDesignBytes(std::move(*bytes));
}

// ---------------------------------------------------------------------------------------------
// The document's commands

void DocCommands::RegisterDocumentCommands(CommandTarget& t) {
  t.On(ID_BOARD_PROPERTIES, [this] {
    CPCBDesignInfoDlg info;
    info.Fill(Doc());
    host_.ShowBoardProperties(info);
  });
  // The switches below are stored with the design: each is an undo step of its own.
  const auto step = [this](void (CKyraxDoc::*command)()) {
    return [this, command] { Doc().RunAsUndoStep([this, command] { (Doc().*command)(); }); };
  };
  t.On(ID_VIEW_TRANSPARENT_COLORS, step(&CKyraxDoc::OnToggleTransparentColors));
  t.OnUpdate(ID_VIEW_TRANSPARENT_COLORS, [this](CommandState& s) { s.SetCheck(Doc().m_nDrawMode == kDrawMerge); });
  t.On(ID_SETTINGS_SNAP_TO_GRID, step(&CKyraxDoc::ToggleSnapToGrid));
  t.OnUpdate(ID_SETTINGS_SNAP_TO_GRID, [this](CommandState& s) { s.SetCheck(Doc().m_pGrids->GetCurSnap()); });
  t.On(ID_SETTINGS_SNAP_TO_GUIDES, step(&CKyraxDoc::CycleSnapToGuides));
  t.OnUpdate(ID_SETTINGS_SNAP_TO_GUIDES, [this](CommandState& s) {
    s.SetCheck(Doc().m_pGrids->GetGuideFactor() > 0);
    s.SetText(Doc().GetSnapToGuidesText());
  });
  t.On(kCmdGuidesDown, step(&CKyraxDoc::OnSnapToGuidesDecrement));
  t.On(kCmdGuidesUp, step(&CKyraxDoc::OnSnapToGuidesIncrement));
  t.On(ID_FILE_OPEN_BACKUP, [this] {
    if (const std::optional<PathName> path = Shell::Get().ChooseFile(Doc().BackupOpenRequest(host_.GetBackupFolder())))
      host_.OpenDocumentFile(path->Bytes());
  });
  // The whole board turned or mirrored: what an edit the tool holds would put back (where a part was picked, a net's
  // copy, an outline) lies where the board was, so the edit ends first.
  t.On(ID_BOARD_MIRROR, [this] {
    view_.EndHeldEdit();
    Doc().RunAsUndoStep([this] { Doc().OnBoardMirror(); });
  });
  t.OnUpdate(ID_BOARD_MIRROR, [this](CommandState& s) { s.SetCheck(Doc().IsMirrorView()); });
  t.On(ID_BOARD_ROTATE, [this] {
    view_.EndHeldEdit();
    Doc().OnBoardRotate90();
  });
  t.On(ID_FILE_IMPORT_DXF, [this] {
    if (!host_.RunDxfToShapes(Doc())) host_.ReportUnavailable("DXF to Shapes Library");
  });
}
