// Edits of a net's copper as a whole: selections of tracks, deleting, copying, changing layers and
// pens of tracks, removing the autorouter's copper, and moving, mirroring and turning copper.
#include <algorithm>
#include <limits>

#include "core/Geometry.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"

namespace {

// Half-side of SelectPointsNear's square: 5 mil each way, so the square is 10 mil across.
constexpr int kNearSquare = InchToUnits(0.005);    // 5 mil
// Half-side for UnRouteTrackNear: a segment must cross the 1 mm square around the given point.
constexpr int kUnRouteSquare = MmToUnits(0.5);

CRect SquareAround(int x, int y, int halfSide) {
  // Each edge is clamped to the int range, so a square near a limit shrinks instead of wrapping.
  return CRect(ClampToInt32(static_cast<int64_t>(x) - halfSide), ClampToInt32(static_cast<int64_t>(y) - halfSide),
               ClampToInt32(static_cast<int64_t>(x) + halfSide), ClampToInt32(static_cast<int64_t>(y) + halfSide));
}

int NormalAngle(int64_t angle) {
  // Angles are in thousandths of a degree. % keeps the sign of a negative angle, so it is lifted
  // into range: -90000 gives 270000, and 450000 gives 90000.
  int64_t a = angle % 360000;
  if (a < 0) a += 360000;
  return static_cast<int>(a);
}

}  // namespace

// --- Selection ---

int CNet::SelectTrackAtCursor(bool on) {
  if (m_points.empty()) return 0;
  // A cursor out of range is clamped, so the first or last point's track is used. The count holds
  // only points whose state changed.
  const int cursor = std::clamp(m_cursor, 0, GetPointCount() - 1);
  int changed = 0;
  for (int k = GetTrackStart(cursor); k <= GetTrackEnd(cursor); ++k) {
    if (SelectPoint(k, on)) ++changed;
  }
  return changed;
}

void CNet::SelectPointsNear(int x, int y, bool on) {
  const CRect square = SquareAround(x, y, kNearSquare);
  for (int i = 0; i < GetPointCount(); ++i) {
    if (square.PtInRect(GetPointPos(i))) SelectPoint(i, on);
  }
}

void CNet::SelectPointsAtComponent(int component, bool on) {
  for (const CmpPadRec& pin : m_pins) {
    // Each pin of the component selects whatever lies on it, track ends and pad points alike.
    if (pin.component == component) SelectPointsNear(pin.x, pin.y, on);
  }
}

// --- Deleting ---

void CNet::DeleteSegment(int i) {
  // i must end a segment (pen 1 or more); the segment runs from i - 1 to i.
  if (i < 0 || i >= GetPointCount() || GetPointPen(i) < 1) return;
  const int first = GetTrackStart(i);
  const int last = GetTrackEnd(i);
  // For a track 10..14: a two-point track loses both points. Segment 11 loses point 10, and old 11
  // becomes the start. Segment 14 loses point 14. Segment 12 gets pen 0, splitting the track into
  // 10..11 and 12..14.
  if (last - first == 1) {
    DeletePoint(last);
    DeletePoint(first);
  } else if (i == first + 1) {
    DeletePoint(first);
    SetPointPen(first, 0);
  } else if (i == last) {
    DeletePoint(i);
  } else {
    SetPointPen(i, 0);
    SetBothDirty();
  }
  SetCursor(m_cursor);
}

void CNet::DeleteSelected() {
  // The scan runs from the end down, so deleting a point never shifts one not yet visited.
  for (int i = GetPointCount() - 1; i >= 0; --i) {
    if (i >= GetPointCount() || !m_points[i].IsSelected()) continue;
    if (m_points[i].IsPadPoint()) {
      DeletePoint(i);
      continue;
    }
    const int first = GetTrackStart(i);
    const int size = GetTrackEnd(i) - first + 1;
    // A track of three or more points loses just this point; if it was the start, the point
    // sliding into its place becomes the new start with pen 0.
    if (size >= 3) {
      DeletePoint(i);
      if (i == first) SetPointPen(i, 0);
    } else if (size == 2) {
      DeletePoint(first + 1);
      DeletePoint(first);
      i = first;
    } else {
      DeletePoint(i);
    }
  }
  SetCursor(m_cursor);
}

void CNet::DeleteTrackAtCursor() {
  if (m_points.empty()) return;
  const int cursor = std::clamp(m_cursor, 0, GetPointCount() - 1);
  const int first = GetTrackStart(cursor);
  // Deleting backward means each index still names a point of the run. The cursor is not set
  // again.
  for (int k = GetTrackEnd(cursor); k >= first; --k) DeletePoint(k);
}

void CNet::UnRoute(const INetDocument* doc) {
  // The whole selection is cleared first, so only autorouted points reach DeleteSelected; anything
  // selected in this net before ends unselected.
  SelectAll(false);
  for (int i = 0; i < GetPointCount(); ++i) {
    if (IsPointAutoRouted(i)) SelectPoint(i, true);
  }
  DeleteSelected();
  BuildRatsnest(doc);
}

bool CNet::UnRouteTrackNear(const INetDocument* doc, int x, int y, int layer) {
  const CRect square = SquareAround(x, y, kUnRouteSquare);
  // Scans from the end down. Only the first matching track found is removed, whole, and then the
  // ratsnest is rebuilt.
  for (int i = GetPointCount() - 1; i >= 1; --i) {
    const NetRec& p = m_points[i];
    if (p.GetLayer() != layer || p.GetPen() < 1 || !p.IsAutoRouted()) continue;
    const NetRec& q = m_points[i - 1];
    if (!SegmentCrossesRect(square, q.x, q.y, p.x, p.y)) continue;
    const int first = GetTrackStart(i);
    const int last = GetTrackEnd(i);
    if (first == last) return false;
    for (int k = last; k >= first; --k) DeletePoint(k);
    BuildRatsnest(doc);
    return true;
  }
  return false;
}

// --- Copying ---

void CNet::CopySelectedTo(CNet* target) {
  if (!target || GetSelectedCount() == 0) return;
  // The count is taken before appending, so when the target is this net the walk never reads its
  // own copies.
  const int count = GetPointCount();
  // The target may be this net: points are appended while the walk reads by index.
  auto append = [target](NetRec rec, bool trackStart) {
    NetRec copy;
    // The copy drops the selection bit and does not take the subnet. SelectPoint then selects it,
    // so the target's counter counts it. A run's first copy gets pen 0 to start a new track.
    copy.flags = rec.flags & ~NetRec::kSelectedBit;
    copy.attributes = rec.attributes;
    copy.x = rec.x;
    copy.y = rec.y;
    if (trackStart && copy.IsTrackPoint()) copy.SetPenField(0);
    target->m_points.push_back(copy);
    target->SelectPoint(target->GetPointCount() - 1, true);
    target->GrowBox(copy.x, copy.y);
  };
  bool copied = false;
  int i = 0;
  while (i < count) {
    if (!m_points[i].IsSelected()) {
      ++i;
      continue;
    }
    copied = true;
    if (m_points[i].IsPadPoint()) {
      append(m_points[i], false);
      ++i;
      continue;
    }
    int j = i;
    // Trace for track 3 (start), 4, 5, 6 with 4 and 5 selected: 3 is copied as the start, then 4
    // and 5, then unselected 6 for the trailing segment. The copy has four points, and i moves to
    // 6.
    if (m_points[i].GetPen() >= 1 && i > 0) {
      append(m_points[i - 1], true);
    } else {
      // A selected start, or a point at index 0, starts the copy itself.
      append(m_points[i], true);
      j = i + 1;
    }
    while (j < count && m_points[j].IsSelected() && m_points[j].GetPen() >= 1) {
      append(m_points[j], false);
      ++j;
    }
    // The segment after the last selected point comes along.
    if (j < count && m_points[j].GetPen() >= 1) append(m_points[j], false);
    i = j;
  }
  // Only the original points are deselected; copies appended to this net stay selected.
  for (int k = 0; k < count; ++k) SelectPoint(k, false);
  if (copied) target->SetBothDirty();
}

void CNet::DuplicateSelected() {
  const int count = GetPointCount();
  bool copied = false;
  for (int i = 0; i < count; ++i) {
    if (!m_points[i].IsSelected()) continue;
    // Deselecting first means the copied flags carry no selection bit, so SelectPoint counts the
    // copy when it selects it. The copy keeps its pen and subnet.
    SelectPoint(i, false);
    NetRec copy;
    copy.flags = m_points[i].flags;
    copy.attributes = m_points[i].attributes;
    copy.x = m_points[i].x;
    copy.y = m_points[i].y;
    copy.subNet = m_points[i].subNet;
    m_points.push_back(copy);
    SelectPoint(GetPointCount() - 1, true);
    copied = true;
  }
  if (copied) SetBothDirty();
}

// --- Layers and pens of tracks and selections ---

void CNet::SetSelectedLayer(int layer) {
  bool changed = false;
  for (int i = 0; i < GetPointCount(); ++i) {
    if (m_points[i].IsSelected() && m_points[i].IsTrackPoint()) {
      SetPointLayer(i, layer);
      changed = true;
    }
  }
  if (changed) SetBothDirty();
}

bool CNet::SetSelectedPenWidth(int width) {
  // Width 0 is pen up: giving it to segment ends would take their tracks apart.
  if (width <= 0) return false;
  // A net with nothing to change gets no new pen (and no full-table message).
  const bool any = std::any_of(m_points.begin(), m_points.end(),
                               [](const NetRec& p) { return p.IsSelected() && p.GetPen() >= 1; });
  if (!any) return true;
  // FindOrAddPen gives a number below 1 when it can neither find nor add a pen; the selection is
  // then left as it was.
  const int pen = FindOrAddPen(width);
  if (pen < 1) return false;
  for (NetRec& p : m_points) {
    if (p.IsSelected() && p.GetPen() >= 1) p.SetPenField(pen);
  }
  SetBothDirty();
  return true;
}

void CNet::SetTrackLayerAtCursor(int layer) {
  if (m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return;
  // Asking for the layer the track already has changes nothing and marks nothing dirty.
  if (layer == GetCursorLayer()) return;
  for (int k = GetTrackStart(m_cursor); k <= GetTrackEnd(m_cursor); ++k) SetPointLayer(k, layer);
  SetBothDirty();
}

void CNet::SetTrackPenAtCursor(int pen) {
  if (pen < 1 || m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return;
  // Pens are set from the point after the start, so the start keeps pen 0.
  for (int k = GetTrackStart(m_cursor) + 1; k <= GetTrackEnd(m_cursor); ++k) SetPointPen(k, pen);
  SetBothDirty();
}

bool CNet::ChangeTrackWidthAtCursor(int width) {
  if (m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return false;
  const int pen = SetCurPenWidth(width);
  // The track is changed only when the pen SetCurPenWidth returns is the one FindPen finds for
  // that width.
  if (pen != FindPen(width)) return false;
  SetTrackPenAtCursor(pen);
  return true;
}

// --- Exchanging and finding points ---

void CNet::SwapPoints(int i, int j) {
  NetRec& a = m_points.at(i);
  NetRec& b = m_points.at(j);
  // The swap goes field by field: only flags, attributes, position and subnet change places. The
  // selection counters are not touched.
  std::swap(a.flags, b.flags);
  std::swap(a.attributes, b.attributes);
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
  std::swap(a.subNet, b.subNet);
}

void CNet::SwapWithPadPoint(int i, int n) {
  // n counts pad points from 1: n = 2 swaps i with the second pad point. With fewer pad points, i
  // stays as it is.
  if (n < 1) return;
  int seen = 0;
  for (int k = 0; k < GetPointCount(); ++k) {
    if (m_points[k].IsPadPoint() && ++seen == n) {
      SwapPoints(i, k);
      return;
    }
  }
}

bool CNet::FindVia(CPoint pos, int padStack, bool mirrored) const {
  return std::any_of(m_points.begin(), m_points.end(), [&](const NetRec& p) {
    return p.IsPadPoint() && p.GetPadStack() == padStack && p.x == pos.x && p.y == pos.y &&
           p.IsMirrored() == mirrored;
  });
}

// --- Moving and transforming ---

void CNet::MoveSelected(const INetDocument* doc, int dx, int dy) {
  if (GetSelectedCount() == 0) return;
  for (NetRec& p : m_points) {
    if (!p.IsSelected()) continue;
    p.x = ClampToInt32(static_cast<int64_t>(p.x) + dx);
    p.y = ClampToInt32(static_cast<int64_t>(p.y) + dy);
  }
  SetBothDirty();
  CalcBoundingBox(doc);
}

void CNet::Offset(int dx, int dy) {
  // Moves points, pins, ratsnest lines and the box alike, without marking anything dirty.
  auto move = [dx, dy](int32_t& x, int32_t& y) {
    x = ClampToInt32(static_cast<int64_t>(x) + dx);
    y = ClampToInt32(static_cast<int64_t>(y) + dy);
  };
  for (NetRec& p : m_points) move(p.x, p.y);
  for (CmpPadRec& pin : m_pins) move(pin.x, pin.y);
  for (CRect& line : m_ratsnest) {
    move(line.left, line.top);
    move(line.right, line.bottom);
  }
  move(m_box.left, m_box.top);
  move(m_box.right, m_box.bottom);
}

void CNet::MirrorX(int axis) {
  // x becomes axis - x: with axis 1000, x 100 goes to 900 and 900 goes to 100.
  auto flip = [axis](int32_t x) { return ClampToInt32(static_cast<int64_t>(axis) - x); };
  for (int i = 0; i < GetPointCount(); ++i) {
    NetRec& p = m_points[i];
    p.x = flip(p.x);
    const int layer = p.GetLayer();
    // Points on layer 0 or below flip their mirror flag; others move to the paired layer.
    if (layer < 1) {
      SetPointMirror(i, !p.IsMirrored());
    } else {
      SetPointLayer(i, LayerMirrorMap[layer]);
    }
  }
  for (CmpPadRec& pin : m_pins) {
    pin.x = flip(pin.x);
    pin.mirrored = pin.mirrored ? 0 : 1;
    // Pins turn the other way: rotation 90000 becomes 270000.
    pin.rotation = NormalAngle(-static_cast<int64_t>(pin.rotation));
  }
  for (CRect& line : m_ratsnest) {
    line.left = flip(line.left);
    line.right = flip(line.right);
  }
  m_box.left = flip(m_box.left);
  m_box.right = flip(m_box.right);
  // Flipping swaps left and right, which NormalizeRect puts back in order.
  m_box.NormalizeRect();
  // Top and bottom copper change places: with one of them switched off, what joins what changes too.
  SetBothDirty();
}

void CNet::RotateAll90(int axis) {
  for (int i = 0; i < GetPointCount(); ++i) {
    // Only pad points have a rotation; a track point's flag bits stay as they are.
    if (m_points[i].IsPadPoint()) SetPointRotation(i, NormalAngle(static_cast<int64_t>(GetPointRotation(i)) + 90000));
    const CPoint p = GetPointPos(i);
    // (x, y) becomes (y, axis - x): with axis 0, (100, 50) goes to (50, -100). Pins, ratsnest
    // lines and the box are not moved.
    SetPointPos(i, p.y, ClampToInt32(static_cast<int64_t>(axis) - p.x));
  }
}

void CNet::RotateSelected(int cx, int cy, int angle) {
  for (int i = 0; i < GetPointCount(); ++i) {
    if (!m_points[i].IsSelected()) continue;
    if (m_points[i].IsPadPoint()) {
      SetPointRotation(i, NormalAngle(static_cast<int64_t>(GetPointRotation(i)) + angle));
    }
    const CPoint p = GetPointPos(i);
    // Offsets from (cx, cy) and results are clamped; pad points also turn by angle, in thousandths
    // of a degree.
    const CPoint r =
        RotatePoint(ClampToInt32(static_cast<int64_t>(p.x) - cx), ClampToInt32(static_cast<int64_t>(p.y) - cy), angle);
    SetPointPos(i, ClampToInt32(static_cast<int64_t>(r.x) + cx), ClampToInt32(static_cast<int64_t>(r.y) + cy));
  }
}
