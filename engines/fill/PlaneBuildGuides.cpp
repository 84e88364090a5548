// Guide collection: the plane outline, earlier planes, the other nets' copper and the primitives
// they are built from.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Geometry.h"
#include "core/Placement.h"
#include "core/Units.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"

namespace {

// A guide from a to b with no flags; its angle is set later by GuidesOptimize.
DLine3 Guide(CPoint a, CPoint b) { return DLine3{a.x, a.y, b.x, b.y, 0, 0.0}; }
CPoint Add(CPoint a, CPoint b) { return {a.x + b.x, a.y + b.y}; }
CPoint Sub(CPoint a, CPoint b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

// ---- primitives ----

void CPlaneBuild::GuidesAddLine(DLine3 g) { GuidesAddClipped(GuideKind(DirectionAngle(g.x1, g.y1, g.x2, g.y2)), g); }

// Kinds other than the four axis directions are kept whole, and only dropped by this test when
// their normalised box misses rcBounds.
bool CPlaneBuild::GuideTouchesBounds(const DLine3& g) const {
  CRect box(g.x1, g.y1, g.x2, g.y2);
  box.NormalizeRect();
  CRect r;
  return r.IntersectRect(box, rcBounds);
}

// Kinds 0 and 4 are horizontal with x rising and falling, 2 and 6 vertical with y falling and
// rising. These are clipped to rcBounds with that direction forced by the swaps; every other kind
// takes the default branch.
void CPlaneBuild::GuidesAddClipped(int kind, DLine3 g) {
  g.flags = 0;
  // Guides with a GuideLength below 2 are dropped before any clipping.
  if (GuideLength(g.x1, g.y1, g.x2, g.y2) < 2) return;
  const CRect& b = rcBounds;
  switch (kind) {
    case 0:
      if (g.y1 < b.top || g.y1 > b.bottom) return;
      if (g.x1 > g.x2) std::swap(g.x1, g.x2);
      if (g.x1 > b.right || g.x2 < b.left) return;
      // For example, x from -50 to 300 within bounds 0..200 becomes 0..200.
      g.x1 = std::max(g.x1, b.left);
      g.x2 = std::min(g.x2, b.right);
      break;
    case 4:
      if (g.y1 < b.top || g.y1 > b.bottom) return;
      if (g.x1 < g.x2) std::swap(g.x1, g.x2);
      if (g.x2 > b.right || g.x1 < b.left) return;
      g.x2 = std::max(g.x2, b.left);
      g.x1 = std::min(g.x1, b.right);
      break;
    case 2:
      if (g.x1 < b.left || g.x1 > b.right) return;
      if (g.y1 < g.y2) std::swap(g.y1, g.y2);
      if (g.y2 > b.bottom || g.y1 < b.top) return;
      g.y2 = std::max(g.y2, b.top);
      g.y1 = std::min(g.y1, b.bottom);
      break;
    case 6:
      if (g.x1 < b.left || g.x1 > b.right) return;
      if (g.y1 > g.y2) std::swap(g.y1, g.y2);
      if (g.y1 > b.bottom || g.y2 < b.top) return;
      g.y1 = std::max(g.y1, b.top);
      g.y2 = std::min(g.y2, b.bottom);
      break;
    default:
      if (!GuideTouchesBounds(g)) return;
      break;
  }
  GuidesAdd(g);
}

void CPlaneBuild::GuidesAddSegment(CPoint p, CPoint q, int d) {
  // A horizontal segment gets the upper side running right to left and the lower one left to
  // right; a vertical one gets the left side with y rising and the right side with y falling. This
  // keeps both sides going round the segment in one sense.
  if (p.y == q.y) {
    GuidesAddClipped(4, DLine3{p.x, p.y - d, q.x, p.y - d, 0, 0.0});
    GuidesAddClipped(0, DLine3{p.x, p.y + d, q.x, p.y + d, 0, 0.0});
    return;
  }
  if (p.x == q.x) {
    GuidesAddClipped(6, DLine3{p.x - d, p.y, p.x - d, q.y, 0, 0.0});
    GuidesAddClipped(2, DLine3{p.x + d, p.y, p.x + d, q.y, 0, 0.0});
    return;
  }
  // For a slanted segment, o is the offset of length d across it, with the angle folded to at most
  // 180. The sides are p and q shifted by +o and -o and ordered to run opposite ways; their odd
  // kinds only select the bounds test.
  double a = DirectionAngle(p.x, p.y, q.x, q.y) + 90;
  while (a > 180) a -= 180;
  const CPoint o = RotateByDegrees(d, 0, a);
  if (p.x < q.x) {
    const bool down = p.y < q.y;
    GuidesAddClipped(down ? 3 : 5, Guide(Add(q, o), Add(p, o)));
    GuidesAddClipped(down ? 7 : 1, Guide(Sub(p, o), Sub(q, o)));
  } else {
    const bool down = p.y < q.y;
    GuidesAddClipped(down ? 5 : 3, Guide(Add(p, o), Add(q, o)));
    GuidesAddClipped(down ? 1 : 7, Guide(Sub(q, o), Sub(p, o)));
  }
}

// Points of the arc about c at radius r from s to e degrees, one every 15 degrees plus both ends.
// y is subtracted, so angles grow upward on a y-down plane.
std::vector<CPoint> CPlaneBuild::ArcPoints(CPoint c, double s, double e, int r) {
  if (s > e) e += 360;
  constexpr double kRad = 3.14159265359 / 180;
  // Every point rounded, the first as well: a first point cut toward zero lies a unit inside the
  // straight side that a cap continues, and the walk would meet its own start there.
  auto at = [&](double t) { return CPoint(RoundToInt(c.x + std::cos(t * kRad) * r), RoundToInt(c.y - std::sin(t * kRad) * r)); };
  std::vector<CPoint> points{at(s)};
  // For example, s = 350 and e = 10 make e = 370, giving points at 350, 365 and 370.
  for (double t = s + 15; t < e; t += 15) points.push_back(at(t));
  points.push_back(at(e));
  return points;
}

void CPlaneBuild::GuidesAddArc(CPoint c, double s, double e, int r) {
  const std::vector<CPoint> points = ArcPoints(c, s, e, r);
  if (m_shapeMode) {
    // Only whole circles stand alone as shapes; the other arcs belong to a shape built elsewhere.
    if (e - s >= 360) m_shapes.push_back(points);
    return;
  }
  // Each chord between neighbouring arc points becomes a guide whose kind GuidesAddLine takes from
  // its direction.
  for (size_t i = 1; i < points.size(); ++i) GuidesAddLine(Guide(points[i - 1], points[i]));
}

// The capsule of half-width h around p to q. Outside shape mode it is made of the two offset sides
// and a half circle at each end.
void CPlaneBuild::GuidesAddStroke(CPoint p, CPoint q, int h) {
  if (!m_shapeMode) {
    GuidesAddSegment(p, q, h);
    GuidesAddBackCap(p, q, h);
    GuidesAddFrontCap(p, q, h);
    return;
  }
  // The same chords: the front cap ends on the left side's start, the back cap on the right's.
  const double a = DirectionAngle(p.x, p.y, q.x, q.y);
  std::vector<CPoint> shape = ArcPoints(q, a - 90, a + 90, h);
  const std::vector<CPoint> back = ArcPoints(p, a + 90, a + 270, h);
  shape.insert(shape.end(), back.begin(), back.end());
  // Repeating the first point closes the ring of front and back caps into one shape.
  shape.push_back(shape.front());
  m_shapes.push_back(std::move(shape));
}

// A half circle about p on the side away from q.
void CPlaneBuild::GuidesAddBackCap(CPoint p, CPoint q, int h) {
  const double a = DirectionAngle(p.x, p.y, q.x, q.y);
  GuidesAddArc(p, a + 90, a + 270, h);
}

// A half circle about q on the side away from p.
void CPlaneBuild::GuidesAddFrontCap(CPoint p, CPoint q, int h) {
  const double a = DirectionAngle(p.x, p.y, q.x, q.y);
  GuidesAddArc(q, a - 90, a + 90, h);
}

// Turns q - p by minus the angle of p to r, so that line lies along the x axis. The result is true
// when t.x > 0 with t.y > 0, or t.x <= 0 with t.y < 0; it picks which arc GuidesAddVertexArc
// draws.
bool CPlaneBuild::VertexSide(CPoint p, CPoint q, CPoint r) {
  const double a = DirectionAngle(p.x, p.y, r.x, r.y);
  const CPoint t = RotateByDegrees(q.x - p.x, q.y - p.y, -a);
  return (t.x > 0 && t.y > 0) || (t.x <= 0 && t.y < 0);
}

// Rounds the corner at q from one segment's offset side to the next one's with an arc of radius h,
// so the sides of consecutive segments join.
void CPlaneBuild::GuidesAddVertexArc(CPoint p, CPoint q, CPoint r, int h) {
  const double a1 = DirectionAngle(p.x, p.y, q.x, q.y);
  const double a2 = DirectionAngle(q.x, q.y, r.x, r.y);
  if (VertexSide(p, q, r)) {
    GuidesAddArc(q, a1 - 90, a2 - 90, h);
  } else {
    GuidesAddArc(q, a2 + 90, a1 + 90, h);
  }
}

// Each point is turned by angle about the origin, then moved by (x, y). In shape mode the whole
// chain is one shape; otherwise consecutive pairs become guides, so a single point adds none.
void CPlaneBuild::GuidesAddChain(std::initializer_list<CPoint> points, int angle, int x, int y) {
  if (m_shapeMode) {
    std::vector<CPoint> shape;
    for (const CPoint& k : points) {
      const CPoint t = RotatePoint(k.x, k.y, angle);
      shape.emplace_back(t.x + x, t.y + y);
    }
    m_shapes.push_back(std::move(shape));
    return;
  }
  CPoint prev;
  bool first = true;
  for (const CPoint& k : points) {
    const CPoint t = RotatePoint(k.x, k.y, angle);
    const CPoint cur(t.x + x, t.y + y);
    if (!first) GuidesAddLine(Guide(prev, cur));
    prev = cur;
    first = false;
  }
}

// Box of the pad after mirroring, growth by grow on each side, rotation and placement. All four
// corners are turned and their min and max taken; the inverted start box lets the first corner set
// every side.
CRect CPlaneBuild::PadBox(const CPad& pad, int x, int y, bool mirror, int rotation, int grow) {
  const CRect pr = pad.GetRect();
  // Mirroring flips x only: a rect from -10 to 30 becomes -30 to 10.
  CRect r = mirror ? CRect(-pr.right, pr.top, -pr.left, pr.bottom) : pr;
  r.InflateRect(grow, grow);
  const int angle = PadRotation(rotation, pad);
  CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (const CPoint& corner : {r.TopLeft(), r.BottomRight(), CPoint(r.left, r.bottom), CPoint(r.right, r.top)}) {
    const CPoint t = RotatePoint(corner.x, corner.y, angle);
    box.left = std::min(box.left, t.x + x);
    box.top = std::min(box.top, t.y + y);
    box.right = std::max(box.right, t.x + x);
    box.bottom = std::max(box.bottom, t.y + y);
  }
  return box;
}

void CPlaneBuild::GuidesAddPad(const CPad& pad, int x, int y, bool mirror, int rotation, int c) {
  const CRect pr = pad.GetRect();
  CRect r = mirror ? CRect(-pr.right, pr.top, -pr.left, pr.bottom) : pr;
  r.InflateRect(c, c);
  const int angle = PadRotation(rotation, pad);
  switch (pad.GetShapeKind()) {
    case PAD_ROUND: {
      const CPoint c = PadCentreOffset(r, false, angle);  // r is already mirrored
      // The radius is half the grown width; PadCentreOffset places the centre relative to (x, y).
      GuidesAddArc(CPoint(x + c.x, y + c.y), 0, 360, (r.right - r.left) / 2);
      break;
    }
    case PAD_SQUARE:
    case PAD_RECTANGLE:
    case PAD_CONNECTOR:
    case PAD_DEVICE:
    case PAD_LINE:
      // Connector, device and line pads with an extent are copper like a rectangle.
      if (pr.IsRectEmpty()) break;
      // Corners top-left, bottom-left, bottom-right, top-right, then top-left again, so the chain
      // closes.
      GuidesAddChain({r.TopLeft(), CPoint(r.left, r.bottom), r.BottomRight(), CPoint(r.right, r.top), r.TopLeft()},
                     angle, x, y);
      break;
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      // The corners are cut by a quarter of the shorter side: a 40 by 20 rect gives d = 5.
      const int d = std::min(r.right - r.left, r.bottom - r.top) / 4;
      GuidesAddChain({CPoint(r.left + d, r.bottom), CPoint(r.right - d, r.bottom), CPoint(r.right, r.bottom - d),
                      CPoint(r.right, r.top + d), CPoint(r.right - d, r.top), CPoint(r.left + d, r.top),
                      CPoint(r.left, r.top + d), CPoint(r.left, r.bottom - d), CPoint(r.left + d, r.bottom)},
                     angle, x, y);
      break;
    }
    case PAD_OVAL: {
      // The obround: a segment between the centres of its two round ends, grown by their radius.
      if (pr.IsRectEmpty()) break;
      // For example, w = 60 and h = 20 give radius 10 and centres 10 in from each short end, 40
      // apart.
      const int w = r.right - r.left, h = r.bottom - r.top;
      const int radius = std::min(w, h) / 2;
      const int cx = r.left + w / 2, cy = r.top + h / 2;
      CPoint a, b;
      if (w >= h) {
        a = CPoint(r.left + radius, cy);
        b = CPoint(r.right - radius, cy);
      } else {
        a = CPoint(cx, r.top + radius);
        b = CPoint(cx, r.bottom - radius);
      }
      const CPoint ta = RotatePoint(a.x, a.y, angle), tb = RotatePoint(b.x, b.y, angle);
      const CPoint p(ta.x + x, ta.y + y), q(tb.x + x, tb.y + y);
      // When the turned centres coincide, there is no segment to stroke, so a circle is drawn
      // instead.
      if (p == q) {
        GuidesAddArc(p, 0, 360, radius);
        break;
      }
      GuidesAddStroke(p, q, radius);
      break;
    }
    default:
      break;
  }
}

// ---- collectors ----

void CPlaneBuild::GuidesAddOutline() {
  // The outline is oriented before use, and the guide list is cleared so that the flag loop below
  // marks only the outline's guides. Each side is offset by half the pen.
  const int h = m_pen / 2;
  std::vector<CPoint>& outline = pPour->Outline();
  CDrc1::OrientPolygon(outline);
  GuidesClear();
  const size_t n = outline.size();
  for (size_t i = 1; i < n; ++i) {
    GuidesAddSegment(outline[i - 1], outline[i], h);
    // The arc at the last vertex uses outline[1] as its next point, treating the last point as the
    // first again.
    const CPoint r = i + 1 < n ? outline[i + 1] : outline[1];
    GuidesAddVertexArc(outline[i - 1], outline[i], r, h);
  }
  for (DLine3& g : m_guides) g.flags = DLine3::kOutline;
}

// Walks the planes up to this one, since the loop stops at pPour. Planes on another layer or on
// the same net are skipped. Any net above LastNet() is lowered to it first, even on planes then
// skipped and on this plane.
void CPlaneBuild::GuidesAddOverlappingPlaneGuides() {
  CNetArray& nets = pDoc->GetNetList();
  const int last = LastNet();
  const int layer = pPour->GetLayer();
  auto netSpace = [&](int n) {
    const CNet* net = nets.GetNet(n);
    return net ? net->GetMinSpace() : 0;
  };
  for (const std::unique_ptr<CPour>& qp : pDoc->GetPlanes()) {
    CPour& q = *qp;
    if (q.GetNet() > last) q.SetNet(last);
    if (&q == pPour) break;
    if (q.GetLayer() != layer || q.GetNet() == pPour->GetNet()) continue;
    // The clearance is the largest of the plane's and both nets' min spaces plus both half pens.
    // For example, 300, a pen of 100 on q and m_pen 200 give 300 + 50 + 100 = 450.
    int c = pPour->GetMinSpace();
    if (pPour->GetNet() >= 0) c = std::max(c, netSpace(pPour->GetNet()));
    if (q.GetNet() >= 0) c = std::max(c, netSpace(q.GetNet()));
    c = c + q.GetPenWidth() / 2 + m_pen / 2;
    // An edge within the clearance of the plane's bounds must flow around as well.
    CRect qb = q.GetOutlineRect();
    qb.InflateRect(c, c);
    CRect own = rcBounds;
    own.InflateRect(c, c);
    CRect w2;
    // w2 is where both widened boxes overlap; planes without one are skipped, and below only edges
    // crossing w2 become strokes.
    if (!w2.IntersectRect(own, qb)) continue;
    if (m_shapeMode) {
      AddPlaneShape(q.GetFilledPolygons(), c);
      // Records, for each plane, how many shapes exist once its shapes are added.
      m_planeShapesEnd.emplace_back(m_shapes.size(), &q);
      continue;
    }
    for (const std::vector<CPoint>& poly : q.GetFilledPolygons()) {
      for (size_t k = 1; k < poly.size(); ++k) {
        const CPoint a = poly[k - 1], b = poly[k];
        if (!SegmentCrossesRect(w2, a.x, a.y, b.x, b.y)) continue;
        GuidesAddStroke(a, b, c);
      }
    }
  }
}

void CPlaneBuild::GuidesAddNet(int n) {
  // Net 0 also brings in the texts on the layer, before any other check; a negative net adds
  // nothing more.
  if (n == 0) GuidesAddTexts();
  if (n < 0) return;
  CNetArray& nets = pDoc->GetNetList();
  const CNet* net = nets.GetNet(n);
  if (!net) return;
  const int planeNet = pPour->GetNet();
  // The clearance is the larger of the net's and the plane's min space, raised to both group
  // spaces when the two nets are in different groups, plus half the plane's pen.
  int c = std::max(net->GetMinSpace(), pPour->GetMinSpace());
  if (planeNet >= 0) {
    const CNet* own = nets.GetNet(planeNet);
    if (own && own->GetGroup() != net->GetGroup()) {
      c = std::max({c, pDoc->GetNetGroupMinSpace(net->GetGroup()), pDoc->GetNetGroupMinSpace(own->GetGroup())});
    }
  }
  c += m_pen / 2;
  const int layer = pPour->GetLayer();
  const CPadStackArray& pads = pDoc->GetPadStacks();
  const CRect w = Window();
  CRect meet;
  for (const CmpPadRec& pin : net->GetPins()) {
    const CPad* pad = pads.GetPadOnSide(pin.padStack, layer, pin.IsMirrored());
    if (!pad) continue;
    // Pads whose grown box misses the window are skipped before any guides are made.
    if (!meet.IntersectRect(PadBox(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, c), w)) continue;
    GuidesAddPad(*pad, pin.x, pin.y, pin.IsMirrored(), pin.rotation, c);
  }
  const std::vector<NetRec>& points = net->GetPoints();
  for (size_t k = 0; k < points.size(); ++k) {
    const NetRec& pt = points[k];
    if (pt.IsPadPoint()) {
      const CPad* pad = pads.GetPad(pt.GetPadStack(), layer);
      if (!pad) continue;
      if (!meet.IntersectRect(PadBox(*pad, pt.x, pt.y, pt.IsMirrored(), pt.GetRotation(), c), w)) continue;
      GuidesAddPad(*pad, pt.x, pt.y, pt.IsMirrored(), pt.GetRotation(), c);
      continue;
    }
    // A track runs from the previous point to this one. It is skipped at the first point, on
    // another layer, without a pen (pen < 1), or when the net is the plane's own.
    if (k == 0 || pt.GetLayer() != layer || pt.GetPen() < 1 || n == planeNet) continue;
    // The half-width is half the track's pen width plus the clearance.
    const int h = net->GetPenWidth(pt.GetPen()) / 2 + c;
    const CPoint p(points[k - 1].x, points[k - 1].y), q(pt.x, pt.y);
    if (!SegmentCrossesRect(w, p.x, p.y, q.x, q.y)) continue;
    GuidesAddStroke(p, q, h);
  }
}
