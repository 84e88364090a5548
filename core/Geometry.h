#pragma once
// Distances, directions, rotations and intersections on board coordinates (internal units).
// Board coordinates are screen-like: x grows to the right, y grows downward. Directions and
// rotations count counter-clockwise as seen on the screen: 0 points to +x, 90 degrees to -y (up).
// Free functions without state. The double computations are kept in the order the results were
// always computed in, so that stored designs rotate and intersect to the same units.
#include "platform/Types.h"

// A pair of doubles for intermediate results of rotations.
struct DPoint {
  double x = 0.0;
  double y = 0.0;
};

// A segment seen from its first end: that end, the length (truncated) and the direction in
// degrees towards the second end.
struct PolarSegment {
  int x = 0;
  int y = 0;
  int length = 0;
  double angle = 0.0;
  PolarSegment() = default;
  PolarSegment(int x1, int y1, int x2, int y2);
};

// Length of the hypotenuse of |x1 - x2| and |y1 - y2|, truncated. The differences are taken
// without overflow; a distance beyond the int range gives INT32_MAX.
int PointDistance(int x1, int y1, int x2, int y2);
// sqrt(dx * dx + dy * dy), not truncated.
double PointDistance(double x1, double y1, double x2, double y2);

// Direction from point 1 to point 2 in degrees, 0 <= angle < 360; equal points give 0.
// Pi is taken as 3.14159265359, so only the four axis directions are exact.
double PointAngle(double x1, double y1, double x2, double y2);
// PointAngle in thousandths of a degree, truncated.
int PointAngle1000(int x1, int y1, int x2, int y2);

// The point turned about the origin by angle thousandths of a degree. Quarter turns are exact;
// other angles round each coordinate half away from zero. Coordinates that leave the int range
// (only possible near the int limits) are clamped to it.
CPoint RotatePoint(int x, int y, int angle);
// The point turned about the origin by angle degrees, not rounded. A non-finite angle gives NaNs.
DPoint RotateDPoint(double x, double y, double angle);

// Whether the two segments have a common point; out receives it (out[0] = x, out[1] = y), valid
// only when the result is true. Crossings are rounded half away from zero. Overlapping segments
// on one line (horizontal, vertical or sloped alike) meet only where an end of segment 1 lies in
// the x span of segment 2 (for vertical ones: an end of segment 2 in the y span of segment 1).
bool SegmentIntersection(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int out[2]);

// Whether the segment has an end inside r (left and top edges inside, right and bottom outside)
// or passes through its inside. The passing test works on the segment's line in single precision
// (a sloped line meeting an edge strictly between its corners, or running through two opposite
// corners); a segment that only runs along an edge, or reaches the right or bottom edge or a corner
// from outside, does not pass.
bool SegmentCrossesRect(const CRect& r, int x1, int y1, int x2, int y2);
