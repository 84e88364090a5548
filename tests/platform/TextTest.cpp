/*
 * Tests the text helpers: number formatting and parsing that ignore the locale, Windows-1252 case
 * mapping and comparison, conversions between Windows-1252, UTF-8 and code page 437, trimming, a
 * guess at text versus binary bytes, stable FNV-1a hashes, and skipping a byte order mark. The
 * GermanLocale fixture switches the process to a decimal-comma locale so the number tests can show
 * the helpers are unaffected, and it skips when that locale is not installed. IsUtf8 and Encode
 * are a strict UTF-8 checker and encoder kept apart from the code under test. They let
 * MakeUpperUtf8 be checked over every code point.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace text_test {

// Builds a string from byte values, so bytes above 0x7F can be written as numbers. Each int is
// cast to char.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Switches the process to a German locale (decimal comma) for one test and back afterwards.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    previous_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup)";
  }
  // Puts the saved locale back, so later tests run under the locale they started with.
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

TEST_F(GermanLocale, NumberTextsIgnoreTheProcessLocale) {
  char plain[32];
  std::snprintf(plain, sizeof plain, "%2.3f", 0.25);
  ASSERT_STREQ(plain, "0,250") << "the German locale is not in effect, the test would prove nothing";

  EXPECT_EQ(StrFormat("%2.3f", 0.25), "0.250");
  EXPECT_EQ(StrFormat("%g|%e", 1.5, 2.0), "1.5|2.000000e+00");
  EXPECT_EQ(AtoF("0.25"), 0.25);
  // AtoF stops at the comma, so "1,5" reads as 1. ParseDouble needs the whole text to be a number,
  // so it refuses "1,5".
  EXPECT_EQ(AtoF("1,5"), 1.0);
  EXPECT_EQ(ParseDouble(" 1.5 "), 1.5);
  EXPECT_EQ(ParseDouble("1,5"), std::nullopt);

  // The process locale is left as it was.
  EXPECT_STREQ(localeconv()->decimal_point, ",");
}

// A per-thread locale set with uselocale must still be in effect after StrFormat, and StrFormat
// must still print a point.
TEST_F(GermanLocale, ThreadLocaleIsRestoredAfterFormatting) {
  const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(german, static_cast<locale_t>(nullptr));
  // before holds the thread's previous locale. It is put back at the end, before german is freed.
  const locale_t before = uselocale(german);
  EXPECT_EQ(StrFormat("%.1f", 2.5), "2.5");
  // uselocale with a null locale only queries, so this reads the thread locale without changing
  // it.
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), german);
  uselocale(before);
  freelocale(german);
}

TEST(StrFormat, LongOutputIsComplete) {
  const std::string word(1000, 'x');
  // The result must be complete: "<", 1000 x's, ">" and "7", 1003 characters.
  const std::string s = StrFormat("<%s>%d", word.c_str(), 7);
  EXPECT_EQ(s, "<" + word + ">7");
}

// Leading whitespace and a sign are allowed. An exponent counts only with digits after it, so
// "1e+" gives 1. inf, nan, hex and a lone point give 0, and values out of range clamp to plus or
// minus DBL_MAX.
TEST(AtoF, TakesTheLongestDecimalPrefix) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.25", 0.25},      {"  -1.5e2xyz", -150.0}, {"\t\n+.5", 0.5}, {"5.", 5.0},       {"1e", 1.0},
      {"1e+", 1.0},        {"2E-1", 0.2},           {"12.7 mil", 12.7}, {"1,5", 1.0},    {"abc", 0.0},
      {"", 0.0},           {"- 1", 0.0},            {".", 0.0},        {"inf", 0.0},     {"-infinity", 0.0},
      {"nan", 0.0},        {"0x1A", 0.0},           {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(AtoF(c.text), c.value) << '"' << c.text << '"';
}

// Digits stop at the first non-digit, and values beyond int32 saturate. Leading zeros do not count
// toward the range, so the long "-000…12" still gives -12.
TEST(AtoI, TakesTheLongestPrefixAndSaturates) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"42", 42},
      {"  -17abc", -17},
      {"+8", 8},
      {"12.7", 12},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
      {"-00000000000000000000012", -12},
      {"x1", 0},
      {"", 0},
      {"-", 0},
      {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AtoI(c.text), c.value) << '"' << c.text << '"';
}

// Whitespace around the number is allowed. Any other text left over, a value that would overflow
// to infinity, or nan and inf give nullopt.
TEST(ParseDouble, WholeTextMustBeAFiniteNumber) {
  const struct {
    const char* text;
    double value;
  } good[] = {{" 1.5 ", 1.5}, {"-2e3", -2000.0}, {"\t7\r\n", 7.0}, {".5", 0.5}, {"+3.", 3.0}};
  for (const auto& c : good) EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';

  for (const char* bad : {"1e999", "-1e999", "nan", "inf", "12abc", "", "   ", "1,5", "0x10", "1 2", "+", "-", "."})
    EXPECT_EQ(ParseDouble(bad), std::nullopt) << '"' << bad << '"';
}

// As with ParseDouble the whole text must parse, and it must also fit in int32, so a decimal point
// or exponent fails.
TEST(ParseInt, WholeTextMustBeAnInt32) {
  const struct {
    const char* text;
    int32_t value;
  } good[] = {{" 42 ", 42}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}, {"+7", 7}, {"007", 7}};
  for (const auto& c : good) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';

  for (const char* bad : {"2147483648", "-2147483649", "99999999999999999999", "1.0", "", "12abc", "1e3", "- 1"})
    EXPECT_EQ(ParseInt(bad), std::nullopt) << '"' << bad << '"';
}

// Each pair must map both ways, including pairs in the 0x80–0xFF half. The second list holds bytes
// that neither mapping changes.
TEST(Case1252, LetterPairs) {
  const struct {
    int upper, lower;
  } pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E},
               {0x9F, 0xFF}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE}};
  for (const auto& p : pairs) {
    EXPECT_EQ(CharLower1252(static_cast<char>(p.upper)), static_cast<char>(p.lower)) << p.upper;
    EXPECT_EQ(CharUpper1252(static_cast<char>(p.lower)), static_cast<char>(p.upper)) << p.lower;
  }
  for (int c : {0xD7, 0xF7, 0xDF, 0xB5, 0xAA, 0xBA, int{'1'}, int{'_'}, 0x80, 0x00}) {
    EXPECT_EQ(CharUpper1252(static_cast<char>(c)), static_cast<char>(c)) << c;
    EXPECT_EQ(CharLower1252(static_cast<char>(c)), static_cast<char>(c)) << c;
  }
}

// Over all 256 bytes, each mapping changes 60: the 26 ASCII letters plus 34 in the upper half.
TEST(Case1252, ExactlyTheSixtyLetterPairsChange) {
  int upperChanged = 0, lowerChanged = 0;
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    upperChanged += CharUpper1252(c) != c;
    lowerChanged += CharLower1252(c) != c;
    // Each case mapping undoes the other.
    EXPECT_EQ(CharLower1252(CharUpper1252(c)), CharLower1252(c)) << i;
    // Upper-casing a lower-cased byte must give the same as upper-casing the byte itself.
    EXPECT_EQ(CharUpper1252(CharLower1252(c)), CharUpper1252(c)) << i;
  }
  EXPECT_EQ(upperChanged, 60);
  EXPECT_EQ(lowerChanged, 60);
  // 0xDF has no partner, so MakeUpper1252 leaves it while the letters around it change.
  EXPECT_EQ(MakeUpper1252(Bytes({'s', 't', 'r', 'a', 0xDF, 'e', 0xE9})), Bytes({'S', 'T', 'R', 'A', 0xDF, 'E', 0xC9}));
  EXPECT_EQ(MakeLower1252(Bytes({'A', 0x8A, 0x9F, '-'})), Bytes({'a', 0x9A, 0xFF, '-'}));
}

// Both sides are lower-cased and compared as unsigned bytes. The 0xE9 and '_' cases show why
// signed bytes or upper-casing would order them differently.
TEST(CompareNoCase1252, ComparesLowerCasedBytesUnsigned) {
  const struct {
    std::string a, b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {Bytes({0xC9, 'C', 'O', 'L', 'E'}), Bytes({0xE9, 'c', 'o', 'l', 'e'}), 0},
      {"a", "b", -1},
      {"ab", "a", 1},
      {"", "", 0},
      {"", "a", -1},
      {Bytes({0xE9}), "z", 1},  // unsigned: accented letters sort after ASCII
      {"_", "a", -1},           // lower-cased: '_' (0x5F) before 'a'; upper-casing would say after 'A'
      {Bytes({'S', 't', 'r', 'a', 0xDF, 'e'}), "STRASSE", 1},
  };
  for (const auto& c : cases) {
    const int r = CompareNoCase1252(c.a, c.b);
    // Only the sign is compared: (r > 0) - (r < 0) turns any result into -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

// Every byte must survive the trip to UTF-8 and back, both in one string and one at a time with an
// explicit replacement character.
TEST(CodePage, EveryByteSurvivesUtf8AndBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  for (int i = 0; i < 256; ++i) {
    const std::string one(1, static_cast<char>(i));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one), '#'), one) << i;
  }
}

// Cp1252ToCodePoint and CodePointToCp1252 must undo each other for every byte. The undefined bytes
// map to their own C1 code points.
TEST(CodePage, CodePointsOfEveryByteLeadBack) {
  for (int i = 0; i < 256; ++i) {
    const char32_t u = Cp1252ToCodePoint(static_cast<unsigned char>(i));
    EXPECT_EQ(CodePointToCp1252(u), i) << i;
  }
  EXPECT_EQ(Cp1252ToCodePoint(0x80), U'\u20AC');
  EXPECT_EQ(Cp1252ToCodePoint(0x9D), char32_t{0x9D});  // undefined: its own C1 control
  EXPECT_EQ(CodePointToCp1252(0x80), -1);              // the euro took that place
  EXPECT_EQ(CodePointToCp1252(0x4E2D), -1);
}

TEST(CodePage, Cp1252ToUtf8SpotChecks) {
  const struct {
    int byte;
    const char* utf8;
  } cases[] = {
      {'A', "A"},          {0x80, "\u20AC"}, {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},  {0x9D, "\xC2\x9D"}, {0x85, "\u2026"}, {0x8A, "\u0160"},    {0x92, "\u2019"},
      {0x96, "\u2013"},    {0x99, "\u2122"}, {0x9F, "\u0178"},   {0xA0, "\u00A0"},   {0xE9, "\u00E9"},
      {0xFF, "\u00FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << c.byte;
}

// Each byte of a malformed sequence becomes one replacement: an overlong two-byte form gives two,
// a surrogate three, and a value past U+10FFFF four. An embedded NUL goes through as it is.
TEST(CodePage, Utf8ToCp1252ReplacesWhatItCannotKeep) {
  const struct {
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"Caf\u00E9 \u20AC5", Bytes({'C', 'a', 'f', 0xE9, ' ', 0x80, '5'})},
      {"\u4E2D", "#"},                  // no such letter in the code page
      {"\U0001F600", "#"},              // outside the basic plane
      {"\xC2\x80", "#"},                // U+0080: the code page puts the euro there instead
      {"\xC3", "#"},                    // cut off
      {"a\xFF" "b", "a#b"},             // not UTF-8 at all
      {"\xC0\xAF", "##"},               // overlong '/'
      {"\xED\xA0\x80", "###"},          // surrogate
      {"\xF4\x90\x80\x80", "####"},     // past U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8, '#'), c.cp1252) << c.utf8;
  // Without a replacement argument the replacement is '?'.
  EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
}

// Strict UTF-8 check, written here apart from the decoder under test.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t v, min;
    // The lead byte fixes the sequence length and the smallest value that length may carry. Lead
    // bytes 0x80–0xC1 and 0xF5 and above are refused at once.
    if (b0 < 0x80) {
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = 2, v = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 3, v = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 4, v = b0 & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid.
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      v = (v << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (below min), values past U+10FFFF and UTF-16 surrogates. Example: E0
    // 80 80 decodes to 0, which is below 0x800, so it fails.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Encodes one code point as 1 to 4 UTF-8 bytes without checks, and callers skip the surrogates.
// Example: U+00E9 gives 0xC0|3 = C3 and 0x80|0x29 = A9.
std::string Encode(char32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

TEST(MakeUpperUtf8, EachWindows1252CharacterAsTheBytewiseRuleGivesIt) {
  for (int i = 0; i < 256; ++i) {
    const std::string one(1, static_cast<char>(i));
    // For each of the 256 characters, upper-casing its UTF-8 form must give the UTF-8 form of the
    // bytewise upper case.
    EXPECT_EQ(MakeUpperUtf8(Cp1252ToUtf8(one)), Cp1252ToUtf8(MakeUpper1252(one))) << i;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(MakeUpperUtf8(Cp1252ToUtf8(all)), Cp1252ToUtf8(MakeUpper1252(all)));
}

TEST(MakeUpperUtf8, EveryCodePointStaysOneWellFormedCharacter) {
  // Walks every code point except the surrogates. The loop stops at the first mismatch, so one
  // fault gives one failure rather than a flood of them.
  for (char32_t u = 0; u <= 0x10FFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const std::string in = Encode(u);
    const std::string out = MakeUpperUtf8(in);
    // b is the character's Windows-1252 byte, or -1 when the code page lacks it.
    const int b = CodePointToCp1252(u);
    // Outside the code page nothing changes, whatever case Unicode gives the letter.
    const std::string expected =
        b < 0 ? in : Cp1252ToUtf8(std::string(1, CharUpper1252(static_cast<char>(b))));
    if (out != expected || !IsUtf8(out)) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(u);
      break;
    }
  }
}

TEST(MakeUpperUtf8, NamesOfManyScriptsAndBytesThatAreNoUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"\u677F Gr\u00F6\u00DFe \u00DF \u00DA \U0001F600", "\u677F GR\u00D6\u00DFE \u00DF \u00DA \U0001F600"},
      {"\u00DA", "\u00DA"},                          // C3 9A: the bytewise rule made it C3 8A, "Ê"
      {"\u00FA\u00FF\u0161\u0153\u017E", "\u00DA\u0178\u0160\u0152\u017D"},
      {"\u0101\u03C9\u0436", "\u0101\u03C9\u0436"},  // letters the code page lacks keep their case
      {"\u4E2D\u6587.pcb", "\u4E2D\u6587.PCB"},      // E4 B8 AD: the bytewise rule made the lead byte C4
      {"a\xE9" "b", "A\xE9" "B"},                    // Latin-1, no UTF-8: the byte stays
      {"x\xE6\x9D", "X\xE6\x9D"},                    // cut off
      {"\xC0\xAF" "a", "\xC0\xAF" "A"},              // overlong
      {"\xED\xA0\x80" "a", "\xED\xA0\x80" "A"},      // surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},      // past U+10FFFF
      {std::string("a\0b", 3), std::string("A\0B", 3)},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeUpperUtf8(c.in), c.out) << c.in;
    // Well-formed input must stay well-formed after upper-casing.
    if (IsUtf8(c.in)) {
      EXPECT_TRUE(IsUtf8(MakeUpperUtf8(c.in))) << c.in;
    }
  }
  // The bytewise MakeUpper1252 breaks this UTF-8, which shows IsUtf8 can catch such a fault.
  EXPECT_FALSE(IsUtf8(MakeUpper1252("\u677F \u00DA"))) << "the check would not see the fault";
}

TEST(CodePage, Oem437SpotChecks) {
  const struct {
    int ansi, oem;
  } cases[] = {
      // Characters that code page 437 has.
      {0xE9, 0x82}, {0xFC, 0x81}, {0xC4, 0x8E}, {0xF1, 0xA4}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xDF, 0xE1},
      {0xB5, 0xE6}, {0xB1, 0xF1}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB2, 0xFD}, {0xAC, 0xAA}, {0xBD, 0xAB},
      {0xBC, 0xAC}, {0xA1, 0xAD}, {0xAB, 0xAE}, {0xBB, 0xAF}, {0xBF, 0xA8}, {0xC7, 0x80}, {0xC9, 0x90},
      {0xC5, 0x8F}, {0xE6, 0x91}, {0xD1, 0xA5}, {0xFF, 0x98}, {0xF7, 0xF6}, {0xA0, 0xFF}, {0x83, 0x9F},
      // Best fit.
      {0xC0, 'A'}, {0xC3, 'A'}, {0xD5, 'O'}, {0xCA, 'E'}, {0xDD, 'Y'}, {0xFD, 'y'}, {0x8A, 'S'},
      {0x9A, 's'}, {0x8E, 'Z'}, {0x9E, 'z'}, {0x8C, 'O'}, {0x9C, 'o'}, {0x9F, 'Y'}, {0x91, '\''},
      {0x92, '\''}, {0x93, '"'}, {0x94, '"'}, {0x96, '-'}, {0x97, '-'}, {0x85, '.'}, {0x99, 'T'},
      {0xA9, 'c'}, {0xAE, 'r'}, {0xD7, 'x'}, {0xD8, 'O'}, {0xE3, 'a'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp1252ToOem437Char(static_cast<unsigned char>(c.ansi)), c.oem) << std::hex << c.ansi;
  // Bytes 0 to 127 map to themselves.
  for (int c = 0; c < 128; ++c) EXPECT_EQ(Cp1252ToOem437Char(static_cast<unsigned char>(c)), c);
  // The string form applies the per-byte mapping to each byte in turn.
  EXPECT_EQ(Cp1252ToOem437(Bytes({'C', 'a', 'f', 0xE9, ' ', 0xB1, '5', 0xB0})), Bytes({'C', 'a', 'f', 0x82, ' ', 0xF1, '5', 0xF8}));
}

TEST(Trim, SpacesTabsAndLineEnds) {
  const struct {
    std::string text, left, right, both;
  } cases[] = {
      {"  a b \r\n", "a b \r\n", "  a b", "a b"},
      {"\t\n\r ", "", "", ""},
      {"", "", "", ""},
      {"x", "x", "x", "x"},
      {"\va\f", "\va\f", "\va\f", "\va\f"},  // other control characters are content
  };
  // Only space, tab, CR and LF are trimmed. Each of TrimLeft, TrimRight and Trim is checked
  // against its own expected column.
  for (const auto& c : cases) {
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
    EXPECT_EQ(Trim(c.text), c.both);
  }
}

TEST(LooksLikeText, ReportsAndNotesButNoDesignsOrPictures) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"Board width : 1.000\r\nT1   0.80\r\n", true},
      {"Gr\xF6\xDF" "e \xE4\xF6\xFC\tna\xEFve\f\x1A", true},  // Windows-1252 letters, page end, DOS end mark
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n", true},                 // UTF-8
      {"a \x1B[1m bold \x1B[0m report line of some length\n", true},     // a stray escape sequence
      {std::string("\x00\x00\x00\x00", 4), false},
      {std::string("\x40\x0E\x34\x01\xA5\xA5\xA5\x00", 8), false},  // a design's first bytes
      {"\x89PNG\r\n\x1A\n\x01\x02\x03\x04\x05\x06\x07\x08", false},
  };
  // Empty input counts as text. Form feed, 0x1A, escape and UTF-8 pass, while runs of NUL and the
  // design and PNG headers do not.
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(LooksLikeText(bytes), text);
  }
}

// The hashes name files users keep (backup tags, fitted names, temporary names): their values are those written
// before, FNV-1a's published ones.
TEST(StableHash, ValuesAreThoseOfFnv1a) {
  struct Row {
    const char* bytes;
    uint32_t h32;
    uint64_t h64;
  };
  // Each row gives the expected 32-bit and 64-bit values for one input.
  const Row rows[] = {{"", 0x811c9dc5u, 0xcbf29ce484222325ull},
                      {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
                      {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull}};
  for (const Row& r : rows) {
    EXPECT_EQ(StableHash32(r.bytes), r.h32) << r.bytes;
    EXPECT_EQ(StableHash64(r.bytes), r.h64) << r.bytes;
  }
}

// Fed in pieces, the hash is that of the pieces' bytes in one run, wherever the cuts fall; a word goes in as its 8
// bytes, lowest first. Order counts: the same pieces the other way round give another value.
TEST(StableHash, PiecesFedInTurnGiveTheHashOfTheirBytes) {
  // The input holds a NUL and bytes above 0x7F. Every cut from 0 to its full length, both ends
  // included, is tried.
  const std::string bytes = std::string("plane\0fill", 10) + "\xFF\x80 inputs";
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    StableHasher64 h;
    h.Add(std::string_view(bytes).substr(0, cut));
    h.Add(std::string_view(bytes).substr(cut));
    EXPECT_EQ(h.Value(), StableHash64(bytes)) << "cut at " << cut;
  }
  StableHasher64 empty;
  EXPECT_EQ(empty.Value(), StableHash64(""));

  StableHasher64 words;
  // AddWord feeds eight bytes, lowest first, so 0x0102030405060708 goes in as 08 07 … 01, and 0xFF
  // as FF followed by seven zeros.
  words.AddWord(0x0102030405060708ull);
  words.Add("ab");
  words.AddWord(0xFF);
  EXPECT_EQ(words.Value(), StableHash64(std::string("\x08\x07\x06\x05\x04\x03\x02\x01" "ab" "\xFF\0\0\0\0\0\0\0", 18)));

  // The same two words in the opposite order must hash differently.
  StableHasher64 oneTwo, twoOne;
  oneTwo.AddWord(1);
  oneTwo.AddWord(2);
  twoOne.AddWord(2);
  twoOne.AddWord(1);
  EXPECT_NE(oneTwo.Value(), twoOne.Value());
}

}  // namespace text_test

// SkipByteOrderMark returns true only when the three bytes EF BB BF start the stream. A partial
// mark stays in the stream and is read as text.
TEST(ByteOrderMark, OnlyAWholeMarkAtTheStartIsSkipped) {
  struct Case {
    std::string bytes;
    bool skipped;
    std::string rest;  // what reading then gives
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" "C1 10k\n", true, "C1 10k\n"},
      {"C1 10k\n", false, "C1 10k\n"},
      {"\xEF\xBB" "C1\n", false, "\xEF\xBB" "C1\n"},  // a part of a mark is text
      {"\xEF\xBB\xBF", true, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(SkipByteOrderMark(in), c.skipped) << c.bytes;
    // Clears any eof or fail state SkipByteOrderMark left, so the rest of the stream can be read.
    in.clear();
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.rest);
  }
}
