#include "dialogs/PadStackPreview.h"

#include <cstdint>
#include <functional>

#include "core/Units.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "platform/DrawContext.h"

namespace {

constexpr int kStartDivisor = 200;
constexpr int kDivisorStep = 50;
constexpr COLORREF kGridColour = RGB(196, 196, 196);

// The first divisor d + k * 50 (k >= 0) for which outside(d) is false; outside only turns false as
// d grows. Found by doubling, then halving, so a huge pad does not take millions of steps.
int GrowWhile(int d, const std::function<bool(int)>& outside) {
  if (!outside(d)) return d;
  int64_t lo = 0;  // outside at d + lo * step
  int64_t hi = 1;
  while (hi < INT32_MAX / kDivisorStep && outside(static_cast<int>(d + hi * kDivisorStep))) {
    lo = hi;
    hi *= 2;
  }
  while (hi - lo > 1) {
    const int64_t mid = (lo + hi) / 2;
    if (outside(static_cast<int>(d + mid * kDivisorStep))) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<int>(d + hi * kDivisorStep);
}

}  // namespace

int PreviewDivisor(const std::vector<CRect>& rects, int w, int h) {
  const int cx = w / 2;
  const int cy = h / 2;
  int d = kStartDivisor;
  for (const CRect& r : rects) {
    d = GrowWhile(d, [&](int v) { return r.left / v + cx < 0; });
    d = GrowWhile(d, [&](int v) { return r.right / v + cx > w; });
    d = GrowWhile(d, [&](int v) { return r.top / v + cy < 0; });
    d = GrowWhile(d, [&](int v) { return r.bottom / v + cy > h; });
  }
  return d;
}

int DrawPadStackPreview(DrawContext& dc, const CPadStackArray& stacks, int s, int slot, int w, int h,
                        const PadPreviewColours& colours) {
  const CPad* pad = stacks.GetPad(s, slot);
  const CPad* hole = stacks.GetPad(s, CPadStack::kDrillSlot);
  if (!pad && !hole) return 0;
  std::vector<CRect> rects;
  if (pad) rects.push_back(stacks.GetPadRect(s, slot));
  if (hole) rects.push_back(stacks.GetPadRect(s, CPadStack::kDrillSlot));
  const int d = PreviewDivisor(rects, w, h);
  const int cx = w / 2;
  const int cy = h / 2;
  const Placement at{CPoint(cx, cy), 0, false};
  const DcPen oldPen = dc.GetPen();
  const DcBrush oldBrush = dc.GetBrush();
  if (pad) {
    dc.SelectPen(DcPen{PS_SOLID, 1, colours.pad});
    dc.SelectBrush(DcBrush::SolidBrush(colours.pad));
    stacks.DrawPad(dc, s, slot, at, d);
  }
  if (hole) {
    dc.SelectPen(DcPen{PS_SOLID, 1, colours.hole});
    dc.SelectBrush(DcBrush::SolidBrush(colours.hole));
    stacks.DrawPad(dc, s, CPadStack::kDrillSlot, at, d);
  }
  // The 0.1 inch grid over the shapes; too fine a grid to see is left out.
  const int step = Units100Mil / d;
  if (step > 0) {
    dc.SelectPen(DcPen{PS_SOLID, 1, kGridColour});
    int x = cx;
    while (x - step > 0) x -= step;
    for (; x < w; x += step) {
      dc.MoveTo(x, 0);
      dc.LineTo(x, h);
    }
    int y = cy;
    while (y - step > 0) y -= step;
    for (; y < h; y += step) {
      dc.MoveTo(0, y);
      dc.LineTo(w, y);
    }
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  return d;
}
