#pragma once
// The two raw records of a net: NetRec, one point of a net's copper (a track point or a pad point,
// i.e. a via or free pad), stored in the design file as 20 little-endian bytes; and CmpPadRec, one
// component pin of a net, 32 bytes in memory and never stored.
//
// NetRec layout (offsets in bytes):
//   0  uint32 flag word: bits 0-18 rotation of a pad point (thousandths of a degree), bit 19
//      mirrored, bit 20 selected, bit 22 new copper, bit 24 laid by the autorouter
//   4  uint16 attribute word: bit 9 set = pad point, bits 0-8 its padstack index; bit 9 clear =
//      track point, bits 0-3 pen, bits 4-8 layer
//   6  uint16 reserved, kept as read
//   8  int32 x, 12 int32 y
//  16  uint16 sub-net number
//  18  uint16 reserved, kept as read
// The bit fields are reached only through the accessors below, so the stored words stay exactly as
// read; the record is written and read field by field.
#include <cstdint>

#include "platform/Archive.h"

struct NetRec {
  static constexpr int kStoredSize = 20;

  static constexpr uint32_t kRotationMask = 0x7FFFF;     // bits 0-18
  static constexpr uint32_t kMirroredBit = 0x80000;      // bit 19
  static constexpr uint32_t kSelectedBit = 0x100000;     // bit 20
  static constexpr uint32_t kNewBit = 0x400000;          // bit 22
  static constexpr uint32_t kAutoRoutedBit = 0x1000000;  // bit 24

  static constexpr uint16_t kPadPointBit = 0x200;  // attribute bit 9
  static constexpr uint16_t kPadStackMask = 0x1FF;
  static constexpr uint16_t kPenMask = 0x000F;
  static constexpr uint16_t kLayerMask = 0x01F0;
  static constexpr int kLayerShift = 4;
  static constexpr int kMaxPen = 15;
  static constexpr int kMaxPadStack = 511;
  static constexpr int kMaxLayerField = 31;

  uint32_t flags = 0;
  uint16_t attributes = 0;
  uint16_t reserved1 = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint16_t subNet = 0;
  uint16_t reserved2 = 0;

  // --- Flag word ---
  int GetRotation() const { return static_cast<int>(flags & kRotationMask); }
  // Stores the low 19 bits of an angle already brought into 0..359999; bits 19-31 kept.
  void SetRotationBits(int angle) { flags = (flags & ~kRotationMask) | (static_cast<uint32_t>(angle) & kRotationMask); }
  bool IsMirrored() const { return (flags & kMirroredBit) != 0; }
  void SetMirroredBit(bool on) { SetFlag(kMirroredBit, on); }
  bool IsSelected() const { return (flags & kSelectedBit) != 0; }
  void SetSelectedBit(bool on) { SetFlag(kSelectedBit, on); }
  bool IsNew() const { return (flags & kNewBit) != 0; }
  void SetNewBit(bool on) { SetFlag(kNewBit, on); }
  bool IsAutoRouted() const { return (flags & kAutoRoutedBit) != 0; }
  void SetAutoRoutedBit(bool on) { SetFlag(kAutoRoutedBit, on); }

  // --- Attribute word ---
  bool IsPadPoint() const { return (attributes & kPadPointBit) != 0; }
  bool IsTrackPoint() const { return !IsPadPoint(); }
  // Padstack index of a pad point, -1 for a track point.
  int GetPadStack() const { return IsPadPoint() ? attributes & kPadStackMask : -1; }
  // Pen 0..15 of a track point, -1 for a pad point.
  int GetPen() const { return IsPadPoint() ? -1 : attributes & kPenMask; }
  // Layer 0..31 of a track point, -1 for a pad point.
  int GetLayer() const { return IsPadPoint() ? -1 : (attributes & kLayerMask) >> kLayerShift; }
  // The raw fields, whatever the kind of point (bits outside the field kept).
  int GetPenField() const { return attributes & kPenMask; }
  int GetLayerField() const { return (attributes & kLayerMask) >> kLayerShift; }
  // Callers range-check; the value is masked to its field.
  void SetPenField(int pen) {
    attributes = static_cast<uint16_t>((attributes & ~kPenMask) | (static_cast<unsigned>(pen) & kPenMask));
  }
  void SetLayerField(int layer) {
    attributes = static_cast<uint16_t>((attributes & ~kLayerMask) |
                                       ((static_cast<unsigned>(layer) << kLayerShift) & kLayerMask));
  }
  // The whole word becomes a pad point of that padstack (0..511, checked by the caller).
  void SetPadStackWord(int padStack) {
    attributes = static_cast<uint16_t>(kPadPointBit | (static_cast<unsigned>(padStack) & kPadStackMask));
  }

  // Field by field, little-endian, 20 bytes.
  void Write(Archive& ar) const {
    ar.WriteUInt32(flags);
    ar.WriteUInt16(attributes);
    ar.WriteUInt16(reserved1);
    ar.WriteInt32(x);
    ar.WriteInt32(y);
    ar.WriteUInt16(subNet);
    ar.WriteUInt16(reserved2);
  }
  void Read(Archive& ar) {
    flags = ar.ReadUInt32();
    attributes = ar.ReadUInt16();
    reserved1 = ar.ReadUInt16();
    x = ar.ReadInt32();
    y = ar.ReadInt32();
    subNet = ar.ReadUInt16();
    reserved2 = ar.ReadUInt16();
  }

  friend bool operator==(const NetRec&, const NetRec&) = default;

 private:
  void SetFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
};

// One component pin of a net, rebuilt from the components and never stored. The layout is the
// natural one of these fields, 32 bytes.
struct CmpPadRec {
  static constexpr uint16_t kSubNetMask = 0x7FFF;  // bits 0-14
  static constexpr uint16_t kMarkBit = 0x8000;     // kept by writers of the number

  int32_t x = 0;
  int32_t y = 0;
  uint16_t component = 0;  // index in the component list
  uint16_t pad = 0;        // pad number within the component's shape, 0-based
  uint16_t padStack = 0;   // index into the design's padstack table
  int32_t rotation = 0;    // thousandths of a degree
  uint8_t mirrored = 0;    // bottom side
  uint32_t layerMask = 0;  // bit n - 1 = layer n
  uint16_t subNetWord = 0;

  int GetSubNet() const { return subNetWord & kSubNetMask; }
  // The number takes bits 0-14; the mark bit stays.
  void SetSubNet(int n) {
    subNetWord = static_cast<uint16_t>((subNetWord & kMarkBit) | (static_cast<unsigned>(n) & kSubNetMask));
  }
  bool IsMarked() const { return (subNetWord & kMarkBit) != 0; }
  bool IsMirrored() const { return mirrored != 0; }

  friend bool operator==(const CmpPadRec&, const CmpPadRec&) = default;
};

static_assert(sizeof(NetRec) == NetRec::kStoredSize, "NetRec keeps the stored layout");
static_assert(sizeof(CmpPadRec) == 32, "CmpPadRec keeps its in-memory size");
