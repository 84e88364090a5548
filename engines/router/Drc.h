#pragma once
// The autorouter's own obstacle geometry: segments with slope and intercept, tracks (a centre line,
// two side lines and round ends), circles, turned rectangles and closed polygons, and the engine of
// touch tests between a candidate track and an obstacle.
//
// Everything works in a y-up frame: the objects store board y negated when they are set from board
// points, and the tests take and compare y in that frame. Slopes are doubles; intercepts, lengths,
// offsets and meeting points are truncated toward zero. Intercepts, lengths and the meeting point
// are 64-bit, so near-vertical segments and the unbounded scratch lines never overflow.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class CDrcVector {
 public:
  static constexpr int64_t kVerticalIntercept = 2147483646;
  static constexpr double kVerticalSlope = 2147483646.0;

  // Board points (y downward).
  void Set(const CPoint& p1, const CPoint& p2) { Set(p1.x, p1.y, p2.x, p2.y); }
  void Set(int x1, int y1, int x2, int y2);
  // Points already in the y-up frame.
  void SetUp(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

  bool IsVertical() const { return adx == 0; }
  bool IsHorizontal() const { return adx != 0 && ady == 0; }
  int64_t MinY() const { return y1 < y2 ? y1 : y2; }
  int64_t MaxY() const { return y1 < y2 ? y2 : y1; }

  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int64_t intercept = 0;
  int64_t adx = 0, ady = 0;
  int64_t length = 0;
  double slope = 0.0;
};

class CDrcTrack {
 public:
  CDrcTrack() = default;
  CDrcTrack(const CPoint& p1, const CPoint& p2, int width) { Set(p1, p2, width); }
  void Set(const CPoint& p1, const CPoint& p2, int width);

  CDrcVector side1;  // above the centre line in the y-up frame (left of a vertical one)
  CDrcVector side2;
  CDrcVector centre;
  int64_t ox = 0, oy = 0;
  int half = 0;
};

class CDrcCircle {
 public:
  CDrcCircle() = default;
  CDrcCircle(const CPoint& centre, int diameter) { Set(centre, diameter); }
  void Set(const CPoint& centre, int diameter);

  int64_t x = 0, y = 0;  // y-up
  int radius = 0;
};

class CDrcRectangle {
 public:
  CDrcRectangle() = default;
  CDrcRectangle(const CRect& r, const CPoint& position, int rotation) { Set(r, position, rotation); }
  // r relative to the pad centre, turned by rotation (thousandths of a degree) and moved to position.
  void Set(const CRect& r, const CPoint& position, int rotation);

  CDrcVector sides[4];
};

class CDrcPolyLine {
 public:
  // The closed polygon of the first n board points.
  CDrcPolyLine(const std::vector<CPoint>& points, int n);
  int GetCount() const { return static_cast<int>(m_edges.size()); }
  const CDrcVector& GetEdge(int i) const { return m_edges[static_cast<size_t>(i)]; }

 private:
  std::vector<CDrcVector> m_edges;
};

// The touch tests. Each stores the meeting point (y-up) when it answers true.
class CDrc {
 public:
  bool SegmentsCross(const CDrcVector& a, const CDrcVector& b);
  bool SegmentNearPoint(const CDrcVector& v, int64_t px, int64_t py, int64_t r);
  bool CircleNearPoint(const CDrcCircle& c, int64_t px, int64_t py, int64_t r);
  bool PointsNear(int64_t x1, int64_t y1, int64_t r1, int64_t x2, int64_t y2, int64_t r2);
  bool TrackTouchesCircle(const CDrcTrack& t, const CDrcCircle& c);
  bool TrackTouchesDisc(const CDrcTrack& t, int64_t x, int64_t y, int64_t r);
  bool PointInRectangle(const CDrcRectangle& r, int64_t px, int64_t py);
  bool PointInPolygon(const CDrcPolyLine& p, int64_t px, int64_t py);
  // p in the y-up frame.
  bool PointInTrack(int64_t px, int64_t py, const CDrcTrack& t);
  bool TrackTouchesRectangle(const CDrcTrack& t, const CDrcRectangle& r);
  bool TracksTouch(const CDrcTrack& a, const CDrcTrack& b);
  bool PolygonTouchesTrack(const CDrcPolyLine& p, const CDrcTrack& t);

  int64_t GetHitX() const { return m_x; }
  int64_t GetHitY() const { return m_y; }

 private:
  bool Hit(int64_t x, int64_t y) {
    m_x = x;
    m_y = y;
    return true;
  }
  int64_t m_x = 0;
  int64_t m_y = 0;
};

// Which obstacle blocked a segment test: list kind (1 circle, 2 rectangle, 3 polygon) and index.
struct CObstacleRecord {
  int kind = 0;
  int index = 0;
};

class CDrc2 : public CDrc {
 public:
  std::vector<CObstacleRecord> m_records;
};
