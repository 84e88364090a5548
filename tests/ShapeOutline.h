#pragma once
// A shape outline for tests: a polyline through the given points on the top silkscreen (layer 21),
// the first point a move (pen 0), the others drawn with pen 1.
#include <initializer_list>

#include "model/Shape.h"

inline void AddOutlinePolyline(CShape& shape, std::initializer_list<CPoint> points) {
  for (CPoint p : points) {
    CLineRec r;
    r.x = p.x;
    r.y = p.y;
    r.SetLayer(21);
    r.SetPen(shape.GetOutline().empty() ? 0 : 1);
    shape.GetOutline().push_back(r);
  }
}
