#pragma once
// Small stroke fonts written to files for the font and text tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/KyraxFont.h"

namespace fontfixture {

// A record as the file stores it: x, y in file units (the loader multiplies by 3), pen down.
struct Rec {
  uint8_t x;
  uint8_t y;
  bool down;
};

inline std::string OutPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "font";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = OutPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The file of a font whose codes 1..last each have a run: the given glyph, or one move record
// (0, 0) for the codes not given; code 0 keeps only the empty record. Records of the other parity
// fill the file to 12000 bytes and close the last glyph.
inline std::vector<uint8_t> FontBytes(const std::map<int, std::vector<Rec>>& glyphs, int last) {
  std::vector<uint8_t> bytes;
  for (int code = 1; code <= last; ++code) {
    const uint8_t parity = (code % 2) ? 0x80 : 0x00;
    auto it = glyphs.find(code);
    const std::vector<Rec> recs = it != glyphs.end() ? it->second : std::vector<Rec>{{0, 0, false}};
    for (const Rec& r : recs) {
      bytes.push_back(r.x);
      bytes.push_back(r.y);
      bytes.push_back(static_cast<uint8_t>(parity | (r.down ? 1 : 0)));
    }
  }
  const uint8_t pad = (last % 2) ? 0x00 : 0x80;
  while (bytes.size() < static_cast<size_t>(CKyraxFont::kFileBytes)) {
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(pad);
  }
  return bytes;
}

// The letter L, 16 high and 8 wide, advancing by 10: (0,0) down to (0,16), across to (8,16).
inline std::vector<Rec> GlyphL() { return {{0, 0, false}, {0, 16, true}, {8, 16, true}, {10, 16, false}}; }

inline std::string CommittedFontPath() { return std::string(KYRAX_SOURCE_DATA_DIR) + "/Kyraxpf1.dat"; }

}  // namespace fontfixture
