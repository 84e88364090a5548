#pragma once
// A device context that draws nothing and records every call, in order, with the pen, brush and
// raster operation in effect: tests of drawing code check what was drawn and how.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawContext.h"

enum class DcOp : int {
  SelectPen, SelectBrush, SelectFont, SetROP2,
  MoveTo, LineTo, Polyline, Polygon, Rectangle, Ellipse, SetPixel, FillSolidRect, PatBlt,
  SetTextColor, SetBkColor, SetBkMode, TextOut,
  SetClipRect, ResetClip,
};

const char* DcOpName(DcOp op);

struct DcRecord {
  DcOp op = DcOp::MoveTo;
  std::vector<CPoint> points;  // MoveTo: the point; LineTo: from and to; Polyline, Polygon: all; TextOut: the position
  CRect rect;                  // Rectangle, Ellipse, FillSolidRect, PatBlt, SetClipRect
  std::string text;            // TextOut, as given (Windows-1252)
  COLORREF color = 0;          // SetPixel, FillSolidRect, SetTextColor, SetBkColor; TextOut: the text colour
  int value = 0;               // SetROP2: the new operation; SetBkMode: the new mode
  // The state in effect after the call.
  DcPen pen;
  DcBrush brush;
  int rop = R2_COPYPEN;
  DcFont font;
  COLORREF bkColor = 0;
  int bkMode = OPAQUE;
};

class RecordingDC : public DrawContext {
 public:
  RecordingDC() = default;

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
  // Deterministic: 8 pixels per character, the font's height (its absolute value) high.
  CSize GetTextExtent(std::string_view text) override;

  void SetClipRect(const CRect& rect) override;
  void ResetClip() override;
  // The clip rectangle set, or the size given to SetSurfaceSize when there is none.
  CRect GetClipBox() const override;

  bool IsPrinting() const override { return printing_; }
  void SetPrinting(bool printing) { printing_ = printing; }
  void SetSurfaceSize(int width, int height) { surface_ = CRect(0, 0, width, height); }

  using DrawContext::Ellipse;
  using DrawContext::LineTo;
  using DrawContext::MoveTo;
  using DrawContext::Rectangle;

  const std::vector<DcRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }
  // The records with a given operation, in order.
  std::vector<DcRecord> RecordsOf(DcOp op) const;

  // One line per record, e.g. "LineTo (0,0)-(10,5) pen=SOLID,1,#0000FF rop=XORPEN".
  std::string ToText() const;
  static std::string FormatRecord(const DcRecord& record);

 private:
  DcRecord& Add(DcOp op);

  std::vector<DcRecord> records_;
  DcPen pen_;
  DcBrush brush_ = DcBrush::SolidBrush(RGB(255, 255, 255));
  DcFont font_;
  int rop_ = R2_COPYPEN;
  CPoint pos_;
  COLORREF textColor_ = 0;
  COLORREF bkColor_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
  CRect clip_;
  CRect surface_{0, 0, 1000, 1000};
  bool printing_ = false;
};
