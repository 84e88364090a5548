#pragma once
// The layer numbers with a fixed meaning in every design: copper 1 to 16 (1 top, 2 bottom, the
// rest inner layers), the two silkscreens and the drill layer. Pad slots use the same numbers.

inline constexpr int kFirstCopperLayer = 1;
inline constexpr int kLastCopperLayer = 16;
inline constexpr int kTopSilkLayer = 21;
inline constexpr int kBottomSilkLayer = 22;
inline constexpr int kDrillLayer = 26;

constexpr bool IsCopperLayer(int layer) { return layer >= kFirstCopperLayer && layer <= kLastCopperLayer; }
