#pragma once
// Versions of the design file, the int32 it begins with. The document writes the current one and
// reads every one from the oldest on; each collection reader picks its older form by the version
// the document read. What changed at each:
#include <cstdint>

// The oldest read: a header without view fields or planes, the design's library after the
// components, texts as empty objects, every length in the old unit (1/256000 inch).
constexpr int32_t kDesignVersionOldest = 8032;
// The header gains the view flags, draw mode, subnet mark and grid origin.
constexpr int32_t kDesignVersionViewFields = 8033;
// The design's library moves before the components; free texts are stored field by field.
constexpr int32_t kDesignVersionLibraryFirst = 8034;
// The planes end the header.
constexpr int32_t kDesignVersionPlanes = 8035;
// Lengths in units instead of the old unit; the pen tables hold 32-bit widths.
constexpr int32_t kDesignVersionUnits = 8036;
// Read above this, a plane with no net name takes the name of its net.
constexpr int32_t kDesignVersionPlaneNetNames = 200401;
// The grids gain a flags word.
constexpr int32_t kDesignVersionGridFlags = 20040201;
// The grids gain a second flags word; the version this program writes.
constexpr int32_t kDesignVersionCurrent = 20200708;

// Whether a file beginning with this word can be a design of this program, of any age: a version
// it reads, or one of the two ways versions are numbered, four digits in the early formats and
// the date YYYYMMDD since. Text, pictures and other files begin with words of neither kind.
constexpr bool IsDesignVersionWord(int32_t version) {
  if (version >= kDesignVersionOldest && version <= kDesignVersionCurrent) return true;
  if (version >= 1000 && version <= 9999) return true;
  if (version < 19000101 || version > 99991231) return false;
  const int32_t month = version / 100 % 100;
  const int32_t day = version % 100;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
