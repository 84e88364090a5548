#pragma once
// The graphic lines of a design: polylines on the non-copper layers, kept as one flat array of
// vertices (model/DrawRec.h) in drawing order, with the table of line widths their pens refer to.
//
// A vertex with pen 0 (a move to) or without pen starts a polyline; each following vertex with
// pen p > 0 draws a segment from the vertex before it to itself with the width of pen p, on its
// own layer. Every vertex of a polyline carries the polyline's layer. After loading, the first
// vertex is never a drawing vertex and no polyline is a single vertex.
//
// Design-file form (inside the document's body, no tag): int32 current vertex, mode word,
// selection counters A and B, int32 record count n, n records of 16 bytes, int32 current pen, then
// the pen table as a count and 32-bit widths (16-bit widths in old units before version 8036).
//
// Vertex accessors take an index in 0..GetSize()-1 and do not check it; the operations that
// search, delete or edit check what they index.
#include <array>
#include <cstdint>
#include <vector>
#include <utility>

#include "model/DrawRec.h"
#include "platform/Types.h"

class Archive;
class DrawContext;
class LineDrawServices;

class CDrawRecArray {
 public:
  static constexpr int kLayerTableSize = 31;
  static constexpr uint32_t kReadMinPen = 20000;    // 0.2 mm, added when a read table lacks a drawing pen
  static constexpr uint32_t kDeleteMinPen = 30000;  // 0.3 mm, added when deleting a pen leaves none
  // Half-width of the pick probe of HitTest (0.15 mm).
  static constexpr int kHitHalfWidth = 15000;

  // Pens 0, 0.1, 0.12, 0.15, 0.18, 0.2, 0.3 mm; current pen 1; mode word 1.
  CDrawRecArray();
  // Undo snapshots: everything is copied, then nothing is selected in the copy.
  CDrawRecArray(const CDrawRecArray& other);
  CDrawRecArray& operator=(const CDrawRecArray& other);
  CDrawRecArray(CDrawRecArray&&) noexcept = default;
  CDrawRecArray& operator=(CDrawRecArray&&) noexcept = default;
  ~CDrawRecArray() = default;

  // The document that draws this array (zoom, scroll offset, colours); not owned, may be null.
  void SetDocument(LineDrawServices* doc) { m_pDoc = doc; }
  LineDrawServices* GetDocument() const { return m_pDoc; }

  // version: the version of the design being read (storing always writes the current form).
  // Reading checks what it read: broken data throws ArchiveError and leaves the array as it was;
  // harmless faults are repaired and reported in one message. Then the pens are optimised, their
  // widths rounded to 0.001 mm (current designs; older ones in ConvertOldUnits) and the drawing
  // cleaned up (shiftHeld: the Shift key of the command that reads). Storing writes the widths
  // rounded but leaves the array in memory untouched.
  void Serialize(Archive& ar, int32_t version, bool shiftHeld = false);
  // Designs before 8036: positions and pen widths from the old unit, then the widths rounded.
  void ConvertOldUnits();

  // --- Clean-up ---
  // Drops leading vertices up to the first move to on a layer above 16, every vertex on layers
  // 0..16 (with message 617 and their number), single-vertex polylines, and simplifies every
  // polyline (OptimizeRun) unless Shift is held. Linear in the size of the drawing.
  void OptimizeDrawing(bool shiftHeld);
  // Removes repeated points and straight-line points between segments of the same pen from the
  // polyline holding vertex n, until nothing more goes; a polyline shrunk to one vertex goes whole.
  // Nothing changes while Shift is held. Returns the index of the polyline's last vertex after it,
  // so the vertex after it starts the next polyline (start - 1 when the polyline went).
  int OptimizeRun(int n, bool shiftHeld);

  // --- Vertices ---
  int GetSize() const { return static_cast<int>(m_records.size()); }
  const std::vector<CDrawRec>& GetRecords() const { return m_records; }
  const CDrawRec& GetRec(int n) const { return m_records[static_cast<size_t>(n)]; }
  int GetPen(int n) const { return GetRec(n).GetPen(); }
  int GetLayer(int n) const { return GetRec(n).GetLayer(); }
  int GetBlock(int n) const { return GetRec(n).block; }
  CPoint GetPoint(int n) const { return GetRec(n).GetPoint(); }
  bool IsSelected(int n) const { return GetRec(n).IsSelected(); }
  void SetPen(int n, int pen) { Rec(n).SetPen(pen); }
  void SetLayer(int n, int layer) { Rec(n).SetLayer(layer); }
  void SetBlock(int n, int block) { Rec(n).block = static_cast<uint16_t>(block); }
  void SetPoint(int n, int x, int y) {
    Rec(n).x = x;
    Rec(n).y = y;
  }
  // Appends a record as it stands (importers of raw vertices); its selection is counted.
  void AddRecord(const CDrawRec& rec);

  // --- Polylines ---
  // The start of the polyline holding n (n clamped to the last index; 0 for n below 1).
  int GetRunStart(int n) const;
  // The last vertex of the polyline holding n; n itself when n is the last index or beyond; -1
  // for an empty array.
  int GetRunEnd(int n) const;
  int GetRunLength(int n) const { return GetRunEnd(n) - GetRunStart(n) + 1; }

  int GetCurPoint() const { return m_nCurPoint; }
  void SetCurPoint(int n) { m_nCurPoint = n; }
  int GetCurPen() const { return m_nCurPen; }
  void SetCurPen(int pen) { m_nCurPen = pen; }
  int GetMode() const { return m_nMode; }

  // --- Layer use ---
  // Vertices per layer into the first table; the second stays 0.
  void CountLayerUse();
  int GetLayerUse(int layer) const;
  int GetLayerUse2(int layer) const;

  // --- Pen table: entry 0 is the move pen (width 0) ---
  int GetPenCount() const { return static_cast<int>(m_pens.size()); }
  const std::vector<uint32_t>& GetPens() const { return m_pens; }
  // The whole table as given (the DOS imports bring their own); vertices keep their pen numbers.
  void SetPens(std::vector<uint32_t> pens) { m_pens = std::move(pens); }
  // 0 for a pen outside the table.
  uint32_t GetPenWidth(int pen) const;
  // The first pen (from 0) of that width, or -1.
  int FindPenWidth(uint32_t width) const;
  // That pen, appended when missing; -1 when no record could name it: a record holds pens 0..15 only, so a
  // width past the 16th would be drawn in pen 15's.
  int AddPenWidth(uint32_t width);
  // Tells the user that width found no pen (AddPenWidth answered -1).
  static void SayPenTableFull(uint32_t width);
  int CountPenUse(int pen) const;
  // Unique widths in ascending order after entry 0, vertices renumbered; a table without a
  // drawing pen gets 0.2 mm; the current pen is brought into 1..last.
  void OptimizePens();
  // The pen tidy-up of a read, on the drawing in memory before it is saved: widths rounded to
  // their text, then OptimizePens, so that the file opens again as it was saved.
  void TidyPensAsRead() {
    RoundPenWidths();
    OptimizePens();
  }
  // As OptimizePens without pen `pen`: its vertices take a pen of the same width when there is
  // one, else become moves. A table left without a drawing pen gets 0.3 mm.
  void DeletePen(int pen);
  // Every selected drawing vertex gets the pen of that width; false, changing nothing, when that width finds no pen.
  [[nodiscard]] bool SetPenWidthSelected(uint32_t width);
  // Every vertex after the start of the current vertex's polyline gets the pen.
  void SetRunPen(int pen);
  // Every vertex of the current vertex's polyline gets the layer.
  void SetRunLayer(int layer);

  // --- Drawing; clip in units ---
  // The unselected segments of one layer in the layer's drawing colour.
  void DrawLayer(DrawContext& dc, int layer, const CRect& clip) const;
  // Segments with a selected end in the layer's highlight colour, over the finished picture.
  void DrawSelected(DrawContext& dc, const CRect& clip) const;

  // --- Adding and removing ---
  // Appends one vertex (not selected); the current vertex stays.
  void AddPoint(int x, int y, int layer, int pen, int block);
  // Inserts one vertex at n (clamped into 0..size).
  void InsertPoint(int n, int x, int y, int layer, int pen, int block);
  // A move to (x1, y1) and a drawing vertex at (x2, y2); the second becomes current.
  void StartPolyline(int x1, int y1, int x2, int y2, int layer, int pen, int block);
  // Deselects and removes vertex n, clamps the current vertex; false for an index outside the
  // array. Removing a move to joins its polyline to the one before; a drawing vertex that ends up
  // first becomes a move.
  bool DeletePoint(int n);
  bool DeleteCurPoint() { return DeletePoint(m_nCurPoint); }
  // Every selected vertex; a polyline that would keep fewer than two vertices goes whole.
  void DeleteSelected();
  // Removes the segment ending at vertex n, shortening or splitting its polyline.
  void DeleteSegment(int n);
  // Appends copies of the selected stretches (with the segment into and out of each) and makes
  // the copies the selection.
  void CopySelected();

  // --- Selection ---
  // False when the vertex already has that state.
  bool SelectPoint(int n, bool on);
  // Returns the selection count.
  int SelectAll(bool on);
  // The current vertex's polyline; how many vertices changed.
  int SelectRun(bool on);
  int GetSelCount() const { return m_nSelA + m_nSelB; }
  // Mode bit 0x4 selects, else bit 0x10 toggles. Whole polylines with a segment crossing rect,
  // on a layer in the mask; true when any.
  bool SelectRunsInRect(const CRect& rect, int mode, int32_t layerMask);
  // Vertices inside rect (right and bottom exclusive) on a layer in the mask; true when any.
  bool SelectPointsInRect(const CRect& rect, int mode, int32_t layerMask);

  // --- Hit tests ---
  // The segment under point (probe 0.15 mm plus half the pen) on a layer in the mask; a vertex is
  // inserted where it was hit when the segment is long enough, else the nearer end is taken.
  // Mode bit 0x4 selects it, else 0x10 toggles it; point receives its position. -1 when none.
  int HitTest(CPoint& point, int mode, int32_t layerMask);
  // The first drawing vertex on exactly `layer` whose segment touches (x, y); -1 when none.
  int FindSegment(int x, int y, int layer) const;
  // The end of that segment nearer to the point; -1 when none.
  int FindNearestPoint(CPoint point, int layer) const;
  // Inserts a vertex at (x, y) into the segment ending at n when the segment is longer than 1 mm
  // and the point keeps a quarter of its length (at most 1.27 mm) from both ends.
  bool InsertPointOnSegment(int n, int x, int y);

  // --- Interactive editing ---
  // The current vertex one up (forward) or down; false at the end it would step past.
  bool StepCurPoint(bool forward);
  // After the current vertex moved: a vertex lying on its neighbour goes. 1 when merged, -1 when
  // its polyline vanished, 0 otherwise; the current vertex stays in the array.
  int MergeCurPoint();
  // The screen rectangle of the current vertex and its neighbours with half their pen width.
  CRect GetCurScreenRect(CPoint scroll, int zoom) const;

  // --- Shapes: one new polyline on `layer` with the current pen, its last vertex current and the
  // whole of it selected ---
  // False, nothing added, when a radius is below 16 units.
  bool AddEllipse(const CRect& rect, int layer);
  bool AddRectangle(const CRect& rect, int layer);
  // 180 vertices per winding, the radius growing from inner / 2 to outer / 2; false, nothing
  // added, when the inner diameter is below 16 units or a vertex would leave the coordinate range.
  bool AddCoil(int cx, int cy, int inner, int outer, int windings, bool counterClockwise, int layer);

  // --- Transforms ---
  void MoveAll(int dx, int dy);
  void MoveSelected(int dx, int dy);
  // x becomes axis - x; layers go to the other board side.
  void MirrorAll(int axis);
  // (x, y) becomes (y, axis - x).
  void RotateBoard90(int axis);
  void RotateSelectedAbout(int cx, int cy, int angle);
  // Every selected vertex that has a pen.
  void SetLayerSelected(int layer);

  // Whether this drawing holds the polyline of `other` starting at vertex a: the same points,
  // moves and pen widths, vertex for vertex.
  bool HasRun(const CDrawRecArray& other, int a) const;

 private:
  CDrawRec& Rec(int n) { return m_records[static_cast<size_t>(n)]; }
  bool Valid(int n) const { return n >= 0 && n < GetSize(); }
  void ClampCurPoint();
  void RemapPens(int dropped, uint32_t minWidth, bool raiseCurPen);
  void RoundPenWidths();
  // The width a vertex's pen stands for, for comparing drawings with different pen tables.
  int64_t PenKey(int n) const;

  LineDrawServices* m_pDoc = nullptr;
  std::vector<CDrawRec> m_records;
  std::vector<uint32_t> m_pens;
  int32_t m_nCurPoint = 0;
  int32_t m_nMode = 1;
  int32_t m_nCurPen = 1;
  std::array<int32_t, kLayerTableSize> m_layerUse{};
  std::array<int32_t, kLayerTableSize> m_layerUse2{};
  int32_t m_nSelA = 0;
  int32_t m_nSelB = 0;
};
