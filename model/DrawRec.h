#pragma once
// One vertex of the graphic lines: 16 bytes little-endian, in memory and in the design file.
//
//   0  uint32 flags       bit 20 selected; other bits kept as read
//   4  uint16 block       group number carried along (0 drawn here, 1 from a library shape,
//                         the source's group for imported drawings)
//   6  uint16 attributes  bits 0-3 pen (0 = move to), bits 4-8 layer, bit 9 no pen (the vertex
//                         has neither pen nor layer), bits 10-15 kept as read
//   8  int32  x           units
//  12  int32  y           units
#include <cstddef>
#include <cstdint>

#include "platform/ByteOrder.h"
#include "platform/Types.h"

struct CDrawRec {
  static constexpr size_t kSize = 16;
  static constexpr uint32_t kSelected = 0x100000;
  static constexpr uint16_t kNoPen = 0x200;
  static constexpr uint16_t kPenMask = 0x000F;
  static constexpr uint16_t kLayerMask = 0x01F0;
  static constexpr int kMaxPen = 15;    // the pen field holds 4 bits
  static constexpr int kMaxLayer = 30;  // layers 0..30 exist; the 5 bits could say 31

  uint32_t flags = 0;
  uint16_t block = 0;
  uint16_t attr = 0;
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const CDrawRec&, const CDrawRec&) = default;

  bool HasPen() const { return (attr & kNoPen) == 0; }
  // -1 for a vertex without pen.
  int GetPen() const { return HasPen() ? attr & kPenMask : -1; }
  int GetLayer() const { return HasPen() ? (attr & kLayerMask) >> 4 : -1; }
  // A pen above 15 is stored as 15, below 0 as 0.
  void SetPen(int pen) {
    const int p = pen < 0 ? 0 : pen > kMaxPen ? kMaxPen : pen;
    attr = static_cast<uint16_t>((attr & ~kPenMask) | p);
  }
  // Layers outside 0..30 do not exist; they are stored as the nearest one that does.
  void SetLayer(int layer) {
    const int l = layer < 0 ? 0 : layer > kMaxLayer ? kMaxLayer : layer;
    attr = static_cast<uint16_t>((attr & ~kLayerMask) | (l << 4));
  }
  bool IsSelected() const { return (flags & kSelected) != 0; }
  void SetSelected(bool on) { flags = on ? flags | kSelected : flags & ~kSelected; }
  CPoint GetPoint() const { return {x, y}; }

  void Read(const uint8_t* b) {
    flags = GetU32LE(b);
    block = GetU16LE(b + 4);
    attr = GetU16LE(b + 6);
    x = GetI32LE(b + 8);
    y = GetI32LE(b + 12);
  }
  void Write(uint8_t* b) const {
    PutU32LE(b, flags);
    PutU16LE(b + 4, block);
    PutU16LE(b + 6, attr);
    PutI32LE(b + 8, x);
    PutI32LE(b + 12, y);
  }
};
