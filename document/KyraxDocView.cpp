// The cursor (raw, snapped, previous), the rubber band and the zoom rectangle, and the scroll
// offset and zoom that map the board to the window: scrolling, centring and the zoom commands.
//
// Client size times zoom and the sums of offsets can pass 32 bits: they are computed in 64 bits
// and clamped where they are stored.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/ScreenMap.h"
#include "core/Units.h"
#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"

namespace {

constexpr int kMinBand = 20000;  // 0.2 mm

// The smallest n >= 1 with length / n <= limit (integer division), without stepping n by one.
// Answers what counting n up from 1 answers, for any length and a limit of 0 or more.
int64_t FitDivisor(int64_t length, int64_t limit) {
  // Answers in one step what counting n up from 1 answers: for length 1000 and limit 300, 1000 /
  // 301 + 1 = 4, and 1000 / 4 = 250 fits while 1000 / 3 = 333 does not. A length of zero or less
  // gives 1.
  if (length <= limit) return 1;
  return length / (limit + 1) + 1;
}

int ToInt(int64_t v) { return ClampToInt32(v); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mapping

CPoint CKyraxDoc::BoardToPixel(CPoint board) const { return ScreenMap(m_ptScroll, m_nZoom).ToScreen(board); }

CPoint CKyraxDoc::PixelToBoard(int px, int py) const { return ScreenMap(m_ptScroll, m_nZoom).ToBoard(CPoint(px, py)); }

CRect CKyraxDoc::GetVisibleRect() const {
  const ScreenMap map(m_ptScroll, m_nZoom);
  const CPoint a = map.ToBoard(CPoint(0, 0));
  // The window's two corners are mapped to board units, so the rectangle follows the current
  // scroll offset and zoom.
  const CPoint b = map.ToBoard(CPoint(m_nClientWidth, m_nClientHeight));
  return CRect(a.x, a.y, b.x, b.y);
}

// ---------------------------------------------------------------------------------------------
// Cursor

bool CKyraxDoc::SetMousePos(int px, int py) {
  // The raw point is kept beside the snapped one: the select tool and SnapCursorToItem work from
  // the raw point.
  m_ptMouseRaw = PixelToBoard(px, py);
  // The cursor is saved before it changes: MoveRubberBand offsets the band by the difference
  // between the two.
  m_ptPrevCursor = m_ptCursor;
  m_ptCursor = m_pGrids->SnapPoint(m_ptMouseRaw.x, m_ptMouseRaw.y, m_nGridOriginX, m_nGridOriginY);
  return IsCursorMoved();
}

bool CKyraxDoc::StepCursor(int key) {
  double sx = 0.0;
  double sy = 0.0;
  m_pGrids->GetCurSnapStep(&sx, &sy);
  // The snap step is cut to whole board units before it is multiplied by the direction.
  const int64_t stepX = static_cast<int64_t>(sx);
  const int64_t stepY = static_cast<int64_t>(sy);
  int dx = 0;
  int dy = 0;
  switch (key) {
    case 0x25: dx = -1; break;            // Left
    case 0x27: dx = 1; break;             // Right
    case 0x26: dy = -1; break;            // Up
    case 0x28: dy = 1; break;             // Down
    case 0x24: dx = -1; dy = -1; break;   // Home
    case 0x21: dx = 1; dy = -1; break;    // Page Up
    case 0x22: dx = 1; dy = 1; break;     // Page Down
    case 0x23: dx = -1; dy = 1; break;    // End
    default: return false;
  }
  m_ptPrevCursor = m_ptCursor;
  // The sum is taken in 64 bits and clamped, so a step past the edge of the int range stops there
  // and does not wrap.
  const int x = ToInt(m_ptCursor.x + dx * stepX);
  const int y = ToInt(m_ptCursor.y + dy * stepY);
  // Snapping again puts a cursor that started off the grid back on it.
  m_ptCursor = m_pGrids->SnapPoint(x, y, m_nGridOriginX, m_nGridOriginY);
  return IsCursorMoved();
}

bool CKyraxDoc::SnapCursorToItem(bool keepSelection) {
  if (!keepSelection) SelectAll(false);
  const CPoint remembered = m_ptCursor;
  // The cursor and move origin are snapped to the grid first; every tool except the grid-offset
  // tool then puts the remembered cursor back.
  m_ptCursor = m_pGrids->SnapPoint(m_ptCursor.x, m_ptCursor.y, m_nGridOriginX, m_nGridOriginY);
  m_ptMoveOrigin = m_ptCursor;
  if (m_nTool == kToolSetGridOffset) {
    CPoint pt = m_ptMouseRaw;
    const int32_t mask = static_cast<int32_t>(m_nSelectableLayers);
    // Copper layers search the nets and other layers search the line records, both limited to the
    // selectable layers and starting from the raw mouse point; the point the search leaves in pt
    // becomes the cursor.
    const int found = IsCopperLayer(GetCurLayer()) ? m_pNets->FindItemAt(pt, CNet::kPickSnap, mask)
                                                   : m_pLines->HitTest(pt, CNet::kPickSnap, mask);
    if (found < 0) return false;
    // The move origin keeps the grid point snapped above, not the item's point.
    m_ptCursor = pt;
    return true;
  }
  m_ptCursor = remembered;
  m_ptMoveOrigin = m_ptCursor;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

bool CKyraxDoc::ScrollBy(int dx, int dy) {
  // A zero move returns false and leaves the modified flag alone.
  if (dx == 0 && dy == 0) return false;
  m_ptScroll = CPoint(ToInt(int64_t{m_ptScroll.x} + dx), ToInt(int64_t{m_ptScroll.y} + dy));
  // Scrolling counts as a change to the document.
  SetModified();
  return true;
}

bool CKyraxDoc::CenterOn(int x, int y) {
  const int64_t zoom = std::max(m_nZoom, 1);
  // The new offset is half the client size in board units, minus the point. With a client 800 wide
  // at zoom 100, centring x = 10000 gives 40000 − 10000 = 30000.
  const int64_t dx = ((m_nClientWidth * zoom) >> 1) - x - m_ptScroll.x;
  const int64_t dy = ((m_nClientHeight * zoom) >> 1) - y - m_ptScroll.y;
  return ScrollBy(ToInt(dx), ToInt(dy));
}

CSize CKyraxDoc::GetScrollExtent() const {
  const int64_t zoom = std::max(m_nZoom, 1);
  // The result is the absolute difference in each direction, so a board smaller than the window
  // still gives a positive extent.
  return CSize(ToInt(std::llabs(m_sizeBoard.cx - (int64_t{m_nClientWidth} - 8) * zoom)),
               ToInt(std::llabs(m_sizeBoard.cy - (int64_t{m_nClientHeight} - 4) * zoom)));
}

// ---------------------------------------------------------------------------------------------
// Rubber band

void CKyraxDoc::StartRubberBand() {
  // The select tool uses the raw point; the other tools use the snapped cursor.
  m_ptBandStart = m_nTool == kToolSelect ? m_ptMouseRaw : m_ptCursor;
  m_rcBand = CRect(m_ptBandStart.x, m_ptBandStart.y, m_ptBandStart.x, m_ptBandStart.y);
}

void CKyraxDoc::UpdateRubberBand() {
  m_bRubberBandOn = true;
  // Dragging a band arms the undo snapshot for the command under way.
  m_pCommand->Arm(true);
  if (m_nTool == kToolAddRectPlane) {
    auto clamp = [&](CPoint& p) {
      // max(0, …) keeps the upper bound at or above the lower one for std::clamp when a board size
      // is negative.
      p.x = std::clamp(p.x, 0, std::max(0, m_sizeBoard.cx));
      p.y = std::clamp(p.y, 0, std::max(0, m_sizeBoard.cy));
    };
    clamp(m_ptBandStart);
    clamp(m_ptCursor);
  }
  const CPoint end = m_nTool == kToolSelect ? m_ptMouseRaw : m_ptCursor;
  m_rcBand = CRect(m_ptBandStart.x, m_ptBandStart.y, end.x, end.y);
}

void CKyraxDoc::MoveRubberBand() {
  m_rcBand.OffsetRect(m_ptCursor.x - m_ptPrevCursor.x, m_ptCursor.y - m_ptPrevCursor.y);
}

bool CKyraxDoc::IsMouseInBand() const { return m_rcBand.PtInRect(m_ptMouseRaw); }

bool CKyraxDoc::NormalizeBand() {
  m_ptPrevCursor = m_ptCursor;
  m_ptMoveOrigin = m_ptCursor;
  // The band is normalized so that right ≥ left and bottom ≥ top; the width test is then done in
  // 64 bits, which keeps it from overflowing.
  m_rcBand.NormalizeRect();
  return int64_t{m_rcBand.right} - m_rcBand.left >= kMinBand && int64_t{m_rcBand.bottom} - m_rcBand.top >= kMinBand;
}

// ---------------------------------------------------------------------------------------------
// Zoom commands. A window of no size answers "no change" before anything divides by it.

namespace {

// The zoom n stored (at least 10) and the board centred at n itself: the offset that centres a
// w x h board in the client.
bool FitBoard(CKyraxDoc& doc, int64_t n) {
  const int64_t w = doc.m_sizeBoard.cx, h = doc.m_sizeBoard.cy;
  const int64_t cw = doc.m_nClientWidth, ch = doc.m_nClientHeight;
  doc.SetZoom(ToInt(n));
  // For client width 800, board width 100000 and n = 200: 100000 / 200 = 500, (800 − 500) >> 1 =
  // 150, and the offset is 30000.
  const int64_t x = n * ((cw - w / n) >> 1);
  const int64_t y = n * ((ch - h / n) >> 1);
  // The scroll moves by the difference, so the offset ends at exactly x and y.
  return doc.ScrollBy(ToInt(x - doc.m_ptScroll.x), ToInt(y - doc.m_ptScroll.y));
}

}  // namespace

bool CKyraxDoc::ZoomBoard() {
  const int64_t w = m_sizeBoard.cx, h = m_sizeBoard.cy;
  if (w == 0 || h == 0 || m_nClientWidth <= 0 || m_nClientHeight <= 0) return false;
  // The larger divisor makes both sides fit. The 1.1 margin is truncated, so n = 4 stays 4 and n =
  // 10 becomes 11.
  const int64_t n = std::max(FitDivisor(w, m_nClientWidth), FitDivisor(h, m_nClientHeight));
  return FitBoard(*this, static_cast<int64_t>(static_cast<double>(n) * 1.1));
}

bool CKyraxDoc::ZoomWidth() {
  if (m_sizeBoard.cx == 0 || m_sizeBoard.cy == 0 || m_nClientWidth <= 0 || m_nClientHeight <= 0) return false;
  // Only the width decides the zoom here; the height may not fit.
  return FitBoard(*this, FitDivisor(m_sizeBoard.cx, m_nClientWidth) + 50);
}

bool CKyraxDoc::ZoomHeight() {
  if (m_sizeBoard.cx == 0 || m_sizeBoard.cy == 0 || m_nClientWidth <= 0 || m_nClientHeight <= 0) return false;
  return FitBoard(*this, FitDivisor(m_sizeBoard.cy, m_nClientHeight) + 50);
}

bool CKyraxDoc::ZoomAll() {
  if (m_nClientWidth <= 0 || m_nClientHeight <= 0) return false;
  // The box starts as the board rectangle and grows to take in line records, net points and pins;
  // texts and planes are not counted.
  int64_t minX = 0, minY = 0, maxX = m_sizeBoard.cx, maxY = m_sizeBoard.cy;
  auto grow = [&](int64_t x, int64_t y) {
    if (x < minX) minX = x; else if (x > maxX) maxX = x;
    if (y < minY) minY = y; else if (y > maxY) maxY = y;
  };
  for (const CDrawRec& rec : m_pLines->GetRecords()) grow(rec.x, rec.y);
  for (int n = 0; n < m_pNets->GetSize(); ++n) {
    const CNet& net = *m_pNets->GetNet(n);
    for (int i = 0; i < net.GetPointCount(); ++i) {
      const CPoint p = net.GetPointPos(i);
      grow(p.x, p.y);
    }
    for (const CmpPadRec& pin : net.GetPins()) grow(pin.x, pin.y);
  }
  int64_t m = FitDivisor(maxX - minX, m_nClientWidth);
  m = std::max(m, FitDivisor(maxY - minY, m_nClientHeight));
  m = static_cast<int64_t>(static_cast<double>(m) * 1.1);
  SetZoom(ToInt(m));
  // Unlike FitBoard, this centres the box's midpoint: offset = half the client size at zoom m,
  // minus that midpoint.
  const int64_t cx = minX + (maxX - minX) / 2;
  const int64_t cy = minY + (maxY - minY) / 2;
  const int64_t sx = m_nClientWidth * m / 2 - cx;
  const int64_t sy = m_nClientHeight * m / 2 - cy;
  return ScrollBy(ToInt(sx - m_ptScroll.x), ToInt(sy - m_ptScroll.y));
}

bool CKyraxDoc::ZoomWindow() {
  if (m_nClientWidth <= 0 || m_nClientHeight <= 0) return false;
  m_rcZoom.NormalizeRect();
  const int64_t zoom = std::max(m_nZoom, 1);
  // Each edge is divided before subtracting, giving the rectangle's width in pixels at the current
  // zoom.
  const int64_t pixW = m_rcZoom.right / zoom - m_rcZoom.left / zoom;
  const int64_t pixH = m_rcZoom.bottom / zoom - m_rcZoom.top / zoom;
  if (pixW == 0 || pixH == 0) return false;
  const int64_t fx = m_nClientWidth / pixW;
  const int64_t fy = m_nClientHeight / pixH;
  // The smaller factor is the one both sides can take. For zoom 100, a 200 × 100 pixel rectangle
  // and an 800 × 600 client, fx = 4 and fy = 6, so the new zoom is 25.
  const int64_t factor = fy > fx ? fx : fy;
  int64_t newZoom = 0;
  if (factor > 0) {
    newZoom = static_cast<int64_t>(static_cast<double>(zoom) / static_cast<double>(factor));
  } else {
    // A rectangle larger than the window: zoom out until it fits.
    const int64_t w = int64_t{m_rcZoom.right} - m_rcZoom.left;
    const int64_t h = int64_t{m_rcZoom.bottom} - m_rcZoom.top;
    // Ceiling division gives the smallest zoom that holds the rectangle: 250000 across 800 pixels
    // gives 313.
    newZoom = std::max((w + m_nClientWidth - 1) / m_nClientWidth, (h + m_nClientHeight - 1) / m_nClientHeight);
  }
  SetZoom(ToInt(std::max<int64_t>(newZoom, 1)));
  // The zoom-window mode ends here.
  m_bZoomWindow = false;

  // The cursor sits on a corner of the rectangle: move it to the centre.
  const int64_t halfW = (int64_t{m_rcZoom.right} - m_rcZoom.left) / 2;
  const int64_t halfH = (int64_t{m_rcZoom.bottom} - m_rcZoom.top) / 2;
  // A cursor at or left of the left edge moves right by half the width; otherwise it moves left by
  // half. The same rule applies vertically, and the view is then centred there.
  m_ptCursor.x = ToInt(m_ptCursor.x <= m_rcZoom.left ? m_ptCursor.x + halfW : m_ptCursor.x - halfW);
  m_ptCursor.y = ToInt(m_ptCursor.y <= m_rcZoom.top ? m_ptCursor.y + halfH : m_ptCursor.y - halfH);
  return CenterOn(m_ptCursor.x, m_ptCursor.y);
}
