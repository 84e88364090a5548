/*
 * Tests whether two pad owners' copper meets: a cheap check of their squares grown by slack first,
 * then, on each enabled copper layer where both have a pad, b's pad is tested exactly against an
 * outline set to a's pad.
 */
#include "nets/CopperPads.h"

#include <cstdlib>

bool CopperPadsTouch(const CPadStackArray* table, const CopperLayerSet& layerOn, CDrc1& outline,
                     const CopperPadOwner& a, const CopperPadOwner& b, int slack, int64_t* tests) {
  if (!table) return false;
  // Pads of owners whose squares lie apart cannot meet: spare the outlines.
  const int64_t reach = static_cast<int64_t>(a.extent) + b.extent + slack;
  // Extents 100 and 50 with slack 2 give a reach of 152, so centres 200 apart in x are rejected
  // here.
  if (std::abs(static_cast<int64_t>(a.x) - b.x) > reach || std::abs(static_cast<int64_t>(a.y) - b.y) > reach) return false;
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    if (!layerOn[l]) continue;
    const CPad* pa = table->GetPadOnSide(a.padStack, l, a.mirrored);
    if (!pa) continue;
    const CPad* pb = table->GetPadOnSide(b.padStack, l, b.mirrored);
    if (!pb) continue;
    SetPadOutline(outline, a, *pa);
    // Only exact outline tests are counted, not the square rejections above.
    if (tests) ++*tests;
    if (PadOverlapsOutline(outline, b, *pb)) return true;
  }
  return false;
}
