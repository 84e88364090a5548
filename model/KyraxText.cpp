/*
 * Places the stroke-font glyphs of one board text. ForEachStrokePoint scales each glyph record,
 * shifts it along by the running advance and passes it through the text's placement to a visitor.
 * Draw turns those visits into screen moves and lines. SetAngle and Offset keep the angle and
 * position in range.
 */
#include "model/KyraxText.h"

#include <algorithm>
#include <memory>

#include "core/Geometry.h"
#include "core/Units.h"
#include "model/KyraxFont.h"
#include "platform/DrawContext.h"
#include "platform/Text.h"

const ArchiveClass& CKyraxText::Class() {
  static const ArchiveClass cls{"CKyraxText", 0, [] { return std::make_unique<CKyraxText>(); }};
  return cls;
}

void CKyraxText::SetAngle(int32_t angle) {
  // The same as adding or subtracting 360000 until the angle lies in 0..359999.
  angle %= 360000;
  // The remainder keeps the sign of a negative angle: -90000 stays -90000 and is then lifted to
  // 270000.
  if (angle < 0) angle += 360000;
  m_nAngle = angle;
}

void CKyraxText::Offset(int32_t dx, int32_t dy) {
  // The sum is taken in 64 bits and clamped, so a move past the int32 limit stops at the limit.
  m_ptPos.x = ClampToInt32(int64_t{m_ptPos.x} + dx);
  m_ptPos.y = ClampToInt32(int64_t{m_ptPos.y} + dy);
}

void CKyraxText::ForEachStrokePoint(const CKyraxFont& font, std::string_view codes,
                                    const StrokeVisitor& visit) const {
  if (font.GetCellHeight() < 10) return;
  // Uses the same integer scale as CKyraxFont::GetTextExtent, so the measured and drawn extents
  // agree.
  const int64_t s = m_nHeight / font.GetCellHeight();
  const Placement place = GetPlacement();
  int64_t advance = 0;
  for (char ch : codes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    for (int j = font.GetFirst(c); j < font.GetEnd(c); ++j) {
      const GlyphRecord& r = font.GetRecord(j);
      const CPoint glyph(ClampToInt32(r.x * s + advance), ClampToInt32(r.y * s));
      visit(place.Apply(glyph), (r.flags & 0x01) != 0);
    }
    advance += font.GetAdvance(c) * s;
  }
}

void CKyraxText::ForEachStrokePoint(const CKyraxFont& font, const StrokeVisitor& visit) const {
  ForEachStrokePoint(font, Cp1252ToOem437(m_strText), visit);
}

void CKyraxText::Draw(DrawContext& dc, const CKyraxFont& font, const ScreenMap& map) const {
  ForEachStrokePoint(font, [&](CPoint p, bool penDown) {
    const int x = map.X(p.x);
    const int y = map.Y(p.y);
    if (penDown) {
      dc.LineTo(x, y);
    } else {
      dc.MoveTo(x, y);
    }
  });
}
