#pragma once
// A small picture drawn by the program's own rasteriser on white (the pad and shape previews).
#include <functional>

#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"

class DrawContext;

class PreviewPanel : public RasterPanel {
 public:
  using Draw = std::function<void(DrawContext& dc, int w, int h)>;
  PreviewPanel(wxWindow* parent, const wxSize& size, Draw draw);
  // Draws the picture anew.
  void Redraw();

 private:
  RasterSurface surface_;
  Draw draw_;
};
