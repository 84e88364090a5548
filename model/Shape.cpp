/*
 * Packs shape pads and outline records into fixed little-endian byte blocks, and stores a shape's
 * name, bounds, pins and outline in an archive. Pin and line edits go through bit-field setters
 * that check their ranges; a shape-level edit that is out of range shows an error box and leaves
 * the record unchanged. Move and rotate act on pin and outline coordinates together. A
 * process-wide counter records each shape name change, so callers can compare two readings to see
 * whether names changed in between.
 */
#include "model/Shape.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <memory>

#include "core/Geometry.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "platform/ByteOrder.h"
#include "platform/Shell.h"
#include "platform/Text.h"


namespace {
// Relaxed ordering only keeps the count itself exact; it orders no other memory around it.
std::atomic<uint64_t> g_shapeNamesChanged{0};
}  // namespace

uint64_t ShapeNamesChanged() { return g_shapeNamesChanged.load(std::memory_order_relaxed); }
void NoteShapeNameChanged() { g_shapeNamesChanged.fetch_add(1, std::memory_order_relaxed); }

namespace {

// Shows the text in a modal error box titled with the application's name.
void Refuse(const std::string& text) {
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONERROR);
}

// The layout is a count, then each record as exactly Rec::kSize bytes with no separators.
template <class Rec>
void WriteRecArray(Archive& ar, const std::vector<Rec>& recs) {
  ar.WriteCount(static_cast<uint32_t>(recs.size()));
  uint8_t bytes[Rec::kSize];
  for (const Rec& r : recs) {
    r.Write(bytes);
    ar.WriteBytes(bytes, Rec::kSize);
  }
}

// The record size goes to ReadCount with the count request; each record is then filled in place
// from its own block of bytes.
template <class Rec>
std::vector<Rec> ReadRecArray(Archive& ar) {
  const uint32_t n = ar.ReadCount(Rec::kSize);
  std::vector<Rec> recs(n);
  uint8_t bytes[Rec::kSize];
  for (Rec& r : recs) {
    ar.ReadBytes(bytes, Rec::kSize);
    r.Read(bytes);
  }
  return recs;
}

}  // namespace

// The index lives in the low 9 bits of word, and the other bits are kept. For example, word 0x0A05
// with index 3 becomes 0x0A03.
bool CShapePadRec::SetPadStackIndex(int index) {
  if (index < 0 || index > kMaxPadStackIndex) return false;
  word = static_cast<uint16_t>((word & ~0x1FF) | index);
  return true;
}

// Fields sit at offsets 0, 2, 4, 8 and 12, as 16-bit, 16-bit and then three 32-bit values.
void CShapePadRec::Read(const uint8_t* b) {
  word = GetU16LE(b);
  reserved = GetU16LE(b + 2);
  angle = GetI32LE(b + 4);
  x = GetI32LE(b + 8);
  y = GetI32LE(b + 12);
}

void CShapePadRec::Write(uint8_t* b) const {
  PutU16LE(b, word);
  PutU16LE(b + 2, reserved);
  PutI32LE(b + 4, angle);
  PutI32LE(b + 8, x);
  PutI32LE(b + 12, y);
}

// The pen takes the low 4 bits of word, and the layer bits above them are kept.
bool CLineRec::SetPen(int pen) {
  if (pen < 0 || pen > kMaxPen) return false;
  word = static_cast<uint16_t>((word & ~0xF) | pen);
  return true;
}

// The layer takes bits 4 to 8. For example, word 0x0003 with layer 5 becomes 0x0053, and the pen
// bits stay as they were.
bool CLineRec::SetLayer(int layer) {
  if (layer < 0 || layer > kMaxLayer) return false;
  word = static_cast<uint16_t>((word & ~0x1F0) | (layer << 4));
  return true;
}

void CLineRec::Read(const uint8_t* b) {
  word = GetU16LE(b);
  reserved = GetU16LE(b + 2);
  x = GetI32LE(b + 4);
  y = GetI32LE(b + 8);
}

void CLineRec::Write(uint8_t* b) const {
  PutU16LE(b, word);
  PutU16LE(b + 2, reserved);
  PutI32LE(b + 4, x);
  PutI32LE(b + 8, y);
}

void WritePadRecArray(Archive& ar, const std::vector<CShapePadRec>& recs) { WriteRecArray(ar, recs); }
std::vector<CShapePadRec> ReadPadRecArray(Archive& ar) { return ReadRecArray<CShapePadRec>(ar); }
void WriteLineRecArray(Archive& ar, const std::vector<CLineRec>& recs) { WriteRecArray(ar, recs); }
std::vector<CLineRec> ReadLineRecArray(Archive& ar) { return ReadRecArray<CLineRec>(ar); }

// The function-local static registers the class once, on the first call, and every later call
// returns the same entry.
const ArchiveClass& CShape::GetClass() {
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CShape", 0, [] { return std::unique_ptr<ArchiveObject>(new CShape()); }});
  return cls;
}

void CShape::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(m_name.text);
    ar.WriteInt32(m_bounds.left);
    ar.WriteInt32(m_bounds.top);
    ar.WriteInt32(m_bounds.right);
    ar.WriteInt32(m_bounds.bottom);
    WritePadRecArray(ar, m_pins);
    WriteLineRecArray(ar, m_outline);
  } else {
    // Reading goes into locals, and the members change only after every read has returned.
    std::string name = ar.ReadString();
    CRect bounds;
    bounds.left = ar.ReadInt32();
    bounds.top = ar.ReadInt32();
    bounds.right = ar.ReadInt32();
    bounds.bottom = ar.ReadInt32();
    std::vector<CShapePadRec> pins = ReadPadRecArray(ar);
    std::vector<CLineRec> outline = ReadLineRecArray(ar);
    m_name.Set(name);
    m_bounds = bounds;
    m_pins = std::move(pins);
    m_outline = std::move(outline);
  }
  // This runs after storing as well as after loading, so the trailing records are still written
  // out and are only trimmed in memory.
  RemoveTrailingMoves();
}

// The index checks are asserts, so they vanish in builds with NDEBUG defined.
const CShapePadRec& CShape::Pin(int i) const {
  assert(i >= 0 && i < GetPinCount());
  return m_pins[static_cast<size_t>(i)];
}
CShapePadRec& CShape::Pin(int i) {
  assert(i >= 0 && i < GetPinCount());
  return m_pins[static_cast<size_t>(i)];
}
const CLineRec& CShape::Line(int i) const {
  assert(i >= 0 && i < GetLineCount());
  return m_outline[static_cast<size_t>(i)];
}
CLineRec& CShape::Line(int i) {
  assert(i >= 0 && i < GetLineCount());
  return m_outline[static_cast<size_t>(i)];
}

bool CShape::SetPadStackIndex(int i, int index) {
  if (Pin(i).SetPadStackIndex(index)) return true;
  // The message shows the pin number counted from 1.
  Refuse(StrFormat("Pins can only refer to padstacks 0 to %d; padstack %d cannot be given to pin %d of \"%s\".",
                   CShapePadRec::kMaxPadStackIndex, index, i + 1, m_name.text.c_str()));
  return false;
}

// The whole word is written as given, with no range check, unlike SetPadStackIndex.
void CShape::SetPad(int i, int x, int y, uint16_t word, int angle) {
  CShapePadRec& p = Pin(i);
  p.x = x;
  p.y = y;
  p.word = word;
  p.angle = angle;
}

bool CShape::AddPad(int x, int y, int padStackIndex, int angle) {
  CShapePadRec rec;
  rec.x = x;
  rec.y = y;
  rec.angle = angle;
  // The index is checked before the push, so a refused pad leaves the pin list unchanged.
  if (!rec.SetPadStackIndex(padStackIndex)) {
    Refuse(StrFormat("Pins can only refer to padstacks 0 to %d; no pin on padstack %d was added to \"%s\".",
                     CShapePadRec::kMaxPadStackIndex, padStackIndex, m_name.text.c_str()));
    return false;
  }
  m_pins.push_back(rec);
  return true;
}

bool CShape::SetLinePen(int i, int pen) {
  if (Line(i).SetPen(pen)) return true;
  Refuse(StrFormat("Outlines can only use pens 0 to %d; pen %d cannot be given to \"%s\".", CLineRec::kMaxPen, pen,
                   m_name.text.c_str()));
  return false;
}

bool CShape::SetLineLayer(int i, int layer) {
  if (Line(i).SetLayer(layer)) return true;
  Refuse(StrFormat("Layer %d does not exist; the outline of \"%s\" keeps its layer.", layer, m_name.text.c_str()));
  return false;
}

void CShape::SetLinePoint(int i, int x, int y) {
  CLineRec& r = Line(i);
  r.x = x;
  r.y = y;
}

void CShape::SetLine(int i, int x, int y, uint16_t word) {
  CLineRec& r = Line(i);
  r.x = x;
  r.y = y;
  r.word = word;
}

// Records with pen 0 are dropped from the end only. For example, pens 1, 2, 0, 0 become 1, 2,
// while a pen-0 record in the middle stays.
void CShape::RemoveTrailingMoves() {
  while (!m_outline.empty() && m_outline.back().GetPen() == 0) m_outline.pop_back();
}

// The offsets are 64-bit, so each sum is formed without int32 wraparound before ClampToInt32
// receives it.
void CShape::Move(int64_t dx, int64_t dy) {
  for (CShapePadRec& p : m_pins) {
    p.x = ClampToInt32(p.x + dx);
    p.y = ClampToInt32(p.y + dy);
  }
  for (CLineRec& r : m_outline) {
    r.x = ClampToInt32(r.x + dx);
    r.y = ClampToInt32(r.y + dy);
  }
}

// Only x and y are turned; a pad's angle field is left as it was.
void CShape::Rotate(int angle) {
  for (CShapePadRec& p : m_pins) {
    const CPoint q = RotatePoint(p.x, p.y, angle);
    p.x = q.x;
    p.y = q.y;
  }
  for (CLineRec& r : m_outline) {
    const CPoint q = RotatePoint(r.x, r.y, angle);
    r.x = q.x;
    r.y = q.y;
  }
}
