#pragma once
// A shape (footprint): a named set of pins and outline polylines in coordinates relative to the
// shape's reference point. Pins refer to padstacks of the shape's library by index; outline
// records refer to the library's pen table. The library (model/ShapeLib.h) holds both tables and
// the operations that need them (bounds, reference point, centring).
//
// Stored with the class tag "CShape", schema 0: string name, the bounds as 16 raw bytes, the pins
// as a count and 16-byte records, the outline as a count and 12-byte records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Types.h"

// A pin: 16 bytes little-endian as stored. Bytes 2-3 and bits 9-15 of the word are zero in
// every record the program makes; a read record keeps them.
struct CShapePadRec {
  static constexpr size_t kSize = 16;
  // Pins keep padstack indexes in 9 bits.
  static constexpr int kMaxPadStackIndex = 511;

  uint16_t word = 0;      // bits 0-8 padstack index, bits 9-15 reserved
  uint16_t reserved = 0;  // bytes 2-3
  int32_t angle = 0;      // thousandths of a degree, added to every pad's own angle
  int32_t x = 0;          // pin centre in units, relative to the reference point
  int32_t y = 0;

  friend bool operator==(const CShapePadRec&, const CShapePadRec&) = default;

  int GetPadStackIndex() const { return word & 0x1FF; }
  // Replaces bits 0-8 and keeps bits 9-15; an index outside 0..511 is refused (false, unchanged).
  bool SetPadStackIndex(int index);
  CPoint GetPos() const { return {x, y}; }

  void Read(const uint8_t* bytes);  // kSize bytes
  void Write(uint8_t* bytes) const;
};

// An outline vertex (also a vertex of a design's board outline): 12 bytes little-endian as
// stored. Bytes 2-3 and bits 9-15 of the word are kept as read.
struct CLineRec {
  static constexpr size_t kSize = 12;
  static constexpr int kMaxPen = 15;    // the word holds pens in 4 bits
  static constexpr int kMaxLayer = 30;  // layers 0..30 exist; the 5 bits could say 31

  uint16_t word = 0;      // bits 0-3 pen (0 = move to), bits 4-8 layer, bits 9-15 reserved
  uint16_t reserved = 0;  // bytes 2-3
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const CLineRec&, const CLineRec&) = default;

  int GetPen() const { return word & 0xF; }
  int GetLayer() const { return (word >> 4) & 0x1F; }
  // Refused (false, unchanged) for a pen outside 0..15 or a layer outside 0..30, which the
  // word cannot hold or which does not exist; other bits are kept.
  bool SetPen(int pen);
  bool SetLayer(int layer);
  CPoint GetPoint() const { return {x, y}; }

  void Read(const uint8_t* bytes);  // kSize bytes
  void Write(uint8_t* bytes) const;
};

// Value arrays of records as archives hold them: a count, then the raw records. Reading refuses a
// count larger than the data left (ArchiveError).
void WritePadRecArray(Archive& ar, const std::vector<CShapePadRec>& recs);
std::vector<CShapePadRec> ReadPadRecArray(Archive& ar);
void WriteLineRecArray(Archive& ar, const std::vector<CLineRec>& recs);
std::vector<CLineRec> ReadLineRecArray(Archive& ar);

// Every change of a shape's name, however made, moves this count on: the groups' look-ups by name
// (CShapeLib::FindShape) keep an index that is good only while it stands still.
uint64_t ShapeNamesChanged();
void NoteShapeNameChanged();

class CShape : public ArchiveObject {
 public:
  CShape() = default;
  explicit CShape(const std::string& name) : m_name{name} {}
  CShape(const CShape&) = default;
  CShape& operator=(const CShape&) = default;

  // The stored class (registered once in the global registry on first use).
  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // After reading, and after writing once the bytes are out, trailing moves are dropped.
  void Serialize(Archive& ar) override;

  const std::string& GetName() const { return m_name.text; }
  void SetName(const std::string& name) { m_name.Set(name); }
  // Kept by the library (CShapeLib::UpdateShapeRect).
  const CRect& GetBounds() const { return m_bounds; }
  void SetBounds(const CRect& r) { m_bounds = r; }

  // --- Pins; pin i is pin number i + 1 to the user. Indexes must lie in the array. ---
  int GetPinCount() const { return static_cast<int>(m_pins.size()); }
  const std::vector<CShapePadRec>& GetPins() const { return m_pins; }
  std::vector<CShapePadRec>& GetPins() { return m_pins; }
  int GetPadStackIndex(int i) const { return Pin(i).GetPadStackIndex(); }
  // Bits 0-8 replaced, 9-15 kept. An index outside 0..511 shows a message and changes nothing.
  bool SetPadStackIndex(int i, int index);
  CPoint GetPadPos(int i) const { return Pin(i).GetPos(); }
  int GetPadAngle(int i) const { return Pin(i).angle; }
  void SetPadAngle(int i, int angle) { Pin(i).angle = angle; }
  // Writes x, y, the whole word and the angle.
  void SetPad(int i, int x, int y, uint16_t word, int angle);
  // Appends a pin; an index outside 0..511 shows a message and appends nothing (false).
  bool AddPad(int x, int y, int padStackIndex, int angle);

  // --- Outline records in drawing order. Indexes must lie in the array. ---
  int GetLineCount() const { return static_cast<int>(m_outline.size()); }
  const std::vector<CLineRec>& GetOutline() const { return m_outline; }
  std::vector<CLineRec>& GetOutline() { return m_outline; }
  int GetLinePen(int i) const { return Line(i).GetPen(); }
  int GetLineLayer(int i) const { return Line(i).GetLayer(); }
  CPoint GetLinePoint(int i) const { return Line(i).GetPoint(); }
  // A pen outside 0..15 or a layer outside 0..30 shows a message and changes nothing.
  bool SetLinePen(int i, int pen);
  bool SetLineLayer(int i, int layer);
  void SetLinePoint(int i, int x, int y);
  // Writes x, y and the whole word.
  void SetLine(int i, int x, int y, uint16_t word);
  // Drops pen-0 records from the end, so the outline never ends in a move.
  void RemoveTrailingMoves();

  // Adds the delta to every pin position and outline point (clamped to the int range).
  void Move(int64_t dx, int64_t dy);
  // Turns every pin position and outline point about (0, 0); pin angles stay.
  void Rotate(int angle);

 private:
  const CShapePadRec& Pin(int i) const;
  CShapePadRec& Pin(int i);
  const CLineRec& Line(int i) const;
  CLineRec& Line(int i);

  // The name, counted as changed only when its text changes, however it is given: a shape given another's
  // contents by assignment takes its name too.
  struct Name {
    std::string text;
    Name() = default;
    explicit Name(const std::string& t) : text(t) {}
    Name(const Name&) = default;
    void Set(const std::string& to) {
      if (to == text) return;
      text = to;
      NoteShapeNameChanged();
    }
    Name& operator=(const Name& other) {
      Set(other.text);
      return *this;
    }
  };

  Name m_name;
  CRect m_bounds;
  std::vector<CShapePadRec> m_pins;
  std::vector<CLineRec> m_outline;
};
