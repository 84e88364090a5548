#pragma once
// How the board is looked at: where the window looks, the work layer, the layers shown, which display set is current
// and the user's own set (record 0, "Custom") that every choice of the work layer rewrites. The design file keeps it,
// so a change of it may mark the design changed; but it is no part of the design: an undo step neither compares it
// nor is ever taken for it.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

struct ViewState {
  int zoom = 0;
  CPoint scroll;
  // Of each display-set list as stored: the current set and record 0. The work layer and the layers shown are the
  // current set's; the layer table only mirrors them for drawing, so it is not compared.
  std::vector<uint8_t> displaySets;

  friend bool operator==(const ViewState&, const ViewState&) = default;
};
