#pragma once
// Limits the tools and the editing commands put on what the user types.
#include <cstdint>
#include <string>

class CKyraxDoc;

// Positions a typed value produces are computed in 64 bits and kept only inside the board's
// range: the board and one board size around it on every side (where netlist components wait).
bool InBoardRange(const CKyraxDoc& doc, int64_t x, int64_t y);
inline constexpr const char* kOutsideBoardMessage = "The position lies outside the board's range.";

// Counts typed by the user (pads of an array and the like).
inline constexpr int kMaxTypedCount = 1000;
inline constexpr const char* kCountMessage = "The number must lie between 1 and 1000.";

// A typed angle in degrees as thousandths of a degree: read with atof (no number reads 0),
// truncated. A number beyond a turn is taken modulo whole turns, so no typed value overflows.
int TypedAngle(const std::string& degrees);
// The Degrees field of the Rotation dialog on OK: a turn either way at most, else a message naming
// the field and its range, and false keeps the dialog open.
bool CheckTypedRotation(const std::string& degrees);
