#pragma once
// The one reader of the fields a user types a length, an angle or a number into. A text is read
// whole in the C locale (a comma is no decimal point); a length takes a unit word (TryParseLength),
// a number takes none. An empty field reads 0. A text that is no such value, or one out of the
// field's range, gives one answer: a message naming the first such field and its range (for a
// text that is no length or no number at all, what one looks like instead); the dialog shows it,
// keeps the field as typed, stays open and stores nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a length looks like, told after a text that is none.
inline constexpr const char* kLengthHint = "Type a number, optionally followed by mm, mil or in.";

// The same, after a text with a comma in it.
inline constexpr const char* kLengthCommaHint =
    "Type a number with a point, not a comma, before any decimals, optionally followed by mm, mil or in.";

// What a number looks like, told after a text that is none (a comma is no decimal point).
inline constexpr const char* kNumberHint = "Enter a number, with a point before any decimals.";

// A board's side as typed: more than 0, at most 1 m.
inline constexpr int kMaxBoardSide = 100000000;

class FieldReader {
 public:
  // unit: the display unit of the length fields (0 inch, 1 mm, 2 mil).
  explicit FieldReader(int unit = 1) : m_unit(unit) {}

  // A length from min to max units. above: min itself is refused (a size must be more than 0).
  // Out of range, the value is 0 and the message is kept.
  int Length(std::string_view field, std::string_view text, int min, int max, bool above = false);
  // Refuses a length text a caller checked itself: "no length" or the range message, as Length gives.
  void RefuseLengthText(std::string_view field, std::string_view text, int min, int max, bool above);
  // A length the dialog keeps as a number (a field shows it rounded): true when from min to max.
  bool CheckLength(std::string_view field, int64_t units, int min, int max);
  // A whole number from min to max (a count); "2.5" is no count. An empty field reads 0.
  int Count(std::string_view field, std::string_view text, int min, int max);
  // A whole number from min to max in a field bound to an integer: any other text, an empty one too, is refused
  // naming the field, with "Enter an integer."; a number out of range with the range.
  int Integer(std::string_view field, std::string_view text, int min, int max);
  // A number with decimals (an angle, a scale), shown in the message with that many decimals.
  double Number(std::string_view field, std::string_view text, double min, double max, int decimals);

  bool Ok() const { return m_message.empty(); }
  // The first field's refusal, empty while every field is good.
  const std::string& Message() const { return m_message; }
  // Shows the refusal in a warning box with the dialog's title; true when every field was good.
  bool Report(const std::string& title) const;

  // A limit as the messages show it, in the display unit's form (two decimals of a mil where the
  // limit is no whole mil), rounded toward the inside of the range: down for the upper limit, up
  // for the lower one.
  static std::string RangeText(int unit, int units, bool upper);

 private:
  // Only the first refusal is kept: the message names the first bad field.
  void Refuse(std::string message);
  void RefuseLength(std::string_view field, int min, int max, bool above);

  std::string m_message;
  int m_unit;
};
