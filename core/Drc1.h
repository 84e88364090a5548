#pragma once
// The clearance outline of one copper object (a pad shape, a via or free pad point, a track
// segment or a bare point), optionally grown by a clearance, and the tests whether a second
// copper object touches it. Owners keep one object and re-shape it for every test.
#include <array>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "platform/Types.h"

class CDrc1 {
 public:
  // Kinds of outline; 1 to 6 are the pad shape kinds.
  static constexpr int kNone = 0;
  static constexpr int kRound = 1;
  static constexpr int kOval = 2;
  static constexpr int kSquare = 3;
  static constexpr int kRectangle = 4;
  static constexpr int kOctagon = 5;
  static constexpr int kOctagonW = 6;
  static constexpr int kSegment = 9;
  static constexpr int kPoint = 10;
  static constexpr int kOutlineSize = 10;

  CDrc1();
  CDrc1(const CDrc1& other);
  CDrc1& operator=(const CDrc1& other);
  virtual ~CDrc1();

  // This object becomes the pad of that kind: rect relative to the centre (cx, cy), flipped in x
  // when mirrored, grown by the clearance, turned by rotation (thousandths of a degree) about the
  // centre. A kind that has no outline (0, 7, 8, 9) becomes kind 0, which touches nothing.
  void SetShape(int kind, int left, int top, int right, int bottom, int cx, int cy, bool mirror, int rotation,
                int clearance);
  void SetSegment(int x1, int y1, int x2, int y2, int halfWidth);
  void SetPoint(int x, int y);

  // Nonzero when this object and the second pad shape, grown by the clearance, touch.
  int Overlaps(int kind, const CRect& rect, int cx, int cy, bool mirror, int rotation, int clearance) const;
  // Whether this object touches the track segment of that half-width.
  bool TouchesTrack(int x1, int y1, int x2, int y2, int halfWidth) const;

  // The truncated distance of the centres is at most r1 + r2.
  static bool CirclesOverlap(int x1, int y1, int x2, int y2, int r1, int r2);
  // The centre lines of the two segments cross or touch (collinear overlap included).
  static bool SegmentsCross(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Two track segments of half-widths w1 and w2 touch.
  static bool TracksTouch(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int w1, int w2);
  // The circle of radius r about (cx, cy) touches the segment of half-width w; touching at
  // exactly w + r counts.
  static bool SegmentTouchesCircle(int x1, int y1, int x2, int y2, int cx, int cy, int w, int r);
  // Signed distance of the point from the segment: positive on the right of the direction of
  // travel as seen on the screen; beyond an end, the distance from that end. nearest (may be
  // null) receives the segment's point nearest to p.
  static int PointToSegment(int x1, int y1, int x2, int y2, int px, int py, CPoint* nearest);
  // The circle touches an edge of the closed polygon or its centre lies inside it.
  static bool CircleTouchesPolygon(int cx, int cy, int r, const CPoint* outline, int count);
  // This object's outline and the given closed polygon touch: an edge of one crosses an edge of
  // the other, or one lies wholly inside the other.
  bool PolygonsTouch(const CPoint* outline, int count) const;
  // Whether the point lies inside the closed polygon; the polygon is first made counter-clockwise
  // on the screen, in place. A point on the right-most or bottom-most extreme lies outside.
  static bool PointInPolygon(int x, int y, std::vector<CPoint>& polygon);
  // Makes the closed polygon (last point = first) run counter-clockwise as seen on the screen,
  // reversing it in place when needed. Returns the number of points.
  static int OrientPolygon(std::vector<CPoint>& polygon);

  int GetKind() const { return m_shape.kind; }
  const CRect& GetBox() const { return m_shape.box; }
  int GetCount() const { return m_shape.count; }
  const CPoint* GetOutline() const { return m_shape.outline.data(); }
  CPoint GetCentre() const { return m_shape.centre; }
  int GetRadius() const { return m_shape.radius; }
  CPoint GetSegmentStart() const { return m_shape.start; }
  CPoint GetSegmentEnd() const { return m_shape.end; }

  // One object's outline in board coordinates; kinds 2 (oval) and 9 keep a segment and its
  // half-width in radius, kind 10 its point in centre.
  struct Shape {
    int kind = kNone;
    std::array<CPoint, kOutlineSize> outline{};
    int count = 0;
    CPoint centre;
    int radius = 0;
    CRect box;
    CPoint start;
    CPoint end;
  };
  // A segment's frame: its polar form and the turns into and out of it, worked out once.
  struct SegmentFrame;

 private:
  struct FrameCache;

  const SegmentFrame& OwnSegmentFrame() const;
  const SegmentFrame* OwnEdgeFrames() const;
  bool TouchesSegmentFrame(const SegmentFrame& seg, int halfWidth) const;

  Shape m_shape;
  // Frames of this object's own segment and edges, rebuilt only when they change.
  mutable std::unique_ptr<FrameCache> m_cache;
};
