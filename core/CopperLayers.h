#pragma once
// The copper layers of a design: layer numbers 1 to 16 of the layer table (1 top, 2 bottom, the
// rest inner layers). Pad slots use the same numbers for their copper pads.

inline constexpr int kFirstCopperLayer = 1;
inline constexpr int kLastCopperLayer = 16;

constexpr bool IsCopperLayer(int layer) { return layer >= kFirstCopperLayer && layer <= kLastCopperLayer; }
