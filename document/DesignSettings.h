#pragma once
// A design's settings as undo compares them: each setting's stored bytes (CKyraxDoc::StoreSettings).
#include <cstdint>
#include <vector>

using DesignSettings = std::vector<std::vector<uint8_t>>;
