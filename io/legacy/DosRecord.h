#pragma once
// The record of the DOS-era symbol, drawing and project files and the rules the three importers
// share: what the attribute word says, the 45-degree corner of a drawn segment and the padstack a
// pad record stands for.
#include <array>
#include <cstdint>

#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "platform/Types.h"

class CPadStackArray;

struct DosRecord {
  uint16_t flags = 0;
  uint16_t attr = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t net = 0;  // project files only: bits 0-11 the net number

  bool IsPad() const { return (attr & 0x380) != 0; }
  int Pen() const { return attr & 7; }
  int Layer() const { return (attr >> 3) & 15; }
  // Pad table entry of a pad: bits 3-6 for a drilled pad, bits 0-6 when bit 8 or 9 is set.
  int PadEntry() const { return (attr & 0x300) ? (attr & 0x7F) : ((attr >> 3) & 15); }
  // Drill index 0..15 of a drilled pad (bit 3 comes from the flags word); -1 without a drill.
  int DrillIndex() const { return (attr & 0x300) ? -1 : ((attr & 7) | (((flags >> 13) & 1) << 3)); }
  // Rotation in 1/1000 degree: the quarter turns of bits 10-15, counted clockwise.
  int Angle() const;
};

// The tables of the configuration file that pads are built from.
struct DosPadTables {
  std::array<DosPadShape, CDlgImportKyraxLayerMap::kPadCount> pads{};
  std::array<int, CDlgImportKyraxLayerMap::kDrillCount> drills{};
};

// The point where a segment from (x0, y0) to (x1, y1) turns: a 45-degree leg from the start, then
// an axis-parallel leg to the end. The end itself when the segment is already straight or diagonal.
CPoint Corner45(int x0, int y0, int x1, int y1);

// The pin word (padstack index + 0x200) of the padstack a pad record stands for, found in or added
// to the table. mirroredSmd builds a surface-mount pad with its top and bottom extents exchanged.
// 0x200 (the first padstack) when the table cannot take another padstack.
uint16_t PadStackWordForRecord(CPadStackArray& table, const DosPadTables& tables, uint16_t attr, uint16_t flags,
                               int usage, bool mirroredSmd = false);
