#pragma once
// A board view host with no window around it: nothing is painted, scrolled or shown in a status line, and the
// view has the keyboard focus only when a test gives it. Tests and benchmarks add what they record.
#include <array>
#include <string>

#include "view/KyraxView.h"

class QuietViewHost : public BoardViewHost {
 public:
  void Invalidate() override {}
  void SetScrollBars(const ScrollBarState&, const ScrollBarState&) override {}
  bool HasFocus() const override { return focused; }
  void MovePointerTo(CPoint) override {}
  void SetStatusTexts(const std::array<std::string, 8>&) override {}

  bool focused = false;
};
