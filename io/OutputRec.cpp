/*
 * Implements the output record's defaults, copying, archive store and load, and the out-of-line
 * option-word accessors. Loading reads every stored field into locals, repairs layer slots, work
 * layer and text kind that are out of range, and only then assigns the fields together. It records
 * what it repaired and converts old text bits. The show-text setters keep the three-bit text kind
 * and the separate show bits in step.
 */
#include "io/OutputRec.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"

COutputRec::COutputRec() { SetDefaults(); }

const ArchiveClass& COutputRec::GetClass() {
  // The function-local static registers the class once, on the first call. The factory makes a
  // default record for loading to fill.
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"COutputRec", 0, [] { return std::unique_ptr<ArchiveObject>(new COutputRec()); }});
  return cls;
}

void COutputRec::SetDefaults() {
  m_strSuffix.clear();
  m_strName = LoadResString(kIdsUnNamed);
  m_nOutput = 1;
  m_nColor = 0;
  m_nOptions = 0;
  m_aLayers.fill(0);
  m_nWorkLayer = 1;
}

void COutputRec::CopyFrom(const COutputRec& other) {
  SetDefaults();
  m_nOutput = other.m_nOutput;
  m_strName = other.m_strName;
  m_strSuffix = other.m_strSuffix;
  m_nColor = other.m_nColor;
  m_nOptions = other.m_nOptions;
  m_aLayers = other.m_aLayers;
}

// The store order must match the read order below, field for field; the slots go out as 31 raw
// bytes.
void COutputRec::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_nOutput);
    ar.WriteInt32(m_nColor);
    ar.WriteString(m_strName);
    ar.WriteString(m_strSuffix);
    ar.WriteBytes(m_aLayers.data(), m_aLayers.size());
    ar.WriteInt32(m_nWorkLayer);
    ar.WriteUInt32(m_nOptions);
    return;
  }

  const int32_t output = ar.ReadInt32();
  const int32_t color = ar.ReadInt32();
  std::string name = ar.ReadString();
  std::string suffix = ar.ReadString();
  std::array<uint8_t, kSlotCount> layers{};
  ar.ReadBytes(layers.data(), layers.size());
  int32_t workLayer = ar.ReadInt32();
  const uint32_t options = ar.ReadUInt32();

  // Every slot and the work layer index per-layer tables of the drawing and the writers.
  LoadRepairs repairs;
  // A slot value of 0 means empty, so a byte from 31 to 255 becomes empty and is counted.
  for (uint8_t& slot : layers) {
    if (slot > kMaxLayer) {
      slot = 0;
      ++repairs.slotsEmptied;
    }
  }
  if (workLayer < 0 || workLayer > kMaxLayer) {
    workLayer = 1;
    repairs.workLayer = true;
  }

  m_nOutput = output;
  m_nColor = color;
  m_strName = std::move(name);
  m_strSuffix = std::move(suffix);
  m_aLayers = layers;
  m_nWorkLayer = workLayer;
  m_nOptions = options;
  // The text kind chooses one of the component text pens; kinds past Shape name none.
  if (GetCompTextType() > kTextShape) {
    SetCompTextType(kTextNone);
    repairs.compTextKind = true;
  }
  // These repairs replace any noted by an earlier load of this record.
  m_loadRepairs = repairs;
  // This runs after the text kind repair, so a kind of 4..7 has already become none and sets no
  // bit.
  ConvertOldTextBits();
}

void COutputRec::ConvertOldTextBits() {
  // Records stored before the separate text bits existed show the text of their kind.
  if (GetTextBitsValid()) return;
  // For example, a kind of 2 without the valid bit leads to SetShowType(true), which sets bit 6,
  // keeps kind 2 and sets bit 28.
  switch (GetCompTextType()) {
    case kTextReference: SetShowReference(true); break;
    case kTextType: SetShowType(true); break;
    case kTextShape: SetShowShape(true); break;
    default: break;
  }
}

std::vector<int> COutputRec::GetLayers() const {
  std::vector<int> layers;
  for (uint8_t slot : m_aLayers) {
    if (slot != 0) layers.push_back(slot);
  }
  return layers;
}

void COutputRec::ShowLayer(int layer) {
  // 0 is the empty-slot marker and cannot be stored; a value above 255 would not fit the byte.
  if (layer <= 0 || layer > 255) return;
  const auto value = static_cast<uint8_t>(layer);
  // A layer that is already shown is not added a second time.
  if (std::find(m_aLayers.begin(), m_aLayers.end(), value) != m_aLayers.end()) return;
  const auto empty = std::find(m_aLayers.begin(), m_aLayers.end(), uint8_t{0});
  if (empty != m_aLayers.end()) *empty = value;
}

void COutputRec::SetCompTextType(int kind) {
  // Only the low three bits change. For example, options 0x15 with kind 2 give (0x15 & ~7) | 2 =
  // 0x12, and a kind of 9 is stored as 1.
  m_nOptions = (m_nOptions & ~kCompTextKindMask) | (static_cast<uint32_t>(kind) & kCompTextKindMask);
}

void COutputRec::SetShowReference(bool on) {
  SetBit(kShowReference, on);
  // Turning one bit off sets the kind to none, even while another show bit stays set.
  SetCompTextType(on ? kTextReference : kTextNone);
  SetTextBitsValid(true);
}

void COutputRec::SetShowShape(bool on) {
  SetBit(kShowShape, on);
  SetCompTextType(on ? kTextShape : kTextNone);
  SetTextBitsValid(true);
}

void COutputRec::SetShowType(bool on) {
  SetBit(kShowType, on);
  SetCompTextType(on ? kTextType : kTextNone);
  SetTextBitsValid(true);
}

int COutputRec::GetHolePercent() const {
  switch (GetHolePercentIndex()) {
    case 1: return 30;
    case 2: return 20;
    default: return 100;
  }
}

int COutputRec::GetHoleMinDia() const {
  switch (GetHoleMinDiaIndex()) {
    case 0: return MmToUnits(0.3);
    case 1: return MmToUnits(0.4);
    case 2: return MmToUnits(0.5);
    default: return MmToUnits(0.6);
  }
}
