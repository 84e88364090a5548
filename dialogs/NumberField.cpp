#include "dialogs/NumberField.h"

#include <cmath>

#include "core/Units.h"
#include "platform/Shell.h"
#include "platform/Text.h"

std::string FieldReader::RangeText(int unit, int units, bool upper) {
  // Rounded toward the inside of the range, so that the number shown is itself taken.
  double value = 0;
  int decimals = 0;
  const char* suffix = "";
  switch (unit) {
    case 0: value = UnitsToInch(units), decimals = 4, suffix = "inch"; break;
    case 1: value = UnitsToMm(units), decimals = 3, suffix = "mm"; break;
    case 2: value = UnitsToMilD(units), decimals = units % 2540 == 0 ? 0 : 2, suffix = "mil"; break;
    default: return {};
  }
  const double scale = std::pow(10.0, decimals);
  const double steps = value * scale;
  const double inside = upper ? std::floor(steps + 1e-6) : std::ceil(steps - 1e-6);
  return StrFormat("%.*f %s", decimals, inside / scale + 0.0, suffix);
}

void FieldReader::Refuse(std::string message) {
  if (m_message.empty()) m_message = std::move(message);
}

void FieldReader::RefuseLength(std::string_view field, int min, int max, bool above) {
  const std::string lo = RangeText(m_unit, min, false), hi = RangeText(m_unit, max, true);
  const std::string range = above ? "above " + lo + ", up to " + hi : "between " + lo + " and " + hi;
  Refuse(std::string(field) + " must lie " + range + ".");
}

void FieldReader::RefuseLengthText(std::string_view field, std::string_view text, int min, int max, bool above) {
  if (IsLengthText(m_unit, text)) {
    RefuseLength(field, min, max, above);
    return;
  }
  // A range tells nothing about a typo: say what a length looks like. The unit words are those
  // TryParseLength takes; a pasted page is cut short so the box stays readable.
  constexpr size_t kShown = 40;
  const std::string shown = text.size() > kShown ? std::string(text.substr(0, kShown)) + "..." : std::string(text);
  Refuse(std::string(field) + ": \"" + shown + "\" is not a length. " + kLengthHint);
}

int FieldReader::Length(std::string_view field, std::string_view text, int min, int max, bool above) {
  const std::optional<int> v = TryParseLength(m_unit, text);
  if (v && (above ? *v > min : *v >= min) && *v <= max) return *v;
  RefuseLengthText(field, text, min, max, above);
  return 0;
}

bool FieldReader::CheckLength(std::string_view field, int64_t units, int min, int max) {
  if (units >= min && units <= max) return true;
  RefuseLength(field, min, max, false);
  return false;
}

namespace {
bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }
}  // namespace

int FieldReader::Count(std::string_view field, std::string_view text, int min, int max) {
  const std::optional<int32_t> n = Blank(text) ? std::optional<int32_t>(0) : ParseInt(text);
  if (n && *n >= min && *n <= max) return *n;
  Refuse(StrFormat("%.*s must lie between %d and %d.", static_cast<int>(field.size()), field.data(), min, max));
  return 0;
}

double FieldReader::Number(std::string_view field, std::string_view text, double min, double max, int decimals) {
  const std::optional<double> v = Blank(text) ? std::optional<double>(0.0) : ParseDouble(text);
  if (v && *v >= min && *v <= max) return *v;
  Refuse(StrFormat("%.*s must lie between %.*f and %.*f.", static_cast<int>(field.size()), field.data(), decimals, min,
                   decimals, max));
  return 0;
}

bool FieldReader::Report(const std::string& title) const {
  if (Ok()) return true;
  Shell::Get().MessageBox(m_message, title, MB_OK | MB_ICONWARNING);
  return false;
}
