#pragma once
// Number texts and Windows-1252 strings. Formatting and parsing follow the C locale whatever the
// process locale is (GTK sets it from the environment).
#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// printf-style formatting in the C locale.
std::string StrFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* fmt, va_list args);
// FNV-1a of the bytes, 64 bits: a short name for them, the same at every run (no guard against a chosen clash).
uint64_t StableHash64(std::string_view bytes);
// The same fed piece by piece: the pieces give what StableHash64 gives for their bytes in one run, so a value made
// of several parts needs no buffer to join them first.
class StableHasher64 {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) m_hash = (m_hash ^ c) * 1099511628211ull;
  }
  // A word as its 8 bytes, lowest first: the same value on every machine.
  void AddWord(uint64_t word) {
    for (int i = 0; i < 8; ++i, word >>= 8) m_hash = (m_hash ^ (word & 0xFF)) * 1099511628211ull;
  }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 14695981039346656037ull;
};
// The same in 32 bits, for the tags already in the names of files users keep (a fitted name, another design's
// backups): its values must stay as they were written.
uint32_t StableHash32(std::string_view bytes);

// atof/atoi semantics in the C locale: leading blanks skipped, the longest valid prefix taken,
// 0 when there is none. A number is decimal only: [sign] digits [. digits] [e [sign] digits];
// "inf", "nan" and hexadecimal text give 0 (a file or a user never means them). AtoF gives
// +-DBL_MAX for a value too large for a double; AtoI saturates at the int32 limits.
double AtoF(std::string_view s);
int AtoI(std::string_view s);
// Strict forms for text typed by a user: the whole text (blanks around allowed) must be a finite
// number; out of int32 range is refused.
std::optional<double> ParseDouble(std::string_view s);
std::optional<int32_t> ParseInt(std::string_view s);
// Whether the whole text (blanks around allowed) is written as one such number, however large:
// tells a text that is no number from one out of range.
bool IsDecimalText(std::string_view s);

// Windows-1252 letters, upper and lower case, and case-insensitive compare.
char CharUpper1252(char c);
char CharLower1252(char c);
std::string MakeUpper1252(std::string_view s);
std::string MakeLower1252(std::string_view s);
// A file name's text (UTF-8) upper-cased by the same rule, character by character; characters
// outside Windows-1252 and bytes that are not UTF-8 stay as they are.
std::string MakeUpperUtf8(std::string_view s);
bool IsUtf8(std::string_view s);
// The letters of a UTF-8 text (the bytes that start one).
size_t Utf8LetterCount(std::string_view utf8);
int CompareNoCase1252(std::string_view a, std::string_view b);  // <0, 0, >0 like _stricmp
// The text begins with the prefix, letter case ignored (a list box's prefix search).
bool StartsWithNoCase1252(std::string_view text, std::string_view prefix);
// The text ends with the suffix, letter case ignored (a file name's extension, a unit word).
bool EndsWithNoCase1252(std::string_view text, std::string_view suffix);

// Code pages: the files keep Windows-1252; the GUI and file names speak UTF-8; the stroke font
// indexes its glyphs by the OEM code page 437.
std::string Cp1252ToUtf8(std::string_view s);
// One Windows-1252 byte as a code point; the five bytes the page leaves undefined stay their own C1 control.
char32_t Cp1252ToCodePoint(unsigned char c);
// The Windows-1252 byte of a code point, -1 when the page has none.
int CodePointToCp1252(char32_t u);
std::string Utf8ToCp1252(std::string_view s, char replacement = '?');
std::string Cp1252ToOem437(std::string_view s);
unsigned char Cp1252ToOem437Char(unsigned char c);

std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string Trim(std::string_view s);

// Text files from other programs may begin with a UTF-8 byte-order mark, which is no part of their
// first line. Skips one at the stream's position (a file just opened); other bytes stay unread.
// True when one was skipped.
bool SkipByteOrderMark(std::istream& in);

// Whether bytes (the beginning of a file) read as text: no NUL byte, and control characters other
// than tab, line and page ends and the DOS end-of-file mark are rare. A design or a picture is not text.
bool LooksLikeText(std::string_view bytes);
