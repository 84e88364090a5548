#include "dialogs/TableSort.h"

#include <string_view>

#include "platform/Text.h"

double LeadingNumber(const std::string& text) { return AtoF(text); }

namespace {
int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }
}  // namespace

int CompareNumbers(const std::string& a, const std::string& b) {
  const double x = LeadingNumber(a);
  const double y = LeadingNumber(b);
  return x < y ? -1 : y < x ? 1 : 0;
}

int CompareTexts(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : a.empty() ? 1 : -1;
  return Sign(a.compare(b));
}

namespace {

// The leading digits as a number, saturated so that every text has one value.
long long LeadingDigits(std::string_view s) {
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n > 100000000000000000LL ? n : n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

int NaturalOrder(const std::string& a, const std::string& b) {
  const size_t da = a.find_first_of("0123456789");
  const size_t db = b.find_first_of("0123456789");
  if (da != std::string::npos && db != std::string::npos && a.compare(0, da, b, 0, db) == 0) {
    const long long na = LeadingDigits(std::string_view(a).substr(da));
    const long long nb = LeadingDigits(std::string_view(b).substr(db));
    if (na != nb) return na < nb ? -1 : 1;
  }
  // Texts of different prefixes: where the prefixes differ decides, and a digit where the other
  // text has a letter compares as any digit does, so the whole texts compare byte-wise.
  return Sign(a.compare(b));
}
