#pragma once
// The design document: one open design (or one library shape being edited) with everything it
// owns (layers, board outline, graphic lines, the "Cache" shape library, components, nets, grids,
// output jobs, display sets, free texts, planes, router, undo list) and the whole editing state
// that the board view and the collections read and change.
//
// Source files by concern: KyraxDoc.cpp (construction, defaults, lifecycle, paths, title and the
// services the collections call), KyraxDocFile.cpp (the design file), KyraxDocUndo.cpp (undo
// snapshots), KyraxDocSave.cpp (saving: back-annotation file, linked netlist).
//
// Members keep the names the rest of the program knows them by. Pens, brushes and fonts are plain
// values (DcPen, DcBrush, DcFont), though some keep a pointer-style "m_ap"/"m_p" name.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandIds.h"
#include "core/DesignVersions.h"
#include "core/GridArr.h"
#include "document/DesignSettings.h"
#include "document/DocHost.h"
#include "document/ViewState.h"
#include "model/DocServices.h"
#include "model/LayerColors.h"
#include "model/PadStackUsers.h"
#include "model/Shape.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetListDocument.h"
#include "platform/DrawContext.h"
#include "platform/PathName.h"
#include "platform/Shell.h"
#include "platform/Types.h"

class Archive;
class CComponent;
class CComponentArray;
class CDrawRecArray;
class CImportNetlist;
class CKyraxFont;
class CKyraxText;
class CLayerArray;
class CNet;
class CNetArray;
class COutput;
class COutputArray;
class COutputRec;
class OutputRunHost;
struct OutputRunSummary;
class CPour;
class CShapeLib;
class CTextArray;
class CUndo;
class CommandUnderWay;
struct HeldEditJoinState;
class PlaneContextMenu;
class PlaneToolView;

// The framework's LOGFONT as the design file stores it: 60 bytes, little-endian.
struct LogFont {
  static constexpr size_t kSize = 60;
  static constexpr size_t kFaceSize = 32;
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::array<char, kFaceSize> lfFaceName{};  // zero-terminated unless all 32 are used

  std::string GetFaceName() const;
  void SetFaceName(const std::string& face);  // cut to 31 bytes
  void Write(Archive& ar) const;
  void Read(Archive& ar);
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Where a command that may be given up began (CKyraxDoc::StartCommand): giving it up takes back what it did since,
// and nothing of an edit the tool held before it. Only the document makes one.
class CommandStart {
 public:
  // Begun while the tool held an edit: giving it up puts nothing back, so what the command changed is its own to
  // put back in place.
  bool InHeldEdit() const { return m_inHeldEdit; }

 private:
  friend class CKyraxDoc;
  explicit CommandStart(bool inHeldEdit) : m_inHeldEdit(inHeldEdit) {}
  // Begun while the tool held an edit, whose step the command joins.
  bool m_inHeldEdit;
};

// While a command given during a held edit runs (CKyraxDoc::JoinHeldEdit), every undo step it would take joins the
// edit's step instead: a step of its own would hold the edit half done, and undoing it would lay a copy the user
// never laid. May outlive the document (a command that closes it).
class HeldEditJoin {
 public:
  HeldEditJoin() = default;
  ~HeldEditJoin();
  HeldEditJoin(HeldEditJoin&&) noexcept = default;
  HeldEditJoin& operator=(HeldEditJoin&&) = delete;
  HeldEditJoin(const HeldEditJoin&) = delete;
  HeldEditJoin& operator=(const HeldEditJoin&) = delete;

 private:
  friend class CommandUnderWay;
  explicit HeldEditJoin(std::weak_ptr<HeldEditJoinState> state) : m_state(std::move(state)) {}
  std::weak_ptr<HeldEditJoinState> m_state;
};

class CKyraxDoc : public INetListDocument,
                  public INetListOpsDocument,
                  public INetDrcDocument,
                  public ComponentServices,
                  public TextDrawServices,
                  public LineDrawServices,
                  public PlaneOutlineServices,
                  public PlaneNetLookup,
                  public LayerColors,
                  public IPadStackUsers,
                  public IGridGuideSource {
 public:
  static constexpr int kLayerCount = 31;
  static constexpr int kColorTables = 5;
  static constexpr int kGroupCount = 256;
  // A plane k parked while another tool is on is stored as k - kPlaneParkOffset in m_nCurPlane.
  static constexpr int kPlaneParkOffset = 1000000;
  // m_nCurPlane with no plane chosen: apart from every parked plane, plane 0's included, so that a
  // command never takes "none" for plane 0.
  static constexpr int kNoPlane = -2 * kPlaneParkOffset;
  static constexpr int kMaxUndo = 6;
  static constexpr unsigned kSelFilterDefault = 0x10000204;
  static constexpr unsigned kViewHolesVisible = 0x01;
  static constexpr unsigned kViewMirror = 0x100;
  // Menu resource of a shape-edit document (m_hMenu); 0 for designs.
  static constexpr int kShapeEditMenu = 208;
  // The cursors the board view sets (animated cursor resources).
  static constexpr int kCursorZoom = 245;
  static constexpr int kCursorBoardSize = 243;
  static constexpr int kCursorSelect = 249;

  // A document of the program's environment (DocEnvironment::Get()).
  CKyraxDoc();
  explicit CKyraxDoc(const DocEnvironment& env);
  CKyraxDoc(const CKyraxDoc&) = delete;
  CKyraxDoc& operator=(const CKyraxDoc&) = delete;
  ~CKyraxDoc() override;

  // ---------------- Lifecycle (KyraxDoc.cpp) ----------------
  // Every default of a new or opened design; 1.
  int ResetDefaults();
  // A new design (New PCB Design dialog) or a shape-edit document when the frame asked for one.
  bool OnNewDocument();
  // A ".PCB" design file, or an older format through its importer. shiftHeld: the Shift key of
  // the command that opens, which keeps the graphic lines' polylines as they are.
  bool OnOpenDocument(const PathName& path, bool shiftHeld = false);
  // "Cannot open the file <path>.", as a design file that cannot be read is told.
  static void SayCannotOpen(const std::string& path);
  // A design template read into this new design (its path kept as the net-group information
  // text); false after a message when it could not be read, the design then as it was.
  bool LoadTemplateFile(const std::string& path);
  // Shape-edit documents write themselves back first; then the frame forgets the document.
  void OnCloseDocument();
  // Whether the document may close: a shape-edit document drops its changes without asking;
  // a modified design asks the framework's question (save / discard / cancel).
  bool SaveModified();
  // The window title; the argument is not used (the document builds its own).
  void SetTitle(const std::string& ignored = {});
  // The change mark comes from the modified flag as it is now: a title built before the flag changed would say
  // otherwise than the tab.
  std::string GetTitle() const { return IsModified() && !m_strTitle.empty() ? m_strTitle + "*" : m_strTitle; }
  int GetDefaultMenu() const { return m_hMenu; }
  DocFrame* GetMainFrame() const { return m_env.frame; }
  const DocEnvironment& GetEnvironment() const { return m_env; }

  // The framework's path and modified flag.
  // The design's file as the desktop names it (UTF-8): a name made of design text goes through
  // PathName::FromDesignText first.
  const PathName& GetPath() const { return m_path; }
  const PathName& GetPathName() const { return m_path; }
  // addToMru: the path joins the recent-file list.
  void SetPathName(const PathName& path, bool addToMru = true);
  // The design, just written to file, goes by that name from now on. Written under a new name, the backups it
  // made under its old one hold work the new file has: the frame is told while the design still has its old name.
  void TakeSavedName(const PathName& file);
  bool IsModified() const { return m_bModified; }
  // Marks the design changed. The mark comes off only as the file comes to hold the design (MarkSaved), as the
  // user gives the changes up (GiveUpChanges), or as a mark read before is put back (PutChangeMarkBack).
  void SetModifiedFlag();
  // The change mark as it stood, to be put back when what came after is taken back; only the document makes one.
  class ChangeMark {
    friend class CKyraxDoc;
    friend class CommandUnderWay;
    explicit ChangeMark(bool modified) : m_bModified(modified) {}
    bool m_bModified;
  };
  ChangeMark GetChangeMark() const { return ChangeMark(m_bModified); }
  void PutChangeMarkBack(ChangeMark mark);
  // The user chose to lose the changes (closing asks no more).
  void GiveUpChanges() { m_bModified = false; }
  // The design is as its file holds it (just read or written): unmodified, and no undo step taken before stands for
  // the file any more.
  void MarkSaved();
  // Counts each save and read: an undo step taken while the design was unmodified stands for the file of its count.
  uint64_t GetSaveCount() const { return m_nSaveCount; }
  // Every editing operation ends with it: modified, and the automatic backup is due.
  void SetModified() override;

  // Paths: kept as the user gave them (letter case included).
  // The folder part of the design's own path (of OutputNamePath; "" for a bare file name).
  PathName GetDesignFolder() const;
  // The folder part of a file path: before its last separator; "" for a bare file name.
  static PathName FolderOfPath(const PathName& path);
  // The file title of the design's own path (of OutputNamePath; no drive, folders or extension).
  PathName GetDesignFileName() const;
  // The path that outputs, reports, logs and the print to a file are named after and placed beside: the design's
  // own file. For a design opened from its backup that is the design file the backup was made of (GetBackupOf); for
  // a backup of no known design, "<stem>.PCB" beside it; else ProposedSavePath.
  PathName OutputNamePath() const;
  // Importers that built a design from another file: the path becomes that name up to its first
  // '.' (in the file name) with ".PCB"; an empty name means the current path.
  void SetPathAfterImport(const std::string& name);
  // Where Save proposes to write the design: its path; for a design imported from another file
  // and not yet saved, that file's folder and name up to its first '.' with ".PCB".
  PathName ProposedSavePath() const;
  // The file the design was imported from, while it has no design file of its own ("" otherwise).
  const PathName& GetImportSource() const { return m_importSource; }
  // The collections the importers of older formats fill.
  CComponentArray& GetComponentArray() { return *m_pComponents; }
  CDrawRecArray& GetDrawRecArray() { return *m_pLines; }
  CLayerArray& GetLayerArray() { return *m_pLayers; }
  std::vector<CLineRec>& GetBoardOutline() { return m_aBoardOutline; }
  std::vector<std::unique_ptr<CPour>>& GetPlanes() { return m_pPlanes; }
  // The first use counter of a layer alone (lines, track points and outlines; not pads).
  int GetLayerLineUse(int layer) const { return layer >= 0 && layer < kLayerCount ? m_aLayerUseA[layer] : 0; }
  // The second use counter of a layer (pads).
  int GetLayerPadUse(int layer) const { return layer >= 0 && layer < kLayerCount ? m_aLayerUseB[layer] : 0; }
  // Stores a colour of the table set 0..4 for layer 0..30 (others ignored); the pens follow.
  void SetLayerColor(int set, int layer, COLORREF color) {
    if (set < 0 || set >= kColorTables || layer < 0 || layer >= kLayerCount) return;
    m_aColors[set][layer] = color;
    m_bPensDirty = true;
  }

  // The views of the document.
  void AddView(DocView* view);
  void RemoveView(DocView* view);
  void UpdateAllViews(unsigned hint);

  // The panes of this design's window: remembered and shown or hidden through the frame.
  bool ShowLeftPane(bool show);
  bool ShowBottomPane(bool show) override;

  // The pin font made again from m_lfPinFont.
  void CreatePinFont();
  // All group clearances 0, names "Group1".."Group256", every net in group 0.
  void ResetNetGroups();

  // ---------------- Design file (KyraxDocFile.cpp) ----------------
  // Storing leaves the design in memory unchanged (the backup and the clipboard write it too).
  // shiftHeld: the Shift key of the command that reads, as OnOpenDocument has it.
  void Serialize(Archive& ar, bool shiftHeld = false);
  std::string BuildNetGroupInfo() const;
  void ParseNetGroupInfo(const std::string& text);
  void BuildCacheFromLibrary();
  // IPadStackUsers: repairs padstack names and usage and guarantees a default of each usage.
  void CheckCachePadStacks(CShapeLib& lib) override;
  // Every reader of design bytes (file, template, backup, clipboard) comes through here: the whole
  // stream is read and checked into a fresh design, which replaces this one only when it was read
  // completely. False after one message when it was refused; the design is then as it was.
  bool LoadDesignBytes(std::vector<uint8_t> bytes, const std::string& source, bool shiftHeld = false);
  // Planes of design files of version 8035: their lengths from the old file unit.
  void ConvertOldPlaneUnits();
  // The library's current shape rebuilt from this shape-edit document (lines, net 0's tracks and
  // pads, pens and padstacks) and centred; the write-back of a shape edit and BuildCacheFromLibrary.
  void WriteShapeToLibrary(CShapeLib& lib) const;

  // ---------------- Undo (KyraxDocUndo.cpp; the list and the command under way: CommandUnderWay.cpp) ----------------
  // Arms the snapshot and takes it.
  void SaveUndo() override;
  // When armed: a snapshot (of everything, whatever is selected).
  void AddUndoForSelection();
  void AddUndo(unsigned mask);
  // The next change of the objects selected takes its step first (AddUndoForSelection); off once it has.
  bool IsUndoArmed() const;
  // A snapshot of the design as it is, to put back or compare with.
  std::unique_ptr<CUndo> TakeUndoSnapshot() const;
  // before, taken with TakeUndoSnapshot ahead of an edit that learns only afterwards whether it kept its change (a
  // netlist load that may fail), made that edit's step; joined to the held edit's step when one is held.
  void PushUndo(std::unique_ptr<CUndo> before);
  // Idle work: with no snapshot yet (a design just opened), copies the nets for the first edit's
  // snapshot to share; once the list has snapshots, lets that copy go.
  void PrepareUndo();
  bool IsUndoPrepared() const;
  // A command that routes or unroutes: one undo step of its own when it changed the design, and
  // the routing to-do list brought up to date. True when it made that step.
  bool RunRouting(const std::function<void()>& route);
  // A command that learns only afterwards whether it changed the design (a dialog's OK, a switch,
  // a table's edit): one undo step of its own when it did and made none itself; when it changed
  // nothing, the changed mark is as the command found it. Given while an edit holds a step (a run under
  // way, a copy at the pointer), it joins that step, which settles when the edit ends.
  void RunAsUndoStep(const std::function<void()>& command);
  // The to-do list of the nets as they are, shown by the panes.
  void RefreshToDoList();
  // Each holds its own bounds: with nothing to undo or redo they do nothing.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // A command has ended with the design at rest (nothing follows the cursor, no dialog open): the
  // undo steps it made that change nothing go again, newest first, with the redo steps and the
  // oldest step they pushed out; when none of its steps is left, the modified flag is back as the
  // command found it. So a command that ends without changing the design leaves no undo step. True when a step
  // of the command stays.
  bool SettleUndo();
  // A command that may be given up (a dialog) begins: its first change is a step, or, while the tool holds an edit
  // (a run under way), part of that edit's step.
  [[nodiscard]] CommandStart StartCommand();
  // That command given up (the dialog cancelled): begun at rest, the design goes back to where it began, and its
  // steps go as if it had made none. Begun inside a held edit, that edit and what the command changed stay.
  void RevertCommand(const CommandStart& start);
  // The edit the tool holds given up (a new part never placed): the design goes back to the state before the edit's
  // first step, and its steps go as if it had made none. What another command changed meanwhile stays, as one step.
  // False, with nothing done, when that command changed what the edit holds too: the two cannot be told apart.
  bool RevertHeldEdit();
  // The same for the newest step of the held edit alone (a copy at the pointer, with copies laid before it).
  bool RevertHeldStep();
  // The held edit has changed nothing of the parts, nets and library but which padstacks are current (a pad picked,
  // nothing laid or moved yet).
  bool HeldEditChoseOnlyPadstacks();
  // A command that acts on what the held edit holds (moves the held part to a position typed, turns or mirrors it):
  // what it changes is the edit's own, and goes with the edit when it is given up. Nothing outside a held edit.
  void ActOnHeldEdit();
  // A command other than the tool's own begins (every command the router sends): while the tool holds an edit, the
  // steps the command takes join that edit's step, until the command ends or the edit's steps end.
  [[nodiscard]] HeldEditJoin JoinHeldEdit();
  // The tool holds an edit that has taken its step (a copy at the pointer, a run under way).
  bool HoldsAnEditStep() const;
  // Some other command changed the design while the edit was held, in the edit's step: putting back the design
  // from before the edit would take that back too.
  bool HeldEditWasJoined() const;
  // The part at the cursor came from the shape question, its shape copied into the design's library by the same
  // step: giving it up takes the shape back out too. Only until the design is at rest again.
  void SetNewPartFollows(bool follows);
  bool NewPartFollows() const;
  // The new part taken out by its tool where its give-up was refused: the shape its question brought goes too.
  bool TakeBackNewPartLibrary();
  // Operations that renumber or transform what snapshots depend on, beyond what a snapshot
  // restores, drop the snapshots.
  void ClearUndo();
  int GetUndoCount() const;
  // The snapshot shown (-1: none); what the list holds, oldest first.
  int GetUndoIndex() const;
  const CUndo& GetUndoStep(int i) const;
  // Every step pushed since the document was made, so that a caller can tell whether a command pushed one.
  uint64_t UndoStepsTaken() const;
  // The nets copied ahead for the first snapshot to share (PrepareUndo).
  const std::vector<std::shared_ptr<const CNet>>& UndoNetSeed() const;

  // ---------------- Saving (KyraxDocSave.cpp) ----------------
  // Back-annotation question and file, then the design file through a temporary file renamed
  // over the old one. False (with a message) when the design could not be written. shiftHeld: the
  // Shift key of the command that saves, which keeps the graphic lines' polylines as they are.
  bool OnSaveDocument(const PathName& path, bool shiftHeld = false);
  // A save to path that its folder cannot take (FolderIsReadOnly): the user is told so plainly and
  // asked whether to save the design under another name. True for yes; false when the folder is
  // writable or the user declines.
  static bool AskSaveElsewhere(const PathName& path);
  // A design's file name is its title in every output it makes, as the design's own text: a name holding a letter
  // that text cannot hold is refused by name (true), and nothing is to be written there.
  static bool RefuseLettersOutsideDesignText(const PathName& path);
  // A save to path, a file named as the automatic backups are ("<design> BAK nn.PCB"), which the next backups rename
  // and at last delete: the user is told and asked where to save. IDYES: under another name; IDNO: there all the
  // same; IDCANCEL: nowhere. IDNO without a question for any other name.
  static int AskSaveOverBackup(const PathName& path);
  // The same for a save of this design to path, and for one opened from an automatic backup of a known design file
  // (GetBackupOf) saved to the backup: asked whether to save over that design file, which yes puts in path. IDYES:
  // under another name; IDNO: at path; IDCANCEL: nowhere.
  int AskWhereToSave(PathName& path) const;
  // Whether another design window holds path; when it does the user is told, and the caller
  // writes nothing there (a name is chosen again, or nothing is saved).
  bool RefuseFileOfOtherWindow(const PathName& path) const;
  // File/Send Mail: a copy of the design, as it is now, in a folder of its own under the system's
  // temporary folder, handed to the desktop's mail program as an attachment. The copy's path, or
  // empty after a message when it could not be written or no mail program started.
  std::string OnFileSendMail();
  // The design file's bytes as Serialize stores them.
  std::vector<uint8_t> StoreDesign();
  // What the design file stores besides the collections an undo snapshot holds, and besides the
  // scroll position, zoom and edit time: the settings an undo step compares, one entry per setting.
  DesignSettings StoreSettings() const;
  // How the board is looked at now (zoom, scroll, work layer, shown layers, the current display set and record 0):
  // kept in the file, left out of every comparison of the design.
  ViewState GetViewState() const;
  // Puts back settings StoreSettings wrote (a command given up is taken back).
  void RestoreSettings(const DesignSettings& settings);
  // Puts back only the settings in which to differs from from, switch by switch in a word of
  // switches: undo and redo change what the step itself changed and keep every other setting as
  // it is now, however it was changed since.
  void RestoreSettings(const DesignSettings& to, const DesignSettings& from);
  // The same for a file (save, backup, mail copy): the bytes also go to the check below, if any.
  std::vector<uint8_t> StoreDesignForFile();
  // Tests install a check that reads every design written to a file back; the program has none.
  using SavedDesignCheck = void (*)(const std::vector<uint8_t>& bytes);
  static void SetSavedDesignCheck(SavedDesignCheck check);
  static SavedDesignCheck GetSavedDesignCheck();
  // The lines of "WAS-IS.SWP": "old new" for each component whose reference changed.
  std::string BuildBackAnnotation() const;
  // The linked netlist was changed after it was last read.
  bool IsNetlistNewer() const;

  // ---------------- Board ----------------
  int GetBoardWidth() const override { return m_sizeBoard.cx; }
  int GetBoardHeight() const override { return m_sizeBoard.cy; }
  void SetBoardSize(int width, int height);
  // Outline = the rectangle's five points (closed), board size = its right and bottom.
  void SetBoardRect(int left, int top, int right, int bottom);
  // The work layer of the current record of the current display set (0: none).
  int GetCurLayer() const override;
  bool IsMirrorView() const { return (m_nViewFlags & kViewMirror) != 0; }
  // The clearance of net group 0..255 (0: none; any other group answers 0).
  int GetNetGroupMinSpace(int group) const override;

  // ---------------- Services the collections call ----------------
  // INetDocument / INetListDocument
  const CPadStackArray& GetPadStacks() const override;
  const CLayerArray& GetLayers() const override { return *m_pLayers; }
  int GetDesignKind() const override { return m_nDesignKind; }
  int GetDisplayUnit() const override { return m_nUnits; }
  int GetZoom() const override { return m_nZoom; }
  CPoint GetScrollOffset() const override { return m_ptScroll; }
  CPoint GetCursor() const override { return m_ptCursor; }
  void SetCursor(CPoint pt) override { m_ptCursor = pt; }
  bool IsPenStyle45() const override { return m_bPenstyle45; }
  int GetRouterPathCount() const override;
  COLORREF GetLayerColor(int set, int layer) const override;
  bool IsShapeEditDoc() const override { return m_bShapeEdit; }
  DcPen GetLayerPen(int set, int layer) const override;
  DcBrush GetLayerBrush(int set, int layer) const override;
  int GetPadInfoMode() const override { return m_nPinInfoMode; }
  int GetEditState() const override { return m_nEditState; }
  unsigned GetTool() const override { return m_nTool; }
  bool IsRatsnestActive() const override { return m_bRatsnestActive; }
  bool IsShowNetAtCursor() const override { return (m_nViewFlags & 0x20) != 0; }
  CPoint GetGridOrigin() const override { return {m_nGridOriginX, m_nGridOriginY}; }
  void SetStatusText(const std::string& text) override { m_strStatus = text; }
  void ShowCurNetInCombo(int net) override;
  CGridArr& GetGrids() override { return *m_pGrids; }
  int GetComponentCount() const override;
  std::string GetComponentReference(int component) const override;
  std::vector<int> GetComponentPadNets(int component) const override;

  // INetListOpsDocument (beside the methods above that it shares)
  // Everything in the document deselected; net 0 becomes current.
  void DeselectAll() override;
  CPoint GetMousePoint() const override { return m_ptMouseRaw; }
  void SetComponentPadNet(int component, int pad, int net) override;
  NetComponentPlacement GetComponentPlacement(int component) const override;
  // Through the frame's net combo box (nothing without a frame).
  void UpdateNetCombo() override;
  // Through the frame; Cancel without a frame.
  bool RunAddNetDialog(std::string& name) override;
  void RedrawBoardViews() override;
  // The first view that highlights it (the left pane); false without one.
  bool HighlightToDoLine(int line) override;
  // The document's autorouter, null without one.
  INetRouter* GetRouter() override;

  // INetDrcDocument (beside the methods above that it shares): the bottom pane's message lines.
  void ClearMessageLines() override;
  void AddMessageLine(const std::string& line) override;
  void UpdateComponentRects() override;

  // ComponentServices
  CShapeLib& GetCacheLibrary() override { return *m_pCacheLib; }
  const CShapeLib& GetCacheLibrary() const override { return *m_pCacheLib; }
  CNetArray& GetNetList() override { return *m_pNets; }
  const INetDocument& GetNetDocument() const override { return *this; }
  int GetLoadedVersion() const override { return m_nLoadedVersion; }
  const CKyraxFont& GetFont() const override { return *m_pFont; }
  const LayerColors& GetLayerColors() const override { return *this; }
  DcPen GetUnconnectedPadPen() const override { return m_pGreyPen; }
  DcBrush GetUnconnectedPadBrush() const override { return m_pGreyBrush; }
  int GetPickedComponent() const override { return m_nPickedComp; }
  void SetPickedComponent(int n) override { m_nPickedComp = n; }
  int GetCurCompTextType() const override;
  DcPen GetCompTextPen(bool selected, bool bottom) const override;

  // PlaneOutlineServices
  // Storing 2 (an edit begins) arms the pending undo.
  void SetEditState(int state) override;

  // PlaneNetLookup
  int GetNetCount() const override;
  int FindNet(std::string_view name) const override;

  // IPadStackUsers
  bool IsShapeEditDocument() const override { return m_bShapeEdit; }
  CShapeLib* GetShapeEditLibrary() override;
  int GetComponentShapeIndex(int component) const override;
  int GetNetPointCount(int net) const override;
  int GetPointPadStack(int net, int point) const override;
  void SetPointPadStack(int net, int point, int padStack) override;
  void RebuildNetPins() override;

  // IGridGuideSource
  std::vector<CPoint> GetCurNetPinPositions() const override;

  // ---------------- Editing state (KyraxDocState.cpp) ----------------
  // The tools and commands this state knows by name (short names of the command ids).
  static constexpr unsigned kToolView = ID_VIEW_IDLE;
  static constexpr unsigned kToolSetGridOffset = ID_SETTINGS_SET_GRID_OFFSET;
  static constexpr unsigned kToolSelect = ID_BOARD_SELECTION_TOOL;
  static constexpr unsigned kToolPinSwap = 33029;
  static constexpr unsigned kToolReplacePads = ID_COMP_REPLACE_PADS;
  static constexpr unsigned kToolAddRemoveVia = ID_TRACKS_ADD_REMOVE_VIA;
  static constexpr unsigned kToolTracksEdit = ID_TRACKS_EDIT;
  static constexpr unsigned kToolTracksAdd = ID_TRACKS_ADD;
  static constexpr unsigned kToolLinesEdit = ID_LINES_EDIT;
  static constexpr unsigned kToolLinesDraw = ID_LINES_ADD;
  static constexpr unsigned kToolAddRectPlane = ID_PLANES_ADD_RECTANGLE;
  static constexpr unsigned kToolMoveCompText = ID_COMP_MOVE_ROTATE_TEXT;
  static constexpr unsigned kCmdEndMode = ID_EDIT_END_MODE;
  static constexpr unsigned kCmdRedraw = ID_VIEW_REDRAW;
  bool IsTool(unsigned id) const { return m_nTool == id; }
  // Ends the old tool's step, deselects, and makes id the tool with everything that follows it.
  void SetTool(unsigned id);
  bool IsEditState(int state) const { return m_nEditState == state; }
  // The design holds nothing half-done: the tool is ready (1), or only a band selection stands (0x40000100). Not
  // while a part follows the pointer or waits to, a run or outline is under way, or a band is dragged. The one
  // answer for the backup, the undo step and the tools.
  bool IsAtRest() const { return m_nEditState == 1 || m_nEditState == 0x40000100; }
  // The grid of the tool's kind made current; whether it was another one.
  bool SelectGridForTool();
  void SetPadComboMode(int mode);
  // (filter AND bits) read as a signed number, above zero.
  bool IsSelFilter(unsigned bits) const { return static_cast<int32_t>(m_nSelFilter & bits) > 0; }
  void SetSelFilter(unsigned bits, bool on);
  void ToggleSelFilter(unsigned bits);
  // Selects or deselects everything; net 0 becomes current. The sum of the collections' answers.
  int SelectAll(bool on);
  bool IsHolesAlwaysVisible() const { return (m_nViewFlags & 0x01) != 0; }
  bool IsAutoPan() const { return (m_nViewFlags & 0x02) != 0; }
  bool IsShowCompRefNames() const { return (m_nViewFlags & 0x04) != 0; }
  bool IsTooltipAtCursor() const { return (m_nViewFlags & 0x10) != 0; }
  void SetHolesAlwaysVisible(bool on) { SetViewFlag(0x01, on); }
  void SetAutoPan(bool on) { SetViewFlag(0x02, on); }
  void SetShowCompRefNames(bool on) { SetViewFlag(0x04, on); }
  void SetTooltipAtCursor(bool on) { SetViewFlag(0x10, on); }
  void SetShowNetAtCursor(bool on) { SetViewFlag(0x20, on); }
  void SetMirrorView(bool on) { SetViewFlag(kViewMirror, on); }
  // Below 10 becomes 10; a change marks the design modified.
  void SetZoom(int zoom);
  void ToggleSnapToGrid();
  void CycleSnapToGuides();
  bool IsGridVisible() const { return m_pGrids->IsCurVisible(); }
  // The document's board view (told to redraw first), or null.
  DocView* GetBoardView();
  // The left pane views are told to redraw with the hint while the left pane is shown.
  void RedrawLeftPane(int hint);
  void NotifyMessageLines();
  bool IsDrcActive() const { return m_bDrcActive; }
  void SetDrcActive(bool on) { m_bDrcActive = on; }
  void CountLayerUse();
  int GetLayerUseCount(int layer) const;
  // Selected line vertices, net points, components, texts and planes.
  int GetSelCount() const;
  // The design settings sheet from a start page; true when the user chose OK.
  bool DesignConfiguration(int startPage);

  // ---------------- Cursor, scrolling and zoom (KyraxDocView.cpp) ----------------
  // Board point to pixel and back at the current scroll offset and zoom (zoom below 1 as 1).
  CPoint BoardToPixel(CPoint board) const;
  CPoint PixelToBoard(int px, int py) const;
  // The board area the window shows, in units.
  CRect GetVisibleRect() const;
  bool SetMousePos(int px, int py);
  bool StepCursor(int key);
  bool SnapCursorToItem(bool keepSelection);
  bool IsCursorMoved() const { return !(m_ptCursor == m_ptPrevCursor); }
  void SetMoveOrigin() { m_ptMoveOrigin = m_ptCursor; }
  void SetScrollOffset(int x, int y) { m_ptScroll = CPoint(x, y); }
  bool ScrollBy(int dx, int dy);
  bool CenterOn(int x, int y);
  bool CenterOnCursor() { return CenterOn(m_ptCursor.x, m_ptCursor.y); }
  CSize GetScrollExtent() const;
  void StartRubberBand();
  void UpdateRubberBand();
  void MoveRubberBand();
  bool NormalizeBand();
  bool IsRubberBandOn() const { return m_bRubberBandOn; }
  void SetRubberBandOn(bool on) { m_bRubberBandOn = on; }
  bool IsMouseInBand() const;
  bool ZoomBoard();
  bool ZoomAll();
  bool ZoomHeight();
  bool ZoomWidth();
  bool ZoomWindow();

  // ---------------- Selection and transforms (KyraxDocSelect.cpp) ----------------
  // Selects what the band meets by the selection filter; with Ctrl held it toggles instead and
  // keeps the rest of the selection. Whether anything was hit.
  bool SelectInBand(bool ctrl);
  void MoveSelection(int dx, int dy);
  void MoveSelectionByCursorStep();
  void MoveCurCompToCursor();
  void RotateSelected(int angle);
  void RotateSelected90() { RotateSelected(90000); }
  void SetRotateAngle(int angle) { m_nLastRotateAngle = angle; }
  int SnapSelectionToGrid();
  bool CopySelection();
  // 1 done, 0 refused or cancelled.
  int CopySelectionArray();
  bool DeleteSelectedCopy();
  int DeleteSelection();
  void CancelMove();
  // The board shown mirrored or not, to stay (Board/Mirror, a display set chosen or drawn): what the tool holds is
  // ended first, since what it would put back (a part's pick point, a net's copy) lies where the board was. Inside a
  // run that holds the mirror state (a print, an output job) the board is only drawn so for a while, and nothing ends.
  void MirrorBoardTo(bool mirrored);
  // A display set chosen (record of job, none when job is null) with the board shown mirrored or not: what the tool
  // holds ends first, under the set it was held in, so that the choice's own step finds the set as it was and Undo
  // gives the set back with the board.
  void ChooseDisplaySet(COutput* job, int record, bool mirrored);
  // The board drawn mirrored or not for a sheet (a print's page, a preview) and put back as it was afterwards: what
  // the tool holds stays, as it comes back where it was. No change of the design: nothing marks it, and no step.
  void MirrorSheet(bool mirrored) {
    if (IsMirrorView() != mirrored) FlipBoard(false);
  }
  void SetBoardFromBand();
  // Tracks/Add Ellipses and Add Rectangles on release of a band of at least 1 mm: the new shape
  // selected and snapped, edit state 2. False, the band ended, when nothing was made.
  bool AddEllipseFromBand();
  bool AddEllipseTrackFromBand() { return AddEllipseFromBand(); }
  bool AddRectangleFromBand();
  void DrcTestAll();

  // ---------------- Plane list (KyraxDocSelect.cpp) ----------------
  int SelectPlanesInRect(const CRect& rect, int mode, int32_t layerMask);
  int GetSelPlaneCount() const;
  void CopySelectedPlanes();
  void DeleteSelectedPlanes();
  void MoveSelectedPlanes(int dx, int dy);
  void OffsetPlanes(int dx, int dy);
  void RotateSelectedPlanes(int cx, int cy, int angle);

  // ---------------- Plane editing (KyraxDocPlane.cpp, KyraxDocPlaneFill.cpp) ----------------
  // New planes: no net, the work layer, solid, current, named "Plane %d - <layer>".
  // False, adding nothing, when the border-size dialog answers no size (cancelled).
  bool AddPlaneFullBoard(PlaneToolView& view);
  bool AddPlanePolyline();
  // The band's plane; false, and no plane, for a band without area (a click without a drag): the fill could give
  // such a plane nothing, and it would stay in the design unseen.
  bool AddPlaneRect();
  bool AddPlaneCircle();
  // The plane at the current index; null when none is current (parked or out of range).
  CPour* GetCurPlane();
  void SetCurPlane(int index);
  // The plane the plane commands act on: the current plane, else the one another tool parked; -1 when none
  // was chosen or the index names no plane of the list (never another plane in its place).
  int GetTargetPlane() const;
  // That plane; null without one.
  CPour* TargetPlane();
  // Replaces or thins the plane list: the current or parked plane is followed to its new place, current or
  // parked as it was, and none is left when it went. Every removal but DeleteCurPlane's own passes here.
  void ChangePlanes(const std::function<void()>& change);
  // Deletes the target plane; a parked one leaves its neighbour parked and the tool as it is.
  void DeleteCurPlane();
  // The frame's plane combo refilled; a parked plane becomes current again.
  void UpdatePlaneCombo();
  // The plane tools' input, routed here by the board view.
  void OnPlaneToolClick(PlaneToolView& view);
  void OnPlaneToolKey(PlaneToolView& view, int key);
  void OnPlaneToolChar(PlaneToolView& view, int ch);
  void OnPlaneToolMouseMove(PlaneToolView& view);
  void EndPlaneEdit(PlaneToolView& view);
  void CancelPlaneEdit(PlaneToolView& view);
  void AddPlaneContextMenu(PlaneToolView& view, PlaneContextMenu& menu);
  void EndPlaneBand();
  void DrawCurPlane(DrawContext& dc, bool handles);
  void DrawCurPlaneSeed(DrawContext& dc);
  // 1 when the state changed, else 0.
  int SetPlaneSelected(int index, bool select);
  // The number of planes whose state changed.
  int SelectAllPlanes(bool select);
  int GetPlaneViewMode() const;
  void SetPlaneViewMode(int mode);
  // Refills through the fill engine; the layer and all-planes refills do not nest.
  void RefillPlanesOnLayer(int layer);
  void RefillAllPlanes();
  // Refills the planes whose outline comes near one of the areas (copper that changed there).
  void RefillPlanesOver(const std::vector<CRect>& areas);

  // ---------------- Board rendering (KyraxDocDraw.cpp) ----------------
  // The whole board, layer by layer in the display set's order, into dc (its back buffer).
  bool Draw(DrawContext& dc);
  // The selected objects in the highlight colors over a finished drawing.
  void DrawSelected(DrawContext& dc);
  void DrawBoardOutline(DrawContext& dc, int offsetX, int offsetY, int zoom, int table);
  // x and y already hold the scroll offset.
  void DrawCrossMark(DrawContext& dc, int x, int y, int zoom, COLORREF color);
  void DrawRatsnest(DrawContext& dc);
  void DrawOtherRatsnests(DrawContext& dc);
  void DrawCurNetRatsnest(DrawContext& dc);
  void DrawPadAtCursor(DrawContext& dc, bool solid, bool highlight);
  CRect GetPadCursorRect() const;
  void DrawRubberBand(DrawContext& dc);
  void DrawZoomRect(DrawContext& dc);
  void DrawSelectedPlanes(DrawContext& dc);
  // Whether a component is selected, for the net list's drawing passes.
  std::function<bool(int)> ComponentSelected() const;

  // ---------------- Print rendering (KyraxDocPrint.cpp) ----------------
  // The sheet of record `record` of the current output job on a printer's page whose device has
  // `pixelsPerInch` horizontal pixels per inch: the whole board at the job's scale and offset,
  // nothing selected, pads and holes over everything else. The screen's zoom, scroll offset and
  // tools come back afterwards. False only for a record the job does not have. `progress`, when given, is told
  // (done, total) after each piece of the drawing, so that a page of seconds shows how far it is.
  bool PrintPage(DrawContext& dc, int record, int pixelsPerInch,
                 const std::function<void(int64_t done, int64_t total)>& progress = {});
  // Units per device pixel for a job scale on a device: never below 1.
  static int PrintZoom(double scale, int pixelsPerInch);
  // While output is made from the board as it is now (files seen from the top, printed sheets),
  // the screen drawing leaves the board's mirror state alone: events pumped meanwhile must not
  // mirror it under a writer. Holds nest (a printer job printed from the output run).
  void HoldMirrorState(bool hold) {
    if (hold && m_nMirrorHolds == 0) m_heldFrom = {IsMirrorView(), m_nZoom, m_ptScroll};
    m_nMirrorHolds += hold ? 1 : (m_nMirrorHolds > 0 ? -1 : 0);
  }
  bool IsMirrorStateHeld() const { return m_nMirrorHolds > 0; }
  // The small board picture of the design settings sheet for a display set (job null: screen
  // colours) or an output job's item (its own colours and border rule), fitted into w x h pixels
  // at the smallest whole zoom. The design's zoom and scroll come back afterwards.
  void DrawPreview(DrawContext& dc, const COutputRec& rec, const COutput* job, int w, int h);

  // ---------------- Work layer and combos (KyraxDocLayer.cpp) ----------------
  bool SetCurLayer(int layer);
  bool SetCurLayerByKey(int key, bool shift, bool ctrl);
  void ApplyWorkLayer(int layer);
  // Marks a change of the work layer or layer order: the design is changed, a library shape is not.
  void MarkLayerChoice();
  int GetCurNetIndex();
  int GetCurPen();
  void SetCurPen(int pen);
  // The toolbar rebuilt for the current tool, then its combo boxes filled.
  void UpdateToolCombos();
  // The combo boxes of the toolbar as it stands filled (the window just became active).
  void FillToolCombos();
  // The frame while its toolbar shows this design; null otherwise.
  DocFrame* ToolbarFrame() const;
  bool UpdateLayerCombo();
  // The layer combo's entries (enabled layers, "*" on those shown) and the work layer's entry.
  std::vector<ComboEntry> GetLayerComboEntries(int* selected) const;
  // Fills the layer combo again when the layer table, display set or work layer no longer match
  // what it lists: the frame calls it after every command, so no command that changes them can
  // leave it stale. True when it was filled.
  bool RefreshLayerComboIfStale();
  void UpdatePenCombo();
  // The pen combo's entries, each with the table index of the width it shows, and the selected
  // entry (-1: none).
  std::vector<ComboEntry> GetPenComboEntries(int* selected);
  int GetCompTextType() const;
  void SetCompTextType(int kind);
  void UpdateLayerMask();
  void DeleteUnusedNets();
  // Copper work layers: 1..16 and the drill layer 26.
  static bool IsCopperLayer(int layer) { return (layer >= 1 && layer <= 16) || layer == 26; }

  // ---------------- Pens and colors (KyraxDocPens.cpp) ----------------
  // mode 0 screen colors, 2 print colors, any other black and white; zoom in units per pixel.
  // Printing passes the component text kind of the record it prints; -1 takes the kind of the
  // current record of the current output job.
  void CreatePens(int mode, int zoom, int textKind = -1);
  void DeletePens();

  // ---------------- Document menu commands (KyraxDocCommands.cpp) ----------------
  // Board/Mirror: the display set's mirror flag flips and the board (outline too) is mirrored.
  void OnBoardMirror();
  // Board/Rotate 90 degrees: (x, y) becomes (y, W - x) for everything, the size turns; one undo step.
  void OnBoardRotate90();
  // View/Toggle Transparent Colors: draw mode 13 and 15.
  void OnToggleTransparentColors();
  // The guide factor keys [ and ] (0 to 4).
  void OnSnapToGuidesDecrement();
  void OnSnapToGuidesIncrement();
  // The Snap to Guidelines entry's text: "<caption> <factor>\t[ ]".
  std::string GetSnapToGuidesText() const;
  // File/Open Backup: the file dialog's request in the backup folder.
  FileDialogRequest BackupOpenRequest(const std::string& backupFolder) const;
  // What this design's backups in folder are named after: the upper-cased title, as long as no
  // other design of that title has its backups there (the file "<TITLE> BAK OWNER.TXT" names the
  // design that has); otherwise the title with a tag made from this design's path, so that two
  // designs of one title never rotate each other's backups out. claim: the first design to ask
  // takes the plain names. A title too long for the backups' names (255 bytes each) keeps its start
  // and ends in "~" and a hash of the whole, the same at every run.
  std::string BackupStem(const std::string& folder, bool claim) const;
  // "<folder>/<stem> BAK nn.PCB".
  static std::string BackupFileName(const std::string& folder, const std::string& stem, int n);
  // A backup the user declined to open at a crash stays out of the numbered ones, which would rotate it away:
  // "<folder>/<stem> BAK KEPTn.PCB", n from 1 to kMaxKeptBackups. The rotation takes it back once the design
  // file has been saved after it.
  static constexpr int kMaxKeptBackups = 9;
  static std::string KeptBackupName(const std::string& folder, const std::string& stem, int n);
  // The name a numbered backup is kept aside under (renamed there when rename), or the kept backup itself; "" when
  // backup is no backup, every kept name is taken or the rename failed.
  static std::string KeepBackupAside(const std::string& backup, bool rename);
  // The file is named as the automatic backups are ("<stem> BAK nn.PCB", or kept aside).
  static bool IsBackupName(const std::string& path);
  // The design file whose automatic backup path is, as the backup folder names it ("<stem> BAK OWNER.TXT"); ""
  // when path is no backup or its folder does not say.
  static std::string BackupOwner(const std::string& path);
  // The design file this design was opened from a backup of (BackupOwner); "" for any other design, and once
  // the design has been saved under a name of its own.
  const PathName& GetBackupOf() const { return m_backupOf; }
  // Where this design's backups go: the setting without blanks at its ends, else the design's folder, else ".".
  std::string BackupFolder(const std::string& setting) const;
  // This design's newest backup in folder (numbered or kept aside) when it was written after the design file:
  // the last run may have ended before the changes it holds were saved. For a design opened from a backup, the
  // newest written after both its design file and that backup. "" when there is none.
  std::string NewerBackup(const std::string& folder) const;
  // The same for the design file designPath before it is opened, its backups where the setting "Backup
  // Directory" (backupSetting) puts them.
  static std::string NewerBackupOfFile(const std::string& designPath, const std::string& backupSetting);
  // The design's own file: the design file a backup opened was made of, else the file it was opened from.
  const PathName& GetDesignFile() const { return m_backupOf.empty() ? m_path : m_backupOf; }

  // ---------------- Clipboard (KyraxDocPaste.cpp) ----------------
  static constexpr const char* kClipboardFormat = "KYRAX_PCB_DESIGN";
  // Clipboard data larger than this is refused unread.
  static constexpr size_t kMaxPasteBytes = 64u << 20;
  // Paste: the bytes are read into a fresh design by the design reader; only when that succeeds
  // is an undo step taken and the design's objects added to this one (its shapes and padstacks
  // joined to the cache library, its nets joined by name). False, with one message and this
  // design untouched, when the bytes are not a design or something of theirs finds no room here (a
  // shape, a via's padstack, a track or line width: the table says why): a paste comes whole or not
  // at all. A shape of theirs whose name one of ours holds comes under a free name unless the two
  // are alike.
  bool PasteDesignBytes(std::vector<uint8_t> bytes);
  // Adds every object of `other` to this design (see PasteDesignBytes); false, part way, when
  // something finds no room: the caller puts the design back.
  bool MergeDesign(const CKyraxDoc& other);

  // ---------------- Output jobs and assembly exports (KyraxDocOutput.cpp, KyraxDocPlaneFill.cpp) ----------------
  // File/Output: the job chosen from the list, every plane refilled, each record written by the
  // writer of the job's device, then one summary message of what was written and what failed.
  // False when the user cancelled the choice; summary (when given) receives what the run did.
  // One undo step when the run changed the design (the job chosen, a device converted).
  bool RunOutputJob(OutputRunHost& host, OutputRunSummary* summary = nullptr);
  // Fills plane `index` at once; whether it has copper afterwards (a cancelled fill is dropped;
  // a refill asked for while one runs is refused).
  bool RefillPlane(int index);
  // The fingerprint of everything the fill of plane `index` reads of the design now (the copper and
  // rules of every net, padstacks, texts, group clearances, the plane and the planes before it with
  // their fills). A fill that noted the same (CPour::GetFillInputs) is what a refill would give:
  // whichever way the design was changed, a changed input shows here.
  uint64_t PlaneFillInputs(int index) const;
  bool IsPlaneFillCurrent(int index) const;
  // A fill is running: its progress dialog pumps the window's events, so nothing may delete the
  // design or its planes until it ends.
  bool IsFillRunning() const { return m_pPlaneBuild != nullptr; }
  // File/Export/Assembly list (Machine): the placement text file and semicolon file; a design
  // never saved asks for the folder. False when cancelled or a file could not be written.
  bool ExportPlacingInfo(OutputRunHost& host);
  bool OnExportAssemblyMachine(OutputRunHost& host) { return ExportPlacingInfo(host); }
  // File/Export/Bill of Materials and Assembly list (Manual Placing).
  bool OnExportBom();
  bool OnExportAssemblyManual();
  // The three export commands are enabled exactly when the design has a component.
  bool CanExportAssembly() const;
  // The placement files' texts ("\n" line ends) for a corner (0..3) and a time text. The list people read is UTF-8,
  // its title line naming the design's file as the desktop names it; the semicolon file is design text.
  std::string BuildPlacingText(int corner, const std::string& timeText) const;
  std::string BuildPlacingCsv(int corner) const;
  // The two file names in `folder`: the text file and the semicolon file of the corner.
  std::string PlacingTextPath(const std::string& folder) const;
  std::string PlacingCsvPath(const std::string& folder, int corner) const;

  // ---------------- Members ----------------
  std::vector<std::string> m_aOldRefs;      // references before the first reference change
  int m_nDesignKind = 1;                    // 1 design, 2 panel ("_PANEL."), 3 schematic ("_SCH.")
  CImportNetlist* m_pImportNetlist = nullptr;  // the view's netlist reader while it runs (not owned)
  bool m_bBackupPending = false;
  bool m_bShowBottomPane = false;
  bool m_bRebuildBackBuffer = true;
  bool m_bRotateMode = true;
  bool m_bPrinting = false;
  int m_nMirrorHolds = 0;  // see HoldMirrorState
  // The board as the user had it when the first hold began: a backup written meanwhile holds it so.
  struct HeldFrom {
    bool mirrored = false;
    int zoom = 0;
    CPoint scroll;
  } m_heldFrom;
  bool m_bPensDirty = true;
  bool m_bJustOpened = false;
  bool m_bDrcActive = false;
  bool m_bShapeEdit = false;
  bool m_bLibraryEdited = false;
  bool m_bShowLeftPane = false;
  bool m_bCompOffBoard = false;
  bool m_bPathFinder1 = false;
  bool m_bPathFinder2 = false;
  int m_bLoadOk = 0;                        // 1 read, 0 refused
  bool m_bTemplateLoad = false;
  bool m_bRulerLocked = false;
  bool m_bRatsnestActive = false;
  bool m_bOnlyAtWorkLayer = false;
  bool m_bRubberBandOn = false;
  bool m_bZoomWindow = false;
  char m_cLastKey = 0;
  char m_cPrevKey = 0;
  double m_dZoomStep = 0.2;
  int m_nBackupMinutes = 0;
  int m_nUnits = 1;                         // 0 inch, 1 mm, 2 mil
  int m_nPickedComp = -1;
  int m_nSpare = 0;
  int m_nPadRotation = 0;
  int m_nPinInfoMode = 1;
  unsigned m_nSelectableLayers = 0;
  unsigned m_nSelFilter = kSelFilterDefault;
  int m_nEditState = 1;
  int m_nLastRotateAngle = 0;
  int m_nFileVersion = kDesignVersionCurrent;
  int m_nLoadedVersion = kDesignVersionCurrent;
  // What the layer combo was last filled with, and its selected entry.
  std::pair<std::vector<ComboEntry>, int> m_layerComboShown{{}, -1};
  int m_nPadComboMode = 1;                  // 1 normal, 2 shape edit or Replace Pads, 4 vias
  int m_nPadOrderNext = 1;
  bool m_bPenstyle45 = false;
  unsigned m_nViewFlags = 0;
  int m_nDrawMode = 13;                     // 13 opaque, 15 merge
  int m_bSubnetMark = 1;
  int m_nGridOriginX = 0;
  int m_nGridOriginY = 0;
  bool m_bTracksOfComps = true;
  bool m_bRefillBusy = false;
  int m_nCurPlane = kNoPlane;
  bool m_bActivity = false;
  int m_nPenZoom = 1;
  unsigned m_nTool = ID_VIEW_IDLE;
  int m_nZoom = 600;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  std::array<int, kGroupCount> m_aGroupMinSpace{};
  std::vector<std::string> m_aGroupNames;
  int m_nEditTime = 0;                      // milliseconds
  // [table][layer]: 0 and 1 the sets the pens are built from, 2 normal, 3 highlight, 4 print.
  COLORREF m_aColors[kColorTables][kLayerCount] = {};
  LogFont m_lfPinFont;
  DcFont m_pPinFont;
  DcBrush m_apLayerBrush[2][kLayerCount] = {};
  DcPen m_apLayerPen[2][kLayerCount] = {};
  int m_aLayerUseA[kLayerCount] = {};
  int m_aLayerUseB[kLayerCount] = {};
  DcPen m_apCompTextPen[2][2] = {};         // [selected][bottom side]
  DcPen m_pCursorPen;
  DcPen m_pGreyPen;
  DcBrush m_pGreyBrush;
  std::vector<CLineRec> m_aBoardOutline;
  std::unique_ptr<CComponent> m_pCompTemplate;
  std::unique_ptr<CComponentArray> m_pComponents;
  std::unique_ptr<CShapeLib> m_pCacheLib;
  std::unique_ptr<CShapeLib> m_pTempLib;
  std::unique_ptr<CGridArr> m_pGrids;
  std::unique_ptr<CLayerArray> m_pLayers;
  std::unique_ptr<CNetArray> m_pNets;
  std::unique_ptr<COutputArray> m_pOutputJobs;
  std::unique_ptr<COutputArray> m_pDisplaySets;
  std::unique_ptr<CDrawRecArray> m_pLines;
  std::unique_ptr<CKyraxFont> m_pFont;
  std::unique_ptr<CKyraxText> m_pTextTemplate;
  std::unique_ptr<CTextArray> m_pTexts;
  std::unique_ptr<DocRouter> m_pRouter;
  std::unique_ptr<PinSwapTool> m_pSwap;
  std::vector<std::unique_ptr<CPour>> m_pPlanes;
  std::unique_ptr<PlaneFillRun> m_pPlaneBuild;
  std::unique_ptr<DesignImport> m_pImportPly;
  std::unique_ptr<DesignImport> m_pImportLmc;
  CSize m_sizeBoard{1000, 800};
  CPoint m_ptMouseRaw;
  CPoint m_ptScroll;
  CPoint m_ptCursor;
  CPoint m_ptPrevCursor;
  CPoint m_ptRulerOrigin;
  CPoint m_ptMoveOrigin;
  CPoint m_ptBandStart;
  CRect m_rcBand;
  CRect m_rcZoom;
  std::vector<std::string> m_aBottomLines;
  std::string m_strStatus;
  std::string m_strNetlistPath;
  std::string m_strNetGroupInfo;
  int64_t m_timeNetlist = 0;                // seconds since 1970
  int m_hCursorZoom = kCursorZoom;          // cursor resources the board view sets
  int m_hCursorBoardSize = kCursorBoardSize;
  int m_hCursorSelect = kCursorSelect;
  int m_hMenu = 0;                          // kShapeEditMenu for shape-edit documents

 private:
  void Construct();
  // The board mirrored in place, the view flag with it: the one transform the entries above share.
  void FlipBoard(bool mark);
  // Before the board turns or mirrors to stay, or another tool is chosen: the board view ends what its tool holds, as
  // Escape ends it.
  void EndHeldEditFirst();
  bool m_bEndingHeldEditFirst = false;
  // The design, its settings and the to-do list as a snapshot holds them; of the parts named (CUndo::kPart...) alone.
  void PutDesignBack(const CUndo& before, unsigned parts = 0x7F);
  // Undo and redo: the snapshot's design, and of the settings those in which to differs from from.
  void StepTo(const CUndo& snapshot, const DesignSettings& to, const DesignSettings& from);
  void SetViewFlag(unsigned bit, bool on) { m_nViewFlags = on ? (m_nViewFlags | bit) : (m_nViewFlags & ~bit); }
  void SetDefaultColors();
  // The design file at path read into this document; false after a message when it failed.
  bool ReadDesignFile(const std::string& path, bool shiftHeld);
  // PlaneFillInputs, with the plane's own settings and outline left out unless withPlane: what the fill reads
  // around the plane.
  uint64_t FillInputs(int index, bool withPlane) const;
  bool RunImport(std::unique_ptr<DesignImport>& slot, bool ply, const std::string& path);
  bool WriteOutputJob(OutputRunHost& host, OutputRunSummary* summary);

  DocEnvironment m_env;
  ShapeEditSession* m_pShapeEditSession = nullptr;  // the frame's, while this edits a shape
  PathName m_path;
  PathName m_importSource;
  PathName m_backupOf;
  std::string m_strTitle;
  bool m_bModified = false;
  // Marks the design was given (SetModified, SetModifiedFlag with true), an undo step's own mark aside: tells a
  // command that marked the design from one whose only mark was the step's.
  uint64_t m_nMarks = 0;
  uint64_t m_nSaveCount = 0;
  std::vector<DocView*> m_views;
  // The command under way and the undo list: its own object, so that no route reaches a step but through it.
  friend class CommandUnderWay;
  std::unique_ptr<CommandUnderWay> m_pCommand;
};
