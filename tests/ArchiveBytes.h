#pragma once
// Stored bytes written by hand, independent of the code under test: little-endian values, and the
// archive's short strings with their one-byte length, the tag that introduces a class, raw records.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveBytes {
  std::vector<uint8_t> b;

  ArchiveBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  ArchiveBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  ArchiveBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  ArchiveBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ArchiveBytes& F64(double v) {
    const auto u = std::bit_cast<uint64_t>(v);
    return U32(static_cast<uint32_t>(u)).U32(static_cast<uint32_t>(u >> 32));
  }
  // Characters without a length.
  ArchiveBytes& Raw(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  ArchiveBytes& Append(const std::vector<uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  ArchiveBytes& Append(const ArchiveBytes& more) { return Append(more.b); }
  ArchiveBytes& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // An element count below 0xFFFF: two bytes.
  ArchiveBytes& Count(uint16_t n) { return U16(n); }
  // Short strings only: one length byte, then the characters.
  ArchiveBytes& Str(std::string_view s) {
    EXPECT_LT(s.size(), 255u) << "the fixture writes short strings only";
    return U8(static_cast<uint8_t>(s.size())).Raw(s);
  }
  // A class seen for the first time: 0xFFFF, schema, name length, name.
  ArchiveBytes& NewClass(std::string_view name, uint16_t schema) {
    return U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(name.size())).Raw(name);
  }
  // A new object of the class that got map number n.
  ArchiveBytes& ClassRef(uint16_t n) { return U16(static_cast<uint16_t>(0x8000 | n)); }
  // A record kept as a block of bytes (kSize and Write(uint8_t*)).
  template <class Rec>
  ArchiveBytes& Record(const Rec& r) {
    uint8_t x[Rec::kSize];
    r.Write(x);
    b.insert(b.end(), x, x + Rec::kSize);
    return *this;
  }
};
