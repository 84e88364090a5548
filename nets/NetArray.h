#pragma once
// The design's net list: the owner of every net (net 0, the copper and pins of no net, included),
// the current net, the count of selected net points, the routing to-do list, the tooltip texts and
// the design-rule error list.
//
// Net numbers are indexes into the list. The list is never empty: net 0 is made by the
// constructor ("Zero") and by every load ("0").
//
// Design-file form (inside the document's body, no tag of its own): the nets as an object array,
// an archive count and then each net with its class tag ("CNet", schema 0; file form in
// nets/NetFile.cpp).
//
// Source files by concern: NetArray.cpp (nets, current net, counters, pens, error list),
// NetArrayFile.cpp (file form and load checks), NetArrayDraw.cpp (drawing, picking, tooltips,
// rectangle selection and whole-board edits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Drc1.h"
#include "core/SelectionPass.h"
#include "nets/Net.h"
#include "nets/NetErrorRec.h"
#include "platform/DrawContext.h"
#include "platform/Types.h"

class Archive;
class INetListDocument;
class INetListOpsDocument;
class CPour;
class INetDrcDocument;

class CNetArray {
 public:
  static constexpr int kLayerTableSize = 31;
  static constexpr int kRatsnestPinLimit = 10000;
  // Net 0's pen table holds pen 0 and at most 14 widths.
  static constexpr int kMaxNet0Pens = 15;
  // SetCurNetCreate makes no net above this index: the importers take it from their files.
  static constexpr int kMaxCreatedNet = 65535;

  // Net 0 "Zero" with the rules 0.2 / 2.5 / 0.2 mm and 13 track widths from 0.2 to 2.5 mm.
  CNetArray();
  // Undo snapshots: a deep copy of the nets and the counters; the to-do list, texts and errors
  // start empty, and nothing is selected in the copy.
  CNetArray(const CNetArray& other);
  // As the copy, with these nets in place of copies of other's.
  CNetArray(const CNetArray& other, std::vector<std::unique_ptr<CNet>> nets);
  CNetArray& operator=(const CNetArray& other);
  CNetArray(CNetArray&&) = default;
  CNetArray& operator=(CNetArray&&) = default;
  ~CNetArray();

  // The owning document; not owned, may be null (then nothing is drawn and no view is told).
  void SetDocument(INetListDocument* doc) { m_pDoc = doc; }
  INetListDocument* GetDocument() const { return m_pDoc; }

  // --- File form (NetArrayFile.cpp) ---
  // version: the version of the design being read (storing always writes the current form).
  // Broken data throws ArchiveError and leaves the list as it was. A sound body is then checked:
  // net 0 must exist, and what each net repaired (pens, layers, current pen) is shown in one
  // message. Then the pens are gathered in net 0, net 0 is named "0", and designs before 8036
  // are converted from the old unit.
  void Serialize(Archive& ar, int32_t version);
  // Every width of nets 1 and up joins net 0's table (at most 14 widths; message 408 once when
  // it is full), which is then sorted.
  void CollectPensInNet0();
  // What a read makes of the nets, done on the design in memory before it is saved, so that it
  // opens again as it was saved: tracks cleaned up, pen widths rounded to their text, pen tables
  // tidied and gathered in net 0, net 0 named "0".
  void TidyAsRead();

  // --- Nets and names ---
  int GetSize() const { return static_cast<int>(m_nets.size()); }
  // Null for an index outside 0 .. GetSize() - 1.
  CNet* GetNet(int net) { return IsValidNet(net) ? m_nets[static_cast<size_t>(net)].get() : nullptr; }
  const CNet* GetNet(int net) const { return IsValidNet(net) ? m_nets[static_cast<size_t>(net)].get() : nullptr; }
  bool IsValidNet(int net) const { return net >= 0 && net < GetSize(); }
  // Empty for an index outside the list.
  std::string GetNetName(int net) const;
  // Lowest index with exactly that name, or -1; both give the same answer.
  int FindNet(const std::string& name) const;
  int GetNetIndex(const std::string& name) const { return FindNet(name); }
  // A new net with net 0's rules; its index.
  int AddNet(const std::string& name);
  void AddNetWithRules(const std::string& name, int minWidth, int maxWidth, int minSpace);
  // The decimal text of the first number from start on that no net has as its name.
  std::string GetNewNetName(int start) const;
  void AddViaToCurNet(int x, int y, int padStack, int rotation, bool mirror);
  void AddTrackPointToCurNet(int x, int y, int layer, int pen);

  // --- Current net ---
  // Brings the current net into range first (through SetCurNet, so the views follow).
  int GetCurNetIndex();
  CNet* GetCurNet();
  // Clamped into the list; the net combo box, the snap guides and the status text follow.
  void SetCurNet(int net);
  void SetCurNetLast();
  // Appends nets "N000001", "N000002", ... until the index exists, then makes it current.
  void SetCurNetCreate(int net);
  // While one lives, making a net current leaves the status text as it is: its to-do count numbers
  // the net's islands, which an import that makes a net current for every record would pay for on
  // every record. The holder sets the status text when it is done.
  class StatusHold {
   public:
    explicit StatusHold(CNetArray& nets) : m_nets(nets), m_was(nets.m_statusHeld) { nets.m_statusHeld = true; }
    ~StatusHold() { m_nets.m_statusHeld = m_was; }
    StatusHold(const StatusHold&) = delete;
    StatusHold& operator=(const StatusHold&) = delete;

   private:
    CNetArray& m_nets;
    bool m_was;
  };
  CPoint GetCurNetCursorPos();
  void SetCurNetCursorPos(int x, int y);
  // The short form while the document is ready, else the full one; empty without nets.
  std::string GetCurNetStatusText(bool flag);

  // --- Counters and pens ---
  int GetSelCount() const { return m_selCount; }
  int GetSelTrackPointCount() const;
  int GetSelViaCount() const;
  // Track points per layer 0..30 and pad points per padstack slot 0..26.
  void CountLayerUsage();
  int GetTrackPointsOnLayer(int layer) const;
  int GetPadsOnSlot(int slot) const;
  // Net 0 counts the pen's use in every net.
  int CountPenUse(int net, int width) const;
  // Every pen 1 and up of the old width in every net; such a net's current pen becomes the last
  // one changed.
  void ReplacePenWidth(int oldWidth, int newWidth);
  void ReplaceViaPadStack(int oldIndex, int newIndex);
  void RemoveAllPins();
  void CalcBoundingBoxes();
  int GetRatsnestPinLimit() const { return m_ratsPinLimit; }

  // --- Error list ---
  // Appends a copy unless a record with the same two positions (in either order) is listed.
  void NetErrArrAdd(const CNetErrorRec& rec);
  void NetErrArrRemoveAll();
  // Every record naming the net as net A or net B; the others keep their order.
  void NetErrArrRemoveNet(int net);
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  const CNetErrorRec& GetError(int i) const { return *m_errors.at(static_cast<size_t>(i)); }

  // --- Drawing (NetArrayDraw.cpp); clip rectangles in board units ---
  void DrawTracks(DrawContext& dc, int layer, const CRect& clip);
  // mode: CNet::kPadsAll, kPadsPlated or kPadsNonPlated.
  void DrawVias(DrawContext& dc, int layer, const CRect& clip, bool noHighlight, int mode);
  void DrawSelectedVias(DrawContext& dc, int layer, const CRect& clip, int mode);
  void DrawRatsnest(DrawContext& dc, int net, const CRect& clip);
  void DrawCurNetRatsnest(DrawContext& dc, const CRect& clip);
  void DrawOtherRatsnests(DrawContext& dc);
  void DrawSelection(DrawContext& dc, const CRect& clip);
  // The marks at pins of the components `pass` takes (`isSelected` tells a component's state).
  void DrawUnconnectedPins(DrawContext& dc, const CRect& clip, SelectionPass pass = SelectionPass::kAll,
                           const std::function<bool(int component)>& isSelected = {});
  void DrawViaHoles(DrawContext& dc, const INetListDocument* doc, int percent, int minDiameter, int mode);
  // Guide lines from the pins of a component (while it is dragged) to the nearest copper of
  // another sub-net of their nets.
  void DrawCompRatsLines(DrawContext& dc, int component);
  void DrawPadInfo(DrawContext& dc, SelectionPass pass = SelectionPass::kAll);
  void NetErrArrDraw(DrawContext& dc);

  // --- Picking: the first net in index order with a hit; CNet::kPickCurNet makes it current ---
  // Pin index, or -1.
  int HitTestPin(CPoint& pt, int flags, int32_t layerMask);
  // Net index, or -1.
  int HitTestTrack(CPoint& pt, int flags, int32_t layerMask);
  int FindItemAt(CPoint& pt, int flags, int32_t layerMask);
  // Point index, or -1.
  int HitTestFreePad(CPoint& pt, int flags, int32_t layerMask);
  int HitTestTrackPoint(CPoint& pt, int flags, int32_t layerMask);
  int HitTestWholeTrack(CPoint& pt, int flags, int32_t layerMask);
  int HitTestVia(CPoint& pt, int flags, int32_t layerMask);

  // --- Rectangle selection: mode CNet::kPickSelect or kPickToggle; true when any net found
  // something ---
  bool SelectNetsInRect(const CRect& rect, int mode, int32_t layerMask);
  bool SelectPadsInRect(const CRect& rect, int mode, int32_t layerMask);
  bool SelectTrackPointsInRect(const CRect& rect, int mode, int32_t layerMask);
  bool SelectTracksInRect(const CRect& rect, int mode, int32_t layerMask);
  bool SelectViasInRect(const CRect& rect, int mode, int32_t layerMask);
  int SelectAll(bool select);
  int SelectNet(int net, bool select);
  void SelectAtCompPins(int component, bool select);

  // --- Tooltips and status texts ---
  // mode 1: the tooltip of the pin, free pad, via or track point under the point; mode 128: its
  // numbers (and its net becomes current). True when something was found.
  bool GetToolTipInfo(CPoint point, int32_t layerMask, int mode);
  const std::string& GetInfoText() const { return m_infoText; }
  const std::string& GetKindText() const { return m_kindText; }
  // The info text with its short labels written out (kept so).
  std::string GetInfoTextLong();
  // The net of the pin, pad, via or track point under the point becomes current.
  bool SetCurNetAt(CPoint point, int32_t layerMask);

  // --- Whole-board and selection edits ---
  void CopySelected();
  void DeleteSelected();
  void MoveSelected(int dx, int dy);
  void RotateSelected(int cx, int cy, int angle);
  void SetSelLayer(int layer);
  void SetSelWidth(int width);
  void Mirror(int width);
  void Offset(int dx, int dy);
  void Rotate90(int size);

  // --- Track tool: drawing and editing tracks, circle, ellipse and rectangle tracks, the check of
  // edited tracks ---
  // (NetArrayShapes.cpp.) Closed tracks in the current net on the layer with its current pen,
  // left selected with the edit cursor on their last point. The ellipse is inscribed in the box;
  // false, nothing added, when a half-axis is below 16 units.
  bool AddEllipseTrack(int x1, int y1, int x2, int y2, int layer);
  bool AddRectangleTrack(int x1, int y1, int x2, int y2, int layer);
  // (NetArrayTrackEdit.cpp.) The edit copy: the current net as a track edit began, with its to-do
  // count; Esc puts it back.
  void BeginEditCopy();
  bool HasEditCopy() const { return m_editCopy != nullptr; }
  void DropEditCopy() { m_editCopy.reset(); }
  // The current net is replaced by the edit copy, which is then dropped; false without one.
  bool RestoreEditCopy();
  int GetToDoAtEditStart() const { return m_toDoAtEditStart; }
  void SetToDoAtEditStart(int n) { m_toDoAtEditStart = n; }
  // The current net's selected points are copied in place; the copies become the selection.
  bool DuplicateCurNetSelection();
  void DeleteCurNetSelection();
  // The track under the current net's edit cursor moves to the layer.
  void SetCurTrackLayer(int layer);
  // The selection count made again from the nets' own counters (after a net was edited directly).
  int RecountSelection();

  // --- Pad and via tool ---
  // The pad point the pads tool moves (of the current net), -1 while none.
  int GetMovedPad() const { return m_movedPad; }
  void SetMovedPad(int point) { m_movedPad = point; }

  // --- Net list operations: connect pins, empty nets, ratsnests and sub-nets, the to-do list,
  // routing and unrouting, rebuilds from copper, tracks from shapes, the plane seed test ---
  // (NetArrayOps.cpp.) The commands reach the document, its views, dialogs and router through
  // INetListOpsDocument (nets/NetListDocument.h).
  // Deletes net `net` (1 and up); later nets move down one. False for net 0 or past the list.
  bool DeleteNet(int net);
  // A click of Connect Pins: the pin nearest the mouse point (within 2 mm) joins the current net,
  // goes back to net 0, or makes its own net current; with net 0 current, a pin of net 0 founds a
  // new net named in the Add Net dialog. True when something was done.
  bool ConnectPinsOnSpaceBarDown(INetListOpsDocument& ops);
  // Deletes the nets 1 and up without pins and points; component pads keep naming the same nets.
  // The number deleted.
  int DeleteEmptyNets(INetListOpsDocument& ops);
  // The ratsnest of every net 1 and up that is out of date; the net count.
  int UpdateRatsnests();
  // Every net 1 and up numbers its sub-nets afresh (so the to-do counts hold) and, when the
  // ratsnest is active, joins them again: after a netlist is read.
  void RebuildConnections();
  // Nets 1 and up whose sub-nets are out of date (copper edited, or a design just read, whose
  // stored point words may be stale) are numbered; when any was, the to-do list follows. Whoever
  // reads sub-nets, counts or the to-do list outside an edit calls this first. The number of nets
  // numbered.
  int UpdateSubNets();
  // What a save needs: UpdateSubNets, net 0 included, except that nets still as a design file read them keep their
  // point words.
  int UpdateSubNetsToStore();
  // Every net of a design just read from its file keeps the file's point words until it changes.
  void MarkSubNetsAsRead();
  // A click of Route Manual Tracks: the first ratsnest line near the mouse point is routed on the
  // work layer, or else an autorouted track there is removed. True when either happened.
  bool RouteRatsLineAtCursor(INetListOpsDocument& ops);
  // The first net (in index order) with an autorouted track on the layer near the point loses it.
  bool UnRouteTrackNear(int x, int y, int layer);
  // Hand-overs to the autorouter; false without one.
  bool RouteAllDefaultLayer(INetListOpsDocument& ops);
  bool RouteAllTopBot(INetListOpsDocument& ops);
  // The autorouted copper of nets 1 and up, or of the current net, is deleted.
  void UnRouteAll(INetListOpsDocument& ops);
  void UnRouteCurNet(INetListOpsDocument& ops);
  // The copper outline of the selected components' footprints becomes tracks of net 0; the number
  // of points added.
  int ExtractTracksFromShapes(INetListOpsDocument& ops);
  // The routing to-do list: "%-4d %-10s %-5d" (to-do count, name, pins) per net with connections
  // left, largest count first.
  // From the counts as they are; UpdateSubNets first brings them up to date.
  void BuildToDoList();
  void SortToDoLines(int first, int last);
  // The count at the start of line `line`; 0 outside the list.
  int GetToDoLineCount(int line) const;
  const std::vector<std::string>& GetToDoLines() const { return m_toDoLines; }
  int GetTotalToDo() const { return m_totalToDo; }
  // The net named by the line becomes current and the board views repaint.
  bool SelectToDoLine(INetListOpsDocument& ops, int line);
  // The left pane highlights the net's line (-1: none).
  bool SelectNetInToDoList(INetListOpsDocument& ops, int net);
  // Whether a copper plane may be filled from the seed point: inside its outline and, on a copper
  // layer, clear of the outline's edges and of other nets' copper by a 0.99 mm round pad.
  // The inside test orients the plane's outline.
  bool TestSeedPoint(int x, int y, CPour& plane);

  // (NetArrayRebuild.cpp.) The copper is gathered in net 0 and given back to the nets by what
  // touches. Growth mode 1 (boards) joins overlapping copper; 2 and 3 (panels, schematics) join
  // wires to pins only at their points. Each refuses, with a message and nothing changed, when net
  // 0's pen table cannot take every track width in use. Afterwards nothing is selected and the
  // sub-nets are recomputed.
  // Forgets the nets and grows one new net per group of joined pins (growth mode = design kind).
  bool RebuildFromTracks(INetListOpsDocument& ops);
  // Keeps the nets and their pins and gives each net back the copper that reaches its pins.
  bool UpdateFromNetPins(INetListOpsDocument& ops);
  bool UpdateFromNetPins(INetListOpsDocument& ops, int growthMode);
  // All copper into net 0 and every pad on net 0; nets 1 and up deleted, or kept empty.
  bool AllNetsToNet0(INetListOpsDocument& ops, bool deleteNets);
  // Exact outline tests made by the last rebuild.
  int64_t GetRebuildOutlineTests() const { return m_rebuildOutlineTests; }
  // The nets whose islands the last rebuild left to the sub-net update to grow again.
  int GetRebuildRegrownNets() const { return m_rebuildRegrownNets; }


  // --- Design-rule test of all nets (NetArrayDrc.cpp) ---
  // "DRC Test All": component rectangles, pins and net boxes brought up to date, every ordered
  // pair of nets tested (CDrcGlobalTest), then the sub-nets renumbered and the to-do list rebuilt.
  void DrcTestAll(INetDrcDocument& drcDoc);
  // Sub-nets of nets 1 and up (and their ratsnests while the ratsnest is active); a net of more
  // than 5000 points asks first and is skipped on Cancel. Returns the net count.
  int UpdateAllSubNets();
  // The same, but a net whose islands are known (known[n].count >= 0 and a mark for each of its
  // pins and points, as a netlist rebuild found them) takes them instead of growing them again.
  struct KnownSubNets {
    int count = -1;
    std::vector<int> pinMarks;
    std::vector<int> pointMarks;
  };
  int UpdateAllSubNets(const std::vector<KnownSubNets>& known);
  // The clearance of a pair of nets: the larger minimum space, raised across net groups to either
  // group's clearance.
  static int GetPairClearance(const CNet& a, const CNet& b, const INetDrcDocument& drcDoc);

  // --- Check of edited tracks, placement test of pads and vias (NetCheck.cpp) ---
  // The online check after a track edit of net `net`: its old records go; in a board design every
  // new segment (new-copper bit, which is cleared) is tested against every other net; in a
  // schematic or panel design a new wire ending on a pin of another net takes that pin into the
  // net. The bottom pane then shows while records remain.
  void CheckEditedSegments(INetDrcDocument& drcDoc, int net);
  // The clearance outline holds the edited segment, its half-width grown by the clearance. Tests
  // it against the pins, pad points and tracks of `net` on the layer and records the first
  // violation (net A the current net, or editedNet); true when one was found.
  bool TestSegmentAgainstNet(int net, int layer);
  bool TestSegmentAgainstNet(int editedNet, int net, int layer);
  // Whether a via (isVia) or free pad of that padstack may be placed at (x, y) with the rotation:
  // -1 when refused (drills overlap, clearance, or with the online check a via joining no net);
  // otherwise the net whose copper it touches, 0 when none.
  int TestPadPlacement(int x, int y, int padStack, int rotation, bool isVia, bool drcActive);

 private:
  // The pen tidy-up of a read: widths rounded, tables tidied and gathered in net 0, net 0 "0".
  void TidyPens();
  // BuildSubNets for each net 1 and up whose sub-nets are out of date, marked so or numbered with another set of
  // copper layers; the number numbered. To store: net 0 too, and nets as read keep their point words.
  int NumberStaleSubNets(bool toStore = false);
  // The error list's duplicate check: the two positions of a record, in a fixed order, so that a
  // record and its swapped twin give one key.
  struct ErrorKey {
    int64_t first = 0;
    int64_t second = 0;
    friend bool operator==(const ErrorKey&, const ErrorKey&) = default;
  };
  struct ErrorKeyHash {
    size_t operator()(const ErrorKey& k) const {
      return std::hash<int64_t>()(k.first) * 1000003u ^ std::hash<int64_t>()(k.second);
    }
  };
  static ErrorKey KeyOf(const CNetErrorRec& rec);
  // After positions changed or records went.
  void RebuildErrorKeys();
  // TestSegmentAgainstNet over the given pins and points of the net (ascending), or over all of
  // them for a null list.
  bool TestSegmentAgainstCandidates(int editedNet, int net, int layer, const std::vector<int>* pins,
                                    const std::vector<int>* points);
  // Old-unit designs: positions, widths, pins and rules of every net.
  void ConvertOldUnits();

  std::vector<std::unique_ptr<CNet>> m_nets;            // index = net number
  std::array<int32_t, kLayerTableSize> m_trackPointsPerLayer{};
  std::array<int32_t, kLayerTableSize> m_padsPerSlot{};  // slots 0..26; 27..30 stay 0
  int32_t m_curNet = 0;
  std::vector<std::string> m_toDoLines;                 // the left pane's routing to-do list
  int32_t m_totalToDo = 0;
  int32_t m_toDoAtEditStart = 0;                        // current net's to-do when a track edit began
  int32_t m_selCount = 0;                               // selected points of all nets
  INetListDocument* m_pDoc = nullptr;
  DcPen m_savedPen;                                     // the DC's pen while the track overlay draws
  CRect m_guideRect;                                    // screen rectangle of the last guide line
  // The padstacks' copper (layer masks and pad images) the sub-nets were last counted with; a padstack edited, taken
  // away or brought back by undo joins or parts copper of every net using it. Empty and unknown until a count or a read.
  std::vector<uint8_t> m_subNetPadCopper;
  bool m_subNetPadCopperKnown = false;
  std::unique_ptr<CNet> m_editCopy;                     // current net as a track edit began
  std::string m_infoText;                               // tooltip of the object under the pointer
  std::string m_kindText;                               // "Component Pad", "Pad", "Via" or "Track"
  // Change only through NetErrArrAdd, NetErrArrRemove*, Mirror and Offset: m_errorKeys follows it.
  std::vector<std::unique_ptr<CNetErrorRec>> m_errors;
  std::unordered_set<ErrorKey, ErrorKeyHash> m_errorKeys;
  int32_t m_ratsPinLimit = kRatsnestPinLimit;
  int32_t m_movedPad = -1;                              // pad point the pads tool moves
  CDrc1 m_drc;                                          // clearance outline of the tools' tests
  int64_t m_rebuildOutlineTests = 0;                    // exact outline tests of the last rebuild
  int m_rebuildRegrownNets = 0;
  bool m_statusHeld = false;                            // see StatusHold
};
