#pragma once
// One text on the board, drawn in the stroke font: a string with its insertion point, height,
// stroke width, rotation, layer and mirror flag. The insertion point is the glyphs' (0, 0), the
// top left of the text's capitals; the text runs along the turned x axis.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Placement.h"
#include "core/ScreenMap.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CKyraxFont;
class DrawContext;

class CKyraxText : public ArchiveObject {
 public:
  static constexpr int32_t kDefaultWidth = 20000;    // 0.2 mm
  static constexpr int32_t kDefaultHeight = 100000;  // 1 mm
  static constexpr int32_t kDefaultLayer = 21;       // silkscreen top
  static constexpr int32_t kFlagMirrored = 0x1;
  static constexpr int32_t kFlagSelected = 0x2;

  CKyraxText() = default;
  CKyraxText(const CKyraxText&) = default;
  CKyraxText& operator=(const CKyraxText&) = default;

  static const ArchiveClass& Class();
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  // The text array writes the fields; old designs hold texts with empty bodies.
  void Serialize(Archive&) override {}

  const std::string& GetText() const { return m_strText; }
  void SetText(std::string text) { m_strText = std::move(text); }
  CPoint GetPos() const { return m_ptPos; }
  void SetPos(CPoint pos) { m_ptPos = pos; }
  int32_t GetWidth() const { return m_nWidth; }
  void SetWidth(int32_t width) { m_nWidth = width; }
  int32_t GetHeight() const { return m_nHeight; }
  void SetHeight(int32_t height) { m_nHeight = height; }
  int32_t GetLayer() const { return m_nLayer; }
  void SetLayer(int32_t layer) { m_nLayer = layer; }
  // Thousandths of a degree.
  int32_t GetAngle() const { return m_nAngle; }
  // Stores the angle brought into 0..359999.
  void SetAngle(int32_t angle);
  // Bit 0 mirrored, bit 1 selected.
  int32_t GetFlags() const { return m_nFlags; }
  void SetFlags(int32_t flags) { m_nFlags = flags; }
  bool IsMirrored() const { return (m_nFlags & kFlagMirrored) != 0; }
  void SetMirror(bool on) { m_nFlags = on ? (m_nFlags | kFlagMirrored) : (m_nFlags & ~kFlagMirrored); }
  // The glyphs' points land here: flipped when mirrored, turned by the angle, moved to the position.
  Placement GetPlacement() const { return Placement{m_ptPos, m_nAngle, IsMirrored()}; }
  void Offset(int32_t dx, int32_t dy);

  // Strokes the text with the pen selected into dc, board points through the view's mapping.
  // Nothing without a font.
  void Draw(DrawContext& dc, const CKyraxFont& font, const ScreenMap& map) const;

  // The text's stroke points in board units, in drawing order: visit(point, penDown) with
  // penDown for a line to the point, else a move. codes are OEM 437 character codes: the text
  // converted with Cp1252ToOem437, or a writer's own mapping. Nothing without a font.
  using StrokeVisitor = std::function<void(CPoint point, bool penDown)>;
  void ForEachStrokePoint(const CKyraxFont& font, std::string_view codes, const StrokeVisitor& visit) const;
  // The same for the text's own characters.
  void ForEachStrokePoint(const CKyraxFont& font, const StrokeVisitor& visit) const;

 private:
  std::string m_strText;
  CPoint m_ptPos;
  int32_t m_nWidth = kDefaultWidth;
  int32_t m_nAngle = 0;
  int32_t m_nLayer = kDefaultLayer;
  int32_t m_nHeight = kDefaultHeight;
  int32_t m_nFlags = 0;
};
