#pragma once
// The stroke font every board text is drawn with: 4000 stroke records read from "Kyraxpf1.dat"
// and, for each OEM 437 character code, the run of records that is its glyph.
//
// File: 12000 bytes, 4000 records (x, y, flags), no header. x and y are multiplied by 3 on loading
// (y grows downward); flags bit 0 draws a line to the point, else the pen moves there; bit 7
// alternates from one glyph to the next, and the n-th run of equal bit 7 is the glyph of code n.
// The x of a glyph's last record is the distance to the start of the next character.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Archive.h"
#include "platform/Types.h"

// One stroke point of a glyph in font units.
struct GlyphRecord {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t flags = 0;  // bit 0: draw a line to the point; bit 7: glyph parity
};

class CKyraxFont : public ArchiveObject {
 public:
  static constexpr int kRecordCount = 4000;
  static constexpr int kFileBytes = 3 * kRecordCount;
  // Every glyph is designed on a cell this high: a text of height h is drawn at scale h / 48.
  static constexpr int kCellHeight = 48;
  static constexpr const char* kFileName = "Kyraxpf1.dat";

  CKyraxFont() = default;

  static const ArchiveClass& Class();
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  // The font is never stored in a design.
  void Serialize(Archive&) override {}

  // Reads the font file. A file that cannot be opened shows "Font not found" and leaves the font
  // empty (cell height 0, nothing drawn); a shorter file leaves zero records at its end, bytes
  // after the 12000th are not read.
  bool LoadFont(const std::string& path);
  // Rebuilds the glyph table from the records' bit 7.
  void BuildCharTable();
  // The rectangle (0, 0, right, bottom) that the text (Windows-1252) takes at that height,
  // unrotated and unmirrored; all zero without a font.
  void GetTextExtent(std::string_view text, int height, CRect& rect) const;

  // 48 once a font is loaded, 0 without one; texts draw nothing while it is below 10.
  int GetCellHeight() const { return m_nCellHeight; }
  int GetMaxX() const { return m_nMaxX; }
  const std::string& GetFilePath() const { return m_strFilePath; }
  // Records 0..kRecordCount; record 0 is the empty record in front of the file's records.
  const GlyphRecord& GetRecord(int j) const { return m_records[static_cast<size_t>(j)]; }
  // The glyph of code c is the records from GetFirst(c) up to, not including, GetEnd(c).
  int GetFirst(unsigned char c) const { return m_first[c]; }
  int GetEnd(unsigned char c) const { return m_end[c]; }
  // The x of the glyph's last record: how far the next character starts; 0 when the glyph has no
  // end.
  int GetAdvance(unsigned char c) const { return m_end[c] > 0 ? m_records[static_cast<size_t>(m_end[c] - 1)].x : 0; }

 private:
  std::string m_strFilePath;
  int32_t m_nMaxX = 0;
  int32_t m_nCellHeight = 0;
  std::array<GlyphRecord, kRecordCount + 1> m_records{};
  std::array<int16_t, 256> m_first{};
  std::array<int16_t, 256> m_end{};
};

// Where the font file is: the first of these folders that holds "Kyraxpf1.dat": the one named by
// the environment variable KYRAX_DATA_DIR, <program folder>/../share/kyrax, <program folder>/data
// and the source tree's data folder. When none has it, the path in the first of them, so that
// loading reports the missing font.
std::string DefaultFontPath();
