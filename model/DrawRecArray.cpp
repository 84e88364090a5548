/*
 * Holds the graphic lines as one vertex array in which a vertex with pen 0 starts a polyline and
 * each following vertex with a pen above 0 draws a segment from the vertex before it. Loading
 * reads everything into locals and repairs out-of-range layers and pens. It then tidies the pen
 * table (OptimizePens), rounds the widths and drops or simplifies polylines (OptimizeDrawing).
 * m_nSelB counts selected vertices and is kept in step wherever vertices are added or removed, and
 * m_nCurPoint is clamped after any shrink. Drawing takes two passes: DrawLayer draws the
 * unselected segments of one layer, and DrawSelected draws the segments with a selected end in
 * highlight colours.
 */
#include "model/DrawRecArray.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/BoardLayers.h"
#include "core/DesignVersions.h"
#include "core/Geometry.h"
#include "core/ScreenMap.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/DrawPause.h"

namespace {

constexpr int kUnitMm = 1;

void Message(const std::string& text) {
  // A warning box titled with the application name, with only an OK button.
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

// Widths are kept to 0.001 mm: through the millimetre text and back, as the pens dialog shows them.
uint32_t RoundedWidth(uint32_t width) {
  // A width goes out as millimetre text and is parsed back, so a stored width is exactly what the
  // pens dialog would read back from its own display.
  return static_cast<uint32_t>(ParseLength(kUnitMm, FormatLength(kUnitMm, static_cast<int>(width))));
}

// The common layer and the copper layers carry no graphic lines.
bool OnCopperLayer(const CDrawRec& r) {
  const int layer = r.GetLayer();
  // Only vertices that have a pen can match: GetLayer gives -1 for a vertex without one.
  return layer == 0 || IsCopperLayer(layer);
}

// One pass after another over one polyline (move first), each dropping repeated points and
// straight-line points between segments of the same pen, until a pass drops nothing. Each pass
// streams the vertices once; the result is what removing them one by one in place gives. An
// empty result means the polyline shrank to a single point and goes whole.
void SimplifyRun(std::vector<CDrawRec>& poly) {
  std::vector<CDrawRec> out;
  for (;;) {
    out.clear();
    out.reserve(poly.size());
    // poly must not be empty: its first vertex, the move, is always kept as the anchor.
    out.push_back(poly[0]);
    size_t removed = 0;
    size_t i = 1;
    const size_t n = poly.size();
    while (i < n) {
      // Points equal to the last kept point are dropped, including any number in a row.
      while (i < n && poly[i].GetPoint() == out.back().GetPoint()) {
        ++i;
        ++removed;
      }
      while (i + 1 < n) {
        const CDrawRec& a = out.back();
        const CDrawRec& b = poly[i];
        const CDrawRec& c = poly[i + 1];
        // b is dropped while a-b and b-c give the same PointAngle1000 value and b and c share a
        // pen. Example: (0,0) move, (10,0), (20,0), (20,10) drops (10,0) in the first pass and
        // drops nothing in the second.
        if (PointAngle1000(a.x, a.y, b.x, b.y) != PointAngle1000(b.x, b.y, c.x, c.y)) break;
        // A change of pen at b keeps b even on a straight line, so each width keeps its own
        // stretch.
        if (b.GetPen() != c.GetPen()) break;
        ++i;
        ++removed;
      }
      if (i < n) out.push_back(poly[i++]);
    }
    poly.swap(out);
    // Only the move is left, so the polyline draws nothing and is removed entirely.
    if (poly.size() == 1) {
      poly.clear();
      return;
    }
    if (removed == 0) return;
  }
}

int CountSelected(const CDrawRec* first, const CDrawRec* last) {
  return static_cast<int>(std::count_if(first, last, [](const CDrawRec& r) { return r.IsSelected(); }));
}

// A segment is skipped only when both ends lie beyond the same side of the clip rectangle.
bool OutsideClip(CPoint a, CPoint b, const CRect& clip) {
  // This is a cheap test: a segment that crosses no part of the clip but is not fully beyond one
  // side is still drawn.
  return (a.x < clip.left && b.x < clip.left) || (a.x > clip.right && b.x > clip.right) ||
         (a.y < clip.top && b.y < clip.top) || (a.y > clip.bottom && b.y > clip.bottom);
}

}  // namespace

// Entry 0 is the move pen with width 0, and six drawing widths follow it.
CDrawRecArray::CDrawRecArray() : m_pens{0, 10000, 12000, 15000, 18000, 20000, 30000} {}

CDrawRecArray::CDrawRecArray(const CDrawRecArray& other)
    : m_pDoc(other.m_pDoc),
      m_records(other.m_records),
      m_pens(other.m_pens),
      m_nCurPoint(other.m_nCurPoint),
      m_nMode(other.m_nMode),
      m_nCurPen(other.m_nCurPen),
      m_layerUse(other.m_layerUse),
      m_layerUse2(other.m_layerUse2),
      m_nSelA(other.m_nSelA),
      m_nSelB(other.m_nSelB) {
  // The copy takes all state from other and then has SelectAll(false) applied to it.
  SelectAll(false);
}

CDrawRecArray& CDrawRecArray::operator=(const CDrawRecArray& other) {
  if (this != &other) {
    CDrawRecArray copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CDrawRecArray::Serialize(Archive& ar, int32_t version, bool shiftHeld) {
  if (ar.IsStoring()) {
    // The field order here must match the read order below: current point, mode, the two counters,
    // the vertex count, the vertices, the current pen, then the pen table.
    ar.WriteInt32(m_nCurPoint);
    ar.WriteInt32(m_nMode);
    ar.WriteInt32(m_nSelA);
    ar.WriteInt32(m_nSelB);
    ar.WriteInt32(static_cast<int32_t>(m_records.size()));
    uint8_t bytes[CDrawRec::kSize];
    for (const CDrawRec& r : m_records) {
      r.Write(bytes);
      ar.WriteBytes(bytes, sizeof bytes);
    }
    ar.WriteInt32(m_nCurPen);
    // The file gets the rounded widths; the design in memory stays as it is.
    ar.WriteCount(static_cast<uint32_t>(m_pens.size()));
    for (uint32_t w : m_pens) ar.WriteUInt32(RoundedWidth(w));
    return;
  }

  // Everything is read into locals first, so a broken body leaves this array as it was.
  const int32_t curPoint = ar.ReadInt32();
  const int32_t mode = ar.ReadInt32();
  const int32_t selA = ar.ReadInt32();
  ar.ReadInt32();  // counter B is recounted from the records
  const int32_t count = ar.ReadInt32();
  // The division keeps count * kSize from overflowing. A count larger than the bytes left can hold
  // is reported through ar.Fail before the vector is sized.
  if (count < 0 || static_cast<uint64_t>(count) > ar.Remaining() / CDrawRec::kSize) {
    ar.Fail(StrFormat("the drawing claims %d vertices of %zu bytes; %zu bytes are left", count, CDrawRec::kSize,
                      ar.Remaining()));
  }
  std::vector<CDrawRec> records(static_cast<size_t>(count));
  uint8_t bytes[CDrawRec::kSize];
  for (CDrawRec& r : records) {
    ar.ReadBytes(bytes, sizeof bytes);
    r.Read(bytes);
  }
  const int32_t curPen = ar.ReadInt32();
  std::vector<uint32_t> pens;
  // Design files from kDesignVersionUnits on store 32-bit widths; older ones store 16-bit widths
  // in the old unit.
  if (version >= kDesignVersionUnits) {
    pens.resize(ar.ReadCount(4));
    for (uint32_t& w : pens) w = ar.ReadUInt32();
  } else {
    pens.resize(ar.ReadCount(2));
    for (uint32_t& w : pens) w = ar.ReadUInt16();
  }

  // Layers and pens index per-layer tables and the pen table: repair what points past them.
  const int penCount = static_cast<int>(pens.size());
  int badLayers = 0, badPens = 0;
  for (CDrawRec& r : records) {
    if (!r.HasPen()) continue;
    // The raw 5-bit field is checked because SetLayer would already clamp it. Only the value 31
    // can exceed kMaxLayer.
    if (((r.attr & CDrawRec::kLayerMask) >> 4) > CDrawRec::kMaxLayer) {
      r.SetLayer(CDrawRec::kMaxLayer);
      ++badLayers;
    }
    // A pen at or past the table size would index past m_pens, so it is set to 1. Example: a table
    // of 3 entries and a vertex with pen 5 gives pen 1.
    if (r.GetPen() > 0 && r.GetPen() >= penCount) {
      r.SetPen(1);
      ++badPens;
    }
  }
  if (badPens > 0) {
    // Pen 1 must exist once some vertex was set to it: an empty table becomes {0, kReadMinPen},
    // and a one-entry table gets kReadMinPen appended.
    if (pens.empty()) pens.push_back(0);
    if (pens.size() < 2) pens.push_back(kReadMinPen);
  }

  m_records = std::move(records);
  m_pens = std::move(pens);
  m_nCurPoint = curPoint;
  m_nMode = mode;
  m_nCurPen = curPen;
  m_nSelA = selA;
  // The selected count is rebuilt from the records, not taken from the file.
  m_nSelB = CountSelected(m_records.data(), m_records.data() + m_records.size());

  std::string repairs;
  if (badLayers > 0) {
    repairs += StrFormat("\n%d vertices on a layer above %d were moved to layer %d.", badLayers, CDrawRec::kMaxLayer,
                         CDrawRec::kMaxLayer);
  }
  if (badPens > 0) {
    repairs += StrFormat("\n%d vertices with a pen past the pen table of %d entries now use pen 1.", badPens, penCount);
  }
  if (!repairs.empty()) Message("The graphic lines of this design were damaged and have been repaired:" + repairs);

  // The pen table is made unique and sorted before the drawing is tidied.
  OptimizePens();
  // Old widths are still in the old unit here; ConvertOldUnits rounds them once they are units.
  if (version >= kDesignVersionUnits) RoundPenWidths();
  OptimizeDrawing(shiftHeld);
  ClampCurPoint();
}

void CDrawRecArray::ConvertOldUnits() {
  for (CDrawRec& r : m_records) {
    r.x = OldCoordToUnits(r.x);
    r.y = OldCoordToUnits(r.y);
  }
  for (uint32_t& w : m_pens) w = static_cast<uint32_t>(OldCoordToUnits(static_cast<int>(w)));
  // Rounding runs after conversion so the converted widths land on the 0.001 mm grid.
  RoundPenWidths();
}

void CDrawRecArray::RoundPenWidths() {
  for (uint32_t& w : m_pens) w = RoundedWidth(w);
}

void CDrawRecArray::ClampCurPoint() {
  // On an empty array the first step gives -1 and the second gives 0, so m_nCurPoint is never
  // negative.
  if (m_nCurPoint > GetSize() - 1) m_nCurPoint = GetSize() - 1;
  if (m_nCurPoint < 0) m_nCurPoint = 0;
}

void CDrawRecArray::AddRecord(const CDrawRec& rec) {
  m_records.push_back(rec);
  CDrawRec& r = m_records.back();
  // A raw layer of 31 is stored as 30, the same repair that loading applies.
  if (r.HasPen() && ((r.attr & CDrawRec::kLayerMask) >> 4) > CDrawRec::kMaxLayer) r.SetLayer(CDrawRec::kMaxLayer);
  // Keeps m_nSelB equal to the number of selected vertices.
  if (r.IsSelected()) ++m_nSelB;
}

// --- Clean-up ---

void CDrawRecArray::OptimizeDrawing(bool shiftHeld) {
  if (m_records.empty()) return;
  const size_t n = m_records.size();
  int removedSelected = 0;

  // The drawing starts with a move on a layer that may carry lines.
  size_t first = 0;
  while (first < n && (m_records[first].GetPen() > 0 || OnCopperLayer(m_records[first]))) ++first;
  bool removedAny = first > 0;
  removedSelected += CountSelected(m_records.data(), m_records.data() + first);

  std::vector<CDrawRec> kept;
  kept.reserve(n - first);
  int copperPoints = 0;
  for (size_t i = first; i < n; ++i) {
    if (OnCopperLayer(m_records[i])) {
      ++copperPoints;
      // Selected vertices that are removed are counted so m_nSelB can be reduced once at the end.
      if (m_records[i].IsSelected()) ++removedSelected;
    } else {
      kept.push_back(m_records[i]);
    }
  }
  if (copperPoints > 0) {
    removedAny = true;
    // The message reports only the number of copper or common-layer vertices dropped after the
    // leading run.
    Shell::Get().MessageBox(StrFormat(LoadResString(kIdsPointsRemoved).c_str(), copperPoints),
                            LoadResString(kIdsAppTitle), MB_OK);
  }

  // Polyline by polyline: single vertices go, the others are simplified.
  std::vector<CDrawRec> out;
  out.reserve(kept.size());
  std::vector<CDrawRec> poly;
  bool ranRun = false;
  for (size_t s = 0; s < kept.size();) {
    size_t e = s;
    while (e + 1 < kept.size() && kept[e + 1].GetPen() > 0) ++e;
    const CDrawRec* begin = kept.data() + s;
    const CDrawRec* end = kept.data() + e + 1;
    // A run of a single vertex is a move with nothing drawn from it, so it goes.
    if (e == s) {
      removedAny = true;
      removedSelected += CountSelected(begin, end);
    } else if (shiftHeld) {
      out.insert(out.end(), begin, end);
    } else {
      ranRun = true;
      poly.assign(begin, end);
      SimplifyRun(poly);
      if (poly.size() != e - s + 1) {
        removedAny = true;
        // The selected vertices that SimplifyRun dropped are the run's count before minus its
        // count after.
        removedSelected += CountSelected(begin, end) - CountSelected(poly.data(), poly.data() + poly.size());
      }
      out.insert(out.end(), poly.begin(), poly.end());
    }
    s = e + 1;
  }
  m_records = std::move(out);
  m_nSelB -= removedSelected;
  // Clamping is needed whenever vertices may have been removed, since m_nCurPoint may now point
  // past the end.
  if (removedAny || ranRun) ClampCurPoint();
}

int CDrawRecArray::OptimizeRun(int n, bool shiftHeld) {
  if (m_records.empty()) return -1;
  n = std::clamp(n, 0, GetSize() - 1);
  const int s = GetRunStart(n);
  const int e = GetRunEnd(n);
  // With Shift held the run is left as it is and its current last index is returned.
  if (shiftHeld) return e;

  std::vector<CDrawRec> poly(m_records.begin() + s, m_records.begin() + e + 1);
  SimplifyRun(poly);
  const int kept = static_cast<int>(poly.size());
  if (kept != e - s + 1) {
    m_nSelB -= CountSelected(m_records.data() + s, m_records.data() + e + 1) -
               CountSelected(poly.data(), poly.data() + poly.size());
    std::copy(poly.begin(), poly.end(), m_records.begin() + s);
    // The simplified run overwrites the front of the old range and the tail is erased. Example:
    // run 5..9 kept as 3 vertices fills 5..7, erases the old 8..9 and returns 7.
    m_records.erase(m_records.begin() + s + kept, m_records.begin() + e + 1);
  }
  ClampCurPoint();
  // When SimplifyRun emptied the run, the whole run is erased and s - 1 is returned.
  return s + kept - 1;
}

// --- Polylines ---

int CDrawRecArray::GetRunStart(int n) const {
  if (n > GetSize() - 1) n = GetSize() - 1;
  // An empty array also ends here, since n becomes -1.
  if (n < 1) return 0;
  while (n > 0 && GetPen(n) > 0) --n;
  return n;
}

int CDrawRecArray::GetRunEnd(int n) const {
  if (m_records.empty()) return -1;
  // An index at or past the last vertex is returned unchanged, without being clamped.
  if (n >= GetSize() - 1) return n;
  if (n < 0) n = 0;
  while (n + 1 < GetSize() && GetPen(n + 1) > 0) ++n;
  return n;
}

// --- Layer use ---

void CDrawRecArray::CountLayerUse() {
  m_layerUse.fill(0);
  // m_layerUse2 is only zeroed here. The count below ignores vertices without a pen, because their
  // layer is -1.
  m_layerUse2.fill(0);
  for (const CDrawRec& r : m_records) {
    const int layer = r.GetLayer();
    if (layer >= 0 && layer < kLayerTableSize) ++m_layerUse[static_cast<size_t>(layer)];
  }
}

int CDrawRecArray::GetLayerUse(int layer) const {
  return layer >= 0 && layer < kLayerTableSize ? m_layerUse[static_cast<size_t>(layer)] : 0;
}

int CDrawRecArray::GetLayerUse2(int layer) const {
  return layer >= 0 && layer < kLayerTableSize ? m_layerUse2[static_cast<size_t>(layer)] : 0;
}

// --- Pen table ---

uint32_t CDrawRecArray::GetPenWidth(int pen) const {
  // Out-of-range pens read as width 0, the same as the move pen.
  return pen >= 0 && pen < GetPenCount() ? m_pens[static_cast<size_t>(pen)] : 0;
}

int CDrawRecArray::FindPenWidth(uint32_t width) const {
  const auto it = std::find(m_pens.begin(), m_pens.end(), width);
  return it == m_pens.end() ? -1 : static_cast<int>(it - m_pens.begin());
}

int CDrawRecArray::AddPenWidth(uint32_t width) {
  const int pen = FindPenWidth(width);
  // An existing equal width is reused. If it sits past index 15, no vertex could store it, so the
  // call fails.
  if (pen >= 0) return pen <= CDrawRec::kMaxPen ? pen : -1;
  // The table is full at 16 entries, which are indexes 0..15, the most the 4-bit pen field can
  // reach.
  if (GetPenCount() > CDrawRec::kMaxPen) return -1;
  m_pens.push_back(width);
  return GetPenCount() - 1;
}

void CDrawRecArray::SayPenTableFull(uint32_t width) {
  Shell::Get().MessageBox(StrFormat("The pen table of the graphic lines is full: a line can use at most %d widths. "
                                    "The width %s was not added.",
                                    CDrawRec::kMaxPen, FormatLength(1, static_cast<int>(width)).c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

int CDrawRecArray::CountPenUse(int pen) const {
  // Pen -1 counts the vertices that have no pen.
  return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                        [pen](const CDrawRec& r) { return r.GetPen() == pen; }));
}

void CDrawRecArray::OptimizePens() { RemapPens(-1, kReadMinPen, true); }

void CDrawRecArray::DeletePen(int pen) { RemapPens(pen, kDeleteMinPen, false); }

void CDrawRecArray::RemapPens(int dropped, uint32_t minWidth, bool raiseCurPen) {
  const int m = GetPenCount();
  // Entry 0 stays the move pen whatever the old table held there; the others unique, ascending.
  std::vector<uint32_t> table;
  // At least one slot is reserved, because the move entry is inserted even when the old table was
  // empty.
  table.reserve(static_cast<size_t>(std::max(m, 1)));
  for (int j = 1; j < m; ++j) {
    if (j != dropped) table.push_back(m_pens[static_cast<size_t>(j)]);
  }
  std::sort(table.begin(), table.end());
  table.erase(std::unique(table.begin(), table.end()), table.end());
  table.insert(table.begin(), 0);

  // A dropped pen finds an equal width left by another entry, or becomes a move.
  std::vector<int> newIndex(static_cast<size_t>(std::max(m, 1)), 0);
  for (int j = 1; j < m; ++j) {
    // Searches from index 1, so a drawing width never maps onto the move entry. Example: {0,
    // 20000, 10000, 20000} becomes {0, 10000, 20000}, mapping 1→2, 2→1 and 3→2.
    const auto it = std::lower_bound(table.begin() + 1, table.end(), m_pens[static_cast<size_t>(j)]);
    // Old pens with no equal width in the new table, which can only be the dropped one, map to 0
    // and their vertices become moves.
    if (it != table.end() && *it == m_pens[static_cast<size_t>(j)]) newIndex[static_cast<size_t>(j)] = static_cast<int>(it - table.begin());
  }
  for (CDrawRec& r : m_records) {
    const int p = r.GetPen();
    if (p <= 0) continue;
    // A pen past the table (never read from a file) takes the first drawing pen.
    r.SetPen(p < m ? newIndex[static_cast<size_t>(p)] : 1);
  }
  m_pens = std::move(table);
  // At least one drawing pen is always present after a remap.
  if (m_pens.size() < 2) m_pens.push_back(minWidth);
  if (m_nCurPen > GetPenCount() - 1) m_nCurPen = GetPenCount() - 1;
  // Only loading raises the current pen off the move pen; deleting a pen may leave it at 0.
  if (raiseCurPen && m_nCurPen < 1) m_nCurPen = 1;
}

bool CDrawRecArray::SetPenWidthSelected(uint32_t width) {
  const int pen = AddPenWidth(width);
  // Returns false, changing nothing, when the width needs a new entry and the table is full.
  if (pen < 0) return false;
  for (CDrawRec& r : m_records) {
    // Selected moves keep pen 0 so that they still start their polylines.
    if (r.IsSelected() && r.GetPen() > 0) r.SetPen(pen);
  }
  return true;
}

void CDrawRecArray::SetRunPen(int pen) {
  if (m_records.empty()) return;
  const int cur = std::clamp(m_nCurPoint, 0, GetSize() - 1);
  const int e = GetRunEnd(cur);
  // Starts after the run's first vertex so that the move keeps pen 0.
  for (int i = GetRunStart(cur) + 1; i <= e; ++i) SetPen(i, pen);
}

void CDrawRecArray::SetRunLayer(int layer) {
  if (m_records.empty()) return;
  const int cur = std::clamp(m_nCurPoint, 0, GetSize() - 1);
  const int e = GetRunEnd(cur);
  // Unlike SetRunPen, the first vertex is included, so the whole polyline moves to the layer.
  for (int i = GetRunStart(cur); i <= e; ++i) SetLayer(i, layer);
}

// --- Drawing ---

void CDrawRecArray::DrawLayer(DrawContext& dc, int layer, const CRect& clip) const {
  if (GetSize() < 2 || !m_pDoc) return;
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  const COLORREF color = m_pDoc->GetLayerColor(0, layer);
  // The pen is reselected only when a segment's width differs from the last one used.
  uint32_t width = GetPenWidth(0);
  const DcPen old = dc.SelectPen({PS_SOLID, map.Length(width), color});
  CPoint prev = m_records[0].GetPoint();
  const int n = GetSize();
  for (int i = 0; i < n; ++i) {
    const CDrawRec& r = m_records[static_cast<size_t>(i)];
    if (!r.HasPen()) {
      // It starts a polyline whatever layer it is drawn for: nothing runs into it.
      prev = r.GetPoint();
      continue;
    }
    // Vertices on other layers are skipped here without updating prev.
    if (r.GetLayer() != layer) continue;
    if (!r.IsSelected()) {
      const int pen = r.GetPen();
      if (pen > 0 && !OutsideClip(prev, r.GetPoint(), clip)) {
        const uint32_t w = GetPenWidth(pen);
        if (w != width) {
          width = w;
          dc.SelectPen({PS_SOLID, map.Length(width), color});
        }
        dc.MoveTo(map.ToScreen(prev));
        dc.LineTo(map.ToScreen(r.GetPoint()));
        BetweenObjects(dc);
      }
    } else if (i + 1 < n && (r.GetPen() == 0 || !m_records[static_cast<size_t>(i) + 1].IsSelected())) {
      // The segment into the next vertex has a selected end: the highlight pass draws it.
      ++i;
    }
    // After a skip, prev becomes the skipped vertex, so the segment after it starts from the right
    // place.
    prev = m_records[static_cast<size_t>(i)].GetPoint();
  }
  dc.SelectPen(old);
}

void CDrawRecArray::DrawSelected(DrawContext& dc, const CRect& clip) const {
  if (GetSelCount() < 1 || !m_pDoc) return;
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  int penLayer = 1;
  uint32_t width = GetPenWidth(1);
  // Colour set 1 is the highlight colour. The pen is cached by layer and width and rebuilt only
  // when either one changes.
  const DcPen old = dc.SelectPen({PS_SOLID, map.Length(width), m_pDoc->GetLayerColor(1, penLayer)});
  auto use = [&](int layer, uint32_t w) {
    if (layer == penLayer && w == width) return;
    penLayer = layer;
    width = w;
    dc.SelectPen({PS_SOLID, map.Length(width), m_pDoc->GetLayerColor(1, penLayer)});
  };
  auto segment = [&](const CDrawRec& a, const CDrawRec& b) {
    if (OutsideClip(a.GetPoint(), b.GetPoint(), clip)) return;
    dc.MoveTo(map.ToScreen(a.GetPoint()));
    dc.LineTo(map.ToScreen(b.GetPoint()));
  };
  const int n = GetSize();
  for (int i = 0; i < n; ++i) {
    const CDrawRec& r = m_records[static_cast<size_t>(i)];
    // Unselected vertices, vertices without a pen (layer -1) and vertices on layer 0 are not
    // highlighted.
    if (!r.IsSelected() || r.GetLayer() <= 0) continue;
    const CDrawRec* next = i + 1 < n ? &m_records[static_cast<size_t>(i) + 1] : nullptr;
    // The next vertex draws a segment from this one only when it is a drawing vertex.
    const bool nextFollows = next && !next->IsSelected() && next->GetPen() > 0;
    if (r.GetPen() <= 0) {
      if (nextFollows) {
        // A selected move takes the next vertex's pen width, because that segment is drawn with
        // the next vertex's pen.
        use(r.GetLayer(), GetPenWidth(next->GetPen()));
        segment(r, *next);
      }
      continue;
    }
    use(r.GetLayer(), GetPenWidth(r.GetPen()));
    // The incoming segment is drawn from the previous vertex whether or not that vertex is
    // selected.
    if (i > 0) segment(m_records[static_cast<size_t>(i) - 1], r);
    if (nextFollows) {
      segment(r, *next);
      // The unselected next vertex has no segment of its own to highlight, so it is passed over.
      ++i;
    }
  }
  dc.SelectPen(old);
}
