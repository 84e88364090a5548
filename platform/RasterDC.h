#pragma once
// Our own software rasteriser with the semantics of a GDI device context, drawing on a
// RasterSurface. The GUI shows the surface; everything else draws through DrawContext.
//
// Each primitive first collects its coverage (brush interior, pen, pen gaps) into a mask and then
// applies the raster operation once per pixel, so XOR and NOT drawing is undone by drawing the same
// thing again even where a wide polyline overlaps itself. Fill and outline of one shape are
// composed the same way: a pixel under the pen gets the pen only.
//
// Pixel (x, y) is the point (x, y). Thin pens (width 0 or 1) draw Bresenham lines without their end
// pixel; wider pens cover the pixels within width / 2 of the path (round caps and joins), and
// styled pens wider than one pixel draw solid. Text goes through FreeType and, unlike GDI's, honours
// the raster operation (antialiased only under R2_COPYPEN, thresholded otherwise), so overlays
// drawn with R2_NOT or R2_XORPEN come off again.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/RasterSurface.h"

class RasterDC : public DrawContext {
 public:
  // The surface must outlive the context; it may be resized between calls. A new context has
  // GDI's defaults: a thin black pen, a white brush, R2_COPYPEN, black text on opaque white.
  explicit RasterDC(RasterSurface& surface);

  DcPen SelectPen(const DcPen& pen) override;
  DcBrush SelectBrush(const DcBrush& brush) override;
  DcFont SelectFont(const DcFont& font) override;
  DcPen GetPen() const override { return pen_; }
  DcBrush GetBrush() const override { return brush_; }
  int SetROP2(int rop) override;
  int GetROP2() const override { return rop_; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  CPoint GetCurrentPosition() const override { return pos_; }
  void Polyline(const CPoint* pts, int count) override;
  void Polygon(const CPoint* pts, int count) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, COLORREF color) override;
  void FillSolidRect(const CRect& rect, COLORREF color) override;
  void PatBlt(const CRect& rect) override;

  COLORREF SetTextColor(COLORREF color) override;
  COLORREF SetBkColor(COLORREF color) override;
  int SetBkMode(int mode) override;
  void TextOut(int x, int y, std::string_view text) override;
  CSize GetTextExtent(std::string_view text) override;

  void SetClipRect(const CRect& rect) override;
  void ResetClip() override;
  CRect GetClipBox() const override;

  using DrawContext::Ellipse;
  using DrawContext::LineTo;
  using DrawContext::MoveTo;
  using DrawContext::Rectangle;

  // Measure only: the surface is left as it is, and InkBox() gathers where the drawing would have gone.
  void SetMeasureOnly(bool on) { measureOnly_ = on; }
  // The box of every pixel drawn (or, measuring, that would have been) since the context was made.
  const CRect& InkBox() const { return ink_; }

  RasterSurface& Surface() { return surface_; }
  DcFont GetFont() const { return font_; }
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF GetBkColor() const { return bkColor_; }
  int GetBkMode() const { return bkMode_; }

 private:
  // What covers a mask pixel; a higher value wins where a primitive covers a pixel twice.
  enum Cover : uint8_t { kNone = 0, kBrush = 1, kPenGap = 2, kPen = 3 };

  struct Span {
    int64_t left;
    int64_t right;  // inclusive
  };

  // The binary raster operation on two 0x00BBGGRR values.
  static uint32_t ApplyRop(int rop, uint32_t dst, uint32_t pen);

  bool BeginPrimitive();  // false when nothing can be drawn (empty clip)
  void Mark(int64_t x, int64_t y, uint8_t cover);
  void MarkSpan(int64_t y, int64_t left, int64_t right, uint8_t cover);
  void ApplyMask();
  void AddInk(int64_t left, int64_t top, int64_t right, int64_t bottom);

  bool PenDraws() const { return pen_.style != PS_NULL; }
  bool PenIsWide() const { return pen_.width > 1; }
  bool BrushDraws() const { return brush_.kind != BrushKind::Null; }

  void ThinSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t& phase);
  void WideSegment(double ax, double ay, double bx, double by);
  void StrokePath(const CPoint* pts, int count, bool closed, int64_t& phase);
  void FillPolygonMask(const CPoint* pts, int count);
  bool EllipseRow(int64_t y, Span& span) const;

  RasterSurface& surface_;
  DcPen pen_;
  DcBrush brush_ = DcBrush::SolidBrush(RGB(255, 255, 255));
  DcFont font_;
  int rop_ = R2_COPYPEN;
  CPoint pos_;
  int64_t linePhase_ = 0;  // style position carried from one LineTo to the next
  COLORREF textColor_ = 0;
  COLORREF bkColor_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
  bool hasClip_ = false;
  CRect clip_;

  bool measureOnly_ = false;
  CRect ink_;

  // The primitive being drawn: its clip box and coverage (the clip box's pixels, so a context clipped to a small
  // area costs only that area; rows hold the touched range so clearing costs only what was drawn).
  CRect box_;
  std::vector<uint8_t> mask_;
  std::vector<int32_t> rowLeft_, rowRight_;
  CRect maskArea_;
  int64_t maskTop_ = 0;
  int64_t maskBottom_ = -1;

  // The ellipse being drawn, in doubled coordinates so centres on half pixels stay integral.
  struct EllipseShape {
    int64_t cx2 = 0, cy2 = 0, a2 = 0, b2 = 0;
    bool exact = true;
  } ellipse_;
};
