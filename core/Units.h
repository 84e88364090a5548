#pragma once
// Lengths on the board are int32 internal units of 10 nm: 1 mm = 100000, 1 inch = 2540000,
// 1 mil = 2540. Every conversion between units and the outside world goes through here.
//
// Conversions into units truncate toward zero; coordinates computed from doubles round half away
// from zero (RoundToInt). Values beyond the int range (and NaN) cannot be held in a coordinate:
// the integer conversions clamp them to INT32_MIN..INT32_MAX and give 0 for NaN instead of
// leaving the result undefined. Text typed by the user is checked with the TryParse forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Truncation toward zero into an int, clamped to the int range; NaN gives 0.
constexpr int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0) return INT32_MAX;
  if (v <= -2147483649.0) return INT32_MIN;
  return static_cast<int>(v);
}

// A sum or product formed in 64 bits brought back into the int range of a coordinate.
constexpr int ClampToInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

// Half away from zero: (x - 0.5) truncated below zero, (x + 0.5) truncated otherwise. The sum is
// rounded in double first, as it always was (0.49999999999999994 gives 1).
// Coordinates a user can place lie within +-10 m, leaving int32 room for sizes and sums around them.
inline constexpr int64_t kCoordRange = 1000000000;
constexpr int ClampToCoordRange(int64_t v) {
  return static_cast<int>(v < -kCoordRange ? -kCoordRange : v > kCoordRange ? kCoordRange : v);
}

constexpr int RoundToInt(double x) { return x < 0 ? TruncToInt(x - 0.5) : TruncToInt(x + 0.5); }

// These factors are one unit in the last place above the doubles nearest to 1/2540 and
// 1/2540000; with them units -> mil truncation equals integer division by 2540 for every int.
inline constexpr double kMilPerUnit = 0.00039370078740157485;
inline constexpr double kInchPerUnit = 3.9370078740157486e-7;

// The DOS-era file unit, 1/1280 inch.
inline constexpr double DosUnit = 2540000.0 / 1280.0;
// Pi with eleven decimals on purpose: stored rotations and polygonised arcs depend on it.
inline constexpr double DegToRad = 3.14159265359 / 180.0;

constexpr int MmToUnits(double mm) { return TruncToInt(mm * 100000.0); }
constexpr int InchToUnits(double inch) { return TruncToInt(inch * 2540000.0); }
constexpr int MilToUnits(int mil) { return ClampToInt32(int64_t{mil} * 2540); }
constexpr int DosToUnits(int v) { return TruncToInt(v * DosUnit); }
constexpr int UnitsToMil(int units) { return TruncToInt(units * kMilPerUnit); }
constexpr double UnitsToMm(double units) { return units * 1e-5; }
constexpr double UnitsToInch(double units) { return units * kInchPerUnit; }
constexpr double UnitsToMilD(double units) { return units * kMilPerUnit; }
constexpr double MmToUnitsD(double mm) { return mm * 100000.0; }
constexpr double InchToUnitsD(double inch) { return inch * 2540000.0; }
constexpr double MilToUnitsD(double mil) { return mil * 2540.0; }

// Design files before version 8036 store lengths in 1/256000 inch.
constexpr double OldCoordToMm(int v) { return v / (256000.0 / 25.4); }
// Goes through the "%2.2f" millimetre text, so every result is a whole 0.01 mm before the final
// truncation (0.29 mm becomes 28999 units).
int OldCoordToUnits(int v);

inline constexpr int Units25Mil = MmToUnits(0.635);
inline constexpr int Units50Mil = MmToUnits(1.27);
inline constexpr int Units100Mil = MmToUnits(2.54);

// Unit codes are the design's display unit codes: 0 inch, 1 mm, 2 mil.
// "%2.4f inch", "%2.3f mm" or "%d mil" (whole mils, truncated); empty for another code.
std::string FormatLength(int unitCode, int units);
// "%2.8f" with trailing zeros and a trailing point removed, then " inch", " mm." or " mil";
// empty for another code. Used for grid steps.
std::string FormatLengthTrimmed(int unitCode, double units);

// The number at the start of the text (atof for inch and mm, atoi for mil, C locale; blanks
// skipped, a unit word after it ignored, no number gives 0) taken in the display unit. Kept for
// the texts of files and of fixed lists; what a user types goes through TryParseLength.
// Another code gives 0.
int ParseLength(int unitCode, std::string_view text);
double ParseLengthDouble(int unitCode, std::string_view text);

// The lengths of the fields a user types into and reads. A text is a number (C locale, decimals
// in every unit) with an optional unit word after it: mm (also "mm." as grid steps show it),
// inch, in or ", mil or mils, any letter case. A bare number is taken in the unit the field shows; an
// empty text reads 0. Refused (nullopt): a text that is no such number, an unknown unit word,
// a number that is not finite or a length beyond the int32 range of units. The int form rounds
// to the nearest unit, so that every text FormatLengthField writes reads back as its length.
std::optional<int> TryParseLength(int unitCode, std::string_view text);
std::optional<double> TryParseLengthDouble(int unitCode, std::string_view text);
// Whether a text is written as a length at all (a number, with a unit word or not), whatever its size: tells a
// text that is no length from one out of range.
bool IsLengthText(int unitCode, std::string_view text);
// The length in the display unit with the decimals FormatLength gives ("%2.4f inch",
// "%2.3f mm", whole mils), and more where those would not read back as the same length.
std::string FormatLengthField(int unitCode, int units);
