#pragma once
// One record of an output job: a printed sheet, a written file, or (in the display-set list) one
// named layer combination of the board view. Fields are public: the dialogs, writers and the
// document read and write them directly.
//
// Stored with the class tag "COutputRec", schema 0: int32 Output, int32 Colour, string Name, string
// Suffix, the 31 layer-slot bytes raw, int32 work layer, uint32 options.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"

class COutputRec : public ArchiveObject {
 public:
  static constexpr int kSlotCount = 31;
  static constexpr int kMaxLayer = 30;

  // Option word.
  static constexpr uint32_t kCompTextKindMask = 0x7;  // 0 none, 1 Reference, 2 Type, 3 Shape
  static constexpr uint32_t kShowReference = 1u << 4;
  static constexpr uint32_t kShowShape = 1u << 5;
  static constexpr uint32_t kShowType = 1u << 6;
  static constexpr uint32_t kMirrored = 1u << 8;
  static constexpr int kHolePercentShift = 12;
  static constexpr int kHoleMinDiaShift = 16;
  static constexpr int kNpthModeShift = 20;
  static constexpr uint32_t kTextBitsValid = 1u << 28;
  static constexpr uint32_t kNoBorder = 1u << 29;

  enum CompTextKind : int { kTextNone = 0, kTextReference = 1, kTextType = 2, kTextShape = 3 };

  // What a load repaired in this record (not stored).
  struct LoadRepairs {
    int slotsEmptied = 0;       // slots naming a layer above 30
    bool workLayer = false;     // work layer outside 0..30, now 1
    bool compTextKind = false;  // kind 4..7, now 0 (none)
  };

  COutputRec();
  COutputRec(const COutputRec&) = default;
  COutputRec& operator=(const COutputRec&) = default;

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // Loading checks what it read: slots above layer 30 are emptied, a work layer outside 0..30
  // becomes 1 and a text kind above 3 becomes 0, each noted in GetLoadRepairs(). A record stored
  // before the separate text bits existed gets them from its text kind.
  void Serialize(Archive& ar) override;
  const LoadRepairs& GetLoadRepairs() const { return m_loadRepairs; }
  // What loading does to a record without valid text bits: the bit of its text kind is set, and
  // with it the valid bit; a record without a text kind stays as it is.
  void ConvertOldTextBits();

  void SetDefaults();
  // Defaults, then Output, Name, Suffix, Colour, Options and the slots; the work layer stays 1.
  void CopyFrom(const COutputRec& other);

  // The filled slots in drawing order (empty slots may stand anywhere and are skipped).
  std::vector<int> GetLayers() const;
  // Puts a layer not shown yet into the first empty slot (a full set stays as it is).
  void ShowLayer(int layer);

  int GetCompTextType() const { return static_cast<int>(m_nOptions & kCompTextKindMask); }
  // Stores the low 3 bits of kind.
  void SetCompTextType(int kind);
  bool GetShowReference() const { return (m_nOptions & kShowReference) != 0; }
  bool GetShowShape() const { return (m_nOptions & kShowShape) != 0; }
  bool GetShowType() const { return (m_nOptions & kShowType) != 0; }
  // Each sets or clears its bit, makes its kind (or none when off) the text kind and marks the
  // text bits valid. Callers that set several choose the kind with the last call.
  void SetShowReference(bool on);
  void SetShowShape(bool on);
  void SetShowType(bool on);
  bool GetMirrored() const { return (m_nOptions & kMirrored) != 0; }
  void SetMirrored(bool on) { SetBit(kMirrored, on); }
  bool GetNoBorder() const { return (m_nOptions & kNoBorder) != 0; }
  void SetNoBorder(bool on) { SetBit(kNoBorder, on); }
  bool GetTextBitsValid() const { return (m_nOptions & kTextBitsValid) != 0; }
  void SetTextBitsValid(bool on) { SetBit(kTextBitsValid, on); }

  // Four-bit fields: setters store index & 15 and leave every other bit alone.
  int GetNpthMode() const { return GetNibble(kNpthModeShift); }  // 0 include, 1 exclude, 2 only NPTH
  void SetNpthMode(int mode) { SetNibble(kNpthModeShift, mode); }
  int GetHolePercentIndex() const { return GetNibble(kHolePercentShift); }
  void SetHolePercentIndex(int index) { SetNibble(kHolePercentShift, index); }
  int GetHoleMinDiaIndex() const { return GetNibble(kHoleMinDiaShift); }
  void SetHoleMinDiaIndex(int index) { SetNibble(kHoleMinDiaShift, index); }
  // 30 for index 1, 20 for index 2, 100 otherwise.
  int GetHolePercent() const;
  // 0.3, 0.4, 0.5 mm for index 0, 1, 2; 0.6 mm otherwise (units).
  int GetHoleMinDia() const;

  std::string m_strSuffix;
  std::string m_strName;
  int32_t m_nOutput = 1;
  int32_t m_nColor = 0;
  uint32_t m_nOptions = 0;
  std::array<uint8_t, kSlotCount> m_aLayers{};
  int32_t m_nWorkLayer = 1;

 private:
  void SetBit(uint32_t bit, bool on) { m_nOptions = on ? (m_nOptions | bit) : (m_nOptions & ~bit); }
  int GetNibble(int shift) const { return static_cast<int>((m_nOptions >> shift) & 15u); }
  void SetNibble(int shift, int value) {
    m_nOptions = (m_nOptions & ~(15u << shift)) | ((static_cast<uint32_t>(value) & 15u) << shift);
  }

  LoadRepairs m_loadRepairs;
};
