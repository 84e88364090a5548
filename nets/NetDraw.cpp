// Drawing one net's copper, finding its items under the mouse or in a rectangle, and its status
// line.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/BoardLayers.h"
#include "core/Geometry.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"
#include "platform/DrawContext.h"
#include "platform/Text.h"
#include "platform/DrawPause.h"

namespace {

// Pen colour of the clearance band that DrawSelectedClearance lays under selected tracks on
// boards; it does not come from the document's colour table.
constexpr COLORREF kClearanceGrey = 0x7F7F7F;
// In screen pixels, not board units: each mark spans sx-4 to sx+4, so it keeps its size at any
// zoom.
constexpr int kMarkHalfSize = 4;  // pixels around a selected point
// Schematic and panel designs pick by distance rather than by copper outline.
constexpr int kSchematicPickRadius = 150000;  // 1.5 mm
// HitTestFreePadNear's square is 2 × 25000 = 50000 units across, and it ignores the pad's shape
// and layers.
constexpr int kFreePadNearHalfSide = 25000;    // 0.25 mm

// The width is halved as an unsigned value, so an odd width rounds down: 25001 gives 12500.
int HalfWidth(int width) { return static_cast<int>(static_cast<uint32_t>(width) / 2u); }

// Layer 0 stands for every layer.
bool LayerInMask(int layer, int32_t mask) { return (mask & LayerMaskBit(layer)) != 0; }

// The padstack slot of a layer for an item on the top or, mirrored, the bottom side.
int SlotOf(int layer, bool mirrored) {
  // A layer outside the mirror table gets slot -1; a mirrored item reads each layer's pad from the
  // slot LayerMirrorMap gives for that layer.
  if (layer < 0 || layer >= static_cast<int>(LayerMirrorMap.size())) return -1;
  return mirrored ? LayerMirrorMap[layer] : layer;
}

// Both ends beyond one side of the clip rectangle.
bool SegmentOutside(CPoint a, CPoint b, const CRect& clip) {
  // This is only a cheap rejection, and it ignores track width: a segment passing diagonally
  // outside a corner is not caught and is drawn anyway.
  return (a.x < clip.left && b.x < clip.left) || (a.x > clip.right && b.x > clip.right) ||
         (a.y < clip.top && b.y < clip.top) || (a.y > clip.bottom && b.y > clip.bottom);
}

// The square of that half-side around c, left and top edges included.
bool InSquare(CPoint p, CPoint c, int half) {
  const int64_t dx = static_cast<int64_t>(p.x) - c.x;
  const int64_t dy = static_cast<int64_t>(p.y) - c.y;
  // Half-open on each axis: with half 25000, dx = -25000 is inside and dx = 25000 is not.
  return dx >= -half && dx < half && dy >= -half && dy < half;
}

// kPadsPlated keeps plated pads, kPadsNonPlated keeps non-plated ones, and any other mode keeps
// all. A padstack index with no entry counts as plated.
bool PadKindDrawn(const CPadStackArray& table, int padStack, int mode) {
  const CPadStack* ps = table.GetPadStack(padStack);
  const bool nonPlated = ps && ps->IsNonPlated();
  switch (mode) {
    case CNet::kPadsPlated:
      return !nonPlated;
    case CNet::kPadsNonPlated:
      return nonPlated;
    default:
      return true;
  }
}

// Whether the pad of the padstack on a copper layer of the mask (1..16 in order), placed at
// (x, y), covers the point the work outline holds.
bool PadUnderOutline(const CDrc1& drc, const CPadStackArray& table, int padStack, int x, int y, bool mirrored,
                     int rotation, int32_t mask) {
  // The caller must first set the work point with SetPoint on the same CDrc1. The search ends at
  // the first masked layer whose pad overlaps that point.
  for (int layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
    if (!LayerInMask(layer, mask)) continue;
    const CPad* pad = table.GetPad(padStack, SlotOf(layer, mirrored));
    if (pad && drc.Overlaps(pad->GetShapeKind(), pad->GetRect(), x, y, mirrored, PadRotation(rotation, *pad), 0))
      return true;
  }
  return false;
}

// Tests only that the padstack has copper on a masked layer, not where it is; callers test
// position separately, with a pick radius or a rectangle.
bool HasPadOnMaskLayer(const CPadStackArray& table, int padStack, bool mirrored, int32_t mask) {
  for (int layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
    if (LayerInMask(layer, mask) && table.GetPad(padStack, SlotOf(layer, mirrored))) return true;
  }
  return false;
}

// Track widths divide as unsigned values.
DcPen SolidPen(int width, const ScreenMap& map, COLORREF color) {
  // Board units divided by the zoom give pixels: width 25000 at zoom 1000 draws a 25-pixel line.
  // The zoom must not be zero.
  return DcPen{PS_SOLID, static_cast<int>(static_cast<uint32_t>(width) / static_cast<uint32_t>(map.Zoom())), color};
}

// Calls fn(a, b) once for every segment that has a selected end point, grouped by the selected
// track point i (on a layer above 0) that brings it: the segment into i, and the one out of i
// when the next point continues the track unselected (a selected next point brings it itself).
template <class Fn>
void ForEachSelectedSegment(const std::vector<NetRec>& points, Fn fn) {
  const int n = static_cast<int>(points.size());
  // Trace: with points 3 (start), 4 and 5 of one track and only 4 selected, i = 4 gives fn(3, 4),
  // and because 5 continues unselected it also gives fn(4, 5). With 4 and 5 both selected, 4 gives
  // fn(3, 4) and 5 gives fn(4, 5), so each segment comes once.
  for (int i = 0; i < n; ++i) {
    const NetRec& p = points[i];
    // Pad points and points on layer 0 or below bring no segments.
    if (!p.IsSelected() || !p.IsTrackPoint() || p.GetLayer() <= 0) continue;
    const bool nextContinues = i + 1 < n && !points[i + 1].IsSelected() && points[i + 1].GetPen() >= 1;
    // A track start has no segment into it, only the one it begins, and that one only when the
    // next point is unselected.
    if (p.GetPen() == 0) {
      if (nextContinues) fn(i, i + 1, p.GetLayer());
      continue;
    }
    if (i >= 1) fn(i - 1, i, p.GetLayer());
    if (nextContinues) {
      fn(i, i + 1, p.GetLayer());
      ++i;
    }
  }
}

}  // namespace

// --- Drawing ---

void CNet::DrawTracks(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip, int colorSet) const {
  if (!doc || GetPointCount() < 2) return;
  const ScreenMap map = ScreenMap::Of(*doc);
  const COLORREF color = doc->GetLayerColor(colorSet, layer);
  // Drawing starts with pen 0's width; the pen is reselected only when a segment needs a different
  // width.
  int width = GetPenWidth(0);
  const DcPen old = dc.SelectPen(SolidPen(width, map, color));
  const int n = GetPointCount();
  CPoint p = GetPointPos(0);
  for (int i = 0; i < n; ++i) {
    const NetRec& rec = m_points[i];
    // Pad points and points of other layers are skipped without moving p.
    if (rec.IsPadPoint() || rec.GetLayer() != layer) continue;
    if (rec.IsSelected()) {
      // Its segments are the selection's to draw; the next point's segment goes with it unless
      // that point is selected too and brings it itself.
      if (i + 1 < n && (rec.GetPen() == 0 || !m_points[i + 1].IsSelected())) ++i;
      // p becomes the position of the last point passed over, so the next unselected segment
      // starts from it.
      p = GetPointPos(i);
      continue;
    }
    const CPoint q(rec.x, rec.y);
    // A pen-0 point starts a new track: nothing is drawn into it, but it becomes the next
    // segment's start.
    if (rec.GetPen() >= 1 && !SegmentOutside(p, q, clip)) {
      const int w = GetPenWidth(rec.GetPen());
      if (w != width) {
        width = w;
        dc.SelectPen(SolidPen(width, map, color));
      }
      dc.MoveTo(map.ToScreen(p));
      dc.LineTo(map.ToScreen(q));
      BetweenObjects(dc);
    }
    p = q;
  }
  dc.SelectPen(old);
}

void CNet::DrawSelectedTracks(DrawContext& dc, const INetDocument* doc, const CRect& clip) const {
  if (!doc || GetSelectedCount() == 0) return;
  // On boards the clearance band is drawn first, so the selected copper lies over it.
  if (doc->GetDesignKind() == 1) DrawSelectedClearance(dc, doc, clip);
  const ScreenMap map = ScreenMap::Of(*doc);
  const DcPen old = dc.GetPen();
  // Starting at -1 makes the first segment always select a pen; colour set 1 gives the highlight
  // colour of each layer.
  int penLayer = -1;
  int penWidth = -1;
  ForEachSelectedSegment(m_points, [&](int a, int b, int layer) {
    const CPoint pa = GetPointPos(a);
    const CPoint pb = GetPointPos(b);
    if (SegmentOutside(pa, pb, clip)) return;
    // A segment is as wide as the pen of the point that ends it.
    const int width = GetPointPenWidth(b);
    if (layer != penLayer || width != penWidth) {
      penLayer = layer;
      penWidth = width;
      dc.SelectPen(SolidPen(width, map, doc->GetLayerColor(1, layer)));
    }
    dc.MoveTo(map.ToScreen(pa));
    dc.LineTo(map.ToScreen(pb));
  });
  dc.SelectPen(old);
}

void CNet::DrawSelectedClearance(DrawContext& dc, const INetDocument* doc, const CRect& clip) const {
  if (!doc || GetSelectedCount() == 0) return;
  const ScreenMap map = ScreenMap::Of(*doc);
  const DcPen old = dc.GetPen();
  int penWidth = -1;
  ForEachSelectedSegment(m_points, [&](int a, int b, int) {
    const CPoint pa = GetPointPos(a);
    const CPoint pb = GetPointPos(b);
    if (SegmentOutside(pa, pb, clip)) return;
    // The track width plus the clearance on both sides, computed in 64 bits and clamped: pen width
    // 20000 with m_minSpace 10000 gives 40000.
    const int width = ClampToInt32(static_cast<int64_t>(GetPointPenWidth(b)) + 2 * static_cast<int64_t>(m_minSpace));
    if (width != penWidth) {
      penWidth = width;
      // A negative sum gives a zero-width pen.
      dc.SelectPen(SolidPen(std::max(width, 0), map, kClearanceGrey));
    }
    dc.MoveTo(map.ToScreen(pa));
    dc.LineTo(map.ToScreen(pb));
  });
  dc.SelectPen(old);
}

namespace {

// The pad points chosen by `wanted`, drawn with the current pen and brush on the layer's slot.
template <class Wanted>
void DrawPadPoints(DrawContext& dc, const INetDocument& doc, const std::vector<NetRec>& points, int layer,
                   const CRect& clip, Wanted wanted) {
  const CPadStackArray& table = doc.GetPadStacks();
  const ScreenMap map = ScreenMap::Of(doc);
  for (const NetRec& p : points) {
    if (!p.IsPadPoint() || !wanted(p)) continue;
    // Only the pad's centre is tested against the clip, so a pad whose centre lies outside is
    // skipped even if its copper reaches in.
    if (!clip.PtInRect(CPoint(p.x, p.y))) continue;
    const int slot = SlotOf(layer, p.IsMirrored());
    // An empty slot means the padstack has nothing on this layer.
    if (!table.GetPad(p.GetPadStack(), slot)) continue;
    const Placement at{map.ToScreen(CPoint(p.x, p.y)), p.GetRotation(), p.IsMirrored()};
    table.DrawPad(dc, p.GetPadStack(), slot, at, map.Zoom());
  }
}

}  // namespace

// Selected pads are left to DrawSelectedPads, so each pad is drawn once per layer pass.
void CNet::DrawPads(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip, int mode) const {
  if (!doc) return;
  const CPadStackArray& table = doc->GetPadStacks();
  DrawPadPoints(dc, *doc, m_points, layer, clip, [&](const NetRec& p) {
    return !p.IsSelected() && PadKindDrawn(table, p.GetPadStack(), mode);
  });
}

void CNet::DrawSelectedPads(DrawContext& dc, const INetDocument* doc, int layer, const CRect& clip) const {
  if (!doc || GetSelectedCount() == 0) return;
  DrawPadPoints(dc, *doc, m_points, layer, clip, [](const NetRec& p) { return p.IsSelected(); });
}

// Draws with whatever pen and brush the context holds, and makes no clip test.
void CNet::DrawDrillHoles(DrawContext& dc, const INetDocument* doc, int percent, int minDiameter, int mode) const {
  if (!doc) return;
  const CPadStackArray& table = doc->GetPadStacks();
  const ScreenMap map = ScreenMap::Of(*doc);
  for (const NetRec& p : m_points) {
    if (!p.IsPadPoint() || !PadKindDrawn(table, p.GetPadStack(), mode)) continue;
    if (!table.GetPad(p.GetPadStack(), CPadStack::kDrillSlot)) continue;
    // The diameter is the drill slot's width scaled by percent and truncated, then raised to
    // minDiameter: a 40000 drill at 50 percent gives 20000, which a minDiameter of 25000 raises to
    // 25000.
    int d = TruncToInt(table.GetPadWidth(p.GetPadStack(), CPadStack::kDrillSlot) * static_cast<double>(percent) * 0.01);
    d = std::max(d, minDiameter);
    const int r = map.Length(d / 2);
    const int sx = map.X(p.x);
    const int sy = map.Y(p.y);
    dc.Ellipse(sx - r, sy - r, sx + r, sy + r);
  }
}

void CNet::DrawSelectionMarks(DrawContext& dc, const ScreenMap& map) const {
  if (GetSelectedCount() == 0) return;
  for (const NetRec& p : m_points) {
    if (!p.IsSelected()) continue;
    const int sx = map.X(p.x);
    const int sy = map.Y(p.y);
    dc.Rectangle(sx - kMarkHalfSize, sy - kMarkHalfSize, sx + kMarkHalfSize, sy + kMarkHalfSize);
  }
}

// --- Hit tests ---

namespace {

// Select (kPickSelect) or else toggle (kPickToggle) one point.
void PickPoint(CNet& net, int i, int flags) {
  // kPickSelect wins when both flags are set; with neither flag, the point is left as it is.
  if (flags & CNet::kPickSelect) {
    net.SelectPoint(i, true);
  } else if (flags & CNet::kPickToggle) {
    net.SelectPoint(i, !net.IsPointSelected(i));
  }
}

// The same for the whole net: a toggle selects it when nothing of it is selected.
void PickNet(CNet& net, int flags) {
  if (flags & CNet::kPickSelect) {
    net.SelectAll(true);
  } else if (flags & CNet::kPickToggle) {
    // A toggle clears the whole net when any point of it is selected.
    net.SelectAll(net.GetSelectedCount() == 0);
  }
}

}  // namespace

// The flags are not used: a pin is only found, never selected. The first pin in list order that
// matches wins.
int CNet::HitTestPin(const INetDocument* doc, CPoint& pt, int /*flags*/, int32_t layerMask) {
  if (!doc) return -1;
  const CPadStackArray& table = doc->GetPadStacks();
  const bool board = doc->GetDesignKind() == 1;
  m_drc.SetPoint(pt.x, pt.y);
  for (int i = 0; i < GetPinCount(); ++i) {
    const CmpPadRec& pin = m_pins[i];
    bool hit = false;
    // On boards the pad's real outline must cover the point; in other designs any pad on a masked
    // layer within 1.5 mm of the pin centre counts.
    if (board) {
      hit = PadUnderOutline(m_drc, table, pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, layerMask);
    } else {
      hit = HasPadOnMaskLayer(table, pin.padStack, pin.IsMirrored(), layerMask) &&
            CDrc1::CirclesOverlap(pt.x, pt.y, pin.x, pin.y, kSchematicPickRadius, 0);
    }
    if (!hit) continue;
    // A hit makes the pin's subnet current and moves pt onto the pin centre.
    m_curSubNet = pin.subNetWord;
    pt = CPoint(pin.x, pin.y);
    return i;
  }
  return -1;
}

int CNet::HitTestTrack(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  // The net's bounding box is a quick reject before any segment is walked.
  if (!doc || m_points.empty() || !m_box.PtInRect(pt)) return -1;
  m_drc.SetPoint(pt.x, pt.y);
  for (int i = 0; i < GetPointCount(); ++i) {
    const NetRec& rec = m_points[i];
    // A point with a pen ends the segment from the point before it; only points on masked layers
    // are tested.
    if (rec.GetPen() < 1 || !LayerInMask(rec.GetLayer(), layerMask)) continue;
    const CPoint a = GetPointPos(i - 1);
    if (!m_drc.TouchesTrack(a.x, a.y, rec.x, rec.y, HalfWidth(GetPenWidth(rec.GetPen())))) continue;
    m_curSubNet = rec.subNet;
    CPoint q;
    CDrc1::PointToSegment(a.x, a.y, rec.x, rec.y, pt.x, pt.y, &q);
    // The result is the nearer end of the segment: with the foot 3 from the start and 7 from the
    // end it is i - 1, and a tie gives i. The max keeps the result at 0 or above.
    const int result =
        PointDistance(q.x, q.y, a.x, a.y) < PointDistance(q.x, q.y, rec.x, rec.y) ? std::max(i - 1, 0) : i;
    if (flags & kPickCursor) SetCursor(result);
    if (flags & kPickSelect) {
      SelectPoint(result, true);
    } else if (flags & kPickToggle) {
      SelectPoint(i, !IsPointSelected(i));
    }
    // pt comes back as the foot on the segment's centreline, not as the chosen end point.
    pt = q;
    return result;
  }
  return -1;
}

int CNet::HitTestTrackPoint(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  if (!doc || m_points.empty() || !m_box.PtInRect(pt)) return -1;
  m_drc.SetPoint(pt.x, pt.y);
  const int kind = doc->GetDesignKind();
  const int n = GetPointCount();
  int hit = -1;
  // The first pass looks only for track points, each tested as a zero-length segment. Its radius
  // is the track's half-width, or the fixed pick radius in schematics (kind 3).
  for (int i = 0; i < n && hit < 0; ++i) {
    const NetRec& rec = m_points[i];
    if (!rec.IsTrackPoint() || !LayerInMask(rec.GetLayer(), layerMask)) continue;
    int h = kSchematicPickRadius;
    if (kind != 3) {
      // A track's start is as wide as the segment it begins.
      const int pen = rec.GetPen() >= 1 ? rec.GetPen() : (i + 1 < n ? m_points[i + 1].GetPen() : 0);
      h = HalfWidth(GetPenWidth(pen));
    }
    if (m_drc.TouchesTrack(rec.x, rec.y, rec.x, rec.y, h)) hit = i;
  }
  // Only on boards, and only when no point was hit, the second pass takes any segment under the
  // mouse and stands for its end point.
  if (hit < 0 && kind == 1) {
    for (int i = 0; i < n && hit < 0; ++i) {
      const NetRec& rec = m_points[i];
      if (rec.GetPen() < 1 || !LayerInMask(rec.GetLayer(), layerMask)) continue;
      const CPoint a = GetPointPos(i - 1);
      if (m_drc.TouchesTrack(a.x, a.y, rec.x, rec.y, HalfWidth(GetPenWidth(rec.GetPen())))) hit = i;
    }
  }
  if (hit < 0) return -1;
  // Only exactly kPickPointOnly, with no other flag set, returns here. The point is found, but the
  // subnet, cursor and selection are left alone.
  if (flags == kPickPointOnly) {
    pt = GetPointPos(hit);
    return hit;
  }

  m_curSubNet = m_points[hit].subNet;
  // A track's start point ends no segment of its own: it is the point found, and nothing is split.
  const bool ownSegment = m_points[hit].GetPen() >= 1;
  const CPoint a = GetPointPos(hit - 1);
  const CPoint b = GetPointPos(hit);
  CPoint q = b;
  if (ownSegment) CDrc1::PointToSegment(a.x, a.y, b.x, b.y, pt.x, pt.y, &q);
  const auto nearerEnd = [&] {
    return ownSegment && PointDistance(q.x, q.y, a.x, a.y) < PointDistance(q.x, q.y, b.x, b.y) ? hit - 1 : hit;
  };
  int r = hit;
  // With kPickSplit, SplitSegmentAt is tried only on a point that ends a segment; a start point or
  // a false return falls back to the nearer end. Without kPickSplit, the select, current-net,
  // cursor and keep-end flags keep the hit point itself, while a plain hit moves to the nearer
  // end.
  if (flags & kPickSplit) {
    if (!ownSegment || !SplitSegmentAt(doc, r, q.x, q.y)) r = nearerEnd();
  } else if (!(flags & (kPickSelect | kPickCurNet | kPickCursor | kPickKeepEnd))) {
    r = nearerEnd();
  }
  if (flags & kPickCursor) SetCursor(r);
  if (flags & kPickSelect) {
    SelectPoint(r, true);
  } else if (flags & kPickToggle) {
    SelectPoint(hit, !IsPointSelected(hit));
  }
  pt = GetPointPos(r);
  return r;
}

int CNet::HitTestWholeTrack(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  if (!doc || m_points.empty() || !m_box.PtInRect(pt)) return -1;
  m_drc.SetPoint(pt.x, pt.y);
  // Walking from the end means the last matching segment in the list wins. k stops at 1 because
  // point 0 ends no segment.
  for (int k = GetPointCount() - 1; k >= 1; --k) {
    const NetRec& rec = m_points[k];
    if (rec.GetPen() < 1 || !LayerInMask(rec.GetLayer(), layerMask)) continue;
    const CPoint a = GetPointPos(k - 1);
    if (!m_drc.TouchesTrack(a.x, a.y, rec.x, rec.y, HalfWidth(GetPenWidth(rec.GetPen())))) continue;
    // The cursor goes to the hit segment first, and moves to the track's start only with
    // kPickCursor.
    SetCursor(k);
    const int first = GetTrackStart(k);
    const int last = GetTrackEnd(k);
    // Every point of the run is picked by the flags, from the end back to the start; pt returns as
    // the track's start.
    for (int j = last; j >= first; --j) PickPoint(*this, j, flags);
    pt = GetPointPos(first);
    if (flags & kPickCursor) SetCursor(first);
    return first;
  }
  return -1;
}

namespace {

// The first pad point whose padstack is (or is not) a via and whose pad covers the point the work
// outline holds; -1 when none.
int FindPadPointUnder(const CDrc1& drc, const CPadStackArray& table, const std::vector<NetRec>& points, bool via,
                      int32_t mask) {
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const NetRec& p = points[i];
    // via chooses vias (true) or all other pad points (false). The work point must already be set
    // on drc.
    if (!p.IsPadPoint() || table.IsVia(p.GetPadStack()) != via) continue;
    if (PadUnderOutline(drc, table, p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), mask)) return i;
  }
  return -1;
}

}  // namespace

int CNet::HitTestVia(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  if (!doc || !m_box.PtInRect(pt)) return -1;
  m_drc.SetPoint(pt.x, pt.y);
  // The first via in list order under the work point is taken; the cursor moves to it only with
  // kPickCursor.
  const int i = FindPadPointUnder(m_drc, doc->GetPadStacks(), m_points, true, layerMask);
  if (i < 0) return -1;
  if (flags & kPickCursor) SetCursor(i);
  PickPoint(*this, i, flags);
  pt = GetPointPos(i);
  return i;
}

int CNet::HitTestFreePad(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  if (!doc || !m_box.PtInRect(pt)) return -1;
  m_drc.SetPoint(pt.x, pt.y);
  // Works as HitTestVia does, but for pad points whose padstack is not a via.
  const int i = FindPadPointUnder(m_drc, doc->GetPadStacks(), m_points, false, layerMask);
  if (i < 0) return -1;
  if (flags & kPickCursor) SetCursor(i);
  PickPoint(*this, i, flags);
  pt = GetPointPos(i);
  return i;
}

// Picks by distance alone: no outline, no layer mask and no work point. The first non-via pad
// point whose centre lies in the 50000-unit square around pt wins.
int CNet::HitTestFreePadNear(const INetDocument* doc, CPoint& pt, int flags) {
  if (!doc || !m_box.PtInRect(pt)) return -1;
  const CPadStackArray& table = doc->GetPadStacks();
  for (int i = 0; i < GetPointCount(); ++i) {
    const NetRec& p = m_points[i];
    if (!p.IsPadPoint() || table.IsVia(p.GetPadStack())) continue;
    if (!InSquare(CPoint(p.x, p.y), pt, kFreePadNearHalfSide)) continue;
    if (flags & kPickCursor) SetCursor(i);
    PickPoint(*this, i, flags);
    pt = GetPointPos(i);
    return i;
  }
  return -1;
}

bool CNet::FindItemAt(const INetDocument* doc, CPoint& pt, int flags, int32_t layerMask) {
  if (!doc) return false;
  const CPadStackArray& table = doc->GetPadStacks();
  m_drc.SetPoint(pt.x, pt.y);
  bool found = false;
  CPoint at;
  // Pins come first, then pad points, then track segments; the first hit found ends the search.
  // Pad points are tested whether or not they are vias.
  for (const CmpPadRec& pin : m_pins) {
    if (PadUnderOutline(m_drc, table, pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, layerMask)) {
      at = CPoint(pin.x, pin.y);
      found = true;
      break;
    }
  }
  if (!found) {
    for (const NetRec& p : m_points) {
      if (p.IsPadPoint() &&
          PadUnderOutline(m_drc, table, p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), layerMask)) {
        at = CPoint(p.x, p.y);
        found = true;
        break;
      }
    }
  }
  // A segment is hit when the mouse is within half its width of the centreline; pt then moves to
  // the segment end nearer the foot.
  for (int i = 0; !found && i < GetPointCount(); ++i) {
    const NetRec& rec = m_points[i];
    if (rec.GetPen() < 1 || !LayerInMask(rec.GetLayer(), layerMask)) continue;
    const CPoint a = GetPointPos(i - 1);
    if (!m_drc.TouchesTrack(a.x, a.y, rec.x, rec.y, HalfWidth(GetPenWidth(rec.GetPen())))) continue;
    CPoint q;
    CDrc1::PointToSegment(a.x, a.y, rec.x, rec.y, pt.x, pt.y, &q);
    // Ties go to the segment's start.
    at = PointDistance(q.x, q.y, rec.x, rec.y) < PointDistance(q.x, q.y, a.x, a.y) ? CPoint(rec.x, rec.y) : a;
    found = true;
  }
  if (!found) return false;
  pt = at;
  PickNet(*this, flags);
  return true;
}

// --- Selection by rectangle ---

bool CNet::SelectNetInRect(const INetDocument* doc, const CRect& rect, int flags, int32_t layerMask) {
  // IntersectsRect rejects nets wholly away from the rectangle before any item is tested.
  if (!doc || !IntersectsRect(rect)) return false;
  const CPadStackArray& table = doc->GetPadStacks();
  // A pin counts when its centre is inside and it has copper on a masked layer. A track point
  // needs only a masked layer; a pad point needs a pad on one.
  bool found = std::any_of(m_pins.begin(), m_pins.end(), [&](const CmpPadRec& pin) {
    return rect.PtInRect(CPoint(pin.x, pin.y)) && HasPadOnMaskLayer(table, pin.padStack, pin.IsMirrored(), layerMask);
  });
  if (!found) {
    found = std::any_of(m_points.begin(), m_points.end(), [&](const NetRec& p) {
      if (!rect.PtInRect(CPoint(p.x, p.y))) return false;
      return p.IsTrackPoint() ? LayerInMask(p.GetLayer(), layerMask)
                              : HasPadOnMaskLayer(table, p.GetPadStack(), p.IsMirrored(), layerMask);
    });
  }
  if (!found) return false;
  PickNet(*this, flags);
  return true;
}

// No layer mask applies: every pad point whose centre is inside counts. found is true even when a
// toggle deselects.
bool CNet::SelectPadsInRect(const INetDocument* doc, const CRect& rect, int flags) {
  if (!doc) return false;
  const CPadStackArray& table = doc->GetPadStacks();
  // In a shape every pad point is one of the shape's pads, whatever its padstack's usage.
  const bool anyPad = doc->IsShapeEditDoc();
  bool found = false;
  for (int i = 0; i < GetPointCount(); ++i) {
    const NetRec& p = m_points[i];
    if (!p.IsPadPoint() || !rect.PtInRect(CPoint(p.x, p.y))) continue;
    // Outside shape editing, only padstacks the table marks as general pads are picked; other pad
    // points are left alone.
    if (!anyPad && !table.IsGeneralPad(p.GetPadStack())) continue;
    PickPoint(*this, i, flags);
    found = true;
  }
  return found;
}

bool CNet::SelectViasInRect(const INetDocument* doc, const CRect& rect, int flags) {
  if (!doc) return false;
  const CPadStackArray& table = doc->GetPadStacks();
  bool found = false;
  for (int i = 0; i < GetPointCount(); ++i) {
    const NetRec& p = m_points[i];
    // Only the centre is tested, so a via that lies partly inside is not picked.
    if (!p.IsPadPoint() || !rect.PtInRect(CPoint(p.x, p.y)) || !table.IsVia(p.GetPadStack())) continue;
    PickPoint(*this, i, flags);
    found = true;
  }
  return found;
}

bool CNet::SelectTrackPointsInRect(const CRect& rect, int flags, int32_t layerMask) {
  bool found = false;
  for (int i = 0; i < GetPointCount(); ++i) {
    const NetRec& p = m_points[i];
    if (!p.IsTrackPoint() || !LayerInMask(p.GetLayer(), layerMask) || !rect.PtInRect(CPoint(p.x, p.y))) continue;
    PickPoint(*this, i, flags);
    found = true;
  }
  return found;
}

bool CNet::SelectTracksCrossingRect(const CRect& rect, int flags, int32_t layerMask) {
  bool found = false;
  // Walking downward lets a hit jump over the rest of its track. For a run 5..9 hit at 8, all of
  // 9..5 are picked, i becomes 5, and the next test is at 4.
  for (int i = GetPointCount() - 1; i >= 1; --i) {
    const NetRec& p = m_points[i];
    if (p.GetPen() < 1 || !LayerInMask(p.GetLayer(), layerMask)) continue;
    const CPoint a = GetPointPos(i - 1);
    if (!SegmentCrossesRect(rect, a.x, a.y, p.x, p.y)) continue;
    const int first = GetTrackStart(i);
    const int last = GetTrackEnd(i);
    for (int j = last; j >= first; --j) PickPoint(*this, j, flags);
    found = true;
    i = first;  // the scan goes on below the run
  }
  return found;
}

// --- Status texts ---

namespace {
// Islands still to join. A net with no copper has no island and nothing to do.
int StatusToDo(int subNets) { return std::max(subNets - 1, 0); }
}  // namespace

std::string CNet::GetStatusText(const INetDocument* doc) const {
  const int n = GetPointCount();
  // No document, fewer than two points, or a cursor out of range gives the plain "Ready".
  if (!doc || n < 2 || m_cursor < 0 || m_cursor >= n) return "Ready";
  const NetRec& cur = m_points[m_cursor];
  const bool joined = m_subNetCount == 1;
  const int toDo = StatusToDo(m_subNetCount);
  if (cur.IsPadPoint()) {
    // The padstack is shown 1-based: padstack 0 reads Via:1.
    return joined ? StrFormat("Net: %s %d Pins, Ready, Via:%d", m_name.c_str(), GetPinCount(), cur.GetPadStack() + 1)
                  : StrFormat("Net: %s %d Pins, ToDo: %d, Via:%d", m_name.c_str(), GetPinCount(), toDo,
                              cur.GetPadStack() + 1);
  }
  // A track's start shows the width of the segment it begins.
  const int p = cur.GetPen() == 0 ? m_cursor + 1 : m_cursor;
  // A start point at the very end of the list has no segment to show.
  if (p >= n) return "Ready";
  const std::string width = FormatLength(doc->GetDisplayUnit(), GetPointPenWidth(p));
  return joined ? StrFormat("Net: %s %d Pins, Ready, L:%d W:%s ", m_name.c_str(), GetPinCount(), cur.GetLayer(),
                            width.c_str())
                : StrFormat("Net: %s %d Pins, ToDo: %d, L:%d W:%s ", m_name.c_str(), GetPinCount(), toDo,
                            cur.GetLayer(), width.c_str());
}

std::string CNet::GetStatusTextShort(const INetDocument* /*doc*/) const {
  return StrFormat("Net: %s, Pins: %d, ToDo: %d", m_name.c_str(), GetPinCount(), StatusToDo(m_subNetCount));
}
