/*
 * Records drawing calls as a list of DcRecord values instead of drawing them, so a caller can
 * inspect or print what was drawn. Each setter updates a local copy of the state and then appends
 * a record. Add stamps every record with the pen, brush, raster operation, font, background colour
 * and background mode in force at that moment, so drawing records carry the state they were drawn
 * with. The text colour is copied only into SetTextColor and TextOut records. ToText prints the
 * records one per line through FormatRecord, and RecordsOf filters them by operation.
 */
#include "platform/RecordingDC.h"

#include <cstdlib>
#include <utility>

namespace {

// The names start at R2_BLACK, which is 1 in GDI, hence rop - 1. Any value outside
// R2_BLACK..R2_WHITE gives "?".
const char* RopName(int rop) {
  static const char* const kNames[] = {"BLACK",    "NOTMERGEPEN", "MASKNOTPEN",  "NOTCOPYPEN", "MASKPENNOT", "NOT",
                                       "XORPEN",   "NOTMASKPEN",  "MASKPEN",     "NOTXORPEN",  "NOP",        "MERGENOTPEN",
                                       "COPYPEN",  "MERGEPENNOT", "MERGEPEN",    "WHITE"};
  return rop >= R2_BLACK && rop <= R2_WHITE ? kNames[rop - 1] : "?";
}

// Indexed directly by style, since GDI numbers PS_SOLID as 0 through PS_NULL as 5.
const char* PenStyleName(int style) {
  static const char* const kNames[] = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT", "NULL"};
  return style >= PS_SOLID && style <= PS_NULL ? kNames[style] : "?";
}

// Indexed directly by hatch, HS_HORIZONTAL being 0 and HS_DIAGCROSS 5 in GDI.
const char* HatchName(int hatch) {
  static const char* const kNames[] = {"HORIZONTAL", "VERTICAL", "FDIAGONAL", "BDIAGONAL", "CROSS", "DIAGCROSS"};
  return hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS ? kNames[hatch] : "?";
}

// #RRGGBB, the way colours are usually read.
std::string Color(COLORREF c) {
  // Red comes first although a COLORREF keeps red in its low byte. For example, RGB(255, 128, 0)
  // prints as "#FF8000".
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "#";
  for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
    s += kHex[(v >> 4) & 15];
    s += kHex[v & 15];
  }
  return s;
}

std::string Point(CPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

std::string Rect(const CRect& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "]";
}

std::string Pen(const DcPen& pen) {
  return std::string("pen=") + PenStyleName(pen.style) + "," + std::to_string(pen.width) + "," + Color(pen.color);
}

std::string Brush(const DcBrush& brush) {
  // Null, and any kind not listed, falls through to the shared "brush=NULL" return.
  switch (brush.kind) {
    case BrushKind::Solid:
      return "brush=SOLID," + Color(brush.color);
    case BrushKind::Hatch:
      return std::string("brush=") + HatchName(brush.hatch) + "," + Color(brush.color);
    case BrushKind::Null:
      break;
  }
  return "brush=NULL";
}

std::string Font(const DcFont& font) {
  return "font=" + std::to_string(font.height) + "," + std::to_string(font.weight) + (font.italic ? ",italic" : "");
}

std::string Rop(int rop) { return std::string("rop=") + RopName(rop); }

std::string BkModeName(int mode) { return mode == TRANSPARENT ? "TRANSPARENT" : mode == OPAQUE ? "OPAQUE" : "?"; }

}  // namespace

const char* DcOpName(DcOp op) {
  switch (op) {
    case DcOp::SelectPen: return "SelectPen";
    case DcOp::SelectBrush: return "SelectBrush";
    case DcOp::SelectFont: return "SelectFont";
    case DcOp::SetROP2: return "SetROP2";
    case DcOp::MoveTo: return "MoveTo";
    case DcOp::LineTo: return "LineTo";
    case DcOp::Polyline: return "Polyline";
    case DcOp::Polygon: return "Polygon";
    case DcOp::Rectangle: return "Rectangle";
    case DcOp::Ellipse: return "Ellipse";
    case DcOp::SetPixel: return "SetPixel";
    case DcOp::FillSolidRect: return "FillSolidRect";
    case DcOp::PatBlt: return "PatBlt";
    case DcOp::SetTextColor: return "SetTextColor";
    case DcOp::SetBkColor: return "SetBkColor";
    case DcOp::SetBkMode: return "SetBkMode";
    case DcOp::TextOut: return "TextOut";
    case DcOp::SetClipRect: return "SetClipRect";
    case DcOp::ResetClip: return "ResetClip";
  }
  return "?";
}

// Returns the new record so the caller can fill in the fields for its operation. The reference is
// valid only until the next Add, because emplace_back may reallocate.
DcRecord& RecordingDC::Add(DcOp op) {
  DcRecord& r = records_.emplace_back();
  r.op = op;
  r.pen = pen_;
  r.brush = brush_;
  r.rop = rop_;
  r.font = font_;
  r.bkColor = bkColor_;
  r.bkMode = bkMode_;
  return r;
}

DcPen RecordingDC::SelectPen(const DcPen& pen) {
  // Each setter exchanges first and adds the record afterwards, so the record's state snapshot
  // already shows the new value.
  DcPen old = std::exchange(pen_, pen);
  Add(DcOp::SelectPen);
  return old;
}

DcBrush RecordingDC::SelectBrush(const DcBrush& brush) {
  DcBrush old = std::exchange(brush_, brush);
  Add(DcOp::SelectBrush);
  return old;
}

DcFont RecordingDC::SelectFont(const DcFont& font) {
  DcFont old = std::exchange(font_, font);
  Add(DcOp::SelectFont);
  return old;
}

int RecordingDC::SetROP2(int rop) {
  // A refused operation returns 0, records nothing and keeps the old operation.
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;  // refused, like the raster context
  int old = std::exchange(rop_, rop);
  Add(DcOp::SetROP2).value = rop;
  return old;
}

void RecordingDC::MoveTo(int x, int y) {
  pos_ = CPoint(x, y);
  Add(DcOp::MoveTo).points = {pos_};
}

void RecordingDC::LineTo(int x, int y) {
  const CPoint from = pos_;
  pos_ = CPoint(x, y);
  // Records both ends: the old current position and the new one, which also becomes the current
  // position.
  Add(DcOp::LineTo).points = {from, pos_};
}

void RecordingDC::Polyline(const CPoint* pts, int count) {
  DcRecord& r = Add(DcOp::Polyline);
  // A null array or a count of 0 or less still records the call, with no points.
  if (pts != nullptr && count > 0) r.points.assign(pts, pts + count);
}

void RecordingDC::Polygon(const CPoint* pts, int count) {
  DcRecord& r = Add(DcOp::Polygon);
  if (pts != nullptr && count > 0) r.points.assign(pts, pts + count);
}

void RecordingDC::Rectangle(int left, int top, int right, int bottom) {
  Add(DcOp::Rectangle).rect = CRect(left, top, right, bottom);
}

void RecordingDC::Ellipse(int left, int top, int right, int bottom) {
  Add(DcOp::Ellipse).rect = CRect(left, top, right, bottom);
}

void RecordingDC::SetPixel(int x, int y, COLORREF color) {
  DcRecord& r = Add(DcOp::SetPixel);
  r.points = {CPoint(x, y)};
  r.color = color;
}

void RecordingDC::FillSolidRect(const CRect& rect, COLORREF color) {
  DcRecord& r = Add(DcOp::FillSolidRect);
  r.rect = rect;
  r.color = color;
}

void RecordingDC::PatBlt(const CRect& rect) { Add(DcOp::PatBlt).rect = rect; }

COLORREF RecordingDC::SetTextColor(COLORREF color) {
  COLORREF old = std::exchange(textColor_, color);
  Add(DcOp::SetTextColor).color = color;
  return old;
}

COLORREF RecordingDC::SetBkColor(COLORREF color) {
  COLORREF old = std::exchange(bkColor_, color);
  Add(DcOp::SetBkColor).color = color;
  return old;
}

int RecordingDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = std::exchange(bkMode_, mode);
  Add(DcOp::SetBkMode).value = mode;
  return old;
}

void RecordingDC::TextOut(int x, int y, std::string_view text) {
  // The record keeps its own copy of the text, since the string_view may not outlive the call.
  DcRecord& r = Add(DcOp::TextOut);
  r.points = {CPoint(x, y)};
  r.text = std::string(text);
  r.color = textColor_;
}

CSize RecordingDC::GetTextExtent(std::string_view text) {
  // A fixed 8 pixels per byte and the magnitude of the font height; a height of 0 therefore gives
  // a height of 0.
  return CSize(static_cast<int32_t>(text.size()) * 8, std::abs(font_.height));
}

void RecordingDC::SetClipRect(const CRect& rect) {
  // The stored clip is normalised, but the record keeps the rectangle exactly as passed.
  clip_ = rect;
  clip_.NormalizeRect();
  Add(DcOp::SetClipRect).rect = rect;
}

void RecordingDC::ResetClip() {
  clip_ = CRect();
  Add(DcOp::ResetClip);
}

// An empty clip, which is also what ResetClip leaves, falls back to surface_.
CRect RecordingDC::GetClipBox() const { return clip_.IsRectEmpty() ? surface_ : clip_; }

// Returns copies, in recorded order.
std::vector<DcRecord> RecordingDC::RecordsOf(DcOp op) const {
  std::vector<DcRecord> out;
  for (const DcRecord& r : records_) {
    if (r.op == op) out.push_back(r);
  }
  return out;
}

std::string RecordingDC::FormatRecord(const DcRecord& r) {
  // Prints the operation name and then only the fields that matter for it. Points are joined as "
  // (1,2)-(3,4)", so a LineTo prints as "LineTo (1,2)-(3,4) pen=... rop=...".
  std::string s = DcOpName(r.op);
  auto points = [&] {
    for (size_t i = 0; i < r.points.size(); ++i) s += (i == 0 ? " " : "-") + Point(r.points[i]);
  };
  switch (r.op) {
    case DcOp::SelectPen: s += " " + Pen(r.pen); break;
    case DcOp::SelectBrush: s += " " + Brush(r.brush); break;
    case DcOp::SelectFont: s += " " + Font(r.font); break;
    case DcOp::SetROP2: s += " " + Rop(r.rop); break;
    case DcOp::MoveTo: points(); break;
    case DcOp::LineTo:
    case DcOp::Polyline:
      points();
      s += " " + Pen(r.pen) + " " + Rop(r.rop);
      break;
    case DcOp::Polygon:
      points();
      s += " " + Pen(r.pen) + " " + Brush(r.brush) + " " + Rop(r.rop);
      break;
    case DcOp::Rectangle:
    case DcOp::Ellipse:
      s += " " + Rect(r.rect) + " " + Pen(r.pen) + " " + Brush(r.brush) + " " + Rop(r.rop);
      break;
    case DcOp::SetPixel:
      points();
      s += " " + Color(r.color);
      break;
    case DcOp::FillSolidRect: s += " " + Rect(r.rect) + " " + Color(r.color); break;
    case DcOp::PatBlt: s += " " + Rect(r.rect) + " " + Brush(r.brush); break;
    case DcOp::SetTextColor:
    case DcOp::SetBkColor: s += " " + Color(r.color); break;
    // The bkMode snapshot is taken after the exchange, so it equals the mode just set.
    case DcOp::SetBkMode: s += " " + BkModeName(r.bkMode); break;
    case DcOp::TextOut:
      points();
      s += " \"" + r.text + "\" " + Color(r.color) + " " + BkModeName(r.bkMode);
      // The background colour appears only for opaque text, the only mode that paints it.
      if (r.bkMode == OPAQUE) s += " bk=" + Color(r.bkColor);
      s += " " + Font(r.font) + " " + Rop(r.rop);
      break;
    case DcOp::SetClipRect: s += " " + Rect(r.rect); break;
    case DcOp::ResetClip: break;
  }
  return s;
}

std::string RecordingDC::ToText() const {
  std::string out;
  // Each record, including the last, ends in a newline; no records gives an empty string.
  for (const DcRecord& r : records_) out += FormatRecord(r) + "\n";
  return out;
}
