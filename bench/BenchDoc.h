#pragma once
// What the benchmarks on a board view share: a board view host that shows nothing.
#include <array>
#include <string>

#include "view/KyraxView.h"

namespace bench_doc {

class NullHost : public BoardViewHost {
 public:
  void Invalidate() override {}
  void SetScrollBars(const ScrollBarState&, const ScrollBarState&) override {}
  bool HasFocus() const override { return false; }
  void MovePointerTo(CPoint) override {}
  void SetStatusTexts(const std::array<std::string, 8>&) override {}
};

}  // namespace bench_doc
