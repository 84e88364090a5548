#include "core/Drc1.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "core/Placement.h"
#include "core/Units.h"

#ifdef __FAST_MATH__
#error "The clearance tests must be built without -ffast-math: their edge cases are exact"
#endif

// The frame of a segment: the first end is the origin and the segment runs along +x. A point is
// carried in as RotateDPoint(p - first end, -angle). The design-rule test asks the same segment
// thousands of times, so the polar form and the sine and cosine of both turns are kept; they are
// taken from RotateDPoint itself, and applied with its own formula, so that every result is the
// one RotateDPoint gives.
struct CDrc1::SegmentFrame {
  // How a turn is applied: unchanged, the exact quarter turns, or cosine and sine.
  enum Turn : int { kSame, kQuarter, kHalf, kThreeQuarter, kGeneral };

  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PolarSegment polar;
  Turn inTurn = kSame;
  double inC = 1.0, inS = 0.0;
  // The turn out of the frame is needed only for rebuilt ends and nearest points.
  mutable bool hasOut = false;
  mutable Turn outTurn = kSame;
  mutable double outC = 1.0, outS = 0.0;
  mutable DPoint rebuiltEnd;

  void Build(int ax, int ay, int bx, int by) {
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    polar = PolarSegment(ax, ay, bx, by);
    Probe(-polar.angle, inTurn, inC, inS);
    hasOut = false;
  }
  bool Is(int ax, int ay, int bx, int by) const { return x1 == ax && y1 == ay && x2 == bx && y2 == by; }

  // The turn RotateDPoint makes for this angle: its image of (1, 0) tells the exact quarter turns
  // (their images are exactly 0 and 1) from the general case, whose image is (cos, sin).
  static void Probe(double angle, Turn& turn, double& c, double& s) {
    const DPoint u = RotateDPoint(1.0, 0.0, angle);
    c = u.x;
    s = u.y;
    if (u.x == 1.0 && u.y == 0.0) turn = kSame;
    else if (u.x == 0.0 && u.y == -1.0) turn = kQuarter;
    else if (u.x == -1.0 && u.y == 0.0) turn = kHalf;
    else if (u.x == 0.0 && u.y == 1.0) turn = kThreeQuarter;
    else turn = kGeneral;
  }
  static DPoint Apply(Turn turn, double c, double s, double x, double y) {
    switch (turn) {
      case kSame: return {x, y};
      case kQuarter: return {y, -x};
      case kHalf: return {-x, -y};
      case kThreeQuarter: return {-y, x};
      case kGeneral: break;
    }
    return {x * c - y * s, x * s + y * c};
  }

  DPoint ToFrame(double px, double py) const { return Apply(inTurn, inC, inS, px - x1, py - y1); }
  // The frame point (t, 0) turned back onto the board, not yet moved to the first end.
  DPoint OutOfFrame(double t) const {
    EnsureOut();
    return Apply(outTurn, outC, outS, t, 0.0);
  }
  // The second end as rebuilt from length and angle.
  const DPoint& RebuiltEnd() const {
    EnsureOut();
    return rebuiltEnd;
  }
  void EnsureOut() const {
    if (hasOut) return;
    Probe(polar.angle, outTurn, outC, outS);
    const DPoint r = Apply(outTurn, outC, outS, polar.length, 0.0);
    rebuiltEnd = {r.x + x1, r.y + y1};
    hasOut = true;
  }
};

struct CDrc1::FrameCache {
  bool segmentValid = false;
  SegmentFrame segment;
  int edgeCount = 0;  // number of outline points the edges were built from; 0 none
  std::array<CPoint, kOutlineSize> edgeKey{};
  std::array<SegmentFrame, kOutlineSize - 1> edges;
};

namespace {

using Frame = CDrc1::SegmentFrame;
using Shape = CDrc1::Shape;

bool IsPolygonKind(int kind) { return kind >= CDrc1::kSquare && kind <= CDrc1::kOctagonW; }
bool IsSegmentKind(int kind) { return kind == CDrc1::kOval || kind == CDrc1::kSegment; }

Frame MakeFrame(int x1, int y1, int x2, int y2) {
  Frame f;
  f.Build(x1, y1, x2, y2);
  return f;
}

int64_t Abs64(int v) { return std::llabs(static_cast<int64_t>(v)); }

int PointToSegmentF(const Frame& f, int px, int py, CPoint* nearest) {
  const DPoint p = f.ToFrame(px, py);
  if (p.x < 0) {
    if (nearest) *nearest = {f.x1, f.y1};
    return PointDistance(f.x1, f.y1, px, py);
  }
  if (p.x <= f.polar.length) {
    if (nearest) {
      const DPoint q = f.OutOfFrame(p.x);
      *nearest = {TruncToInt(q.x + f.x1), TruncToInt(q.y + f.y1)};
    }
    return TruncToInt(p.y);
  }
  if (nearest) *nearest = {f.x2, f.y2};
  return TruncToInt(PointDistance(static_cast<double>(f.polar.length), 0.0, p.x, p.y));
}

bool SegmentTouchesCircleF(const Frame& f, int cx, int cy, int64_t d) {
  const DPoint p = f.ToFrame(cx, cy);
  const double dd = static_cast<double>(d);
  const double len = f.polar.length;
  if (p.x < -dd || p.x > len + dd) return false;
  if (p.y < -dd || p.y > dd) return false;
  if (p.x < 0 && TruncToInt(PointDistance(0.0, 0.0, p.x, p.y)) > d) return false;
  if (p.x > len && TruncToInt(PointDistance(len, 0.0, p.x, p.y)) > d) return false;
  return true;
}

// No crossing when both ends of the other segment, carried into this frame, lie on one side.
bool BothOnOneSide(const Frame& f, const Frame& other) {
  const DPoint s = f.ToFrame(other.x1, other.y1);
  const DPoint& e0 = other.RebuiltEnd();
  const DPoint e = f.ToFrame(e0.x, e0.y);
  const double len = f.polar.length;
  return (s.x < 0 && e.x < 0) || (s.x > len && e.x > len) || (s.y < 0 && e.y < 0) || (s.y > 0 && e.y > 0);
}

bool SegmentsCrossF(const Frame& a, const Frame& b) { return !BothOnOneSide(a, b) && !BothOnOneSide(b, a); }

bool TracksTouchF(const Frame& a, const Frame& b, int64_t d) {
  if (Abs64(PointToSegmentF(a, b.x1, b.y1, nullptr)) < d) return true;
  if (Abs64(PointToSegmentF(a, b.x2, b.y2, nullptr)) < d) return true;
  if (Abs64(PointToSegmentF(b, a.x1, a.y1, nullptr)) < d) return true;
  if (Abs64(PointToSegmentF(b, a.x2, a.y2, nullptr)) < d) return true;
  return SegmentsCrossF(a, b);
}

// Even-odd test of a point against a closed polygon by the crossings of the ray from the point
// to the left. A point on a vertex or on a sloped edge counts as inside. The crossing is
// decided exactly in integers, so the ray reaches any x, negative ones included.
bool InsideByCrossings(int px, int py, const CPoint* pts, int count) {
  __extension__ using Wide = __int128;
  int crossings = 0;
  for (int i = 1; i < count; ++i) {
    CPoint a = pts[i - 1];
    CPoint b = pts[i];
    if ((a.x == px && a.y == py) || (b.x == px && b.y == py)) return true;
    if (a.y > b.y) std::swap(a, b);
    if (!(a.y < py && py <= b.y)) continue;
    // The edge meets the line y = py at x; x < px exactly when lhs < rhs (b.y - a.y > 0).
    const Wide lhs = static_cast<Wide>(static_cast<int64_t>(py) - a.y) * (static_cast<int64_t>(b.x) - a.x);
    const Wide rhs = static_cast<Wide>(static_cast<int64_t>(px) - a.x) * (static_cast<int64_t>(b.y) - a.y);
    if (lhs == rhs) return true;
    if (lhs < rhs) ++crossings;
  }
  return (crossings & 1) != 0;
}


bool CircleTouchesPolygonF(const Frame* edges, const CPoint* pts, int count, int cx, int cy, int r) {
  for (int i = 1; i < count; ++i) {
    if (SegmentTouchesCircleF(edges[i - 1], cx, cy, r)) return true;
  }
  return InsideByCrossings(cx, cy, pts, count);
}

int OrientPoints(CPoint* pts, int n) {
  if (n < 3) return n;
  // Index 0 is the same point as the last one.
  int b = 1;
  for (int i = 2; i < n; ++i) {
    if (pts[i].x < pts[b].x) b = i;
  }
  const int next = b == n - 1 ? 1 : b + 1;
  const int prev = b - 1;
  const double a = PointAngle(pts[prev].x, pts[prev].y, pts[b].x, pts[b].y);
  const DPoint v = RotateDPoint(static_cast<double>(static_cast<int64_t>(pts[next].x) - pts[prev].x),
                                static_cast<double>(static_cast<int64_t>(pts[next].y) - pts[prev].y), -a);
  // The next point left of (or on) the line from prev through the left-most point: the polygon
  // already turns counter-clockwise on the screen.
  if (RoundToInt(v.y) <= 0) return n;
  std::reverse(pts, pts + n);
  return n;
}

bool PointInPoints(int x, int y, CPoint* pts, int n) {
  OrientPoints(pts, n);
  if (n < 2) return false;
  CRect box(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (int i = 1; i < n; ++i) {
    box.left = std::min(box.left, pts[i].x);
    box.top = std::min(box.top, pts[i].y);
    box.right = std::max(box.right, pts[i].x);
    box.bottom = std::max(box.bottom, pts[i].y);
  }
  if (!box.PtInRect({x, y})) return false;
  // The nearest edge that a ray to the right meets; on a counter-clockwise polygon the point is
  // inside when that edge runs upward.
  int limit = std::numeric_limits<int>::max();
  int found = -1;
  for (int j = 1; j < n; ++j) {
    int out[2] = {0, 0};
    if (SegmentIntersection(pts[j - 1].x, pts[j - 1].y, pts[j].x, pts[j].y, x, y, limit, y, out) && out[0] > x &&
        out[0] <= limit) {
      limit = out[0];
      found = j;
    }
  }
  if (found < 0) return false;
  return pts[found].y < pts[found - 1].y;
}

// The outline of a pad as SetShape makes it; the fields a kind does not use are left alone.
void BuildPad(Shape& s, int kind, int left, int top, int right, int bottom, int cx, int cy, bool mirror, int rotation,
              int clearance) {
  int64_t l = left, r = right;
  if (mirror) {
    l = -static_cast<int64_t>(right);
    r = -static_cast<int64_t>(left);
  }
  const int L = ClampToInt32(l - clearance);
  const int T = ClampToInt32(static_cast<int64_t>(top) - clearance);
  const int R = ClampToInt32(r + clearance);
  const int B = ClampToInt32(static_cast<int64_t>(bottom) + clearance);
  const int64_t w = static_cast<int64_t>(R) - L;
  const int64_t h = static_cast<int64_t>(B) - T;
  const auto place = [&](int x, int y) {
    const CPoint p = rotation != 0 ? RotatePoint(x, y, rotation) : CPoint(x, y);
    return CPoint(ClampToInt32(static_cast<int64_t>(p.x) + cx), ClampToInt32(static_cast<int64_t>(p.y) + cy));
  };

  switch (kind) {
    case CDrc1::kRound: {
      // The circle keeps no turn of its own, but an off-centre one moves round the pin with it.
      const CPoint own = PadRectCentre(CRect(L, T, R, B));
      const CPoint turned = PadCentreOffset(CRect(L, T, R, B), false, rotation);
      const int64_t dx = static_cast<int64_t>(cx) + turned.x - own.x;
      const int64_t dy = static_cast<int64_t>(cy) + turned.y - own.y;
      s.kind = kind;
      s.radius = ClampToInt32(w >> 1);
      s.centre = {ClampToInt32(static_cast<int64_t>(cx) + turned.x), ClampToInt32(static_cast<int64_t>(cy) + turned.y)};
      s.box = CRect(ClampToInt32(L + dx), ClampToInt32(T + dy), ClampToInt32(R + dx), ClampToInt32(B + dy));
      return;
    }
    case CDrc1::kOval: {
      // An obround: the segment between the centres of its end circles, whose radius is half the
      // smaller side. Centre lines are halved toward zero, so a mirrored pad is the exact mirror.
      s.kind = kind;
      const int hw = ClampToInt32(std::min(w, h) >> 1);
      CPoint a, b;
      if (w >= h) {
        const int y = ClampToInt32((static_cast<int64_t>(T) + B) / 2);
        a = {ClampToInt32(static_cast<int64_t>(L) + hw), y};
        b = {ClampToInt32(static_cast<int64_t>(R) - hw), y};
      } else {
        const int x = ClampToInt32((static_cast<int64_t>(L) + R) / 2);
        a = {x, ClampToInt32(static_cast<int64_t>(T) + hw)};
        b = {x, ClampToInt32(static_cast<int64_t>(B) - hw)};
      }
      s.start = place(a.x, a.y);
      s.end = place(b.x, b.y);
      s.radius = hw;
      s.box = CRect(ClampToInt32(static_cast<int64_t>(std::min(s.start.x, s.end.x)) - hw),
                    ClampToInt32(static_cast<int64_t>(std::min(s.start.y, s.end.y)) - hw),
                    ClampToInt32(static_cast<int64_t>(std::max(s.start.x, s.end.x)) + hw),
                    ClampToInt32(static_cast<int64_t>(std::max(s.start.y, s.end.y)) + hw));
      return;
    }
    case CDrc1::kSquare:
    case CDrc1::kRectangle:
      s.kind = kind;
      s.count = 5;
      s.outline[0] = {L, T};
      s.outline[1] = {R, T};
      s.outline[2] = {R, B};
      s.outline[3] = {L, B};
      s.outline[4] = {L, T};
      break;
    case CDrc1::kOctagon:
    case CDrc1::kOctagonW: {
      s.kind = kind;
      s.count = 9;
      const int c = ClampToInt32(w < h ? w / 4 : h / 4);
      const int Lc = ClampToInt32(static_cast<int64_t>(L) + c), Rc = ClampToInt32(static_cast<int64_t>(R) - c);
      const int Tc = ClampToInt32(static_cast<int64_t>(T) + c), Bc = ClampToInt32(static_cast<int64_t>(B) - c);
      s.outline[0] = {Lc, T};
      s.outline[1] = {Rc, T};
      s.outline[2] = {R, Tc};
      s.outline[3] = {R, Bc};
      s.outline[4] = {Rc, B};
      s.outline[5] = {Lc, B};
      s.outline[6] = {L, Bc};
      s.outline[7] = {L, Tc};
      s.outline[8] = {Lc, T};
      break;
    }
    default:
      s.kind = CDrc1::kNone;
      s.count = 0;
      s.box = CRect();
      return;
  }

  for (int i = 0; i < s.count; ++i) s.outline[i] = place(s.outline[i].x, s.outline[i].y);
  CRect box(s.outline[0].x, s.outline[0].y, s.outline[0].x, s.outline[0].y);
  for (int i = 1; i < s.count; ++i) {
    box.left = std::min(box.left, s.outline[i].x);
    box.top = std::min(box.top, s.outline[i].y);
    box.right = std::max(box.right, s.outline[i].x);
    box.bottom = std::max(box.bottom, s.outline[i].y);
  }
  s.box = box;
}

// Frames of the edges of a closed polygon: a few on the stack, any number on the heap.
class EdgeFrames {
 public:
  EdgeFrames(const CPoint* pts, int count) {
    const int n = std::max(count - 1, 0);
    Frame* f = small_.data();
    if (n > static_cast<int>(small_.size())) {
      large_.resize(static_cast<size_t>(n));
      f = large_.data();
    }
    for (int i = 0; i < n; ++i) f[i].Build(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    frames_ = f;
  }
  EdgeFrames(const EdgeFrames&) = delete;
  EdgeFrames& operator=(const EdgeFrames&) = delete;
  const Frame* data() const { return frames_; }

 private:
  std::array<Frame, CDrc1::kOutlineSize - 1> small_;
  std::vector<Frame> large_;
  const Frame* frames_ = nullptr;
};

}  // namespace

CDrc1::CDrc1() = default;

CDrc1::CDrc1(const CDrc1& other) : m_shape(other.m_shape) {}

CDrc1& CDrc1::operator=(const CDrc1& other) {
  m_shape = other.m_shape;
  return *this;
}

CDrc1::~CDrc1() = default;

void CDrc1::SetShape(int kind, int left, int top, int right, int bottom, int cx, int cy, bool mirror, int rotation,
                     int clearance) {
  BuildPad(m_shape, kind, left, top, right, bottom, cx, cy, mirror, rotation, clearance);
}

void CDrc1::SetSegment(int x1, int y1, int x2, int y2, int halfWidth) {
  m_shape.kind = kSegment;
  m_shape.start = {x1, y1};
  m_shape.end = {x2, y2};
  m_shape.radius = halfWidth;
  m_shape.box = CRect(ClampToInt32(static_cast<int64_t>(std::min(x1, x2)) - halfWidth),
                      ClampToInt32(static_cast<int64_t>(std::min(y1, y2)) - halfWidth),
                      ClampToInt32(static_cast<int64_t>(std::max(x1, x2)) + halfWidth),
                      ClampToInt32(static_cast<int64_t>(std::max(y1, y2)) + halfWidth));
}

void CDrc1::SetPoint(int x, int y) {
  m_shape.kind = kPoint;
  m_shape.centre = {x, y};
  m_shape.box = CRect(ClampToInt32(static_cast<int64_t>(x) - 1), ClampToInt32(static_cast<int64_t>(y) - 1),
                      ClampToInt32(static_cast<int64_t>(x) + 1), ClampToInt32(static_cast<int64_t>(y) + 1));
}

const CDrc1::SegmentFrame& CDrc1::OwnSegmentFrame() const {
  if (!m_cache) m_cache = std::make_unique<FrameCache>();
  FrameCache& c = *m_cache;
  const CPoint a = m_shape.start, b = m_shape.end;
  if (!c.segmentValid || !c.segment.Is(a.x, a.y, b.x, b.y)) {
    c.segment.Build(a.x, a.y, b.x, b.y);
    c.segmentValid = true;
  }
  return c.segment;
}

const CDrc1::SegmentFrame* CDrc1::OwnEdgeFrames() const {
  if (!m_cache) m_cache = std::make_unique<FrameCache>();
  FrameCache& c = *m_cache;
  const int n = std::clamp(m_shape.count, 0, kOutlineSize);
  const auto first = m_shape.outline.begin();
  if (c.edgeCount != n || !std::equal(first, first + n, c.edgeKey.begin())) {
    for (int i = 1; i < n; ++i) c.edges[i - 1].Build(first[i - 1].x, first[i - 1].y, first[i].x, first[i].y);
    std::copy(first, first + n, c.edgeKey.begin());
    c.edgeCount = n;
  }
  return c.edges.data();
}

bool CDrc1::TouchesSegmentFrame(const SegmentFrame& seg, int halfWidth) const {
  const Shape& s = m_shape;
  switch (s.kind) {
    case kRound:
      return SegmentTouchesCircleF(seg, s.centre.x, s.centre.y, static_cast<int64_t>(halfWidth) + s.radius);
    case kOval:
    case kSegment:
      return TracksTouchF(OwnSegmentFrame(), seg, static_cast<int64_t>(s.radius) + halfWidth);
    case kPoint:
      return SegmentTouchesCircleF(seg, s.centre.x, s.centre.y, halfWidth);
    case kSquare:
    case kRectangle:
    case kOctagon:
    case kOctagonW: {
      const Frame* edges = OwnEdgeFrames();
      const int n = std::clamp(s.count, 0, kOutlineSize);
      for (int i = 1; i < n; ++i) {
        if (TracksTouchF(seg, edges[i - 1], halfWidth)) return true;
      }
      // A segment that crosses no edge touches the pad when it lies inside it.
      return InsideByCrossings(seg.x1, seg.y1, s.outline.data(), n);
    }
    default:
      return false;
  }
}

int CDrc1::Overlaps(int kind, const CRect& rect, int cx, int cy, bool mirror, int rotation, int clearance) const {
  Shape second;
  BuildPad(second, kind, rect.left, rect.top, rect.right, rect.bottom, cx, cy, mirror, rotation, clearance);
  CRect meet;
  if (!meet.IntersectRect(m_shape.box, second.box)) return 0;

  const Shape& s = m_shape;
  if (second.kind == kOval) {
    const Frame sf = MakeFrame(second.start.x, second.start.y, second.end.x, second.end.y);
    // A point lies in an oval strictly within its half-width, as in a round pad.
    if (s.kind == kPoint) return Abs64(PointToSegmentF(sf, s.centre.x, s.centre.y, nullptr)) < second.radius;
    return TouchesSegmentFrame(sf, second.radius);
  }
  const bool secondRound = second.kind == kRound;
  const bool secondPolygon = IsPolygonKind(second.kind);
  if (!secondRound && !secondPolygon) return 0;

  if (s.kind == kRound) {
    if (secondRound) return CirclesOverlap(s.centre.x, s.centre.y, second.centre.x, second.centre.y, s.radius,
                                           second.radius);
    return CircleTouchesPolygon(s.centre.x, s.centre.y, s.radius, second.outline.data(), second.count);
  }
  if (IsPolygonKind(s.kind)) {
    if (secondRound) {
      return CircleTouchesPolygonF(OwnEdgeFrames(), s.outline.data(), std::clamp(s.count, 0, kOutlineSize),
                                   second.centre.x, second.centre.y, second.radius);
    }
    return PolygonsTouch(second.outline.data(), second.count);
  }
  if (IsSegmentKind(s.kind)) {
    const Frame& own = OwnSegmentFrame();
    if (secondRound) {
      return SegmentTouchesCircleF(own, second.centre.x, second.centre.y,
                                   static_cast<int64_t>(s.radius) + second.radius);
    }
    for (int i = 1; i < second.count; ++i) {
      const Frame edge = MakeFrame(second.outline[i - 1].x, second.outline[i - 1].y, second.outline[i].x,
                                   second.outline[i].y);
      if (TracksTouchF(own, edge, s.radius)) return 1;
    }
    // A segment that crosses no edge touches the pad when it lies inside it.
    return InsideByCrossings(s.start.x, s.start.y, second.outline.data(), second.count);
  }
  if (s.kind == kPoint) {
    if (secondRound) return PointDistance(second.centre.x, second.centre.y, s.centre.x, s.centre.y) < second.radius;
    return PointInPoints(s.centre.x, s.centre.y, second.outline.data(), second.count);
  }
  return 0;
}

bool CDrc1::TouchesTrack(int x1, int y1, int x2, int y2, int halfWidth) const {
  if (m_shape.kind == kNone) return false;
  return TouchesSegmentFrame(MakeFrame(x1, y1, x2, y2), halfWidth);
}

bool CDrc1::CirclesOverlap(int x1, int y1, int x2, int y2, int r1, int r2) {
  return TruncToInt(PointDistance(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                                  static_cast<double>(y2))) <= static_cast<int64_t>(r1) + r2;
}

bool CDrc1::SegmentsCross(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return SegmentsCrossF(MakeFrame(x1, y1, x2, y2), MakeFrame(x3, y3, x4, y4));
}

bool CDrc1::TracksTouch(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int w1, int w2) {
  return TracksTouchF(MakeFrame(x1, y1, x2, y2), MakeFrame(x3, y3, x4, y4), static_cast<int64_t>(w1) + w2);
}

bool CDrc1::SegmentTouchesCircle(int x1, int y1, int x2, int y2, int cx, int cy, int w, int r) {
  return SegmentTouchesCircleF(MakeFrame(x1, y1, x2, y2), cx, cy, static_cast<int64_t>(w) + r);
}

int CDrc1::PointToSegment(int x1, int y1, int x2, int y2, int px, int py, CPoint* nearest) {
  return PointToSegmentF(MakeFrame(x1, y1, x2, y2), px, py, nearest);
}

bool CDrc1::CircleTouchesPolygon(int cx, int cy, int r, const CPoint* outline, int count) {
  if (!outline) return false;
  for (int i = 1; i < count; ++i) {
    const Frame edge = MakeFrame(outline[i - 1].x, outline[i - 1].y, outline[i].x, outline[i].y);
    if (SegmentTouchesCircleF(edge, cx, cy, r)) return true;
  }
  return InsideByCrossings(cx, cy, outline, count);
}

bool CDrc1::PolygonsTouch(const CPoint* outline, int count) const {
  if (!outline || count < 1) return false;
  const int n = std::clamp(m_shape.count, 0, kOutlineSize);
  if (n < 1) return false;
  const Frame* own = OwnEdgeFrames();
  const EdgeFrames other(outline, count);
  for (int i = 1; i < n; ++i) {
    for (int j = 1; j < count; ++j) {
      if (SegmentsCrossF(own[i - 1], other.data()[j - 1])) return true;
    }
  }
  // No edges cross: the two touch only when one lies wholly inside the other.
  const CPoint* pts = m_shape.outline.data();
  return InsideByCrossings(pts[0].x, pts[0].y, outline, count) || InsideByCrossings(outline[0].x, outline[0].y, pts, n);
}

bool CDrc1::PointInPolygon(int x, int y, std::vector<CPoint>& polygon) {
  return PointInPoints(x, y, polygon.data(), static_cast<int>(polygon.size()));
}

int CDrc1::OrientPolygon(std::vector<CPoint>& polygon) {
  return OrientPoints(polygon.data(), static_cast<int>(polygon.size()));
}
