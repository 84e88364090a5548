#pragma once
// Small shared helpers: yes/no words, string ordering, dates and elapsed times, output device
// names and facts about the program file. Texts are Windows-1252; paths are native.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The help file relative to the program folder; start-up swaps in the chosen language's file.
extern std::string HelpFilePath;

// String 410 "YES" or string 369 "NO".
std::string YesNoText(bool b);

// Sorts a[lo..hi] ascending in byte order (case-sensitive).
void QuickSortStrings(std::vector<std::string>* a, int lo, int hi);
// -1, 0 or 1. When the texts before the first digit are equal, the numbers after them decide
// (R9 before R10); otherwise, or when those are equal too, plain byte order.
int NaturalCompare(const std::string& a, const std::string& b);

// NaturalCompare made a consistent order (a strict weak order) for sorting one list of names.
// NaturalCompare can go round in a circle: "CAP" < "0805" (no digits count as the number 0) <
// "C0805" (other prefixes: bytes) < "CAP". This order answers as NaturalCompare for every pair of
// the list when the list holds no such circle. In a list that does, the names that start with a
// number other than 0 come after the last name without digits (by bytes) and the names below it,
// instead of before names that start with a letter; among themselves they keep NaturalCompare's order.
class NaturalOrder {
 public:
  explicit NaturalOrder(const std::vector<std::string_view>& names);
  bool operator()(const std::string& a, const std::string& b) const;

 private:
  // Whether a name that does not start with a number other than 0 comes before those that do.
  bool BeforeNumbers(std::string_view name) const;
  std::optional<std::string> m_lastWithoutDigits;
};

// Whole days from midnight of the date to now (local time), truncated toward zero; a date that
// does not exist counts as infinitely long ago (INT32_MAX).
int DaysSince(int day, int month, int year);
int DaysSince(int day, int month, int year, const std::tm& now);
// "%A, %B %d, %Y  %H:%M:%S" in English, whatever the process locale.
std::string GetNowText();
std::string FormatDateTime(const std::tm& t);

// Milliseconds of a steady clock: the start value for FormatElapsed.
int64_t ElapsedClockMs();
// "Elapsed = %6.3f sec. %s" with the seconds since start.
std::string FormatElapsed(int64_t start, const std::string& text);
std::string FormatElapsedMs(int64_t elapsedMs, const std::string& text);

// The name of an output device by index (0 "DISPLAY" ... 7 "WINDOWS"); empty for any other.
std::string GetDeviceName(int index);

// The folder of the running program file, without a trailing separator.
std::string GetExeFolder();
// A value of the program's own version information ("ProductVersion", ...); the key itself when
// there is no such value.
std::string GetVersionInfoValue(const std::string& key);
// Opens the address in the user's web browser without waiting; a failure is not reported.
void RunInternetExplorer(const std::string& url);
