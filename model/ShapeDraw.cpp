// Drawing of library shapes: the library editor's preview of one layer, the component tool's grey
// ghost, and the outline of a placed component.
#include <algorithm>
#include <cstdint>

#include "core/Placement.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/LayerColors.h"
#include "model/ShapeLib.h"
#include "platform/DrawContext.h"

namespace {

constexpr COLORREF kGhostColor = RGB(128, 128, 128);
constexpr int kGhostLayer = 21;   // silkscreen top
constexpr int kGhostPadSlot = 1;  // copper top

// Polylines that start on layer: a move on the layer, then every following record with a pen,
// whatever its layer, in the pen the caller selected.
void DrawPolylines(DrawContext& dc, const CShape& shape, int layer, const ScreenMap& map) {
  const int n = shape.GetLineCount();
  for (int i = 0; i < n; ++i) {
    if (shape.GetLineLayer(i) != layer || shape.GetLinePen(i) != 0) continue;
    dc.MoveTo(map.ToScreen(shape.GetLinePoint(i)));
    while (i + 1 < n && shape.GetLinePen(i + 1) > 0) {
      ++i;
      dc.LineTo(map.ToScreen(shape.GetLinePoint(i)));
    }
  }
}

// The pads of one slot at the pin positions, each turned by its pin's angle.
void DrawPins(DrawContext& dc, const CShape& shape, const CPadStackArray& padStacks, int slot, const ScreenMap& map) {
  for (int p = 0; p < shape.GetPinCount(); ++p) {
    const int s = shape.GetPadStackIndex(p);
    if (!padStacks.GetPad(s, slot)) continue;
    // DrawPad adds the pad's own angle to the rotation it is given.
    padStacks.DrawPad(dc, s, slot, Placement{map.ToScreen(shape.GetPadPos(p)), shape.GetPadAngle(p), false}, map.Zoom());
  }
}

DcPen SolidPen(int width, COLORREF color) { return DcPen{PS_SOLID, width, color}; }

}  // namespace

void CShapeLib::DrawShapeLayer(DrawContext& dc, int i, int x, int y, int layer) const {
  const CShape* shape = GetShape(i);
  if (!shape) return;
  const ScreenMap map(CPoint(x, y), m_scale);  // the offset stands where the scroll offset does
  DrawPolylines(dc, *shape, layer, map);
  DrawPins(dc, *shape, m_padStacks, layer, map);
}

void CShapeLib::DrawShapeGhost(DrawContext& dc, int i, int x, int y) const {
  const CShape* shape = GetShape(i);
  if (!shape) return;
  const ScreenMap map(CPoint(x, y), m_scale);  // the offset stands where the scroll offset does
  const DcPen oldPen = dc.SelectPen(SolidPen(1, kGhostColor));
  const DcBrush oldBrush = dc.SelectBrush(DcBrush::SolidBrush(kGhostColor));
  DrawPolylines(dc, *shape, kGhostLayer, map);
  DrawPins(dc, *shape, m_padStacks, kGhostPadSlot, map);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CShapeLib::DrawComponentOutline(DrawContext& dc, const LayerColors& colors, int i, int x, int y, int angle,
                                     bool mirrored, int layer, int colorSet) const {
  const CShape* shape = GetShape(i);
  if (!shape || shape->GetLineCount() == 0) return;
  const ScreenMap map(CPoint(x, y), m_scale);  // the offset stands where the scroll offset does
  const COLORREF color = colors.GetLayerColor(colorSet, layer);
  const int n = shape->GetLineCount();
  const DcPen oldPen = dc.SelectPen(SolidPen(map.Length(GetPenWidth(1)), color));

  // Turned (and flipped) about the placement point, which the map's offset carries.
  const Placement place{CPoint(), angle, mirrored};
  const auto point = [&](int r) { return map.ToScreen(place.Turn(shape->GetLinePoint(r))); };
  if (!mirrored) {
    for (int r = 0; r < n; ++r) {
      if (shape->GetLineLayer(r) != layer || shape->GetLinePen(r) != 0) continue;
      dc.MoveTo(point(r));
      while (r + 1 < n && shape->GetLinePen(r + 1) > 0) {
        ++r;
        const int width = map.Length(GetPenWidth(shape->GetLinePen(r)));
        if (width != dc.GetPen().width) dc.SelectPen(SolidPen(width, color));
        dc.LineTo(point(r));
      }
    }
  } else {
    // The other side of the board: the records of the mirrored layer, flipped in x before turning.
    const int mirroredLayer = MirroredLayer(layer);
    // A run keeps one pen: where the pen changes inside a polyline, a new run starts at the
    // changed record's own point, so a mirrored outline shows a gap there.
    int r = 0;
    while (r < n) {
      if (shape->GetLineLayer(r) != mirroredLayer) {
        ++r;
        continue;
      }
      dc.MoveTo(point(r));
      int next = shape->GetLinePen(r) == 0 ? r + 1 : r;
      if (next >= n) break;
      const int runPen = shape->GetLinePen(next);
      // A move never draws: two moves in a row start a new run at the second.
      if (runPen == 0) {
        r = next;
        continue;
      }
      while (next < n && shape->GetLineLayer(next) == mirroredLayer && shape->GetLinePen(next) == runPen) {
        dc.SelectPen(SolidPen(map.Length(GetPenWidth(runPen)), color));
        dc.LineTo(point(next));
        ++next;
      }
      r = next;
    }
  }
  dc.SelectPen(oldPen);
}
