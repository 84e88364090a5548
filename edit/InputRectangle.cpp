/*
 * Runs the "Create Rectangle" dialog for the circle, ellipse and rectangle tools, checks its
 * fields on OK and turns the typed texts into a box in board units. AskShapeBox calls
 * AskShapeRectangle, which presets the texts from the cursor relative to the grid origin and runs
 * the dialog through the view's EditDialogs. It then calls ShapeBoxFromDialog, which adds the grid
 * origin back, shifts a centred box and refuses a box that leaves 32-bit coordinates.
 */
#include "edit/InputRectangle.h"

#include <cstdint>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "dialogs/PadArrays.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "edit/ToolView.h"
#include "platform/Shell.h"

bool InputRectangleData::Check() const {
  constexpr int range = static_cast<int>(pad_arrays::kCoordRange);
  FieldReader fields(unit);
  fields.Length("Position X", x, -range, range);
  fields.Length("Position Y", y, -range, range);
  fields.Length("Width", width, 0, range, true);
  if (!circle) fields.Length("Height", height, 0, range, true);
  return fields.Report(caption.empty() ? "Create Rectangle" : caption);
}

int AskShapeRectangle(ToolView& view, bool circle, bool ellipse, InputRectangleData& data) {
  CKyraxDoc& doc = view.GetDocument();
  const int unit = doc.GetDisplayUnit();
  data.unit = unit;
  data.caption = circle ? "Create Circle" : ellipse ? "Create Ellipse" : "Create Rectangle";
  data.circle = circle;
  // The cursor minus the grid origin is taken in 64 bits, then clamped, so a far cursor shows a
  // clamped value instead of a wrapped one.
  data.x = FormatLengthField(unit, ClampToInt32(int64_t{doc.m_ptCursor.x} - doc.m_nGridOriginX));
  data.y = FormatLengthField(unit, ClampToInt32(int64_t{doc.m_ptCursor.y} - doc.m_nGridOriginY));
  data.width = data.height = FormatLengthField(unit, MmToUnits(10.0));
  data.reference = 1;
  view.SaveCursorPos();
  EditDialogs* dialogs = view.GetEditDialogs();
  // A view with no dialogs behaves like Cancel.
  const int end = dialogs ? dialogs->InputRectangle(data) : IDCANCEL;
  view.RestoreCursorPos();
  return end;
}

std::optional<CRect> ShapeBoxFromDialog(const CKyraxDoc& doc, const InputRectangleData& data) {
  const int unit = doc.GetDisplayUnit();
  const auto x = TryParseLength(unit, data.x);
  const auto y = TryParseLength(unit, data.y);
  const auto w = TryParseLength(unit, data.width);
  auto h = TryParseLength(unit, data.height);
  if (data.circle) h = w;
  if (!x || !y || !w || !h) return std::nullopt;
  int64_t x1 = int64_t{*x} + doc.m_nGridOriginX;
  int64_t y1 = int64_t{*y} + doc.m_nGridOriginY;
  int64_t x2 = x1 + *w;
  int64_t y2 = y1 + *h;
  if (data.reference == 1) {
    // Example: width 7 at x 100 gives dx 3, so the box runs from 97 to 104.
    const int64_t dx = int64_t{*w} >> 1;
    const int64_t dy = int64_t{*h} >> 1;
    x1 -= dx;
    x2 -= dx;
    y1 -= dy;
    y2 -= dy;
  }
  // Each corner is checked before the narrowing casts below.
  for (int64_t v : {x1, y1, x2, y2}) {
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  }
  return CRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

std::optional<CRect> AskShapeBox(ToolView& view, bool circle, bool ellipse, int bandState) {
  CKyraxDoc& doc = view.GetDocument();
  InputRectangleData data;
  const int end = AskShapeRectangle(view, circle, ellipse, data);
  // "Window" gives no box: the document waits in bandState for the mouse to span one.
  if (end == kInputRectangleWindow) {
    doc.SetEditState(bandState);
    doc.StartRubberBand();
    return std::nullopt;
  }
  if (end != IDOK) return std::nullopt;
  // In 64 bits: a typed box that leaves the coordinate range is refused, not wrapped.
  std::optional<CRect> box = ShapeBoxFromDialog(doc, data);
  if (!box) view.Report("The shape would lie outside the board's range.");
  return box;
}
