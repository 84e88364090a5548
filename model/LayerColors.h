#pragma once
// The document's colour table as the drawing of board objects needs it: five sets of 31 colours,
// indexed [set][layer] (0 drawing, 1 highlight, 2 normal, 3 bright, 4 print). The document
// implements it; tests script it.
#include "platform/Types.h"

class LayerColors {
 public:
  virtual ~LayerColors() = default;
  // The colour of layer 0..30 in set 0..4.
  virtual COLORREF GetLayerColor(int set, int layer) const = 0;
};
