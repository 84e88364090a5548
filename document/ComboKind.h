#pragma once
// The kinds of combo box the context toolbar can hold; the document fills them, the toolbar
// lays them out.

enum class ComboKind { None, Layer, Pen, PadStack, Net, Plane };
inline constexpr int kComboKinds = 5;  // Layer to Plane
