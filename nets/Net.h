#pragma once
// One net of a design: name, design rules, clearance group, pen table of track widths, its copper
// (tracks, vias and free pads as one list of NetRec points), its component pins (CmpPadRec,
// rebuilt from the components), its ratsnest, bounding box, selection counters and the state of an
// interactive track edit.
//
// Tracks are runs of track points in list order: a point of pen 0 starts a run, each following
// track point of pen 1 or more adds a segment ending at itself, on its own layer. A pad point
// stands alone.
//
// Stored with the class tag "CNet", schema 0 (file form in NetFile.cpp). The storage operations
// take indexes in range and throw std::out_of_range otherwise.
//
// Source files by concern: Net.cpp (storage, pins, pens, box), NetFile.cpp (file form and load
// clean-up), NetEdit.cpp (selection, straightening), NetEditOps.cpp (whole-track edits, copies,
// transforms), NetTrack.cpp (interactive track drawing), NetRatsnest.cpp and NetIslands.cpp
// (ratsnest, sub-nets, index grids), NetDraw.cpp (drawing, hit tests, status texts).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Drc1.h"
#include "core/ScreenMap.h"
#include "nets/NetRec.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CIndexGrid;
class CPadStackArray;
class DrawContext;
class INetDocument;

// The extents of one padstack table's padstacks, each measured once, square and turned apart: a
// design uses few padstacks many times.
class PadStackExtents {
 public:
  explicit PadStackExtents(const CPadStackArray* table) : m_table(table) {}
  int64_t operator()(int padStack, int rotation);

 private:
  const CPadStackArray* m_table;
  std::vector<int> m_extents;
};

class CNet : public ArchiveObject {
 public:
  static constexpr uint8_t kFileVersion = 200;
  // Pen fields are 4 bits wide: pens 0..15.
  static constexpr int kMaxPens = 16;
  static constexpr int kDefaultPenWidth = 20000;  // 0.2 mm
  static constexpr int kCompletionPenWidth = 30000;  // 0.3 mm, completes a table left with pen 0 only
  static constexpr int kFlagRatsnestHidden = 1;
  // Layers a point may carry (the layer table's 0..30).
  static constexpr int kMaxLayer = 30;

  // --- Construction ---
  CNet();
  explicit CNet(const std::string& name);
  // The rules given; pen 1 is brought within them.
  CNet(const std::string& name, int minWidth, int maxWidth, int minSpace);
  // Deep copy for undo and the edit copy: every member but the work outline and the index grids;
  // the reserved words of the copied points are 0.
  CNet(const CNet& other);
  CNet& operator=(const CNet& other);
  ~CNet() override;
  // Whether `copy` holds exactly what a copy of this net holds once deselected, member for member
  // of the copy: an undo snapshot then keeps the copy it already has instead of making another.
  bool MatchesDeselectedCopy(const CNet& copy) const;

  void SetDefaults();

  // --- File form (NetFile.cpp) ---
  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // Loading validates what it reads: a broken body throws ArchiveError and leaves the net as it
  // was; harmless damage is repaired and listed in GetLoadRepairs().
  void Serialize(Archive& ar) override;
  // What the last load repaired (empty when the net was sound). The net list gathers these of all
  // nets and shows them once with ShowLoadRepairs.
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }
  // One message listing the repairs; nothing when the list is empty.
  static void ShowLoadRepairs(const std::vector<std::string>& repairs);
  // The after-load clean-up: drops segment ends without a start and single-point tracks and
  // straightens every track.
  void CleanUpTracks();
  // Every pen width becomes what its "%2.3f mm" text reads back as.
  // rounded holds the widths already rounded, which nets of one design share.
  void RoundPenWidthsToText(std::unordered_map<uint32_t, uint32_t>& rounded);
  static uint32_t RoundedPenWidth(uint32_t width);

  // --- Points: storage ---
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  int GetTrackPointCount() const;
  int GetViaCount() const;
  int CountVias() const { return GetViaCount(); }
  const std::vector<NetRec>& GetPoints() const { return m_points; }
  const NetRec& GetPoint(int i) const { return m_points.at(i); }
  static void DefaultPoint(NetRec& rec);
  void InsertPoint(int i);
  void InsertTrackPoint(int i, int x, int y, int layer, int pen);
  void InsertTrack(int i, int x1, int y1, int x2, int y2, int layer, int pen);
  // False, inserting nothing, for a padstack outside 0..511 (the 9-bit field).
  bool InsertPadPoint(int i, int x, int y, int padStack, int rotation, bool mirrored);
  void AddTrackPoint(int x, int y, int layer, int pen);
  void AddTrack(int x1, int y1, int x2, int y2, int layer, int pen);
  void AddRoutedPoint(int x, int y, int layer, int pen);
  void AddRoutedTrack(int x1, int y1, int x2, int y2, int layer, int pen);
  bool AddVia(int x, int y, int padStack, int rotation, bool mirrored);
  bool DeletePoint(int i);
  void RemoveAll();
  int FindNextTrackPoint(int i) const;
  // Ends of the run of point i (a lone pad point is its own run); GetTrackEnd is -1 for an empty
  // list.
  int GetTrackStart(int i) const;
  int GetTrackEnd(int i) const;
  int GetTrackSize(int i) const { return GetTrackEnd(i) - GetTrackStart(i) + 1; }

  // --- Points: one field each ---
  CPoint GetPointPos(int i) const;
  void SetPointPos(int i, int x, int y);
  int GetPointLayer(int i) const { return m_points.at(i).GetLayer(); }
  // Layers outside 0..30 are ignored.
  void SetPointLayer(int i, int layer);
  int GetPointPadStack(int i) const { return m_points.at(i).GetPadStack(); }
  // False, changing nothing, for a padstack outside 0..511.
  bool SetPointPadStack(int i, int padStack);
  int GetPointPen(int i) const { return m_points.at(i).GetPen(); }
  // Clamped to 0..15 and to the pen table.
  void SetPointPen(int i, int pen);
  // Width of the point's pen; 0 for a pad point.
  int GetPointPenWidth(int i) const;
  void SetPointPenByWidth(int i, int width);
  int GetPointRotation(int i) const { return m_points.at(i).GetRotation(); }
  void SetPointRotation(int i, int angle);
  bool IsPointMirrored(int i) const { return m_points.at(i).IsMirrored(); }
  void SetPointMirror(int i, bool mirrored);
  bool SetPointVia(int i, int padStack, int rotation, bool mirrored);
  bool IsPointSelected(int i) const { return m_points.at(i).IsSelected(); }
  // Raw bit; the selection counters are not kept (SelectPoint keeps them).
  void SetPointSelectedBit(int i, bool on) { m_points.at(i).SetSelectedBit(on); }
  bool IsPointAutoRouted(int i) const { return m_points.at(i).IsAutoRouted(); }
  void SetPointAutoRouted(int i, bool on) { m_points.at(i).SetAutoRoutedBit(on); }
  bool IsPointNew(int i) const { return m_points.at(i).IsNew(); }
  void SetPointNew(int i, bool on) { m_points.at(i).SetNewBit(on); }
  int GetPointSubNet(int i) const { return m_points.at(i).subNet; }
  void SetPointSubNet(int i, int n) { m_points.at(i).subNet = static_cast<uint16_t>(n); }

  // --- Edit cursor ---
  int GetCursor() const { return m_cursor; }
  void SetCursor(int i);
  // (0, 0), -1 and -1 while the cursor lies past the last point.
  CPoint GetCursorPos() const;
  int GetCursorPen() const;
  int GetCursorLayer() const;

  // --- Pins ---
  int GetPinCount() const { return static_cast<int>(m_pins.size()); }
  const std::vector<CmpPadRec>& GetPins() const { return m_pins; }
  const CmpPadRec& GetPin(int i) const { return m_pins.at(i); }
  CmpPadRec& GetPin(int i) { return m_pins.at(i); }
  void AddPin(int x, int y, int component, int pad, int padStack, int rotation, bool mirrored, uint32_t layerMask);
  void AddPinRec(const CmpPadRec& pin);
  int FindPin(int component, int pad) const;
  // A component pad without a pin in this net changes nothing.
  void SetPin(int x, int y, int component, int pad, int padStack, int rotation, bool mirrored, uint32_t layerMask);
  void MovePins(int component, int pad, int dx, int dy);
  void RemoveAllPins() { m_pins.clear(); }
  int GetPinSubNet(int i) const { return m_pins.at(i).GetSubNet(); }
  void SetPinSubNet(int i, int n) { m_pins.at(i).SetSubNet(n); }

  // --- Pens ---
  const std::vector<uint32_t>& GetPenTable() const { return m_pens; }
  int GetPenCount() const { return static_cast<int>(m_pens.size()); }
  // 0 for a pen outside the table.
  int GetPenWidth(int pen) const;
  int GetCurPen() const { return m_curPen; }
  int GetCurPenWidth() const { return GetPenWidth(m_curPen); }
  // Kept within the table.
  void SetCurPen(int pen);
  // A width outside the rules, or one that finds no room in a full table, keeps the current pen.
  int SetCurPenWidth(int width);
  int FindPen(int width) const;
  // The first pen of that width, else one appended. A full table (16 pens) is first compacted;
  // when it is still full, a message is shown and the result is -1.
  int FindOrAddPen(int width);
  void ReplacePenWidth(int oldWidth, int newWidth);
  int CountPenUse(int width) const;
  void DeletePen(int pen);
  void SortPenTable();
  void OptimizePenTable(bool removeUnused);
  // The tidy-up of a read: widths used by no track point dropped, but the current one, whose width
  // the current pen keeps; equal widths merged, sorted. A net without tracks keeps its width.
  void CompactPenTable();

  // --- Rules and attributes ---
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  int GetMinWidth() const { return m_minWidth; }
  void SetMinWidth(int w) { m_minWidth = w; }
  int GetMaxWidth() const { return m_maxWidth; }
  void SetMaxWidth(int w) { m_maxWidth = w; }
  int GetMinSpace() const { return m_minSpace; }
  void SetMinSpace(int s) { m_minSpace = s; }
  int GetGroup() const { return m_group; }
  void SetGroup(int group) { m_group = static_cast<uint8_t>(group); }
  bool TestFlag(int mask) const { return (mask & m_flags) > 0; }
  void SetFlag(int mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
  int GetFlags() const { return m_flags; }
  int GetSubNetCount() const { return m_subNetCount; }
  void SetSubNetCount(int n) { m_subNetCount = n; }
  uint32_t GetCurSubNet() const { return m_curSubNet; }
  void SetCurSubNet(uint32_t n) { m_curSubNet = n; }
  int GetSelPadPoints() const { return m_selPadPoints; }
  int GetSelTrackPoints() const { return m_selTrackPoints; }

  // --- Box ---
  const CRect& GetBox() const { return m_box; }
  void CalcBoundingBox(const INetDocument* doc);
  void CalcBoundingBox(PadStackExtents& extents);
  bool IntersectsRect(const CRect& r) const;
  void GrowBox(int x, int y);
  // Half-size of the square that holds every pad of the padstack (slots 1..26) at that rotation;
  // 0 for a padstack without pads or outside the table.
  static int PadStackExtent(const CPadStackArray& table, int padStack, int rotation);

  // --- Selection and straightening (NetEdit.cpp) ---
  bool SelectPoint(int i, bool on);
  int SelectAll(bool on);
  int GetSelectedCount() const { return m_selPadPoints + m_selTrackPoints; }
  // Straightens the run of point i; nothing while Shift is held. Returns the run's new last
  // point (its old first point when the whole run went away).
  int OptimizeTrack(int i, bool shiftHeld);

  // --- Ratsnest and sub-nets (NetRatsnest.cpp) ---
  const std::vector<CRect>& GetRatsnest() const { return m_ratsnest; }
  int GetRatsnestLength() const { return m_ratsnestLength; }
  bool IsRatsnestDirty() const { return m_ratsnestDirty; }
  bool IsSubNetsDirty() const { return m_subNetsDirty; }
  // Each answers true only when the flag changed.
  bool SetRatsnestDirty(bool on) { return Exchange(m_ratsnestDirty, on); }
  bool SetSubNetsDirty(bool on) {
    if (on) m_subNetsAsRead = false;
    return Exchange(m_subNetsDirty, on);
  }
  // A net just read from a design file, untouched since, still holds the point words the save that wrote the file
  // numbered: saving it again keeps them instead of numbering the net first. Whatever marks the sub-nets out of
  // date, or numbers them, ends this.
  bool IsSubNetsAsRead() const { return m_subNetsAsRead; }
  // `layers`: the copper layers switched on at the read, which the save that wrote the file numbered with.
  void MarkSubNetsAsRead(uint32_t layers) {
    m_subNetsAsRead = m_subNetsDirty;
    if (m_subNetsAsRead) m_subNetLayers = layers;
  }
  // The copper layers switched on (bit per layer) when the sub-nets were last numbered: copper on a layer switched
  // off joins nothing, so numbers taken with another set are stale. kNoLayerSet: never numbered.
  static constexpr uint32_t kNoLayerSet = 0xFFFFFFFFu;
  uint32_t GetSubNetLayers() const { return m_subNetLayers; }
  static uint32_t CopperLayersOn(const INetDocument* doc);
  CIndexGrid* GetPinGrid() const { return m_pinGrid.get(); }
  CIndexGrid* GetPointGrid() const { return m_pointGrid.get(); }
  // Nets with more pins than the net list's limit, or more points than this, get no ratsnest;
  // nets with more points keep their old sub-net numbers too.
  static constexpr int kRatsnestPinLimit = 10000;
  static constexpr int kRatsnestPointLimit = 10000;
  // Empties the lines; unless hidden or over a limit (which keeps the dirty flag), numbers the
  // sub-nets when they are dirty and joins them by the shortest lines between their pins.
  void BuildRatsnest(const INetDocument* doc, int pinLimit = kRatsnestPinLimit);
  // Numbers the copper islands into the pins and points: 1, 2, ... in the order of each island's
  // first pin, 0 for copper that reaches no pin.
  void BuildSubNets(const INetDocument* doc);
  // BuildSubNets with islands already known (a netlist rebuild grew them): `count` islands, one
  // mark per pin and per point in order.
  void SetSubNets(const INetDocument* doc, int count, const std::vector<int>& pinMarks,
                  const std::vector<int>& pointMarks);
  void BuildIndexGrids(const INetDocument* doc);
  void DeleteIndexGrids();
  void RemoveRatsnest() { m_ratsnest.clear(); }
  // Connections still to route; -1 for pins whose sub-nets were never numbered.
  int GetToDo() const;
  // Screen coordinates through the view's mapping. Returns the number of lines.
  int DrawRatsnest(DrawContext& dc, const ScreenMap& map) const;
  // Only at the pins `take` accepts (by component index); every pin without it.
  void DrawSubNetMarks(DrawContext& dc, const ScreenMap& map, const std::function<bool(int component)>& take = {}) const;
  // From the first pin of that component pad to the nearest item of another sub-net; empty when
  // no pin matches.
  CRect GetPinGuide(int component, int pad) const;
  // (x, y, tx, ty) to the nearest pin or point of another sub-net; (x, y, x, y) when none.
  CRect FindNearestOtherSubNet(int x, int y, int subNet) const;
  // The guide from the edit cursor to the nearest copper of another sub-net; the screen line
  // drawn, or (0, 0, 1, 1) when there is none.
  CRect DrawGuideToNearest(DrawContext& dc, const ScreenMap& map) const;

  // --- Editing and interactive track drawing (NetEdit.cpp) ---

  // --- Whole-track edits, copies and transforms (NetEditOps.cpp) ---
  // Every point of the cursor's run; returns how many changed.
  int SelectTrackAtCursor(bool on);
  // Points in the 5 mil square around (x, y), left and top edges included.
  void SelectPointsNear(int x, int y, bool on);
  void SelectPointsAtComponent(int component, bool on);
  // Removes the segment that ends at point i; a segment in the middle splits its track.
  void DeleteSegment(int i);
  void DeleteSelected();
  void DeleteTrackAtCursor();
  // Removes the autorouter's copper and rebuilds the ratsnest.
  void UnRoute(const INetDocument* doc);
  // The autorouted track on that layer crossing the 0.5 mm square around (x, y); true when deleted.
  bool UnRouteTrackNear(const INetDocument* doc, int x, int y, int layer);
  // Appends the selected copper (with the segment after each selected stretch) to target, which may
  // be this net; the copies end up selected, the originals not.
  void CopySelectedTo(CNet* target);
  // Each selected point is deselected and an exact copy appended and selected.
  void DuplicateSelected();
  void SetSelectedLayer(int layer);
  // False, changing nothing, for a width of 0 or less or when the pen table has no room. Without
  // selected segment ends nothing changes and no pen is added.
  bool SetSelectedPenWidth(int width);
  void SetTrackLayerAtCursor(int layer);
  // Pen 0 would take the run apart and is ignored.
  void SetTrackPenAtCursor(int pen);
  // False when the cursor is on a pad point or the width is refused (rules, full pen table).
  bool ChangeTrackWidthAtCursor(int width);
  void SwapPoints(int i, int j);
  // Exchanges point i with the n-th pad point (counted from 1); nothing when there are fewer.
  void SwapWithPadPoint(int i, int n);
  bool FindVia(CPoint pos, int padStack, bool mirrored) const;
  void MoveSelected(const INetDocument* doc, int dx, int dy);
  // Points, pins, ratsnest and box; no dirty flags.
  void Offset(int dx, int dy);
  // Whole-board mirror about x = axis / 2 (every x becomes axis - x).
  void MirrorX(int axis);
  // Whole-board quarter turn: (x, y) becomes (y, axis - x); pad points turn with it.
  void RotateAll90(int axis);
  void RotateSelected(int cx, int cy, int angle);

  // --- Interactive track drawing (NetTrack.cpp) ---
  // The point that follows the mouse is the edit cursor; the edit window holds the points that move
  // or are redrawn with it. The Shift state comes with the caller's event.
  void EditTrackStart(int x, int y, int layer, bool mode45);
  void EditTrackStartAtCursor(bool mode45);
  void EditTrackSetup();
  // The click while drawing: true when a new floating point was added; false when the click was on
  // the point just fixed, or the track ended on a pin, via or pad.
  bool EditTrackInsert(INetDocument* doc, bool shiftHeld);
  // Moves the floating end to the document's cursor; false for a run of one point.
  bool EditTrackFinish(const INetDocument* doc);
  // Takes back the floating end: 1 when the track remains, -1 when it vanished, 0 (nothing done)
  // when the cursor is on a pad point.
  int EditTrackEnd();
  void EditTrackDone(bool shiftHeld);
  void ReverseTrackAtCursor();
  bool StepCursor(bool forward);
  void SetCursorPointPos(int x, int y);
  void InsertCopyAtCursor(int x, int y);
  // Moves point i - 1 so that i - 2 -> i - 1 is diagonal and i - 1 -> i horizontal or vertical.
  void Make45Corner(int i);
  // Puts a corner (two in the 45-degree pen style) into the segment ending at point i at (x, y);
  // false for a segment of 1 mm or less or a position too near one of its ends.
  bool SplitSegmentAt(const INetDocument* doc, int i, int x, int y);
  CRect GetEditScreenRect(const INetDocument* doc) const;
  void DrawEditTrack(DrawContext& dc, const INetDocument* doc) const;
  void DrawEditTrackClearance(DrawContext& dc, const INetDocument* doc) const;
  bool IsEditMode45() const { return m_editMode45; }
  bool IsReversed() const { return m_reversed; }
  int GetEditWindowStart() const { return m_editWindowStart; }
  int GetEditWindowEnd() const { return m_editWindowEnd; }

  // --- Drawing, hit tests and status texts (NetDraw.cpp) ---
  // Pick flags of the hit tests. A value with none of them (kPickSnap) only finds and snaps.
  static constexpr int kPickPointOnly = 1;  // HitTestTrackPoint: the point found, nothing else
  static constexpr int kPickSnap = 8;
  static constexpr int kPickSelect = 0x4;
  static constexpr int kPickToggle = 0x10;  // when kPickSelect is not set
  static constexpr int kPickCurNet = 0x20;  // net list picks; HitTestTrackPoint keeps the end
  static constexpr int kPickCursor = 0x40;
  static constexpr int kPickSplit = 0x80;   // HitTestTrackPoint: a corner into the segment
  static constexpr int kPickKeepEnd = 0x100;
  // Pad point kinds drawn: all, plated only, non-plated only.
  static constexpr int kPadsAll = 0;
  static constexpr int kPadsPlated = 1;
  static constexpr int kPadsNonPlated = 2;

  // Clip rectangles are board coordinates; a segment is skipped only when both its ends lie
  // beyond one side. colorSet: the document's colour set, 0 normal, 1 highlight.
  void DrawTracks(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip, int colorSet) const;
  // Segments with a selected end, each once, in the highlight colours (over their clearance in a
  // board design).
  void DrawSelectedTracks(DrawContext& dc, const INetDocument* doc, const CRect& clip) const;
  void DrawSelectedClearance(DrawContext& dc, const INetDocument* doc, const CRect& clip) const;
  // With the current pen and brush.
  void DrawPads(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip, int mode) const;
  void DrawSelectedPads(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip) const;
  void DrawDrillHoles(DrawContext& dc, const INetDocument* doc, int percent, int minDiameter, int mode) const;
  void DrawSelectionMarks(DrawContext& dc, const ScreenMap& map) const;

  // Hit tests: pt is a board position, moved onto the item found; -1 (or false) changes nothing.
  int HitTestPin(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestTrack(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestTrackPoint(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestWholeTrack(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestVia(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestFreePad(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);
  int HitTestFreePadNear(const INetDocument* doc, CPoint& pt, int flags);
  // A pin, pad point or segment under pt selects or toggles the whole net.
  bool FindItemAt(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask);

  // Rectangle selections (left and top edges inside); true when anything was found.
  bool SelectNetInRect(const INetDocument* doc, const CRect& rect, int flags, int32_t layerMask);
  bool SelectPadsInRect(const INetDocument* doc, const CRect& rect, int flags);
  bool SelectViasInRect(const INetDocument* doc, const CRect& rect, int flags);
  bool SelectTrackPointsInRect(const CRect& rect, int flags, int32_t layerMask);
  bool SelectTracksCrossingRect(const CRect& rect, int flags, int32_t layerMask);

  std::string GetStatusText(const INetDocument* doc) const;
  std::string GetStatusTextShort(const INetDocument* doc) const;

  // Pen p (1 and up) takes the width: the net list's pen edits, which may leave equal widths. Wider or narrower
  // tracks join other copper, so the sub-nets are out of date.
  void SetPenWidth(int pen, int width) {
    if (pen < 1 || pen >= GetPenCount() || m_pens[pen] == static_cast<uint32_t>(width)) return;
    m_pens[pen] = static_cast<uint32_t>(width);
    SetBothDirty();
  }

  // --- Net list operations and netlist rebuilds (NetArrayOps.cpp, NetArrayRebuild.cpp) ---
  // Appends a copy of the record as it stands; the selection counters follow its selected bit;
  // both dirty flags are set.
  void AppendPointRec(const NetRec& rec);
  // Room for n points in all, so that many appended records are not moved again and again.
  void ReservePoints(size_t n) { m_points.reserve(n); }
  // Keeps the points whose flag is set (keep holds one per point), in order; the selection
  // counters and the edit cursor follow; both dirty flags are set when any point went.
  void KeepPoints(const std::vector<bool>& keep);
  // The whole pen table (pen 0 becomes 0; at most kMaxPens entries); the current pen stays within.
  void SetPenTable(const std::vector<uint32_t>& pens);
  // Removes pin i (nothing outside the list); the ratsnest is out of date.
  void RemovePin(int i);

 private:
  void CopyFrom(const CNet& other);
  void SetBothDirty() {
    m_ratsnestDirty = m_subNetsDirty = true;
    m_subNetsAsRead = false;
  }
  // Marks in keep (indexed by point) the points of the run first..last that straightening
  // removes; the number of the run's points left.
  int StraightenRun(int first, int last, std::vector<char>& keep) const;
  // Removes the points not kept in one pass, keeping the selection counters; sets both dirty
  // flags when any went.
  void RemoveUnkept(const std::vector<char>& keep);
  // Numbers the islands from the index grids, which must be built (NetIslands.cpp); their count.
  int NumberIslands(const INetDocument* doc);
  static bool Exchange(bool& flag, bool on) {
    const bool changed = flag != on;
    flag = on;
    return changed;
  }
  // Rebuilds the pen table keeping the pens flagged; see DeletePen, SortPenTable, OptimizePenTable.
  void RebuildPenTable(const std::vector<bool>& retain);
  // Load validation, on the records just read (NetFile.cpp).
  void RepairLoaded(std::vector<uint32_t>& pens, int32_t& curPen, std::vector<NetRec>& points);

  CDrc1 m_drc;                     // work outline of the hit tests
  std::vector<NetRec> m_points;    // tracks, vias and free pads
  std::vector<CmpPadRec> m_pins;   // component pins, never stored
  std::vector<CRect> m_ratsnest;   // left, top = one pin; right, bottom = the other
  std::vector<uint32_t> m_pens;    // track width by pen; pen 0 is 0 (pen up)
  uint8_t m_group = 0;             // clearance group 0..255
  CRect m_box;                     // holds all copper and pins of the net
  std::string m_name;
  std::unique_ptr<CIndexGrid> m_pinGrid;    // only while sub-nets are numbered or the DRC runs
  std::unique_ptr<CIndexGrid> m_pointGrid;
  int32_t m_flags = 0;             // kFlagRatsnestHidden
  int32_t m_minWidth = 0;
  int32_t m_maxWidth = 0;
  int32_t m_minSpace = 0;
  int32_t m_curPen = 0;            // pen for new track points
  bool m_ratsnestDirty = false;
  bool m_subNetsDirty = false;
  bool m_subNetsAsRead = false;
  uint32_t m_subNetLayers = kNoLayerSet;
  int32_t m_subNetCount = 0;
  uint32_t m_curSubNet = 0;        // sub-net of the item last hit; given to new points
  int32_t m_ratsnestLength = 0;
  int32_t m_selPadPoints = 0;
  int32_t m_selTrackPoints = 0;
  bool m_editMode45 = false;       // two floating segments while drawing
  int32_t m_editWindowEnd = 0;     // last point that follows the mouse
  bool m_reversed = false;         // the track being edited was reversed
  int32_t m_editWindowStart = 0;   // first point that follows the mouse
  int32_t m_cursor = 0;            // the point being edited
  std::vector<std::string> m_loadRepairs;
};
