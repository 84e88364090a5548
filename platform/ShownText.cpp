#include "platform/ShownText.h"

#include "platform/Text.h"

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at i, 0 when there is none
// (overlong forms, surrogates and code points past U+10FFFF are not well-formed).
size_t Utf8SequenceAt(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t n;
  char32_t v, min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, v = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, v = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string MixedTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t i = 0;
  while (i < text.size()) {
    const size_t run = static_cast<unsigned char>(text[i]) < 0x80 ? 0 : Utf8SequenceAt(text, i);
    if (run > 0) {
      out.append(text.substr(i, run));
      i += run;
    } else {
      out += Cp1252ToUtf8(text.substr(i, 1));
      ++i;
    }
  }
  return out;
}
