/*
 * Draws the preview into a surface it owns, sized to the client area and cleared to white, then
 * hands that surface to RasterPanel; the render handler calls Redraw whenever the panel needs its
 * picture.
 */
#include "ui/PreviewPanel.h"

#include "platform/RasterDC.h"

PreviewPanel::PreviewPanel(wxWindow* parent, const wxSize& size, Draw draw) : RasterPanel(parent), draw_(std::move(draw)) {
  SetMinSize(size);
  SetInitialSize(size);
  SetRenderHandler([this](const wxSize&) { Redraw(); });
}

void PreviewPanel::Redraw() {
  const wxSize size = GetClientSize();
  // With a zero-sized client area nothing is drawn.
  if (size.x <= 0 || size.y <= 0) return;
  surface_.Resize(size.x, size.y, RGB(255, 255, 255));
  {
    RasterDC dc(surface_);
    if (draw_) draw_(dc, size.x, size.y);
  }
  SetSurface(&surface_);
  MarkChanged();
}
