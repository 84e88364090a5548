/*
 * Shows a RasterSurface that the owner renders. SetRenderHandler and OnSize call the owner's
 * handler whenever the nonzero client size changes, then repaint. OnPaint converts only the
 * damaged part that lies on the surface into bitmaps, and fills the rest with the background.
 * After each paint, the painted handler runs. SurfaceToImage turns surface pixels into RGB bytes,
 * and CaptureWindow copies the client area back from the display.
 */
#include "platform/wx/RasterPanel.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include "platform/RasterSurface.h"

RasterPanel::RasterPanel(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
  // Every pixel is painted by OnPaint; letting wx erase first would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(*wxBLACK);
  Bind(wxEVT_PAINT, &RasterPanel::OnPaint, this);
  Bind(wxEVT_SIZE, &RasterPanel::OnSize, this);
}

void RasterPanel::SetSurface(const RasterSurface* surface) {
  surface_ = surface;
  MarkChanged();
}

void RasterPanel::SetRenderHandler(std::function<void(const wxSize&)> handler) {
  render_ = std::move(handler);
  // Reset so that, if the size is zero now, the first real OnSize still renders.
  renderedSize_ = wxSize();
  if (render_ && GetClientSize().x > 0 && GetClientSize().y > 0) {
    renderedSize_ = GetClientSize();
    render_(renderedSize_);
  }
  MarkChanged();
}

void RasterPanel::MarkChanged() { Refresh(false); }

void RasterPanel::MarkChanged(const CRect& rect) {
  // An empty rectangle repaints nothing.
  if (rect.IsRectEmpty()) return;
  const wxRect r(rect.left, rect.top, rect.Width(), rect.Height());
  RefreshRect(r, false);
}

void RasterPanel::OnSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  // A size of zero or the size already rendered calls nothing.
  if (render_ && size != renderedSize_ && size.x > 0 && size.y > 0) {
    renderedSize_ = size;
    render_(size);
  }
  MarkChanged();
  event.Skip();
}

void RasterPanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxRegion damaged = GetUpdateRegion();
  wxRect surfaceRect;
  if (surface_) surfaceRect = wxRect(0, 0, surface_->Width(), surface_->Height());

  // Only what was damaged is converted and copied.
  wxRegion inside = damaged;
  // Without a surface, surfaceRect is empty and so is this region.
  inside.Intersect(surfaceRect);
  if (!surfaceRect.IsEmpty()) {
    for (wxRegionIterator it(inside); it; ++it) {
      const wxRect r = it.GetRect();
      dc.DrawBitmap(wxBitmap(SurfaceToImage(*surface_, r)), r.GetPosition());
    }
  }
  // Beyond the surface (before the owner has rendered at the new size) the background shows.
  wxRegion outside = damaged;
  // Without a surface, all of the damaged area is filled.
  if (!surfaceRect.IsEmpty()) outside.Subtract(surfaceRect);
  if (!outside.IsEmpty()) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    for (wxRegionIterator it(outside); it; ++it) dc.DrawRectangle(it.GetRect());
  }
  if (painted_) painted_();
}

wxImage SurfaceToImage(const RasterSurface& surface, const wxRect& rect) {
  const wxRect r = rect.Intersect(wxRect(0, 0, surface.Width(), surface.Height()));
  if (r.IsEmpty()) return wxImage();
  // Left uncleared: the loop writes all three bytes of every pixel.
  wxImage image(r.width, r.height, false);
  unsigned char* out = image.GetData();
  const uint32_t* data = surface.Data();
  const size_t stride = static_cast<size_t>(surface.Width());
  for (int y = 0; y < r.height; ++y) {
    // The stride is counted in pixels: rectangle (2,3) on a 10-wide surface starts at 3 × 10 + 2 =
    // 32.
    const uint32_t* row = data + static_cast<size_t>(r.y + y) * stride + r.x;
    for (int x = 0; x < r.width; ++x) {
      const COLORREF c = row[x];
      *out++ = static_cast<unsigned char>(GetRValue(c));
      *out++ = static_cast<unsigned char>(GetGValue(c));
      *out++ = static_cast<unsigned char>(GetBValue(c));
    }
  }
  return image;
}

wxBitmap CaptureWindow(wxWindow* window) {
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size);
  wxMemoryDC memory(bitmap);
  wxClientDC client(window);
  memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  // Deselected so the returned bitmap is no longer held by the memory DC.
  memory.SelectObject(wxNullBitmap);
  return bitmap;
}
