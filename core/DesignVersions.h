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
