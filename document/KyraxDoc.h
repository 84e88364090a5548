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
// Members keep the names the rest of the program knows them by. GDI objects of the original are
// plain values here (DcPen, DcBrush, DcFont); "m_ap"/"m_p" names of those are kept all the same.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "core/DesignVersions.h"
#include "core/GridArr.h"
#include "document/DocHost.h"
#include "model/DocServices.h"
#include "model/LayerColours.h"
#include "model/PadStackUsers.h"
#include "model/Shape.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetListDocument.h"
#include "platform/DrawContext.h"
#include "platform/Types.h"

class Archive;
class CComponent;
class CComponentArray;
class CDrawRecArray;
class CImportNetlist;
class CKyraxFont;
class CKyraxText;
class CLayerArray;
class CNetArray;
class COutputArray;
class CPour;
class CShapeLib;
class CTextArray;
class CUndo;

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

class CKyraxDoc : public INetListDocument,
                  public INetListOpsDocument,
                  public INetDrcDocument,
                  public ComponentServices,
                  public TextDrawServices,
                  public LineDrawServices,
                  public PlaneOutlineServices,
                  public PlaneNetLookup,
                  public LayerColours,
                  public IPadStackUsers,
                  public IGridGuideSource {
 public:
  static constexpr int kLayerCount = 31;
  static constexpr int kColorTables = 5;
  static constexpr int kGroupCount = 256;
  static constexpr int kNoPlane = -1000000;           // m_nCurPlane while no plane tool is active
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
  // A ".PCB" design file, or an older format through its importer.
  bool OnOpenDocument(const std::string& path);
  // Shape-edit documents write themselves back first; then the frame forgets the document.
  void OnCloseDocument();
  // Whether the document may close: a shape-edit document drops its changes without asking;
  // a modified design asks the framework's question (save / discard / cancel).
  bool SaveModified();
  // The window title; the argument is not used (the document builds its own).
  void SetTitle(const std::string& ignored = {});
  const std::string& GetTitle() const { return m_strTitle; }
  int GetDefaultMenu() const { return m_hMenu; }
  DocFrame* GetMainFrame() const { return m_env.frame; }
  const DocEnvironment& GetEnvironment() const { return m_env; }

  // The framework's path and modified flag.
  std::string GetPathName() const { return m_strPathName; }
  // addToMru: the path joins the recent-file list.
  void SetPathName(const std::string& path, bool addToMru = true);
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true);
  // Every editing operation ends with it: modified, and the automatic backup is due.
  void SetModified() override;

  // Paths: kept as the user gave them (letter case included).
  // The folder part of the document path ("" for a bare file name).
  std::string GetDesignFolder() const;
  // The folder part of a file path: before its last separator; "" for a bare file name.
  static std::string FolderOfPath(const std::string& path);
  // The file title of the document path (no drive, folders or extension).
  std::string GetDesignFileName() const;
  // Importers that built a design from another file: the path becomes that name up to its first
  // '.' (in the file name) with ".PCB"; an empty name means the current path.
  void SetPathAfterImport(const std::string& name);

  // The views of the document.
  void AddView(DocView* view);
  void RemoveView(DocView* view);
  void UpdateAllViews(unsigned hint);

  // The panes of this design's window: remembered and shown or hidden through the frame.
  void ShowLeftPane(bool show);
  bool ShowBottomPane(bool show) override;

  // The pin font made again from m_lfPinFont.
  void CreatePinFont();
  // All group clearances 0, names "Group1".."Group256", every net in group 0.
  void ResetNetGroups();

  // ---------------- Design file (KyraxDocFile.cpp) ----------------
  // Storing leaves the design in memory unchanged (the backup and the clipboard write it too).
  void Serialize(Archive& ar);
  std::string BuildNetGroupInfo() const;
  void ParseNetGroupInfo(const std::string& text);
  void BuildCacheFromLibrary();
  // IPadStackUsers: repairs padstack names and usage and guarantees a default of each usage.
  void CheckCachePadStacks(CShapeLib& lib) override;
  // Every reader of design bytes (file, template, backup, clipboard) comes through here: the whole
  // stream is read and checked into a fresh design, which replaces this one only when it was read
  // completely. False after one message when it was refused; the design is then as it was.
  bool LoadDesignBytes(std::vector<uint8_t> bytes, const std::string& source);
  // Planes of design files of version 8035: their lengths from the old file unit.
  void ConvertOldPlaneUnits();
  // The library's current shape rebuilt from this shape-edit document (lines, net 0's tracks and
  // pads, pens and padstacks) and centred; the write-back of a shape edit and BuildCacheFromLibrary.
  void WriteShapeToLibrary(CShapeLib& lib) const;

  // ---------------- Undo (KyraxDocUndo.cpp) ----------------
  // Arms the snapshot and takes it.
  void SaveUndo() override;
  // When armed: a snapshot (of everything, whatever is selected).
  void AddUndoForSelection();
  void AddUndo(unsigned mask);
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // Operations that renumber or transform what snapshots depend on, beyond what a snapshot
  // restores, drop the snapshots.
  void ClearUndo();
  int GetUndoCount() const { return static_cast<int>(m_pUndoList.size()); }

  // ---------------- Saving (KyraxDocSave.cpp) ----------------
  // Back-annotation question and file, then the design file through a temporary file renamed
  // over the old one. False (with a message) when the design could not be written.
  bool OnSaveDocument(const std::string& path);
  // The design file's bytes as Serialize stores them.
  std::vector<uint8_t> StoreDesign();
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
  COLORREF GetLayerColour(int set, int layer) const override;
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
  void ClearMessageLines() override { m_aBottomLines.clear(); }
  void AddMessageLine(const std::string& line) override { m_aBottomLines.push_back(line); }
  void UpdateComponentRects() override;

  // ComponentServices
  CShapeLib& GetCacheLibrary() override { return *m_pCacheLib; }
  const CShapeLib& GetCacheLibrary() const override { return *m_pCacheLib; }
  CNetArray& GetNetList() override { return *m_pNets; }
  const INetDocument& GetNetDocument() const override { return *this; }
  int GetLoadedVersion() const override { return m_nLoadedVersion; }
  const CKyraxFont& GetFont() const override { return *m_pFont; }
  const LayerColours& GetLayerColours() const override { return *this; }
  DcPen GetUnconnectedPadPen() const override { return m_pGreyPen; }
  DcBrush GetUnconnectedPadBrush() const override { return m_pGreyBrush; }
  int GetPickedComponent() const override { return m_nPickedComp; }
  void SetPickedComponent(int n) override { m_nPickedComp = n; }
  int GetCurCompTextType() const override;
  DcPen GetCompTextPen(bool selected, bool bottom) const override { return m_apCompTextPen[selected][bottom]; }

  // TextDrawServices, LineDrawServices
  COLORREF GetLayerColor(int set, int layer) const override { return GetLayerColour(set, layer); }

  // PlaneOutlineServices
  void SetEditState(int state) override { m_nEditState = state; }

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

  // ---------------- Members ----------------
  std::vector<std::string> m_aOldRefs;      // references before the first reference change
  int m_nDesignKind = 1;                    // 1 design, 2 panel ("_PANEL."), 3 schematic ("_SCH.")
  CImportNetlist* m_pImportNetlist = nullptr;  // the view's netlist reader while it runs (not owned)
  bool m_bBackupPending = false;
  bool m_bShowBottomPane = false;
  bool m_bRebuildBackBuffer = true;
  bool m_bRotateMode = true;
  bool m_bPrinting = false;
  bool m_bPensDirty = true;
  bool m_bJustOpened = false;
  bool m_bDrcActive = false;
  bool m_bShapeEdit = false;
  bool m_bUndoExists = false;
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
  bool m_bUndoArmed = false;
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
  std::vector<std::unique_ptr<CUndo>> m_pUndoList;  // oldest first
  int m_nUndoIndex = -1;
  bool m_bNewEditSinceUndo = false;
  int m_hMenu = 0;                          // kShapeEditMenu for shape-edit documents

 private:
  void Construct();
  void SetDefaultColors();
  // The design file at path read into this document; false after a message when it failed.
  bool ReadDesignFile(const std::string& path);
  bool RunImport(std::unique_ptr<DesignImport>& slot, bool ply, const std::string& path);

  DocEnvironment m_env;
  ShapeEditSession* m_pShapeEditSession = nullptr;  // the frame's, while this edits a shape
  std::string m_strPathName;
  std::string m_strTitle;
  bool m_bModified = false;
  std::vector<DocView*> m_views;
};
