#pragma once
// The design's free texts (texts that belong to no component): storage in the design file,
// selection, hit tests, transforms and drawing. The text tools of the board view work on it
// through these operations; undo snapshots copy it whole.
//
// Design-file form (inside the document's body, no tag): int32 count, then per text int32 flags
// (bit 0 mirrored, bit 1 selected), layer, stroke width, angle, height, x, y and the string.
// Designs before 8034 hold an object array of CKyraxText with empty bodies instead; designs
// before 8036 store lengths in the old unit, which ConvertOldUnits takes to units.
#include <cstdint>
#include <string>
#include <vector>

#include "model/KyraxText.h"
#include "platform/Types.h"

class Archive;
class DrawContext;
class TextDrawServices;

class CTextArray {
 public:
  // Half the side of the square around a click in which an insertion point is hit (1 mm).
  static constexpr int32_t kHitRange = 100000;

  CTextArray() = default;
  // Deep copy with nothing selected, as undo snapshots take it.
  CTextArray(const CTextArray& other);
  CTextArray& operator=(const CTextArray& other);
  CTextArray(CTextArray&&) noexcept = default;
  CTextArray& operator=(CTextArray&&) noexcept = default;
  ~CTextArray() = default;

  // version: the design file's version (the reading side chooses the older forms by it; storing
  // always writes the current form). Reading empties the array first and drops texts whose layer
  // lies outside 1..30.
  void Serialize(Archive& ar, int version);
  // Position, stroke width and height of every text from the unit of designs before 8036.
  void ConvertOldUnits();

  int GetSize() const { return static_cast<int>(m_texts.size()); }
  // Null for an index outside the array. The selection is changed through Select, which counts it.
  CKyraxText* GetText(int i);
  const CKyraxText* GetText(int i) const;
  // The text last added, hit or edited.
  int GetCurIndex() const { return m_nCurText; }
  void SetCurIndex(int i) { m_nCurText = i; }

  // Appends a copy of the text (a default text for null), makes it current and selects it.
  void AddText(const CKyraxText* text = nullptr);
  // Each selected text hands its selection to a copy appended at the end.
  void CopySelected();
  void DeleteSelected();

  bool IsSelected(int i) const;
  int GetSelCount() const { return m_nSelCount; }
  // False when the text is already in that state (or does not exist).
  bool Select(int i, bool on);
  // Returns the new selected count.
  int SelectAll(bool on);

  // The first text whose layer is in the mask and whose insertion point lies in the square of
  // kHitRange around point (right and bottom exclusive). Mode bit 4 selects it, else bit 16
  // toggles it; point receives its position and it becomes current. -1 when none.
  int HitTest(CPoint& point, int mode, int32_t layerMask);
  // Selects (mode bit 4) or toggles (bit 16) the texts whose insertion point lies in rect.
  bool SelectInRect(const CRect& rect, int mode, int32_t layerMask);

  void MoveAll(int32_t dx, int32_t dy);
  void MoveSelected(int32_t dx, int32_t dy);
  // Turns the selected texts' positions about (cx, cy) and adds the angle to their own.
  void RotateSelectedAbout(int32_t cx, int32_t cy, int32_t angle);
  // Board/Mirror: x becomes axis - x, mirror flag inverted, angle negated, layer to the other side.
  void MirrorAll(int32_t axis);
  // Board/Rotate 90 degrees: (x, y) becomes (y, axis - x), angle + 90000.
  void RotateBoard90(int32_t axis);
  void SetLayerSelected(int32_t layer);
  void SetWidthSelected(int32_t width);

  // The unselected texts of one layer in the layer's normal colour.
  void DrawLayer(DrawContext& dc, const TextDrawServices& doc, int layer) const;
  // The selected texts in the highlight colour of each text's layer.
  void DrawSelected(DrawContext& dc, const TextDrawServices& doc) const;

 private:
  void Append(const CKyraxText& text);
  void RecountSelected();

  std::vector<CKyraxText> m_texts;
  int32_t m_nCurText = 0;
  int32_t m_nSelCount = 0;
};
