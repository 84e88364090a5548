#pragma once
// The design's list of placed components. The index of a component is its number everywhere else
// (the nets' pin records name components by it). Besides the components the list keeps the stroke
// width and height of the three component text kinds, the suggestions for new references, the
// per-layer use counts and the state of the component tool. It rebuilds the pins of all nets from
// the components' pads.
//
// Design-file form (inside the document's body, no tag): three int32 text widths, three int32 text
// heights, six reserved int32, then an object array of CComponent. Designs before 8036 hold
// lengths in the old unit; designs before 8034 hold the design's library right after the
// components.
//
// Source files by concern: ComponentArray.cpp (creation, accessors, outlines, references, pins,
// counts), ComponentArrayFile.cpp (file form); selection and transforms, texts and drawing, and
// the net-name export live in files of their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/SelectionPass.h"
#include "model/Component.h"
#include "platform/Types.h"

class Archive;
class CNetArray;
class ComponentServices;
class DrawContext;
class NetNameExportServices;

class CComponentArray {
 public:
  static constexpr int kLayerCount = 31;
  static constexpr int32_t kDefaultTextWidth = 20000;    // 0.2 mm
  static constexpr int32_t kDefaultTextHeight = 100000;  // 1 mm
  // Where a netlist component is moved in steps until its outline lies at y <= 0 and x >= 0.
  static constexpr int32_t kNetlistStep = 254000;  // 0.1 inch

  CComponentArray() = default;
  // Deep copy for undo snapshots: every field but the hit order, and nothing selected.
  CComponentArray(const CComponentArray& other);
  CComponentArray& operator=(const CComponentArray& other);
  // Whether copy (deselected) is what the copy above would make of this list now.
  bool MatchesDeselectedCopy(const CComponentArray& copy) const;
  CComponentArray(CComponentArray&&) noexcept = default;
  CComponentArray& operator=(CComponentArray&&) noexcept = default;
  ~CComponentArray() = default;

  // The owning document; set when the document resets and by every tool event.
  void SetDocument(ComponentServices* doc) { m_pDoc = doc; }
  ComponentServices* GetDocument() const { return m_pDoc; }

  // --- File form (ComponentArrayFile.cpp) ---
  // Reading needs the document (its loaded version and, for designs before 8034, its library,
  // which then reads itself here and is named "Cache"). Broken data throws ArchiveError and leaves
  // the list as it was; harmless faults are repaired and listed in GetLoadRepairs().
  void Serialize(Archive& ar);
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }

  // --- Creation ---
  void AddNew();
  void AddNewWithShape(int shapeIndex);
  // 1 when a component was added (marked "From Netlist", moved by 0.1 inch steps until its
  // outline lies at y <= 0 and x >= 0, texts centred); 0 when the reference exists.
  int AddFromNetlist(const std::string& type, const std::string& reference, int shapeIndex, int x, int y,
                     int rotation, uint8_t mirror);
  // The same for a reference the caller knows to be new (an import keeps its own index of them):
  // no search of the list.
  void AppendFromNetlist(const std::string& type, const std::string& reference, int shapeIndex, int x, int y,
                         int rotation, uint8_t mirror);

  // --- Per-component access. A component number outside the list answers null, an empty text,
  // 0, -1 for indexes, false, or changes nothing. ---
  int GetSize() const { return static_cast<int>(m_components.size()); }
  CComponent* GetComponent(int n);
  const CComponent* GetComponent(int n) const;
  std::string GetReference(int n) const;
  std::string GetType(int n) const;
  int GetShapeIndex(int n) const;
  // Changes nothing else.
  void SetShapeIndex(int n, int shapeIndex);
  std::string GetShapeName(int n) const;
  CPoint GetPos(int n) const;
  // Then UpdateRect.
  void SetPos(int n, int x, int y);
  int GetRotation(int n) const;
  // Normalised, mirror bit kept; then UpdateRect. The nets' pins are not updated.
  void SetRotation(int n, int angle);
  bool IsMirrored(int n) const;
  // The mirror bit only (the rectangle is not updated).
  void SetMirror(int n, bool on);
  bool IsSelected(int n) const;
  int GetSelCount() const { return m_nSelCount; }
  int GetCurComp() const { return m_nCurComp; }
  void SetCurComp(int n) { m_nCurComp = n; }
  int GetGroup(int n) const;
  void SetGroup(int n, int group);
  int GetCluster(int n) const;
  void SetCluster(int n, int cluster);
  void SetText(int n, int kind, const std::string& text);
  void SetFlags(int n, uint32_t mask, bool on);
  CRect GetRect(int n) const;
  CPoint GetRectCenter(int n) const;

  // --- Pads, in the shape's pin order ---
  // Pins of the component's shape; 0 for a shape index outside "Cache".
  int GetPadCount(int n) const;
  // Padstack index of pin p; -1 when there is no such pin.
  int GetPadStack(int n, int p) const;
  CPoint GetPadPos(int n, int p) const;
  // Rotation + the pin's angle, not normalised.
  int GetPadAngle(int n, int p) const;
  // The net whose pin list holds pad p: its stored net, or 0 when that lies past the net list
  // (a damaged file) or the pad has no entry. Every net lookup of a pad goes through here.
  int GetPadNet(int n, int p) const;
  // False for n < 0 (or past the list) and for p outside the pad-net list.
  bool SetPadNet(int n, int p, int net);
  bool SetPadNetByRef(const std::string& reference, int p, int net);
  // The first component whose reference equals it exactly, or -1.
  int FindRef(const std::string& reference) const;

  // --- Outline rectangles: the shape's bounds turned, mirrored and placed ---
  void UpdateRect(int n);
  void UpdateAllRects();

  // --- References ---
  // One suggestion "%s%d" per prefix in use (prefix and the count of its components + 1).
  void BuildNextRefList();
  const std::vector<std::string>& GetNextRefList() const { return m_nextRefs; }
  // Entry n of the suggestions; "U1" when there are none (and for n outside the list).
  std::string GetNextRef(int n) const;
  // step != 0: prefix and number + step; step 0: the prefix and one above the highest number
  // that a component with that prefix has. Numbers saturate at the int range.
  std::string MakeNewRef(const std::string& reference, int step) const;
  // -1, 0, 1: equal prefixes compare by number then by the rest, else plain string order.
  static int CompareRef(const std::string& a, const std::string& b);
  // Renumbers the components in reference order; pins are rebuilt by the caller.
  void SortByRef();
  int GetRefStep() const { return m_nRefStep; }
  void SetRefStep(int step) { m_nRefStep = step; }

  // --- Pins and nets ---
  // Empties the nets' pin lists and registers every pad of every component in its net (a net past
  // the net list counts as net 0); sizes each pad-net list to its shape's pins first.
  void RebuildNetPins();
  // Rewrites the pin records of component n's pads that lie in a net other than 0; the pad count.
  int UpdatePins(int n, CNetArray& nets);
  // One net-0 entry per pin for every component.
  void ResetPadNets();
  int GetTotalPins() const { return m_nTotalPins; }

  // --- Counts ---
  // Refills both per-layer counters (mirrored layers for bottom components); the component count.
  int CountLayerUse();
  int GetOutlineLayerUse(int layer) const;
  int GetPadLayerUse(int layer) const;

  // --- Text sizes per kind 0 reference, 1 type, 2 shape name (other kinds: 0, ignored) ---
  int GetTextWidth(int kind) const;
  void SetTextWidth(int kind, int width);
  int GetTextHeight(int kind) const;
  void SetTextHeight(int kind, int height);

  // --- Selection, hit tests and transforms ---
  // Nothing for a move-locked component; else placement point, text points and outline rectangle
  // move, and the pad's pins in their nets with them (the nets' sub-nets marked). Built with
  // AddFromNetlist (ComponentArray.cpp).
  void MoveBy(int n, int dx, int dy);
  // (ComponentArraySelect.cpp.) Hit and selection flags: 4 select the component found, 0x10
  // toggle it, 8 ignore the select lock (pin swap); other values leave the selection alone.
  static constexpr int kHitSelect = 0x4;
  static constexpr int kHitIgnoreLock = 0x8;
  static constexpr int kHitToggle = 0x10;
  // The component numbers sorted by outline area (whole mils squared), smallest first.
  void BuildHitOrder();
  const std::vector<int>& GetHitOrder() const { return m_hitOrder; }
  // -1, 0, 1 by outline area.
  int CompareArea(int a, int b) const;
  // Outline area in whole mils squared.
  int64_t HitArea(int n) const;
  // The smallest component whose outline holds pt (left and top edges inside) with objects on the
  // mask and not select-locked (unless the tool is Properties or flags is 8); pt becomes its
  // placement point. -1 when none.
  int HitTest(CPoint& pt, int flags, int32_t layerMask);
  // The next component in list order after the last hit whose outline holds pt, with objects on
  // the mask and not select-locked (as HitTest); it is selected or toggled by the flags as in
  // HitTest. pt stays. -1, the last hit kept, when there is none.
  int HitTestNext(CPoint& pt, int flags, int32_t layerMask);
  int GetLastHit() const { return m_nLastHit; }
  // A pad (mirrored slot for the bottom side) or outline record on a layer of the mask.
  bool HasObjectsOnLayers(int n, int32_t layerMask) const;
  bool IntersectsRect(int n, const CRect& rect) const;
  // Selects (flag 4) or toggles (0x10) every component that meets the rectangle and has objects
  // on the mask; true when any did.
  bool SelectInRect(const CRect& rect, int flags, int32_t layerMask);
  // True when the state changed; a select-locked component is never selected. Keeps the count.
  bool Select(int n, bool on);
  int SelectAll(bool on);
  // Appends an unselected, unlocked copy on top of component n under a new reference, with every
  // pad net 0 and marked "From Place Component".
  void CopyComponent(int n);
  // Each selected component is deselected and copied; the copies end up selected.
  void CopySelected();
  // Deletes the selected components that are not delete-locked; the number deleted. The nets'
  // pins are rebuilt by the caller.
  int DeleteSelected();
  void MoveTo(int n, int x, int y);
  // Every component that is not move-locked; the pins are not touched. The component count.
  int MoveAll(int dx, int dy);
  // The last component follows the point; locks and pins are not looked at.
  void DragLast(CPoint pt);
  // Selected, not rotate-locked components turn to the angle (absolute) or by it; pins, outline
  // and centred texts follow.
  void RotateSelected(int angle, bool absolute);
  void RotateSelectedAbout(int cx, int cy, int angle);
  // The whole board turns a quarter: (x, y) becomes (y, axis - x). The component count.
  int RotateBoard90(int axis);
  // Selected components that are not mirror-locked flip to the other side; the number flipped.
  int MirrorSelected();
  // Every component flips about x = axis / 2. The component count.
  int MirrorAll(int axis);
  bool ReplaceShape(int n, int shapeIndex);
  // Gives the pin under pt on the work layer the default shape padstack; the component gets its
  // own copy of its shape first. True when a pad changed.
  bool ReplacePad(int n, CPoint pt);
  // The rotation, turned by whole quarters, that best lines up a new shape's pins with the old.
  int BestShapeRotation(int n, int newShapeIndex) const;

  // --- Component texts and list drawing ---
  // Puts text kind k of component n at the centre of its outline (turned upright for a tall,
  // narrow outline the text does not fit across). Built with AddFromNetlist (ComponentArray.cpp).
  void CenterText(int n, int kind);
  // (ComponentArrayText.cpp.) Every component; the component count.
  int CenterTextAll(int kind);
  // The displayed text (the document's display kind) of a component whose silkscreen side is
  // visible within 1 mm of pt becomes the held text, its component selected and pt its point.
  bool PickText(CPoint& pt);
  int GetHeldText() const { return m_nHeldText; }
  void MoveCurText(int dx, int dy);
  void SetCurTextAngle(int angle);
  void RotateCurText90();
  void ReleaseCurText();
  // Text kind k of component n, drawn only on its own side (21 top, 22 bottom).
  void DrawText(DrawContext& dc, int n, int side, int kind) const;
  // The texts of the components of that selection state that meet the clip, with the component
  // text pens; the held text is left to the overlay.
  void DrawTexts(DrawContext& dc, int side, const CRect& clip, int kind, bool selected) const;
  void PrintTexts(DrawContext& dc, int side, int kind) const;
  // Overlays of the Move/Rotate Text tool: the held text, and its component highlighted.
  void DrawCurText(DrawContext& dc) const;
  void DrawCurComponent(DrawContext& dc) const;
  void DrawOutlines(DrawContext& dc, int layer, const CRect& clip, int colorSet, bool selected) const;
  // References and pad annotations in white at their screen points.
  void DrawReferences(DrawContext& dc, SelectionPass pass = SelectionPass::kAll) const;
  void DrawPadInfo(DrawContext& dc, SelectionPass pass = SelectionPass::kAll) const;

  // --- Net-name export ---
  // (ComponentArrayExport.cpp.) The report of every pin's net (or, on request, of the pins whose
  // net differs from the schematic netlist's) in "NETALIASES.TXT" of the design's folder, then
  // shown in the text viewer.
  void ExportNetnames(NetNameExportServices& view);

  // --- Component tool ---

 private:
  bool Valid(int n) const { return n >= 0 && n < GetSize(); }
  void CopyFrom(const CComponentArray& other);

  int32_t m_nCurComp = 0;       // the component the tool works on
  int32_t m_nSelCount = 0;      // selected components
  int32_t m_nRefStep = 0;       // reference step of copies (rectangular array copy)
  int32_t m_nHeldText = -1;     // component whose text Move/Rotate Text holds
  std::array<int32_t, 3> m_textWidths{kDefaultTextWidth, kDefaultTextWidth, kDefaultTextWidth};
  std::array<int32_t, 3> m_textHeights{kDefaultTextHeight, kDefaultTextHeight, kDefaultTextHeight};
  std::array<int32_t, 6> m_reserved{};  // stored, no other use
  int32_t m_nTotalPins = 0;     // pins registered by the last rebuild
  int32_t m_nLastHit = -1;      // last hit, for cycling
  std::array<int32_t, kLayerCount> m_outlineLayerUse{};
  std::array<int32_t, kLayerCount> m_padLayerUse{};
  std::vector<std::unique_ptr<CComponent>> m_components;
  ComponentServices* m_pDoc = nullptr;
  std::vector<std::string> m_nextRefs;  // one suggestion per prefix
  std::vector<int> m_hitOrder;          // component numbers by outline area, smallest first
  std::vector<int64_t> m_hitAreas;      // the areas m_hitOrder was sorted by
  std::vector<std::string> m_loadRepairs;
};

// FindRef and MakeNewRef(reference, 0) of one component list without a scan per call, for loops
// over many parts: the first component of each reference and the highest number of each prefix.
// Components appended to the list are told with Add, in order; nothing else may change it meanwhile.
class ReferenceIndex {
 public:
  explicit ReferenceIndex(const CComponentArray& comps);
  // As comps.FindRef(reference).
  int Find(const std::string& reference) const;
  // As comps.MakeNewRef(reference, 0).
  std::string MakeNewRef(const std::string& reference) const;
  // Component n (the list's last) now carries the reference.
  void Add(const std::string& reference, int n);

 private:
  std::unordered_map<std::string, int> m_first;
  std::unordered_map<std::string, int> m_highest;  // per prefix, at least 0
  struct Numbers {
    std::unordered_set<int> taken;  // n of each reference prefix + n
    int64_t lowestFree = 1;         // no lower number is free
  };
  mutable std::unordered_map<std::string, Numbers> m_numbers;  // per prefix
};
