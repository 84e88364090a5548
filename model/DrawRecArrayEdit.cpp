// Changing, selecting and finding the vertices of the graphic lines.
#include <algorithm>
#include <vector>

#include "core/Drc1.h"
#include "core/Geometry.h"
#include "core/Units.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"

namespace {

// A layer counts when its bit from LayerMaskBit is set in the mask; a mask of 0 passes no layer.
bool InMask(int layer, int32_t mask) { return (LayerMaskBit(layer) & mask) != 0; }

// The nearer end of the segment ending at vertex i to q: i - 1 only when strictly nearer.
int NearerEnd(const CDrawRecArray& lines, int i, CPoint q) {
  // i must be at least 1. On a tie vertex i wins, so a point halfway along resolves to the later
  // end.
  const CPoint a = lines.GetPoint(i - 1);
  const CPoint b = lines.GetPoint(i);
  return PointDistance(q.x, q.y, a.x, a.y) < PointDistance(q.x, q.y, b.x, b.y) ? i - 1 : i;
}

}  // namespace

// --- Adding and removing ---

void CDrawRecArray::AddPoint(int x, int y, int layer, int pen, int block) {
  // Inserting at the size appends. The current vertex and the selection counters are left as they
  // are.
  InsertPoint(GetSize(), x, y, layer, pen, block);
}

void CDrawRecArray::InsertPoint(int n, int x, int y, int layer, int pen, int block) {
  CDrawRec r;
  r.block = static_cast<uint16_t>(block);
  r.SetPen(pen);
  r.SetLayer(layer);
  r.x = x;
  r.y = y;
  // n is clamped: on a 10-vertex array, n = -3 inserts at the front and n = 100 appends.
  // m_nCurPoint is not shifted, so inserting at or before it makes it name the vertex before the
  // one it named.
  m_records.insert(m_records.begin() + std::clamp(n, 0, GetSize()), r);
}

void CDrawRecArray::StartPolyline(int x1, int y1, int x2, int y2, int layer, int pen, int block) {
  // Pen 0 makes the first vertex a move, so the new segment starts there and not at the previous
  // polyline's end.
  AddPoint(x1, y1, layer, 0, block);
  AddPoint(x2, y2, layer, pen, block);
  m_nCurPoint = GetSize() - 1;
}

bool CDrawRecArray::DeletePoint(int n) {
  if (!Valid(n)) return false;
  // Deselecting first keeps m_nSelB equal to the number of selected vertices once the record is
  // gone.
  SelectPoint(n, false);
  m_records.erase(m_records.begin() + n);
  // Nothing comes before the first vertex for it to draw from.
  if (n == 0 && !m_records.empty() && m_records[0].GetPen() > 0) m_records[0].SetPen(0);
  ClampCurPoint();
  return true;
}

void CDrawRecArray::DeleteSelected() {
  // From the last vertex down, as removing them one by one does, but the kept vertices are
  // collected once: `rev` holds them last first, so its back is the vertex just above n.
  const int n = GetSize();
  // The starts come from the untouched array. Removals go from the top down and only touch indexes
  // at or above i, so the starts below i stay right.
  std::vector<int> runStart(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    runStart[static_cast<size_t>(i)] = i == 0 || GetPen(i) <= 0 ? i : runStart[static_cast<size_t>(i) - 1];
  }
  std::vector<CDrawRec> rev;
  rev.reserve(static_cast<size_t>(n));
  int lead = 0;  // drawing vertices at the front of the kept part: they continue n's polyline
  int removedSelected = 0;
  bool removedFirst = false;
  // After this pass `lead` counts the kept drawing vertices just above i, which still belong to
  // i's polyline.
  for (int i = n - 1; i >= 0;) {
    const CDrawRec& r = m_records[static_cast<size_t>(i)];
    if (!r.IsSelected()) {
      rev.push_back(r);
      lead = r.GetPen() > 0 ? lead + 1 : 0;
      --i;
      continue;
    }
    // A selected vertex without pen goes on its own, with no length check.
    if (!r.HasPen()) {
      // Its drawing vertices now continue the polyline before it.
      ++removedSelected;
      removedFirst = i == 0;
      --i;
      continue;
    }
    const int s = runStart[static_cast<size_t>(i)];
    // Vertices s..i plus the kept ones above them: more than 2 means at least two stay. Example:
    // polyline 5..7 with nothing kept above and 7 selected gives 3, so only 7 goes. If 6 is also
    // selected, 6 - 5 + 1 + 0 = 2, so the whole polyline goes.
    if (i - s + 1 + lead > 2) {
      ++removedSelected;
      if (r.GetPen() == 0) {
        // lead is at least 2 here, so rev is not empty. Its back is the first kept drawing vertex,
        // and it becomes the move that starts what is left.
        rev.back().SetPen(0);
        lead = 0;
      }
      removedFirst = i == 0;
      --i;
    } else {
      // The whole polyline goes: the selected vertices of s..i are counted, and the kept vertices
      // above i are taken back out of rev.
      removedSelected += static_cast<int>(
          std::count_if(m_records.begin() + s, m_records.begin() + i + 1, [](const CDrawRec& v) { return v.IsSelected(); }));
      rev.resize(rev.size() - static_cast<size_t>(lead));
      lead = 0;
      removedFirst = s == 0;
      i = s - 1;
    }
  }
  // rev was filled last first, so reading it backwards restores drawing order.
  m_records.assign(rev.rbegin(), rev.rend());
  // The removed selected vertices are taken off the counter here, because they never went through
  // SelectPoint.
  m_nSelB -= removedSelected;
  if (removedFirst && !m_records.empty() && m_records[0].GetPen() > 0) m_records[0].SetPen(0);
  ClampCurPoint();
}

void CDrawRecArray::DeleteSegment(int n) {
  // Only a drawing vertex ends a segment.
  if (n < 1 || n >= GetSize() || GetPen(n) <= 0) return;
  const int s = GetRunStart(n);
  const int e = GetRunEnd(n);
  // A two-vertex polyline loses both vertices. n is removed first so that s, which is lower, keeps
  // its index.
  if (e - s <= 1) {
    DeletePoint(n);
    DeletePoint(s);
  } else if (n == s + 1) {
    // The first segment goes: the move is removed, and vertex n, now at s, becomes the new move.
    DeletePoint(s);
    SetPen(s, 0);
  } else if (n == e) {
    DeletePoint(e);
  } else {
    // A middle segment: making n a move splits the polyline. With s = 0, e = 4 and n = 2, the
    // pieces are 0..1 and 2..4.
    SetPen(n, 0);
  }
  ClampCurPoint();
}

void CDrawRecArray::CopySelected() {
  if (GetSelCount() < 1) return;
  // The scan stops at the old size, so the appended copies are never scanned or copied again.
  const int count = GetSize();
  auto append = [this](int src, bool asMove) {
    CDrawRec c = m_records[static_cast<size_t>(src)];
    c.flags = 0;
    c.block = 0;
    if (asMove) c.SetPen(0);
    m_records.push_back(c);
    // Each copy is selected through SelectPoint, which counts it in m_nSelB.
    SelectPoint(GetSize() - 1, true);
  };
  int i = 0;
  while (i < count) {
    if (!IsSelected(i)) {
      ++i;
      continue;
    }
    // Example: move 0, drawing 1..3, only 2 selected. This appends 1 as a move, then 2, then 3,
    // which copies the segments into and out of 2.
    if (GetPen(i) > 0 && i > 0) {
      // The copied stretch begins at the vertex before it.
      append(i - 1, true);
    } else {
      // A move starts the stretch itself; so does a vertex without pen, copied as it is.
      append(i, GetPen(i) > 0);
      ++i;
    }
    while (i < count && IsSelected(i) && GetPen(i) > 0) append(i++, false);
    // The segment out of the stretch into the first unselected drawing vertex.
    if (i < count && GetPen(i) > 0) append(i, false);
  }
  // Only the original vertices are deselected, so only the copies stay selected.
  for (int k = 0; k < count; ++k) SelectPoint(k, false);
}

// --- Selection ---

bool CDrawRecArray::SelectPoint(int n, bool on) {
  if (!Valid(n)) return false;
  CDrawRec& r = Rec(n);
  if (r.IsSelected() == on) return false;
  r.SetSelected(on);
  m_nSelB += on ? 1 : -1;
  return true;
}

int CDrawRecArray::SelectAll(bool on) {
  if (!m_records.empty()) {
    for (int i = 0; i < GetSize(); ++i) SelectPoint(i, on);
    // Switching off, or an empty array, also zeroes counter A.
    if (on) return GetSelCount();
  }
  m_nSelA = 0;
  m_nSelB = 0;
  return 0;
}

int CDrawRecArray::SelectRun(bool on) {
  if (m_records.empty()) return 0;
  // The current vertex is clamped before use, so an index outside the array still names the last
  // polyline.
  const int cur = std::clamp(m_nCurPoint, 0, GetSize() - 1);
  const int e = GetRunEnd(cur);
  int changed = 0;
  for (int i = GetRunStart(cur); i <= e; ++i) changed += SelectPoint(i, on) ? 1 : 0;
  return changed;
}

namespace {

// Mode bit 0x4 selects; otherwise bit 0x10 toggles.
void ApplyMode(CDrawRecArray& lines, int n, int mode) {
  // Bit 0x4 takes precedence. With neither bit set, nothing changes, yet the callers still report
  // a hit.
  if (mode & 0x4) {
    lines.SelectPoint(n, true);
  } else if (mode & 0x10) {
    lines.SelectPoint(n, !lines.IsSelected(n));
  }
}

}  // namespace

bool CDrawRecArray::SelectRunsInRect(const CRect& rect, int mode, int32_t layerMask) {
  bool hit = false;
  for (int f = GetSize() - 1; f >= 1;) {
    const CPoint a = GetPoint(f - 1);
    const CPoint b = GetPoint(f);
    if (GetPen(f) > 0 && InMask(GetLayer(f), layerMask) && SegmentCrossesRect(rect, a.x, a.y, b.x, b.y)) {
      const int s = GetRunStart(f);
      for (int k = GetRunEnd(f); k >= s; --k) ApplyMode(*this, k, mode);
      hit = true;
      // Jumping below the polyline's start applies the mode once per polyline. A toggle mode would
      // otherwise flip it back when a second segment also crosses.
      f = s - 1;
    } else {
      --f;
    }
  }
  return hit;
}

bool CDrawRecArray::SelectPointsInRect(const CRect& rect, int mode, int32_t layerMask) {
  bool hit = false;
  for (int i = 0; i < GetSize(); ++i) {
    if (InMask(GetLayer(i), layerMask) && rect.PtInRect(GetPoint(i))) {
      ApplyMode(*this, i, mode);
      hit = true;
    }
  }
  return hit;
}

// --- Hit tests ---

int CDrawRecArray::HitTest(CPoint& point, int mode, int32_t layerMask) {
  CDrc1 probe;
  // The probe is a zero-length segment at the point with half-width kHitHalfWidth. It is tested
  // against each segment widened by half its pen.
  probe.SetSegment(point.x, point.y, point.x, point.y, kHitHalfWidth);
  int hit = -1;
  for (int i = 1; i < GetSize(); ++i) {
    if (GetPen(i) <= 0 || !InMask(GetLayer(i), layerMask)) continue;
    const CPoint a = GetPoint(i - 1);
    const CPoint b = GetPoint(i);
    if (probe.TouchesTrack(a.x, a.y, b.x, b.y, static_cast<int>(GetPenWidth(GetPen(i)) / 2))) {
      hit = i;
      break;
    }
  }
  if (hit < 0) return -1;
  const CPoint a = GetPoint(hit - 1);
  const CPoint b = GetPoint(hit);
  CPoint q;
  // q is the foot of the point on the hit segment. A new vertex goes there.
  CDrc1::PointToSegment(a.x, a.y, b.x, b.y, point.x, point.y, &q);
  // After an insert the new vertex sits at index hit and the old end moves to hit + 1, so hit
  // names the new vertex.
  if (!InsertPointOnSegment(hit, q.x, q.y)) hit = NearerEnd(*this, hit, q);
  ApplyMode(*this, hit, mode);
  point = GetPoint(hit);
  return hit;
}

int CDrawRecArray::FindSegment(int x, int y, int layer) const {
  CDrc1 probe;
  probe.SetPoint(x, y);
  for (int i = 1; i < GetSize(); ++i) {
    if (GetPen(i) <= 0 || GetLayer(i) != layer) continue;
    const CPoint a = GetPoint(i - 1);
    const CPoint b = GetPoint(i);
    // Only the pen's half-width widens the segment here; the probe is a bare point.
    if (probe.TouchesTrack(a.x, a.y, b.x, b.y, static_cast<int>(GetPenWidth(GetPen(i)) / 2))) return i;
  }
  return -1;
}

int CDrawRecArray::FindNearestPoint(CPoint point, int layer) const {
  const int i = FindSegment(point.x, point.y, layer);
  if (i < 0) return -1;
  const CPoint a = GetPoint(i - 1);
  const CPoint b = GetPoint(i);
  CPoint q;
  CDrc1::PointToSegment(a.x, a.y, b.x, b.y, point.x, point.y, &q);
  return NearerEnd(*this, i, q);
}

bool CDrawRecArray::InsertPointOnSegment(int n, int x, int y) {
  if (n < 1 || n >= GetSize() || GetPen(n) <= 0) return false;
  const CPoint a = GetPoint(n - 1);
  const CPoint b = GetPoint(n);
  const int len = PointDistance(a.x, a.y, b.x, b.y);
  // len is in units of 0.00001 mm (127000 units are 1.27 mm).
  if (!(UnitsToMm(len) > 1)) return false;
  // Example: a 2 mm segment (200000 units) gives d = 50000, so a point 0.4 mm from an end is
  // refused. From a 5.08 mm segment upward, d stays at 127000.
  const int d = std::min(len / 4, 127000);
  if (PointDistance(x, y, a.x, a.y) < d || PointDistance(x, y, b.x, b.y) < d) return false;
  // The new vertex copies n's pen, layer and block, and n moves up one keeping its pen, so both
  // halves are drawn alike.
  InsertPoint(n, x, y, GetLayer(n), GetPen(n), GetBlock(n));
  return true;
}

// --- Transforms ---

void CDrawRecArray::MoveAll(int dx, int dy) {
  for (CDrawRec& r : m_records) {
    // The sum is formed in 64 bits before ClampToInt32, so a large offset cannot wrap around.
    r.x = ClampToInt32(static_cast<int64_t>(r.x) + dx);
    r.y = ClampToInt32(static_cast<int64_t>(r.y) + dy);
  }
}

void CDrawRecArray::MoveSelected(int dx, int dy) {
  for (CDrawRec& r : m_records) {
    if (!r.IsSelected()) continue;
    r.x = ClampToInt32(static_cast<int64_t>(r.x) + dx);
    r.y = ClampToInt32(static_cast<int64_t>(r.y) + dy);
  }
}

void CDrawRecArray::MirrorAll(int axis) {
  for (CDrawRec& r : m_records) {
    r.x = ClampToInt32(static_cast<int64_t>(axis) - r.x);
    // Vertices without pen keep their layer.
    if (r.HasPen()) r.SetLayer(LayerMirrorMap[static_cast<size_t>(r.GetLayer())]);
  }
}

void CDrawRecArray::RotateBoard90(int axis) {
  for (CDrawRec& r : m_records) {
    const int x = r.x;
    r.x = r.y;
    // Example: with axis 1000, (200, 300) becomes (300, 800).
    r.y = ClampToInt32(static_cast<int64_t>(axis) - x);
  }
}

void CDrawRecArray::RotateSelectedAbout(int cx, int cy, int angle) {
  for (CDrawRec& r : m_records) {
    if (!r.IsSelected()) continue;
    // The vertex is translated to the centre, rotated, and translated back.
    const CPoint p = RotatePoint(ClampToInt32(static_cast<int64_t>(r.x) - cx), ClampToInt32(static_cast<int64_t>(r.y) - cy), angle);
    r.x = ClampToInt32(static_cast<int64_t>(p.x) + cx);
    r.y = ClampToInt32(static_cast<int64_t>(p.y) + cy);
  }
}

void CDrawRecArray::SetLayerSelected(int layer) {
  for (CDrawRec& r : m_records) {
    if (r.IsSelected() && r.HasPen()) r.SetLayer(layer);
  }
}

// --- Template import ---

int64_t CDrawRecArray::PenKey(int n) const {
  const int pen = GetPen(n);
  // Moves and vertices without pen keep their number. Drawing pens become their width plus 1, so
  // pens numbered differently but with the same width compare equal, and a width-0 drawing pen
  // (key 1) still differs from a move (key 0).
  return pen <= 0 ? pen : static_cast<int64_t>(GetPenWidth(pen)) + 1;
}

bool CDrawRecArray::HasRun(const CDrawRecArray& other, int a) const {
  if (a < 0 || a >= other.GetSize()) return false;
  const CPoint startPoint = other.GetPoint(a);
  const int64_t startKey = other.PenKey(a);
  const int span = other.GetRunEnd(a) - other.GetRunStart(a);
  for (int i = 0; i < GetSize() - 1; ++i) {
    // A candidate must share the start point, the pen key and the polyline length. It is then
    // compared vertex by vertex from i to its polyline's end against other from a.
    if (GetPoint(i) != startPoint || PenKey(i) != startKey || GetRunEnd(i) - GetRunStart(i) != span) continue;
    const int end = GetRunEnd(i);
    int k = 1;
    for (; i + k <= end; ++k) {
      if (a + k >= other.GetSize() || GetPoint(i + k) != other.GetPoint(a + k) || PenKey(i + k) != other.PenKey(a + k)) {
        break;
      }
    }
    if (i + k > end) return true;
    i += k;  // go on after the vertex that differed
  }
  return false;
}
