#pragma once
// The padstack table of one shape library. Pins, free pads and vias refer to padstacks by index;
// the table also keeps the default padstack of each usage (general pad, shape pad, via) packed into
// one int32, and the marker padstack "Dummy" that every serialized table holds.
//
// Pins and net points keep padstack indexes in 9 bits: no operation here grows the table past
// kMaxPinPadStacks entries or hands out an index above 511; such an operation shows a message and
// answers -1 instead. A table read from a file may be larger; its upper entries are simply out of
// reach of pins.
//
// File form (inside a library body, no tag of its own): int32 821, int32 packed defaults, then an
// object array of CPadStack (model/PadStack.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Placement.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "platform/Types.h"

class Archive;
class DrawContext;

class CPadStackArray {
 public:
  static constexpr int32_t kFileVersion = 821;
  static constexpr int kMaxPinPadStacks = 512;  // indexes 0..511 fit the pins' 9 bits
  static constexpr int kMaxDefaultIndex = 1023;  // the packed 10-bit fields
  static constexpr const char* kDummyName = "Dummy";

  CPadStackArray() = default;
  CPadStackArray(const CPadStackArray& other);
  CPadStackArray& operator=(const CPadStackArray& other);
  CPadStackArray(CPadStackArray&&) noexcept = default;
  CPadStackArray& operator=(CPadStackArray&&) noexcept = default;
  ~CPadStackArray() = default;

  // Reading refuses broken data with ArchiveError and then leaves the table as it was. Harmless
  // faults are repaired and listed in GetLoadRepairs(), for the owner to show in one message.
  void Serialize(Archive& ar);
  // What the last read repaired; empty when it was sound.
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }
  // Whether the last read appended "Dummy": the table as stored lacked it.
  bool AddedDummyOnLoad() const { return m_addedDummyOnLoad; }

  // --- Building and editing ---
  void RemoveAll();
  // The starting content of a new library: "Dummy" alone, masks computed, defaults 0.
  void SetDefaultPadStacks();
  // Appends "Dummy" when no padstack has that name; whether it did.
  bool EnsureDummy();
  // Appends a padstack built by the CPadStack constructor, masks computed; its index, or -1 when
  // the table is full for pins.
  int AddPadStack(const std::string& name, int kind, int left, int top, int right, int bottom, int hole, int slot,
                  int usage, int typeBits);
  int AddPadStack(const std::string& name, int kind, const CRect& rect, int hole, int slot, int usage, int typeBits) {
    return AddPadStack(name, kind, rect.left, rect.top, rect.right, rect.bottom, hole, slot, usage, typeBits);
  }
  // An equal padstack when one exists and the table knows p's name (upper-cased compare); else a
  // copy of p, masks computed, under a name unique in the table. -1 when the answer would not fit
  // a pin (the equal padstack lies above 511, or the table is full).
  int FindOrAddPadStack(const CPadStack& p);
  // Appends a copy under a unique name derived from its own; its index, or -1 when full.
  int AppendCopy(const CPadStack& p);
  // Inserts a copy at index s (0..count); later padstacks move up one. Defaults are not shifted.
  // Returns s, or -1 when s is out of range or the table is full.
  int InsertAt(int s, const CPadStack& p);
  // Replaces padstack s by a copy of p (masks as copied).
  void SetAt(int s, const CPadStack& p);
  // Deletes padstack s (nothing past the end), closes the gap and re-clamps the defaults.
  void RemoveAt(int s);
  // Names padstack s `name`, or name__A, name__B ... when another padstack has it; returns it.
  std::string MakeUniqueName(int s, const std::string& name);
  // MakeUniqueName(s, its own name) for every padstack in index order, in one pass.
  void MakeAllNamesUnique();
  void SetPadKind(int s, int l, int kind);
  void SetHole(int s, int hole, int ring);
  void SetGeneralPad(int s);
  void SetShapePad(int s);
  void SetVia(int s);
  void UpdateLayerMasks();
  void UpdateLayerMasksOf(int s);
  // Board clean-up: empties slots of zero width or height, then asks per padstack whether to add
  // or remove its top paste pad.
  void CleanPads();
  // Padstacks a clean-up may remove, highest index first: those whose usage count is 0, except
  // the first one named "Dummy" (or padstack 0 when none is), so the table never becomes empty.
  // Padstacks without a count are kept.
  std::vector<int> CollectUnusedPadStacks(const std::vector<uint32_t>& usageCounts) const;

  // --- Defaults (usage 1, 2 or 4) ---
  int GetDefaultPadStack(int usage) const;
  int SetDefaultPadStack(int usage, int index);
  int32_t GetPackedDefaults() const { return m_packedDefaults; }
  // The first padstack of that exact name becomes the default of its usage (shape or general);
  // its index, or -1.
  int SelectPadStack(const std::string& name);

  // --- Lookups (-1 when nothing matches) ---
  int FindPadStack(const std::string& name) const;
  int FindEqualPadStack(const CPadStack& p) const;

  // --- Queries; a padstack or slot out of range answers no pad, 0 or an empty text ---
  int GetCount() const { return static_cast<int>(m_padStacks.size()); }
  bool IsValidIndex(int s) const { return s >= 0 && s < GetCount(); }
  const CPadStack* GetPadStack(int s) const { return IsValidIndex(s) ? m_padStacks[s].get() : nullptr; }
  CPadStack* GetPadStack(int s) { return IsValidIndex(s) ? m_padStacks[s].get() : nullptr; }
  std::string GetPadStackName(int s) const;
  // The pad annotation of padstack s for the pad-information modes that show the padstack:
  // 2 drill diameter in mm (false when it has no drill), 3 name, 4 number from 1.
  bool GetPadStackInfoText(int mode, int s, std::string& text) const;
  bool IsGeneralPad(int s) const;
  bool IsShapePad(int s) const;
  bool IsVia(int s) const;
  int32_t GetLayerMask(int s, bool mirrored) const;
  // The pad of slot l, or null when l is outside 0..26, s outside the table or the slot empty.
  const CPad* GetPad(int s, int l) const;
  CPad* GetPad(int s, int l);
  // The pad a pin or pad point has on layer L: slot L, or the mirrored slot on the bottom side.
  const CPad* GetPadOnSide(int s, int layer, bool mirrored) const {
    return GetPad(s, mirrored ? MirroredLayer(layer) : layer);
  }
  CRect GetPadRect(int s, int l) const;
  int GetPadWidth(int s, int l) const;
  int GetPadHeight(int s, int l) const;
  int GetPadOffsetX(int s, int l) const;
  int GetPadOffsetY(int s, int l) const;
  // The kind of slot l; 0 for a slot above 26. A padstack past the table answers 0 and shows
  // "Pad Error in Lib" once for this table.
  int GetPadKind(int s, int l) const;
  std::string GetPadKindName(int s, int l) const;
  static std::string PadKindName(int kind);
  static int PadKindFromName(const std::string& text);
  // Millimetres to a rect in units (truncating).
  static CRect RectFromMm(double left, double top, double right, double bottom);

  // --- Drawing, with the DC's current pen and brush; coordinates are divided by the divisor ---
  // The pad of slot l centred on at.pos (already on the device), turned by at.angle plus its own
  // angle; a mirrored pad has its rectangle flipped in x first.
  void DrawPad(DrawContext& dc, int s, int l, const Placement& at, int divisor) const;
  // The area DrawPad covers for the default padstack of padUsage (the document's pad-tool mode)
  // on slot l, or its hole when slot l is empty; grown by 2.
  CRect GetDefaultPadBounds(int padUsage, int l, int x, int y, int rotation, int divisor) const;

 private:
  // Field shift of a usage's default (-1 for another usage).
  static int DefaultShift(int usage);
  void ClampDefaults();
  // Index clamped to the table (0 when empty) and to the 10-bit field.
  int ClampDefault(int index) const;
  void StoreDefault(int usage, int index) const;
  const CPad& SlotOrEmpty(int s, int l) const;
  // Shows the message about the pins' 9-bit indexes; returns false when an index would not fit.
  bool CheckPinIndex(int index) const;
  int Append(std::unique_ptr<CPadStack> p);
  void DrawPadRect(DrawContext& dc, const CPad& pad, CRect rect, int x, int y, int rotation, int divisor) const;

  std::vector<std::unique_ptr<CPadStack>> m_padStacks;
  mutable int32_t m_packedDefaults = 0;
  // "Pad Error in Lib" is shown once per table, not on every repaint.
  mutable bool m_reportedBadIndex = false;
  std::vector<std::string> m_loadRepairs;
  bool m_addedDummyOnLoad = false;
};
