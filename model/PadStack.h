#pragma once
// A padstack: one pad shape per layer slot, a name, a usage and a type. Pins, free pads and vias
// hold only the index of a padstack in a padstack table (model/PadStackArray.h).
//
// Slot i is layer i for 0..24 (1/2 copper top/bottom, 3..16 inner copper, 17/18 solder mask,
// 19/20 paste, 21/22 silkscreen, 23/24 assembly), slot 25 the drill drawing, slot 26 the hole.
//
// Stored with the class tag "CPadStack", schema 1: int32 flags, string name, then the 27 pad
// images of 28 bytes (756 bytes), kept byte for byte. CPadStack::GetClass() registers the class
// with ArchiveClassRegistry::Global() on first use, so a reader may simply pass it as the
// expected class.
#include <array>
#include <cstdint>
#include <string>

#include "model/Pad.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CPadStack : public ArchiveObject {
 public:
  static constexpr int kSlotCount = 27;
  static constexpr int kDrillDrawingSlot = 25;
  static constexpr int kDrillSlot = 26;
  static constexpr size_t kImageBytes = kSlotCount * CPad::kImageSize;  // 756

  // Usage, flag bits 0-3 (exactly one set).
  static constexpr int kUsageGeneral = 1;  // "GENERAL": a free pad
  static constexpr int kUsageShape = 2;    // "SHAPE": a component pad of a shape
  static constexpr int kUsageVia = 4;      // "VIA"

  // Type codes (GetPadType / SetPadType) and their flag bits 4-7.
  enum TypeCode : int {
    kTypeTht = 0,       // plated through hole, bits 16
    kTypeSmt = 1,       // bits 32
    kTypeConn = 2,      // top connector, bits 48
    kTypeFiducial = 3,  // bits 64
    kTypeNpth = 4,      // non-plated hole, bits 80
    kTypeNone = 5,      // bits 0
    kTypeConnBot = 6,   // bottom connector, bits 96
  };
  static constexpr int kTypeBitsTht = 16;
  static constexpr int kTypeBitsSmt = 32;
  static constexpr int kTypeBitsConn = 48;
  static constexpr int kTypeBitsFiducial = 64;
  static constexpr int kTypeBitsNpth = 80;
  static constexpr int kTypeBitsConnBot = 96;
  // Flag bits of a type code 0..6 (0 for code 5 and for any other value).
  static int TypeBitsOf(int code);

  // Every slot zero (angle 0, kind 0, rect 0), masks 0, empty name, flags 1 (general, no type).
  CPadStack();
  CPadStack(const CPadStack&) = default;
  CPadStack& operator=(const CPadStack&) = default;
  // kind 0 makes the marker "Dummy" (a Round on silkscreen top); slot 0 puts the pad on both
  // copper sides with mask; another slot puts it there, on paste top and on mask top; a hole
  // above 0 then adds a drill with a 0.2 mm ring.
  CPadStack(const std::string& name, int kind, int left, int top, int right, int bottom, int hole, int slot,
            int usage, int typeBits);
  CPadStack(const std::string& name, int kind, const CRect& rect, int hole, int slot, int usage, int typeBits)
      : CPadStack(name, kind, rect.left, rect.top, rect.right, rect.bottom, hole, slot, usage, typeBits) {}

  // The stored class (registered once in the global registry).
  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  void Serialize(Archive& ar) override;

  // Name and flags.
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  int32_t GetFlags() const { return m_flags; }
  void SetFlags(int32_t flags) { m_flags = flags; }
  int GetUsage() const { return m_flags & 15; }
  bool IsGeneralPad() const { return (m_flags & kUsageGeneral) != 0; }
  bool IsShapePad() const { return (m_flags & kUsageShape) != 0; }
  bool IsVia() const { return (m_flags & kUsageVia) != 0; }
  void SetGeneralPad() { SetUsage(kUsageGeneral); }
  void SetShapePad() { SetUsage(kUsageShape); }
  void SetVia() { SetUsage(kUsageVia); }
  // Type code 0..6 from flag bits 4-7; bit values above 96 give 0 (THT).
  int GetPadType() const;
  // Clears bits 4-7 and stores the bits of code 0..6; code 5 or an unknown code leaves them clear.
  void SetPadType(int code);
  bool IsNonPlated() const { return (m_flags & kTypeBitsNpth) == kTypeBitsNpth; }

  // Slots. The slot index must be 0..26 (checked: a bad index throws std::out_of_range).
  const CPad& GetSlot(int slot) const { return m_pads.at(static_cast<size_t>(slot)); }
  CPad& GetSlot(int slot) { return m_pads.at(static_cast<size_t>(slot)); }
  // The kind byte of a slot; 0 for a slot outside 0..26.
  int GetPadKind(int slot) const;
  // Width of the hole's rect, 0 when that rect is empty.
  int GetHoleSize() const;
  // Kind 0 and rect 0 on every slot; angles stay.
  void ClearPads();

  // Layer masks: bit i - 1 for every slot 1..26 with a kind; the mirrored mask for the slots that a
  // bottom-side placement covers. Not stored: 0 until recomputed.
  int32_t GetLayerMask() const { return m_layerMask; }
  int32_t GetMirroredLayerMask() const { return m_mirroredLayerMask; }
  void UpdateLayerMasks();

  // Builders: each clears every slot, then sets slots, type and an automatic name (kinds 1..6;
  // other kinds keep the name). None of them recomputes the masks.
  void MakeThroughHole(int kind, const CRect& rect, int hole, int ring, int maskExpansion);
  void MakeSmt(int kind, const CRect& rect, int maskExpansion, int pasteExpansion);
  void MakeConn(int kind, const CRect& rect, int maskExpansion);
  void MakeConnBot(int kind, const CRect& rect, int maskExpansion);
  void MakeFiducial(int diameter, int maskExpansion);
  void MakeNpth(int diameter, int clearance, int maskExpansion);

  // Drill (slot 26), inner copper rings and copper pads widened to the ring; nothing for a hole
  // of 0 or less, an NPTH padstack or one without type.
  void SetHole(int hole, int ring);
  // A negative expansion means none.
  void SetMaskExpansion(int e);
  void SetMaskExpansionBottom(int e);
  void SetPasteExpansion(int e);
  void SetPasteExpansionBottom(int e);

  // The 756-byte image of the 27 slots, as stored.
  std::array<uint8_t, kImageBytes> GetPadImages() const;
  void SetPadImages(const uint8_t* images);  // kImageBytes bytes

  // Same usage bits, type code, and kind and rect on every slot (angles not compared).
  bool IsEqualShape(const CPadStack& other) const;

 private:
  void SetUsage(int usage) { m_flags = (m_flags & ~15) | usage; }
  void SetRound(int slot, int radius);
  void SetGrown(int slot, const CPad& from, int e);
  // "<prefix><KIND> D=..." style names shared by the surface builders.
  void NameFromSlot(const char* prefix, int slot);

  std::array<CPad, kSlotCount> m_pads;
  int32_t m_layerMask = 0;
  int32_t m_mirroredLayerMask = 0;
  std::string m_name;
  int32_t m_flags = kUsageGeneral;
};
