/*
 * Loads the stroke font file into records, builds the table that maps each character code to its
 * run of records, and measures text with that table. LoadFont gets parsed records from
 * ReadFontFile, copies them into the font and then runs BuildCharTable; GetTextExtent and the
 * drawing code depend on that table. Parsed files are shared between loads through a map keyed by
 * path and guarded by one mutex.
 */
#include "model/KyraxFont.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/DataFile.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

const ArchiveClass& CKyraxFont::Class() {
  static const ArchiveClass cls{"CKyraxFont", 0, [] { return std::make_unique<CKyraxFont>(); }};
  return cls;
}

namespace {
// Every design loads the font when it is made and opened: the file is read and parsed again only when it is another
// file or was changed (size or time) since.
struct ParsedFont {
  std::filesystem::file_time_type time;
  std::uintmax_t size = 0;
  std::array<GlyphRecord, CKyraxFont::kRecordCount + 1> records{};
  int maxX = 0;
};
std::mutex g_parsedLock;
std::map<std::string, std::shared_ptr<const ParsedFont>, std::less<>> g_parsed;

// Returns the cached parse when the path, write time and size all match; otherwise it reads and
// parses the file. When the time or size cannot be read, the file is still parsed but not cached.
// The lock is held only around the map, so two loads of one changed file may both parse it, and
// the later store wins.
std::shared_ptr<const ParsedFont> ReadFontFile(const std::string& path) {
  std::error_code ec;
  // A folder opens as a stream on this system but is no font.
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  const auto time = std::filesystem::last_write_time(path, ec);
  const bool known = !ec;
  const auto size = known ? std::filesystem::file_size(path, ec) : 0;
  if (known && !ec) {
    const std::lock_guard lock(g_parsedLock);
    const auto it = g_parsed.find(path);
    if (it != g_parsed.end() && it->second->time == time && it->second->size == size) return it->second;
  }
  InputFile in(path);
  if (!in.is_open()) return nullptr;
  std::vector<unsigned char> buf(CKyraxFont::kFileBytes, 0);
  in.read(reinterpret_cast<char*>(buf.data()), CKyraxFont::kFileBytes);
  auto parsed = std::make_shared<ParsedFont>();
  parsed->time = time;
  parsed->size = size;
  // File record k - 1 fills slot k, so slot 0 stays the empty record. Bytes 3k-3..3k-1 become x *
  // 3, y * 3 and flags, so x and y range over 0..765.
  for (int k = 1; k <= CKyraxFont::kRecordCount; ++k) {
    const size_t at = static_cast<size_t>(k - 1) * 3;
    GlyphRecord& r = parsed->records[static_cast<size_t>(k)];
    r.x = static_cast<int16_t>(buf[at] * 3);
    r.y = static_cast<int16_t>(buf[at + 1] * 3);
    r.flags = buf[at + 2];
    parsed->maxX = std::max<int>(parsed->maxX, r.x);
  }
  if (known && !ec) {
    const std::lock_guard lock(g_parsedLock);
    g_parsed[path] = parsed;
  }
  return parsed;
}
}  // namespace

bool CKyraxFont::LoadFont(const std::string& path) {
  // The tables are cleared first, so a failed load leaves every glyph empty.
  m_first.fill(0);
  m_end.fill(0);
  const std::shared_ptr<const ParsedFont> parsed = ReadFontFile(path);
  if (!parsed) {
    m_nCellHeight = 0;
    m_strFilePath.clear();
    Shell::Get().MessageBox(LoadResString(kIdsFontNotFound), LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  m_strFilePath = path;
  // The records are copied, so the shared parse stays unchanged for other fonts.
  m_records = parsed->records;
  m_nMaxX = parsed->maxX;
  m_nCellHeight = kCellHeight;
  BuildCharTable();
  return true;
}

// Each change of bit 7 ends glyph c at record j and starts glyph c + 1 there. Example: bits 0, 0,
// 1, 1, 0 on records 1..5 give code 0 records 0..2, code 1 records 3..4, and code 2 from record 5.
// The glyph still open after record 4000 gets no end here; after LoadFont that end is 0, so it
// draws nothing and advances 0.
void CKyraxFont::BuildCharTable() {
  m_first[0] = 0;
  m_end[0] = 0;
  int c = 0;
  int previous = 0;  // the parity of the empty record 0
  for (int j = 1; j <= kRecordCount; ++j) {
    const int parity = m_records[static_cast<size_t>(j)].flags & 0x80;
    if (parity != previous) {
      // Closes the running glyph and opens the next; past code 255 the last glyph restarts empty.
      m_end[static_cast<size_t>(c)] = static_cast<int16_t>(j);
      if (c < 255) ++c;
      m_first[static_cast<size_t>(c)] = static_cast<int16_t>(j);
    }
    previous = parity;
  }
}

void CKyraxFont::GetTextExtent(std::string_view text, int height, CRect& rect) const {
  rect = CRect();
  if (m_nCellHeight < 10) return;
  // Integer scale: height 100000 gives 100000 / 48 = 2083, and any height under 48 gives 0 and an
  // empty rectangle.
  const int64_t s = height / m_nCellHeight;
  int64_t right = 0;
  int64_t bottom = 0;
  int64_t advance = 0;
  // Each glyph widens right to its farthest record and pushes the next glyph along by its advance.
  // The sums stay 64-bit and are clamped to int32 at the end.
  for (char ch : Cp1252ToOem437(text)) {
    const unsigned char c = static_cast<unsigned char>(ch);
    for (int j = m_first[c]; j < m_end[c]; ++j) {
      const GlyphRecord& r = m_records[static_cast<size_t>(j)];
      right = std::max(right, advance + r.x * s);
      bottom = std::max(bottom, r.y * s);
    }
    advance += GetAdvance(c) * s;
  }
  rect.right = ClampToInt32(right);
  rect.bottom = ClampToInt32(bottom);
}

std::string DefaultFontPath() { return FindDataFile(CKyraxFont::kFileName); }
