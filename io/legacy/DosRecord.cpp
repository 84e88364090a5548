#include "io/legacy/DosRecord.h"

#include <cstdlib>

#include "core/Units.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"

int DosRecord::Angle() const {
  int q = (attr >> 10) / 12;
  // No valid symbol turns five times; whole turns are taken off so every angle stays in range.
  return (360000 - 90000 * (q % 4)) % 360000;
}

CPoint Corner45(int x0, int y0, int x1, int y1) {
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  if (dx == 0 || dy == 0 || std::llabs(dx) == std::llabs(dy)) return {x1, y1};
  int64_t d = std::min(std::llabs(dx), std::llabs(dy));
  return {ClampToInt32(x0 + (dx > 0 ? d : -d)), ClampToInt32(y0 + (dy > 0 ? d : -d))};
}

uint16_t PadStackWordForRecord(CPadStackArray& table, const DosPadTables& tables, uint16_t attr, uint16_t flags,
                               int usage, bool mirroredSmd) {
  DosRecord rec{flags, attr, 0, 0};
  int k = mirroredSmd ? (attr & 0x7F) : rec.PadEntry();
  int drillIndex = mirroredSmd ? -1 : rec.DrillIndex();
  int drill = drillIndex >= 0 ? tables.drills[drillIndex] : 0;
  const auto& e = tables.pads[k].e;
  // Whole 0.01 mm, toward zero. The extents come saturated from the file: negating the lowest int is
  // no number, so the arithmetic runs in 64 bits and the result is held to the int range.
  auto cut = [](int64_t v) { return ClampToInt32(v / 1000 * 1000); };
  auto neg = [](int v) { return -int64_t{v}; };
  CRect rect = mirroredSmd ? CRect{cut(neg(e[1])), cut(neg(e[4])), cut(e[3]), cut(e[2])}
                           : CRect{cut(neg(e[1])), cut(neg(e[2])), cut(e[3]), cut(e[4])};
  bool square = e[1] == e[2] && e[2] == e[3] && e[3] == e[4];
  int kind = e[0] >= 2 ? 1 : e[5] > 0 ? (square ? 5 : 6) : (square ? 3 : 4);
  const int ring = MmToUnits(0.2), mask = MmToUnits(0.1);
  CPadStack p;
  if (k < 16 && !mirroredSmd) {
    p = CPadStack("", kind, rect, drill, 0, usage, CPadStack::kTypeBitsTht);
    p.MakeThroughHole(kind, rect, drill, ring, mask);
  } else {
    p = CPadStack("", kind, rect, 0, 1, usage, CPadStack::kTypeBitsSmt);
    p.MakeSmt(kind, rect, ring, mask);
  }
  int n = table.FindEqualPadStack(p);
  if (n < 0) n = table.FindOrAddPadStack(p);
  return static_cast<uint16_t>((n < 0 ? 0 : n) + 0x200);
}
