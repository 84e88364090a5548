#include "core/Utility.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#ifndef KYRAX_PRODUCT_VERSION
#define KYRAX_PRODUCT_VERSION "01.000"
#endif

std::string HelpFilePath = "/help/DUREDAVU044.ZAV";

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The dates the program's date type could hold: years 100 to 9999.
bool IsValidDate(int day, int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int dim = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= dim;
}

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

constexpr const char* kDeviceNames[] = {
    "DISPLAY",
    "DXF",
    "GERBER RS-274X, Inch, 2.4, Single File, Leading Zero",
    "GERBER RS-274X, Inch, 2.3, Leading Zero",
    "GERBER RS-274X, Inch, 2.4, Leading Zero",
    "BARCO DPF Inch, 2.4",
    "EXCELLON, Inch, 2.4, Leading Zero",
    "WINDOWS",
};

struct VersionValue {
  const char* key;
  const char* value;
};
// The program's own version information.
constexpr VersionValue kVersionInfo[] = {
    {"ProductName", "Kyrax PCB"},
    {"ProductVersion", KYRAX_PRODUCT_VERSION},
    {"FileVersion", KYRAX_PRODUCT_VERSION},
    {"LegalCopyRight", "Copyright (C) 2026 the Kyrax PCB developers. All rights reserved."},
};

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  return now;
}

}  // namespace

std::string YesNoText(bool b) { return LoadResString(b ? kIdsYes : kIdsNo); }

void QuickSortStrings(std::vector<std::string>* a, int lo, int hi) { CDir::SortStrings(a, lo, hi); }

int NaturalCompare(const std::string& a, const std::string& b) {
  const size_t da = a.find_first_of("0123456789");
  const size_t db = b.find_first_of("0123456789");
  // No digit at all gives an empty prefix, as does a leading digit.
  const std::string_view pa = da == std::string::npos ? std::string_view() : std::string_view(a).substr(0, da);
  const std::string_view pb = db == std::string::npos ? std::string_view() : std::string_view(b).substr(0, db);
  if (pa == pb) {
    const std::string_view ra = std::string_view(a).substr(pa.size());
    const std::string_view rb = std::string_view(b).substr(pb.size());
    const int na = AtoI(ra);
    const int nb = AtoI(rb);
    if (na < nb) return -1;
    if (na > nb) return 1;
    const int c = ra.compare(rb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

namespace {
constexpr const char* kDigits = "0123456789";

// Starts with a number above 0: NaturalCompare puts such a name after every name without digits.
bool StartsWithNumber(std::string_view name) {
  return !name.empty() && name[0] >= '0' && name[0] <= '9' && AtoI(name) > 0;
}
}  // namespace

NaturalOrder::NaturalOrder(const std::vector<std::string_view>& names) {
  for (std::string_view name : names) {
    if (name.find_first_of(kDigits) == std::string_view::npos &&
        (!m_lastWithoutDigits || std::string_view(*m_lastWithoutDigits) < name)) {
      m_lastWithoutDigits = std::string(name);
    }
  }
}

bool NaturalOrder::BeforeNumbers(std::string_view name) const {
  // As bytes, a name that starts with a digit or a lower byte comes before the names that start with a
  // number; a name without digits must, and so must every name that comes before one.
  return name.empty() || static_cast<unsigned char>(name[0]) <= '9' ||
         (m_lastWithoutDigits && name <= std::string_view(*m_lastWithoutDigits));
}

bool NaturalOrder::operator()(const std::string& a, const std::string& b) const {
  const bool na = StartsWithNumber(a), nb = StartsWithNumber(b);
  if (na == nb) return NaturalCompare(a, b) < 0;
  return na ? !BeforeNumbers(b) : BeforeNumbers(a);
}

int DaysSince(int day, int month, int year, const std::tm& now) {
  if (!IsValidDate(day, month, year)) return INT32_MAX;
  const int64_t then = DaysFromCivil(year, month, day);
  const int64_t today = DaysFromCivil(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  const double fraction = (now.tm_hour * 3600.0 + now.tm_min * 60.0 + now.tm_sec) / 86400.0;
  return static_cast<int>(std::trunc(static_cast<double>(today - then) + fraction));
}

int DaysSince(int day, int month, int year) { return DaysSince(day, month, year, LocalNow()); }

std::string FormatDateTime(const std::tm& t) {
  const int year = t.tm_year + 1900;
  const int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  // The weekday follows from the date, whatever tm_wday holds.
  const int64_t days = DaysFromCivil(year, month + 1, t.tm_mday);
  const int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return StrFormat("%s, %s %02d, %d  %02d:%02d:%02d", kDayNames[weekday], kMonthNames[month], t.tm_mday, year,
                   t.tm_hour, t.tm_min, t.tm_sec);
}

std::string GetNowText() { return FormatDateTime(LocalNow()); }

int64_t ElapsedClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string FormatElapsedMs(int64_t elapsedMs, const std::string& text) {
  return StrFormat("Elapsed = %6.3f sec. %s", static_cast<double>(elapsedMs) / 1000.0, text.c_str());
}

std::string FormatElapsed(int64_t start, const std::string& text) {
  return FormatElapsedMs(ElapsedClockMs() - start, text);
}

std::string GetDeviceName(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kDeviceNames))) return std::string();
  return kDeviceNames[index];
}

std::string GetExeFolder() {
  // The program file has no extension here, so the folder is its parent, not CDir::GetFolder's
  // dot rule.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

std::string GetVersionInfoValue(const std::string& key) {
  for (const VersionValue& v : kVersionInfo)
    if (key == v.key && v.value[0] != '\0') return v.value;
  return key;
}

void RunInternetExplorer(const std::string& url) {
  std::fflush(nullptr);
  // The address goes as one argument to the desktop's opener, never through a command shell.
  Shell::Get().StartProgram("xdg-open", {url});
}
