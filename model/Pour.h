#pragma once
// One copper plane: a closed outline on one layer that the plane fill fills with copper of one
// net, clear of other copper by the minimal space, from a seed point. The plane keeps its
// settings and outline and holds the fill last computed (never stored: it is recomputed after a
// load and after every change), draws itself, and offers outline editing, selection, transforms
// and the inside test.
//
// File form (an object "CPour", schema 0, of the document's plane array): int32 version (20040201
// written); above 8000 the name, minimal space and a reserved int32 (discarded below 8002); net
// index, layer, seed x, y, fill style, pen width, hatch grid, hatch rotation, flags; the outline
// as a count and int32 x, y pairs; above 8002 the net name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ScreenMap.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CLayerArray;
class DrawContext;
class PlaneNetLookup;
class PlaneOutlineServices;

// One hatch line of a plane's fill, in units.
struct DLine {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  friend bool operator==(const DLine&, const DLine&) = default;
};

class CPour : public ArchiveObject {
 public:
  static constexpr int32_t kVersion = 20040201;
  static constexpr int32_t kFillSolid = 1;
  static constexpr int32_t kFillLine = 2;
  static constexpr int32_t kFillCross = 3;
  static constexpr int kDisplayWysiwyg = 1;
  static constexpr int kDisplayHatch = 2;
  static constexpr int kDisplayHidden = 3;
  static constexpr int32_t kFlagSelected = 0x1000;
  static constexpr int32_t kFlagThermalPads = 0x2000;
  static constexpr int32_t kFlagExcludeNet0 = 0x4000;
  static constexpr int32_t kFlagExcludeVias = 0x8000;
  static constexpr int32_t kMinPenWidth = 10000;    // 0.1 mm
  static constexpr int32_t kMaxPenWidth = 100000;   // 1 mm
  static constexpr int32_t kMaxHatchGrid = 254000;  // 2.54 mm
  static constexpr COLORREF kOutlineColor = 0xFFFFFF;
  static constexpr COLORREF kErrorColor = 0xC8C8FF;

  // The plane a file is read into: named "NotNamed", no net name, no error.
  CPour();
  // A new plane: no name, display mode 1, pen width and hatch grid clamped.
  CPour(int32_t net, int32_t layer, int32_t seedX, int32_t seedY, int32_t fillStyle, int32_t penWidth,
        int32_t hatchGrid, int32_t hatchRotation);
  // A copy of the source's settings, flags, net (index and name) and outline under a new name,
  // selected or not; its fill and saved outline start empty.
  CPour(const CPour& source, std::string name, bool selected);
  CPour(const CPour&) = delete;
  CPour& operator=(const CPour&) = delete;

  static const ArchiveClass& Class();
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override;

  // Which plane this is: every plane made is another one, a copy the user makes too; only the copies undo keeps of
  // a plane take its identity, so that the plane a tool was on is found again after an undo, or known to be gone.
  uint64_t GetIdentity() const { return m_nIdentity; }
  void TakeIdentityOf(const CPour& plane) { m_nIdentity = plane.m_nIdentity; }
  // Whether plane holds all this one holds, identity and fill included, but for the outline saved for an edit of
  // it, which copies for undo leave out.
  bool SameAsCopy(const CPour& plane) const;

  // ---- settings ----
  const std::string& GetName() const { return m_strName; }
  void SetName(std::string name) { m_strName = std::move(name); }
  int32_t GetMinSpace() const { return m_nMinSpace; }
  void SetMinSpace(int32_t space) { m_nMinSpace = space; }
  int32_t GetReserved() const { return m_nReserved; }
  int32_t GetNet() const { return m_nNet; }
  void SetNet(int32_t net) { m_nNet = net; }
  const std::string& GetNetName() const { return m_strNetName; }
  void SetNetName(std::string name) { m_strNetName = std::move(name); }
  int32_t GetLayer() const { return m_nLayer; }
  void SetLayer(int32_t layer) { m_nLayer = layer; }
  // The enabled layer 1..30 whose name matches the text (as the layer table's lookup compares);
  // false, keeping the layer, when none does.
  bool SetLayerByName(std::string_view text, const CLayerArray& layers);
  CPoint GetSeed() const { return m_ptSeed; }
  void SetSeed(CPoint seed) { m_ptSeed = seed; }
  int32_t GetFillStyle() const { return m_nFillStyle; }
  void SetFillStyle(int32_t style) { m_nFillStyle = style; }
  int32_t GetPenWidth() const { return m_nPenWidth; }
  void SetPenWidth(int32_t width) { m_nPenWidth = width; }
  int32_t GetHatchGrid() const { return m_nHatchGrid; }
  void SetHatchGrid(int32_t grid) { m_nHatchGrid = grid; }
  int32_t GetHatchRotation() const { return m_nHatchRotation; }
  void SetHatchRotation(int32_t rotation) { m_nHatchRotation = rotation; }
  int32_t GetFlags() const { return m_nFlags; }
  // Pen width into 0.1..1 mm, then hatch grid into pen width..2.54 mm.
  void ClampParameters();

  // 1 WYSIWYG, 2 hatch view, 3 hidden.
  int GetDisplayMode() const { return m_nFlags & 3; }
  void SetDisplayMode(int mode) { m_nFlags = (m_nFlags & ~3) | (mode & 3); }
  bool IsSelected() const { return (m_nFlags & kFlagSelected) != 0; }
  void SetSelected(bool on) { SetFlag(kFlagSelected, on); }
  bool GetThermalPads() const { return (m_nFlags & kFlagThermalPads) != 0; }
  void SetThermalPads(bool on) { SetFlag(kFlagThermalPads, on); }
  bool GetExcludeNet0() const { return (m_nFlags & kFlagExcludeNet0) != 0; }
  void SetExcludeNet0(bool on) { SetFlag(kFlagExcludeNet0, on); }
  bool GetExcludeVias() const { return (m_nFlags & kFlagExcludeVias) != 0; }
  void SetExcludeVias(bool on) { SetFlag(kFlagExcludeVias, on); }

  // ---- outline ----
  const std::vector<CPoint>& GetOutline() const { return m_outline; }
  // The outline itself, for the fill's orientation pass and for building outlines.
  std::vector<CPoint>& Outline() { return m_outline; }
  // Least and greatest x and y of the outline; (0, 0, 1, 1) for 2 points or fewer.
  CRect GetOutlineRect() const;
  int GetEditIndex() const { return m_nEditIndex; }
  void SetEditIndex(int index) { m_nEditIndex = index; }

  // Layer = work layer, edit state 2, a closed square of +-1.27 mm about the cursor appended,
  // edit index 1.
  void OutlineStartRectangle(PlaneOutlineServices& doc);
  // The vertex at the point (0.15 mm probe): on a long enough segment a new one is inserted,
  // else the nearer end is taken. point receives the vertex; -1 when no segment is near.
  int OutlinePickPoint(CPoint& point, int layer);
  // Inserts (x, y) as vertex n when segment n - 1..n is longer than 1 mm and the point keeps a
  // quarter of it (at most 1.27 mm) from both ends.
  bool OutlineInsertOnSegment(int n, int32_t x, int32_t y);
  // Duplicates the vertex at the edit index; the index moves to the second copy.
  void OutlineInsertPoint();
  // Removes vertex n keeping the outline closed; refused below 4 points.
  bool OutlineDeletePoint(int n);
  // The vertex at the edit index takes the point, clamped to the board; the first and closing
  // points move together (the closing point only drags the first when keep is false).
  void OutlineSetPoint(const PlaneOutlineServices& doc, int32_t x, int32_t y, bool keep);
  // Closes the outline, puts the edit index on the last point and optimises.
  void OutlineClose();
  // Drops repeated points and collinear middle points that no other vertex crowds.
  void OutlineOptimize();
  void OutlineSave();
  void OutlineRestore();

  // ---- selection and tests ----
  // Selects the plane when its layer is in the mask and its outline meets the rectangle (a vertex
  // inside, an edge crossing, or a corner inside the outline). The mode is not used.
  bool SelectInRect(const CRect& rect, int mode, int32_t layerMask);
  // Orients the outline counter-clockwise on the screen (in place) when it tests it.
  bool IsPointInside(int32_t x, int32_t y, int layer);

  // ---- transforms (seed, outline and fill; not the saved outline or the error points) ----
  void Move(int32_t dx, int32_t dy);
  void Mirror(int32_t axis);
  void Rotate90(int32_t axis);
  void Rotate(int32_t cx, int32_t cy, int32_t angle);

  // ---- the fill ----
  // Every change of the fill forgets what it was made from.
  const std::vector<std::vector<CPoint>>& GetFilledPolygons() const { return m_filled; }
  void AddFilledPolygon(std::vector<CPoint> polygon) {
    m_fillInputs.reset();
    m_filled.push_back(std::move(polygon));
  }
  // The fill itself, for the plane fill that builds and turns it.
  std::vector<std::vector<CPoint>>& FilledPolygons() {
    m_fillInputs.reset();
    return m_filled;
  }
  std::vector<DLine>& HatchLines() {
    m_fillInputs.reset();
    return m_hatch;
  }
  const std::vector<DLine>& GetHatchLines() const { return m_hatch; }
  void AddHatchLine(const DLine& line) {
    m_fillInputs.reset();
    m_hatch.push_back(line);
  }
  void ClearFill();
  // The fingerprint of what a finished fill was made from (CKyraxDoc::PlaneFillInputs); none for a
  // fill changed since, cancelled or never made. The fill is current while the design still gives it.
  std::optional<uint64_t> GetFillInputs() const { return m_fillInputs; }
  void SetFillInputs(uint64_t inputs) { m_fillInputs = inputs; }
  CPoint GetErrorPos() const { return m_ptError; }
  void SetErrorPos(CPoint pos) { m_ptError = pos; }
  int32_t GetErrorCount() const { return m_nErrorCount; }
  void SetErrorCount(int32_t count) { m_nErrorCount = count; }
  const std::array<CPoint, 2>& GetErrorPoints() const { return m_errorPoints; }
  void SetErrorPoints(CPoint a, CPoint b) { m_errorPoints = {a, b}; }
  // What the fill does to the plane before it fills: the net index from the net name (when a net
  // has it), a pen width of exactly 0.3 mm made 0.301 mm, the error reset to (-2.54 mm, -2.54 mm)
  // and 0, parameters clamped, the fill cleared, the hatch grid at least 0.08 mm.
  void PrepareFill(const PlaneNetLookup& nets);

  // ---- drawing, through the view's mapping ----
  // The fill (WYSIWYG) or the hatched outline (hatch view); nothing when hidden.
  void Draw(DrawContext& dc, const ScreenMap& map, COLORREF color) const;
  // The outline as a white polyline, with the document's scroll offset and zoom.
  void DrawOutline(DrawContext& dc, const PlaneOutlineServices& doc) const;
  // The outline with white squares on its vertices.
  void DrawOutlineHandles(DrawContext& dc, const ScreenMap& map) const;
  void DrawSeedPoint(DrawContext& dc, const ScreenMap& map) const;
  // A cross in a square at the error position while the last fill failed.
  void DrawErrorMarker(DrawContext& dc, const ScreenMap& map) const;

 private:
  void SetFlag(int32_t bit, bool on) { m_nFlags = on ? (m_nFlags | bit) : (m_nFlags & ~bit); }
  // Applies f to every point a transform moves.
  template <class F>
  void ForEachPoint(F f);
  void DrawOutlinePolyline(DrawContext& dc, const ScreenMap& map) const;
  static uint64_t NewIdentity();

  uint64_t m_nIdentity = NewIdentity();
  std::string m_strName = "NotNamed";
  int32_t m_nMinSpace = 0;
  int32_t m_nReserved = 0;
  int32_t m_nNet = -1;
  std::string m_strNetName;
  int32_t m_nLayer = 0;
  CPoint m_ptSeed;
  std::vector<std::vector<CPoint>> m_filled;
  std::vector<DLine> m_hatch;
  std::optional<uint64_t> m_fillInputs;
  std::vector<CPoint> m_outline;
  std::vector<CPoint> m_savedOutline;
  int32_t m_nFillStyle = kFillSolid;
  int32_t m_nPenWidth = 0;
  int32_t m_nHatchGrid = 0;
  int32_t m_nHatchRotation = 0;
  int32_t m_nFlags = 0;
  int32_t m_nEditIndex = 0;
  int32_t m_nSavedEditIndex = 0;
  CPoint m_ptError{-1, -1};
  int32_t m_nErrorCount = 0;
  std::array<CPoint, 2> m_errorPoints{};
};

class CNetArray;

// The plane as the program's messages name it, by its name, layer number and net, the three the fill's progress
// window shows: "\"GND plane\" (Layer: 1; Net: GND)". The net is the plane's net name, else the name of its net in
// `nets`, else "none".
std::string PlaneLabel(const CPour& plane, const CNetArray& nets);

// The names the program gives a plane after its layer: "Plane 3 - Signal Top" for a new plane, "04. Signal Top"
// for a copy, the layer's name from its fourth character on. A name of either form made for the layer named
// `oldLayerName` is moved to `newLayerName`; any other name is the user's own and is returned as it is.
std::string PlaneNameForLayer(const std::string& name, std::string_view oldLayerName, std::string_view newLayerName);
