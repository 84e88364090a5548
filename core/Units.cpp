#include "core/Units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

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

namespace {
// The number text and the unit it is in: the unit word when there is one, else the field's.
// Longer words first, so that "inch" is not read as "in" after "ch". The number text may be blank.
std::optional<std::pair<std::string_view, int>> SplitUnitWord(int unitCode, std::string_view text) {
  if (unitCode < 0 || unitCode > 2) return std::nullopt;
  std::string_view rest = text;
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  static const struct {
    const char* word;
    int unit;
  } kWords[] = {{"inch", 0}, {"in", 0}, {"\"", 0}, {"mm.", 1}, {"mm", 1}, {"mils", 2}, {"mil", 2}};
  for (const auto& w : kWords) {
    if (EndsWithNoCase1252(rest, w.word)) {
      rest.remove_suffix(std::string_view(w.word).size());
      // A unit word alone is no length.
      if (rest.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
      return std::pair{rest, w.unit};
    }
  }
  return std::pair{rest, unitCode};
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The typed number and the unit it is in.
std::optional<std::pair<double, int>> SplitLengthText(int unitCode, std::string_view text) {
  const auto split = SplitUnitWord(unitCode, text);
  if (!split) return std::nullopt;
  if (Blank(split->first)) return std::pair{0.0, split->second};
  const std::optional<double> v = ParseDouble(split->first);
  if (!v) return std::nullopt;
  return std::pair{*v, split->second};
}

double ToUnitsD(int unit, double v) {
  return unit == 0 ? InchToUnitsD(v) : unit == 1 ? MmToUnitsD(v) : MilToUnitsD(v);
}
}  // namespace

std::optional<double> TryParseLengthDouble(int unitCode, std::string_view text) {
  const auto typed = SplitLengthText(unitCode, text);
  if (!typed) return std::nullopt;
  const double units = ToUnitsD(typed->second, typed->first);
  // One range for both forms: what rounds to a unit of the int range. A text the int form takes,
  // this one takes too, as the same length (clamped by the fraction that rounds away).
  if (!std::isfinite(units) || units >= 2147483647.5 || units <= -2147483648.5) return std::nullopt;
  return std::clamp(units, -2147483648.0, 2147483647.0) + 0.0;
}

bool IsLengthText(int unitCode, std::string_view text) {
  const auto split = SplitUnitWord(unitCode, text);
  return split && (Blank(split->first) || IsDecimalText(split->first));
}

std::optional<int> TryParseLength(int unitCode, std::string_view text) {
  const std::optional<double> units = TryParseLengthDouble(unitCode, text);
  if (!units) return std::nullopt;
  return RoundToInt(*units);
}

std::string FormatLengthField(int unitCode, int units) {
  double value = 0;
  int decimals = 0, most = 0;
  const char* suffix = nullptr;
  switch (unitCode) {
    case 0: value = UnitsToInch(units), decimals = 4, most = 7, suffix = "inch"; break;
    case 1: value = UnitsToMm(units), decimals = 3, most = 5, suffix = "mm"; break;
    case 2: value = UnitsToMilD(units), decimals = 0, most = 4, suffix = "mil"; break;
    default: return {};
  }
  // The last step is always exact: 1e-7 inch, 1e-5 mm and 1e-4 mil are each below half a unit.
  std::string text;
  for (; decimals <= most; ++decimals) {
    text = StrFormat("%.*f %s", decimals, value, suffix);
    if (TryParseLength(unitCode, text) == units) break;
  }
  return text;
}
