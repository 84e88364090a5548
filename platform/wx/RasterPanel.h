#pragma once
// A window that shows a RasterSurface: the program draws into the surface with its own rasteriser
// and the window only copies the damaged part of it to the screen.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <functional>

#include "platform/Types.h"

class RasterSurface;

class RasterPanel : public wxWindow {
 public:
  explicit RasterPanel(wxWindow* parent, wxWindowID id = wxID_ANY);

  // The surface shown from its top-left corner; not owned, null shows the background only.
  void SetSurface(const RasterSurface* surface);
  const RasterSurface* GetSurface() const { return surface_; }

  // Called with the new client size whenever it changes (and once for the first size), so that the
  // owner can size and render its surface; the whole window is repainted afterwards.
  void SetRenderHandler(std::function<void(const wxSize&)> handler);
  // Called after each paint, e.g. to know the window has been shown.
  void SetPaintedHandler(std::function<void()> handler) { painted_ = std::move(handler); }

  // The surface changed, everywhere or in a rectangle of pixels (right and bottom exclusive).
  void MarkChanged();
  void MarkChanged(const CRect& rect);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);

  const RasterSurface* surface_ = nullptr;
  std::function<void(const wxSize&)> render_;
  std::function<void()> painted_;
  wxSize renderedSize_;
};

// A rectangle of the surface as an RGB image (the surface keeps 0x00BBGGRR); the rectangle is
// clipped to the surface.
wxImage SurfaceToImage(const RasterSurface& surface, const wxRect& rect);

// What the window's client area shows now, read back from the display (for the screenshot option
// and the tests). The window itself is read, not the screen: the screen as this process sees it can
// lag behind under X.
wxBitmap CaptureWindow(wxWindow* window);
