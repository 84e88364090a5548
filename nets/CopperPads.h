#pragma once
// The pads of a pin or pad point as copper: the one touch rule that the copper islands and the
// netlist rebuilds share.
#include <array>
#include <cstdint>

#include "core/BoardLayers.h"
#include "core/Drc1.h"
#include "core/Units.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"

using CopperLayerSet = std::array<bool, kLastCopperLayer + 1>;  // enabled copper layers by number

// A pin or pad point as the owner of pads.
struct CopperPadOwner {
  int padStack;
  int x, y;
  bool mirrored;
  int rotation;
  int extent;  // half-side of the square that holds all its pads

  // That square.
  CRect Box() const {
    const int64_t e = extent;
    return CRect(ClampToInt32(x - e), ClampToInt32(y - e), ClampToInt32(x + e), ClampToInt32(y + e));
  }
};

// The outline becomes that pad of the owner.
inline void SetPadOutline(CDrc1& outline, const CopperPadOwner& o, const CPad& pad) {
  const CRect& r = pad.GetRect();
  outline.SetShape(pad.GetShapeKind(), r.left, r.top, r.right, r.bottom, o.x, o.y, o.mirrored,
                   PadRotation(o.rotation, pad), 0);
}

inline bool PadOverlapsOutline(const CDrc1& outline, const CopperPadOwner& o, const CPad& pad) {
  return outline.Overlaps(pad.GetShapeKind(), pad.GetRect(), o.x, o.y, o.mirrored, PadRotation(o.rotation, pad), 0) != 0;
}

// Whether the two owners' pads overlap on an enabled copper layer. Owners whose squares, grown by
// slack, lie apart are not tested. `outline` is the caller's scratch outline; `tests` counts the
// exact outline tests when given.
bool CopperPadsTouch(const CPadStackArray* table, const CopperLayerSet& layerOn, CDrc1& outline,
                     const CopperPadOwner& a, const CopperPadOwner& b, int slack, int64_t* tests);
