// Interactive track drawing: the state of a track being drawn or extended with the track tool.
// The edit cursor is the point that follows the mouse; in the 45-degree pen style the floating part
// is an elbow of a diagonal and a horizontal or vertical segment, whose corner is the point before
// the cursor.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/Geometry.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"
#include "platform/DrawContext.h"
#include "platform/Shell.h"

namespace {

// Backspace takes back the points within this distance of the floating end.
constexpr int kTakeBackRadius = MmToUnits(0.15);
// Corners are not put closer than this to a segment's ends.
constexpr int kMaxSplitMargin = MmToUnits(1.27);
constexpr int kMinSplitLength = MmToUnits(1.0);
constexpr COLORREF kClearanceGrey = 0x808080;

// Left and top edges inside, right and bottom outside.
bool InSquare(CPoint p, CPoint centre, int halfSide) {
  const int64_t dx = static_cast<int64_t>(p.x) - centre.x;
  const int64_t dy = static_cast<int64_t>(p.y) - centre.y;
  return dx >= -halfSide && dx < halfSide && dy >= -halfSide && dy < halfSide;
}

}  // namespace

// --- Starting and setting up ---

void CNet::EditTrackStart(int x, int y, int layer, bool mode45) {
  m_editMode45 = mode45;
  // A pen-up current pen would make every new point a track start.
  const int pen = std::max(m_curPen, 1);
  AddTrack(x, y, x, y, layer, pen);
  if (mode45) AddTrackPoint(x, y, layer, pen);
  m_reversed = false;
  EditTrackSetup();
}

void CNet::EditTrackStartAtCursor(bool mode45) {
  m_editMode45 = mode45;
  m_reversed = false;
  EditTrackSetup();
}

void CNet::EditTrackSetup() {
  if (m_points.empty()) {
    m_editWindowStart = m_editWindowEnd = m_cursor = 0;
    return;
  }
  SetCursor(m_cursor);
  m_editWindowStart = m_editWindowEnd = m_cursor;
  if (m_points[m_cursor].IsPadPoint()) return;  // nothing of a pad point follows the mouse
  int first = GetTrackStart(m_cursor);
  int last = GetTrackEnd(m_cursor);
  auto takeRun = [&] {
    first = GetTrackStart(m_cursor);
    last = GetTrackEnd(m_cursor);
  };
  auto giveRunSubNet = [&] {
    for (int k = first; k <= last; ++k) SetPointSubNet(k, static_cast<int>(m_curSubNet));
  };

  if (!m_editMode45) {
    // Drawing continues from the cursor towards the end of the list, so a start is turned round.
    if (GetPointPen(m_cursor) == 0) {
      ReverseTrackAtCursor();
      m_editWindowStart = m_editWindowEnd = m_cursor;
    }
    SelectTrackAtCursor(false);
    SelectPoint(m_cursor, true);
    if (m_cursor < last) m_editWindowEnd = m_cursor + 1;
    giveRunSubNet();
    return;
  }

  // A diagonal segment ending at the cursor would be bent by the elbow: draw from the other side.
  if (first < m_cursor) {
    const CPoint a = GetPointPos(m_cursor - 1);
    const CPoint b = GetPointPos(m_cursor);
    if (a.x != b.x && a.y != b.y) {
      ReverseTrackAtCursor();
      m_editWindowStart = m_editWindowEnd = m_cursor;
      takeRun();
    }
  }
  if (GetPointPen(m_cursor) == 0) {
    ReverseTrackAtCursor();
    m_editWindowStart = m_editWindowEnd = m_cursor;
    takeRun();
  }
  // The elbow needs a corner of its own before the cursor unless the segment before it is a
  // diagonal that the elbow may take over.
  bool extraCorner = m_cursor == first + 1;
  if (!extraCorner && first + 1 < m_cursor) {
    const CPoint a = GetPointPos(m_cursor - 2);
    const CPoint b = GetPointPos(m_cursor - 1);
    extraCorner = a != b && (a.x == b.x || a.y == b.y);
  }
  if (extraCorner) {
    --m_cursor;
    const CPoint p = GetPointPos(m_cursor);
    InsertCopyAtCursor(p.x, p.y);
    ++m_cursor;
    m_editWindowStart = m_cursor;
    takeRun();
  }
  // A cursor in the middle bends the segment after it as well, which needs a corner there too.
  if (m_cursor + 1 == last) {
    const int cursor = m_cursor;
    m_cursor = last;
    const CPoint p = GetPointPos(last);
    InsertCopyAtCursor(p.x, p.y);
    m_cursor = cursor;
    m_editWindowStart = m_cursor;
    takeRun();
  }
  SelectTrackAtCursor(false);
  if (first < m_editWindowStart) {
    --m_editWindowStart;
    SelectPoint(m_editWindowStart, true);
  }
  if (m_editWindowEnd < last) {
    ++m_editWindowEnd;
    SelectPoint(m_editWindowEnd, true);
  }
  if (m_editWindowEnd < last) ++m_editWindowEnd;
  giveRunSubNet();
}

// --- Clicks, mouse moves and keys ---

bool CNet::EditTrackInsert(INetDocument* doc, bool shiftHeld) {
  if (m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return false;
  const int layer = GetCursorLayer();
  const int32_t mask = LayerBitMask[layer];
  const CPoint floating = GetCursorPos();
  CPoint p = floating;
  // A second click on the point just fixed adds nothing.
  if (m_cursor > 1 && GetPointPen(m_cursor - 1) >= 1 && GetPointPos(m_cursor - 1) == doc->GetCursor()) return false;

  // Ending on a pin, via or pad snaps onto its centre, unless Shift is held.
  bool hit = HitTestPin(doc, p, kPickSnap, mask) >= 0;
  if (shiftHeld) p = floating;
  if (!hit) {
    hit = HitTestVia(doc, p, kPickSnap, mask) >= 0;
    if (shiftHeld) p = floating;
  }
  if (!hit) {
    hit = HitTestFreePad(doc, p, kPickSnap, mask) >= 0;
    if (shiftHeld) p = floating;
  }
  if (hit) {
    doc->SetCursor(p);
    EditTrackFinish(doc);
    return false;
  }

  const int pen = GetCursorPen();
  if (pen == 0) {
    Shell::Get().MessageBox("CNet::EditTrackInsert with pen 0 (invertdirection)!!", LoadResString(kIdsAppTitle), MB_OK);
    return false;
  }
  ++m_cursor;
  InsertTrackPoint(m_cursor, p.x, p.y, layer, pen);
  EditTrackSetup();
  return true;
}

bool CNet::EditTrackFinish(const INetDocument* doc) {
  if (m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return false;
  const CPoint pos = doc->GetCursor();
  SetCursorPointPos(pos.x, pos.y);
  const int first = GetTrackStart(m_cursor);
  const int last = GetTrackEnd(m_cursor);
  if (last - first < 1) return false;
  for (int k = first; k <= last; ++k) SetPointNew(k, true);
  if (m_editMode45) {
    if (first < m_cursor - 1) Make45Corner(m_cursor);
    if (m_cursor + 1 < last) Make45Corner(m_cursor + 2);
  }
  for (int k = first; k <= last; ++k) {
    const int pen = k == first ? GetPointPen(k + 1) : GetPointPen(k);
    const int64_t half = static_cast<uint32_t>(GetPenWidth(pen)) / 2u;
    const NetRec& p = m_points[k];
    GrowBox(ClampToInt32(p.x - half), ClampToInt32(p.y - half));
    GrowBox(ClampToInt32(p.x + half), ClampToInt32(p.y + half));
  }
  return true;
}

int CNet::EditTrackEnd() {
  if (m_points.empty()) return -1;
  SetCursor(m_cursor);
  if (m_points[m_cursor].IsPadPoint()) return 0;  // no track end to take back
  const int first = GetTrackStart(m_cursor);
  m_editWindowStart = first;
  m_editWindowEnd = GetTrackEnd(m_cursor);
  // The floating end goes, with the points before it that lie on it.
  const CPoint floating = GetPointPos(m_cursor);
  while (m_cursor != first && InSquare(GetPointPos(m_cursor), floating, kTakeBackRadius)) {
    const int c = m_cursor;
    DeletePoint(c);
    SetCursor(c - 1);
  }
  // A first segment shorter than 0.15 mm both ways goes too.
  while (first < m_cursor && GetPointPen(m_cursor - 1) == 0 &&
         InSquare(GetPointPos(m_cursor), GetPointPos(m_cursor - 1), kTakeBackRadius)) {
    const int c = m_cursor;
    DeletePoint(c);
    SetCursor(c - 1);
  }
  m_editWindowEnd = GetTrackEnd(m_cursor);
  if (m_cursor != m_editWindowStart || m_editWindowEnd != m_editWindowStart) return 1;
  // Only the start point is left.
  const int c = m_cursor;
  DeletePoint(c);
  SetCursor(c - 1);
  SelectAll(false);
  return -1;
}

void CNet::EditTrackDone(bool shiftHeld) {
  if (m_points.empty()) return;
  SetCursor(m_cursor);
  const int first = GetTrackStart(m_cursor);
  const int last = GetTrackEnd(m_cursor);
  const int countBefore = GetPointCount();
  OptimizeTrack(m_cursor, shiftHeld);
  // Straightening only removes points of this run, so the run still starts at first; keep the
  // cursor inside it, or the turn back below would reverse whatever run follows.
  const int newLast = last - (countBefore - GetPointCount());
  const bool runLeft = newLast > first;
  if (runLeft) m_cursor = std::clamp(m_cursor, first, newLast);
  SelectAll(false);
  if (!m_reversed) return;
  if (runLeft) {
    ReverseTrackAtCursor();
  } else {
    m_reversed = false;
  }
}

// --- Cursor and points ---

void CNet::ReverseTrackAtCursor() {
  if (m_points.empty() || m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) return;
  const int first = GetTrackStart(m_cursor);
  const int last = GetTrackEnd(m_cursor);
  if (last < 1) return;
  for (int a = first, b = last; a < b; ++a, --b) SwapPoints(a, b);
  // Each segment keeps its pen: the pen moves from the old end of the segment to its new end.
  for (int j = last; j > first; --j) m_points[j].SetPenField(m_points[j - 1].GetPenField());
  m_points[first].SetPenField(0);
  m_cursor = first + last - m_cursor;
  m_reversed = !m_reversed;
}

bool CNet::StepCursor(bool forward) {
  if (m_points.empty()) return false;
  if (m_reversed) forward = !forward;
  if (forward) {
    if (m_cursor >= GetPointCount() - 1) return false;
    ++m_cursor;
  } else {
    if (m_cursor < 1) return false;
    --m_cursor;
  }
  return true;
}

void CNet::SetCursorPointPos(int x, int y) {
  if (m_cursor < 0 || m_cursor >= GetPointCount()) return;
  SetPointPos(m_cursor, x, y);
}

void CNet::InsertCopyAtCursor(int x, int y) {
  m_cursor = std::clamp(m_cursor + 1, 0, GetPointCount());
  const int before = m_cursor - 1;
  int layer = before >= 0 ? GetPointLayer(before) : 0;
  int pen = before >= 0 ? GetPointPen(before) : 0;
  if (pen == 0 && m_cursor < GetPointCount()) pen = GetPointPen(m_cursor);
  InsertTrackPoint(m_cursor, x, y, std::max(layer, 0), std::max(pen, 0));
}

void CNet::Make45Corner(int i) {
  if (GetPointCount() < 2 || i < 2 || i >= GetPointCount() || GetPointPen(i) < 1) return;
  const CPoint p0 = GetPointPos(i - 2);
  const CPoint p2 = GetPointPos(i);
  const int64_t dx = std::llabs(static_cast<int64_t>(p2.x) - p0.x);
  const int64_t dy = std::llabs(static_cast<int64_t>(p2.y) - p0.y);
  const int64_t d = dy < dx ? dy : dx;
  const int64_t x = p0.x < p2.x ? p0.x + d : p0.x - d;
  const int64_t y = p0.y < p2.y ? p0.y + d : p0.y - d;
  SetPointPos(i - 1, ClampToInt32(x), ClampToInt32(y));
}

bool CNet::SplitSegmentAt(const INetDocument* doc, int i, int x, int y) {
  if (i < 1 || i >= GetPointCount() || GetPointPen(i) < 1) return false;
  const CPoint a = GetPointPos(i - 1);
  const CPoint b = GetPointPos(i);
  const int length = PointDistance(a.x, a.y, b.x, b.y);
  if (length <= kMinSplitLength) return false;
  const int margin = std::min(length / 4, kMaxSplitMargin);
  if (PointDistance(x, y, a.x, a.y) < margin || PointDistance(x, y, b.x, b.y) < margin) return false;
  const int layer = GetPointLayer(i);
  const int pen = GetPointPen(i);
  InsertTrackPoint(i, x, y, layer, pen);
  if (doc->IsPenStyle45()) InsertTrackPoint(i + 1, x, y, layer, pen);
  return true;
}

// --- Screen updates ---

CRect CNet::GetEditScreenRect(const INetDocument* doc) const {
  if (GetPointCount() < 2 || m_cursor < 0 || m_cursor >= GetPointCount() || m_points[m_cursor].IsPadPoint()) {
    return CRect(0, 0, 1, 1);
  }
  const int first = GetTrackStart(m_cursor);
  const int last = GetTrackEnd(m_cursor);
  const int from = m_cursor == first ? m_cursor : m_cursor - 1;
  const int to = std::min(m_cursor == last ? m_cursor : m_cursor + 1, GetPointCount() - 1);
  const ScreenMap map = ScreenMap::Of(*doc);
  CRect r;
  bool any = false;
  for (int k = from; k <= to; ++k) {
    int pen = GetPointPen(k);
    if (pen == 0 && k + 1 < GetPointCount()) pen = GetPointPen(k + 1);
    const int64_t reach = std::max<int64_t>(static_cast<int64_t>(GetPenWidth(pen)) + 2 * static_cast<int64_t>(m_minSpace), 0);
    const int h = static_cast<int>(static_cast<uint64_t>(reach) / static_cast<uint64_t>(map.Zoom()) / 2u);
    const int sx = map.X(m_points[k].x);
    const int sy = map.Y(m_points[k].y);
    const CRect item(ClampToInt32(static_cast<int64_t>(sx) - h), ClampToInt32(static_cast<int64_t>(sy) - h),
                     ClampToInt32(static_cast<int64_t>(sx) + h), ClampToInt32(static_cast<int64_t>(sy) + h));
    if (!any) {
      r = item;
      any = true;
    } else {
      r.left = std::min(r.left, item.left);
      r.top = std::min(r.top, item.top);
      r.right = std::max(r.right, item.right);
      r.bottom = std::max(r.bottom, item.bottom);
    }
  }
  r.right = ClampToInt32(static_cast<int64_t>(r.right) + 2);
  r.bottom = ClampToInt32(static_cast<int64_t>(r.bottom) + 2);
  return r;
}

// --- The floating part, drawn over the board ---

void CNet::DrawEditTrack(DrawContext& dc, const INetDocument* doc) const {
  if (GetPointCount() < 2) return;
  DcStateSaver saver(dc);
  dc.SetROP2(R2_MERGEPEN);
  DrawEditTrackClearance(dc, doc);
  const ScreenMap map = ScreenMap::Of(*doc);
  const int from = std::max(m_editWindowStart, 1);
  const int to = std::min<int>(m_editWindowEnd, GetPointCount() - 1);
  for (int k = from; k <= to; ++k) {
    if (GetPointPen(k) < 1) continue;
    const DcPen pen{PS_SOLID, map.Length(GetPointPenWidth(k)), doc->GetLayerColor(1, GetPointLayer(k))};
    if (!(dc.GetPen() == pen)) dc.SelectPen(pen);
    dc.MoveTo(map.ToScreen(GetPointPos(k - 1)));
    dc.LineTo(map.ToScreen(GetPointPos(k)));
  }
}

void CNet::DrawEditTrackClearance(DrawContext& dc, const INetDocument* doc) const {
  if (GetPointCount() < 2 || doc->GetRouterPathCount() > 0) return;
  DcStateSaver saver(dc);
  const ScreenMap map = ScreenMap::Of(*doc);
  const int from = std::max(m_editWindowStart, 1);
  const int to = std::min<int>(m_editWindowEnd, GetPointCount() - 1);
  for (int k = from; k <= to; ++k) {
    if (GetPointPen(k) < 1) continue;
    const int64_t reach = static_cast<int64_t>(GetPointPenWidth(k)) + 2 * static_cast<int64_t>(m_minSpace);
    const DcPen pen{PS_SOLID, map.Length(std::max<int64_t>(reach, 0)), kClearanceGrey};
    if (!(dc.GetPen() == pen)) dc.SelectPen(pen);
    dc.MoveTo(map.ToScreen(GetPointPos(k - 1)));
    dc.LineTo(map.ToScreen(GetPointPos(k)));
  }
}
