#pragma once
// Which objects one drawing pass takes: the board picture holds what stays put, the overlay what
// the user is carrying, so nothing is drawn where it was a move ago.
enum class SelectionPass { kAll, kUnselected, kSelected };

inline bool TakenBy(SelectionPass pass, bool selected) {
  return pass == SelectionPass::kAll || (pass == SelectionPass::kSelected) == selected;
}
