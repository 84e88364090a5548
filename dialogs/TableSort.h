#pragma once
// How the table windows order their rows: the cell comparisons of the columns and the state of
// the heading clicks. Every comparison here is a strict weak ordering, so a sort never sees an
// inconsistent answer.
#include <string>

// The number at the start of the text (blanks skipped, C locale); 0 when there is none.
double LeadingNumber(const std::string& text);
// Cells compared by their leading numbers.
int CompareNumbers(const std::string& a, const std::string& b);
// Byte-wise, case-sensitive; an empty cell sorts after every filled one.
int CompareTexts(const std::string& a, const std::string& b);
// References in natural order (R9 before R10, R1A before R1B, C5 before R1). Texts whose parts
// before the first digit are equal compare by the number after it, then byte-wise; other texts
// compare byte-wise, a text without a digit standing as its whole self, so that the order is
// total (a digit-free text and one that starts with a digit compare byte-wise too).
int NaturalOrder(const std::string& a, const std::string& b);

// The sort state of a table: the column last sorted, its direction, and whether heading clicks
// sort at all.
struct TableSortState {
  int col = 0;
  bool ascending = true;
  bool enabled = true;
  // A heading click: the same column turns the direction round, another one sorts ascending.
  // False when sorting is off.
  bool Click(int clicked) {
    if (!enabled) return false;
    if (clicked == col) {
      ascending = !ascending;
    } else {
      col = clicked;
      ascending = true;
    }
    return true;
  }
};
