// Closed shape tracks of the track tools: ellipses (circles) and rectangles.
#include <algorithm>
#include <cmath>

#include "nets/NetArray.h"

namespace {

// The angle step in degrees: a divisor of 360, finer for larger radii.
int EllipseStep(int radius) {
  if (radius > 15000) return 2;
  // Example: radius 700 gives 64, which the loop raises to 72, the next divisor of 360; radius 16
  // gives 90.
  const int first = std::clamp(45000 / std::max(radius, 1), 1, 90);
  int step = first;
  while (360 % step != 0) ++step;
  return std::clamp(step, 2, 90);
}

}  // namespace

bool CNetArray::AddEllipseTrack(int x1, int y1, int x2, int y2, int layer) {
  // Worked in 64 bits so x2 - x1 cannot overflow; a box drawn right to left or bottom to top gives
  // a negative radius and is refused below.
  const int rx = static_cast<int>((int64_t{x2} - x1) / 2);
  const int ry = static_cast<int>((int64_t{y2} - y1) / 2);
  if (rx < 16 || ry < 16) return false;
  CNet* net = GetCurNet();
  if (!net) return false;
  const int cx = x1 + rx;
  const int cy = y1 + ry;
  const int pen = net->GetCurPen();
  const int step = EllipseStep(std::max(rx, ry));
  constexpr double kDegree = 3.14159265359 / 180.0;
  // Pen 0 starts the track with no segment before it; the point at angle 0 repeats it, and because
  // the step divides 360 the last point lands at 360 and closes the ellipse.
  net->AddTrackPoint(cx, cy + ry, layer, 0);
  for (int a = 0; a <= 360; a += step) {
    net->AddTrackPoint(cx + static_cast<int>(std::sin(a * kDegree) * rx), cy + static_cast<int>(std::cos(a * kDegree) * ry),
                       layer, pen);
  }
  net->SetCursor(net->GetPointCount() - 1);
  m_selCount = net->SelectTrackAtCursor(true);
  return true;
}

bool CNetArray::AddRectangleTrack(int x1, int y1, int x2, int y2, int layer) {
  CNet* net = GetCurNet();
  if (!net) return false;
  const int pen = net->GetCurPen();
  // A pen-0 start corner, then four drawn sides ending back on it.
  net->AddTrackPoint(x1, y1, layer, 0);
  net->AddTrackPoint(x2, y1, layer, pen);
  net->AddTrackPoint(x2, y2, layer, pen);
  net->AddTrackPoint(x1, y2, layer, pen);
  net->AddTrackPoint(x1, y1, layer, pen);
  net->SetCursor(net->GetPointCount() - 1);
  m_selCount = net->SelectTrackAtCursor(true);
  return true;
}
