#include "model/KyraxFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/FontFixture.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace kyrax_font_test {

using fontfixture::FontBytes;
using fontfixture::GlyphL;
using fontfixture::Rec;
using fontfixture::WriteFile;

class KyraxFontTest : public ::testing::Test {
 protected:
  ScriptedShell shell;
  ShellScope scope{shell};
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the committed font file ----

TEST_F(KyraxFontTest, CommittedFileHoldsAllGlyphRunsInOrder) {
  const std::string path = fontfixture::CommittedFontPath();
  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 12000u);
  // Bits 1..6 of the flags are unused.
  for (size_t k = 0; k < 4000; ++k) ASSERT_EQ(bytes[3 * k + 2] & 0x7E, 0) << "record " << k;

  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(path));
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(font.GetCellHeight(), 48);
  EXPECT_EQ(font.GetFilePath(), path);

  // Code 0 is the empty record alone; 254 glyphs follow back to back, each of its own parity.
  EXPECT_EQ(font.GetFirst(0), 0);
  EXPECT_EQ(font.GetEnd(0), 1);
  for (int c = 1; c < 255; ++c) {
    const unsigned char uc = static_cast<unsigned char>(c);
    ASSERT_EQ(font.GetFirst(uc), font.GetEnd(static_cast<unsigned char>(c - 1))) << c;
    ASSERT_GT(font.GetEnd(uc), font.GetFirst(uc)) << c;
    for (int j = font.GetFirst(uc); j < font.GetEnd(uc); ++j)
      ASSERT_EQ(font.GetRecord(j).flags & 0x80, (c % 2) ? 0x80 : 0) << c;
    // A glyph starts with a move, so no line joins it to the character before, and ends with the
    // move to its advance on the baseline.
    EXPECT_EQ(font.GetRecord(font.GetFirst(uc)).flags & 1, 0) << c;
    const GlyphRecord& last = font.GetRecord(font.GetEnd(uc) - 1);
    EXPECT_EQ(last.flags & 1, 0) << c;
    EXPECT_EQ(last.y, 48) << c;
  }
  // The run of code 255 (no-break space) is one record of parity 1; the padding after it closes
  // it, and since the table restarts glyph 255 at every later change, it draws nothing but still
  // advances by its record's x, as far as a space.
  EXPECT_EQ(font.GetRecord(font.GetEnd(254)).flags, 0x80);
  EXPECT_EQ(font.GetFirst(255), font.GetEnd(254) + 1);
  EXPECT_EQ(font.GetEnd(255), font.GetFirst(255));
  EXPECT_EQ(font.GetAdvance(255), font.GetAdvance(' '));
  for (int j = font.GetEnd(255); j <= 4000; ++j) ASSERT_EQ(font.GetRecord(j).flags & 0x80, 0) << j;
}

TEST_F(KyraxFontTest, EveryPrintableWindows1252CharacterHasAGlyph) {
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(fontfixture::CommittedFontPath()));
  EXPECT_GT(font.GetAdvance(' '), 0);
  for (int b = 0x21; b <= 0xFF; ++b) {
    if (b == 0x7F || b == 0xA0) continue;  // delete, no-break space
    const unsigned char c = Cp1252ToOem437Char(static_cast<unsigned char>(b));
    bool draws = false;
    for (int j = font.GetFirst(c); j < font.GetEnd(c); ++j) draws = draws || (font.GetRecord(j).flags & 1) != 0;
    EXPECT_TRUE(draws) << "Windows-1252 " << b << " -> OEM " << int{c};
    EXPECT_GT(font.GetAdvance(c), 0) << b;
  }
}

TEST_F(KyraxFontTest, CommittedFontCapitalsAreAsHighAsTheText) {
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(fontfixture::CommittedFontPath()));
  const int s = 100000 / 48;  // 1 mm
  CRect r;
  font.GetTextExtent("HEX", 100000, r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 48 * s);
  EXPECT_EQ(r.right, (font.GetAdvance('H') + font.GetAdvance('E') + font.GetAdvance('X')) * s);
  // Descenders hang below the cell; accents of capitals stay inside it.
  font.GetTextExtent("gjpqy", 100000, r);
  EXPECT_GT(r.bottom, 48 * s);
  font.GetTextExtent("\xC4\xC5\xC9\xD6\xDC\xD1", 100000, r);  // ÄÅÉÖÜÑ
  EXPECT_EQ(r.bottom, 48 * s);
}

// ---- loading ----

TEST_F(KyraxFontTest, MissingFileShowsMessageAndLeavesTheFontEmpty) {
  const std::string folder = fontfixture::OutPath("a-folder");
  std::filesystem::create_directories(folder);
  const std::string cases[] = {fontfixture::OutPath("no-such-font.dat"), folder};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    shell.messages.clear();
    CKyraxFont font;
    ASSERT_TRUE(font.LoadFont(fontfixture::CommittedFontPath()));
    EXPECT_FALSE(font.LoadFont(path));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Font not found");
    EXPECT_EQ(font.GetCellHeight(), 0);
    EXPECT_EQ(font.GetFilePath(), "");
    for (int c = 0; c < 256; ++c) EXPECT_EQ(font.GetEnd(static_cast<unsigned char>(c)), 0);
    CRect r(1, 2, 3, 4);
    font.GetTextExtent("ABC", 100000, r);
    EXPECT_EQ(r, CRect(0, 0, 0, 0));
  }
}

TEST_F(KyraxFontTest, ShortFileEndsInZeroRecords) {
  // Padding of parity 1 after code 2; cutting the last record makes record 4000 a zero record,
  // whose parity change closes the padding run there.
  std::vector<uint8_t> bytes = FontBytes({{2, GlyphL()}}, 2);
  bytes.resize(11997);
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(WriteFile("short.dat", bytes)));
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(font.GetCellHeight(), 48);
  const GlyphRecord& last = font.GetRecord(4000);
  EXPECT_EQ(last.x, 0);
  EXPECT_EQ(last.y, 0);
  EXPECT_EQ(last.flags, 0);
  EXPECT_EQ(font.GetRecord(3999).flags, 0x80);
  EXPECT_EQ(font.GetEnd(3), 4000);
  EXPECT_EQ(font.GetFirst(4), 4000);
  EXPECT_EQ(font.GetEnd(4), 0);
}

TEST_F(KyraxFontTest, BytesAfterTheRecordsAreNotRead) {
  const std::vector<uint8_t> exact = FontBytes({{2, GlyphL()}}, 2);
  std::vector<uint8_t> longer = exact;
  for (int i = 0; i < 30; ++i) longer.push_back(static_cast<uint8_t>(i % 2 ? 0x80 : 0x05));
  CKyraxFont a, b;
  ASSERT_TRUE(a.LoadFont(WriteFile("exact.dat", exact)));
  ASSERT_TRUE(b.LoadFont(WriteFile("longer.dat", longer)));
  for (int c = 0; c < 256; ++c) {
    const unsigned char uc = static_cast<unsigned char>(c);
    EXPECT_EQ(a.GetFirst(uc), b.GetFirst(uc));
    EXPECT_EQ(a.GetEnd(uc), b.GetEnd(uc));
  }
  EXPECT_EQ(b.GetRecord(4000).flags, 0x80);
  EXPECT_EQ(b.GetMaxX(), 30);  // the L's advance, 10 x 3
}

TEST_F(KyraxFontTest, EmptyFileLoadsWithoutGlyphs) {
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(WriteFile("empty.dat", {})));
  EXPECT_EQ(font.GetCellHeight(), 48);
  // One run of zero records that never closes: nothing to draw or measure.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(font.GetEnd(static_cast<unsigned char>(c)), 0);
  CRect r;
  font.GetTextExtent("ABC", 100000, r);
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
}

// ---- the glyph table ----

struct RunCase {
  const char* name;
  std::vector<int> runLengths;  // records of parity 0, 1, 0, ... from record 1; zeros after
  int code;
  int first;
  int end;
};

TEST_F(KyraxFontTest, GlyphTableFollowsTheParityRuns) {
  std::vector<int> alternating(300, 1);
  const RunCase cases[] = {
      // Glyph 0 is the empty record and the records before the first parity change.
      {"glyph 0", {10, 15}, 0, 0, 11},
      {"closed by the zeros after it", {10, 15}, 1, 11, 26},
      {"the zero run at the end never closes", {10, 15}, 2, 26, 0},
      {"never closed", {10, 3990}, 1, 11, 0},
      {"no records of parity 0 first", {0, 5}, 0, 0, 1},
      {"second code", {0, 5}, 1, 1, 6},
      // Past code 255 every change restarts glyph 255 empty, at the last change.
      {"code 254", alternating, 254, 255, 256},
      {"code 255 restarted", alternating, 255, 301, 301},
  };
  for (const RunCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<uint8_t> bytes;
    uint8_t parity = 0;
    for (int n : tc.runLengths) {
      for (int i = 0; i < n; ++i) {
        bytes.push_back(static_cast<uint8_t>(bytes.size() / 3 % 7));
        bytes.push_back(1);
        bytes.push_back(static_cast<uint8_t>(parity | 1));
      }
      parity ^= 0x80;
    }
    bytes.resize(12000, 0);
    CKyraxFont font;
    ASSERT_TRUE(font.LoadFont(WriteFile("runs.dat", bytes)));
    const unsigned char c = static_cast<unsigned char>(tc.code);
    EXPECT_EQ(font.GetFirst(c), tc.first);
    EXPECT_EQ(font.GetEnd(c), tc.end);
  }
}

// ---- measuring ----

TEST_F(KyraxFontTest, ExtentCoversTheGlyphsAtTheirAdvances) {
  // B reaches further right than its own advance and lower than A.
  const std::vector<Rec> b = {{0, 0, false}, {12, 20, true}, {5, 16, false}};
  const std::vector<Rec> eAcuteOem = {{0, 0, false}, {30, 30, true}, {31, 0, false}};
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(WriteFile("ab.dat", FontBytes({{'A', GlyphL()}, {'B', b}, {130, eAcuteOem}}, 131))));

  struct Case {
    std::string text;
    int height;
    CRect rect;
  };
  const Case cases[] = {
      // s = 96 / 48 = 2. A advances 30 x 2; B's far point is 36 x 2 beyond that.
      {"AB", 96, CRect(0, 0, 60 + 72, 120)},
      {"A", 96, CRect(0, 0, 60, 96)},
      {"BA", 96, CRect(0, 0, 30 + 60, 120)},
      {"AB", 100, CRect(0, 0, 132, 120)},  // 100 / 48 is 2 as well
      {"AB", 47, CRect(0, 0, 0, 0)},       // scale 0
      {"", 96, CRect(0, 0, 0, 0)},
      // e-acute (Windows-1252 233) measures the glyph of OEM 130.
      {"\xE9", 48, CRect(0, 0, 93, 90)},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text + " at " + std::to_string(tc.height));
    CRect r(9, 9, 9, 9);
    font.GetTextExtent(tc.text, tc.height, r);
    EXPECT_EQ(r, tc.rect);
  }
}

TEST_F(KyraxFontTest, ExtentOfHugeTextsSaturates) {
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(WriteFile("big.dat", FontBytes({{'A', GlyphL()}}, 'A'))));
  CRect r;
  font.GetTextExtent(std::string(50, 'A'), INT32_MAX, r);
  EXPECT_EQ(r.right, INT32_MAX);
  EXPECT_EQ(r.bottom, 48 * (INT32_MAX / 48));
}

TEST(KyraxFontUnloadedTest, NewFontMeasuresNothing) {
  CKyraxFont font;
  EXPECT_EQ(font.GetCellHeight(), 0);
  CRect r(1, 1, 1, 1);
  font.GetTextExtent("A", 100000, r);
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
}

// ---- where the file is looked for ----

class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultFontPathTest, DataFolderVariableComesFirst) {
  const std::filesystem::path dir = std::filesystem::path(fontfixture::OutPath("datadir"));
  std::filesystem::create_directories(dir);
  const std::string mine = (dir / "Kyraxpf1.dat").string();
  WriteFile("datadir/Kyraxpf1.dat", FontBytes({}, 1));
  EnvScope env("KYRAX_DATA_DIR", dir.string());
  EXPECT_EQ(DefaultFontPath(), mine);
}

TEST(DefaultFontPathTest, FallsBackToTheSourceDataFolder) {
  const std::filesystem::path dir = std::filesystem::path(fontfixture::OutPath("empty-datadir"));
  std::filesystem::create_directories(dir);
  EnvScope env("KYRAX_DATA_DIR", dir.string());
  const std::string path = DefaultFontPath();
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::equivalent(path, fontfixture::CommittedFontPath())) << path;
}

}  // namespace kyrax_font_test
