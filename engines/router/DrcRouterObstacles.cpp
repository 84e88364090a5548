// The router's obstacles for one connection: the board edge, the window edge, the other nets' pads,
// vias and track segments grown by the clearance, and the strokes of the layer's texts.
#include <algorithm>
#include <cstdlib>

#include "core/Geometry.h"
#include "core/Placement.h"
#include "core/Units.h"
#include "engines/router/DrcRouter.h"
#include "model/KyraxFont.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace {

int NormalAngle(int angle) {
  const int a = angle % 360000;
  return a < 0 ? a + 360000 : a;
}

// The pad's rect as AddPadObstacle places it: mirrored, grown by the clearance.
CRect GrownPadRect(const CPad& pad, bool mirrored, int clearance) {
  const CRect& p = pad.GetRect();
  CRect r = mirrored ? CRect(-p.right, p.top, -p.left, p.bottom) : p;
  r.InflateRect(clearance, clearance);
  return r;
}

// The box of the pad's copper grown by the clearance, turned and mirrored as placed, at (x, y).
CRect PlacedPadBox(const CPad& pad, int x, int y, bool mirrored, int rotation, int clearance) {
  const CRect r = GrownPadRect(pad, mirrored, clearance);
  const int angle = NormalAngle(rotation + pad.GetAngle());
  const CPoint corners[4] = {RotatePoint(r.left, r.top, angle), RotatePoint(r.right, r.top, angle),
                             RotatePoint(r.right, r.bottom, angle), RotatePoint(r.left, r.bottom, angle)};
  int64_t l = corners[0].x, t = corners[0].y, rr = corners[0].x, b = corners[0].y;
  for (const CPoint& c : corners) {
    l = std::min<int64_t>(l, c.x), rr = std::max<int64_t>(rr, c.x);
    t = std::min<int64_t>(t, c.y), b = std::max<int64_t>(b, c.y);
  }
  return CRect(ClampToInt32(l + x), ClampToInt32(t + y), ClampToInt32(rr + x), ClampToInt32(b + y));
}

bool BoxMeetsWindow(const CRect& box, const CRect& window) {
  CRect common;
  return common.IntersectRect(box, window);
}

// A segment of that width reaches into the window: its centre line crosses the window grown by
// half the width (a track just outside the window still keeps a path inside it away).
bool SegmentReachesWindow(const CRect& window, CPoint p1, CPoint p2, int width) {
  CRect grown = window;
  const int m = width / 2 + 1;
  grown.InflateRect(m, m);
  return SegmentCrossesRect(grown, p1.x, p1.y, p2.x, p2.y);
}

}  // namespace

void CDrcRouter::ClearObstacles() {
  m_circles.clear();
  m_polygons.clear();
  m_rectangles.clear();
  m_tracks.clear();
}

void CDrcRouter::AddTrackObstacle(CPoint p1, CPoint p2, int width) {
  m_tracks.push_back(std::make_unique<CDrcTrack>(p1, p2, width));
}

void CDrcRouter::CollectObstacles(int net, int layer, CRect window) {
  window.NormalizeRect();
  ClearObstacles();
  m_rcWindow = window;
  if (net < 0) {
    BuildIndex();
    return;
  }
  const INetDocument& nd = m_doc.GetNetDocument();
  const int bw = nd.GetBoardWidth();
  const int bh = nd.GetBoardHeight();
  AddTrackObstacle({0, bh}, {bw, bh}, kEdgeWidth);
  AddTrackObstacle({bw, bh}, {bw, 0}, kEdgeWidth);
  AddTrackObstacle({bw, 0}, {0, 0}, kEdgeWidth);
  AddTrackObstacle({0, 0}, {0, bh}, kEdgeWidth);
  AddTrackObstacle({window.left, window.bottom}, {window.right, window.bottom}, kEdgeWidth);
  AddTrackObstacle({window.right, window.bottom}, {window.right, window.top}, kEdgeWidth);
  AddTrackObstacle({window.right, window.top}, {window.left, window.top}, kEdgeWidth);
  AddTrackObstacle({window.left, window.top}, {window.left, window.bottom}, kEdgeWidth);

  const CNetArray& nets = m_doc.GetNetList();
  const CNet* own = nets.GetNet(net);
  const int ownClearance = own ? own->GetMinSpace() : 0;
  const CPadStackArray& padStacks = nd.GetPadStacks();

  // The layer's texts keep their clearance whatever nets lie in the window.
  const CNet* zero = nets.GetNet(0);
  if (net != 0) AddTextObstacles(layer, std::max(zero ? zero->GetMinSpace() : 0, ownClearance), window);

  for (int i = 0; i < nets.GetSize(); ++i) {
    if (i == net) continue;
    const CNet& other = *nets.GetNet(i);
    // What the design-rule test will ask of the pair: the larger minimum space, and between
    // different groups the groups' clearances too.
    int clearance = std::max(other.GetMinSpace(), ownClearance);
    if (own && own->GetGroup() != other.GetGroup()) {
      clearance = std::max({clearance, m_doc.GetNetGroupMinSpace(own->GetGroup()),
                            m_doc.GetNetGroupMinSpace(other.GetGroup())});
    }
    // The box holds the copper, not the clearance around it.
    CRect reach = window;
    reach.InflateRect(clearance, clearance);
    if (!other.IntersectsRect(reach)) continue;
    for (int j = 0; j < other.GetPointCount(); ++j) {
      const NetRec& p = other.GetPoint(j);
      if (p.IsPadPoint()) {
        const CPad* pad = padStacks.GetPadOnSide(p.GetPadStack(), layer, p.IsMirrored());
        if (!pad) continue;
        if (!BoxMeetsWindow(PlacedPadBox(*pad, p.x, p.y, p.IsMirrored(), p.GetRotation(), clearance), window)) continue;
        AddPadObstacle(*pad, p.x, p.y, p.IsMirrored(), p.GetRotation(), clearance);
      } else if (p.GetLayer() == layer && p.GetPen() > 0 && j > 0) {
        const NetRec& q = other.GetPoint(j - 1);
        const int width = other.GetPenWidth(p.GetPen()) + 2 * clearance;
        if (!SegmentReachesWindow(window, {q.x, q.y}, {p.x, p.y}, width)) continue;
        AddTrackObstacle({q.x, q.y}, {p.x, p.y}, width);
      }
    }
    for (const CmpPadRec& pin : other.GetPins()) {
      const CPad* pad = padStacks.GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
      if (!pad) continue;
      if (!BoxMeetsWindow(PlacedPadBox(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, clearance), window)) continue;
      AddPadObstacle(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, clearance);
    }
  }
  BuildIndex();
}

void CDrcRouter::AddPadObstacle(const CPad& pad, int x, int y, bool mirrored, int rotation, int clearance) {
  const CRect r = GrownPadRect(pad, mirrored, clearance);
  const int angle = NormalAngle(rotation + pad.GetAngle());
  const CPoint at(x, y);
  auto placed = [&](int px, int py) {
    const CPoint p = angle != 0 ? RotatePoint(px, py, angle) : CPoint(px, py);
    return CPoint(ClampToInt32(static_cast<int64_t>(p.x) + x), ClampToInt32(static_cast<int64_t>(p.y) + y));
  };
  switch (pad.GetShapeKind()) {
    case PAD_ROUND: {
      const CPoint c = PadCentreOffset(r, false, angle);  // r is already mirrored
      m_circles.push_back(std::make_unique<CDrcCircle>(
          CPoint(ClampToInt32(static_cast<int64_t>(x) + c.x), ClampToInt32(static_cast<int64_t>(y) + c.y)), r.Width()));
      break;
    }
    case PAD_OVAL: {
      // An obround: a track of the short side along the long axis.
      const int w = r.Width();
      const int h = r.Height();
      const int cx = r.left + w / 2;
      const int cy = r.top + h / 2;
      if (w >= h) {
        AddTrackObstacle(placed(r.left + h / 2, cy), placed(r.right - h / 2, cy), h);
      } else {
        AddTrackObstacle(placed(cx, r.top + w / 2), placed(cx, r.bottom - w / 2), w);
      }
      break;
    }
    case PAD_SQUARE:
    case PAD_RECTANGLE:
      m_rectangles.push_back(std::make_unique<CDrcRectangle>(r, at, angle));
      break;
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      const int w = r.Width();
      const int h = r.Height();
      const int c = w < h ? w / 4 : h / 4;
      const std::vector<CPoint> points = {placed(r.left + c, r.top),    placed(r.right - c, r.top),
                                          placed(r.right, r.top + c),   placed(r.right, r.bottom - c),
                                          placed(r.right - c, r.bottom), placed(r.left + c, r.bottom),
                                          placed(r.left, r.bottom - c), placed(r.left, r.top + c)};
      m_polygons.push_back(std::make_unique<CDrcPolyLine>(points, 8));
      break;
    }
    case PAD_CONNECTOR:
    case PAD_DEVICE:
    case PAD_LINE:
      // Copper of these kinds is its rectangle.
      if (!pad.GetRect().IsRectEmpty()) m_rectangles.push_back(std::make_unique<CDrcRectangle>(r, at, angle));
      break;
    default:
      break;
  }
}

void CDrcRouter::AddTextObstacles(int layer, int clearance, const CRect& window) {
  const CKyraxFont& font = m_doc.GetFont();
  if (font.GetCellHeight() < 10) return;
  const CTextArray& texts = m_doc.GetTexts();
  for (int i = 0; i < texts.GetSize(); ++i) {
    const CKyraxText* text = texts.GetText(i);
    if (!text || text->GetLayer() != layer) continue;
    const int width = text->GetWidth() + 2 * clearance;
    CPoint previous;
    bool started = false;  // a line needs a point to start from
    text->ForEachStrokePoint(font, [&](CPoint p, bool penDown) {
      if (penDown && started && SegmentReachesWindow(window, previous, p, width)) AddTrackObstacle(previous, p, width);
      previous = p;
      started = true;
    });
  }
}
