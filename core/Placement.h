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
