#pragma once
// The drawing surface every board object draws on: the semantics of a GDI device context as the
// program uses them (pens, brushes, binary raster operations, exclusive right/bottom edges).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

// Binary raster operations, numbered as GDI numbers them (the design file stores 13 and 15).
enum Rop2 : int {
  R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
  R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
  R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};

enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum HatchStyle : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// Width 0 draws one pixel wide; wider pens have round caps and joins.
struct DcPen {
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
  friend bool operator==(const DcPen&, const DcPen&) = default;
};

enum class BrushKind : int { Solid, Hatch, Null };
struct DcBrush {
  BrushKind kind = BrushKind::Null;
  int hatch = HS_BDIAGONAL;
  COLORREF color = 0;
  friend bool operator==(const DcBrush&, const DcBrush&) = default;
  static DcBrush SolidBrush(COLORREF c) { return {BrushKind::Solid, 0, c}; }
  static DcBrush HatchBrush(int style, COLORREF c) { return {BrushKind::Hatch, style, c}; }
  static DcBrush NullBrush() { return {}; }
};

// A screen font for TextOut: height in pixels (cell height), bold and italic as LOGFONT gives them.
struct DcFont {
  int height = 12;
  int weight = 400;
  bool italic = false;
  std::string face = "DejaVu Sans";
  friend bool operator==(const DcFont&, const DcFont&) = default;
};

class DrawContext {
 public:
  virtual ~DrawContext() = default;

  // Selecting returns what was selected before, so callers restore it.
  virtual DcPen SelectPen(const DcPen& pen) = 0;
  virtual DcBrush SelectBrush(const DcBrush& brush) = 0;
  virtual DcFont SelectFont(const DcFont& font) = 0;
  virtual DcPen GetPen() const = 0;
  virtual DcBrush GetBrush() const = 0;
  virtual int SetROP2(int rop) = 0;  // returns the previous operation
  virtual int GetROP2() const = 0;

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // the end pixel is not drawn
  virtual CPoint GetCurrentPosition() const = 0;
  virtual void Polyline(const CPoint* pts, int count) = 0;
  virtual void Polygon(const CPoint* pts, int count) = 0;  // alternate fill with the brush, outline with the pen
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;  // right and bottom exclusive
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void SetPixel(int x, int y, COLORREF color) = 0;
  virtual void FillSolidRect(const CRect& rect, COLORREF color) = 0;
  virtual void PatBlt(const CRect& rect) = 0;  // fills with the selected brush (PATCOPY)

  virtual COLORREF SetTextColor(COLORREF color) = 0;
  virtual COLORREF SetBkColor(COLORREF color) = 0;
  virtual int SetBkMode(int mode) = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;  // text in Windows-1252; (x, y) the top-left
  virtual CSize GetTextExtent(std::string_view text) = 0;

  // Clipping in device pixels; an empty clip rectangle means the whole surface.
  virtual void SetClipRect(const CRect& rect) = 0;
  virtual void ResetClip() = 0;
  virtual CRect GetClipBox() const = 0;

  // True for printers and metafiles; the board rendering picks pens by it.
  virtual bool IsPrinting() const { return false; }

  void Rectangle(const CRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void Ellipse(const CRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  void MoveTo(CPoint p) { MoveTo(p.x, p.y); }
  void LineTo(CPoint p) { LineTo(p.x, p.y); }
};

// Restores the pen, brush and raster operation a scope changed.
class DcStateSaver {
 public:
  explicit DcStateSaver(DrawContext& dc) : dc_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()), rop_(dc.GetROP2()) {}
  ~DcStateSaver() {
    dc_.SelectPen(pen_);
    dc_.SelectBrush(brush_);
    dc_.SetROP2(rop_);
  }
  DcStateSaver(const DcStateSaver&) = delete;
  DcStateSaver& operator=(const DcStateSaver&) = delete;

 private:
  DrawContext& dc_;
  DcPen pen_;
  DcBrush brush_;
  int rop_;
};
