#pragma once
// The scaled pad picture of the padstack dialogs (Select Pad, Add and Edit Padstack): one slot's
// pad and the hole, centred in the preview, under a 0.1 inch grid.
#include <vector>

#include "platform/Types.h"

class CPadStackArray;
class DrawContext;

// Units per pixel: from 200 up in steps of 50 until each rect (relative to the centre) lies inside
// w x h, edge by edge: left, right, top, bottom (integer division, as the drawing divides).
int PreviewDivisor(const std::vector<CRect>& rects, int w, int h);

struct PadPreviewColours {
  COLORREF pad = 0;
  COLORREF hole = 0;
};

// Draws slot `slot` and the hole (slot 26) of padstack s centred in w x h, then the grid; nothing
// when neither exists. Returns the divisor used (0 when nothing was drawn).
int DrawPadStackPreview(DrawContext& dc, const CPadStackArray& stacks, int s, int slot, int w, int h,
                        const PadPreviewColours& colours);
