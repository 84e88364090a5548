// Guides around the texts on the plane's layer and the thermal reliefs of the plane's own pads.
#include <algorithm>

#include "core/Geometry.h"
#include "core/Placement.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/KyraxFont.h"
#include "model/KyraxText.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

// Writes the text as track points on net. Each glyph record of each character is scaled by s,
// mirrored if needed, rotated and placed; flag bit 1 gives pen 1 and a clear bit gives pen 0.
// Fonts with a cell height under 10 give nothing. For example, height 1000 over cell height 20
// gives s = 50.
void CPlaneBuild::TextToStrokes(CNet& net, int layer, const CKyraxText& text) const {
  const CKyraxFont* font = pDoc->GetFont();
  if (!font || font->GetCellHeight() < 10) return;
  const int s = text.GetHeight() / font->GetCellHeight();
  const CPoint pos = text.GetPos();
  int offset = 0;
  for (unsigned char ch : Cp1252ToOem437(text.GetText())) {
    const int first = font->GetFirst(ch), end = font->GetEnd(ch);
    for (int j = first; j < end; ++j) {
      const GlyphRecord& g = font->GetRecord(j);
      int x = g.x * s + offset;
      if (text.IsMirrored()) x = -x;
      const CPoint t = RotatePoint(x, g.y * s, text.GetAngle());
      const CPoint p(t.x + pos.x, t.y + pos.y);
      const int pen = (g.flags & 1) ? 1 : 0;
      // A pen-1 point equal to the last point adds nothing.
      if (pen == 1 && net.GetPointCount() > 0 && net.GetPointPos(net.GetPointCount() - 1) == p) continue;
      net.AddTrackPoint(p.x, p.y, layer, pen);
    }
    // The next character starts after the scaled x of this one's last record.
    if (end > 0) offset += font->GetRecord(end - 1).x * s;
  }
}

// All texts on the plane's layer go into one temporary net. Each of its segments with a pen above
// 0 that crosses the window then becomes guides of half its pen width plus the clearance.
void CPlaneBuild::GuidesAddTexts() {
  const CTextArray* texts = pDoc->GetTexts();
  if (!texts) return;
  const int layer = pPour->GetLayer();
  CNet temp("TempNet");
  bool any = false;
  for (int i = 0; i < texts->GetSize(); ++i) {
    const CKyraxText* text = texts->GetText(i);
    if (!text || text->GetLayer() != layer) continue;
    any = true;
    TextToStrokes(temp, layer, *text);
  }
  if (!any) return;
  const int c = std::max(temp.GetMinSpace(), pPour->GetMinSpace()) + m_pen / 2;
  const CRect w = Window();
  const int n = temp.GetPointCount();
  for (int i = 1; i < n; ++i) {
    const int pen = temp.GetPointPen(i);
    if (pen <= 0) continue;
    const int h = temp.GetPenWidth(pen) / 2 + c;
    const CPoint p = temp.GetPointPos(i - 1), q = temp.GetPointPos(i);
    if (!SegmentCrossesRect(w, p.x, p.y, q.x, q.y)) continue;
    if (m_shapeMode) {
      // Each stroke grown by its own width: together they cover the joints' arcs.
      GuidesAddStroke(p, q, h);
      continue;
    }
    // Outside shape mode the sides come first. A back cap is added only where the pen changes: the
    // stroke's own cap when the previous pen is negative or narrower, otherwise a half circle of
    // the previous half-width hp about p, with angles taken from the direction q to p.
    GuidesAddSegment(p, q, h);
    const int prevPen = temp.GetPointPen(i - 1);
    if (prevPen != pen) {
      const int hp = temp.GetPenWidth(prevPen) / 2 + c;
      if (prevPen < 0 || h > hp) {
        GuidesAddBackCap(p, q, h);
      } else {
        const double b = DirectionAngle(q.x, q.y, p.x, p.y);
        GuidesAddArc(p, b + 90, b + 270, hp);
      }
    }
    // The front end gets a cap at the last point or before a point with pen below 1; otherwise a
    // vertex arc rounds the joint toward the next point.
    if (i == n - 1 || temp.GetPointPen(i + 1) < 1) {
      GuidesAddFrontCap(p, q, h);
    } else {
      GuidesAddVertexArc(p, q, temp.GetPointPos(i + 1), h);
    }
  }
}

// Thermals for the pins of net n, and for its pad points unless the plane excludes vias. Each pad
// is first tested against the window with its box grown by half the pen.
void CPlaneBuild::GuidesAddThermals(int n) {
  if (n < 0) return;
  const CNet* net = pDoc->GetNetList().GetNet(n);
  if (!net) return;
  const int g = m_pen / 2;
  const int layer = pPour->GetLayer();
  const CPadStackArray& pads = pDoc->GetPadStacks();
  const CRect w = Window();
  CRect meet;
  for (const CmpPadRec& pin : net->GetPins()) {
    const CPad* pad = pads.GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
    if (!pad || !meet.IntersectRect(PadBox(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, g), w)) continue;
    GuidesAddThermalPad(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, g);
  }
  if (pPour->GetExcludeVias()) return;
  for (const NetRec& pt : net->GetPoints()) {
    if (!pt.IsPadPoint()) continue;
    const CPad* pad = pads.GetPad(pt.GetPadStack(), layer);
    if (!pad || !meet.IntersectRect(PadBox(*pad, pt.x, pt.y, pt.IsMirrored(), pt.GetRotation(), g), w)) continue;
    GuidesAddThermalPad(*pad, pt.x, pt.y, pt.IsMirrored(), pt.GetRotation(), g);
  }
}

// The pad rect is shrunk by g on every side, and xp, xm, yp and ym lie two pens beyond its edges.
// Each shape gives four closed quarters, one per quadrant, bounded 5 units off the pad's axes, so
// neighbouring quarters leave a 10-unit gap along each axis.
void CPlaneBuild::GuidesAddThermalPad(const CPad& pad, int x, int y, bool mirror, int rotation, int g) {
  const CRect pr = pad.GetRect();
  CRect r = mirror ? CRect(-pr.right, pr.top, -pr.left, pr.bottom) : pr;
  r = CRect(r.left + g, r.top + g, r.right - g, r.bottom - g);
  const int angle = PadRotation(rotation, pad);
  curGuide = DLine3{};
  const int p = m_pen;
  const int xp = r.right + 2 * p, xm = r.left - 2 * p, yp = r.bottom + 2 * p, ym = r.top - 2 * p;
  switch (pad.GetShapeKind()) {
    case PAD_ROUND: {
      // For example, a shrunk width of 100 with a pen of 20 gives R = 50 + 40 = 90.
      const int R = (r.right - r.left) / 2 + 2 * p;
      const CPoint c = PadCentreOffset(r, false, angle);  // r is already mirrored
      const int cx = x + c.x, cy = y + c.y;
      // Each quarter's corner sits 5 units diagonally into its quadrant. a and b end its two
      // straight sides R along the axes, and quarter k spans angles 90k to 90k + 90. In shape mode
      // it becomes a closed pie: corner, arc, corner.
      const CPoint q[4] = {{cx + 5, cy - 5}, {cx - 5, cy - 5}, {cx - 5, cy + 5}, {cx + 5, cy + 5}};
      const CPoint a[4] = {{q[0].x, q[0].y - R}, {q[1].x - R, q[1].y}, {q[2].x, q[2].y + R}, {q[3].x + R, q[3].y}};
      const CPoint b[4] = {{q[0].x + R, q[0].y}, {q[1].x, q[1].y - R}, {q[2].x - R, q[2].y}, {q[3].x, q[3].y + R}};
      for (int k = 0; k < 4; ++k) {
        if (m_shapeMode) {
          std::vector<CPoint> pie = ArcPoints(q[k], 90 * k, 90 * k + 90, R);
          pie.insert(pie.begin(), q[k]);
          pie.push_back(q[k]);
          m_shapes.push_back(std::move(pie));
          continue;
        }
        GuidesAddLine(DLine3{a[k].x, a[k].y, q[k].x, q[k].y, 0, 0.0});
        GuidesAddLine(DLine3{q[k].x, q[k].y, b[k].x, b[k].y, 0, 0.0});
        GuidesAddArc(q[k], 90 * k, 90 * k + 90, R);
      }
      break;
    }
    case PAD_SQUARE:
    case PAD_RECTANGLE:
      // In pad coordinates, before the turn by angle and the move to (x, y), the first quarter
      // spans x from 5 to xp and y from ym to -5.
      GuidesAddChain({{5, -5}, {xp, -5}, {xp, ym}, {5, ym}, {5, -5}}, angle, x, y);
      GuidesAddChain({{5, yp}, {xp, yp}, {xp, 5}, {5, 5}, {5, yp}}, angle, x, y);
      GuidesAddChain({{xm, yp}, {-5, yp}, {-5, 5}, {xm, 5}, {xm, yp}}, angle, x, y);
      GuidesAddChain({{xm, -5}, {-5, -5}, {-5, ym}, {xm, ym}, {xm, -5}}, angle, x, y);
      break;
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      // The cut uses the shrunk sides plus 8g: a 60 by 40 shrunk rect with g = 10 gives d = (40 +
      // 80) / 4 = 30, taken off each quarter's outer corner.
      const int d = (std::min(r.right - r.left, r.bottom - r.top) + 8 * g) / 4;
      GuidesAddChain({{5, -5}, {xp, -5}, {xp, ym + d}, {xp - d, ym}, {5, ym}, {5, -5}}, angle, x, y);
      GuidesAddChain({{5, yp}, {xp - d, yp}, {xp, yp - d}, {xp, 5}, {5, 5}, {5, yp}}, angle, x, y);
      GuidesAddChain({{xm + d, yp}, {-5, yp}, {-5, 5}, {xm, 5}, {xm, yp - d}, {xm + d, yp}}, angle, x, y);
      GuidesAddChain({{xm, -5}, {-5, -5}, {-5, ym}, {xm + d, ym}, {xm, ym + d}, {xm, -5}}, angle, x, y);
      break;
    }
    default:
      break;
  }
}
