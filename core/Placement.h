#pragma once
// Where a placed item sits on the board: a pin's pad, a component's outline, a text. Its own
// points are flipped in x when it is mirrored (onto the other side of the board), then turned by
// the angle in thousandths of a degree, then moved to the position; in that order everywhere.
#include <cstdint>

#include "core/Geometry.h"
#include "core/Units.h"
#include "platform/Types.h"

struct Placement {
  CPoint pos;
  int angle = 0;
  bool mirrored = false;

  // Flipped and turned, not yet moved.
  CPoint Turn(CPoint local) const {
    const int x = mirrored ? ClampToInt32(-static_cast<int64_t>(local.x)) : local.x;
    return RotatePoint(x, local.y, angle);
  }
  CPoint Apply(CPoint local) const {
    const CPoint t = Turn(local);
    return CPoint(ClampToInt32(static_cast<int64_t>(t.x) + pos.x), ClampToInt32(static_cast<int64_t>(t.y) + pos.y));
  }
};

// The centre of a pad's rect, halved toward zero so that a mirrored rect's centre is the exact mirror.
inline CPoint PadRectCentre(const CRect& r) {
  return CPoint(ClampToInt32((static_cast<int64_t>(r.left) + r.right) / 2),
                ClampToInt32((static_cast<int64_t>(r.top) + r.bottom) / 2));
}

// Where a pad's centre sits from its owner's point: the rect's centre flipped and turned with the
// owner (rotation includes the pad's own angle). A round pad has no turn of its own shape, but an
// off-centre one still moves round its pin; drawing, copper tests, fill, router and every writer
// place it here.
inline CPoint PadCentreOffset(const CRect& rect, bool mirrored, int rotation) {
  const CPoint c = PadRectCentre(rect);
  if (c.x == 0 && c.y == 0) return c;
  return Placement{CPoint(0, 0), rotation, mirrored}.Turn(c);
}
