#pragma once
// The "Create Rectangle" dialog's values as the shape tools fill and read them: the texts are
// lengths in the design's display unit, the position relative to the grid origin.
#include <string>

struct InputRectangleData {
  // Empty keeps the dialog's own caption.
  std::string caption;
  // A circle: the height follows the width.
  bool circle = false;
  std::string x;
  std::string y;
  std::string width;
  std::string height;
  // 0 "Upper Left", 1 "Center".
  int reference = 1;
  int unit = 1;  // the display unit the texts are typed in

  // OK of the dialog: a position within 10 m either way and a size above 0 up to 10 m, else a
  // message naming the field and its range, and false keeps the dialog open.
  bool Check() const;
};

// What the dialog returns besides IDOK and IDCANCEL: its "Window" button (draw with the mouse).
constexpr int kInputRectangleWindow = 1728;

#include <optional>

#include "platform/Types.h"

class CKyraxDoc;
class ToolView;

// The shape tools' "Create Rectangle": a circle, an ellipse or a rectangle of 10 mm at the cursor
// offered, the dialog run with the cursor kept; its end code (IDOK, IDCANCEL or
// kInputRectangleWindow), data read back.
int AskShapeRectangle(ToolView& view, bool circle, bool ellipse, InputRectangleData& data);
// The typed box in board units (Center halves by an arithmetic shift, a circle's height is its
// width); nothing when a text is not a length or the box leaves the coordinate range.
std::optional<CRect> ShapeBoxFromDialog(const CKyraxDoc& doc, const InputRectangleData& data);
// Both steps as the shape tools run them: the typed box on OK; "Window" puts the document in
// bandState with a rubber band to drag instead; a box out of range is reported. Nothing unless OK
// gave a usable box.
std::optional<CRect> AskShapeBox(ToolView& view, bool circle, bool ellipse, int bandState);
