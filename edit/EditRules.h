#pragma once
// Limits the tools and the editing commands put on what the user types.
#include <cstdint>

class CKyraxDoc;

// Positions a typed value produces are computed in 64 bits and kept only inside the board's
// range: the board and one board size around it on every side (where netlist components wait).
bool InBoardRange(const CKyraxDoc& doc, int64_t x, int64_t y);
inline constexpr const char* kOutsideBoardMessage = "The position lies outside the board's range.";

// Counts typed by the user (pads of an array and the like).
inline constexpr int kMaxTypedCount = 1000;
inline constexpr const char* kCountMessage = "The number must lie between 1 and 1000.";
