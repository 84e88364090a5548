/*
 * Builds padstacks slot by slot. The constructor and the Make builders set the copper, mask, paste
 * and drill slots, and the expansion and hole helpers reshape slots around the copper pads or the
 * hole. SetHole decides from the current type bits, so where it runs relative to SetPadType
 * changes the result. The layer masks come only from UpdateLayerMasks and go stale after any slot
 * change or load; names are built in millimetres from slot sizes.
 */
#include "model/PadStack.h"

#include <algorithm>
#include <memory>

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "platform/Text.h"

namespace {

// Grows every side by e, and a negative e shrinks them, with clamping: (-15000, -15000, 15000,
// 15000) grown by 10000 gives ±25000.
CRect Grown(const CRect& r, int e) {
  return CRect(ClampToInt32(static_cast<int64_t>(r.left) - e), ClampToInt32(static_cast<int64_t>(r.top) - e),
               ClampToInt32(static_cast<int64_t>(r.right) + e), ClampToInt32(static_cast<int64_t>(r.bottom) + e));
}

// Name forms of the builders: short kind names, and whether a kind is named by one diameter.
const char* KindWord(int kind) {
  // Kinds 7..9 and any unknown byte have no word, so the builders leave the name untouched for
  // them.
  switch (kind) {
    case PAD_ROUND: return "CIR";
    case PAD_OVAL: return "OVAL";
    case PAD_SQUARE: return "SQR";
    case PAD_RECTANGLE: return "RCT";
    case PAD_OCTAGON: return "OCT";
    case PAD_OCTAGON_W: return "R-OCT";
    default: return nullptr;
  }
}

bool NamedByDiameter(int kind) { return kind == PAD_ROUND || kind == PAD_SQUARE || kind == PAD_OCTAGON; }

double Mm(int units) { return UnitsToMm(units); }

}  // namespace

int CPadStack::TypeBitsOf(int code) {
  switch (code) {
    case kTypeTht: return kTypeBitsTht;
    case kTypeSmt: return kTypeBitsSmt;
    case kTypeConn: return kTypeBitsConn;
    case kTypeFiducial: return kTypeBitsFiducial;
    case kTypeNpth: return kTypeBitsNpth;
    case kTypeConnBot: return kTypeBitsConnBot;
    default: return 0;
  }
}

CPadStack::CPadStack() {
  // A padstack's slots start as all-zero images, unlike a stand-alone pad.
  for (CPad& pad : m_pads) pad.ClearShape();
}

CPadStack::CPadStack(const std::string& name, int kind, int left, int top, int right, int bottom, int hole,
                     int slot, int usage, int typeBits)
    : CPadStack() {
  // The sum equals an or only when usage and typeBits share no bits. A typeBits of 0 or 80 gives
  // type none or NPTH, and SetHole then adds no drill.
  m_flags = usage + typeBits;
  m_name = name;
  const CRect rect(left, top, right, bottom);
  // Kind 0 makes only the silkscreen-top marker and never a hole, whatever hole says.
  if (kind == PAD_UNDEFINED) {
    m_pads[21].SetShape(PAD_ROUND, rect);
    return;
  }
  if (slot != 0) {
    // A negative slot or one past 26 sets no copper, but paste top and mask top are still set.
    if (slot > 0 && slot < kSlotCount) m_pads[slot].SetShape(kind, rect);
    m_pads[19].SetShape(kind, rect);
    m_pads[17].SetShape(kind, Grown(rect, 10000));
  } else {
    m_pads[1].SetShape(kind, rect);
    m_pads[2].SetShape(kind, rect);
    m_pads[17].SetShape(kind, Grown(rect, 10000));
    m_pads[18].SetShape(kind, Grown(rect, 10000));
  }
  if (hole > 0) SetHole(hole, 20000);
}

const ArchiveClass& CPadStack::GetClass() {
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CPadStack", 1, [] { return std::unique_ptr<ArchiveObject>(new CPadStack()); }});
  return cls;
}

void CPadStack::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_flags);
    ar.WriteString(m_name);
    const auto images = GetPadImages();
    ar.WriteBytes(images.data(), images.size());
  } else {
    // Everything is read into locals first, so a read that throws leaves the padstack as it was.
    const int32_t flags = ar.ReadInt32();
    std::string name = ar.ReadString();
    std::array<uint8_t, kImageBytes> images{};
    ar.ReadBytes(images.data(), images.size());
    m_flags = flags;
    m_name = std::move(name);
    SetPadImages(images.data());
    m_layerMask = 0;
    m_mirroredLayerMask = 0;
  }
}

int CPadStack::GetPadType() const {
  switch (m_flags & 0xF0) {
    case 0: return kTypeNone;
    case kTypeBitsTht: return kTypeTht;
    case kTypeBitsSmt: return kTypeSmt;
    case kTypeBitsConn: return kTypeConn;
    case kTypeBitsFiducial: return kTypeFiducial;
    case kTypeBitsNpth: return kTypeNpth;
    case kTypeBitsConnBot: return kTypeConnBot;
    default: return kTypeTht;
  }
}

void CPadStack::SetPadType(int code) { m_flags = (m_flags & ~0xF0) | TypeBitsOf(code); }

int CPadStack::GetPadKind(int slot) const {
  return slot >= 0 && slot < kSlotCount ? m_pads[slot].GetShapeKind() : PAD_UNDEFINED;
}

int CPadStack::GetHoleSize() const {
  const CRect& r = m_pads[kDrillSlot].GetRect();
  return r.IsRectEmpty() ? 0 : m_pads[kDrillSlot].GetWidth();
}

void CPadStack::ClearPads() {
  for (CPad& pad : m_pads) pad.ClearShape();
}

void CPadStack::UpdateLayerMasks() {
  uint32_t mask = 0;
  uint32_t mirrored = 0;
  for (int i = 1; i < kSlotCount; ++i) {
    const uint32_t bit = 1u << (i - 1);
    if (m_pads[i].HasShape()) mask |= bit;
    // Bit i - 1 of the mirrored mask says whether layer i gets a pad on a flipped placement, taken
    // from slot LayerMirrorMap[i]. Copper in slot 2 sets mask bit 1 and mirrored bit 0.
    if (m_pads[LayerMirrorMap[i]].HasShape()) mirrored |= bit;
  }
  m_layerMask = static_cast<int32_t>(mask);
  m_mirroredLayerMask = static_cast<int32_t>(mirrored);
}

void CPadStack::SetRound(int slot, int radius) { m_pads[slot].SetShape(PAD_ROUND, -radius, -radius, radius, radius); }

void CPadStack::SetGrown(int slot, const CPad& from, int e) {
  m_pads[slot].SetShape(from.GetShapeKind(), Grown(from.GetRect(), e));
}

void CPadStack::SetHole(int hole, int ring) {
  const int type = GetPadType();
  // The type is read from the current flags, so a builder that calls this before SetPadType gets
  // the old type's answer.
  if (hole <= 0 || type == kTypeNpth || type == kTypeNone) return;
  // Hole 8000 and ring 20000 give a ±4000 drill and inner rings of ±24000. A ±15000 top pad is
  // widened to ±24000; a pad already larger keeps its sides.
  const int r = hole >> 1;
  SetRound(kDrillSlot, r);
  const int e = ClampToInt32(static_cast<int64_t>(r) + ring);
  for (int i = 3; i <= kLastCopperLayer; ++i) SetRound(i, e);
  for (int i = 1; i <= 2; ++i) {
    const CRect& old = m_pads[i].GetRect();
    m_pads[i].SetShape(m_pads[i].GetShapeKind(), std::min(old.left, -e), std::min(old.top, -e),
                       std::max(old.right, e), std::max(old.bottom, e));
  }
}

void CPadStack::SetMaskExpansion(int e) {
  // Both openings are cleared first, so a negative e removes the solder mask entirely.
  m_pads[17].ClearShape();
  m_pads[18].ClearShape();
  if (e < 0) return;
  SetGrown(17, m_pads[1], e);
  // The bottom opening appears only when bottom copper has a shape.
  if (m_pads[2].HasShape()) SetGrown(18, m_pads[1], e);
}

void CPadStack::SetMaskExpansionBottom(int e) {
  // The top opening is cleared as well, so only a bottom mask remains.
  m_pads[17].ClearShape();
  m_pads[18].ClearShape();
  if (e >= 0) SetGrown(18, m_pads[2], e);
}

void CPadStack::SetPasteExpansion(int e) {
  m_pads[19].ClearShape();
  m_pads[20].ClearShape();
  if (e >= 0) SetGrown(19, m_pads[1], e);
}

void CPadStack::SetPasteExpansionBottom(int e) {
  m_pads[19].ClearShape();
  m_pads[20].ClearShape();
  if (e >= 0) SetGrown(20, m_pads[2], e);
}

void CPadStack::NameFromSlot(const char* prefix, int slot) {
  const CPad& pad = m_pads[slot];
  const char* word = KindWord(pad.GetShapeKind());
  if (!word) return;
  if (NamedByDiameter(pad.GetShapeKind())) {
    // Widths are shown in mm with two decimals: a Square 120000 wide named with prefix "SMT-"
    // becomes "SMT-SQR D=1.20".
    m_name = StrFormat("%s%s D=%3.2f", prefix, word, Mm(pad.GetWidth()));
  } else {
    m_name = StrFormat("%s%s X=%3.2f Y=%3.2f", prefix, word, Mm(pad.GetWidth()), Mm(pad.GetHeight()));
  }
}

void CPadStack::MakeThroughHole(int kind, const CRect& rect, int hole, int ring, int maskExpansion) {
  ClearPads();
  m_pads[1].SetShape(kind, rect);
  m_pads[2].SetShape(kind, rect);
  const int r = hole >> 1;
  SetRound(kDrillSlot, r);
  SetRound(kDrillDrawingSlot, r);
  const int e = ClampToInt32(static_cast<int64_t>(r) + ring);
  for (int i = 3; i <= kLastCopperLayer; ++i) SetRound(i, e);
  // SetHole runs before SetPadType and sees the previous type. When that was NPTH or none, it
  // returns early and slots 1 and 2 keep the given rect; the drill and the rings above are set
  // either way.
  SetHole(hole, ring);
  SetMaskExpansion(maskExpansion);
  SetPadType(kTypeTht);

  const CPad& top = m_pads[1];
  const char* word = KindWord(kind);
  if (!word) return;
  const double h = Mm(GetHoleSize());
  // Usage is not set here, so a via name appears only when the via bit was already in the flags.
  if (kind == PAD_ROUND && IsVia()) {
    m_name = StrFormat("VIA D=%3.2f H=%3.2f", Mm(top.GetWidth()), h);
  } else if (NamedByDiameter(kind)) {
    m_name = StrFormat("%s D=%3.2f H=%3.2f", word, Mm(top.GetWidth()), h);
  } else {
    m_name = StrFormat("%s X=%3.2f Y=%3.2f H=%3.2f", word, Mm(top.GetWidth()), Mm(top.GetHeight()), h);
  }
}

void CPadStack::MakeSmt(int kind, const CRect& rect, int maskExpansion, int pasteExpansion) {
  ClearPads();
  m_pads[1].SetShape(kind, rect);
  m_pads[17].SetShape(kind, rect);
  m_pads[19].SetShape(kind, rect);
  // A negative maskExpansion leaves no opening, and the bottom one stays off because slot 2 is
  // empty.
  SetMaskExpansion(maskExpansion);
  SetPasteExpansion(pasteExpansion);
  SetPadType(kTypeSmt);
  NameFromSlot("SMT-", 1);
}

void CPadStack::MakeConn(int kind, const CRect& rect, int maskExpansion) {
  MakeSmt(kind, rect, maskExpansion, -1);
  SetPadType(kTypeConn);
  NameFromSlot("CONN-", 1);
}

void CPadStack::MakeConnBot(int kind, const CRect& rect, int maskExpansion) {
  ClearPads();
  m_pads[2].SetShape(kind, rect);
  m_pads[18].SetShape(kind, rect);
  SetMaskExpansionBottom(maskExpansion);
  SetPasteExpansionBottom(-1);
  SetPadType(kTypeConnBot);
  NameFromSlot("CONNBOT-", 2);
}

void CPadStack::MakeFiducial(int diameter, int maskExpansion) {
  ClearPads();
  // diameter >> 1 makes the copper width even: 15001 gives radius 7500 and width 15000.
  SetRound(1, diameter >> 1);
  SetMaskExpansion(maskExpansion);
  SetPadType(kTypeFiducial);
  m_name = StrFormat("FIDUCIAL D=%3.2f", Mm(m_pads[1].GetWidth()));
}

void CPadStack::MakeNpth(int diameter, int clearance, int maskExpansion) {
  ClearPads();
  const int r = diameter >> 1;
  SetRound(kDrillSlot, r);
  SetRound(kDrillDrawingSlot, r);
  const int e = ClampToInt32(static_cast<int64_t>(r) + clearance);
  // Unlike the through-hole builder, the clearance ring here covers outer copper too. The name
  // shows that ring: diameter 30000 with clearance 20000 gives ring 35000 and "NPTH D=0.70".
  for (int i = kFirstCopperLayer; i <= kLastCopperLayer; ++i) SetRound(i, e);
  SetMaskExpansion(maskExpansion);
  SetPadType(kTypeNpth);
  m_name = StrFormat("NPTH D=%3.2f", Mm(m_pads[1].GetWidth()));
}

std::array<uint8_t, CPadStack::kImageBytes> CPadStack::GetPadImages() const {
  std::array<uint8_t, kImageBytes> images{};
  for (int i = 0; i < kSlotCount; ++i) m_pads[i].WriteImage(images.data() + i * CPad::kImageSize);
  return images;
}

void CPadStack::SetPadImages(const uint8_t* images) {
  for (int i = 0; i < kSlotCount; ++i) m_pads[i].ReadImage(images + i * CPad::kImageSize);
}

bool CPadStack::IsEqualShape(const CPadStack& other) const {
  // Name, angles, reserved image bytes and flag bits above 7 are ignored, so stacks differing only
  // there compare equal.
  if (GetUsage() != other.GetUsage() || GetPadType() != other.GetPadType()) return false;
  for (int i = 0; i < kSlotCount; ++i) {
    if (m_pads[i].GetShapeKind() != other.m_pads[i].GetShapeKind()) return false;
    if (!(m_pads[i].GetRect() == other.m_pads[i].GetRect())) return false;
  }
  return true;
}
