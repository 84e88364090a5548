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
    flags = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
    block = static_cast<uint16_t>(b[4] | b[5] << 8);
    attr = static_cast<uint16_t>(b[6] | b[7] << 8);
    x = static_cast<int32_t>(static_cast<uint32_t>(b[8]) | static_cast<uint32_t>(b[9]) << 8 |
                             static_cast<uint32_t>(b[10]) << 16 | static_cast<uint32_t>(b[11]) << 24);
    y = static_cast<int32_t>(static_cast<uint32_t>(b[12]) | static_cast<uint32_t>(b[13]) << 8 |
                             static_cast<uint32_t>(b[14]) << 16 | static_cast<uint32_t>(b[15]) << 24);
  }
  void Write(uint8_t* b) const {
    const uint32_t ux = static_cast<uint32_t>(x);
    const uint32_t uy = static_cast<uint32_t>(y);
    for (int i = 0; i < 4; ++i) {
      b[i] = static_cast<uint8_t>(flags >> (8 * i));
      b[8 + i] = static_cast<uint8_t>(ux >> (8 * i));
      b[12 + i] = static_cast<uint8_t>(uy >> (8 * i));
    }
    b[4] = static_cast<uint8_t>(block);
    b[5] = static_cast<uint8_t>(block >> 8);
    b[6] = static_cast<uint8_t>(attr);
    b[7] = static_cast<uint8_t>(attr >> 8);
  }
};
