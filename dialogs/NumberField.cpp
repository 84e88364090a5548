#include "dialogs/NumberField.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/Units.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {
constexpr const char* kSpace = " \t\r\n";
bool Blank(std::string_view text) { return text.find_first_not_of(kSpace) == std::string_view::npos; }

// The text written as a number, however large ("1e400" is one, too large for any field): a range tells the user
// what to change there, while for "0,5" or "5 mm" it would name the wrong cause.
std::optional<double> NumberText(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) + 1 - first);
  const bool minus = text[0] == '-';
  if (text[0] == '+' || minus) text.remove_prefix(1);
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return std::nullopt;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (end != text.data() + text.size() || (error != std::errc() && error != std::errc::result_out_of_range))
    return std::nullopt;
  if (error == std::errc::result_out_of_range) v = HUGE_VAL;
  return minus ? -v : v;
}

// A text cut short where a pasted page would make the box unreadable.
std::string Shown(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown.append("...");
  return shown;
}
}  // namespace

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
  // TryParseLength takes; a pasted page is cut short so the box stays readable. A comma is most likely meant as a
  // decimal point, as many languages write one: say which mark is wanted.
  const bool comma = text.find(',') != std::string_view::npos;
  Refuse(std::string(field) + ": \"" + Shown(text) + "\" is not a length. " + (comma ? kLengthCommaHint : kLengthHint));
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


int FieldReader::Count(std::string_view field, std::string_view text, int min, int max) {
  const std::optional<int32_t> n = Blank(text) ? std::optional<int32_t>(0) : ParseInt(text);
  if (n && *n >= min && *n <= max) return *n;
  const std::optional<double> number = NumberText(text);
  if (n || (number && *number == std::floor(*number))) {
    Refuse(StrFormat("%.*s must lie between %d and %d.", static_cast<int>(field.size()), field.data(), min, max));
  } else {
    Refuse(std::string(field) + ": \"" + Shown(text) + "\" is not a whole number. Enter an integer.");
  }
  return 0;
}

int FieldReader::Integer(std::string_view field, std::string_view text, int min, int max) {
  const std::optional<int32_t> n = ParseInt(text);
  if (n && *n >= min && *n <= max) return *n;
  Refuse(n ? StrFormat("%.*s must lie between %d and %d.", static_cast<int>(field.size()), field.data(), min, max)
           : std::string(field) + ": \"" + Shown(text) + "\" is not a whole number. Enter an integer.");
  return 0;
}

double FieldReader::Number(std::string_view field, std::string_view text, double min, double max, int decimals) {
  const std::optional<double> v = Blank(text) ? std::optional<double>(0.0) : ParseDouble(text);
  if (v && *v >= min && *v <= max) return *v;
  if (v || NumberText(text)) {
    Refuse(StrFormat("%.*s must lie between %.*f and %.*f.", static_cast<int>(field.size()), field.data(), decimals,
                     min, decimals, max));
  } else {
    Refuse(std::string(field) + ": \"" + Shown(text) + "\" is not a number. " + kNumberHint);
  }
  return 0;
}

bool FieldReader::Report(const std::string& title) const {
  if (Ok()) return true;
  Shell::Get().MessageBox(m_message, title, MB_OK | MB_ICONWARNING);
  return false;
}
