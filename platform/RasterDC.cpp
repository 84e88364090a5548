#include "platform/RasterDC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

using Int128 = __int128;

// Floor and ceiling of a / b for b > 0, rounding towards minus and plus infinity.
Int128 FloorDiv(Int128 a, Int128 b) {
  Int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

int64_t ClampToInt64(Int128 v) {
  constexpr Int128 kMax = std::numeric_limits<int64_t>::max() / 2;
  return static_cast<int64_t>(std::clamp(v, -kMax, kMax));
}

int64_t DoubleToInt64(double v) {
  // Far beyond any surface, small enough that later +-1 arithmetic cannot overflow.
  constexpr double kLimit = 4.0e18;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// Whether pixel `index` along a thin styled line is drawn with the pen colour (else it is a gap).
bool StyleOn(int style, int64_t index) {
  switch (style) {
    case PS_DASH:
      return index % 24 < 18;
    case PS_DOT:
      return index % 6 < 3;
    case PS_DASHDOT: {
      int64_t k = index % 24;
      return k < 9 || (k >= 15 && k < 18);
    }
    case PS_DASHDOTDOT: {
      int64_t k = index % 24;
      return k < 9 || (k >= 12 && k < 15) || (k >= 18 && k < 21);
    }
    default:
      return true;
  }
}

// 8 x 8 hatch patterns aligned to the surface origin.
bool HatchOn(int style, int64_t x, int64_t y) {
  switch (style) {
    case HS_HORIZONTAL:
      return (y & 7) == 0;
    case HS_VERTICAL:
      return (x & 7) == 0;
    case HS_FDIAGONAL:  // top-left to bottom-right
      return ((x - y) & 7) == 0;
    case HS_BDIAGONAL:  // bottom-left to top-right, rising at 45 degrees
      return ((x + y) & 7) == 0;
    case HS_CROSS:
      return (x & 7) == 0 || (y & 7) == 0;
    case HS_DIAGCROSS:
      return ((x - y) & 7) == 0 || ((x + y) & 7) == 0;
    default:
      return false;
  }
}

}  // namespace

uint32_t RasterDC::ApplyRop(int rop, uint32_t d, uint32_t p) {
  uint32_t r;
  switch (rop) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(d | p); break;
    case R2_MASKNOTPEN: r = d & ~p; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = d ^ p; break;
    case R2_NOTMASKPEN: r = ~(d & p); break;
    case R2_MASKPEN: r = d & p; break;
    case R2_NOTXORPEN: r = ~(d ^ p); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = d | ~p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = d | p; break;
    case R2_WHITE: r = 0xFFFFFFFF; break;
    default: r = p; break;  // R2_COPYPEN
  }
  return r & 0x00FFFFFF;
}

namespace {

CRect Normalized(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  return r;
}

}  // namespace

RasterDC::RasterDC(RasterSurface& surface) : surface_(surface) {}

DcPen RasterDC::SelectPen(const DcPen& pen) { return std::exchange(pen_, pen); }
DcBrush RasterDC::SelectBrush(const DcBrush& brush) { return std::exchange(brush_, brush); }
DcFont RasterDC::SelectFont(const DcFont& font) { return std::exchange(font_, font); }

int RasterDC::SetROP2(int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;  // refused, as GDI does
  return std::exchange(rop_, rop);
}

COLORREF RasterDC::SetTextColor(COLORREF color) { return std::exchange(textColor_, color & 0x00FFFFFF); }
COLORREF RasterDC::SetBkColor(COLORREF color) { return std::exchange(bkColor_, color & 0x00FFFFFF); }
int RasterDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

void RasterDC::SetClipRect(const CRect& rect) {
  clip_ = rect;
  clip_.NormalizeRect();
  hasClip_ = !clip_.IsRectEmpty();
}

void RasterDC::ResetClip() { hasClip_ = false; }

CRect RasterDC::GetClipBox() const {
  CRect surface = surface_.Bounds();
  if (!hasClip_) return surface;
  CRect box;
  box.IntersectRect(clip_, surface);
  return box;
}

// ---- coverage mask ----

bool RasterDC::BeginPrimitive() {
  box_ = GetClipBox();
  if (box_.IsRectEmpty()) return false;
  if (measureOnly_) {
    maskTop_ = box_.bottom;
    maskBottom_ = -1;
    return true;
  }
  if (box_ != maskArea_) {
    maskArea_ = box_;
    const int w = box_.Width(), h = box_.Height();
    mask_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kNone);
    rowLeft_.assign(static_cast<size_t>(h), std::numeric_limits<int32_t>::max());
    rowRight_.assign(static_cast<size_t>(h), std::numeric_limits<int32_t>::min());
  }
  maskTop_ = box_.bottom;
  maskBottom_ = -1;
  return true;
}

void RasterDC::AddInk(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (left >= right || top >= bottom) return;
  if (!ink_.IsRectEmpty()) {
    left = std::min<int64_t>(left, ink_.left);
    top = std::min<int64_t>(top, ink_.top);
    right = std::max<int64_t>(right, ink_.right);
    bottom = std::max<int64_t>(bottom, ink_.bottom);
  }
  // Drawing is clipped to the surface, so the box fits in an int.
  ink_ = CRect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
               static_cast<int32_t>(bottom));
}

void RasterDC::Mark(int64_t x, int64_t y, uint8_t cover) { MarkSpan(y, x, x, cover); }

void RasterDC::MarkSpan(int64_t y, int64_t left, int64_t right, uint8_t cover) {
  if (y < box_.top || y >= box_.bottom) return;
  left = std::max<int64_t>(left, box_.left);
  right = std::min<int64_t>(right, int64_t{box_.right} - 1);
  if (left > right) return;
  if (measureOnly_) {
    AddInk(left, y, right + 1, y + 1);
    return;
  }
  const int row = static_cast<int>(y - maskArea_.top);
  uint8_t* cells = mask_.data() + static_cast<size_t>(row) * static_cast<size_t>(maskArea_.Width());
  const int64_t from = maskArea_.left;
  for (int64_t x = left; x <= right; ++x) cells[x - from] = std::max(cells[x - from], cover);
  rowLeft_[row] = std::min(rowLeft_[row], static_cast<int32_t>(left));
  rowRight_[row] = std::max(rowRight_[row], static_cast<int32_t>(right));
  maskTop_ = std::min<int64_t>(maskTop_, y);
  maskBottom_ = std::max<int64_t>(maskBottom_, y);
}

void RasterDC::ApplyMask() {
  if (measureOnly_) return;
  const bool hatch = brush_.kind == BrushKind::Hatch;
  // The board's usual case, opaque colours without a hatch: a table lookup per pixel instead of
  // the raster operation's switch.
  const bool plainCopy = rop_ == R2_COPYPEN && !hatch;
  const uint32_t colours[4] = {0, brush_.color & 0x00FFFFFF, bkColor_ & 0x00FFFFFF, pen_.color & 0x00FFFFFF};
  for (int64_t y = maskTop_; y <= maskBottom_; ++y) {
    const int row = static_cast<int>(y - maskArea_.top);
    if (rowLeft_[row] > rowRight_[row]) continue;
    AddInk(rowLeft_[row], y, int64_t{rowRight_[row]} + 1, y + 1);
    // The mask's row holds the clip box's columns; cells[x - from] is pixel x.
    uint8_t* cells = mask_.data() + static_cast<size_t>(row) * static_cast<size_t>(maskArea_.Width());
    const int from = maskArea_.left;
    uint32_t* pixels = surface_.Row(static_cast<int>(y));
    if (plainCopy) {
      for (int x = rowLeft_[row]; x <= rowRight_[row]; ++x) {
        const uint8_t cover = cells[x - from];
        if (cover == kNone) continue;
        cells[x - from] = kNone;
        pixels[x] = colours[cover];
      }
      rowLeft_[row] = std::numeric_limits<int32_t>::max();
      rowRight_[row] = std::numeric_limits<int32_t>::min();
      continue;
    }
    for (int x = rowLeft_[row]; x <= rowRight_[row]; ++x) {
      const uint8_t cover = cells[x - from];
      if (cover == kNone) continue;
      cells[x - from] = kNone;
      COLORREF color;
      if (cover == kPen) {
        color = pen_.color;
      } else if (cover == kPenGap) {
        color = bkColor_;
      } else if (!hatch || HatchOn(brush_.hatch, x, y)) {
        color = brush_.color;
      } else if (bkMode_ == OPAQUE) {
        color = bkColor_;
      } else {
        continue;
      }
      pixels[x] = ApplyRop(rop_, pixels[x], color & 0x00FFFFFF);
    }
    rowLeft_[row] = std::numeric_limits<int32_t>::max();
    rowRight_[row] = std::numeric_limits<int32_t>::min();
  }
  maskTop_ = maskArea_.bottom;
  maskBottom_ = -1;
}

// ---- lines ----

// Bresenham's pixels, in closed form so a line is clipped before it is walked: pixel i (0 <= i < n)
// lies at major = m0 + sm * i, minor = n0 + sn * q(i) with q(i) = floor((2 i a + M) / 2M), M and a
// the major and minor lengths. The end pixel (i = n) is not drawn.
void RasterDC::ThinSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t& phase) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = std::abs(dx), ady = std::abs(dy);
  const int64_t n = std::max(adx, ady);
  if (n == 0) return;
  const int64_t startPhase = phase;
  phase += n;

  const bool xMajor = adx >= ady;
  const int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  const int64_t sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t big = n, a = std::min(adx, ady);
  const int64_t mlo = xMajor ? box_.left : box_.top, mhi = int64_t{xMajor ? box_.right : box_.bottom} - 1;
  const int64_t nlo = xMajor ? box_.top : box_.left, nhi = int64_t{xMajor ? box_.bottom : box_.right} - 1;

  int64_t ilo = 0, ihi = n - 1;
  if (sm > 0) {
    ilo = std::max(ilo, mlo - m0);
    ihi = std::min(ihi, mhi - m0);
  } else {
    ilo = std::max(ilo, m0 - mhi);
    ihi = std::min(ihi, m0 - mlo);
  }
  const int64_t qlo = sn > 0 ? nlo - n0 : n0 - nhi;
  const int64_t qhi = sn > 0 ? nhi - n0 : n0 - nlo;
  if (a == 0) {
    if (qlo > 0 || qhi < 0) return;
  } else {
    const Int128 twoA = Int128{2} * a, twoM = Int128{2} * big;
    ilo = std::max(ilo, ClampToInt64(CeilDiv(twoM * qlo - big, twoA)));              // q(i) >= qlo
    ihi = std::min(ihi, ClampToInt64(CeilDiv(twoM * (Int128{qhi} + 1) - big, twoA) - 1));  // q(i) <= qhi
  }
  if (ilo > ihi) return;

  const Int128 num = Int128{2} * ilo * a + big;
  int64_t q = static_cast<int64_t>(num / (Int128{2} * big));
  int64_t rem = static_cast<int64_t>(num % (Int128{2} * big));
  const bool styled = pen_.style != PS_SOLID;
  for (int64_t i = ilo; i <= ihi; ++i) {
    uint8_t cover = kPen;
    if (styled && !StyleOn(pen_.style, startPhase + i)) cover = bkMode_ == OPAQUE ? kPenGap : kNone;
    if (cover != kNone) {
      const int64_t major = m0 + sm * i, minor = n0 + sn * q;
      if (xMajor) {
        Mark(major, minor, cover);
      } else {
        Mark(minor, major, cover);
      }
    }
    rem += 2 * a;
    if (rem >= 2 * big) {
      rem -= 2 * big;
      ++q;
    }
  }
}

// The pixels whose centres lie within width / 2 of the segment: the rectangle along it and a disc
// at each end. Each row of this convex shape is one span.
void RasterDC::WideSegment(double ax, double ay, double bx, double by) {
  const double r = pen_.width / 2.0;
  constexpr double kEps = 1e-7;
  // Clip to the box grown by more than the radius: what lies beyond cannot reach a pixel in the box,
  // and the numbers stay small however far away the ends are.
  {
    const double margin = r + 2.0;
    const double left = box_.left - margin, right = box_.right - 1 + margin;
    const double top = box_.top - margin, bottom = box_.bottom - 1 + margin;
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0.0, t1 = 1.0;
    auto clip = [&](double p, double q) {  // keeps p * t <= q
      if (p == 0.0) return q >= 0.0;
      const double t = q / p;
      if (p < 0.0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    if (!clip(-dx, ax - left) || !clip(dx, right - ax) || !clip(-dy, ay - top) || !clip(dy, bottom - ay)) return;
    const double sx = ax, sy = ay;
    if (t1 < 1.0) {
      bx = sx + t1 * dx;
      by = sy + t1 * dy;
    }
    if (t0 > 0.0) {
      ax = sx + t0 * dx;
      ay = sy + t0 * dy;
    }
  }

  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  const double yFrom = std::max<double>(box_.top, std::ceil(std::min(ay, by) - r - kEps));
  const double yTo = std::min<double>(box_.bottom - 1, std::floor(std::max(ay, by) + r + kEps));
  for (double y = yFrom; y <= yTo; y += 1.0) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    auto disc = [&](double cx, double cy) {
      const double d = y - cy, s2 = r * r - d * d;
      if (s2 < -kEps) return;
      const double s = std::sqrt(std::max(0.0, s2));
      lo = std::min(lo, cx - s);
      hi = std::max(hi, cx + s);
    };
    disc(ax, ay);
    disc(bx, by);
    if (len2 > 0.0) {
      const double ey = y - ay;
      double bandLo = -std::numeric_limits<double>::infinity(), bandHi = -bandLo;
      bool band = true;
      // Along the segment: 0 <= (p - a) . d <= |d|^2.
      if (dx != 0.0) {
        double u0 = ax - ey * dy / dx, u1 = ax + (len2 - ey * dy) / dx;
        if (u0 > u1) std::swap(u0, u1);
        bandLo = std::max(bandLo, u0);
        bandHi = std::min(bandHi, u1);
      } else {
        const double c = ey * dy;
        band = c >= -kEps * len2 && c <= len2 * (1.0 + kEps);
      }
      // Across it: |(p - a) x d| <= r |d|.
      if (dy != 0.0) {
        double v0 = ax + (ey * dx - r * len) / dy, v1 = ax + (ey * dx + r * len) / dy;
        if (v0 > v1) std::swap(v0, v1);
        bandLo = std::max(bandLo, v0);
        bandHi = std::min(bandHi, v1);
      } else {
        band = band && std::abs(ey * dx) <= r * len * (1.0 + kEps);
      }
      if (band && bandLo <= bandHi) {
        lo = std::min(lo, bandLo);
        hi = std::max(hi, bandHi);
      }
    }
    if (lo <= hi) {
      MarkSpan(static_cast<int64_t>(y), DoubleToInt64(std::ceil(lo - kEps)), DoubleToInt64(std::floor(hi + kEps)),
               kPen);
    }
  }
}

void RasterDC::StrokePath(const CPoint* pts, int count, bool closed, int64_t& phase) {
  if (!PenDraws() || count < 1) return;
  if (PenIsWide()) {
    if (count == 1) WideSegment(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (int i = 0; i + 1 < count; ++i) WideSegment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    if (closed && count > 1) WideSegment(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y);
    return;
  }
  for (int i = 0; i + 1 < count; ++i) ThinSegment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, phase);
  if (closed && count > 1) ThinSegment(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, phase);
}

void RasterDC::MoveTo(int x, int y) {
  pos_ = CPoint(x, y);
  linePhase_ = 0;
}

void RasterDC::LineTo(int x, int y) {
  const CPoint from = pos_;
  pos_ = CPoint(x, y);
  if (!PenDraws() || !BeginPrimitive()) return;
  if (PenIsWide()) {
    WideSegment(from.x, from.y, x, y);  // a zero-length line leaves a round dot
  } else {
    ThinSegment(from.x, from.y, x, y, linePhase_);
  }
  ApplyMask();
}

void RasterDC::Polyline(const CPoint* pts, int count) {
  if (pts == nullptr || count < 2 || !PenDraws() || !BeginPrimitive()) return;
  int64_t phase = 0;
  StrokePath(pts, count, false, phase);
  ApplyMask();
}

// ---- filled shapes ----

// Alternate (even-odd) fill sampled at the pixel centres: a pixel is inside when its point is
// inside the polygon, points on a left or top edge counting as inside and on a right or bottom edge
// as outside, so polygons sharing an edge share no pixel.
void RasterDC::FillPolygonMask(const CPoint* pts, int count) {
  struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
  };
  std::vector<Edge> edges;
  edges.reserve(static_cast<size_t>(count));
  int64_t yMin = std::numeric_limits<int64_t>::max(), yMax = std::numeric_limits<int64_t>::min();
  for (int i = 0; i < count; ++i) {
    const CPoint p = pts[i], q = pts[(i + 1) % count];
    if (p.y == q.y) continue;
    if (p.y < q.y) {
      edges.push_back({p.x, p.y, q.x, q.y});
    } else {
      edges.push_back({q.x, q.y, p.x, p.y});
    }
    yMin = std::min<int64_t>(yMin, std::min(p.y, q.y));
    yMax = std::max<int64_t>(yMax, std::max(p.y, q.y));
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  const int64_t yStart = std::max<int64_t>(yMin, box_.top), yEnd = std::min<int64_t>(yMax, box_.bottom);
  std::vector<const Edge*> active;
  std::vector<int64_t> xs;
  size_t next = 0;
  for (int64_t y = yStart; y < yEnd; ++y) {
    while (next < edges.size() && edges[next].y0 <= y) {
      if (edges[next].y1 > y) active.push_back(&edges[next]);
      ++next;
    }
    std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
    xs.clear();
    for (const Edge* e : active) {
      // The first pixel at or right of the crossing; exact, the products need more than 64 bits.
      const Int128 den = e->y1 - e->y0;
      const Int128 num = Int128{e->x0} * den + Int128{y - e->y0} * (e->x1 - e->x0);
      xs.push_back(static_cast<int64_t>(CeilDiv(num, den)));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) MarkSpan(y, xs[k], xs[k + 1] - 1, kBrush);
  }
}

void RasterDC::Polygon(const CPoint* pts, int count) {
  if (pts == nullptr || count < 2 || !BeginPrimitive()) return;
  if (BrushDraws()) FillPolygonMask(pts, count);
  int64_t phase = 0;
  StrokePath(pts, count, true, phase);
  ApplyMask();
}

void RasterDC::Rectangle(int left, int top, int right, int bottom) {
  const CRect r = Normalized(left, top, right, bottom);
  if (r.IsRectEmpty() || !BeginPrimitive()) return;
  if (BrushDraws()) {
    const int64_t yFrom = std::max(r.top, box_.top), yTo = std::min(r.bottom, box_.bottom);
    for (int64_t y = yFrom; y < yTo; ++y) MarkSpan(y, r.left, int64_t{r.right} - 1, kBrush);
  }
  const CPoint outline[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  int64_t phase = 0;
  StrokePath(outline, 4, true, phase);
  ApplyMask();
}

// The pixels whose points lie inside the ellipse inscribed in the pixel area of the rectangle
// (semi-axes half the width and height, centre on the middle pixel or between two).
bool RasterDC::EllipseRow(int64_t y, Span& span) const {
  const EllipseShape& e = ellipse_;
  const int64_t ty = 2 * y - e.cy2;
  if (std::abs(ty) > e.b2) return false;
  const double ratio = static_cast<double>(ty) / static_cast<double>(e.b2);
  const double half = static_cast<double>(e.a2) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
  int64_t right = DoubleToInt64(std::floor((static_cast<double>(e.cx2) + half) / 2.0));
  if (e.exact) {
    // Settle the rounding of the square root with the exact test.
    const Int128 a2 = e.a2, b2 = e.b2, limit = a2 * a2 * b2 * b2, yTerm = Int128{ty} * ty * a2 * a2;
    auto inside = [&](int64_t x) {
      const Int128 tx = Int128{2} * x - e.cx2;
      return tx * tx * b2 * b2 + yTerm <= limit;
    };
    while (2 * right - e.cx2 >= 0 && !inside(right)) --right;
    while (inside(right + 1)) ++right;
  }
  span.left = e.cx2 - right;
  span.right = right;
  return span.left <= span.right;
}

void RasterDC::Ellipse(int left, int top, int right, int bottom) {
  const CRect r = Normalized(left, top, right, bottom);
  if (r.IsRectEmpty() || !BeginPrimitive()) return;
  ellipse_.cx2 = int64_t{r.left} + r.right - 1;
  ellipse_.cy2 = int64_t{r.top} + r.bottom - 1;
  ellipse_.a2 = int64_t{r.right} - r.left;
  ellipse_.b2 = int64_t{r.bottom} - r.top;
  constexpr int64_t kExactLimit = int64_t{1} << 24;
  ellipse_.exact = ellipse_.a2 <= kExactLimit && ellipse_.b2 <= kExactLimit;

  // A thin pen draws the pixels of the shape that touch the outside (styles are not followed
  // around the curve); a wide pen strokes the curve through the outer pixel centres.
  const bool thinPen = PenDraws() && !PenIsWide();
  const int64_t yFrom = std::max(r.top, box_.top), yTo = std::min(r.bottom, box_.bottom);
  for (int64_t y = yFrom; y < yTo; ++y) {
    Span s;
    if (!EllipseRow(y, s)) continue;
    if (!thinPen) {
      if (BrushDraws()) MarkSpan(y, s.left, s.right, kBrush);
      continue;
    }
    Span up, down;
    const bool hasUp = y - 1 >= r.top && EllipseRow(y - 1, up);
    const bool hasDown = y + 1 < r.bottom && EllipseRow(y + 1, down);
    int64_t innerLeft = s.left + 1, innerRight = s.right - 1;
    if (hasUp && hasDown) {
      innerLeft = std::max({innerLeft, up.left, down.left});
      innerRight = std::min({innerRight, up.right, down.right});
    } else {
      innerRight = innerLeft - 1;
    }
    if (innerLeft > innerRight) {
      MarkSpan(y, s.left, s.right, kPen);
    } else {
      MarkSpan(y, s.left, innerLeft - 1, kPen);
      MarkSpan(y, innerRight + 1, s.right, kPen);
      if (BrushDraws()) MarkSpan(y, innerLeft, innerRight, kBrush);
    }
  }

  if (PenDraws() && PenIsWide()) {
    const double cx = (static_cast<double>(r.left) + r.right - 1) / 2.0;
    const double cy = (static_cast<double>(r.top) + r.bottom - 1) / 2.0;
    const double rx = (static_cast<double>(r.right) - r.left - 1) / 2.0;
    const double ry = (static_cast<double>(r.bottom) - r.top - 1) / 2.0;
    // Enough chords that none strays more than a twentieth of a pixel from the curve.
    const double steps = std::ceil(std::numbers::pi * std::sqrt(10.0 * std::max(rx, ry)));
    const int n = std::clamp(static_cast<int>(steps / 4.0 + 1.0) * 4, 16, 4096);
    double px = cx + rx, py = cy;
    for (int i = 1; i <= n; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / n;
      const double qx = i == n ? cx + rx : cx + rx * std::cos(angle);
      const double qy = i == n ? cy : cy + ry * std::sin(angle);
      WideSegment(px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  ApplyMask();
}

// ---- direct fills (no raster operation) ----

void RasterDC::SetPixel(int x, int y, COLORREF color) {
  if (!GetClipBox().PtInRect(CPoint(x, y))) return;
  AddInk(x, y, int64_t{x} + 1, int64_t{y} + 1);
  if (!measureOnly_) surface_.SetPixelRaw(x, y, color);
}

void RasterDC::FillSolidRect(const CRect& rect, COLORREF color) {
  CRect r = rect, area;
  r.NormalizeRect();
  if (!area.IntersectRect(r, GetClipBox())) return;
  AddInk(area.left, area.top, area.right, area.bottom);
  if (measureOnly_) return;
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = surface_.Row(y);
    std::fill(row + area.left, row + area.right, color & 0x00FFFFFF);
  }
}

void RasterDC::PatBlt(const CRect& rect) {
  if (!BrushDraws()) return;
  CRect r = rect, area;
  r.NormalizeRect();
  if (!area.IntersectRect(r, GetClipBox())) return;
  AddInk(area.left, area.top, area.right, area.bottom);
  if (measureOnly_) return;
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = surface_.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      if (brush_.kind == BrushKind::Solid || HatchOn(brush_.hatch, x, y)) {
        row[x] = brush_.color & 0x00FFFFFF;
      } else if (bkMode_ == OPAQUE) {
        row[x] = bkColor_;
      }
    }
  }
}
