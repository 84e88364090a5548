/*
 * Tests CDrc1, which holds one object (a pad outline, a circle, an oval kept as a segment with a
 * half-width, a track or a point) and answers whether a second pad or a track touches it.
 * SetShape, SetSegment and SetPoint load the object; Overlaps and TouchesTrack then ask about the
 * second one. Table-driven cases fix each kind's outline, box and radius, and rerun every pairing
 * shifted far into negative coordinates and mirrored in x. The static geometry helpers are tested
 * on their own and against reference versions written step by step from PolarSegment and
 * RotateDPoint. Random shapes also check that a reused or copied object answers like a fresh one.
 */
#include "core/Drc1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Units.h"

// Lets gtest print failing points and rectangles as coordinates in its messages.
static void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
static void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace drc1_test {

// A pad as the callers pass it: kind, rectangle about its centre, placement and clearance.
struct Pad {
  // One of CDrc1's kinds: 1 round, 2 oval, 3 square, 4 rectangle, 5 and 6 octagons; other values
  // give no shape.
  int kind = 0;
  // Relative to the centre (cx, cy), so moving a pad changes only cx and cy.
  CRect rect;
  int cx = 0, cy = 0;
  bool mirror = false;
  // In thousandths of a degree: 90000 is a quarter turn and 30500 is 30.5 degrees.
  int rotation = 0;
  // Grows the shape on every side: a round of radius 50 with clearance 10 has radius 60.
  int clearance = 0;
};

// A circle of radius r, as a box from -r to r about the centre; Round(50, 0, 0) spans -50..50.
Pad Round(int r, int cx, int cy, int clearance = 0) {
  return {CDrc1::kRound, {-r, -r, r, r}, cx, cy, false, 0, clearance};
}
// A square of half side h; the rotation turns its outline.
Pad Square(int h, int cx, int cy, int rotation = 0) {
  return {CDrc1::kSquare, {-h, -h, h, h}, cx, cy, false, rotation, 0};
}
Pad Octagon(int h, int cx, int cy) { return {CDrc1::kOctagon, {-h, -h, h, h}, cx, cy, false, 0, 0}; }
// Any kind and rectangle, for the cases the short builders do not cover.
Pad Shaped(int kind, CRect rect, int cx, int cy, bool mirror = false, int rotation = 0, int clearance = 0) {
  return {kind, rect, cx, cy, mirror, rotation, clearance};
}

// The first object of a test: a pad, a track segment or a point.
struct Obj {
  // form chooses which members Apply reads: pad for kPad, x1..hw for kSeg, and only x1 and y1 for
  // kPt.
  enum Form { kPad, kSeg, kPt } form = kPad;
  Pad pad;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, hw = 0;
};

// Aggregate initialisation: the members not named stay zero, so Pt leaves x2, y2 and hw at 0.
Obj AsPad(const Pad& p) { return {Obj::kPad, p}; }
Obj Seg(int x1, int y1, int x2, int y2, int hw) { return {Obj::kSeg, {}, x1, y1, x2, y2, hw}; }
Obj Pt(int x, int y) { return {Obj::kPt, {}, x, y}; }

// Loads o into d, replacing whatever shape d held; each test sets its first object through this.
void Apply(const Obj& o, CDrc1& d) {
  switch (o.form) {
    case Obj::kPad:
      d.SetShape(o.pad.kind, o.pad.rect.left, o.pad.rect.top, o.pad.rect.right, o.pad.rect.bottom, o.pad.cx, o.pad.cy,
                 o.pad.mirror, o.pad.rotation, o.pad.clearance);
      break;
    case Obj::kSeg: d.SetSegment(o.x1, o.y1, o.x2, o.y2, o.hw); break;
    case Obj::kPt: d.SetPoint(o.x1, o.y1); break;
  }
}

// Asks d about p with every field of the pad; the result is an int, nonzero on overlap.
int Overlaps(const CDrc1& d, const Pad& p) {
  return d.Overlaps(p.kind, p.rect, p.cx, p.cy, p.mirror, p.rotation, p.clearance);
}

// The same layout moved (into negative coordinates) or mirrored in x: a pad's mirror flag flips and
// its rotation turns the other way, which mirrors its outline.
Pad Moved(Pad p, int dx, int dy) {
  // The centre alone moves, since the rectangle is relative to it.
  p.cx += dx;
  p.cy += dy;
  return p;
}
Pad Mirrored(Pad p) {
  // Negates x only, flips the mirror flag and turns the rotation the other way, so the outline
  // comes out as the exact mirror.
  p.cx = -p.cx;
  p.mirror = !p.mirror;
  p.rotation = -p.rotation;
  return p;
}
Obj Moved(Obj o, int dx, int dy) {
  o.pad = Moved(o.pad, dx, dy);
  // Both ends move whatever the form; Apply ignores the fields a form does not use.
  o.x1 += dx, o.x2 += dx, o.y1 += dy, o.y2 += dy;
  return o;
}
Obj Mirrored(Obj o) {
  o.pad = Mirrored(o.pad);
  // Only x is negated: the mirror is about the y axis.
  o.x1 = -o.x1, o.x2 = -o.x2;
  return o;
}

// Offsets that move a whole layout far into negative x and y; every answer must stay the same
// there.
constexpr int kFarX = -3000000;
constexpr int kFarY = -2000000;

// ---------------------------------------------------------------------------------------------
// Shapes

TEST(Drc1Shape, NewObjectHasNoShapeAndTouchesNothing) {
  // A default object has kind 0, an empty box and a zeroed outline, and neither Overlaps nor
  // TouchesTrack reports a touch.
  const CDrc1 d;
  EXPECT_EQ(d.GetKind(), 0);
  EXPECT_EQ(d.GetCount(), 0);
  EXPECT_EQ(d.GetBox(), CRect());
  for (int i = 0; i < CDrc1::kOutlineSize; ++i) EXPECT_EQ(d.GetOutline()[i], CPoint());
  EXPECT_EQ(Overlaps(d, Round(50, 0, 0)), 0);
  EXPECT_FALSE(d.TouchesTrack(-100, 0, 100, 0, 10));
}

// One expected result of SetShape: the outline is compared for polygon kinds, radius and centre
// for rounds, and radius and segment ends for ovals.
struct ShapeCase {
  const char* name;
  Pad pad;
  int kind;
  std::vector<CPoint> outline;  // the valid points, for polygon kinds
  CRect box;
  int radius = 0;
  CPoint centre{};
  // The oval's end-circle centres; its radius is the half-width of that segment.
  CPoint start{}, end{};  // for the oval
};

TEST(Drc1Shape, SetShapeBuildsEachKind) {
  // Worked numbers: the odd round is 11 wide and 11 / 2 truncates to radius 5, while its box keeps
  // the rectangle. The octagon 100 x 60 cuts a quarter of the smaller side, 60 / 4 = 15. The wide
  // grown oval is 200 x 60: half-width 30 + 5 = 35, end centres at 1000 plus or minus (100 - 30) =
  // 930 and 1070, box 930 - 35 = 895 to 1105. The square at 45 degrees reaches 100 times the
  // square root of 2, which truncates to 141.
  const ShapeCase cases[] = {
      {"round grown, rotation ignored", Shaped(1, {-50, -50, 50, 50}, 1000, 2000, false, 30500, 10), 1, {},
       {940, 1940, 1060, 2060}, 60, {1000, 2000}},
      {"round of odd width halves down", Shaped(1, {-5, -5, 6, 6}, 0, 0), 1, {}, {-5, -5, 6, 6}, 5, {0, 0}},
      {"square grown", Shaped(3, {-10, -10, 10, 10}, 100, 100, false, 0, 5), 3,
       {{85, 85}, {115, 85}, {115, 115}, {85, 115}, {85, 85}}, {85, 85, 115, 115}},
      {"rectangle mirrored", Shaped(4, {-10, -5, 30, 5}, 0, 0, true), 4,
       {{-30, -5}, {10, -5}, {10, 5}, {-30, 5}, {-30, -5}}, {-30, -5, 10, 5}},
      {"rectangle at 90 degrees", Shaped(4, {-20, -5, 20, 5}, 0, 0, false, 90000), 4,
       {{-5, 20}, {-5, -20}, {5, -20}, {5, 20}, {-5, 20}}, {-5, -20, 5, 20}},
      {"square at 45 degrees", Shaped(3, {-100, -100, 100, 100}, 0, 0, false, 45000), 3,
       {{-141, 0}, {0, -141}, {141, 0}, {0, 141}, {-141, 0}}, {-141, -141, 141, 141}},
      {"rectangle at 30.5 degrees, negative centre", Shaped(4, {-100, -50, 100, 50}, -5000, -7000, false, 30500), 4,
       {{-5112, -6992}, {-4939, -7094}, {-4888, -7008}, {-5061, -6906}, {-5112, -6992}},
       {-5112, -7094, -4888, -6906}},
      {"rotation by a whole turn is none", Shaped(4, {-20, -5, 20, 5}, 0, 0, false, 360000), 4,
       {{-20, -5}, {20, -5}, {20, 5}, {-20, 5}, {-20, -5}}, {-20, -5, 20, 5}},
      {"octagon 100 x 60 cuts 15", Shaped(5, {-50, -30, 50, 30}, 0, 0), 5,
       {{-35, -30}, {35, -30}, {50, -15}, {50, 15}, {35, 30}, {-35, 30}, {-50, 15}, {-50, -15}, {-35, -30}},
       {-50, -30, 50, 30}},
      {"octagon(w) taller than wide cuts a quarter of the width", Shaped(6, {-20, -40, 20, 40}, 10, 10), 6,
       {{0, -30}, {20, -30}, {30, -20}, {30, 40}, {20, 50}, {0, 50}, {-10, 40}, {-10, -20}, {0, -30}},
       {-10, -30, 30, 50}},
      {"zero-size square", Shaped(3, {0, 0, 0, 0}, 7, 8), 3, {{7, 8}, {7, 8}, {7, 8}, {7, 8}, {7, 8}}, {7, 8, 7, 8}},
      {"zero-size round", Shaped(1, {0, 0, 0, 0}, 7, 8), 1, {}, {7, 8, 7, 8}, 0, {7, 8}},
      // An oval is the segment between its end-circle centres, half-width half the smaller side.
      {"oval wide, grown", Shaped(2, {-100, -30, 100, 30}, 1000, 0, false, 0, 5), 2, {}, {895, -35, 1105, 35}, 35, {},
       {930, 0}, {1070, 0}},
      {"oval tall", Shaped(2, {-20, -60, 20, 60}, 0, 0), 2, {}, {-20, -60, 20, 60}, 20, {}, {0, -40}, {0, 40}},
      {"oval at 90 degrees", Shaped(2, {-100, -30, 100, 30}, 0, 0, false, 90000), 2, {}, {-30, -100, 30, 100}, 30, {},
       {0, 70}, {0, -70}},
      {"oval at 45 degrees", Shaped(2, {-100, -20, 100, 20}, 0, 0, false, 45000), 2, {}, {-77, -77, 77, 77}, 20, {},
       {-57, 57}, {57, -57}},
      {"offset oval", Shaped(2, {-11, -5, 31, 5}, 0, 0), 2, {}, {-11, -5, 31, 5}, 5, {}, {-6, 0}, {26, 0}},
      {"offset oval mirrored is its exact mirror", Shaped(2, {-11, -5, 31, 5}, 0, 0, true), 2, {}, {-31, -5, 11, 5}, 5,
       {}, {-26, 0}, {6, 0}},
      {"square oval is a circle", Shaped(2, {-8, -8, 8, 8}, 3, 4), 2, {}, {-5, -4, 11, 12}, 8, {}, {3, 4}, {3, 4}},
      {"zero-size oval", Shaped(2, {0, 0, 0, 0}, 3, 4), 2, {}, {3, 4, 3, 4}, 0, {}, {3, 4}, {3, 4}},
  };
  // Each case gets a new object, so nothing from an earlier case's shape can leak into its answer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDrc1 d;
    const Pad& p = c.pad;
    d.SetShape(p.kind, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.cx, p.cy, p.mirror, p.rotation,
               p.clearance);
    EXPECT_EQ(d.GetKind(), c.kind);
    EXPECT_EQ(d.GetBox(), c.box);
    // A polygon outline is closed: the first point comes again at the end, so a square has 5
    // points.
    if (!c.outline.empty()) {
      EXPECT_EQ(d.GetCount(), static_cast<int>(c.outline.size()));
      EXPECT_EQ(std::vector<CPoint>(d.GetOutline(), d.GetOutline() + d.GetCount()), c.outline);
    } else if (c.kind == CDrc1::kRound) {
      EXPECT_EQ(d.GetRadius(), c.radius);
      EXPECT_EQ(d.GetCentre(), c.centre);
    } else {
      EXPECT_EQ(d.GetRadius(), c.radius);
      EXPECT_EQ(d.GetSegmentStart(), c.start);
      EXPECT_EQ(d.GetSegmentEnd(), c.end);
    }
  }
}

TEST(Drc1Shape, KindsWithoutOutlineBecomeNoShape) {
  // Kinds outside 1 to 6 give no shape, even after a square was loaded; 9 and 10 are what
  // SetSegment and SetPoint set, yet SetShape does not take them either.
  for (const int kind : {0, 7, 8, 9, 11, -1}) {
    SCOPED_TRACE(kind);
    CDrc1 d;
    d.SetShape(CDrc1::kSquare, -50, -50, 50, 50, 0, 0, false, 0, 0);
    d.SetShape(kind, -50, -50, 50, 50, 0, 0, false, 0, 0);
    EXPECT_EQ(d.GetKind(), 0);
    EXPECT_EQ(d.GetCount(), 0);
    EXPECT_EQ(d.GetBox(), CRect());
    EXPECT_EQ(Overlaps(d, Round(10, 0, 0)), 0);
    EXPECT_FALSE(d.TouchesTrack(-100, 0, 100, 0, 10));
    // Nor does anything overlap it from the other side.
    CDrc1 round;
    round.SetShape(CDrc1::kRound, -50, -50, 50, 50, 0, 0, false, 0, 0);
    // The other direction: a second pad of such a kind overlaps nothing either.
    EXPECT_EQ(round.Overlaps(kind, {-50, -50, 50, 50}, 0, 0, false, 0, 0), 0);
  }
}

// Worked numbers: the segment from (30, -40) to (-10, 20) with half-width 5 has the box -15, -45
// to 35, 25.
TEST(Drc1Shape, SegmentAndPointKeepTheOutline) {
  CDrc1 d;
  d.SetShape(CDrc1::kSquare, -10, -10, 10, 10, 0, 0, false, 0, 0);
  d.SetSegment(30, -40, -10, 20, 5);
  EXPECT_EQ(d.GetKind(), 9);
  EXPECT_EQ(d.GetBox(), CRect(-15, -45, 35, 25));
  EXPECT_EQ(d.GetRadius(), 5);
  EXPECT_EQ(d.GetSegmentStart(), CPoint(30, -40));
  EXPECT_EQ(d.GetSegmentEnd(), CPoint(-10, 20));
  // The square's five outline points stay in place after SetSegment and SetPoint; only the kind,
  // box, radius and ends change.
  EXPECT_EQ(d.GetCount(), 5);
  EXPECT_EQ(d.GetOutline()[2], CPoint(10, 10));
  d.SetPoint(-7, 9);
  EXPECT_EQ(d.GetKind(), 10);
  EXPECT_EQ(d.GetCentre(), CPoint(-7, 9));
  // A point's box is one unit each way about it.
  EXPECT_EQ(d.GetBox(), CRect(-8, 8, -6, 10));
  EXPECT_EQ(d.GetCount(), 5);
}

// Pad sizes and places from a damaged file may be anything: no kind may overflow on them.
TEST(Drc1Shape, ExtremeValuesStayDefined) {
  // Only the kind is checked; the other calls discard their results and only have to run on these
  // values without undefined behaviour.
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  const int values[] = {kMin, -1, 0, 1, kMax};
  for (int kind = 0; kind <= 10; ++kind) {
    for (const int v : values) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", value " << v);
      CDrc1 d;
      // v / -2 is used instead of -v because -INT32_MIN overflows, while INT32_MIN / -2 does not.
      d.SetShape(kind, v, v / -2, kMax, v, v, kMin, true, 30500, v);
      // Kinds 1 to 6 keep a shape whatever the sizes; 0 and 7 to 10 give none.
      EXPECT_EQ(d.GetKind() == 0, kind == 0 || kind >= 7);
      (void)d.Overlaps(kind, {kMin, v, kMax, kMax}, v, v, false, -45000, kMax);
      (void)d.TouchesTrack(kMin, kMax, kMax, kMin, v);
      // The same object is reloaded as a segment and then as a point, with the extremes at the
      // ends.
      d.SetSegment(kMin, kMax, kMax, kMin, v);
      (void)d.Overlaps(1, {kMin, kMin, kMax, kMax}, v, v, false, 0, v);
      (void)d.TouchesTrack(kMin, v, kMax, v, kMax);
      d.SetPoint(v, kMax);
      (void)d.Overlaps(4, {kMin, kMin, kMax, kMax}, v, v, true, 90000, v);
      (void)CDrc1::PointToSegment(kMin, kMin, kMax, kMax, v, v / -2, nullptr);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Overlaps: every pairing of this object's kind with the second pad's kind.

struct OverlapCase {
  const char* name;
  Obj self;
  Pad second;
  bool expected;
  // A point on a square's edge is inside on the left and outside on the right, so mirroring swaps
  // the answer; such cases skip the mirrored run.
  bool mirrorSafe = true;  // false where a boundary decides, which mirroring does not keep
};

// A 200 x 20 rectangle turned a quarter turn and 30.5 degrees, shared by the round, segment and
// track cases.
const Pad kRect90 = Shaped(4, {-100, -10, 100, 10}, 0, 0, false, 90000);
const Pad kRect30 = Shaped(4, {-100, -10, 100, 10}, 0, 0, false, 30500);
// A 200 x 60 oval: half-width 30, end-circle centres at x = -70 and 70, so its ends reach 100.
const Pad kOval = Shaped(2, {-100, -30, 100, 30}, 0, 0);

// Worked numbers: rounds of 50 at (71, 71) are 100.4 apart, which truncates to the radii's sum 100
// and touches; at (72, 72) 101.8 truncates to 101 and does not. At (100, 0) the circles touch, but
// their boxes only share the edge x = 50, and no overlap is reported. The track from (40, -80) to
// (80, -40) passes 14.1 from the square's corner (50, -50), so half-width 5 misses and 15 reaches.
// A dot of no width has an empty box and misses even inside a square.
const OverlapCase kOverlapCases[] = {
    // round / round
    {"round-round: truncated distance equals the radii", AsPad(Round(50, 0, 0)), Round(50, 71, 71), true},
    {"round-round: boxes only share an edge", AsPad(Round(50, 0, 0)), Round(50, 100, 0), false},
    {"round-round: one unit nearer", AsPad(Round(50, 0, 0)), Round(50, 99, 0), true},
    {"round-round: clearance of the second reaches", AsPad(Round(50, 0, 0)), Round(40, 100, 0, 15), true},
    {"round-round: without the clearance", AsPad(Round(50, 0, 0)), Round(40, 100, 0), false},
    {"round-round: boxes meet, circles do not", AsPad(Round(50, 0, 0)), Round(50, 72, 72), false},
    // round / polygon
    {"round-square: centre inside", AsPad(Round(10, 0, 0)), Square(100, 0, 0), true},
    {"round-square: near an edge", AsPad(Round(10, 105, 0)), Square(100, 0, 0), true},
    {"round-octagon: in the box, off the corner cut", AsPad(Round(10, 95, -95)), Octagon(100, 0, 0), false},
    {"round-square: the same place inside a square", AsPad(Round(10, 95, -95)), Square(100, 0, 0), true},
    {"large round holds a small square", AsPad(Round(200, 0, 0)), Square(10, 50, 0), true},
    // polygon / round
    {"square-round: near an edge", AsPad(Square(100, 0, 0)), Round(10, 105, 0), true},
    {"octagon-round: off the corner cut", AsPad(Octagon(100, 0, 0)), Round(10, 95, -95), false},
    {"rect at 90-round: along its turned axis", AsPad(kRect90), Round(5, 0, 90), true},
    {"rect at 90-round: across its turned axis", AsPad(kRect90), Round(5, 90, 0), false},
    {"rect at 30.5-round: at its turned tip", AsPad(kRect30), Round(5, 86, -51), true},
    {"rect at 30.5-round: at the unturned mirror of the tip", AsPad(kRect30), Round(5, 86, 51), false},
    {"mirrored offset rect-round: on the mirrored side", AsPad(Shaped(4, {0, -10, 100, 10}, 0, 0, true)),
     Round(5, -80, 0), true},
    {"mirrored offset rect-round: on the original side", AsPad(Shaped(4, {0, -10, 100, 10}, 0, 0, true)),
     Round(5, 80, 0), false},
    // polygon / polygon
    {"square-square: boxes only share an edge", AsPad(Square(50, 0, 0)), Square(50, 100, 0), false},
    {"square-square: edges cross", AsPad(Square(50, 0, 0)), Square(50, 99, 0), true},
    {"square at 45-square: its corner pokes in", AsPad(Square(50, 0, 0, 45000)), Square(10, 75, 0), true},
    {"square at 0-square: the same place", AsPad(Square(50, 0, 0)), Square(10, 75, 0), false},
    // One pad wholly inside another touches it, though no edges cross.
    {"small square wholly inside an octagon", AsPad(Square(10, 0, 0)), Octagon(100, 0, 0), true},
    {"octagon holding a small square", AsPad(Octagon(100, 0, 0)), Square(10, 20, 30), true},
    {"square-square: second grown by its clearance", AsPad(Square(50, 0, 0)),
     Shaped(3, {-50, -50, 50, 50}, 110, 0, false, 0, 11), true},
    // segment / pads
    {"segment-round: beside the middle", Seg(0, 0, 100, 0, 10), Round(10, 50, 19), true},
    {"segment-round: past the end, inside the box", Seg(0, 0, 100, 0, 10), Round(10, 115, -15), false},
    {"segment-round: past the end, reaching", Seg(0, 0, 100, 0, 10), Round(10, 112, -12), true},
    {"segment-square: crossing it", Seg(-200, 0, 200, 0, 5), Square(50, 0, 0), true},
    {"segment-square: near the corner, too thin", Seg(40, -80, 80, -40, 5), Square(50, 0, 0), false},
    {"segment-square: near the corner, wide enough", Seg(40, -80, 80, -40, 15), Square(50, 0, 0), true},
    // So does a track wholly inside a pad.
    {"short segment wholly inside a square", Seg(-10, 0, 10, 0, 2), Square(50, 0, 0), true},
    {"dot wholly inside a square", Seg(5, 5, 5, 5, 3), Square(50, 0, 0), true},
    {"dot of no width has an empty box", Seg(5, 5, 5, 5, 0), Square(50, 0, 0), false},
    {"segment along the turned axis of a rect at 30.5, inside", Seg(-80, 47, 80, -47, 1), kRect30, true},
    {"segment-round: a small round inside a wide track", Seg(-100, 0, 100, 0, 50), Round(5, 0, 10), true},
    // point / pads
    {"point inside a round", Pt(49, 0), Round(50, 0, 0), true},
    {"point at the radius is outside", Pt(50, 0), Round(50, 0, 0), false},
    {"point inside a square", Pt(10, -20), Square(50, 0, 0), true},
    {"point on the right edge is outside", Pt(50, 0), Square(50, 0, 0), false, false},
    {"point on the left edge is inside", Pt(-50, 0), Square(50, 0, 0), true, false},
    {"point on the bottom edge is outside", Pt(0, 50), Square(50, 0, 0), false, false},
    {"point in the box, off the octagon corner cut", Pt(-48, -48), Octagon(50, 0, 0), false},
    {"point inside a square at 45 degrees, outside it unturned", Pt(60, 0), Square(50, 0, 0, 45000), true},
    // oval, as either object: the segment between its end-circle centres, grown by half the smaller side
    {"oval-round: beyond the end circle", AsPad(kOval), Round(10, 120, 0), false},
    {"oval-round: at the end circle", AsPad(kOval), Round(10, 105, 0), true},
    {"round-oval: at the end circle", AsPad(Round(10, 105, 0)), kOval, true},
    {"round-oval: beside the straight side", AsPad(Round(10, 0, 39)), kOval, true},
    {"oval-oval: end circles meet", AsPad(kOval), Shaped(2, {-100, -30, 100, 30}, 199, 0), true},
    {"oval-oval: end circles apart, boxes meet", AsPad(kOval), Shaped(2, {-100, -30, 100, 30}, 190, 50), false},
    {"oval-square: on the straight side", AsPad(kOval), Square(10, 0, 35), true},
    {"square-oval: on the straight side", AsPad(Square(10, 0, 35)), kOval, true},
    {"square-oval: in the box, off the end circle", AsPad(Square(10, 105, 35)), kOval, false},
    {"oval-octagon: oval wholly inside", AsPad(kOval), Octagon(500, 0, 0), true},
    {"octagon-oval: holding the oval", AsPad(Octagon(500, 0, 0)), kOval, true},
    {"small square inside an oval", AsPad(Square(5, 0, 0)), kOval, true},
    {"segment-oval: crossing it", Seg(0, -100, 0, 100, 5), kOval, true},
    {"segment-oval: inside the box, off the end", Seg(95, -30, 120, -30, 5), kOval, false},
    {"point in the oval's end circle", Pt(99, 0), kOval, true},
    {"point at the oval's half-width", Pt(100, 0), kOval, false},
    {"point beside the oval's middle", Pt(0, 29), kOval, true},
    {"point at the oval's side", Pt(0, 30), kOval, false},
    {"oval at 90 degrees along its turned axis", AsPad(Shaped(2, {-100, -30, 100, 30}, 0, 0, false, 90000)),
     Round(10, 0, 105), true},
    {"oval at 45 degrees at its turned tip", AsPad(Shaped(2, {-100, -20, 100, 20}, 0, 0, false, 45000)),
     Round(5, 60, -60), true},
    {"oval at 45 degrees, the unturned mirror of the tip", AsPad(Shaped(2, {-100, -20, 100, 20}, 0, 0, false, 45000)),
     Round(5, 60, 60), false},
    {"mirrored offset oval on the mirrored side", Pt(-95, 0), Shaped(2, {0, -10, 100, 10}, 0, 0, true), true},
    {"mirrored offset oval on the original side", Pt(95, 0), Shaped(2, {0, -10, 100, 10}, 0, 0, true), false},
    {"zero-size oval has an empty box", AsPad(Round(50, 0, 0)), Shaped(2, {0, 0, 0, 0}, 0, 0), false},
    {"zero-size oval grown by clearance is a round", AsPad(Round(50, 0, 0)),
     Shaped(2, {0, 0, 0, 0}, 59, 0, false, 0, 10), true},
    // no shape
    {"round-connector", AsPad(Round(50, 0, 0)), Shaped(7, {-50, -50, 50, 50}, 0, 0), false},
    {"device-round", AsPad(Shaped(8, {-50, -50, 50, 50}, 0, 0)), Round(50, 0, 0), false},
};

// d is reused for the three runs, so each Apply must also replace the previous shape fully.
TEST(Drc1Overlaps, EveryPairingPlacedMovedAndMirrored) {
  for (const auto& c : kOverlapCases) {
    SCOPED_TRACE(c.name);
    CDrc1 d;
    Apply(c.self, d);
    // In place, then shifted to kFarX and kFarY, then mirrored where the case allows it.
    EXPECT_EQ(Overlaps(d, c.second) != 0, c.expected) << "in place";
    Apply(Moved(c.self, kFarX, kFarY), d);
    EXPECT_EQ(Overlaps(d, Moved(c.second, kFarX, kFarY)) != 0, c.expected) << "in negative coordinates";
    if (c.mirrorSafe) {
      Apply(Mirrored(c.self), d);
      EXPECT_EQ(Overlaps(d, Mirrored(c.second)) != 0, c.expected) << "mirrored";
    }
  }
}

// Only cases whose first object is a pad can swap roles, since the second is always a pad.
TEST(Drc1Overlaps, PadsAgreeWhicheverIsFirst) {
  for (const auto& c : kOverlapCases) {
    if (c.self.form != Obj::kPad || c.self.pad.kind == 0) continue;
    SCOPED_TRACE(c.name);
    CDrc1 a, b;
    Apply(c.self, a);
    Apply(AsPad(c.second), b);
    const Pad& p = c.self.pad;
    // Each pad loaded as the object must give the same yes or no as the other pad loaded.
    EXPECT_EQ(Overlaps(a, c.second) != 0, Overlaps(b, p) != 0);
  }
}

// ---------------------------------------------------------------------------------------------
// TouchesTrack: this object against a track segment; no box test.

struct TrackCase {
  const char* name;
  Obj self;
  // The track's two ends and its half-width.
  int x1, y1, x2, y2, hw;
  bool expected;
};

// Worked numbers: a round of 50 and a track of half-width 10 at x = 60 are exactly 50 + 10 apart
// and touch, so a round counts exact contact. Two parallel tracks 20 apart with half-widths 5 and
// 15 do not touch, and with 16 they do: between tracks the distance must be strictly less than the
// sum. The octagon's corner cut leaves the short track at -48, -48 to -45, -45 outside, though a
// square would hold it.
const TrackCase kTrackCases[] = {
    {"round: track touching at exactly the sum", AsPad(Round(50, 0, 0)), 60, -100, 60, 100, 10, true},
    {"round: one unit short", AsPad(Round(50, 0, 0)), 60, -100, 60, 100, 9, false},
    {"round: dot track beside it", AsPad(Round(50, 0, 0)), 70, 0, 70, 0, 20, true},
    {"round: dot track one unit short", AsPad(Round(50, 0, 0)), 70, 0, 70, 0, 19, false},
    {"zero-size round: track through its centre", AsPad(Round(0, 5, 5)), 0, 5, 10, 5, 0, true},
    {"segment: parallel at exactly the sum", Seg(0, 0, 100, 0, 5), 0, 20, 100, 20, 15, false},
    {"segment: parallel within the sum", Seg(0, 0, 100, 0, 5), 0, 20, 100, 20, 16, true},
    {"segment: crossing with no width", Seg(0, 0, 100, 0, 0), 50, -10, 50, 10, 0, true},
    {"segment: end on the other's centre line", Seg(0, 0, 100, 0, 0), 50, 0, 50, 10, 0, true},
    {"segment: collinear and apart", Seg(0, 0, 100, 0, 0), 101, 0, 200, 0, 0, false},
    {"segment: collinear and overlapping", Seg(0, 0, 100, 0, 0), 50, 0, 200, 0, 0, true},
    {"segment: short track inside a wide one", Seg(-100, 0, 100, 0, 50), -10, 5, 10, 5, 1, true},
    {"zero-length segment: dots apart", Seg(0, 0, 0, 0, 5), 20, 0, 20, 0, 14, false},
    {"zero-length segment: dots meeting", Seg(0, 0, 0, 0, 5), 20, 0, 20, 0, 16, true},
    {"point: touching at exactly the half-width", Pt(0, 0), -10, 5, 10, 5, 5, true},
    {"point: one unit short", Pt(0, 0), -10, 5, 10, 5, 4, false},
    {"square: far track", AsPad(Square(50, 0, 0)), 100, -100, 100, 100, 10, false},
    {"square: track crossing an edge", AsPad(Square(50, 0, 0)), 0, 0, 200, 0, 1, true},
    {"square: track near an edge", AsPad(Square(50, 0, 0)), 60, -100, 60, 100, 11, true},
    {"square: short track wholly inside", AsPad(Square(50, 0, 0)), -10, 0, 10, 0, 2, true},
    {"square: dot of no width inside", AsPad(Square(50, 0, 0)), 0, 0, 0, 0, 0, true},
    {"square at 45: dot inside its turned corner", AsPad(Square(50, 0, 0, 45000)), 65, 0, 65, 0, 0, true},
    {"octagon: past the corner cut", AsPad(Octagon(50, 0, 0)), -48, -48, -45, -45, 1, false},
    {"rect at 30.5: track along the turned axis", AsPad(kRect30), 200, -118, 300, -177, 20, false},
    {"rect at 30.5: the same track reaching it", AsPad(kRect30), 85, -50, 300, -177, 1, true},
    {"oval: track at exactly the sum from its end circle", AsPad(kOval), 110, -100, 110, 100, 9, false},
    {"oval: track reaching its end circle", AsPad(kOval), 110, -100, 110, 100, 11, true},
    {"oval: short track wholly inside", AsPad(kOval), -10, 0, 10, 0, 1, true},
    {"no shape", AsPad(Shaped(7, {-50, -50, 50, 50}, 0, 0)), 0, 0, 10, 0, 10, false},
};

// Mirrored runs for every case: no track case rests on an edge that mirroring would move to the
// other side.
TEST(Drc1TouchesTrack, EveryKindPlacedMovedAndMirrored) {
  for (const auto& c : kTrackCases) {
    SCOPED_TRACE(c.name);
    CDrc1 d;
    Apply(c.self, d);
    EXPECT_EQ(d.TouchesTrack(c.x1, c.y1, c.x2, c.y2, c.hw), c.expected) << "in place";
    Apply(Moved(c.self, kFarX, kFarY), d);
    // The track is shifted by the same offsets as the object.
    EXPECT_EQ(d.TouchesTrack(c.x1 + kFarX, c.y1 + kFarY, c.x2 + kFarX, c.y2 + kFarY, c.hw), c.expected)
        << "in negative coordinates";
    Apply(Mirrored(c.self), d);
    EXPECT_EQ(d.TouchesTrack(-c.x1, c.y1, -c.x2, c.y2, c.hw), c.expected) << "mirrored";
    Apply(c.self, d);
    // The track's ends swapped must give the same answer.
    EXPECT_EQ(d.TouchesTrack(c.x2, c.y2, c.x1, c.y1, c.hw), c.expected) << "reversed track";
  }
}

// ---------------------------------------------------------------------------------------------
// The pure geometry.

TEST(Drc1Geometry, CirclesOverlapCompareTruncatedDistance) {
  EXPECT_TRUE(CDrc1::CirclesOverlap(0, 0, 71, 71, 50, 50));  // 100.4 truncates to 100
  // The exact sum counts here, unlike the box test that decides two rounds of 50 at (100, 0).
  EXPECT_TRUE(CDrc1::CirclesOverlap(0, 0, 100, 0, 50, 50));  // touching counts, unlike the pads' boxes
  EXPECT_FALSE(CDrc1::CirclesOverlap(0, 0, 101, 0, 50, 50));
  EXPECT_TRUE(CDrc1::CirclesOverlap(-5, -5, -5, -5, 0, 0));
  // The distance and radius are 150000, whose square is past 32 bits; the comparison must still
  // come out exact.
  EXPECT_TRUE(CDrc1::CirclesOverlap(-150000, 3, 0, 3, 150000, 0));
}

struct PointSegCase {
  const char* name;
  int x1, y1, x2, y2, px, py;
  int expected;
  CPoint nearest;
};

// The result is a distance signed by the side: positive to the right of travel from the first end
// to the second (below on the screen, as y grows downward), negative to the left. Past either end
// it is the plain distance to that end, positive. For (5, 3) on 0,0 to 10,0 the result is 3 and
// the nearest point (5, 0); for (-3, 4) it is 5, to (0, 0).
TEST(Drc1Geometry, PointToSegmentSignedByTheSideOfTravel) {
  const PointSegCase cases[] = {
      {"right of travel (below on the screen)", 0, 0, 10, 0, 5, 3, 3, {5, 0}},
      {"left of travel", 0, 0, 10, 0, 5, -3, -3, {5, 0}},
      {"before the first end", 0, 0, 10, 0, -3, 4, 5, {0, 0}},
      {"past the second end", 0, 0, 10, 0, 13, -4, 5, {10, 0}},
      {"on the segment", 0, 0, 10, 0, 7, 0, 0, {7, 0}},
      {"travel reversed flips the side", 10, 0, 0, 0, 5, 3, -3, {5, 0}},
      {"upward segment", 0, 0, 0, -10, 3, -5, 3, {0, -5}},
      {"sloped at 45 degrees, right side", 0, 0, 100, -100, 100, 0, 70, {50, -50}},
      // Pi with eleven decimals leaves the nearest point a hair short of (50, -50) here; it truncates.
      {"sloped at 45 degrees, left side", 0, 0, 100, -100, 0, -100, -70, {49, -49}},
      {"mirrored slope, mirrored side", 0, 0, -100, -100, -100, 0, -70, {-49, -49}},
      {"mirrored slope, other side", 0, 0, -100, -100, 0, -100, 70, {-50, -50}},
      {"zero-length segment", 4, 4, 4, 4, 7, 8, 5, {4, 4}},
      {"zero-length segment, point on it", 4, 4, 4, 4, 4, 4, 0, {4, 4}},
      {"negative coordinates", -1000, -500, -900, -500, -950, -480, 20, {-950, -500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at (-1, -1), a value no case expects, so an unwritten output shows.
    CPoint nearest(-1, -1);
    EXPECT_EQ(CDrc1::PointToSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, &nearest), c.expected);
    EXPECT_EQ(nearest, c.nearest);
    // The same result without asking for the nearest point.
    EXPECT_EQ(CDrc1::PointToSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, nullptr), c.expected);
  }
}

struct CrossCase {
  const char* name;
  int s[8];
  bool expected;
};

// Touching counts as crossing: a T, two ends meeting, and collinear overlap are all true, while
// one unit apart is false. Each case is also run with the segments swapped and with x mirrored.
TEST(Drc1Geometry, SegmentsCrossOrTouch) {
  const CrossCase cases[] = {
      {"an X", {0, 0, 10, 10, 0, 10, 10, 0}, true},
      {"a T: end on the other", {0, 0, 10, 0, 5, 0, 5, 8}, true},
      {"end to end", {0, 0, 10, 0, 10, 0, 10, 10}, true},
      {"a T one unit short", {0, 0, 10, 0, 5, 1, 5, 8}, false},
      {"parallel", {0, 0, 10, 0, 0, 5, 10, 5}, false},
      {"collinear overlapping", {0, 0, 10, 0, 5, 0, 15, 0}, true},
      {"collinear apart", {0, 0, 10, 0, 11, 0, 15, 0}, false},
      {"crossing lines, segments apart", {0, 0, 10, 10, 20, 0, 12, 8}, false},
      {"dot on the segment", {0, 0, 10, 0, 4, 0, 4, 0}, true},
      {"dot off the segment", {0, 0, 10, 0, 4, 1, 4, 1}, false},
      {"two equal dots", {3, 3, 3, 3, 3, 3, 3, 3}, true},
      {"vertical and horizontal", {5, -5, 5, 5, 0, 0, 10, 0}, true},
      {"negative coordinates", {-10, -10, -20, -20, -10, -20, -20, -10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int* s = c.s;
    EXPECT_EQ(CDrc1::SegmentsCross(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.expected);
    EXPECT_EQ(CDrc1::SegmentsCross(s[4], s[5], s[6], s[7], s[0], s[1], s[2], s[3]), c.expected) << "swapped";
    EXPECT_EQ(CDrc1::SegmentsCross(-s[0], s[1], -s[2], s[3], -s[4], s[5], -s[6], s[7]), c.expected) << "mirrored";
  }
}

struct TouchCircleCase {
  const char* name;
  int x1, y1, x2, y2, cx, cy, w, r;
  bool expected;
};

TEST(Drc1Geometry, SegmentTouchesCircleIncludesExactContact) {
  const TouchCircleCase cases[] = {
      {"beside the middle at exactly w + r", 0, 0, 100, 0, 50, 30, 10, 20, true},
      {"one unit beyond", 0, 0, 100, 0, 50, 31, 10, 20, false},
      {"straight past the end at w + r", 0, 0, 100, 0, 130, 0, 10, 20, true},
      {"diagonally past the end, square corner not round", 0, 0, 100, 0, 125, 25, 10, 20, false},
      {"diagonally before the start, reaching", 0, 0, 100, 0, -21, -21, 10, 20, true},
      {"zero-length segment", 5, 5, 5, 5, 5, 25, 0, 20, true},
      {"zero-length segment, apart", 5, 5, 5, 5, 5, 26, 0, 20, false},
      {"centre on the segment, no sizes", 0, 0, 100, 0, 50, 0, 0, 0, true},
      {"negative coordinates", -100, -100, -200, -100, -150, -130, 10, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CDrc1::SegmentTouchesCircle(c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.w, c.r), c.expected);
    // Mirroring in x alone must keep every answer.
    EXPECT_EQ(CDrc1::SegmentTouchesCircle(-c.x1, c.y1, -c.x2, c.y2, -c.cx, c.cy, c.w, c.r), c.expected) << "mirrored";
  }
}

// Tracks touch when their distance is strictly less than the half-widths' sum or their centre
// lines cross. The two dots at (-7, -7) and (-7, -10) are 3 apart, less than 2 + 2; at (-7, -11)
// they are 4 apart and do not touch.
TEST(Drc1Geometry, TracksTouchByDistanceOrCrossing) {
  // Strictly nearer than the half-widths' sum.
  EXPECT_FALSE(CDrc1::TracksTouch(0, 0, 100, 0, 0, 20, 100, 20, 10, 10));
  EXPECT_TRUE(CDrc1::TracksTouch(0, 0, 100, 0, 0, 20, 100, 20, 10, 11));
  // Crossing centre lines touch whatever the widths; ends far from the other segment.
  EXPECT_TRUE(CDrc1::TracksTouch(0, -100, 0, 100, -100, 0, 100, 0, 0, 0));
  // An end of the first near the middle of the second.
  EXPECT_TRUE(CDrc1::TracksTouch(50, 5, 50, 100, 0, 0, 100, 0, 3, 3));
  EXPECT_FALSE(CDrc1::TracksTouch(50, 6, 50, 100, 0, 0, 100, 0, 3, 3));
  // Two dots.
  EXPECT_TRUE(CDrc1::TracksTouch(-7, -7, -7, -7, -7, -10, -7, -10, 2, 2));
  EXPECT_FALSE(CDrc1::TracksTouch(-7, -7, -7, -7, -7, -11, -7, -11, 2, 2));
}

// Repeats the first point at the end, closing the polygon as the pad outlines are closed.
std::vector<CPoint> Closed(std::vector<CPoint> pts) {
  pts.push_back(pts.front());
  return pts;
}

// A circle touches when its centre is inside or an edge lies within its radius: r = 10 at x = 110
// touches the edge x = 100, and at 111 it does not. No points, or a null array, touch nothing.
TEST(Drc1Geometry, CircleTouchesPolygonByEdgeOrCentreInside) {
  const auto square = Closed({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const auto* sq = square.data();
  const int n = static_cast<int>(square.size());
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(50, 50, 1, sq, n));      // centre inside
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(110, 50, 10, sq, n));    // touching an edge
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(111, 50, 10, sq, n));
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(100, 100, 0, sq, n));    // centre on a corner
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(50, 50, 1, sq, 0));     // no points
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(50, 50, 1, nullptr, 5));
}

TEST(Drc1Geometry, CircleTouchesPolygonCountsCrossingsAtNegativeX) {
  // A polygon wholly at negative x: its right edge lies between the centre and x = 0.
  const auto left = Closed({{-300, -100}, {-100, -100}, {-100, 100}, {-300, 100}});
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(-200, 0, 10, left.data(), static_cast<int>(left.size())));
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(-50, 0, 10, left.data(), static_cast<int>(left.size())));
  // A polygon reaching into negative x, whose sloped edge crosses the centre's row at x = -100.
  const auto wedge = Closed({{-300, -100}, {200, -100}, {200, 100}, {100, 100}});
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(50, 0, 10, wedge.data(), static_cast<int>(wedge.size())));
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(-200, 20, 10, wedge.data(), static_cast<int>(wedge.size())));
  // Through a vertex: the row of the centre passes the concave notch's vertex.
  const auto notch = Closed({{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}});
  // (80, 50) lies on the row through the notch's vertex (50, 50) and is inside; (50, 80) sits in
  // the notch, more than 1 from its edges.
  EXPECT_TRUE(CDrc1::CircleTouchesPolygon(80, 50, 1, notch.data(), static_cast<int>(notch.size())));
  EXPECT_FALSE(CDrc1::CircleTouchesPolygon(50, 80, 1, notch.data(), static_cast<int>(notch.size())));
}

// The loaded square spans -50..50. The polygons cross its edge, lie inside it, hold it, or stand
// 10 units off (from x = 60).
TEST(Drc1Geometry, PolygonsTouchWhenCrossingOrContained) {
  CDrc1 d;
  d.SetShape(CDrc1::kSquare, -50, -50, 50, 50, 0, 0, false, 0, 0);
  const auto crossing = Closed({{40, -10}, {90, -10}, {90, 10}, {40, 10}});
  const auto inside = Closed({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  const auto around = Closed({{-500, -500}, {500, -500}, {500, 500}, {-500, 500}});
  const auto apart = Closed({{60, -10}, {90, -10}, {90, 10}, {60, 10}});
  EXPECT_TRUE(d.PolygonsTouch(crossing.data(), static_cast<int>(crossing.size())));
  EXPECT_TRUE(d.PolygonsTouch(inside.data(), static_cast<int>(inside.size())));
  EXPECT_TRUE(d.PolygonsTouch(around.data(), static_cast<int>(around.size())));
  EXPECT_FALSE(d.PolygonsTouch(apart.data(), static_cast<int>(apart.size())));
  // A polygon of more points than a pad has.
  std::vector<CPoint> many;
  for (int i = 0; i < 20; ++i) many.push_back({60 + i, (i % 2) ? -10 : 10});
  many.push_back({90, 100});
  many = Closed(many);
  EXPECT_FALSE(d.PolygonsTouch(many.data(), static_cast<int>(many.size())));
  // With one vertex at the origin, an edge of the many-point polygon enters the square.
  many[5] = {0, 0};  // one vertex pulled into the pad
  EXPECT_TRUE(d.PolygonsTouch(many.data(), static_cast<int>(many.size())));
}

// OrientPolygon reorders the points in place so that they run counter-clockwise on the screen, and
// returns how many there are; an outline that already runs that way is left as it is.
TEST(Drc1Geometry, OrientPolygonMakesItCounterClockwiseOnScreen) {
  // Screen y grows downward: right along the top, then down, is clockwise on the screen.
  const auto clockwise = Closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const std::vector<CPoint> counter = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  auto p = clockwise;
  EXPECT_EQ(CDrc1::OrientPolygon(p), 5);
  EXPECT_EQ(p, counter);
  EXPECT_EQ(CDrc1::OrientPolygon(p), 5);
  EXPECT_EQ(p, counter) << "already counter-clockwise";
  // Left-most point last (the same as the first), so its next point wraps to index 1.
  const std::vector<CPoint> wrap = {{-20, -20}, {-5, -20}, {-10, -30}, {-20, -20}};
  auto w = wrap;
  CDrc1::OrientPolygon(w);
  EXPECT_EQ(w, wrap);
  w.assign(wrap.rbegin(), wrap.rend());
  CDrc1::OrientPolygon(w);
  EXPECT_EQ(w, wrap);
  // Two points are left in their order, and the count is still returned.
  std::vector<CPoint> two = {{5, 0}, {0, 0}};
  EXPECT_EQ(CDrc1::OrientPolygon(two), 2);
  EXPECT_EQ(two, (std::vector<CPoint>{{5, 0}, {0, 0}}));
}

// Boundary rules: the left edge is inside, while the top edge and the right-most and bottom-most
// extremes are outside. Each case is also shifted far into negative coordinates.
TEST(Drc1Geometry, PointInPolygon) {
  struct Case {
    const char* name;
    int x, y;
    bool expected;
  };
  // An L: the notch at the top right is outside.
  const auto ell = Closed({{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}});
  const Case cases[] = {
      {"in the foot", 80, 75, true},
      {"in the stem", 25, 25, true},
      {"in the notch", 75, 25, false},
      {"on the left edge", 0, 50, true},
      {"on the top edge, which the ray leaves along a level edge", 25, 0, false},
      {"on the right-most extreme", 100, 75, false},
      {"on the bottom-most extreme", 25, 100, false},
      {"outside the box", -1, 50, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = ell;
    EXPECT_EQ(CDrc1::PointInPolygon(c.x, c.y, p), c.expected);
    auto moved = ell;
    for (auto& q : moved) q = {q.x - 1000000, q.y - 2000000};
    EXPECT_EQ(CDrc1::PointInPolygon(c.x - 1000000, c.y - 2000000, moved), c.expected) << "negative";
  }
  // The caller's clockwise array is reversed in place.
  auto cw = ell;
  // The points of ell run clockwise on the screen, and the call reverses the caller's array.
  CDrc1::PointInPolygon(10, 10, cw);
  EXPECT_EQ(cw, std::vector<CPoint>(ell.rbegin(), ell.rend()));
  std::vector<CPoint> empty;
  // An empty polygon holds nothing.
  EXPECT_FALSE(CDrc1::PointInPolygon(0, 0, empty));
}

// ---------------------------------------------------------------------------------------------
// The kept frames give the very results of the tests written out step by step.

int RefPointToSegment(int x1, int y1, int x2, int y2, int px, int py, CPoint* nearest) {
  // Reference: the point is turned into the segment's frame, where the segment runs from the
  // origin along x for s.length. Before x = 0 the distance is to the first end; up to s.length it
  // is the frame's y, truncated and signed, and the nearest point is (p.x, 0) turned back; beyond,
  // it is the distance from the far end.
  const PolarSegment s(x1, y1, x2, y2);
  const DPoint p = RotateDPoint(px - x1, py - y1, -s.angle);
  if (p.x < 0) {
    *nearest = {x1, y1};
    return PointDistance(x1, y1, px, py);
  }
  if (p.x <= s.length) {
    const DPoint q = RotateDPoint(p.x, 0, s.angle);
    *nearest = {TruncToInt(q.x + x1), TruncToInt(q.y + y1)};
    return TruncToInt(p.y);
  }
  *nearest = {x2, y2};
  return TruncToInt(PointDistance(static_cast<double>(s.length), 0.0, p.x, p.y));
}

// True when segment b lies wholly on one side of segment a in a's frame: both ends before its
// start, both past its length, or both strictly above or below it. b's far end is rebuilt from b's
// own angle and length rather than taken from bx2, by2.
bool RefOneSide(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2) {
  const PolarSegment a(ax1, ay1, ax2, ay2);
  const PolarSegment b(bx1, by1, bx2, by2);
  const DPoint s = RotateDPoint(bx1 - ax1, by1 - ay1, -a.angle);
  DPoint e = RotateDPoint(b.length, 0, b.angle);
  e.x += bx1;
  e.y += by1;
  e = RotateDPoint(e.x - ax1, e.y - ay1, -a.angle);
  return (s.x < 0 && e.x < 0) || (s.x > a.length && e.x > a.length) || (s.y < 0 && e.y < 0) || (s.y > 0 && e.y > 0);
}

// The segments cross when neither lies wholly on one side of the other; an end exactly on the line
// (frame y of 0) therefore counts as touching.
bool RefSegmentsCross(const int* s) {
  return !RefOneSide(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]) &&
         !RefOneSide(s[4], s[5], s[6], s[7], s[0], s[1], s[2], s[3]);
}

// Reference with d = w + r: a box test in the segment's frame first, then beyond either end the
// truncated distance to that end must not exceed d.
bool RefSegmentTouchesCircle(int x1, int y1, int x2, int y2, int cx, int cy, int d) {
  const PolarSegment s(x1, y1, x2, y2);
  const DPoint p = RotateDPoint(cx - x1, cy - y1, -s.angle);
  if (p.x < -d || p.x > s.length + d || p.y < -d || p.y > d) return false;
  if (p.x < 0 && TruncToInt(PointDistance(0.0, 0.0, p.x, p.y)) > d) return false;
  if (p.x > s.length && TruncToInt(PointDistance(static_cast<double>(s.length), 0.0, p.x, p.y)) > d) return false;
  return true;
}

TEST(Drc1Frames, KeptFramesGiveTheStepByStepResults) {
  // Directions on lattice vectors, so that points fall on segments, on their ends' normals and
  // at whole distances, where the last bit of a rotation decides a truncation.
  const CPoint dirs[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {3, 4}, {-4, 3}, {5, -12}, {-7, -24}, {8, 15}};
  // Fixed seeds, so a failure repeats on every run.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> coord(-400, 400);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> step(-30, 30);
  int mismatches = 0;
  // Mismatches are counted rather than tested one by one, so a single expectation reports all
  // 20000 cases.
  for (int i = 0; i < 20000; ++i) {
    const CPoint a{coord(rng), coord(rng)};
    const CPoint da = dirs[pick(rng)];
    const int la = step(rng);
    // la can be 0, which gives zero-length segments too.
    const CPoint b{a.x + da.x * la, a.y + da.y * la};
    // A point on the segment's line, moved along a lattice normal or at random.
    const CPoint n{-da.y, da.x};
    const int t = step(rng), u = step(rng) / 5;
    // Every third point is random; the others lie t steps along the segment's direction and u
    // steps along its normal, u from -6 to 6.
    const CPoint p = (i % 3 == 0) ? CPoint{coord(rng), coord(rng)}
                                  : CPoint{a.x + da.x * t + n.x * u, a.y + da.y * t + n.y * u};
    CPoint got, want;
    const int r = CDrc1::PointToSegment(a.x, a.y, b.x, b.y, p.x, p.y, &got);
    const int w = RefPointToSegment(a.x, a.y, b.x, b.y, p.x, p.y, &want);
    if (r != w || got != want) ++mismatches;
    // d is split into w = d / 2 and r = d - d / 2, so w + r is exactly the reference's d, odd d
    // included.
    const int d = std::abs(step(rng));
    if (CDrc1::SegmentTouchesCircle(a.x, a.y, b.x, b.y, p.x, p.y, d / 2, d - d / 2) !=
        RefSegmentTouchesCircle(a.x, a.y, b.x, b.y, p.x, p.y, d))
      ++mismatches;
    const CPoint db = dirs[pick(rng)];
    const int lb = step(rng);
    // The second segment starts at p and runs lb steps along another lattice direction.
    const int s[8] = {a.x, a.y, b.x, b.y, p.x, p.y, p.x + db.x * lb, p.y + db.y * lb};
    if (CDrc1::SegmentsCross(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]) != RefSegmentsCross(s)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

// Random pads, tracks and points: one object re-shaped again and again must answer as a new one.
TEST(Drc1Frames, ReshapedObjectAnswersAsANewOne) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> coord(-300, 300);
  std::uniform_int_distribution<int> size(0, 120);
  // Kind 0 is in range, so objects without a shape are drawn too.
  std::uniform_int_distribution<int> kind(0, 6);
  std::uniform_int_distribution<int> form(0, 9);
  const int rotations[] = {0, 45000, 90000, 30500, -30500, 180000};
  std::uniform_int_distribution<int> rot(0, 5);
  const auto randomPad = [&] {
    const int w = size(rng), h = size(rng);
    // The rectangle spans w and h exactly, off-centre by a third in y; the clearance runs from 0
    // to 12.
    return Shaped(kind(rng), {-w / 2, -h / 3, w - w / 2, h - h / 3}, coord(rng), coord(rng), rng() % 2 == 0,
                  rotations[rot(rng)], size(rng) / 10);
  };
  CDrc1 reused;
  int differences = 0;
  for (int i = 0; i < 3000; ++i) {
    Obj o;
    const int f = form(rng);
    // Form draws give pads six times in ten, segments three times and points once.
    if (f < 6) o = AsPad(randomPad());
    else if (f < 9) o = Seg(coord(rng), coord(rng), coord(rng), coord(rng), size(rng) / 4);
    else o = Pt(coord(rng), coord(rng));
    // Loaded once for four questions, while the fresh objects answer one question each.
    Apply(o, reused);
    // Several questions per shape, so the kept frames are used as well as built.
    for (int k = 0; k < 4; ++k) {
      CDrc1 fresh;
      Apply(o, fresh);
      const Pad second = randomPad();
      if ((Overlaps(reused, second) != 0) != (Overlaps(fresh, second) != 0)) ++differences;
      // A second fresh object, so the TouchesTrack answer never follows an Overlaps call on the
      // same object.
      CDrc1 fresh2;
      Apply(o, fresh2);
      const int t[5] = {coord(rng), coord(rng), coord(rng), coord(rng), size(rng) / 4};
      if (reused.TouchesTrack(t[0], t[1], t[2], t[3], t[4]) != fresh2.TouchesTrack(t[0], t[1], t[2], t[3], t[4]))
        ++differences;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Drc1Frames, CopiesAnswerAlike) {
  CDrc1 a;
  a.SetShape(CDrc1::kOctagon, -50, -50, 50, 50, 0, 0, false, 30500, 0);
  EXPECT_TRUE(a.TouchesTrack(0, -200, 0, 200, 1));
  // A copy answers like its source.
  CDrc1 b(a);
  EXPECT_EQ(b.GetKind(), CDrc1::kOctagon);
  EXPECT_TRUE(b.TouchesTrack(0, -200, 0, 200, 1));
  // Reshaping the copy leaves a unchanged until the assignment, after which a answers like b: the
  // square at x = 1000 meets only the track at 1000.
  b.SetShape(CDrc1::kSquare, -5, -5, 5, 5, 1000, 0, false, 0, 0);
  EXPECT_FALSE(b.TouchesTrack(0, -200, 0, 200, 1));
  a = b;
  EXPECT_FALSE(a.TouchesTrack(0, -200, 0, 200, 1));
  EXPECT_TRUE(a.TouchesTrack(1000, -200, 1000, 200, 1));
  // Destroyed through its base, as the plane fill does.
  std::unique_ptr<CDrc1> owned = std::make_unique<CDrc1>(a);
  owned.reset();
}

}  // namespace drc1_test
