#pragma once
// What the benchmarks on a design document share: the pieces of the document the large board is
// made into, and a board view host that shows nothing.
#include <array>
#include <string>

#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "view/KyraxView.h"

namespace bench_doc {

struct DocParts {
  int boardWidth = 0;
  int boardHeight = 0;
  CLayerArray& layers;
  CPadStackArray& padStacks;
};

class NullHost : public BoardViewHost {
 public:
  void Invalidate() override {}
  void SetScrollBars(const ScrollBarState&, const ScrollBarState&) override {}
  bool HasFocus() const override { return false; }
  void MovePointerTo(CPoint) override {}
  void SetStatusTexts(const std::array<std::string, 8>&) override {}
};

}  // namespace bench_doc
