#include "core/Units.h"

#include <cmath>

#include "platform/Text.h"

#ifdef __FAST_MATH__
#error "Length conversions must be built without -ffast-math"
#endif

int OldCoordToUnits(int v) {
  // The round trip through the text is what older designs were always converted with.
  return MmToUnits(AtoF(StrFormat("%2.2f", OldCoordToMm(v))));
}

std::string FormatLength(int unitCode, int units) {
  switch (unitCode) {
    case 0: return StrFormat("%2.4f inch", UnitsToInch(units));
    case 1: return StrFormat("%2.3f mm", UnitsToMm(units));
    case 2: return StrFormat("%d mil", UnitsToMil(units));
    default: return {};
  }
}

std::string FormatLengthTrimmed(int unitCode, double units) {
  double value = 0.0;
  const char* suffix = nullptr;
  switch (unitCode) {
    case 0: value = UnitsToInch(units); suffix = " inch"; break;
    case 1: value = UnitsToMm(units); suffix = " mm."; break;
    case 2: value = UnitsToMilD(units); suffix = " mil"; break;
    default: return {};
  }
  std::string text = StrFormat("%2.8f", value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + suffix;
}

int ParseLength(int unitCode, std::string_view text) {
  switch (unitCode) {
    case 0: return InchToUnits(AtoF(text));
    case 1: return MmToUnits(AtoF(text));
    case 2: return MilToUnits(AtoI(text));
    default: return 0;
  }
}

double ParseLengthDouble(int unitCode, std::string_view text) {
  switch (unitCode) {
    case 0: return InchToUnitsD(AtoF(text));
    case 1: return MmToUnitsD(AtoF(text));
    case 2: return MilToUnitsD(AtoI(text));
    default: return 0.0;
  }
}

std::optional<double> TryParseLengthDouble(int unitCode, std::string_view text) {
  const double units = ParseLengthDouble(unitCode, text);
  if (!std::isfinite(units) || units < -2147483648.0 || units > 2147483647.0) return std::nullopt;
  return units;
}

std::optional<int> TryParseLength(int unitCode, std::string_view text) {
  // The double form holds the same product unclamped; when its truncation fits, the plain
  // form gives exactly that truncation.
  const double units = ParseLengthDouble(unitCode, text);
  if (!std::isfinite(units) || units >= 2147483648.0 || units <= -2147483649.0) return std::nullopt;
  return ParseLength(unitCode, text);
}
