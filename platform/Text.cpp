#include "platform/Text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <vector>

#include "platform/ShownText.h"

namespace {

// One C locale for the whole process, made on first use and never freed: the thread locale is
// switched to it around each call, so the process locale (set by GTK) is never touched.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

// White space as the C locale's isspace sees it.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsCSpace(s[i])) ++i;
  return i;
}

// Length of the decimal number at s[i]: [sign] digits [. digits] [e [sign] digits], at least
// one digit in the mantissa. Only this form is taken: no hexadecimal, no "inf", no "nan".
size_t ScanDecimal(std::string_view s, size_t i) {
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return i - start;
}

// Length of [sign] digits at s[i], 0 when there is no digit.
size_t ScanInteger(std::string_view s, size_t i) {
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t firstDigit = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i == firstDigit ? 0 : i - start;
}

// The number text is copied so that strtod_l sees a terminated string of exactly that text.
double ConvertDecimal(std::string_view number) {
  const std::string text(number);
  return strtod_l(text.c_str(), nullptr, CLocale());
}

int32_t ConvertInteger(std::string_view number, bool* overflow) {
  bool negative = false;
  size_t i = 0;
  if (number[0] == '+' || number[0] == '-') negative = number[0] == '-', ++i;
  int64_t value = 0;
  *overflow = false;
  for (; i < number.size(); ++i) {
    value = value * 10 + (number[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) {
      *overflow = true;
      break;
    }
  }
  if (negative) value = -value;
  if (value > INT32_MAX) *overflow = true, value = INT32_MAX;
  if (value < INT32_MIN) *overflow = true, value = INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string_view TrimSpan(std::string_view s, bool left, bool right) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && blank(s[b])) ++b;
  if (right)
    while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Unicode of the Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined
// map to the C1 control of the same number, as Windows converts them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at s[i]; on success sets *len. Overlong forms,
// surrogates, values past U+10FFFF and cut-off sequences are refused.
bool DecodeUtf8(std::string_view s, size_t i, char32_t* u, size_t* len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t n;
  char32_t v, min;
  if (b0 < 0x80) {
    *u = b0;
    *len = 1;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, v = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, v = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    v = (v << 6) | (b & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  *u = v;
  *len = n;
  return true;
}

// Windows-1252 → OEM 437 for the bytes 0x80..0xFF, as the Windows ANSI-to-OEM conversion gives
// them: the characters that 437 has keep their meaning, the others take the "best fit" that
// Windows chooses (a base letter, a look-alike glyph) or '?' where it has none.
constexpr std::array<unsigned char, 128> kOem437 = {
    // 80 € 81 ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ 8D Ž 8F
    '?', '?', ',', 0x9F, '"', '.', '?', '?', '^', '%', 'S', '<', 'O', '?', 'Z', '?',
    // 90 ‘ ’ “ ” • – — ˜ ™ š › œ 9D ž Ÿ
    '?', '\'', '\'', '"', '"', 0x07, '-', '-', '~', 'T', 's', '>', 'o', '?', 'z', 'Y',
    // NBSP ¡ ¢ £ ¤ ¥ ¦ § ¨ © ª « ¬ SHY ® ¯
    0xFF, 0xAD, 0x9B, 0x9C, 0x0F, 0x9D, 0xDD, 0x15, '"', 'c', 0xA6, 0xAE, 0xAA, '-', 'r', 0x16,
    // ° ± ² ³ ´ µ ¶ · ¸ ¹ º » ¼ ½ ¾ ¿
    0xF8, 0xF1, 0xFD, '3', '\'', 0xE6, 0x14, 0xFA, ',', '1', 0xA7, 0xAF, 0xAC, 0xAB, '_', 0xA8,
    // À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    'A', 'A', 'A', 'A', 0x8E, 0x8F, 0x92, 0x80, 'E', 0x90, 'E', 'E', 'I', 'I', 'I', 'I',
    // Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    'D', 0xA5, 'O', 'O', 'O', 'O', 0x99, 'x', 'O', 'U', 'U', 'U', 0x9A, 'Y', '_', 0xE1,
    // à á â ã ä å æ ç è é ê ë ì í î ï
    0x85, 0xA0, 0x83, 'a', 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    'd', 0xA4, 0x95, 0xA2, 0x93, 'o', 0x94, 0xF6, 'o', 0x97, 0xA3, 0x96, 0x81, 'y', '_', 0x98,
};

}  // namespace

std::string MixedTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t i = 0;
  while (i < text.size()) {
    char32_t u;
    size_t run = 0;
    if (static_cast<unsigned char>(text[i]) >= 0x80 && DecodeUtf8(text, i, &u, &run)) {
      out.append(text.substr(i, run));
      i += run;
    } else {
      out += Cp1252ToUtf8(text.substr(i, 1));
      ++i;
    }
  }
  return out;
}

std::string StrFormatV(const char* fmt, va_list args) {
  CLocaleScope scope;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  va_copy(copy, args);
  std::vsnprintf(big.data(), big.size(), fmt, copy);
  va_end(copy);
  return std::string(big.data(), static_cast<size_t>(n));
}

std::string StrFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = StrFormatV(fmt, args);
  va_end(args);
  return s;
}

double AtoF(std::string_view s) {
  const size_t start = SkipSpace(s, 0);
  const size_t len = ScanDecimal(s, start);
  if (len == 0) return 0.0;
  const double v = ConvertDecimal(s.substr(start, len));
  // An exponent too large for a double gives the largest finite value, never an infinity that
  // would poison every coordinate computed from it.
  if (std::isinf(v)) return v < 0 ? -DBL_MAX : DBL_MAX;
  return v;
}

int AtoI(std::string_view s) {
  const size_t start = SkipSpace(s, 0);
  const size_t len = ScanInteger(s, start);
  if (len == 0) return 0;
  bool overflow;
  return ConvertInteger(s.substr(start, len), &overflow);
}

bool IsDecimalText(std::string_view s) {
  const size_t start = SkipSpace(s, 0);
  const size_t len = ScanDecimal(s, start);
  return len != 0 && SkipSpace(s, start + len) == s.size();
}

std::optional<double> ParseDouble(std::string_view s) {
  const size_t start = SkipSpace(s, 0);
  const size_t len = ScanDecimal(s, start);
  if (len == 0 || SkipSpace(s, start + len) != s.size()) return std::nullopt;
  const double v = ConvertDecimal(s.substr(start, len));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt(std::string_view s) {
  const size_t start = SkipSpace(s, 0);
  const size_t len = ScanInteger(s, start);
  if (len == 0 || SkipSpace(s, start + len) != s.size()) return std::nullopt;
  bool overflow;
  const int32_t v = ConvertInteger(s.substr(start, len), &overflow);
  if (overflow) return std::nullopt;
  return v;
}

char CharUpper1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 0x10);
  if (u == 0xFF) return static_cast<char>(0x9F);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  return c;
}

char CharLower1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 0x20);
  if (u == 0x8A || u == 0x8C || u == 0x8E) return static_cast<char>(u + 0x10);
  if (u == 0x9F) return static_cast<char>(0xFF);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
  return c;
}

std::string MakeUpper1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = CharUpper1252(c);
  return out;
}

std::string MakeLower1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = CharLower1252(c);
  return out;
}

int CompareNoCase1252(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(CharLower1252(a[i]));
    const int cb = static_cast<unsigned char>(CharLower1252(b[i]));
    if (ca != cb) return ca - cb;
  }
  // The shorter text is less, as a terminating zero would make it.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

char32_t Cp1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kCp1252High[c - 0x80];
  return c;
}

int CodePointToCp1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == u) return static_cast<int>(0x80 + i);
  return -1;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// Calls character(u, bytes) for each UTF-8 character of s and notUtf8(byte) for each byte that
// starts none, resynchronising on the next byte.
template <class Character, class NotUtf8>
void ForEachUtf8(std::string_view s, Character character, NotUtf8 notUtf8) {
  size_t i = 0;
  while (i < s.size()) {
    char32_t u;
    size_t len;
    if (!DecodeUtf8(s, i, &u, &len)) {
      notUtf8(s[i++]);
      continue;
    }
    character(u, s.substr(i, len));
    i += len;
  }
}

}  // namespace

std::string Utf8ToCp1252(std::string_view s, char replacement) {
  std::string out;
  out.reserve(s.size());
  ForEachUtf8(
      s,
      [&](char32_t u, std::string_view) {
        const int b = CodePointToCp1252(u);
        out += b < 0 ? replacement : static_cast<char>(b);
      },
      [&](char) { out += replacement; });
  return out;
}

bool IsUtf8(std::string_view s) {
  bool utf8 = true;
  ForEachUtf8(s, [](char32_t, std::string_view) {}, [&](char) { utf8 = false; });
  return utf8;
}

std::string MakeUpperUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachUtf8(
      s,
      [&](char32_t u, std::string_view bytes) {
        const int b = CodePointToCp1252(u);
        if (b < 0)
          out.append(bytes);
        else
          AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(CharUpper1252(static_cast<char>(b)))));
      },
      [&](char c) { out += c; });  // not UTF-8: the byte stays as it is
  return out;
}

unsigned char Cp1252ToOem437Char(unsigned char c) { return c < 0x80 ? c : kOem437[c - 0x80]; }

std::string Cp1252ToOem437(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Cp1252ToOem437Char(static_cast<unsigned char>(c)));
  return out;
}

size_t Utf8LetterCount(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string TrimLeft(std::string_view s) { return std::string(TrimSpan(s, true, false)); }
std::string TrimRight(std::string_view s) { return std::string(TrimSpan(s, false, true)); }
std::string Trim(std::string_view s) { return std::string(TrimSpan(s, true, true)); }

bool StartsWithNoCase1252(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase1252(text.substr(0, prefix.size()), prefix) == 0;
}

bool EndsWithNoCase1252(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && CompareNoCase1252(text.substr(text.size() - suffix.size()), suffix) == 0;
}

bool SkipByteOrderMark(std::istream& in) {
  static constexpr char kMark[] = "\xEF\xBB\xBF";
  if (in.peek() != 0xEF) return false;  // nothing taken, also from a stream that cannot go back
  const std::istream::pos_type start = in.tellg();
  char head[3] = {};
  in.read(head, 3);
  if (in.gcount() == 3 && std::equal(head, head + 3, kMark)) return true;
  in.clear();
  in.seekg(start);
  return false;
}

bool LooksLikeText(std::string_view bytes) {
  size_t controls = 0;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return false;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) || c == 0x7F) ++controls;
  }
  // A stray escape sequence in a report is still text; a file of them is not.
  return controls * 20 <= bytes.size();
}

std::string WithLineBreakPlaces(std::string_view utf8, size_t longest) {
  static constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  size_t run = 0;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) {  // a character starts
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        run = 0;
      } else if (run >= longest && longest > 0) {
        out += kZeroWidthSpace;
        run = 0;
      }
      if (c > ' ') ++run;
    }
    out += ch;
    if (ch == '/' && run > 1) {
      out += kZeroWidthSpace;
      run = 0;
    }
  }
  return out;
}

uint64_t StableHash64(std::string_view bytes) {
  StableHasher64 hash;
  hash.Add(bytes);
  return hash.Value();
}

uint32_t StableHash32(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
  return hash;
}
